// A header of a library built as the program's code is, with out-of-line inline functions:
// each object that calls them holds a copy, and the linker keeps one of them for the whole
// program.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace cabecera {

// Reads v's element `i` with no bound check: past the end when asked.
inline int leer(const std::vector<int>& v, std::size_t i) { return v.data()[i]; }

// Reads an int at `p` as if it were aligned for one.
inline int leer_entero(const unsigned char* p) { return *reinterpret_cast<const int*>(p); }

struct Pieza {
  virtual ~Pieza() = default;
  virtual int valor() const { return 1; }
};
struct Rueda : Pieza {
  int radio = 3;
  int valor() const override { return radio; }
};
// As large as a wheel, so that only the type check can tell them apart.
struct Tuerca : Pieza {
  int paso = 2;
};

// Takes a piece for a wheel without asking.
inline int radio_de(const Pieza& p) { return static_cast<const Rueda&>(p).radio; }

// Reads the int `p` points to, without asking whether it points anywhere.
inline int valor_de(const int* p) { return *p; }

// The address `n` ints from `p`, with no bound on `n`.
inline const int* avanzar(const int* p, std::ptrdiff_t n) { return p + n; }

// Reads a copy of `v` through a pointer kept past the block that held the copy.
inline int copia_tras_su_bloque(int v) {
  const int* p = nullptr;
  {
    const int copia = v;
    p = &copia;
  }
  return *p;
}

int primero(const std::vector<int>& v);
int entero_en(const unsigned char* p);
int radio_de_una_rueda();
int valor_de_uno();
const int* avanzar_uno(const int* p);
int copia_de_uno();

}  // namespace cabecera
