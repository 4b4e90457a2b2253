// A scratch directory to work in, and the means to set up and inspect files there. Whatever cannot
// be set up throws, which fails the test or ends the benchmark with its cause.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

// For its scope, a fresh directory under $TMPDIR is the working directory, under the file-creation
// mask 022; then it is removed with all it holds.
struct ScratchDir {
    std::filesystem::path path;
    std::filesystem::path previous_dir;
    mode_t previous_mask;

    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// The superuser is never refused a file. For this scope it acts as "nobody" instead, who is handed
// the scratch directory and the directories in it, but not the files. Others stay who they are.
struct Unprivileged {
    explicit Unprivileged(const ScratchDir& scratch);
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
};

enum class Kind { ABSENT, REGULAR, DIRECTORY, SYMLINK, OTHER };

// must: throws, naming the call and errno, unless it succeeded.
void must(bool succeeded, const std::string& call);

Bytes read_file(const std::string& path);
void write_file(const std::string& path, const Bytes& bytes, mode_t mode = 0644);
Kind kind_of(const std::string& path);     // not following links
mode_t mode_of(const std::string& path);   // permission bits
Names entries_of(const std::string& dir);  // sorted
