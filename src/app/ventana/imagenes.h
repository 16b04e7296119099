// Network pictures: every logo, cover and poster the program shows comes through
// CacheImagenes, which answers from memory or fetches on a worker pool (disk copy first for
// pictures asked at a box size), and hands the finished Tk photo back on the UI thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tk {
class Foto;
}
namespace imagen {
class Imagen;
}

namespace app {

class Pool;
class Rotas;

// Downloads of pictures are cut here, while reading, and never decode past this many pixels.
inline constexpr std::uint64_t TOPE_IMAGEN = 3'000'000;
inline constexpr std::uint64_t MAX_PIXELES_IMAGEN = 16'000'000;
// A failed fetch that may pass (a network failure, a server error) is not retried sooner.
inline constexpr double REINTENTO_S = 30;

// 40 lower-case hexadecimal digits of the SHA-1 of the text's bytes.
std::string sha1_hex(std::string_view texto);

// Seconds on a steady clock.
double reloj_monotono();

// The memory of a picture cache, by text key: photos in the order they were stored (a null
// photo remembers a failure), the keys being loaded, and the keys waiting out a failure that
// may pass. Above `maximo` entries the `quitar` oldest go. UI thread.
class MemoriaFotos {
 public:
  // What a load hands back to the UI thread.
  struct Carga {
    enum Tipo { nada, reintentar, imagen } tipo = nada;
    std::shared_ptr<const imagen::Imagen> img;
  };
  enum class Estado { ausente, pendiente, fallida, lista };
  enum class Llegada { reintento, fallo, foto };

  MemoriaFotos(std::size_t maximo, std::size_t quitar, std::function<double()> reloj);
  ~MemoriaFotos();

  // The stored photo, or nothing. With `cargar` set, a load should start now: the key was
  // neither stored, nor being loaded, nor waiting, and is marked as being loaded.
  std::shared_ptr<tk::Foto> consultar(const std::string& k, bool& cargar);
  // A load that will not come back (refused by its pool, or dropped).
  void soltar(const std::string& k);
  // Stores what the load gave: a photo, or a remembered failure; a failure that may pass
  // stores nothing and holds the key back for REINTENTO_S.
  Llegada llegar(const std::string& k, const Carga& c);

  Estado estado(const std::string& k) const;
  std::size_t size() const { return orden_.size(); }
  std::size_t cargando() const { return pend_.size(); }

 private:
  std::size_t maximo_, quitar_;
  std::function<double()> reloj_;
  std::list<std::pair<std::string, std::shared_ptr<tk::Foto>>> orden_;
  std::map<std::string, decltype(orden_)::iterator> indice_;
  std::set<std::string> pend_;
  std::map<std::string, double> reintento_;  // key to the time it may go again
};

// Calls `cb` when given; what it throws is dropped, since the cache already holds the result.
void avisar(const std::function<void()>& cb);

// One picture fetched with the caps above: http(s) only (redirects too), the body cut at
// TOPE_IMAGEN while it arrives. Throws red::ErrorRed.
struct Bajada {
  int estado = 0;
  std::string cuerpo;
};
Bajada bajar_imagen(const std::string& url, const std::string& agente, int conexion_ms, int lectura_ms);
// Whether a failure of bajar_imagen may pass: no connection, a time-out, a broken answer. A
// refused redirect or an oversized body will not.
bool fallo_pasajero(const std::exception& e);

// The size a picture is asked at: an integer side n (fitted into n × n, never enlarged), or a
// box (ancho × alto, cover-fitted and cropped) with an optional colour its left and bottom
// edges fade into.
struct TamImagen {
  int ancho = 0;
  int alto = 0;  // 0: the integer side `ancho`
  std::string color;

  static TamImagen lado(int n) { return {n, 0, {}}; }
  static TamImagen caja(int w, int h, std::string color = {}) { return {w, h, std::move(color)}; }
  static TamImagen poster();

  bool es_caja() const { return alto > 0; }
  // Boxes and sides from 150 get the split time-out and broken-cover marks.
  bool grande() const { return es_caja() || ancho >= 150; }
  bool es_poster() const;
  auto operator<=>(const TamImagen&) const = default;
};

class CacheImagenes {
 public:
  static constexpr std::size_t MAX_MEMORIA = 900;
  static constexpr std::size_t QUITAR = 400;
  static constexpr std::size_t MAX_DISCO = 1500;

  struct Config {
    std::filesystem::path carpeta;  // the disk copies ("caratulas")
    Pool* pool = nullptr;           // small pictures
    Pool* pool_ficha = nullptr;     // other boxes
    Pool* pool_muro = nullptr;      // posters
    Rotas* rotas = nullptr;
    std::function<void(std::function<void()>)> al_ui;  // runs a call on the UI thread
    std::function<std::string()> agente;                // the user agent, read on workers
    std::function<double()> reloj;                      // seconds; steady clock when empty
  };

  // The pools must stop (and be waited for) before the cache goes.
  explicit CacheImagenes(Config c);
  CacheImagenes(const CacheImagenes&) = delete;
  CacheImagenes& operator=(const CacheImagenes&) = delete;

  // UI thread. The picture when memory has it; else nothing, and unless the key is pending,
  // remembered as failed or waiting out a failure that may pass, a fetch starts. `cb` runs
  // once on the UI thread when that fetch stores its picture or its failure; a caller that
  // finds the key pending is called back by the same fetch, so two cards of one picture both
  // get it.
  std::shared_ptr<tk::Foto> imagen(const std::string& url, const TamImagen& tam, std::function<void()> cb = {});

  using Estado = MemoriaFotos::Estado;
  // What memory holds for the key; the painters show their fallback for `fallida`.
  Estado estado(const std::string& url, const TamImagen& tam) const;
  std::size_t en_memoria() const { return mem_.size(); }
  // Fetches asked for whose picture or failure has not yet reached the UI thread.
  std::size_t cargando() const { return mem_.cargando(); }

  // The poster cells now on screen: the wall empties the set at each paint and adds each cell
  // before asking for its picture. A poster whose cell left the screen is not fetched.
  void limpiar_visibles();
  void visible(const std::string& url);
  // While held, fetches of pictures other than posters wait (posters go as their cells show)
  // and start when the hold ends.
  void retener(bool si);

  // The disk copy of an address, in `carpeta`.
  std::filesystem::path disco_ruta(std::string_view url) const;
  // Prunes the disk copies to MAX_DISCO files, on `pool`.
  void disco_podar();
  // Deletes the oldest files (by modification time, then path) above `maximo`.
  static void podar(const std::filesystem::path& carpeta, std::size_t maximo);

 private:
  void _bajar_img(const std::string& url, const TamImagen& tam, const std::function<void()>& cb);
  void _img_lista(const std::string& url, const TamImagen& tam, const MemoriaFotos::Carga& res,
                  const std::function<void()>& cb);
  MemoriaFotos::Carga _cargar(const std::string& url, const TamImagen& tam) const;
  static std::string _clave(const std::string& url, const TamImagen& tam);

  Config config_;
  MemoriaFotos mem_;
  mutable std::mutex vis_mtx_;
  std::set<std::string> img_vis_;  // guarded by vis_mtx_
  // UI thread: the later callers of a pending key, called when its fetch ends.
  std::map<std::string, std::vector<std::function<void()>>> esperan_;
  // UI thread: the hold and the fetches it keeps back.
  bool retenido_ = false;
  std::vector<std::tuple<std::string, TamImagen, std::function<void()>>> aparcadas_;
};

}  // namespace app
