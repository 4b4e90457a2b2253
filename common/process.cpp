#include "common/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "common/format.h"

void prepare_standard_streams() {
    std::signal(SIGPIPE, SIG_IGN);
    // A closed stream's number would go to the next file or socket opened, and our lines with it.
    // open takes the lowest free number, which in this order is the closed one.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) < 0) (void)open("/dev/null", O_RDWR);
    }
}

void panic(const std::string& message, SourceLocation where) {
    const std::string line =
        tprintf("%v(%v:%v) panic: %v\n", where.file_name(), where.line(), where.column(), message);
    std::fputs(line.c_str(), stderr);
    std::exit(EXIT_FAILURE);
}
