// The main window's skeleton rules, free of Tk so that each is tested alone:
// - the rail's row height for a rail height (rows share the height, 34 to 52 dp each);
// - the sign-in card's compact layout: compact when the card's full height no longer fits the
//   page less 10 px, normal again only when that full height, remembered while compact, fits;
//   and the card's relative y, between 0.46 and 0.5, keeping its top 6 px below the page's;
// - the loading overlay's three states and what a cancel does with and without a session;
// - the club badge's font and the theme whose colours it takes;
// - the cat-face cache, which remembers failures as well as pictures;
// - the sections a new widget tree goes back to.
// All of it runs on the UI thread; nothing here keeps state beyond the objects given.
#pragma once

#include "catalogo/seccion.h"
#include "mascaras/temas.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>

namespace esqueleto {

// --- navigation rail
inline constexpr int FILAS_RAIL = 10;
// Row height for a rail `alto` screen pixels high with `filas` rows; `dp` converts design
// pixels (the 4 is plain pixels).
int alto_fila_rail(int alto, int filas, const std::function<int(double)>& dp);

// --- sign-in card
struct Compacto {
  bool v = false;  // the compact layout is on
  int h = 0;       // the card's requested height, measured last while normal
};
// Page heights below this leave the card alone.
inline constexpr int ALTO_MINIMO = 80;
// Updates `c` for a page `alto` high whose card asks `alto_tarjeta` now; returns the new
// layout when it changes (true: compact), nullopt when it stays.
std::optional<bool> decidir_compacto(Compacto& c, int alto, int alto_tarjeta);
// The card's relative y on a page `alto` high, for its requested height.
double rely_tarjeta(int alto_tarjeta, int alto);

// --- loading overlay
enum class EstadoCarga { oculto, sin_boton, con_boton };
enum class EventoCarga { mostrar, ocultar, plazo, cancelar };
inline constexpr int PLAZO_BOTON_MS = 15000;
// The next state; `mapeado`: the overlay is on screen when the 15 s timer fires.
EstadoCarga siguiente(EstadoCarga e, EventoCarga ev, bool mapeado = true);
// What a cancel does besides hiding: with no session open, the sign-in under way is dropped.
struct Cancelacion {
  bool subir_sesion = false;    // raise the session counter
  bool boton_conectar = false;  // the sign-in button reads "Conectar" again
  bool ir_conexion = false;     // show the sign-in page
};
Cancelacion al_cancelar(bool conectado);

// --- club badge
// The theme record the badge of `tema_id` draws: that theme, or the default one.
const temas::Tema& tema_distintivo(std::string_view tema_id);
// The font-table name for the initials: "medio" below two characters, else "small_b".
std::string_view fuente_siglas(std::string_view siglas_utf8);

// --- cat faces
struct ClaveCara {
  int n = 0;
  int lado = 0;
  bool pestanea = false;
  friend auto operator<=>(const ClaveCara&, const ClaveCara&) = default;
};

// Each key is loaded once: a picture, or nothing when loading failed, is kept for good.
template <class Foto>
class CacheCaras {
 public:
  using Cargar = std::function<std::shared_ptr<Foto>(const ClaveCara&)>;
  explicit CacheCaras(Cargar cargar) : cargar_(std::move(cargar)) {}

  std::shared_ptr<Foto> operator()(const ClaveCara& k) {
    auto it = memo_.find(k);
    if (it != memo_.end()) return it->second;
    std::shared_ptr<Foto> f;
    try {
      f = cargar_(k);
    } catch (...) {
      // A face that does not load is kept as missing, as one never found.
      f = nullptr;
    }
    return memo_.emplace(k, std::move(f)).first->second;
  }
  std::size_t size() const { return memo_.size(); }

 private:
  Cargar cargar_;
  std::map<ClaveCara, std::shared_ptr<Foto>> memo_;
};

// "kuvo_3.png", "kuvo_3_p.png".
std::string archivo_cara(int n, bool pestanea);

// --- live theme change
// Whether a new widget tree goes back to this section: the home, the browse sections, the
// search, the guide and the statistics do; the sign-in page becomes the home.
bool seccion_rearmable(Seccion seccion);

}  // namespace esqueleto
