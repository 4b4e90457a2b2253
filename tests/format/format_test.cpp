// Tests of the "%v" formatter: the text form of every kind of value both programs pass, the message
// lines on standard output (exact bytes, and what happens when the write fails), and the four
// rotating buffers behind format_draw_text. The records and enums here are local stand-ins built
// the way the game and the record tool describe theirs.
#include "common/format.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/capture.h"

namespace {

// The fixed 64-bit underlying type lets the tests cast in values that name no member, down to the
// 64-bit minimum, without leaving the enum's range.
enum class TileType : int64_t { NOTHING = 0, WALL = 1, FOLIAGE = 2 };
constexpr std::array<EnumMember, 3> TILE_TYPE_MEMBERS{
    {{"NOTHING", 0}, {"WALL", 1}, {"FOLIAGE", 2}}};
// The parameter has no name because its type alone selects the table. The formatter's header is
// included before this point, so its templates can reach the function only through
// argument-dependent lookup; it has to stay in the enum's own namespace.
std::span<const EnumMember> enum_members(TileType) { return TILE_TYPE_MEMBERS; }

enum class InteractMode : int64_t { INTERACT = 0, ATTACK = 1 };
constexpr std::array<EnumMember, 2> INTERACT_MODE_MEMBERS{{{"INTERACT", 0}, {"ATTACK", 1}}};
std::span<const EnumMember> enum_members(InteractMode) { return INTERACT_MODE_MEMBERS; }

// Two names for one value, and a negative member, in a narrow underlying type.
enum class Aliased : int8_t { FIRST = 3, SECOND = 3, BELOW = -2 };
// The order matters: FIRST and SECOND both hold 3, and FirstDeclaredMemberWins expects the earlier
// entry to give the name.
constexpr std::array<EnumMember, 3> ALIASED_MEMBERS{{{"FIRST", 3}, {"SECOND", 3}, {"BELOW", -2}}};
std::span<const EnumMember> enum_members(Aliased) { return ALIASED_MEMBERS; }

namespace game {
// This record and tool::Vec2i print under the same name but differ in field width, 64 against 32
// bits. Each describe sits beside its own type, so the argument's namespace picks the right one.
struct Vec2i {
    int64_t x;
    int64_t y;
};
auto describe(const Vec2i& v) { return record("Vec2i", field("x", v.x), field("y", v.y)); }
}  // namespace game

namespace tool {
// Unscoped, so it converts to an integer by itself. The tests expect val1 to print as its name all
// the same, not as 0.
enum my_enum : int64_t { val1 = 0, val2 = 1 };
constexpr std::array<EnumMember, 2> MY_ENUM_MEMBERS{{{"val1", 0}, {"val2", 1}}};
std::span<const EnumMember> enum_members(my_enum) { return MY_ENUM_MEMBERS; }

struct Vec2i {
    int32_t x;
    int32_t y;
};
auto describe(const Vec2i& v) { return record("Vec2i", field("x", v.x), field("y", v.y)); }

// The fields are listed in the order they print. The memory layout plays no part in these tests,
// as the byte image is spelled out separately below.
struct my_struct {
    my_enum me;
    int32_t num;
    Vec2i v;
};
auto describe(const my_struct& s) {
    return record("my_struct", field("me", s.me), field("num", s.num), field("v", s.v));
}
}  // namespace tool

// Records that put enums, arrays, strings and floats at different depths.
struct Holder {
    // Enums in an array in a record: their names are expected in quotes here, though the same
    // values print bare at top level.
    std::array<TileType, 2> slots;
    // A string stays without quotes even inside a record, which sets it apart from an enum name in
    // the printed text.
    std::string_view owner;
    float weight;
};
auto describe(const Holder& h) {
    return record("Holder", field("slots", h.slots), field("owner", h.owner),
                  field("weight", h.weight));
}

// Used as an array element, this puts an enum and a nested record two levels down, to show that
// quoting does not depend on the depth.
struct Tagged {
    TileType kind;
    game::Vec2i at;
};
auto describe(const Tagged& t) {
    return record("Tagged", field("kind", t.kind), field("at", t.at));
}

// The case of a record without fields, where no separator or blank may appear between the braces.
struct Empty {};
auto describe(const Empty&) { return record("Empty"); }

const tool::my_struct SAMPLE{tool::val1, 345, {45, 75}};

// The sample record's 24-byte image.
const std::array<uint8_t, 24> SAMPLE_IMAGE{0,  0, 0, 0, 0,  0, 0, 0, 89, 1, 0, 0,
                                           45, 0, 0, 0, 75, 0, 0, 0, 0,  0, 0, 0};

}  // namespace

