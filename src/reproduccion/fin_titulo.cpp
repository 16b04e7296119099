#include "reproduccion/fin_titulo.h"

#include "app/json_valor.h"
#include "catalogo/respuestas_xtream.h"

namespace fin_titulo {

namespace {

// The server may write an id as a number or as a text with blanks or leading zeros.
bool mismo_id(const Json& v, const std::string& id) {
  if (auto t = xtream::id_xtream(v)) return *t == id;
  return app::json_texto(v) == id;
}

}  // namespace

bool vod_fin_real(std::optional<double> longitud, std::optional<double> tiempo, std::optional<double> posicion) {
  if (longitud && *longitud != 0 && *longitud > 0) {
    if (!tiempo) return false;  // the comparison with an absent time fails
    if (*tiempo >= 0 && *longitud - *tiempo < 30000) return true;
  }
  return posicion && *posicion > 0.97;
}

const char* nombre(Fin f) {
  switch (f) {
    case Fin::ninguno: return "ninguno";
    case Fin::corte: return "corte";
    case Fin::siguiente: return "siguiente";
    case Fin::temporada: return "temporada";
    case Fin::tarjeta: return "tarjeta";
    case Fin::detener: return "detener";
  }
  return "?";
}

Decision decidir(const Entrada& e) {
  Decision d;
  if (!e.terminado || e.fin_token == e.token_play) return d;
  d.marcar = true;
  const bool real = vod_fin_real(e.last_length, e.last_time, e.posicion);
  if (!real && e.last_time > CORTE_MIN_MS && !e.error) {
    d.fin = Fin::corte;
    d.aviso = e.cortes >= 1;
    return d;
  }
  // Only an end seen after a good tick of this very playback wipes the resume point: an end
  // after an error, or before a resumed title played at all, is the server failing.
  d.borrar_progreso = real && !e.error && e.tick_bueno;
  if (e.error || !e.tick_bueno) return d;
  if (!(e.last_time > CORTE_MIN_MS || e.last_length - e.last_time < CASI_FIN_MS)) return d;
  if (e.hay_siguiente) d.fin = Fin::siguiente;
  else if (e.hay_temporada) d.fin = Fin::temporada;
  else if (e.tipo == TipoItem::pelicula && e.listas) d.fin = Fin::tarjeta;
  else d.fin = Fin::detener;
  return d;
}

std::optional<std::pair<Json, Json>> siguiente_temporada(const Temporadas& temporadas, const HacerFilas& filas,
                                                         const std::string& id) {
  std::size_t i = 0;
  for (; i < temporadas.size(); ++i) {
    const Json& eps = temporadas[i].second;
    if (!eps.is_array()) continue;
    bool esta = false;
    for (const auto& e : eps)
      if (e.is_object() && e.contains("id") && mismo_id(e["id"], id)) {
        esta = true;
        break;
      }
    if (esta) break;
  }
  if (i >= temporadas.size()) return std::nullopt;
  for (std::size_t j = i + 1; j < temporadas.size(); ++j) {
    Json r = filas(temporadas[j].first, temporadas[j].second);
    if (r.is_array() && !r.empty()) {
      Json primero = r[0];
      return std::pair{std::move(r), std::move(primero)};
    }
  }
  return std::nullopt;
}

}  // namespace fin_titulo
