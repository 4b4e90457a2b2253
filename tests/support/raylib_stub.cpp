/*
 * Implements the window, input and drawing functions on top of one global object that the tests
 * fill in and inspect. Queries answer from its fields, while actions add a line of text to its
 * call log through record_call. A frame loop is driven by WindowShouldClose, which hands out the
 * prepared key sets one by one. Since the state is shared by the whole program, a test has to
 * reset it to be independent of earlier ones.
 */
#include "tests/support/raylib_stub.h"

#include <fcntl.h>

#include <ostream>
#include <sstream>

RaylibStub raylib_stub;

namespace {

// The unary plus turns each byte into an int, which prints as a number and not as a character.
// Opaque black gives "rgba(0 0 0 255)".
std::ostream& operator<<(std::ostream& out, Color c) {
    return out << "rgba(" << +c.r << ' ' << +c.g << ' ' << +c.b << ' ' << +c.a << ')';
}

// The separator is empty before the first argument and ", " from then on, so DrawFPS(10, 20) is
// logged as "DrawFPS(10, 20)" and a call without arguments as "EndDrawing()".
template <typename... Args>
void record_call(const char* name, const Args&... args) {
    std::ostringstream call;
    [[maybe_unused]] const char* separator = "";
    call << name << '(';
    ((call << separator << args, separator = ", "), ...);
    call << ')';
    raylib_stub.calls.push_back(call.str());
}

}  // namespace

void reset_raylib_stub() { raylib_stub = RaylibStub{}; }

void InitWindow(int width, int height, const char* title) {
    record_call("InitWindow", width, height, title);
    raylib_stub.display_connection = open(".", O_RDONLY);
}

bool IsWindowReady() { return raylib_stub.has_display; }

// Each call moves on by one frame, so a game loop must ask once per frame. With two key sets
// prepared it answers false, false, true, and the last set stays in keys_down after the end.
bool WindowShouldClose() {
    if (raylib_stub.frames.empty()) return true;
    raylib_stub.keys_down = raylib_stub.frames.front();
    raylib_stub.frames.erase(raylib_stub.frames.begin());
    return false;
}

bool IsWindowResized() { return raylib_stub.window_resized; }
int GetScreenWidth() { return raylib_stub.screen_width; }
int GetScreenHeight() { return raylib_stub.screen_height; }
bool IsKeyDown(int key) { return raylib_stub.keys_down.contains(key); }
float GetFrameTime() { return raylib_stub.frame_time; }
void SetTargetFPS(int fps) { record_call("SetTargetFPS", fps); }

Texture2D LoadTexture(const char* path) {
    record_call("LoadTexture", path);
    return raylib_stub.loaded_texture;
}

void UnloadTexture(Texture2D texture) { record_call("UnloadTexture", texture.id); }

void BeginDrawing() { record_call("BeginDrawing"); }
void EndDrawing() { record_call("EndDrawing"); }
void ClearBackground(Color color) { record_call("ClearBackground", color); }

void BeginMode2D(Camera2D c) {
    record_call("BeginMode2D", c.offset.x, c.offset.y, c.target.x, c.target.y, c.rotation, c.zoom);
}

void EndMode2D() { record_call("EndMode2D"); }
void DrawFPS(int x, int y) { record_call("DrawFPS", x, y); }

void DrawText(const char* text, int x, int y, int size, Color color) {
    record_call("DrawText", text, x, y, size, color);
}

void DrawTextureRec(Texture2D texture, Rectangle source, Vector2 position, Color tint) {
    raylib_stub.draws.push_back(DrawCall{texture, source, position, tint});
    // Looks only at the latest entry, so a new run of draws after another logged call gets its own
    // line. The details of each draw are in draws.
    if (raylib_stub.calls.empty() || raylib_stub.calls.back() != "DrawTextureRec()") {
        record_call("DrawTextureRec");
    }
}
