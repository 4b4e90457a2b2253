# Finds raylib 5.0 or newer in CMAKE_PREFIX_PATH, in .deps/ (where tools/deps.sh builds one) or in
# the system, and gives two targets: `raylib` to link, and `raylib_headers` for code that is linked
# with either the library or the tests' stand-in.
#
# raylib's own CMake package is of no use here: that of 5.0 calls itself 4.5.0, that of a static
# build forgets its GLFW, and a raylib installed with make has none.

function(raylib_is_recent result include_dir)
  file(STRINGS "${include_dir}/raylib.h" major REGEX "^#define RAYLIB_VERSION_MAJOR ")
  string(REGEX MATCH "[0-9]+" major "${major}")
  if(NOT major GREATER_EQUAL 5)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

find_path(RAYLIB_INCLUDE_DIR raylib.h HINTS "${PROJECT_SOURCE_DIR}/.deps/include"
          VALIDATOR raylib_is_recent NO_CACHE)
if(NOT RAYLIB_INCLUDE_DIR)
  message(FATAL_ERROR "raylib 5.0 or newer was not found. On Debian `make build` gets one; "
                      "elsewhere install it under /usr/local or in CMAKE_PREFIX_PATH.")
endif()

# The library that belongs to this header, and no other.
get_filename_component(raylib_prefix "${RAYLIB_INCLUDE_DIR}" DIRECTORY)
set(raylib_library_dirs "${raylib_prefix}/lib/${CMAKE_LIBRARY_ARCHITECTURE}" "${raylib_prefix}/lib64"
                        "${raylib_prefix}/lib")
find_library(RAYLIB_LIBRARY raylib PATHS ${raylib_library_dirs} NO_DEFAULT_PATH NO_CACHE)
if(NOT RAYLIB_LIBRARY)
  message(FATAL_ERROR "${raylib_prefix} holds raylib.h but not raylib's library.")
endif()
message(STATUS "Found raylib: ${RAYLIB_LIBRARY}")

add_library(raylib_headers INTERFACE IMPORTED)
target_include_directories(raylib_headers INTERFACE "${RAYLIB_INCLUDE_DIR}")

add_library(raylib INTERFACE IMPORTED)
target_link_libraries(raylib INTERFACE "${RAYLIB_LIBRARY}" raylib_headers)

# A static raylib has GLFW inside or wants it beside, and from 6.0 on calls X11 itself. Whichever of
# the two exists is offered to the linker, which takes only what is still missing.
if(RAYLIB_LIBRARY MATCHES "\\.a$")
  find_library(GLFW_LIBRARY NAMES glfw3 glfw NAMES_PER_DIR HINTS ${raylib_library_dirs} NO_CACHE)
  find_library(X11_LIBRARY NAMES X11 libX11.so.6 NO_CACHE)
  foreach(library IN ITEMS "${GLFW_LIBRARY}" "${X11_LIBRARY}")
    if(library)
      target_link_libraries(raylib INTERFACE "${library}")
    endif()
  endforeach()
  target_link_libraries(raylib INTERFACE -pthread ${CMAKE_DL_LIBS} m)
endif()
