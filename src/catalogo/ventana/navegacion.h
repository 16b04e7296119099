// Catalogue loading and the browse views, the main window's feature group of the catalogue:
// the sections' state and their loading from the list cache and the server, the view router
// and the browse layout, the search box and its index, recent searches, other names of
// titles, and the category and item columns with their painters and clicks. Owned by App as
// `navegacion`. UI thread, unless a comment says otherwise; the rules live in
// catalogo/secciones.h, catalogo/columna.h and catalogo/busquedas_recientes.h.
#pragma once

#include "catalogo/busqueda.h"
#include "catalogo/columna.h"
#include "catalogo/seccion.h"
#include "catalogo/secciones.h"
#include "tk/tk.h"

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class App;

using secciones::EstadoSeccion;

// A section processed (and, for the live one, its channels grouped) away from the UI thread.
struct SeccionPreparada {
  secciones::Procesado p;
  bool parental = true;  // the filter it was processed with
  bool agrupada = false;
  std::map<std::string, std::string> preferidas;
  std::vector<catalogo::Grupo> grupos;
  std::unordered_map<std::string, std::string> cortos;
};

// The catalogue-wide search index with the lists it was built from, which it keeps alive.
struct IndiceCatalogo {
  using Clave = std::array<std::uint64_t, 3>;  // the versions of "live", "vod", "series"
  Clave clave{};
  std::array<secciones::Publicado, 3> listas;
  std::unique_ptr<busqueda::Indice> ix;
};

class Navegacion {
 public:
  explicit Navegacion(App& app);
  ~Navegacion();
  Navegacion(const Navegacion&) = delete;
  Navegacion& operator=(const Navegacion&) = delete;

  // Connects what the favourites and recents redraw (the window's memory exists by now).
  void enganchar();

  // Every section's lists, chosen category and category names forgotten, as before a sign-in.
  void vaciar_datos();

  // --- sections and their loading
  void procesar_datos(Seccion s, const nlohmann::json& cats, ListaItems items);
  // Shows lists processed off the UI thread (secciones::procesar with parental_activo()).
  void publicar(Seccion s, const nlohmann::json& cats, ListaItems items, secciones::Procesado r);
  // Whether the parental filter applies to what is processed now.
  bool parental_activo() const;
  using Preparador = std::function<SeccionPreparada(const nlohmann::json& cats, const ListaItems& items)>;
  // Made on the UI thread with today's settings; runs on any thread. Without `agrupar` the live
  // channels are grouped on another worker once the section is shown.
  Preparador preparador(Seccion s, bool agrupar = true) const;
  // Whether the live channels are shown grouped by quality variant.
  bool agrupa_senales() const;
  // Shows a prepared section; one processed under another parental filter is processed again.
  void publicar_preparada(Seccion s, const nlohmann::json& cats, ListaItems items, SeccionPreparada r);
  void procesar_datos(Seccion s, const nlohmann::json& cats, const std::vector<ItemCatalogo>& items);
  void cargar_seccion(Seccion s);
  void actualizar_desde_red(Seccion s, secciones::Previo previo);
  // Writes lists downloaded for `user` on `base` to the list cache on a worker, after the first
  // view of a sign-in, unless another user has signed in meanwhile.
  void guardar_copia(Seccion s, const std::string& base, const std::string& user, secciones::Previo l);

  // --- the first view of a sign-in
  // From the sign-in until its first view is drawn (the section shown with its list drawn, or a
  // page that stayed on screen a moment), what that view does not need waits: the quiet
  // refresh, the cache copy of downloaded lists, the live grouping, the home's matches and
  // pictures off screen. `tras_primera_vista` runs f then, or at once when nothing waits.
  void esperar_primera_vista();
  bool primera_vista_pendiente() const { return vista_pendiente_; }
  void tras_primera_vista(std::function<void()> f);

  // --- views and layout
  void ir(Seccion s, bool limpiar_busqueda = true);
  void mostrar_vista();
  void toggle_paneles();
  void set_orden(const std::string& k);
  void sorprender();