// Covers two traps: 8-bit integers are character types to C++ and must still come out as digits,
// and each signed minimum has a magnitude one above its maximum, so it cannot be negated in its
// own width.
TEST(FormatInteger, EveryWidthAtItsExtremes) {
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int8_t>::min()), "-128");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int8_t>::max()), "127");
    // Zero printed as a character would be a null byte, so both ends of the unsigned 8-bit range
    // are checked as numbers.
    EXPECT_EQ(tprintf("%v %v", uint8_t{0}, std::numeric_limits<uint8_t>::max()), "0 255");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int16_t>::min()), "-32768");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int16_t>::max()), "32767");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<uint16_t>::max()), "65535");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int32_t>::max()), "2147483647");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<uint32_t>::max()), "4294967295");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(tprintf("%v", std::numeric_limits<int64_t>::max()), "9223372036854775807");
    // Passing this value through a signed 64-bit integer would print -1.
    EXPECT_EQ(tprintf("%v", std::numeric_limits<uint64_t>::max()), "18446744073709551615");
}

TEST(FormatInteger, NoPaddingSignOrSeparator) {
    EXPECT_EQ(tprintf("%v|%v|%v|%v", 0, int64_t{-1}, 1000000, uint8_t{7}), "0|-1|1000000|7");
    // The shape of a chunk file's path. The text is the file's name on disk, so padding, a plus
    // sign or a digit separator would make the game look for a different file; position (-3, 12)
    // has to give "-3_12.chunk".
    EXPECT_EQ(tprintf("%v/%v_%v.chunk", std::string("data/worlds/test_world/chunks"), int64_t{-3},
                      int64_t{12}),
              "data/worlds/test_world/chunks/-3_12.chunk");
}

// The expected text doubles as the label in a failure message, which tells apart inputs that
// differ only in their last bit.
struct FloatCase {
    float value;
    const char* text;
};

TEST(FormatFloat, ShortestDigitsInPlainOrExponentForm) {
    // The digits are the fewest that read back as the same float. The plain form runs from 0.0001
    // up to just below 1000000, so 999999.94 stays plain while the next float up prints as 1e+06.
    // Outside that range an exponent with a sign and at least two digits follows. The smallest
    // denormal, about 1.4e-45, needs a single digit, hence "1e-45". Negative zero keeps its sign,
    // a positive infinity shows a plus, and a NaN prints without a sign.
    const FloatCase cases[] = {
        {5.0f, "5"},
        {80.0f, "80"},
        {-3.0f, "-3"},
        {0.5f, "0.5"},
        {0.0001f, "0.0001"},  // the float lies just below 1e-4; its shortest digits decide the form
        {std::nextafter(0.0001f, 0.0f), "9.999999e-05"},
        {0.00015f, "0.00015"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1e-05"},
        {-0.00001f, "-1e-05"},
        {1.25e-5f, "1.25e-05"},
        {0.001f, "0.001"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1.0f / 3.0f, "0.33333334"},
        {2.0f / 3.0f, "0.6666667"},
        {3.14159265f, "3.1415927"},
        {12.5f, "12.5"},
        {65504.0f, "65504"},
        {100000.0f, "100000"},
        {123456.0f, "123456"},
        {123456.7f, "123456.7"},
        {999999.0f, "999999"},
        {std::nextafter(1000000.0f, 0.0f), "999999.94"},
        {1000000.0f, "1e+06"},
        {1500000.0f, "1.5e+06"},
        {1234567.0f, "1.234567e+06"},
        {10000000.0f, "1e+07"},
        {16777216.0f, "1.6777216e+07"},
        {33554430.0f, "3.355443e+07"},
        {9.5367431640625e-07f, "9.536743e-07"},
        {1e-10f, "1e-10"},
        {1e38f, "1e+38"},
        {FLT_MAX, "3.4028235e+38"},
        {-FLT_MAX, "-3.4028235e+38"},
        {FLT_MIN, "1.1754944e-38"},
        {std::nextafter(FLT_MIN, 0.0f), "1.1754942e-38"},  // the largest denormal
        {1e-38f, "1e-38"},
        {2 * std::numeric_limits<float>::denorm_min(), "3e-45"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::infinity(), "+Inf"},
        {-std::numeric_limits<float>::infinity(), "-Inf"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::signaling_NaN(), "NaN"},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(tprintf("%v", c.value), c.text) << "for the float " << c.text;
    }
}

// Across the whole range: every finite float reads back as itself, and a point is never followed
// by a trailing zero or left bare.
TEST(FormatFloat, EveryFormReadsBackAsTheSameFloat) {
    // The counter is 64-bit because a 32-bit one could never pass 0xFFFFFFFF and the loop would
    // not end. The step is odd, so the low bits vary too; 65536 would leave the low 16 bits zero
    // in every sample. It gives 65552 patterns, about 128 for each exponent and sign.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) {
        float value;
        const uint32_t bits32 = static_cast<uint32_t>(bits);
        // Copying the bytes turns the pattern into a float without a conversion of its value and
        // without breaking the aliasing rules.
        std::memcpy(&value, &bits32, sizeof value);
        // Infinities and NaNs have fixed texts, checked in the table above, and a NaN's payload
        // bits could not survive the trip through text.
        if (!std::isfinite(value)) continue;
        const std::string text = tprintf("%v", value);
        const float back = std::strtof(text.c_str(), nullptr);
        uint32_t back_bits;
        std::memcpy(&back_bits, &back, sizeof back_bits);
        // Compared as bits because == holds -0 and 0 to be equal and would hide a lost sign. The
        // assertion ends the test at the first mismatch, so one fault does not print thousands of
        // messages.
        ASSERT_EQ(back_bits, bits32) << text;
        const std::size_t point = text.find('.');
        if (point != std::string::npos) {
            // Without an exponent find returns npos, the largest size, and the minimum falls back
            // to the end of the text. For "1.25e-05" the point is at 1 and the fraction ends at 4,
            // so the last fraction digit checked below is the 5 at index 3.
            const std::size_t fraction_end = std::min(text.find('e'), text.size());
            // At least one digit has to follow the point. This comes first because with a bare
            // point the check below would look at the point itself.
            ASSERT_LT(point + 1, fraction_end) << text;
            ASSERT_NE(text[fraction_end - 1], '0') << text;
        }
    }
}

