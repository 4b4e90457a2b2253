// The "%v" message formatter shared by the game and the record tool.
//
// Every "%v" in a format text is replaced by the default text form of the next argument; every
// other byte is copied unchanged. An argument's kind is its C++ type:
//   - integers of any width print in decimal (a byte as a number, not a character);
//   - `float` prints as the shortest digits that read back as the same float (see format.cpp);
//   - strings print as their bytes;
//   - an enumeration prints by member name; it is described by an ADL-found
//     `std::span<const EnumMember> enum_members(E)` next to the type;
//   - a record prints as `Name{field = value, ...}`; it is described by an ADL-found
//     `auto describe(const R&)` returning `record("Name", field("a", r.a), ...)` next to the type;
//   - `std::array` and `std::span` print as "[a, b, ...]";
//   - `FileError` prints by the name of its error code.
// Member names inside a record or an array stand in double quotes; others do not.
#pragma once

#include <stdio_ext.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

struct EnumMember {
    std::string_view name;
    int64_t value;
};

template <typename T>
struct Field {
    std::string_view name;
    T value;  // a copy: fields of packed records cannot be referenced
};

template <typename... Fields>
struct Record {
    std::string_view name;
    std::tuple<Fields...> fields;
};

template <typename T>
constexpr Field<T> field(std::string_view name, T value) {
    return {name, value};
}

template <typename... T>
constexpr Record<Field<T>...> record(std::string_view name, Field<T>... fields) {
    return {name, {fields...}};
}

// The outcome of a file operation: no error, a Linux errno value, or no memory for the data.
struct FileError {
    int32_t code;  // 0: no error; > 0: errno; FILE_ERROR_OUT_OF_MEMORY: no buffer could be had
};
inline constexpr int32_t FILE_ERROR_OUT_OF_MEMORY = -1;

inline bool file_failed(FileError error) { return error.code != 0; }

template <std::integral T>
inline void append_int(std::string& out, T value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* digit = digits; digit != end; digit++) out += *digit;
}

void append_float(std::string& out, float value);
void append_enum(std::string& out, int64_t value, std::span<const EnumMember> members, bool nested);
void append_file_error(std::string& out, FileError error);

namespace format_detail {

template <typename T>
concept Described = requires(const T& v) {
    describe(v);
};

template <typename T>
concept NamedEnum = std::is_enum_v<T> && requires(T v) {
    enum_members(v);
};

template <typename T>
struct IsArray : std::false_type {};
template <typename T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <typename T, std::size_t N>
struct IsArray<std::span<T, N>> : std::true_type {};

template <typename T>
void append_value(std::string& out, const T& value, bool nested);

template <typename T>
void append_field(std::string& out, const Field<T>& f, bool first) {
    if (!first) out += ", ";
    out += f.name;
    out += " = ";
    append_value(out, f.value, true);
}

template <typename... Fields, std::size_t... I>
void append_record(std::string& out, const Record<Fields...>& rec, std::index_sequence<I...>) {
    out += rec.name;
    out += '{';
    (append_field(out, std::get<I>(rec.fields), I == 0), ...);
    out += '}';
}

template <typename T>
void append_value(std::string& out, const T& value, bool nested) {
    if constexpr (std::is_same_v<T, FileError>) {
        append_file_error(out, value);
    } else if constexpr (NamedEnum<T>) {
        append_enum(out, static_cast<int64_t>(value), enum_members(value), nested);
    } else if constexpr (std::is_same_v<T, float>) {
        append_float(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        append_int(out, value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (IsArray<T>::value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); i++) {
            if (i > 0) out += ", ";
            append_value(out, value[i], true);
        }
        out += ']';
    } else if constexpr (Described<T>) {
        const auto rec = describe(value);
        append_record(out, rec,
                      std::make_index_sequence<std::tuple_size_v<decltype(rec.fields)>>{});
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

inline void format_rest(std::string& out, std::string_view fmt) { out += fmt; }

template <typename First, typename... Rest>
inline void format_rest(std::string& out, std::string_view fmt, const First& first,
                        const Rest&... rest) {
    std::size_t at = fmt.find("%v");
    if (at == std::string_view::npos) {  // surplus arguments are dropped
        out += fmt;
        return;
    }
    out += fmt.substr(0, at);
    append_value(out, first, false);
    format_rest(out, fmt.substr(at + 2), rest...);
}

// The one string that printfln and format_draw_text build their text in, so that neither allocates
// once it has grown.
inline std::string scratch_text;
// A line leaves in one write(2). raylib prints through C's stdout, so whatever that stream still
// holds is flushed first: lines come out in the order they were made, also into a pipe or a file.
// This and append_int are inline because a chunk prints a thousand lines (see `make bench`).
inline void write_line(std::string& line) {
    line += '\n';
    if (__fpending(stdout) > 0) std::fflush(stdout);
    ssize_t put = 0;
    do {
        put = write(STDOUT_FILENO, line.data(), line.size());
    } while (put < 0 && errno == EINTR);
}

const char* place_draw_text(std::string_view text);

// The formatted text in the scratch string; valid until the next printfln or format_draw_text.
template <typename... Args>
inline std::string& format_scratch(std::string_view fmt, const Args&... args) {
    scratch_text.clear();
    format_rest(scratch_text, fmt, args...);
    return scratch_text;
}

}  // namespace format_detail

// tprintf: a new string holding the formatted text, with no line feed.
template <typename... Args>
std::string tprintf(std::string_view fmt, const Args&... args) {
    std::string out;
    format_detail::format_rest(out, fmt, args...);
    return out;
}

// printfln: writes the formatted text and one line feed to standard output before it returns.
// After a failed or short write the rest of the line is lost, and the program goes on.
template <typename... Args>
inline void printfln(std::string_view fmt, const Args&... args) {
    format_detail::write_line(format_detail::format_scratch(fmt, args...));
}

// format_draw_text: the formatted text, cut to 1023 bytes and zero-terminated, in the next of four
// program-wide 1024-byte buffers; it stays valid until four more calls.
template <typename... Args>
const char* format_draw_text(std::string_view fmt, const Args&... args) {
    return format_detail::place_draw_text(format_detail::format_scratch(fmt, args...));
}