  // --- the search box
  void ph_poner();
  void ph_in();
  // The pointer is on its way to the search box: its index is made meanwhile.
  void anticipar_busqueda();
  void ph_out();
  std::string txt_buscar() const;
  void limpiar_buscar(bool refrescar);
  void buscar_cambio(const tk::Evento& e = {});
  IndiceCatalogo::Clave clave_actual() const;

  // --- recent searches
  void menu_busquedas();

  // --- the category and item columns
  void refrescar_cats();
  // The live channels as the lists count them: with the signals of one channel grouped (the
  // setting "agrupar_senales"), each channel once; without records that are no channel.
  std::size_t cuenta_canales();
  void click_cat(long i, int x, int w);
  // The category row showing the section's chosen category, or -1.
  long fila_cat_elegida() const;
  void dib_cat(const std::string& cv, long i, double y, int w, bool hov);
  void refrescar_lista();
  // After a profile switch: the open list draws the new profile's hearts, progress and signals.
  void cambio_de_perfil();
  // The signal-grouping switch changed: the live list regroups at once while it shows.
  void reagrupar_senales();
  void dib_item(const std::string& cv, long i, double y, int w, bool hov);
  std::string sub(const columna::Entrada& e) const;
  void click_item(long i, int x, int w);

  // The records the column shows, in display order.
  std::vector<const ItemCatalogo*> shown_items() const;
  // The column's row showing what plays now, or -1.
  long fila_sonando() const;

  // --- what the neighbours read
  // The section on view, the browse page's view and the last section browsed there.
  Seccion seccion() const { return seccion_; }
  Vista vista() const { return vista_; }
  Seccion ultima_browse() const { return ultima_browse_; }
  // Every media section's state; `estado` gives an empty one for a section never loaded.
  const secciones::PorSeccion& datos() const { return datos_; }
  const secciones::EstadoSeccion& estado(Seccion s) const;
  const columna::NombresCat& nombres_cat() const { return cat_nombre_; }
  // What the item column shows.
  const columna::Columna& lista_mostrada() const { return shown_; }
  // Whether the panels show beside the video; whether the search box shows its hint.
  bool paneles() const { return panels_; }
  bool buscar_muestra_ayuda() const { return ph_on_; }

  // --- what the neighbours change
  // The detail card takes the browse page's view; leaving it, the wall comes back (nothing
  // happens when the card is not the view).
  void mostrar_ficha();
  void dejar_ficha();
  // A title starts: in a wall or media section the view becomes the video frame. A film
  // stopped in the video view gives the view back to the wall. Both show at the next
  // mostrar_vista().
  void pasar_a_video();
  void volver_al_muro() { vista_ = Vista::muro; }
  // Leaving full screen brings the panels back beside the video.
  void restaurar_paneles() { panels_ = true; }
  // A load of `s` run by another page: `empezar_carga` marks it as loading unless it is
  // loaded or loading already, and says whether it did; `carga_fallida` ends that mark.
  bool empezar_carga(Seccion s);
  void carga_fallida(Seccion s) { datos_[s].cargando = false; }

 private:
  static EstadoSeccion _datos_vacios() { return {}; }
  bool _es_muro() const;
  void _pintar_orden();
  // Every change of view goes here: leaving the card drops what the status line said of it.
  void _poner_vista(Vista v);
  void _buscar_aplicar();
  // The index of exactly the current lists, or null while it is being built.
  std::shared_ptr<const IndiceCatalogo> _indice_busqueda();
  // The index's part holding what the section's view lists from `d`, the lists the index was
  // made of (the chosen category or all).
  std::shared_ptr<const busqueda::Indice::Parte> _parte_indice(const IndiceCatalogo& ix, Seccion s,
                                                               const std::optional<std::string>& cat,
                                                               const EstadoSeccion& d);
  void _indice_listo(const IndiceCatalogo::Clave& clave, std::shared_ptr<const IndiceCatalogo> ix);
  void _cargar_cacheadas();
  std::vector<std::string> _busquedas() const;
  void _guardar_busqueda(std::string_view txt);
  void _poner_busqueda(const std::string& r);
  void _borrar_busquedas();
  void _alias_programar(Seccion s, const std::string& txt, const std::vector<const ItemCatalogo*>& items);
  void _alias_lanzar(Seccion s, const std::string& txt);
  void _alias_listo(Seccion s, const std::string& txt,
                    const std::vector<std::vector<const ItemCatalogo*>>& extras);
  void _dib_celda(const std::string& cv, long i, int x, int y, int cw, bool hov);
  friend struct NavegacionPorDentro;  // the window tests put a section or its load in place

