// Bytes written as lower-case hexadecimal, two digits each. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace texto {

std::string hex(const void* bytes, std::size_t n);
inline std::string hex(std::string_view bytes) { return hex(bytes.data(), bytes.size()); }

}  // namespace texto