// Elements follow the same rules as single floats, including the switch to an exponent, the kept
// sign of -0 and the plus on infinity.
TEST(FormatFloat, ArraysOfFloats) {
    EXPECT_EQ(tprintf("%v", std::array<float, 2>{5.0f, 5.0f}), "[5, 5]");
    EXPECT_EQ(tprintf("%v", std::array<float, 2>{-1.0f, 1000000.0f}), "[-1, 1e+06]");
    EXPECT_EQ(
        tprintf("%v", std::array<float, 3>{0.5f, -0.0f, std::numeric_limits<float>::infinity()}),
        "[0.5, -0, +Inf]");
}

// At top level a name prints bare. A value without a member prints its number in the error form,
// negative ones included, instead of stopping the program or printing nothing.
TEST(FormatEnum, MemberNameOrNoMemberFormAtTopLevel) {
    EXPECT_EQ(tprintf("%v", TileType::NOTHING), "NOTHING");
    EXPECT_EQ(tprintf("%v", TileType::FOLIAGE), "FOLIAGE");
    EXPECT_EQ(tprintf("%v", InteractMode::ATTACK), "ATTACK");
    EXPECT_EQ(tprintf("%v", static_cast<TileType>(7)), "%!(BAD ENUM VALUE=7)");
    EXPECT_EQ(tprintf("%v", static_cast<TileType>(-1)), "%!(BAD ENUM VALUE=-1)");
    EXPECT_EQ(tprintf("%v", static_cast<TileType>(std::numeric_limits<int64_t>::min())),
              "%!(BAD ENUM VALUE=-9223372036854775808)");
    EXPECT_EQ(tprintf("%v", static_cast<tool::my_enum>(2)), "%!(BAD ENUM VALUE=2)");
}

TEST(FormatEnum, FirstDeclaredMemberWins) {
    // An enum value carries no trace of the name it was written with: SECOND is just 3, and the
    // first table entry with 3 is FIRST.
    EXPECT_EQ(tprintf("%v", Aliased::SECOND), "FIRST");
    // The 8-bit value has to be widened with its sign. Taken as unsigned, -2 would become 254,
    // match no entry and lose its name; likewise the -3 below would print as 253.
    EXPECT_EQ(tprintf("%v", Aliased::BELOW), "BELOW");
    EXPECT_EQ(tprintf("%v", static_cast<Aliased>(-3)), "%!(BAD ENUM VALUE=-3)");
}

