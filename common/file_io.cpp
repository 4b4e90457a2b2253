// Whole-file reads and writes on the Linux file system, reporting errno values instead of throwing.
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

constexpr int MAX_KEPT_COPIES = 1000;

FileError os_error() { return FileError{errno}; }

}  // namespace

bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void make_directory_if_missing(const std::string& path) {
    if (!is_directory(path)) (void)mkdir(path.c_str(), 0775);
}

FileData read_entire_file(const std::string& path) {
    FileData result{{}, FileError{0}};
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = os_error();
        return result;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        result.error = os_error();
        close(fd);
        return result;
    }
    if (st.st_size > 0) {
        try {
            result.bytes.resize(static_cast<std::size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            result.error = FileError{FILE_ERROR_OUT_OF_MEMORY};
        } catch (const std::length_error&) {
            result.error = FileError{FILE_ERROR_OUT_OF_MEMORY};
        }
        std::size_t filled = 0;
        while (!file_failed(result.error) && filled < result.bytes.size()) {
            ssize_t got = read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) result.error = os_error();
            if (got <= 0) break;
            filled += static_cast<std::size_t>(got);
        }
        result.bytes.resize(file_failed(result.error) ? 0 : filled);
    }
    close(fd);
    return result;
}

FileError write_entire_file(const std::string& path, std::span<const uint8_t> bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return os_error();
    FileError error{0};
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            error = os_error();
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    if (close(fd) != 0 && !file_failed(error)) error = os_error();
    return error;
}

// The existing file is first opened for writing,
// without changing it, so that a directory in its place (EISDIR) or a file we may not write
// (EACCES) fails as a write in place would; a rename alone would replace both.
FileError replace_file(const std::string& path, std::span<const uint8_t> bytes) {
    bool existed = false;
    mode_t mode = 0;
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        existed = fstat(fd, &st) == 0;
        mode = st.st_mode & 07777;
        close(fd);
    } else if (errno != ENOENT) {
        return os_error();
    }

    const std::string temp = path + ".tmp";
    (void)unlink(temp.c_str());  // a leftover from a crash must not lend its mode to a new file
    FileError error = write_entire_file(temp, bytes);
    if (!file_failed(error) && existed && chmod(temp.c_str(), mode) != 0) error = os_error();
    if (!file_failed(error) && rename(temp.c_str(), path.c_str()) != 0) error = os_error();
    if (file_failed(error)) (void)unlink(temp.c_str());
    return error;
}

void move_file_aside(const std::string& path) {
    if (!is_regular_file(path)) return;
    for (int n = 0; n < MAX_KEPT_COPIES; n++) {
        const std::string kept = n == 0 ? tprintf("%v.bad", path) : tprintf("%v.bad.%v", path, n);
        if (access(kept.c_str(), F_OK) == 0) continue;
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
            return;
        if (errno == EEXIST) continue;
        // A file system that cannot refuse to replace; the test above has to do.
        if (errno == EINVAL) (void)rename(path.c_str(), kept.c_str());
        return;
    }
}
