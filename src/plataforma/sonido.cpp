#include "plataforma/sonido.h"

#include "plataforma/biblioteca_diferida.h"

#include <canberra.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace plataforma {

namespace {

// libcanberra, opened by the first sound on the sounds' own thread; without it sounds are
// silent.
BibliotecaDiferida& libcanberra() {
  static BibliotecaDiferida b("libcanberra.so.0");
  return b;
}

#define KUVO_CA(nombre) static const auto nombre = libcanberra().funcion<decltype(::nombre)>(#nombre)

// One thread owns the libcanberra context: opening it may wait for a sound server, and the
// UI thread must not.
class Reproductor {
 public:
  Reproductor() : hilo_([this] { _bucle(); }) {}
  ~Reproductor() {
    {
      std::lock_guard l(cerrojo_);
      fin_ = true;
    }
    aviso_.notify_all();
    hilo_.join();
  }

  void pedir(std::string ruta) {
    {
      std::lock_guard l(cerrojo_);
      pendiente_ = std::move(ruta);  // a newer request replaces one not yet played
    }
    aviso_.notify_all();
  }

 private:
  void _bucle() {
    KUVO_CA(ca_context_create);
    KUVO_CA(ca_context_change_props);
    KUVO_CA(ca_context_cancel);
    KUVO_CA(ca_context_play);
    KUVO_CA(ca_context_destroy);
    const bool hay = ca_context_create && ca_context_change_props && ca_context_cancel && ca_context_play &&
                     ca_context_destroy;
    ca_context* ctx = nullptr;
    for (;;) {
      std::string ruta;
      {
        std::unique_lock l(cerrojo_);
        aviso_.wait(l, [&] { return fin_ || pendiente_; });
        if (fin_) break;
        ruta = std::move(*pendiente_);
        pendiente_.reset();
      }
      if (!hay) continue;
      if (!ctx && ca_context_create(&ctx) == CA_SUCCESS)
        ca_context_change_props(ctx, CA_PROP_APPLICATION_NAME, "Kuvo TV", nullptr);
      if (!ctx) continue;
      ca_context_cancel(ctx, 1);  // a new click cuts short the one still playing
      ca_context_play(ctx, 1, CA_PROP_MEDIA_FILENAME, ruta.c_str(), CA_PROP_EVENT_DESCRIPTION, "clic", nullptr);
    }
    if (ctx) ca_context_destroy(ctx);
  }

  std::mutex cerrojo_;
  std::condition_variable aviso_;
  std::optional<std::string> pendiente_;  // guarded by cerrojo_
  bool fin_ = false;                      // guarded by cerrojo_
  std::thread hilo_;
};

}  // namespace

void reproducir_sonido(const std::filesystem::path& wav) {
  try {
    static Reproductor r;
    r.pedir(wav.string());
  } catch (...) {
    // No thread for sounds: stay silent.
  }
}

}  // namespace plataforma
