#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

namespace {

constexpr int MAX_KEPT_COPIES = 1000;
constexpr int MAX_LINK_HOPS = 40;  // as in the kernel

FileError os_error() { return FileError{errno}; }

// Where a chain of symbolic links ends, whether or not a file is there yet. A rename acts on a link
// itself, so it has to be given this path instead.
std::string follow_links(std::filesystem::path path) {
    for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
        std::error_code not_a_link;
        const std::filesystem::path target = std::filesystem::read_symlink(path, not_a_link);
        if (not_a_link) break;
        path = path.parent_path() / target;
    }
    return path;
}

}  // namespace

bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) { return regular_file_size(path).has_value(); }

std::optional<std::size_t> regular_file_size(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::size_t>(st.st_size);
}

FileError check_writable(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? FileError{0} : os_error();
}

void make_directory_if_missing(const std::string& path) {
    if (!is_directory(path)) (void)mkdir(path.c_str(), 0775);
}

FileData read_entire_file(const std::string& path) {
    FileData result{{}, FileError{0}};
    // O_NONBLOCK: a named pipe in the file's place must not keep us waiting for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

FileError replace_file(const std::string& path, std::span<const uint8_t> bytes) {
    // Opened for writing but left unchanged, so that a directory (EISDIR) or a file we may not
    // write (EACCES) fails as a write in place would; a rename alone would not ask.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) return os_error();
    struct stat old {};
    const bool existed = fd >= 0 && fstat(fd, &old) == 0;
    if (fd >= 0) close(fd);
    // A link may lead to a device, such as /dev/null, whose place no file must take.
    if (existed && !S_ISREG(old.st_mode)) return write_entire_file(path, bytes);

    const std::string file = follow_links(path);
    const std::string temp = file + ".tmp";
    (void)unlink(temp.c_str());  // a leftover from a crash must not lend its mode to a new file
    FileError error = write_entire_file(temp, bytes);
    if (!file_failed(error) && existed && chmod(temp.c_str(), old.st_mode & 07777) != 0) {
        error = os_error();
    }
    if (!file_failed(error) && rename(temp.c_str(), file.c_str()) != 0) error = os_error();
    if (file_failed(error)) (void)unlink(temp.c_str());
    return error;
}

void move_file_aside(const std::string& path) {
    if (!is_regular_file(path)) return;
    const std::string file = follow_links(path);
    for (int n = 0; n < MAX_KEPT_COPIES; n++) {
        const std::string kept = n == 0 ? tprintf("%v.bad", file) : tprintf("%v.bad.%v", file, n);
        if (access(kept.c_str(), F_OK) == 0) continue;
        const int moved =
            renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EEXIST) continue;
        // A file system that cannot refuse to replace; the test above has to do.
        if (moved != 0 && errno == EINVAL) (void)rename(file.c_str(), kept.c_str());
        return;
    }
}