TEST(FormatEnum, QuotedInsideRecordsAndArraysAtAnyDepth) {
    // Quotes belong to names alone; the form for a value without a member stays unquoted inside
    // arrays and records as well.
    EXPECT_EQ(tprintf("%v", std::array<TileType, 3>{TileType::NOTHING, TileType::FOLIAGE,
                                                    static_cast<TileType>(9)}),
              "[\"NOTHING\", \"FOLIAGE\", %!(BAD ENUM VALUE=9)]");
    const std::array<std::array<TileType, 1>, 2> nested{{{TileType::WALL}, {TileType::NOTHING}}};
    EXPECT_EQ(tprintf("%v", nested), "[[\"WALL\"], [\"NOTHING\"]]");
    EXPECT_EQ(tprintf("%v", Holder{{TileType::WALL, static_cast<TileType>(-1)}, "bob", 2.5f}),
              "Holder{slots = [\"WALL\", %!(BAD ENUM VALUE=-1)], owner = bob, weight = 2.5}");
    // Both tiles' positions print in full through the inner describe, and the enum names keep
    // their quotes inside a record that is itself an array element.
    const std::array<Tagged, 2> tagged{{{TileType::WALL, {1, 2}}, {TileType::FOLIAGE, {-3, 4}}}};
    EXPECT_EQ(tprintf("%v", tagged),
              "[Tagged{kind = \"WALL\", at = Vec2i{x = 1, y = 2}}, "
              "Tagged{kind = \"FOLIAGE\", at = Vec2i{x = -3, y = 4}}]");
}

TEST(FormatRecord, NestedRecordsInDeclarationOrder) {
    // The line the record tool prints for its sample, so a change in spacing, field order or
    // quoting changes the program's visible output.
    EXPECT_EQ(tprintf("Initial value: %v", SAMPLE),
              "Initial value: my_struct{me = \"val1\", num = 345, v = Vec2i{x = 45, y = 75}}");
    // A copy is altered because SAMPLE is constant and shared with other tests.
    tool::my_struct bad = SAMPLE;
    bad.me = static_cast<tool::my_enum>(7);
    EXPECT_EQ(tprintf("%v", bad),
              "my_struct{me = %!(BAD ENUM VALUE=7), num = 345, v = Vec2i{x = 45, y = 75}}");
    // The message load_chunk prints for a chunk file it cannot read, with a negative coordinate
    // inside the record.
    EXPECT_EQ(tprintf("Chunk %v file does not exist, creating new chunk", game::Vec2i{-1, 0}),
              "Chunk Vec2i{x = -1, y = 0} file does not exist, creating new chunk");
    EXPECT_EQ(tprintf("%v", game::Vec2i{std::numeric_limits<int64_t>::min(), 0}),
              "Vec2i{x = -9223372036854775808, y = 0}");
    EXPECT_EQ(tprintf("%v", Empty{}), "Empty{}");
}

// The element type is an 8-bit integer in most of these cases, which a stream would print as
// characters: the 65 in the signed array would come out as the letter A.
TEST(FormatArray, BytesPrintAsNumbers) {
    EXPECT_EQ(tprintf("Bytes: %v", SAMPLE_IMAGE),
              "Bytes: [0, 0, 0, 0, 0, 0, 0, 0, 89, 1, 0, 0, 45, 0, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0]");
    const uint8_t raw[] = {0, 128, 255};
    // A span has no length in its type, unlike std::array, yet has to print the same way.
    EXPECT_EQ(tprintf("%v", std::span<const uint8_t>(raw)), "[0, 128, 255]");
    EXPECT_EQ(tprintf("%v", std::array<int8_t, 2>{-128, 65}), "[-128, 65]");
    // With no elements there is no separator, just the two brackets.
    EXPECT_EQ(tprintf("%v", std::array<int32_t, 0>{}), "[]");
}

