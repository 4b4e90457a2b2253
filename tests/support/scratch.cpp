/*
 * Gives each test its own directory, files of known content and mode, and a way to be refused
 * access even as the superuser. ScratchDir and Unprivileged change state of the whole process
 * (working directory, creation mask, effective ids) and put it back in their destructors, so an
 * Unprivileged must end before its ScratchDir does. Failing system calls go through must, which
 * turns errno into an exception.
 */
#include "tests/support/scratch.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

void must(bool succeeded, const std::string& call) {
    if (!succeeded) throw std::system_error(errno, std::generic_category(), call);
}

// The old directory and mask are saved before the body changes directory. mkdtemp replaces the six
// X characters in place, so name then holds the real path.
ScratchDir::ScratchDir() : previous_dir(fs::current_path()), previous_mask(umask(022)) {
    std::string name = fs::absolute(fs::temp_directory_path() / "tile-world.XXXXXX");
    must(mkdtemp(name.data()) != nullptr, "mkdtemp");
    path = name;
    fs::current_path(path);
}

ScratchDir::~ScratchDir() {
    umask(previous_mask);
    fs::current_path(previous_dir);
    // A test may have left directories that their owner cannot empty.
    fs::permissions(path, fs::perms::owner_all);
    // Each directory is opened up in the loop body, before the iterator descends into it. kind_of
    // does not follow links, so directories outside that a link leads to keep their modes.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
        if (kind_of(entry.path()) == Kind::DIRECTORY) fs::permissions(entry, fs::perms::owner_all);
    }
    fs::remove_all(path);
}

Unprivileged::Unprivileged(const ScratchDir& scratch) {
    // An ordinary user is already subject to file permissions, so nothing needs changing.
    if (getuid() != 0) return;
    const passwd* nobody = getpwnam("nobody");
    must(nobody != nullptr, "getpwnam");
    Names dirs = {scratch.path};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch.path)) {
        if (kind_of(entry.path()) == Kind::DIRECTORY) dirs.push_back(entry.path());
    }
    for (const std::string& dir : dirs) {
        must(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) == 0, "chown " + dir);
    }
    // The group goes first, because after seteuid the process no longer has the right to change
    // it.
    must(setegid(nobody->pw_gid) == 0 && seteuid(nobody->pw_uid) == 0, "seteuid");
}

// The reverse order: the real user id is still the old one, and regaining it brings back the right
// to reset the group.
Unprivileged::~Unprivileged() { must(seteuid(getuid()) == 0 && setegid(getgid()) == 0, "seteuid"); }

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    must(in.is_open(), "open " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const Bytes& bytes, mode_t mode) {
    std::ofstream out(path, std::ios::binary);
    std::ranges::copy(bytes, std::ostreambuf_iterator<char>(out));
    out.close();
    // Checked after close, so that a failed final flush counts. The mode is set last, which lets a
    // file be filled and then made read-only.
    must(out.good() && chmod(path.c_str(), mode) == 0, "write " + path);
}

Kind kind_of(const std::string& path) {
    struct stat st {};
    // Any failure counts as absent, also a parent directory that may not be searched.
    if (lstat(path.c_str(), &st) != 0) return Kind::ABSENT;
    if (S_ISREG(st.st_mode)) return Kind::REGULAR;
    if (S_ISDIR(st.st_mode)) return Kind::DIRECTORY;
    return S_ISLNK(st.st_mode) ? Kind::SYMLINK : Kind::OTHER;
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    must(lstat(path.c_str(), &st) == 0, "lstat " + path);
    return st.st_mode & 07777;
}

Names entries_of(const std::string& dir) {
    Names names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename());
    }
    std::ranges::sort(names);
    return names;
}
