#include "common/process.h"

#include <cstdio>
#include <cstdlib>

#include "common/format.h"

void panic(const std::string& message, SourceLocation where) {
    const std::string line =
        tprintf("%v(%v:%v) panic: %v\n", where.file_name(), where.line(), where.column(), message);
    std::fputs(line.c_str(), stderr);
    std::exit(EXIT_FAILURE);
}
