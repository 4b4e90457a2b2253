// The non-template half of the "%v" formatter: the text forms of floats, enum values and file
// errors, and the program-wide buffers for drawn text.
//
// The float form. A float prints as the fewest decimal digits that read back as the very same
// float. Fixed precision gets this wrong both ways: "%g" keeps six digits and turns 16777216 into
// 1.67772e+07, another float, while "%.9g" round-trips but shows 0.1 as 0.100000001, noise nobody
// typed. std::to_chars in scientific form without a precision gives exactly the shortest round-trip
// digits (the nearest, when several qualify), and unlike printf it ignores the C locale, which a
// library may change under us. Its layout is not ours, so we keep only its digits and the decimal
// exponent e of the first one and lay them out ourselves: plain for -4 <= e < 6, where positions
// and sizes read as ordinary numbers ("5", "0.5", "999999"), exponent form with a sign and two or
// more exponent digits beyond that ("1e+06", "1e-05"). The exponent must come from the shortest
// digits, not from the float's exact value: the float nearest 0.0001 lies just below it, yet prints
// "0.0001". Neither form has trailing zeros or a bare point. NaN and the infinities get names of
// their own, and the sign comes from the sign bit, so negative zero prints "-0".
#include "common/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t DRAW_TEXT_BUFFER_COUNT = 4;
constexpr std::size_t DRAW_TEXT_BUFFER_SIZE = 1024;  // bytes, the terminating zero included

constexpr int PLAIN_EXPONENT_MIN = -4;  // smallest decimal exponent written without "e"
constexpr int PLAIN_EXPONENT_END = 6;   // first decimal exponent written with "e"

constexpr int32_t LAST_NAMED_ERRNO = 133;  // fixed, so that a newer C library changes no message

// format_draw_text's results; each stays intact until four more calls have been made.
char draw_text_buffers[DRAW_TEXT_BUFFER_COUNT][DRAW_TEXT_BUFFER_SIZE];
std::size_t draw_text_turn = 0;  // index of the buffer the next call takes

void append_no_member(std::string& out, int64_t value) {
    out += "%!(BAD ENUM VALUE=";
    append_int(out, value);
    out += ')';
}

}  // namespace

void append_float(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "+Inf" : "-Inf";
        return;
    }
    if (std::signbit(value)) out += '-';
    if (value == 0) {
        out += '0';
        return;
    }

    // "d[.ddd]e±XX": the shortest digits and the decimal exponent of the first one.
    char sci[32];
    const std::to_chars_result r =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(sci, static_cast<std::size_t>(r.ptr - sci));
    const std::size_t e_at = text.find('e');
    std::string digits(1, text[0]);
    if (e_at > 1) digits.append(text.substr(2, e_at - 2));
    int exponent = 0;
    std::from_chars(text.data() + e_at + 2, text.data() + text.size(), exponent);
    if (text[e_at + 1] == '-') exponent = -exponent;

    if (exponent < PLAIN_EXPONENT_MIN || exponent >= PLAIN_EXPONENT_END) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        append_int(out, magnitude);
    } else if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;  // digits before the point
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole);
            out += '.';
            out.append(digits, whole);
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
}

void append_enum(std::string& out, int64_t value, std::span<const EnumMember> members,
                 bool nested) {
    for (const EnumMember& member : members) {
        if (member.value != value) continue;
        if (nested) out += '"';
        out += member.name;
        if (nested) out += '"';
        return;
    }
    append_no_member(out, value);
}

void append_file_error(std::string& out, FileError error) {
    if (error.code == 0) {
        out += "nil";
    } else if (error.code == FILE_ERROR_OUT_OF_MEMORY) {
        out += "Out_Of_Memory";
    } else if (error.code < 0 || error.code > LAST_NAMED_ERRNO) {
        append_no_member(out, error.code);
    } else if (const char* name = strerrorname_np(error.code)) {
        out += name;
    } else {
        out += "EUNKNOWN_";
        append_int(out, error.code);
    }
}

namespace format_detail {

const char* place_draw_text(std::string_view text) {
    char* buffer = draw_text_buffers[draw_text_turn];
    draw_text_turn = (draw_text_turn + 1) % DRAW_TEXT_BUFFER_COUNT;
    std::memset(buffer, 0, DRAW_TEXT_BUFFER_SIZE);
    const std::size_t length = std::min(text.size(), DRAW_TEXT_BUFFER_SIZE - 1);
    text.copy(buffer, length);
    buffer[length] = '\0';
    return buffer;
}

}  // namespace format_detail
