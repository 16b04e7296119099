// The sports API's scoreboards: one answer per league route and day, kept in memory and
// shared by the guide's day listings and the live scores.
//
// Cache rules, per key (route, day as YYYYMMDD): an answer younger than the caller's life is
// returned without a request (30 minutes, or 25 seconds while the league is hot: a game in
// play or one not started within 20 minutes of its start); after a failed request the key is
// not asked again for 60 seconds and its last answer, or none, is served; above 160 keys the
// 40 stored longest ago are dropped. One request per key at a time: a caller of a key being
// fetched waits and then finds the fresh answer, while other keys go in parallel.
//
// Answers are immutable snapshots; a caller keeps the one it was given without any lock.
// Every member may be called from any thread; the blocking ones (all but the lookups) only
// from background work. A reader of answers of the wrong shape drops the whole league-day.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deportes/cuadrilla.h"
#include "deportes/deportes.h"
#include "red/http.h"

namespace deportes {

struct Liga {
  std::string_view ruta;
  std::string_view nombre;
  std::string_view deporte;
};
// The 24 leagues read, in the order every consumer walks them.
const std::vector<Liga>& LIGAS_ESPN();
const Liga* liga(std::string_view ruta);

inline constexpr double TTL_ESPN = 1800;
inline constexpr double TTL_ESPN_VIVO = 25;
inline constexpr double ESPERA_FALLO = 60;
inline constexpr std::size_t MAX_CLAVES = 160;
inline constexpr std::size_t RECORTE = 40;
inline constexpr double VENTANA_CALIENTE = 1200;
// Body bytes of one scoreboard. A league's day is well under a megabyte; a longer answer is
// refused before its tree, which costs up to thirty times the text, is built.
inline constexpr std::uint64_t TOPE_RESPUESTA = 4u << 20;
inline constexpr int HILOS_ESPN = 8;

// The path of a league's scoreboard below the API's base address.
std::string ruta_marcador(std::string_view ruta);
// Whether an answer shows a game in play or one not started within 1200 s of `ahora`
// (epoch seconds, server-corrected).
bool esta_caliente(const Json* j, double ahora);

class ApiEspn {
 public:
  // Sends one request; throws red::ErrorRed for a failure of the exchange.
  using Pedir = std::function<red::Respuesta(const red::Peticion&)>;

  struct Config {
    std::string base = "https://site.api.espn.com";  // scheme and host; a setting
    std::string bundle;                             // CA file; empty: the program's trust store
    Pedir pedir;                                    // empty: a plain request of its own
    std::function<double()> reloj;                  // PC clock, epoch seconds; empty: the system's
    std::function<double()> ahora;                  // corrected clock; empty: hora_chile::ahora_ts
    std::function<Fecha()> hoy;                     // Chile date; empty: hora_chile::hoy
    // Sees every answer with the PC clock before and after it; empty: hora_chile::aprender.
    std::function<void(const red::Respuesta&, double, double)> aprender;
  };

  ApiEspn();
  explicit ApiEspn(Config c);
  // No call may still be running.
  ~ApiEspn();
  ApiEspn(const ApiEspn&) = delete;
  ApiEspn& operator=(const ApiEspn&) = delete;

  using Respuesta = std::shared_ptr<const Json>;
  // The answer of a league and day (see the cache rules above), or none.
  Respuesta espn_json(std::string_view ruta, Fecha consulta, double ttl = TTL_ESPN);
  // The stored answer of a key, whatever its age, without any request.
  Respuesta guardada(std::string_view ruta, Fecha consulta) const;
  // Whether `espn_json` with this `ttl` answers from what it holds, with no request.
  bool sin_pedido(std::string_view ruta, Fecha consulta, double ttl) const;
  std::size_t claves() const;

  // Guide entries of every league for the Chile day `dia` (48 league-days, 8 at a time; those
  // answered from what is held run on the caller's thread, waking no worker).
  std::vector<EntradaGuia> espn_dia(Fecha dia);
  std::vector<EntradaGuia> espn_liga(std::string_view ruta, Fecha consulta, Fecha dia);

  // Scoreboard records of every league for the Chile day `dia`; leagues that are hot are
  // read again after 25 s.
  std::vector<RegistroMarcador> espn_marcadores(Fecha dia);
  std::vector<RegistroMarcador> marcadores_liga(std::string_view ruta, Fecha consulta, Fecha dia);

 private:
  std::vector<EntradaGuia> _espn_liga(std::string_view ruta, Fecha consulta, Fecha dia);
  double _ttl_marcadores(std::string_view ruta, Fecha consulta) const;
  using Clave = std::pair<std::string, std::string>;
  struct Guardada {
    double cuando;
    Respuesta j;
    std::uint64_t orden;  // order of first entry, for equal times
  };
  double _reloj() const;
  std::optional<Json> _pedir(std::string_view ruta, const std::string& dia);

  Config config_;
  mutable std::mutex cerrojo_;
  std::map<Clave, Guardada> cache_;                     // guarded by cerrojo_
  std::map<Clave, double> fallos_;                      // guarded by cerrojo_
  std::map<Clave, std::shared_ptr<std::mutex>> locks_;  // guarded by cerrojo_; each held across its request
  std::uint64_t entradas_ = 0;                          // guarded by cerrojo_
  Cuadrilla obreros_{HILOS_ESPN};
};

// The program's sports API: one per host (KUVO_DEPORTES replaces the public one), kept for the
// process, since running jobs hold it; the home and the guide share its answers. UI thread.
std::shared_ptr<ApiEspn> api_del_programa();

}  // namespace deportes
