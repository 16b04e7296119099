// A fake public sports API (and the vendor back end's crest answer) on 127.0.0.1: every path
// answers what the test set for it, optionally per value of one query field (the scoreboard's
// "dates", the team search's "query"); faults are scripted per path for the next requests;
// a thinking delay before every answer shows how many requests the client runs at once; and
// every request is counted. Paths without an answer give 404.
#pragma once

#include "deportes/hora_chile.h"
#include "fakes/servidor_falso.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// "/apis/site/v2/sports/<liga>/scoreboard".
std::string ruta_marcador(std::string_view liga);
// "/apis/site/v2/sports/<liga>/<resto>" (rankings, teams/<id>/schedule...).
std::string ruta_sitio(std::string_view liga, std::string_view resto);
// "/apis/v2/sports/<liga>/standings".
std::string ruta_posiciones(std::string_view liga);
inline constexpr std::string_view RUTA_BUSQUEDA = "/apis/search/v2";
inline constexpr std::string_view RUTA_BUSQUEDA_EQUIPOS = "/apis/common/v3/search";
inline constexpr std::string_view RUTA_FICHA = "/functions/v1/ficha";

// A JSON answer with its type.
Guion json(std::string cuerpo, int estado = 200);

class ApiDeportesFalsa {
 public:
  explicit ApiDeportesFalsa(ServidorFalso::Modo modo = ServidorFalso::Modo::http);
  ~ApiDeportesFalsa();
  ApiDeportesFalsa(const ApiDeportesFalsa&) = delete;
  ApiDeportesFalsa& operator=(const ApiDeportesFalsa&) = delete;

  std::string url(std::string_view ruta = "") const;  // scheme and host, then `ruta`
  std::string ca_pem() const;                          // HTTPS only: the CA file to trust

  // The answer of a path, for any query.
  void fijar(const std::string& ruta, Guion g);
  // The answer of a path made at each request (an answer that follows the clock); a fixed
  // answer of the same path wins over it.
  void fijar(const std::string& ruta, std::function<Guion(const Registro&)> hacer);
  // The answer of a path when the query field `campo` is `valor`; it wins over the path's.
  void fijar(const std::string& ruta, const std::string& campo, const std::string& valor, Guion g);
  void marcador(std::string_view liga, const std::string& dia, std::string cuerpo);
  void equipos(const std::string& consulta, std::string cuerpo);
  void ficha(const std::string& equipo, std::string cuerpo);
  // The next `veces` requests of the path get `g` (a status, a drop, silence...).
  void fallar(const std::string& ruta, Guion g, int veces = 1);
  // Thinking time before every answer.
  void demorar(std::chrono::milliseconds d);
  // Every answer waits from `retener` until `soltar`, so that the test sees the client waiting.
  void retener();
  void soltar();
  // Each answer waits (10 s at most) until `n` requests are being answered at once, so that
  // requests that may overlap are seen to, however slowly the threads start.
  void juntar(int n);

  int pedidos() const;
  int pedidos(const std::string& ruta) const;
  int pedidos(const std::string& ruta, const std::string& campo, const std::string& valor) const;
  // The most requests that were being answered at the same time.
  int en_vuelo_max() const;
  std::vector<Registro> peticiones() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An ISO instant about `min` minutes from now by the program's clock, in UTC, as the sports
// API writes its dates. The fixtures' matches span from 50 minutes ago to 90 minutes ahead, and
// the home only takes today's: near Chile's midnight they all move together, so that they
// stay inside today.
inline std::string iso_desde_ahora(int min) {
  const int ahora = hora_chile::minutos();
  const int ancla = ahora < 60 ? 60 : ahora > 1340 ? 1340 : ahora;
  const auto t = static_cast<std::time_t>(hora_chile::ahora_ts()) + (ancla - ahora + min) * 60;
  std::tm u{};
  gmtime_r(&t, &u);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%MZ", &u);
  return b;
}

}  // namespace fakes
