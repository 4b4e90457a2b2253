// The program as a process: its standard streams, and how it stops when it cannot go on.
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

// prepare_standard_streams: from here on a line that nobody takes is simply lost, whether its
// stream was closed at the start or its reader goes away. Call it first, before anything is opened.
void prepare_standard_streams();

// panic: writes "<file>(<line>:<column>) panic: <message>" to standard error, naming the place of
// the call, and ends the program with status 1.
[[noreturn]] void panic(const std::string& message,
                        SourceLocation where = SourceLocation::current());
