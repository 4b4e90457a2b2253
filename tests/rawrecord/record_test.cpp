// Unit tests of the record tool's byte image and of the record's text form.
#include "rawrecord/record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/format.h"

using namespace rawrecord;

using Image = std::array<uint8_t, sizeof(my_struct)>;

// Offsets as the tests below use them: me in bytes 0 to 7, num in 8 to 11, x in 12 to 15, y in 16
// to 19, reserved bytes in 20 to 23. Lowest byte first, 89 + 1 * 256 gives num = 345, and eight
// zero bytes give val1.
const Image SAMPLE_IMAGE = {0,  0, 0, 0, 0,  0, 0, 0, 89, 1, 0, 0,
                            45, 0, 0, 0, 75, 0, 0, 0, 0,  0, 0, 0};

// Clears the whole object, so that bytes 20 to 23, which setting me, num and v does not reach,
// also have a known value. The comparisons of whole images depend on that.
static my_struct zeroed() {
    my_struct r;
    std::memset(&r, 0, sizeof r);
    return r;
}

static my_struct make_record(my_enum me, int32_t num, int32_t x, int32_t y) {
    my_struct r = zeroed();
    r.me = me;
    r.num = num;
    r.v = Vec2i{x, y};
    return r;
}

TEST(RecordImage, SampleRecordGivesSampleImage) {
    EXPECT_EQ(to_bytes(make_record(val1, 345, 45, 75)), SAMPLE_IMAGE);
}

struct FieldCase {
    const char* name;
    my_struct record;
    std::size_t offset;
    std::vector<uint8_t> bytes;  // expected at offset; every other byte stays 0
};

// Each case sets one field and leaves the others at zero. The out-of-range me has a different
// value in each of its eight bytes, so both the width of the enum and the byte order show:
// 0x0102030405060708 must come out as 8, 7, 6 down to 1.
TEST(RecordImage, FieldsLandAtTheirOffsetsInLittleEndian) {
    const FieldCase cases[] = {
        {"me val2", make_record(val2, 0, 0, 0), 0, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"me out of range",
         make_record(static_cast<my_enum>(0x0102030405060708), 0, 0, 0),
         0,
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"num -1", make_record(val1, -1, 0, 0), 8, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"num 345", make_record(val1, 345, 0, 0), 8, {0x59, 0x01, 0, 0}},
        {"x -2", make_record(val1, 0, -2, 0), 12, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"y min", make_record(val1, 0, 0, INT32_MIN), 16, {0, 0, 0, 0x80}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as all zeros, so a byte written outside the field under test fails the comparison
        // too.
        Image expected{};
        std::copy(c.bytes.begin(), c.bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(to_bytes(c.record), expected);
    }
}

TEST(RecordImage, SampleImageGivesSampleRecord) {
    my_struct r = from_bytes<my_struct>(SAMPLE_IMAGE);
    EXPECT_EQ(r.me, val1);
    EXPECT_EQ(r.num, 345);
    EXPECT_EQ(r.v.x, 45);
    EXPECT_EQ(r.v.y, 75);
}

// Reading must neither reject nor clamp a value that names no member. Eight 0xFF bytes read back
// as -1.
TEST(RecordImage, AnyEnumValueIsKept) {
    Image two{};
    two[0] = 2;
    EXPECT_EQ(static_cast<int64_t>(from_bytes<my_struct>(two).me), 2);

    Image all_ones{};
    std::fill(all_ones.begin(), all_ones.begin() + 8, uint8_t{0xFF});
    EXPECT_EQ(static_cast<int64_t>(from_bytes<my_struct>(all_ones).me), -1);
}

// The fields are compared one by one because the two records are meant to differ in their last
// four bytes.
TEST(RecordImage, ReservedBytesDoNotTouchFields) {
    Image dirty = SAMPLE_IMAGE;
    dirty[20] = 0xAA;
    dirty[21] = 0xBB;
    dirty[22] = 0xCC;
    dirty[23] = 0xDD;
    my_struct r = from_bytes<my_struct>(dirty);
    my_struct clean = from_bytes<my_struct>(SAMPLE_IMAGE);
    EXPECT_EQ(r.me, clean.me);
    EXPECT_EQ(r.num, clean.num);
    EXPECT_EQ(r.v.x, clean.v.x);
    EXPECT_EQ(r.v.y, clean.v.y);
}

TEST(RecordImage, ImageRoundTripKeepsEveryByte) {
    Image image;
    // Gives 0xE0 up to 0xF7, all different and none zero, so a lost, swapped or cleared byte is
    // noticed.
    for (std::size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(0xE0 + i);
    EXPECT_EQ(to_bytes(from_bytes<my_struct>(image)), image);
}

TEST(RecordImage, RecordRoundTripKeepsFieldsAndReservedBytes) {
    my_struct r = make_record(val2, INT32_MIN, INT32_MAX, -75);
    // Fills the reserved bytes, 20 + 4 = 24 being the full size, so that memcmp also proves they
    // survive both conversions.
    std::memset(reinterpret_cast<unsigned char*>(&r) + 20, 0x5A, 4);
    my_struct back = from_bytes<my_struct>(to_bytes(r));
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    EXPECT_EQ(back.me, val2);
    EXPECT_EQ(back.num, INT32_MIN);
    EXPECT_EQ(back.v.x, INT32_MAX);
    EXPECT_EQ(back.v.y, -75);
}

// A member's name is quoted inside a record but bare when the enum is printed alone. A value
// without a name, such as 7, prints as a bad enum value, and the fields after it still follow.
TEST(RecordText, RecordAndImagePrintInTheirForms) {
    EXPECT_EQ(tprintf("Initial value: %v", make_record(val1, 345, 45, 75)),
              "Initial value: my_struct{me = \"val1\", num = 345, v = Vec2i{x = 45, y = 75}}");
    EXPECT_EQ(tprintf("%v", make_record(val2, -1, -2, 0)),
              "my_struct{me = \"val2\", num = -1, v = Vec2i{x = -2, y = 0}}");
    EXPECT_EQ(tprintf("%v", make_record(static_cast<my_enum>(7), 345, 45, 75)),
              "my_struct{me = %!(BAD ENUM VALUE=7), num = 345, v = Vec2i{x = 45, y = 75}}");
    EXPECT_EQ(tprintf("%v", val2), "val2");
    EXPECT_EQ(tprintf("Bytes: %v", SAMPLE_IMAGE),
              "Bytes: [0, 0, 0, 0, 0, 0, 0, 0, 89, 1, 0, 0, 45, 0, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0]");
}
