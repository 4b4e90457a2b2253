// A stand-in for the parts of raylib that the game calls, linked into tests in place of the
// library: the window, input and timing come from the fields below, and what the game does is
// recorded.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <raylib.h>

struct DrawCall {
    Texture2D texture;
    Rectangle source;
    Vector2 position;
    Color tint;
};

using Keys = std::set<int>;

struct RaylibStub {
    bool has_display = true;
    int display_connection = -1;  // a descriptor that InitWindow opens, as the real one does
    float frame_time = 1.0f / 60;
    Keys keys_down;
    std::vector<Keys> frames;  // the keys held in each frame to come; then the window closes
    bool window_resized = false;
    int screen_width = 1280;
    int screen_height = 720;
    Texture2D loaded_texture = {};  // what LoadTexture returns

    std::vector<DrawCall> draws;
    // Every call but the queries, as "Name(arguments)"; a run of DrawTextureRec calls stands once.
    std::vector<std::string> calls;
};

extern RaylibStub raylib_stub;

// Back to a fresh state: no key held, 1/60 s frames, a 1280 x 720 window, nothing recorded.
void reset_raylib_stub();
