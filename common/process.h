// The program as a process: how it stops when it cannot go on.
#pragma once

#include <source_location>
#include <string>

// clang 14 (Debian 12's fuzzer and clang-tidy) has this type only under its pre-standard name.
#ifdef __cpp_lib_source_location
using SourceLocation = std::source_location;
#else
#include <experimental/source_location>
using SourceLocation = std::experimental::source_location;
#endif

// panic: writes "<file>(<line>:<column>) panic: <message>" to standard error, naming the place of
// the call, and ends the program with status 1.
[[noreturn]] void panic(const std::string& message,
                        SourceLocation where = SourceLocation::current());
