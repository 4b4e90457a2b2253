// The record tool: builds its fixed record, prints it and its bytes, writes them to "test1", reads
// the file back and prints the record it holds.
//
// Every outcome is one line on standard output; no failure stops the run and the exit status is
// always 0. Command-line arguments are ignored.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/format.h"
#include "common/process.h"
#include "rawrecord/record.h"

using namespace rawrecord;

const std::string RECORD_PATH = "test1";  // relative to the working directory

// save_file: writes the bytes as the file's whole content; the outcome is only printed.
static void save_file(const std::string& path, std::span<const uint8_t> bytes) {
    FileError error = write_entire_file(path, bytes);
    if (file_failed(error)) {
        printfln("File write error: %v", error);
    } else {
        printfln("Wrote file: %v", path);
    }
}

// load_file: the whole content of a regular file (links followed), or no bytes when there is none.
static std::vector<uint8_t> load_file(const std::string& path) {
    if (!is_regular_file(path)) {
        printfln("File not found");
        return {};
    }
    FileData data = read_entire_file(path);
    if (file_failed(data.error)) {
        printfln("File read error: %v", data.error);
        return {};
    }
    printfln("Loading file: %v", path);
    return std::move(data.bytes);
}

// make_struct: builds, prints and saves the sample record.
static void make_struct() {
    my_struct sample;
    std::memset(&sample, 0, sizeof sample);  // the reserved bytes too: they end up in the file
    sample.v = Vec2i{45, 75};
    sample.num = 345;
    sample.me = val1;
    printfln("Initial value: %v", sample);

    std::array<uint8_t, sizeof(my_struct)> image = to_bytes(sample);
    printfln("Bytes: %v", image);
    save_file(RECORD_PATH, image);
}

int main() {
    prepare_standard_streams();
    my_struct decoded;
    std::memset(&decoded, 0, sizeof decoded);

    make_struct();

    std::vector<uint8_t> bytes = load_file(RECORD_PATH);
    if (bytes.size() == sizeof(my_struct)) {
        std::array<uint8_t, sizeof(my_struct)> image;
        std::copy(bytes.begin(), bytes.end(), image.begin());
        decoded = from_bytes<my_struct>(image);
    }
    printfln("Decoded Val: %v", decoded);
    return 0;
}
