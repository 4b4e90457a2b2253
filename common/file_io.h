// Operations on whole files and directories, whose failures come back as values. All of them follow
// symbolic links: they act on the file that a link names, and the link stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/format.h"

struct FileData {
    std::vector<uint8_t> bytes;  // empty for an empty file and after a failure
    FileError error;
};

// is_directory, is_regular_file: what the path names; one that cannot be examined names neither.
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

// regular_file_size: in bytes; nothing when the path names no regular file.
std::optional<std::size_t> regular_file_size(const std::string& path);

// check_writable: why we may not write the file or directory, or no error when we may.
FileError check_writable(const std::string& path);

// make_directory_if_missing: one level, with mode 0775 (less the file-creation mask). A directory
// that cannot be made shows later, as the failing write into it.
void make_directory_if_missing(const std::string& path);

// read_entire_file: the whole file, read with the size the file system reports for it. An empty
// file gives no bytes and no error; a file that ends early gives the bytes read.
FileData read_entire_file(const std::string& path);

// write_entire_file: the bytes as the file's whole content, written in place; a missing file is
// created with mode 0644 (less the file-creation mask). Nothing is flushed to stable storage.
FileError write_entire_file(const std::string& path, std::span<const uint8_t> bytes);

// replace_file: as write_entire_file, but whole or not at all: the bytes go to "<file>.tmp", which
// then takes the file's place and mode. The file's directory must be writable for that.
FileError replace_file(const std::string& path, std::span<const uint8_t> bytes);

// move_file_aside: renames a regular file to "<file>.bad" (".bad.1", ... when that is taken), never
// over an earlier copy. Anything else, and a file that cannot be moved, stays where it is.
void move_file_aside(const std::string& path);
