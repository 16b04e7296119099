// Team crests by name, as a listing writes it.
//
// Names are normalised by `limpio` (lower case, accents dropped, anything but a-z, 0-9 and
// the blank becomes a blank). A crest is looked up, in order: among namesakes of several
// countries, the one of the single country the rival also has; the built-in directory under
// the name, then under the name without noise words ("fc", "club"...); the crests found online
// earlier. When none is known and online lookup is on, the name is queued for an online search
// (the sports API's team search, then the vendor back end) and the empty text comes back; the
// crest shows at the caller's next repaint. A name is searched once at a time, at most three
// searches run at once on the object's own workers, and a failed name waits 600 s (network) or
// a day (nothing found) before it is searched again. The back end's crest is only taken when
// its picture downloads over HTTPS (redirects too) within the size and pixel caps.
//
// Directory addresses written as a relative path ("escudos/teamlogos/soccer/500/x.png") are
// our own drawings beside the directory file and come back as "file://" addresses.
//
// buscar, paises and deporte_de never wait on the network or a file write and may be called
// from any thread (the window calls them on every repaint).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "deportes/cuadrilla.h"
#include "red/http.h"

namespace imagen {
class Imagen;
}

namespace escudos {

inline constexpr double ESPERA_FALLO = 86400;   // nothing found: a day
inline constexpr double ESPERA_ERROR = 600;    // the search request failed
inline constexpr int CUPO = 3;                  // searches at once
inline constexpr std::size_t EN_ESPERA = 64;    // names queued behind them; more wait for a repaint
inline constexpr std::uint64_t TOPE_RESPUESTA = 2u << 20;  // bytes of a search or back-end answer
inline constexpr std::uint64_t TOPE_ESCUDO = 3'000'000;    // bytes of a crest picture
inline constexpr std::uint64_t MAX_PIXELES_ESCUDO = 16'000'000;

std::string limpio(std::string_view t);
// "soccer/500/86" of ".../teamlogos/soccer/500/86.png", else empty.
std::string id_logo(std::string_view u);
// Whether a search result's display name carries the searched name's important words (all
// of one or two, all but one of three or more).
bool aceptable(std::string_view k, std::string_view nombre_espn);

// The picture of a crest address, or null when it is refused. The window passes its picture
// cache; bajar_escudo is the plain one.
using BajarEscudo = std::function<std::shared_ptr<const imagen::Imagen>(const std::string& url)>;
// HTTPS only, redirects too; the body is cut at TOPE_ESCUDO and the picture refused above
// MAX_PIXELES_ESCUDO before it is decoded. Never throws.
std::shared_ptr<const imagen::Imagen> bajar_escudo(const std::string& url, const std::string& bundle = {},
                                                   const std::atomic<bool>* cancelar = nullptr);

// The namesakes file: the crest per country of names that clubs of several countries share,
// and the country of a logo id.
struct Ambiguedad {
  std::unordered_map<std::string, std::map<std::string, std::string>> amb;  // name -> country -> crest
  std::unordered_map<std::string, std::string> pais;                        // logo id -> country
};

class Escudos {
 public:
  using Pedir = std::function<red::Respuesta(const red::Peticion&)>;

  struct Config {
    std::filesystem::path ruta;   // escudos.json; escudos_amb.json lies beside it. Empty: none
    std::filesystem::path extra;  // escudos_extra.json; empty: crests found online live in memory
    bool en_linea = false;
    std::string base_busqueda = "https://site.web.api.espn.com";  // scheme and host of the team search
    std::string base_backend;     // scheme and host of the vendor back end; empty: not asked
    std::string bundle;           // CA file of both; empty: the program's trust store
    Pedir pedir;                  // empty: a client of its own
    BajarEscudo bajar;            // empty: bajar_escudo
    std::function<double()> reloj;  // epoch seconds; empty: the system clock
  };

  explicit Escudos(Config c);
  // Drops the queued searches, cuts the running requests short and waits for them.
  ~Escudos();
  Escudos(const Escudos&) = delete;
  Escudos& operator=(const Escudos&) = delete;

  std::string buscar(std::string_view nombre, std::string_view rival = "");
  std::set<std::string> paises(std::string_view nombre);
  // A sport key, "seleccion" for a national side, or none; never searches.
  std::optional<std::string> deporte_de(std::string_view nombre);

  // The search of one name (normally run by the workers); `k` must be in the searching set.
  void buscar_en_linea(const std::string& k, const std::string& nombre);
  bool buscando(const std::string& k) const;
  std::optional<double> fallido(const std::string& k) const;

 private:
  using Mapa = std::unordered_map<std::string, std::string>;
  using Amb = Ambiguedad;

  const Mapa& _cargar();
  const Amb& _amb_cargar();
  void _extra_cargar();
  std::optional<std::string> _clave_amb(const std::string& k);
  std::string _buscar_simple(const std::string& k);
  std::string _extra_de(const std::string& k);
  double _reloj() const;
  red::Respuesta _pedir(red::Peticion p);
  std::string _crest_backend(const std::string& nombre);
  void _guardar_extra();

  Config config_;
  std::once_flag d_una_, amb_una_, extra_una_;
  Mapa mapa_;   // written once under d_una_
  Amb amb_;  // written once under amb_una_
  mutable std::mutex cerrojo_memoria_;
  Mapa extra_;                               // guarded by cerrojo_memoria_
  std::unordered_set<std::string> buscando_;  // guarded by cerrojo_memoria_
  std::unordered_map<std::string, double> fallidos_;  // guarded by cerrojo_memoria_
  std::mutex cerrojo_;                       // one store (map entry and file) at a time
  std::atomic<bool> cerrar_{false};
  deportes::Cuadrilla obreros_{CUPO, EN_ESPERA};  // last: stopped first
};

// Readers of the files; values that are not texts are left out, and text that is not a JSON
// object gives nothing. Relative addresses of the directory are resolved against `carpeta`.
std::unordered_map<std::string, std::string> leer_directorio(std::string_view json, const std::filesystem::path& carpeta);
Ambiguedad leer_ambiguedad(std::string_view json, const std::filesystem::path& carpeta);
std::unordered_map<std::string, std::string> leer_extra(std::string_view json);

}  // namespace escudos
