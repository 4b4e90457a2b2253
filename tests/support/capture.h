// Catching what is written to standard output, by this process or by a child.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// start_capture: points descriptor 1 at a new file of that name or, without one, at memory.
void start_capture(const char* log_file = nullptr);

// end_capture: puts standard output back and gives what reached the descriptor. The C stream is not
// flushed, so a line that was only buffered is missing.
std::string end_capture();

std::vector<std::string> split_lines(const std::string& text);

struct Child {
    pid_t pid;  // 0 in the child itself, which must end with _exit or exec
    int out;    // a pipe, which no limit on the size of files cuts short
    int err;
};

struct ChildResult {
    int status;  // the exit status or, as in a shell, 128 plus the signal that killed it
    std::string out;
    std::string err;
};

// fork_child: forks, with the child's standard output and standard error caught.
Child fork_child();

// wait_for: the child's output and status, once it has ended.
ChildResult wait_for(const Child& child);

// break_stdout_pipe: makes standard output a pipe whose reader has gone, with SIGPIPE as fatal as
// it is by default. For use in a child.
void break_stdout_pipe();