  Vista vista_ = Vista::muro;
  std::string orden_vod_ = "recientes";
  Seccion seccion_ = Seccion::conexion;
  Seccion ultima_browse_ = Seccion::vivo;
  secciones::PorSeccion datos_;
  std::map<Seccion, std::optional<std::string>> cat_sel_;  // the category chosen, all when absent
  columna::NombresCat cat_nombre_;
  columna::Columna shown_;  // what the item column shows
  bool panels_ = true;
  bool ph_on_ = false;
  tk::Temporizador buscar_job_;
  tk::Temporizador alias_job_;
  std::shared_ptr<const IndiceCatalogo> ix_;
  std::optional<IndiceCatalogo::Clave> ix_armando_;
  std::optional<IndiceCatalogo::Clave> ix_fallido_;  // lists whose index could not be made
  struct ParteIndice {
    IndiceCatalogo::Clave clave{};
    Seccion seccion = Seccion::inicio;
    std::optional<std::string> cat;
    std::shared_ptr<const busqueda::Indice::Parte> parte;
  };
  ParteIndice parte_;  // the last part a view's text was looked for in
  // The section and category the item column shows.
  std::optional<std::pair<Seccion, std::optional<std::string>>> mostrada_;
  // Records past which a view's text waits for the index rather than scan them all.
  static constexpr std::size_t GRANDE_SIN_INDICE = 50000;
  // A view that big draws the first screens of its text's list at once; the whole list is
  // ranked on a worker and takes their place (`completar_` counts the column's makings).
  static constexpr std::size_t PRIMEROS_A_LA_VISTA = 256;
  std::uint64_t completar_ = 0;
  void _completar_lista(std::shared_ptr<const IndiceCatalogo> ix, std::shared_ptr<const busqueda::Indice::Parte> parte,
                        const std::string& txt);
  // The raw lists last processed from the cache or the server, per section, for the quiet
  // refresh's comparison.
  std::map<Seccion, secciones::Previo> previos_;

  struct FilaCat {
    std::optional<std::string> id;
    std::string n;
    std::size_t count = 0;
  };
  std::map<std::string, std::string> _senales_pref() const;
  std::string _e_buscar() const;

  App& app_;
  std::unique_ptr<tk::Dueno> dueno_;
  std::unique_ptr<tk::Dueno> menu_;  // the commands of the recent-searches menu open now
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
  std::vector<FilaCat> filas_cat_;
  // The grouping of the whole live section for its version and the preferred variants, and a
  // memory of short names: regrouping 50,000 channels at every redraw would show.
  struct GruposVivo {
    std::uint64_t version = 0;
    std::map<std::string, std::string> preferidas;
    std::vector<catalogo::Grupo> grupos;
    std::unordered_map<std::string, std::string> cortos;
  };
  GruposVivo grupos_vivo_;
  void _agrupar_vivo_aparte();
  void _anticipar_indice();
  void _tras_indice();
  void _mirar_primera_vista();
  void _abrir_primera_vista();
  bool vista_pendiente_ = false;
  std::vector<std::function<void()>> tras_vista_;
  std::vector<std::function<void()>> tras_indice_;  // the first view's, waiting for the search index
  tk::Temporizador vista_tope_, vista_mirar_;
  std::map<std::string, double> img_t0_;  // poster address to the time a cell first wanted it
  bool carrera_prog_ = false;
};
