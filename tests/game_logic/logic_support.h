// What the streaming and player tests share: a world in a fresh scratch directory, and the chunk
// loads and saves read back from the game's trace lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/world.h"
#include "tests/support/capture.h"
#include "tests/support/raylib_stub.h"
#include "tests/support/scratch.h"
#include "tests/support/worlds.h"

inline constexpr std::string_view LOAD_SUFFIX = " file does not exist, creating new chunk";
inline constexpr std::string_view LOAD_PREFIX = "Chunk ";
inline constexpr std::string_view SAVE_PREFIX = "Before serialization, Chunk position: ";

// The chunk traffic in a captured output, in order: "load <pos>" for every chunk generated because
// it had no file, "save <pos>" for every chunk serialized for writing.
inline std::vector<std::string> stream_events(const std::string& output) {
    std::vector<std::string> events;
    for (const std::string& line : split_lines(output)) {
        if (line.starts_with(LOAD_PREFIX) && line.ends_with(LOAD_SUFFIX)) {
            const std::size_t length = line.size() - LOAD_PREFIX.size() - LOAD_SUFFIX.size();
            events.push_back("load " + line.substr(LOAD_PREFIX.size(), length));
        } else if (line.starts_with(SAVE_PREFIX)) {
            events.push_back("save " + line.substr(SAVE_PREFIX.size()));
        }
    }
    return events;
}

// The events of one kind, "load" or "save", for some chunks in their order.
inline std::vector<std::string> events_for(const std::string& kind,
                                           const std::vector<Vec2i>& positions) {
    std::vector<std::string> events;
    for (const Vec2i p : positions) events.push_back(kind + " " + vec2i_text(p));
    return events;
}

struct WorldTest : testing::Test {
    ScratchDir scratch;
    World world = quiet_world();

    void SetUp() override { reset_raylib_stub(); }
};
