// Vector conversions and the little-endian integer forms used by the chunk files.
#include "game/math.h"

namespace {

// The machine's float-to-int32 truncation, made defined for every float: out of range is INT32_MIN.
int64_t truncate_to_int32(float f) {
    if (f >= -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
    return INT32_MIN;
}

}  // namespace

Vector2 vec2i_to_vec2(Vec2i v) { return Vector2{static_cast<float>(v.x), static_cast<float>(v.y)}; }

Vec2i vec2_to_vec2i(Vector2 v) { return Vec2i{truncate_to_int32(v.x), truncate_to_int32(v.y)}; }

std::array<uint8_t, 4> serialize_int(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

int64_t deserialize_int(std::span<const uint8_t> data) {
    const uint32_t u = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                       static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    return static_cast<int32_t>(u);
}

std::array<uint8_t, 8> serialize_vec2i(Vec2i v) {
    const auto x = serialize_int(v.x);
    const auto y = serialize_int(v.y);
    return {x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3]};
}

Vec2i deserialize_vec2i(std::span<const uint8_t> data) {
    return Vec2i{deserialize_int(data.subspan(0, 4)), deserialize_int(data.subspan(4, 4))};
}
