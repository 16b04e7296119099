// Team crests and league logos: a cache of its own beside the picture cache, with its own
// memory, pool and folder ("imagenes"). Each picture is stored once on disk at 160 × 160 at
// most, trimmed of its transparent border when loaded and fitted into the square asked for.
#pragma once

#include "app/ventana/imagenes.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace app {

class Pool;

class CacheEscudos {
 public:
  static constexpr std::size_t MAX_MEMORIA = 1500;
  static constexpr std::size_t QUITAR = 500;
  static constexpr int LADO_DISCO = 160;
  static constexpr double EDAD_MAXIMA = 2'592'000;  // 30 days, in seconds

  struct Config {
    std::filesystem::path carpeta;  // "imagenes"
    Pool* pool_esc = nullptr;
    std::function<void(std::function<void()>)> al_ui;
    std::function<std::string()> agente;
    std::function<double()> reloj;  // seconds; steady clock when empty
  };

  // The pool must stop (and be waited for) before the cache goes.
  explicit CacheEscudos(Config c);
  CacheEscudos(const CacheEscudos&) = delete;
  CacheEscudos& operator=(const CacheEscudos&) = delete;

  // UI thread. The crest at `lado` × `lado` when memory has it; else nothing, and a load
  // starts unless one runs for the key, it failed before, or it waits out a failure that may
  // pass. `cb` runs on the UI thread only when this load puts a picture into memory. A
  // "file://" address (our own drawings beside the crest directory) is read at once.
  std::shared_ptr<tk::Foto> foto(const std::string& url, int lado, std::function<void()> cb = {});
  // The disk copy of an address.
  std::filesystem::path archivo(std::string_view url) const;
  std::size_t en_memoria() const { return mem_.size(); }

  // Deletes the files of `carpeta` modified more than 30 days before `ahora` (seconds since
  // the epoch); the first file-system error ends the pass.
  static void podar_imagenes(const std::filesystem::path& carpeta, double ahora);

 private:
  MemoriaFotos::Carga _esc_cargar(const std::string& url, int lado) const;
  // Only a picture put into memory is announced.
  void _esc_lista(const std::string& url, int lado, const MemoriaFotos::Carga& res, const std::function<void()>& cb);
  static std::string _clave(const std::string& url, int lado);
  std::shared_ptr<tk::Foto> _local(const std::string& url, int lado);

  Config config_;
  MemoriaFotos mem_;
  std::map<std::string, std::shared_ptr<tk::Foto>> locales_;  // UI thread; a failed read keeps nothing
};

}  // namespace app
