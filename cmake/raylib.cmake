# Makes the target `raylib` available to the whole project, with everything a link against it
# needs. tools/deps.sh puts a static raylib and GLFW into .deps/ (searched first) or finds a
# packaged raylib. The config that a static raylib installs names only some X11 libraries and
# loses its external GLFW and the OpenGL it is built for, so those are added here.
include_guard(GLOBAL)

# ---------------------------------------------------------------------------------------------
# Finding raylib

list(PREPEND CMAKE_PREFIX_PATH "${PROJECT_SOURCE_DIR}/.deps")

find_package(raylib 5.0 QUIET)
if(NOT raylib_FOUND)
  message(FATAL_ERROR
    "raylib 5.0 or newer was not found. Run tools/deps.sh first: it installs the build packages "
    "and builds raylib into ${PROJECT_SOURCE_DIR}/.deps/ when the system has none.")
endif()

# A config that sets only variables, as some packagings do: wrap them in a target.
if(NOT TARGET raylib)
  find_library(RAYLIB_LIBRARY NAMES raylib HINTS ${raylib_LIBRARY} ${raylib_LIBRARIES})
  find_path(RAYLIB_INCLUDE_DIR raylib.h HINTS ${raylib_INCLUDE_DIRS} ${raylib_INCLUDE_DIR})
  if(NOT RAYLIB_LIBRARY OR NOT RAYLIB_INCLUDE_DIR)
    message(FATAL_ERROR "raylib's config in ${raylib_DIR} names no usable library or raylib.h; "
                        "run tools/deps.sh to build one into ${PROJECT_SOURCE_DIR}/.deps/.")
  endif()
  add_library(raylib UNKNOWN IMPORTED)
  set_target_properties(raylib PROPERTIES IMPORTED_LOCATION "${RAYLIB_LIBRARY}"
                                          INTERFACE_INCLUDE_DIRECTORIES "${RAYLIB_INCLUDE_DIR}")
endif()

# ---------------------------------------------------------------------------------------------
# What a static raylib needs at link time

get_target_property(_raylib_type raylib TYPE)
get_target_property(_raylib_location raylib LOCATION)
if(_raylib_type STREQUAL "STATIC_LIBRARY" OR _raylib_location MATCHES "\\.a$")
  find_package(glfw3 3.4 QUIET)
  if(NOT TARGET glfw)
    message(FATAL_ERROR "raylib in ${raylib_DIR} is a static library, but GLFW 3.4 was not found "
                        "next to it; run tools/deps.sh.")
  endif()
  set(OpenGL_GL_PREFERENCE GLVND)
  find_package(OpenGL REQUIRED)
  find_package(X11 REQUIRED)
  find_package(Threads REQUIRED)
  # GLFW comes after raylib on the link line, and its own libraries (rt, dl, threads) after it.
  target_link_libraries(raylib INTERFACE glfw OpenGL::GL X11::X11 Threads::Threads
                                         ${CMAKE_DL_LIBS} m)
endif()
unset(_raylib_type)
unset(_raylib_location)

message(STATUS "raylib ${raylib_VERSION} from ${raylib_DIR}")
