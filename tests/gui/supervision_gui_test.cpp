// Playback supervision in the real main window against the fake panel's media: a film cut by
// the server, a server that goes silent, the next season of a series, the what-to-watch-next
// card and the saved position of a film whose server fails.
#include "app/entorno_nucleo.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "app/ventana/dibujo.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "fakes/xtream_falso_medios.h"
#include "reproduccion/apertura.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/supervision.h"
#include "reproduccion/ventana/vlc.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "ventana_medios.h"
#include "gui/supervision_por_dentro.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using nucleo::bombear_hasta;


namespace {

fakes::OpcionesXtream panel_supervisado() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts", "m3u8"};
  op.catalogo.canales = 2;
  op.catalogo.peliculas = 12;
  op.catalogo.series = 6;
  // The same options give the same catalogue: the first mp4 film is the long one.
  const fakes::CatalogoXtream cat(op.catalogo);
  for (const auto& e : cat.entradas(fakes::Seccion::peliculas))
    if (!e.mkv) {
      op.largas.push_back(e.id);
      break;
    }
  return op;
}

class Supervisada : public VentanaMedios {
 protected:
  Supervisada() : VentanaMedios(panel_supervisado()) {}
  void SetUp() override {
    fakes::medios::pelicula_larga();
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  }

  Supervision& s() { return *a->supervision(); }

  ItemPtr pelicula(bool larga) {
    return pelicula_que([&](const fakes::EntradaXtream& e) {
      return !e.mkv && (std::find(op_largas().begin(), op_largas().end(), e.id) != op_largas().end()) == larga;
    });
  }
  const std::vector<std::int64_t>& op_largas() { return largas_; }
  // A short film that shares its category with another film.
  ItemPtr pelicula_con_vecinas() {
    const auto& es = x.catalogo().entradas(fakes::Seccion::peliculas);
    for (const auto& e : es) {
      if (e.mkv || std::find(largas_.begin(), largas_.end(), e.id) != largas_.end()) continue;
      const auto vecinas = std::count_if(es.begin(), es.end(), [&](const auto& o) { return o.categoria == e.categoria; });
      if (vecinas < 2) continue;
      auto it = std::make_shared<ItemCatalogo>();
      it->poner_tipo(TipoItem::pelicula);
      it->poner_id(std::to_string(e.id));
      it->poner_nombre(e.nombre);
      it->poner_extension("mp4");
      it->poner_categoria(x.catalogo().categorias(fakes::Seccion::peliculas).at(e.categoria).id);
      return it;
    }
    return nullptr;
  }
  // `it` is current and the player plays it past `desde_ms`.
  bool en_marcha(const ItemPtr& it, int64_t desde_ms = 0, int limite_ms = 30000) {
    visto_ = {};
    return bombear_hasta([&] {
      ++visto_.veces;
      if (r().vlc_ocupado()) {
        ++visto_.ocupado;
        return false;
      }
      visto_.estado = r().jugador()->estado();
      const int64_t t = r().jugador()->tiempo();
      visto_.tiempo_max = std::max(visto_.tiempo_max, t);
      return r().actual().get() == it.get() && visto_.estado == 3 && t > desde_ms;
    }, limite_ms);
  }
  // For a failure message: what the last wait saw of the player, and the film's requests.
  std::string lo_visto() {
    std::string s = estado() + "\nlooked " + std::to_string(visto_.veces) + " times, " +
                    std::to_string(visto_.ocupado) + " with the worker busy; last state " +
                    std::to_string(visto_.estado) + ", furthest time " + std::to_string(visto_.tiempo_max) +
                    " ms, token " + std::to_string(r().token()) + "\nrequests (path range status):\n";
    for (const auto& p : flujos()) s += p.ruta + " " + p.rango + " " + std::to_string(p.estado) + "\n";
    return s;
  }
  // The player's time once nothing is pending on the worker; -1 otherwise.
  int64_t tiempo() { return r().vlc_ocupado() ? -1 : r().jugador()->tiempo(); }
  int64_t progreso(const ItemCatalogo& it) {
    const auto p = a->cfg()->get("progreso");
    const std::string k = a->memoria()->kp(it);
    return p.is_object() && p.contains(k) && p[k].is_number() ? p[k].get<int64_t>() : -1;
  }
  std::vector<fakes::PeticionXtream> flujos() {
    std::vector<fakes::PeticionXtream> v;
    for (auto& p : x.peticiones())
      if (p.clave == fakes::PELICULA || p.clave == fakes::EPISODIO) v.push_back(p);
    return v;
  }

  void callar_y_reabrir(bool cortar);