TEST(FormatString, BytesUnchangedAndNeverReexpanded) {
    // The same text as std::string, string view and character pointer has to give one result, with
    // no quotes around it.
    EXPECT_EQ(tprintf("Loading file: %v", std::string("test1")), "Loading file: test1");
    EXPECT_EQ(tprintf("Loading file: %v", std::string_view("test1")), "Loading file: test1");
    EXPECT_EQ(tprintf("Loading file: %v", "test1"), "Loading file: test1");
    EXPECT_EQ(tprintf("[%v]", std::string()), "[]");
    // Inserted text is not searched for markers. The first argument itself contains "%v", and the
    // 5 has to go to the second marker of the format, not into the text just inserted.
    EXPECT_EQ(tprintf("%v and %v", std::string("%v \"q\""), 5), "%v \"q\" and 5");
    EXPECT_EQ(tprintf("Saving world %v", std::string("data/worlds/test_world")),
              "Saving world data/worlds/test_world");
    EXPECT_EQ(tprintf("File not found"), "File not found");
    // Markers may touch, and an empty argument still uses up its own marker, so the 2 goes to the
    // third one.
    EXPECT_EQ(tprintf("%v%v%v", 1, "", 2), "12");
}

// Shared by both error tests: hand-written numbers in the first, the system's own constants in the
// second.
struct ErrorCase {
    int32_t code;
    const char* text;
};

