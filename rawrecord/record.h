// The record tool's one record type, its text description and its raw byte image.
//
// The image is the record's memory copied byte for byte, padding included, in the machine's own
// byte order; on the little-endian machines we run on that is the file format of "test1". The types
// live in their own namespace so that this Vec2i never meets the game's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "common/format.h"

namespace rawrecord {

// A fixed underlying type, so any 64-bit value read from a file is a valid my_enum.
enum my_enum : int64_t {
    val1 = 0,
    val2 = 1,
};

struct Vec2i {
    int32_t x;
    int32_t y;
};

// 20 bytes of fields; the 8-byte alignment leaves 4 reserved bytes at the end.
struct alignas(8) my_struct {
    my_enum me;
    int32_t num;
    Vec2i v;
};

static_assert(sizeof(Vec2i) == 8 && alignof(Vec2i) == 4);
static_assert(sizeof(my_struct) == 24 && alignof(my_struct) == 8);
static_assert(offsetof(my_struct, me) == 0 && offsetof(my_struct, num) == 8 &&
              offsetof(my_struct, v) == 12);
static_assert(std::is_trivially_copyable_v<my_struct>);

inline constexpr EnumMember MY_ENUM_MEMBERS[] = {{"val1", val1}, {"val2", val2}};

inline std::span<const EnumMember> enum_members(my_enum) { return MY_ENUM_MEMBERS; }

inline auto describe(const Vec2i& v) { return record("Vec2i", field("x", v.x), field("y", v.y)); }

inline auto describe(const my_struct& r) {
    return record("my_struct", field("me", r.me), field("num", r.num), field("v", r.v));
}

// to_bytes: byte k of the result is byte k of the record's memory, padding included.
template <typename T>
std::array<uint8_t, sizeof(T)> to_bytes(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::array<uint8_t, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// from_bytes: the record whose memory equals the image; every image is accepted as it is.
template <typename T>
T from_bytes(std::array<uint8_t, sizeof(T)> bytes) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

}  // namespace rawrecord