  std::vector<std::int64_t> largas_ = panel_supervisado().largas;
  struct {
    int veces = 0, ocupado = 0, estado = -1;
    int64_t tiempo_max = -1;
  } visto_;
};

// The bytes of the long film that hold its first `seg` seconds, near enough (constant rate).
std::size_t bytes_hasta(int seg) {
  return fakes::medios::pelicula_larga().size() * static_cast<std::size_t>(seg) / fakes::medios::SEGUNDOS_LARGA;
}

}  // namespace

namespace {

// The server drops the connection 20 s into a long film and refuses every attempt of the
// player to go on by itself: the player ends early, which is a cut. The title reopens by itself
// where it was cut, with one request from the head of the file.
TEST_F(Supervisada, UnaPeliculaCortadaA20sSigueDondeSeCorto) {
  auto peli = pelicula(true);
  ASSERT_TRUE(peli);
  const std::string k = a->memoria()->kp(*peli);
  fakes::Falla corte;
  corte.cortar_en = bytes_hasta(20);
  corte.trozo = 16 * 1024;
  x.programar(fakes::PELICULA, corte);
  fakes::Falla no;
  no.estado = 503;
  x.programar(fakes::PELICULA, no, fakes::Vez::siempre);
  r().reproducir(peli);
  ASSERT_TRUE(reproduciendo(peli)) << estado();
  // The cut is handled at once; the automatic reopen comes 1.5 s later, to a server that
  // answers again.
  ASSERT_TRUE(bombear_hasta([&] { return s().reintentos_vod(k).has_value(); }, 60000)) << estado();
  x.limpiar_guion();
  const std::size_t antes = flujos().size();
  const int64_t cortado = progreso(*peli);
  EXPECT_GT(cortado, 15000);
  EXPECT_LE(cortado, 21000);
  EXPECT_EQ(a->cfg()->get("progreso_len")[k], fakes::medios::SEGUNDOS_LARGA * 1000);
  EXPECT_EQ(estado(), "Se cortó la conexión · reintentando…");
  ASSERT_TRUE(bombear_hasta([&] { return estado() == "Continuando desde " + app::fmt_t(static_cast<double>(cortado)); },
                            90000))
      << estado();
  int64_t t = 0;
  EXPECT_TRUE(bombear_hasta([&] {
    t = tiempo();
    return t >= cortado + 1000;
  }, 90000)) << t;
  EXPECT_EQ(r().actual().get(), peli.get());
  // One reopen: a single request from the head of the file, answered.
  const auto todas = flujos();
  ASSERT_GT(todas.size(), antes);
  EXPECT_TRUE(todas[antes].rango.empty() || todas[antes].rango == "bytes=0-") << todas[antes].rango;
  EXPECT_EQ(todas[antes].estado, 206);
  std::string vistas;
  int desde_cero = 0;
  for (std::size_t i = antes; i < todas.size(); ++i) {
    vistas += todas[i].rango + " " + std::to_string(todas[i].estado) + "\n";
    desde_cero += todas[i].rango.empty() || todas[i].rango == "bytes=0-";
  }
  EXPECT_EQ(desde_cero, 1) << vistas;
  EXPECT_EQ(s().reintentos_vod(k), 1);
}

// The server stops sending a film a few seconds in and stays silent, holding the connection
// or dropping it: the position stands still, the stall watch reopens the title at that point
// with the same watchdog, and it plays on.
void Supervisada::callar_y_reabrir(bool cortar) {
  // The long film: 12 s in, most of it is still to come, so the player has no end to reach.
  auto peli = pelicula(true);
  ASSERT_TRUE(peli);
  const std::size_t hasta = bytes_hasta(12);
  fakes::Falla calla;
  if (cortar) {
    calla.cortar_en = hasta;
  } else {
    calla.trozo = hasta;
    calla.pausa = std::chrono::hours(1);
  }
  x.programar(fakes::PELICULA, calla);
  // The player's own connections (a look at the file's end as it opens, a seek of its demuxer,
  // a new connection after a dropped one) get no byte past that point either: else the player
  // would get the whole film, which then plays to its real end and stops, a new attempt that is
  // no reopen. The reopen's first request ends it, so the reopened title's seek is answered
  // however late the test looks.
  fakes::Falla nada;
  nada.trozo = hasta;
  nada.pausa = std::chrono::hours(1);
  nada.solo_a_mitad = true;
  nada.hasta_reabrir = true;
  x.programar(fakes::PELICULA, nada, fakes::Vez::siempre);
  r().reproducir(peli);
  ASSERT_TRUE(en_marcha(peli, 1000, 90000)) << lo_visto();
  const int tok = r().token();
  ASSERT_TRUE(bombear_hasta([&] { return r().token() != tok; }, 90000)) << "the stall watch reopens";
  EXPECT_EQ(r().actual().get(), peli.get());
  EXPECT_FALSE(r().error_reproduccion());
  EXPECT_TRUE(s().vigilando()) << "the same watchdog goes on watching the reopened title";
  const int64_t parado = r().retomado_en();
  EXPECT_GT(parado, 0) << estado();
  EXPECT_LT(parado, 13000);
  EXPECT_TRUE(en_marcha(peli, parado + 3000, 90000)) << "stood still at " << parado << " ms\n" << lo_visto();
  int desde_cero = 0;
  for (const auto& p : flujos()) desde_cero += p.rango.empty() || p.rango == "bytes=0-";
  EXPECT_EQ(desde_cero, 2) << "one reopen; opened " << r().token() - tok + 1 << " times\n" << lo_visto();
}

TEST_F(Supervisada, UnServidorQueCallaSeReabreYSigue) { callar_y_reabrir(false); }
TEST_F(Supervisada, UnServidorQueCortaYYaNoRespondeSeReabreYSigue) { callar_y_reabrir(true); }

// The last episode of a season started from "Continuar viendo" ends for real: its season is
// known from the series answer, and the first episode of the next season follows with its
// season as the queue.
TEST_F(Supervisada, ElUltimoEpisodioSigueConLaTemporadaSiguiente) {
  const auto& series = x.catalogo().entradas(fakes::Seccion::series);
  std::optional<std::size_t> si;
  for (std::size_t i = 0; i < series.size() && !si; ++i) {
    const auto eps = x.catalogo().episodios(i);
    if (!eps.empty() && eps.back().temporada >= 2) si = i;
  }
  ASSERT_TRUE(si) << "a series with two seasons";
  const auto eps = x.catalogo().episodios(*si);
  std::vector<fakes::EpisodioXtream> t1, t2;
  for (const auto& e : eps) {
    if (e.temporada == eps.front().temporada) t1.push_back(e);
    else if (t2.empty() || e.temporada == t2.front().temporada) t2.push_back(e);
  }
  ASSERT_FALSE(t1.empty());
  ASSERT_FALSE(t2.empty());
  auto ep = std::make_shared<ItemCatalogo>();
  ep->poner_tipo(TipoItem::episodio);
  ep->poner_id(std::to_string(t1.back().id));
  ep->poner_nombre(t1.back().titulo);
  ep->poner_extension(t1.back().ext);
  ep->poner_serie_id(std::to_string(series[*si].id));
  ep->poner_serie_nombre(series[*si].nombre);
  // Saved near its end, so that it ends soon after it resumes.
  a->cfg()->setdefault("progreso", app::Json::object())[a->memoria()->kp(*ep)] = 24000;
  s().reproducir_ep_reciente(ep);
  ASSERT_TRUE(bombear_hasta([&] { return r().cola().size() == t1.size(); }, 20000)) << "the season becomes the queue";
  EXPECT_EQ(r().indice_cola(), static_cast<int>(t1.size()) - 1);
  EXPECT_EQ(r().actual()->id(), ep->id());
  ASSERT_TRUE(s().tiene_serie());
  const std::string primero = std::to_string(t2.front().id);
  ASSERT_TRUE(bombear_hasta([&] { return r().actual() && r().actual()->id() == primero; }, 60000));
  EXPECT_EQ(r().cola().size(), t2.size());
  EXPECT_EQ(r().indice_cola(), 0);
  EXPECT_EQ(r().cola().front().get(), r().actual().get());
  EXPECT_EQ(progreso(*ep), 0) << "watched to its end";
  EXPECT_TRUE(reproduciendo(r().actual())) << estado();
}

// A film of at least 40 minutes gets suggestions once its length is known, the card in its
// credits form when the position enters the credits, and in its ended form at its real end.
// The test media is short, so the long film's length and credits are given to the watch
// directly; the end is the short film's own.
TEST_F(Supervisada, LaTarjetaDeQueVerDespuesApareceEnUnaPeliculaLarga) {
  a->navegacion()->ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] {
    auto d = a->navegacion()->datos().find(Seccion::peliculas);
    return d != a->navegacion()->datos().end() && d->second.cargado && !d->second.items().empty();
  }, 20000));
  auto peli = pelicula_con_vecinas();
  ASSERT_TRUE(peli);
  a->cfg()->setdefault("progreso", app::Json::object())[a->memoria()->kp(*peli)] = 22000;
  r().reproducir(peli);
  ASSERT_TRUE(en_marcha(peli)) << estado();
  // 2,399,999 ms: no suggestions are asked for.
  SupervisionPorDentro(s()).fin_vigilar(0, 2399999);
  EXPECT_FALSE(s().fin_calculado());
  SupervisionPorDentro(s()).fin_vigilar(0, 2400000);
  EXPECT_EQ(s().fin_calculado(), r().token());
  ASSERT_TRUE(bombear_hasta([&] { return s().sugerencias_fin().has_value(); }, 20000));
  ASSERT_FALSE(s().sugerencias_fin()->empty());
  SupervisionPorDentro(s()).fin_vigilar(2303999, 2400000);
  EXPECT_TRUE(s().ventana_fin().empty()) << "before the credits";
  SupervisionPorDentro(s()).fin_vigilar(2304000, 2400000);
  ASSERT_FALSE(s().ventana_fin().empty());
  const std::string cab = s().ventana_fin() + ".caja.cab.izq";
  EXPECT_EQ(tk::llamar({cab + ".a", "cget", "-text"}).str(), "¿Qué ves después?");
  EXPECT_EQ(tk::llamar({s().ventana_fin() + ".caja.tabs.t0", "cget", "-text"}).str(), s().sugerencias_fin()->front().motivo);
  EXPECT_EQ(tk::llamar({"winfo", "exists", s().ventana_fin() + ".caja.fila.p0"}).entero(), 1);
  // The film ends for real with the suggestions ready and not dismissed: the ended card.
  const std::string credito = s().ventana_fin();
  ASSERT_TRUE(bombear_hasta([&] {
    const std::string a1 = s().ventana_fin() + ".caja.cab.izq.a";
    return !s().ventana_fin().empty() && tk::llamar({"winfo", "exists", a1}).entero() &&
           tk::llamar({a1, "cget", "-text"}).str() == "Terminó";
  }, 40000));
  EXPECT_EQ(tk::llamar({"winfo", "exists", credito}).entero(), 0) << "the credits card made way";
  EXPECT_EQ(progreso(*peli), 0);
  // Escape dismisses it.
  s().fin_cerrar();
  EXPECT_TRUE(s().ventana_fin().empty());
  EXPECT_TRUE(s().fin_fuera());
}