TEST(FormatFileError, SpecialCodesAndNumbersWithoutName) {
    // The edges of the name table: 0 means no error, 41 and 58 are gaps in the Linux numbering
    // that get a made-up name, 133 is the last number with a name and 134 the first beyond it.
    // Numbers outside the table fall back to the form used for enums.
    const ErrorCase cases[] = {
        {0, "nil"},
        {FILE_ERROR_OUT_OF_MEMORY, "Out_Of_Memory"},
        {1, "EPERM"},
        {11, "EAGAIN"},
        {35, "EDEADLK"},
        {41, "EUNKNOWN_41"},
        {58, "EUNKNOWN_58"},
        {133, "EHWPOISON"},
        {134, "%!(BAD ENUM VALUE=134)"},
        {std::numeric_limits<int32_t>::max(), "%!(BAD ENUM VALUE=2147483647)"},
        {-2, "%!(BAD ENUM VALUE=-2)"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(tprintf("%v", FileError{c.code}), c.text) << "for the code " << c.code;
    }
    // The whole line save_chunk prints when a write is refused.
    EXPECT_EQ(tprintf("Failed to save chunk: %v", FileError{EACCES}),
              "Failed to save chunk: EACCES");
    EXPECT_EQ(tprintf("File write error: %v", FileError{ENOENT}), "File write error: ENOENT");
}

// Every named code against the system's headers, in case a C library names one otherwise.
#define ERRNO_CASE(name) \
    ErrorCase { name, #name }

// ERRNO_CASE uses its argument twice: once expanded to the number from the system's headers, once
// as its own spelling. The # operator takes the argument before expansion; wrapping the macro in
// another one would turn the name into digits first and spoil the expected text.
TEST(FormatFileError, NamesMatchTheSystemErrnoNumbers) {
    const ErrorCase cases[] = {
        ERRNO_CASE(EPERM),
        ERRNO_CASE(ENOENT),
        ERRNO_CASE(ESRCH),
        ERRNO_CASE(EINTR),
        ERRNO_CASE(EIO),
        ERRNO_CASE(ENXIO),
        ERRNO_CASE(E2BIG),
        ERRNO_CASE(ENOEXEC),
        ERRNO_CASE(EBADF),
        ERRNO_CASE(ECHILD),
        ERRNO_CASE(EAGAIN),
        ERRNO_CASE(ENOMEM),
        ERRNO_CASE(EACCES),
        ERRNO_CASE(EFAULT),
        ERRNO_CASE(ENOTBLK),
        ERRNO_CASE(EBUSY),
        ERRNO_CASE(EEXIST),
        ERRNO_CASE(EXDEV),
        ERRNO_CASE(ENODEV),
        ERRNO_CASE(ENOTDIR),
        ERRNO_CASE(EISDIR),
        ERRNO_CASE(EINVAL),
        ERRNO_CASE(ENFILE),
        ERRNO_CASE(EMFILE),
        ERRNO_CASE(ENOTTY),
        ERRNO_CASE(ETXTBSY),
        ERRNO_CASE(EFBIG),
        ERRNO_CASE(ENOSPC),
        ERRNO_CASE(ESPIPE),
        ERRNO_CASE(EROFS),
        ERRNO_CASE(EMLINK),
        ERRNO_CASE(EPIPE),
        ERRNO_CASE(EDOM),
        ERRNO_CASE(ERANGE),
        ERRNO_CASE(EDEADLK),
        ERRNO_CASE(ENAMETOOLONG),
        ERRNO_CASE(ENOLCK),
        ERRNO_CASE(ENOSYS),
        ERRNO_CASE(ENOTEMPTY),
        ERRNO_CASE(ELOOP),
        ERRNO_CASE(ENOMSG),
        ERRNO_CASE(EIDRM),
        ERRNO_CASE(ECHRNG),
        ERRNO_CASE(EL2NSYNC),
        ERRNO_CASE(EL3HLT),
        ERRNO_CASE(EL3RST),
        ERRNO_CASE(ELNRNG),
        ERRNO_CASE(EUNATCH),
        ERRNO_CASE(ENOCSI),
        ERRNO_CASE(EL2HLT),
        ERRNO_CASE(EBADE),
        ERRNO_CASE(EBADR),
        ERRNO_CASE(EXFULL),
        ERRNO_CASE(ENOANO),
        ERRNO_CASE(EBADRQC),
        ERRNO_CASE(EBADSLT),
        ERRNO_CASE(EBFONT),
        ERRNO_CASE(ENOSTR),
        ERRNO_CASE(ENODATA),
        ERRNO_CASE(ETIME),
        ERRNO_CASE(ENOSR),
        ERRNO_CASE(ENONET),
        ERRNO_CASE(ENOPKG),
        ERRNO_CASE(EREMOTE),
        ERRNO_CASE(ENOLINK),
        ERRNO_CASE(EADV),
        ERRNO_CASE(ESRMNT),
        ERRNO_CASE(ECOMM),
        ERRNO_CASE(EPROTO),
        ERRNO_CASE(EMULTIHOP),
        ERRNO_CASE(EDOTDOT),
        ERRNO_CASE(EBADMSG),
        ERRNO_CASE(EOVERFLOW),
        ERRNO_CASE(ENOTUNIQ),
        ERRNO_CASE(EBADFD),
        ERRNO_CASE(EREMCHG),
        ERRNO_CASE(ELIBACC),
        ERRNO_CASE(ELIBBAD),
        ERRNO_CASE(ELIBSCN),
        ERRNO_CASE(ELIBMAX),
        ERRNO_CASE(ELIBEXEC),
        ERRNO_CASE(EILSEQ),
        ERRNO_CASE(ERESTART),
        ERRNO_CASE(ESTRPIPE),
        ERRNO_CASE(EUSERS),
        ERRNO_CASE(ENOTSOCK),
        ERRNO_CASE(EDESTADDRREQ),
        ERRNO_CASE(EMSGSIZE),
        ERRNO_CASE(EPROTOTYPE),
        ERRNO_CASE(ENOPROTOOPT),
        ERRNO_CASE(EPROTONOSUPPORT),
        ERRNO_CASE(ESOCKTNOSUPPORT),
        ERRNO_CASE(EOPNOTSUPP),
        ERRNO_CASE(EPFNOSUPPORT),
        ERRNO_CASE(EAFNOSUPPORT),
        ERRNO_CASE(EADDRINUSE),
        ERRNO_CASE(EADDRNOTAVAIL),
        ERRNO_CASE(ENETDOWN),
        ERRNO_CASE(ENETUNREACH),
        ERRNO_CASE(ENETRESET),
        ERRNO_CASE(ECONNABORTED),
        ERRNO_CASE(ECONNRESET),
        ERRNO_CASE(ENOBUFS),
        ERRNO_CASE(EISCONN),
        ERRNO_CASE(ENOTCONN),
        ERRNO_CASE(ESHUTDOWN),
        ERRNO_CASE(ETOOMANYREFS),
        ERRNO_CASE(ETIMEDOUT),
        ERRNO_CASE(ECONNREFUSED),
        ERRNO_CASE(EHOSTDOWN),
        ERRNO_CASE(EHOSTUNREACH),
        ERRNO_CASE(EALREADY),
        ERRNO_CASE(EINPROGRESS),
        ERRNO_CASE(ESTALE),
        ERRNO_CASE(EUCLEAN),
        ERRNO_CASE(ENOTNAM),
        ERRNO_CASE(ENAVAIL),
        ERRNO_CASE(EISNAM),
        ERRNO_CASE(EREMOTEIO),
        ERRNO_CASE(EDQUOT),
        ERRNO_CASE(ENOMEDIUM),
        ERRNO_CASE(EMEDIUMTYPE),
        ERRNO_CASE(ECANCELED),
        ERRNO_CASE(ENOKEY),
        ERRNO_CASE(EKEYEXPIRED),
        ERRNO_CASE(EKEYREVOKED),
        ERRNO_CASE(EKEYREJECTED),
        ERRNO_CASE(EOWNERDEAD),
        ERRNO_CASE(ENOTRECOVERABLE),
        ERRNO_CASE(ERFKILL),
        ERRNO_CASE(EHWPOISON),
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(tprintf("%v", FileError{c.code}), c.text) << "for the code " << c.code;
    }
    // The aliases print by the first name.
    EXPECT_EQ(tprintf("%v", FileError{EWOULDBLOCK}), "EAGAIN");
    EXPECT_EQ(tprintf("%v", FileError{EDEADLOCK}), "EDEADLK");
}

#undef ERRNO_CASE

// The function returns a character pointer, so the checks use the string comparison; EXPECT_EQ
// would compare addresses. Enum names stand at top level here and print without quotes, while the
// position prints as an array.
TEST(FormatDrawText, HeadUpLine) {
    EXPECT_STREQ(format_draw_text("POS: %v : %v | MODE: %v", std::array<float, 2>{5.0f, 5.0f},
                                  TileType::FOLIAGE, InteractMode::INTERACT),
                 "POS: [5, 5] : FOLIAGE | MODE: INTERACT");
    EXPECT_STREQ(
        format_draw_text("POS: %v : %v | MODE: %v", std::array<float, 2>{-1.0f, 1000000.0f},
                         TileType::WALL, InteractMode::ATTACK),
        "POS: [-1, 1e+06] : WALL | MODE: ATTACK");
    // A chunk file may hold a tile type without a member, and it is loaded unchanged, so this line
    // has to show such a value too.
    EXPECT_STREQ(format_draw_text("POS: %v : %v | MODE: %v", std::array<float, 2>{5.0f, 5.0f},
                                  static_cast<TileType>(7), InteractMode::INTERACT),
                 "POS: [5, 5] : %!(BAD ENUM VALUE=7) | MODE: INTERACT");
    EXPECT_STREQ(format_draw_text("POS: %v : %v | MODE: %v", std::array<float, 2>{5.0f, 5.0f},
                                  static_cast<TileType>(-1), InteractMode::INTERACT),
                 "POS: [5, 5] : %!(BAD ENUM VALUE=-1) | MODE: INTERACT");
}

TEST(FormatDrawText, FourBuffersInTurn) {
    // The test does not assume which buffer comes first, as other tests may have moved the
    // rotation on; it relies just on four calls in a row giving four different buffers.
    const char* first = format_draw_text("text %v", 1);
    const char* second = format_draw_text("text %v", 2);
    const char* third = format_draw_text("text %v", 3);
    const char* fourth = format_draw_text("text %v", 4);
    // Here the addresses are compared on purpose.
    EXPECT_NE(first, second);
    EXPECT_NE(first, third);
    EXPECT_NE(first, fourth);
    EXPECT_NE(second, third);
    EXPECT_NE(second, fourth);
    EXPECT_NE(third, fourth);
    const char* fifth = format_draw_text("text %v", 5);
    // The fifth call comes back to the first buffer and overwrites it: a returned pointer holds
    // its text for three further calls and loses it at the fourth. The other three texts must be
    // untouched.
    EXPECT_EQ(fifth, first);
    EXPECT_STREQ(first, "text 5");
    EXPECT_STREQ(second, "text 2");
    EXPECT_STREQ(third, "text 3");
    EXPECT_STREQ(fourth, "text 4");
}

TEST(FormatDrawText, CutAfter1023BytesAndZeroFilled) {
    // The longest text that fits: 1023 bytes and the terminating zero fill the 1024-byte buffer.
    const std::string exact(1023, 'a');
    EXPECT_EQ(std::string(format_draw_text("%v", exact)), exact);
    // 1028 bytes go in, so the last five are dropped: one b and the whole tail.
    const char* cut = format_draw_text("%v", std::string(1024, 'b') + "tail");
    EXPECT_EQ(std::string(cut), std::string(1023, 'b'));

    // A short text in a buffer that held a long one: every byte after it is zero.
    const char* full = format_draw_text("%v", std::string(2000, 'c'));
    // Three calls step through the other buffers, so that the next one lands in the buffer that
    // held the long text.
    for (int i = 0; i < 3; i++) format_draw_text("x");
    const char* reused = format_draw_text("ab");
    // Without this the loop below might inspect a different buffer, one that never held the long
    // text, and would prove nothing.
    ASSERT_EQ(reused, full);
    EXPECT_STREQ(reused, "ab");
    // Starts at the terminator after "ab" and runs to the last byte of the buffer, so a leftover c
    // anywhere in it is found.
    for (std::size_t i = 2; i < 1024; i++) ASSERT_EQ(reused[i], '\0') << "at byte " << i;
}

TEST(Printfln, WritesTheLineAndOneLineFeedBeforeReturning) {
    // The four lines are compared as one string, so a missing or doubled line feed anywhere shows
    // up. An empty format still gives its line feed.
    start_capture();
    printfln("File not found");
    printfln("Initial value: %v", SAMPLE);
    printfln("Loading file: %v", std::string());
    printfln("");
    const std::string got = end_capture();
    EXPECT_EQ(got,
              "File not found\n"
              "Initial value: my_struct{me = \"val1\", num = 345, v = Vec2i{x = 45, y = 75}}\n"
              "Loading file: \n"
              "\n");
}

TEST(Printfln, LongLineArrivesWhole) {
    // Far beyond the 1023 bytes at which format_draw_text cuts its text; a printed line has no
    // such limit.
    const std::string text(20000, 'z');
    start_capture();
    printfln("%v", text);
    EXPECT_EQ(end_capture(), text + "\n");
}

// Text that other code has put in the C stream but not yet flushed comes out before our line.
TEST(Printfln, KeepsOrderWithTheCStream) {
    start_capture();
    // Without a line feed this text can sit in the C library's buffer. If printfln wrote past that
    // buffer without flushing it first, its own line would come out ahead.
    std::fputs("INFO: pending ", stdout);
    printfln("ours %v", 1);
    EXPECT_EQ(end_capture(), "INFO: pending ours 1\n");
}

namespace {

// Three ways for a write to fail: a device that is full (ENOSPC), a descriptor that is not open
// (EBADF) and a pipe nobody reads (EPIPE).
enum class BadStdout { DEV_FULL, CLOSED, PIPE_WITHOUT_READER };

// In a child process: two lines into a standard output that cannot take them, then one into a sound
// one. Gives what arrived there.
std::string lines_after_failed_write(BadStdout bad) {
    // Standard output and the signal setting are spoiled in a child process, so the test runner
    // keeps its own.
    const Child child = fork_child();
    if (child.pid == 0) {
        // Keeps a second descriptor for the good output before it is replaced, so that it can be
        // put back for the third line.
        const int sound = dup(STDOUT_FILENO);
        if (bad == BadStdout::DEV_FULL) {
            // If the device cannot be opened, dup2 receives -1 and fails too; the exit code 2 then
            // reaches the parent's status check instead of passing as a result.
            if (dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO) < 0) _exit(2);
        } else if (bad == BadStdout::CLOSED) {
            close(STDOUT_FILENO);
        } else {
            // By default, writing to a pipe without a reader raises SIGPIPE and ends the process,
            // so the signal has to be ignored before the first line is printed for the write to
            // return an error.
            break_stdout_pipe();
            std::signal(SIGPIPE, SIG_IGN);  // as both programs do; it is not the formatter's choice
        }
        // Two lines, to show that one failure does not upset the next call. Neither may stay
        // behind in a buffer, or it would come out together with the third line.
        printfln("lost line %v", 1);
        printfln("lost line %v", 2);
        dup2(sound, STDOUT_FILENO);
        printfln("next line %v", 3);
        // Leaves without flushing C streams or running exit handlers, so nothing the child
        // inherited from the test runner is printed twice. The third line therefore has to be
        // written out by printfln itself.
        _exit(0);
    }
    const ChildResult result = wait_for(child);
    // Not a fatal check, so the output is still returned and compared. A child killed by a signal
    // fails here.
    EXPECT_EQ(result.status, 0);
    return result.out;
}

}  // namespace

TEST(Printfln, FailedWriteIsDroppedAndTheNextLineStillGoesOut) {
    // The exact comparison also proves that no part of the two lost lines turns up later.
    EXPECT_EQ(lines_after_failed_write(BadStdout::DEV_FULL), "next line 3\n");
    EXPECT_EQ(lines_after_failed_write(BadStdout::CLOSED), "next line 3\n");
    EXPECT_EQ(lines_after_failed_write(BadStdout::PIPE_WITHOUT_READER), "next line 3\n");
}
