// A stand-in for the parts of raylib that the game's logic calls, linked into tests in place of the
// library: input and timing come from the fields below, and every DrawTextureRec call is recorded.
#pragma once

#include <vector>

#include <raylib.h>

struct DrawCall {
    Texture2D texture;
    Rectangle source;
    Vector2 position;
    Color tint;
};

struct RaylibStub {
    float frame_time = 1.0f / 60;
    bool keys_down[512] = {};
    bool window_resized = false;
    int screen_width = 1280;
    int screen_height = 720;
    Texture2D loaded_texture = {};  // what LoadTexture returns
    std::vector<DrawCall> draws;
    int unloaded_textures = 0;
};

extern RaylibStub raylib_stub;

// Back to a fresh state: no key held, 1/60 s frames, a 1280 x 720 window, nothing drawn.
void reset_raylib_stub();