// A resumed film whose server fails right after the head of the file: however the player
// ends, the saved position stays.
TEST_F(Supervisada, LaPosicionGuardadaSobreviveAUnServidorQueFalla) {
  auto peli = pelicula(true);
  ASSERT_TRUE(peli);
  a->cfg()->setdefault("progreso", app::Json::object())[a->memoria()->kp(*peli)] = 50000;
  fakes::Falla corte;
  corte.cortar_en = bytes_hasta(4);
  corte.trozo = 16 * 1024;
  x.programar(fakes::PELICULA, corte);
  fakes::Falla no;
  no.estado = 503;
  x.programar(fakes::PELICULA, no, fakes::Vez::siempre);
  r().reproducir(peli);
  EXPECT_EQ(r().resume_time(), 50000);
  ASSERT_TRUE(bombear_hasta([&] {
    return s().fin_atendido() == r().token() || r().error_reproduccion();
  }, 90000)) << estado();
  EXPECT_EQ(progreso(*peli), 50000) << estado();
  r().detener();
  EXPECT_EQ(progreso(*peli), 50000);
  EXPECT_EQ(r().retomado_en(), 50000) << "where it resumed stays known";
}

// A panel whose film categories carry its own marks and shouting ("VOD | ESTRENOS"): the control
// bar names a film's category as the categories column does.
class CategoriaDelPanel : public Supervisada {
 protected:
  CategoriaDelPanel() {
    std::string cuerpo = "[";
    for (const auto& c : x.catalogo().categorias(fakes::Seccion::peliculas))
      cuerpo += std::string(cuerpo.size() > 1 ? ", " : "") + R"({"category_id": ")" + c.id +
                R"(", "category_name": "VOD | ESTRENOS"})";
    x.programar("get_vod_categories", {.cuerpo = cuerpo + "]"}, fakes::Vez::siempre);
  }
};

TEST_F(CategoriaDelPanel, LaBarraNombraLaCategoriaComoLaColumna) {
  a->navegacion()->ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->datos().at(Seccion::peliculas).cargado; }, 30000));
  auto peli = pelicula(false);
  ASSERT_TRUE(peli);
  ASSERT_NO_FATAL_FAILURE(reproducir(peli));
  const std::string sub = a->controles()->barra()->lbl_sub();
  EXPECT_TRUE(bombear_hasta([&] { return tk::llamar({sub, "cget", "-text"}).str().starts_with("Estrenos"); }, 10000))
      << tk::llamar({sub, "cget", "-text"}).str();
}

}  // namespace
