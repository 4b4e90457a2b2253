// The stand-in for raylib's input, timing, texture and drawing calls used by the game's logic.
#include "tests/support/raylib_stub.h"

RaylibStub raylib_stub;

void reset_raylib_stub() { raylib_stub = RaylibStub{}; }

float GetFrameTime(void) { return raylib_stub.frame_time; }

bool IsKeyDown(int key) { return key >= 0 && key < 512 && raylib_stub.keys_down[key]; }

bool IsWindowResized(void) { return raylib_stub.window_resized; }

int GetScreenWidth(void) { return raylib_stub.screen_width; }

int GetScreenHeight(void) { return raylib_stub.screen_height; }

Texture2D LoadTexture(const char*) { return raylib_stub.loaded_texture; }

void UnloadTexture(Texture2D) { raylib_stub.unloaded_textures++; }

void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position, Color tint) {
    raylib_stub.draws.push_back(DrawCall{texture, source, position, tint});
}
