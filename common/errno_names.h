// The symbolic names of the Linux errno values, for printing file errors by name.
#pragma once

#include <cstdint>
#include <string_view>

// errno_name: the name Linux gives an errno value from 1 to 133 (the first one where it gives two);
// empty for any other number.
std::string_view errno_name(int32_t code);
