// A header of a library built as the program's code is, with an out-of-line inline function:
// each object that calls it holds a copy, and the linker keeps one of them for the whole program.
#pragma once

#include <cstddef>
#include <vector>

namespace cabecera {

// Reads v's element `i` with no bound check: past the end when asked.
inline int leer(const std::vector<int>& v, std::size_t i) { return v.data()[i]; }

int primero(const std::vector<int>& v);

}  // namespace cabecera
