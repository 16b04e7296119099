// A system library opened on its first use instead of at the program's start, for what the
// first window does not need (the Secret Service, the session bus, sounds). It is opened once,
// by the first thread that asks; when it is missing, its functions are null and the reason is
// said once on stderr, and the caller goes on without it.
#pragma once

#include <string>

namespace plataforma {

class BibliotecaDiferida {
 public:
  // `nombre`: the library's file name as the loader finds it (its soname).
  explicit BibliotecaDiferida(const char* nombre) : nombre_(nombre) {}
  BibliotecaDiferida(const BibliotecaDiferida&) = delete;
  BibliotecaDiferida& operator=(const BibliotecaDiferida&) = delete;

  // The library's function `simbolo` (also one of the libraries it brings), or nullptr.
  template <class F>
  F* funcion(const char* simbolo) {
    return reinterpret_cast<F*>(_buscar(simbolo));
  }
  bool disponible();
  // Why it could not be opened; empty while it is open or not yet asked for.
  std::string fallo();

 private:
  void* _abrir();
  void* _buscar(const char* simbolo);

  const char* nombre_;
  void* manejador_ = nullptr;  // written once, by abrir under its lock
  std::string fallo_;  // likewise
  bool abierta_ = false;
};

}  // namespace plataforma
