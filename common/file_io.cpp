// Whole-file reads and writes on the Linux file system, reporting errno values instead of throwing.
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace {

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
