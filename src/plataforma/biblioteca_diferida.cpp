/*
 * Opens a library on the first request and finds its functions by name; every lookup passes
 * through _abrir, which holds the lock.
 */
#include "plataforma/biblioteca_diferida.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace plataforma {

namespace {
// One lock for every such library: each opens once, and only on a first use.
std::mutex m_apertura;
}  // namespace

void* BibliotecaDiferida::_abrir() {
  std::lock_guard l(m_apertura);
  if (!abierta_) {
    // Set before the attempt, so a failure is remembered too: later calls return null without
    // another dlopen or message.
    abierta_ = true;
    manejador_ = ::dlopen(nombre_, RTLD_NOW | RTLD_LOCAL);
    if (!manejador_) {
      const char* e = ::dlerror();
      fallo_ = e ? e : "sin detalle";
      std::fprintf(stderr, "kuvotv: no se pudo cargar %s, se sigue sin ella: %s\n", nombre_, fallo_.c_str());
    }
  }
  return manejador_;
}

void* BibliotecaDiferida::_buscar(const char* simbolo) {
  void* h = _abrir();
  if (!h) return nullptr;
  // No lock is needed here, because the handle no longer changes once _abrir has returned.
  void* f = ::dlsym(h, simbolo);
  if (!f) std::fprintf(stderr, "kuvotv: a %s le falta %s\n", nombre_, simbolo);
  return f;
}

bool BibliotecaDiferida::disponible() { return _abrir() != nullptr; }

std::string BibliotecaDiferida::fallo() {
  std::lock_guard l(m_apertura);
  return fallo_;
}

}  // namespace plataforma
