// Whole-file reads and writes whose failures come back as values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format.h"

struct FileData {
    std::vector<uint8_t> bytes;  // empty for an empty file and after a failure
    FileError error;
};

// read_entire_file: the whole file, read with the size the file system reports for it. An empty file
// gives no bytes and no error; a file that ends early gives the bytes read.
FileData read_entire_file(const std::string& path);

// is_directory, is_regular_file: what the path names, following symbolic links; a path that cannot be
// examined names neither.
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

// write_entire_file: the bytes as the file's whole content, written in place; a missing file is created
// with mode 0644 (less the file-creation mask). Nothing is flushed to stable storage.
FileError write_entire_file(const std::string& path, std::span<const uint8_t> bytes);
