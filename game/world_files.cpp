// The world's place on disk: "data/worlds/<name>/chunks/<x>_<y>.chunk", one file per chunk.
//
// A save writes the new bytes beside the chunk file and renames them into place, so a crash or a full
// disk never leaves a torn chunk file. A file that exists but holds no chunk is renamed aside rather
// than overwritten, so a damaged world can still be looked at.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "file_io.h"
#include "world.h"

// ---------------------------------------------------------------------------------------------
// Paths and directories
// ---------------------------------------------------------------------------------------------

namespace {

constexpr mode_t DIRECTORY_MODE = 0775;
constexpr int MAX_KEPT_COPIES = 1000;

std::string chunk_dir_path(const World& world) { return tprintf("%v/%v", world.data_path, "chunks"); }

std::string chunk_file_path(const std::string& chunk_dir, Vec2i position) {
    return tprintf("%v/%v_%v.chunk", chunk_dir, position.x, position.y);
}

// The result is not looked at: a directory that cannot be made shows up as the failing write.
void make_directory_if_missing(const std::string& path) {
    if (!is_directory(path)) (void)mkdir(path.c_str(), DIRECTORY_MODE);
}

// ---------------------------------------------------------------------------------------------
// Replacing and keeping files
// ---------------------------------------------------------------------------------------------

// Writes the whole file through a new file beside it. The existing file is first opened for writing,
// without changing it, so that a directory in its place (EISDIR) or a file we may not write (EACCES)
// fails as a write in place would; a rename alone would replace both.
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
        return FileError{errno};
    }

    const std::string temp = path + ".tmp";
    (void)unlink(temp.c_str());  // a leftover from a crash must not lend its mode to a new file
    FileError error = write_entire_file(temp, bytes);
    if (!file_failed(error) && existed && chmod(temp.c_str(), mode) != 0) error = FileError{errno};
    if (!file_failed(error) && rename(temp.c_str(), path.c_str()) != 0) error = FileError{errno};
    if (file_failed(error)) (void)unlink(temp.c_str());
    return error;
}

// Renames a damaged chunk file to "<file>.bad" ("<file>.bad.1", ... when kept copies exist), never
// over an earlier copy. Anything but a regular file is left where it is.
void keep_damaged_file(const std::string& path) {
    if (!is_regular_file(path)) return;
    for (int n = 0; n < MAX_KEPT_COPIES; n++) {
        const std::string kept = n == 0 ? tprintf("%v.bad", path) : tprintf("%v.bad.%v", path, n);
        if (access(kept.c_str(), F_OK) == 0) continue;
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) return;
        if (errno == EEXIST) continue;
        // A file system that cannot refuse to replace; the test above has to do.
        if (errno == EINVAL) (void)rename(path.c_str(), kept.c_str());
        return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The world and its chunk files
// ---------------------------------------------------------------------------------------------

World create_world(std::string_view name) {
    World world{tprintf("%v/%v", WORLDS_DIR, name), {}};
    world.chunks.reserve(8);
    if (!is_directory(world.data_path)) {
        printfln("Data dir: %v does not exist", world.data_path);
        (void)mkdir(world.data_path.c_str(), DIRECTORY_MODE);
    }
    make_directory_if_missing(chunk_dir_path(world));
    return world;
}

void save_chunk(const Chunk& chunk, const World& world) {
    const std::string chunk_dir = chunk_dir_path(world);
    make_directory_if_missing(chunk_dir);
    const std::string path = chunk_file_path(chunk_dir, chunk.position);
    const std::vector<uint8_t> bytes = serialize_chunk(chunk);
    printfln("Writing chunk data: %v bytes", static_cast<int64_t>(bytes.size()));
    const FileError error = replace_file(path, bytes);
    if (file_failed(error)) printfln("Failed to save chunk: %v", error);
}

Chunk load_chunk(Vec2i position, const World& world) {
    const std::string path = chunk_file_path(chunk_dir_path(world), position);
    const FileData data = read_entire_file(path);
    if (file_failed(data.error)) {
        printfln("Chunk %v file does not exist, creating new chunk", position);
        keep_damaged_file(path);
        return generate_chunk(position);
    }
    Chunk chunk = deserialize_chunk(data.bytes);
    if (!data.bytes.empty() && data.bytes.size() != CHUNK_FILE_SIZE) keep_damaged_file(path);
    // The file's name, not its header, says where the chunk lies: a later save must not land on
    // another chunk's file.
    chunk.position = position;
    return chunk;
}
