/*
 * Redirects standard output at the level of descriptors, so that text is caught whichever library
 * wrote it. Within one process, start_capture and end_capture work as a pair around the code under
 * test and share the saved descriptor. For a child, fork_child sets up a pipe for output and a
 * memory file for errors, and wait_for drains both and collects the status.
 */
#include "tests/support/capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <sstream>

#include "tests/support/scratch.h"

namespace {

// There is one slot, so captures cannot be nested.
int real_stdout = -1;  // kept here during a capture

// Moves an open descriptor to another number.
void move_descriptor(int from, int to) {
    // The two numbers must differ, or the close would shut the descriptor just set up.
    must(dup2(from, to) == to, "dup2");
    close(from);
}

// All that a pipe or, from its start, a file holds.
std::string read_all(int fd) {
    // Writing has left a file's offset at its end, hence the rewind. On a pipe the call fails and
    // changes nothing.
    lseek(fd, 0, SEEK_SET);
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace

void start_capture(const char* log_file) {
    // Sends text buffered earlier to the real output, not into the capture.
    std::fflush(stdout);
    real_stdout = dup(STDOUT_FILENO);
    // Opened for reading as well, because end_capture reads the text back through the same
    // descriptor.
    const int sink = log_file != nullptr ? open(log_file, O_RDWR | O_CREAT | O_TRUNC, 0644)
                                         : memfd_create("stdout", 0);
    move_descriptor(sink, STDOUT_FILENO);
}

std::string end_capture() {
    std::string text = read_all(STDOUT_FILENO);
    move_descriptor(real_stdout, STDOUT_FILENO);
    return text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

Child fork_child() {
    int out[2];
    must(pipe(out) == 0, "pipe");
    const int err = memfd_create("stderr", 0);
    // Otherwise the child would inherit buffered text and could print it a second time.
    std::fflush(stdout);
    const pid_t pid = fork();
    must(pid >= 0, "fork");
    if (pid == 0) {
        close(out[0]);
        move_descriptor(out[1], STDOUT_FILENO);
        move_descriptor(err, STDERR_FILENO);
    } else {
        // While this copy of the write end stayed open, read_all would never see the end of the
        // pipe.
        close(out[1]);
    }
    return Child{pid, out[0], err};
}

ChildResult wait_for(const Child& child) {
    ChildResult result;
    // Read before waiting: a child that fills the pipe blocks until someone empties it. A memory
    // file has no such limit, so errors can wait.
    result.out = read_all(child.out);
    int status = 0;
    must(waitpid(child.pid, &status, 0) == child.pid, "waitpid");
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = read_all(child.err);
    close(child.out);
    close(child.err);
    return result;
}

void break_stdout_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    int ends[2];
    must(pipe(ends) == 0, "pipe");
    close(ends[0]);
    move_descriptor(ends[1], STDOUT_FILENO);
}
