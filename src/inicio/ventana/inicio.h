// The home screen: one permanent canvas with the hero banner (up to five featured matches, or
// a new film in the film home) and nine rows of cards below it, skeleton shapes while the
// first match data are computed, and the header strip above it.
//
// Every canvas item is made once and afterwards moved, re-texted, re-coloured or given another
// picture; rounded bodies get new coordinates instead of being made again, so the canvas holds
// the same items however often clocks tick or the window is resized. A row's cards are made
// again only when its keys, their order, its visibility or its see-all card change; otherwise
// each card rewrites only the options that changed since its last fill.
//
// Clocks (hero rotation 8 s, scores 30 s, skeleton pulse 650 ms) run only between mostrar and
// ocultar; each carries the generation `gen_` it was armed with and dies, without re-arming,
// when it differs. The match worker runs on App::ejecutar from an immutable snapshot
// (inicio::Instantanea), one run at a time, and hands back its result on the UI thread.
// Everything here runs on the UI thread.
#pragma once

#include "catalogo/item.h"
#include "imagen/imagen.h"
#include "inicio/desplazamiento.h"
#include "inicio/fila.h"
#include "inicio/inicio_reglas.h"
#include "inicio/tarjetas_reglas.h"
#include "reproduccion/teclas.h"
#include "tk/tk.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class App;
struct CambioPerfil;

namespace ui {
class BarraScroll;
}

namespace deportes {
class ApiEspn;
}

class Inicio {
 public:
  struct Tam {
    int ancho, alto;
  };
  struct DatosFila {
    inicio::Fila fila;
    std::string_view titulo;
    inicio::TipoTarjeta tipo;
  };

  // Design pixels at 100 %; an instance keeps them converted with dp.
  static constexpr int MARGEN = 44;
  static constexpr int HERO_H = 300;
  static constexpr int GAP = 14;
  // Card size by card kind: match, channel, poster, see-all.
  static constexpr std::array<std::pair<inicio::TipoTarjeta, Tam>, 4> TAM = {{{inicio::TipoTarjeta::partido, {292, 172}},
                                                                           {inicio::TipoTarjeta::canal, {214, 112}},
                                                                           {inicio::TipoTarjeta::poster, {132, 238}},
                                                                           {inicio::TipoTarjeta::todos, {150, 172}}}};

  // The rows top to bottom, with their title and kind of card.
  static constexpr std::array<DatosFila, 9> FILAS = {{
      {inicio::Fila::en_vivo, "En vivo ahora", inicio::TipoTarjeta::partido},
      {inicio::Fila::mas_tarde, "Más tarde hoy", inicio::TipoTarjeta::partido},
      {inicio::Fila::continuar, "Continuar viendo", inicio::TipoTarjeta::canal},
      {inicio::Fila::favoritos, "Tus favoritos", inicio::TipoTarjeta::canal},
      {inicio::Fila::tendencias, "Lo más visto ahora", inicio::TipoTarjeta::poster},
      {inicio::Fila::estrenos, "Estrenos", inicio::TipoTarjeta::poster},
      {inicio::Fila::cartelera, "En cartelera", inicio::TipoTarjeta::poster},
      {inicio::Fila::peliculas, "Películas agregadas recientemente", inicio::TipoTarjeta::poster},
      {inicio::Fila::series, "Series agregadas recientemente", inicio::TipoTarjeta::poster},
  }};
  static constexpr std::array<std::pair<inicio::Fila, std::string_view>, 2> VACIO = {{
      {inicio::Fila::en_vivo, "Ahora no hay partidos en vivo."}, {inicio::Fila::mas_tarde, "No quedan más partidos por hoy."}}};
  static constexpr int ROTAR_MS = 8000;
  static constexpr int MARCADORES_MS = 30000;
  static constexpr int PULSO_MS = 650;

  static std::string_view TITULO(inicio::Fila fila);
  static std::string_view VACIO_DE(inicio::Fila fila);

  // `padre`: the frame of the home page below the header strip.
  Inicio(App& app, std::string padre);
  ~Inicio();
  Inicio(const Inicio&) = delete;
  Inicio& operator=(const Inicio&) = delete;

  Tam tam_de(inicio::TipoTarjeta tipo) const;

  // One item of a row: a match, or a local record. Its key identifies it within its row.
  struct ItemFila {
    std::string key;
    std::string sub;              // a channel card's second line
    ItemCatalogo registro;        // local rows: the channel, film, series or episode
    inicio::Partido partido;      // match rows
    bool todos = false;           // the see-all card's item, which holds nothing else
  };
  // The canvas items of a card, by what they show: the body; a match's state pill and its text,
  // competition, each side's circle, crest and initials, the middle ("VS" or the score), the
  // emoji, the title, the state line and the reminder bell; a channel's or poster's picture box,
  // initials, picture, name, second line, play sign and the channel's name under its box.
  enum class RolTarjeta : std::uint8_t {
    fondo,
    insignia,
    insignia_texto,
    competicion,
    ovalo_local,
    escudo_local,
    siglas_local,
    ovalo_visita,
    escudo_visita,
    siglas_visita,
    centro,
    emoji,
    nombre,
    estado,
    campana,
    caja,
    iniciales,
    imagen,
    linea,
    jugar,
    nombre_bajo,
  };
  // A match card's two sides, home then away: each one's circle, crest and initials.
  struct RolesLado {
    RolTarjeta ovalo, escudo, siglas;
  };
  static constexpr std::array<RolesLado, 2> LADOS = {{
      {RolTarjeta::ovalo_local, RolTarjeta::escudo_local, RolTarjeta::siglas_local},
      {RolTarjeta::ovalo_visita, RolTarjeta::escudo_visita, RolTarjeta::siglas_visita},
  }};
  // One card of a row, held by reference by the row, the card dispatcher and the card's
  // picture callbacks; a rebuild of the row drops it (vivo false) and makes new records.
  struct TarjetaInicio {
    std::string key;   // the item's key; "__todos__" on the see-all card
    std::string tag;   // the row tag, "_" and the index; the row tag and "_todos" on the see-all card
    inicio::Fila fila{};
    inicio::TipoTarjeta tipo = inicio::TipoTarjeta::canal;
    int w = 0;
    int x = 0;  // left edge of its slot before the row's slide
    ItemFila item;
    std::map<RolTarjeta, int> ids;  // canvas item by role
    // What _card_set wrote last: the options of each role in order, the state pill's width
    // and colour (-1 and empty before the first fill), and the pictures shown, by role.
    std::map<RolTarjeta, std::vector<std::pair<std::string, std::string>>> escrito;
    int ancho_insignia = -1;
    std::string color_insignia;
    std::map<RolTarjeta, std::shared_ptr<tk::Foto>> fotos;
    std::optional<std::string> recordatorio;  // match cards: the reminder key while one applies
    bool vivo = true;
  };
  struct FilaInicio {
    inicio::Fila fila{};
    std::string tag;  // every canvas item of its cards carries it: "fila_" and the row's word
    inicio::TipoTarjeta tipo = inicio::TipoTarjeta::canal;
    int y = 0, h = 0;
    // How far the cards are slid left (0 or less) in whole pixels and exactly, and the furthest
    // they may go (0 when the row fits).
    int desliz = 0;
    double desliz_exacto = 0.0, desliz_tope = 0.0;
    std::vector<std::shared_ptr<TarjetaInicio>> cards;
    bool visible = false, esqueleto = false;  // shown; drawn as placeholders
    // Canvas items: the title and the empty row's line; the bands that hide the cards slid under
    // the margins, and the scene's picture on them; each arrow's body and glyph.
    int item_titulo = 0, item_vacio = 0, mascara_izq = 0, mascara_der = 0;
    int imagen_mascara_izq = 0, imagen_mascara_der = 0;
    std::shared_ptr<tk::Foto> foto_mascara_izq, foto_mascara_der;
    int flecha_izq = 0, flecha_izq_texto = 0, flecha_der = 0, flecha_der_texto = 0;
    // Keyboard focus and sliding (inicio_navegacion.cpp).
    std::optional<int> foco_i;  // the card that last held the keyboard focus; absent until then
    std::optional<double> desliz_destino;  // where the current or last slide goes; absent until the first
    tk::Temporizador job;       // the slide's pending step; idle while the row rests
  };


  // --- keyboard focus, navigation, scrolling and row sliding (inicio_navegacion.cpp)
  // The focus is `foco_` while `con_teclado_` is on: the i-th visible hero button, or the card
  // i of a row; an index past the end of its list means the last entry. It is marked by the
  // ring `aro_` and by the highlight fill of the element's background.
  using ValorFoco = desplazamiento::Foco;
  struct ElemFoco {
    std::optional<inicio::BotonHero> boton;  // a hero button
    inicio::Fila fila{};                     // else the row of a card
    TarjetaInicio* card = nullptr;           // valid until the row is rebuilt
    std::size_t i = 0;                       // its index in the row
  };

  // The keyboard went elsewhere: the home leaves keyboard mode and drops its focus ring.
  void sin_teclado();
  void foco_encender();

  // `k`: a move of the key table's zones. True when the key was used.
  bool tecla(teclas::Que k, const tk::Evento& e);

  // False when the pointer is not over the canvas; Shift slides the row under the pointer.
  bool rueda(const tk::Evento& e);

  // The card's background item, which the ring surrounds and the highlight fills.
  static int fondo_de(const TarjetaInicio& t);

  // Another profile is in use: its scene, and the whole home again when it shows, as on
  // arriving there (its cards' bells are the profile's too).
  void cambio_de_perfil(const CambioPerfil& c);

  // --- background and masks
  void ambiente();
  // The settings changed: the home mode repaints the match rows once the home has its data;
  // the theme animation redraws the scene with or without its particles.
  void cambio_modo_inicio();
  void cambio_animacion();

  // --- visibility and clocks
  void mostrar();
  void ocultar();
  void al_restaurar();
  void datos_nuevos();
  // Whether any clock is armed.
  bool relojes_armados() const;

  // --- match data
  void recalcular();
  // Today's sports-API entries from memory; fetched in the background when missing or older
  // than 30 minutes.
  std::shared_ptr<const std::vector<deportes::EntradaGuia>> entradas_guia(deportes::Fecha dia);

  // --- rows
  void refrescar_vod();

  // --- hero
  void hero_estado_datos();

  // --- theme scene, particles and the hovered card's adornment (inicio_escena.cpp)
  // ambiente (declared above) draws the scene piece under the canvas (tag "ambiente"), builds the
  // particles once while "anim_tema" is on (tag "particulas"), keeps both under everything else and
  // starts the particle clock the first time it finds a scene. The clock then ticks every 60 ms
  // while the particles may move, every 250 ms while only a recent key holds them, and sleeps
  // otherwise until despertar_escena.
  struct ParticulaInicio {
    int item = 0;
    double v = 0.0;  // pixels per moving tick; 0 twinkles
  };
  // Something that can set the particles moving again happened (activity, focus, the window
  // mapped): their sleeping clock runs again.
  void despertar_escena();

  // --- actions
  void ver_partido(const inicio::Partido& t);

  // --- cards and hero buttons (inicio_tarjetas.cpp)
  using Tarjeta = std::shared_ptr<TarjetaInicio>;
  // What a card's binding tells the dispatcher: the pointer came onto the card or left it, a
  // click on the card or on the see-all card, the bell's click, the pointer onto the bell or off
  // it, the context menu of a card of "Continuar viendo".
  enum class EventoTarjeta : std::uint8_t { entra, sale, clic, todos, campana, campana_entra, campana_sale, menu };

  // --- the main window's home page: header strip and the film and series lists
  void refrescar_home();

 private:
  friend struct InicioPorDentro;  // the window tests read and set the page's state

  // The page's own steps, by the sections above.
  // --- keyboard focus, navigation, scrolling and row sliding (inicio_navegacion.cpp)
  std::vector<inicio::Fila> _filas_foco() const;
  std::optional<ElemFoco> _elem(const std::optional<ValorFoco>& f);
  bool _es_foco(const TarjetaInicio& t);
  std::optional<std::array<double, 4>> _bbox_foco(const std::optional<ValorFoco>& f);
  void _foco_validar();
  void _resaltar(const ValorFoco& f, bool on);
  void _foco_quitar();
  void _foco_pintar();
  void _mouse_mov(const tk::Evento& e);
  std::optional<ValorFoco> _foco_default();
  void _foco_set(const ValorFoco& f, bool scroll = true);
  void _activar();
  void _mover(teclas::Que d);
  int _cercana(inicio::Fila k, double cx);
  void _pagina(int d);
  void _extremo(bool inicio);
  void _paso_scroll();
  void _scroll_a(double y);
  void _ver_y(std::optional<std::pair<double, double>> rango);
  std::optional<inicio::Fila> _fila_en(double y) const;
  // _fila_mover (declared with the hero) slides a row by two cards.
  void _fila_ver(inicio::Fila k, int i);
  void _fila_paso(inicio::Fila k);

  // --- construction
  int _txt(double x, double y, const std::string& texto = {}, const std::string& fuente = {},
           const std::string& fill = {}, const std::string& anchor = "nw", const std::vector<std::string>& tags = {},
           const std::vector<tk::Obj>& mas = {});
  std::array<int, 3> _ovalo_escudo(double cx, double cy, double d, const std::vector<std::string>& tags);
  void _crear_hero();
  // The canvas tag of a hero button's items.
  static std::string _etiqueta_boton(inicio::BotonHero b);
  void _crear_meta_fila(inicio::Fila k);
  int _hero_alto(int alto_cv) const;

  // --- background and masks
  void _mascaras_escena(FilaInicio& f, int y0, int y1, int W_, int M_);
  void _fondo_hero();
  // Shows the hero's background, its soft corners apart (inicio_hero.cpp).
  void _fondo_poner(const std::shared_ptr<tk::Foto>& f);
  void _esquinas_colocar();
  // The picture blended over what `debajo` says lies under each pixel at `donde`, kept for the
  // next showing; the picture itself where that is not known.
  std::shared_ptr<tk::Foto> _mezclado(const std::shared_ptr<tk::Foto>& f, const std::string& donde,
                                      const std::function<std::optional<imagen::Color>(int, int)>& debajo);

  // --- layout
  void _configure(const tk::Evento& e);
  void _layout();
  int _ancho_fila(inicio::Fila k) const;

  // --- visibility and clocks
  bool _visible() const;
  void _programar(bool solo_hero = false);
  void _tic_hero(int g);
  void _tic_marcadores(int g);
  void _tic_pulso(int g);
  // Starts the placeholders' pulse when it sleeps (it runs only while one is drawn).
  void _pulso_armar();
  bool _mouse_en_hero() const;

  // --- rows
  void _reconstruir_locales();
  std::string _sub_reciente(const ItemCatalogo& it, bool progreso = true) const;
  void _poner_fila(inicio::Fila k, std::vector<ItemFila> items, bool visible_vacio = false);
  void _pintar_esqueletos();
  void _esqueleto_fila(inicio::Fila k);
  void _pintar_datos();
  std::string _modo_inicio() const;  // the setting's word, read by inicio::limites_modo
  bool _inicio_de_peliculas() const;  // the film home: the hero features a film, never a match
  bool _sin_cambios() const;  // the rows on screen are what a new draw would draw
  const ItemCatalogo* _peli_hero();

  // --- hero
  void _hero_estado(inicio::EstadoHero est, bool forzar = false);
  void _hero_ir(std::size_t i);
  void _hero_poner(const inicio::Partido& t);
  void _hero_img_llego(const inicio::Partido& t);
  void _hero_rec_pintar();
  void _hero_rec();
  void _btn_hover(inicio::BotonHero b, bool dentro);
  void _fila_mover(inicio::Fila k, int paso);

  // --- theme scene, particles and the hovered card's adornment (inicio_escena.cpp)
  void _tic_particulas();
  // Removes the adornment (tag "adorno"); with activo, draws the theme's one on the card whose
  // background item is `bg`. The card hover calls it on every enter and real leave.
  void _adorno(int bg, bool activo);

  // --- actions
  void _ver_hero();
  void _mas_partidos();

  // --- cards and hero buttons (inicio_tarjetas.cpp)
  // What a match shows, on its card and in the hero.
  inicio::Vista _vista(const inicio::EntradaPartido& t) const;
  Tarjeta _card_crear(inicio::Fila k, inicio::TipoTarjeta tipo, int x, int y, int i, ItemFila it);
  Tarjeta _card_todos(inicio::Fila k, int x, int y, std::size_t n);
  // The card's top-left corner now, read from its background.
  std::pair<double, double> _xy(const TarjetaInicio& t) const;
  void _card_set(const Tarjeta& t);
  void _card_hover(const Tarjeta& t, bool dentro);
  void _card_rec(const Tarjeta& t);
  void _card_click(const Tarjeta& t);
  std::vector<inicio::BotonHero> _hero_btns() const;

  // --- the main window's home page: header strip and the film and series lists
  void _home_cargar_vod();


  // The page's sizes in screen pixels, scaled once when the page is made.
  int margen_, hero_h_, gap_, hero_base_;
  std::array<std::pair<inicio::TipoTarjeta, Tam>, 4> tam_;

  // --- links and geometry
  App& app_;
  std::string lienzo_;
  std::shared_ptr<ui::BarraScroll> barra_;
  std::shared_ptr<tk::Foto> vacio_;
  int ancho_lienzo_ = 1000;

  // --- visibility and clocks
  bool activo_ = false;
  int gen_ = 0;
  tk::Temporizador job_hero_, job_marcadores_, job_pulso_, job_ancho_, job_vod_;
  bool pulso_ = false;
  bool atrasado_ = false;

  // --- match data; the worker's runs and its channel cache (only the run in flight uses it)
  std::optional<std::vector<inicio::Partido>> tarjetas_;
  std::vector<inicio::Partido> hero_;
  // What the match rows and the hero were last drawn from: a refresh that brings the same
  // matches, with the same bells and watch-now choices, mode, theme and reminders, has nothing
  // to draw.
  struct Dibujado {
    std::vector<inicio::Partido> tarjetas, hero;
    std::string reloj;  // what the clock decides on screen, match by match
    std::string modo, tema, recordatorios;
  };
  std::string _lo_que_decide_el_reloj() const;
  Dibujado _lo_que_se_dibuja() const;
  std::optional<Dibujado> dibujado_;
  int repintados_ = 0;  // times the match rows were drawn
  inicio::Corridas corridas_;
  bool recalculo_esperando_ = false;  // a run asked for waits for the first view of a sign-in
  std::shared_ptr<inicio::CacheCanales> canales_cache_ = std::make_shared<inicio::CacheCanales>();
  std::shared_ptr<const inicio::IndicesGuia> indices_;  // of the last run's live list

  // --- hero
  // Its canvas items, by what they show.
  struct ItemsBoton {
    int cuerpo = 0, texto = 0;
  };
  struct ItemsHero {
    int fondo = 0;                  // the background picture, or its opaque body
    std::array<int, 4> esquinas{};  // its soft corners: top left, top right, bottom left, bottom right
    int marco = 0;
    int insignia = 0, insignia_texto = 0;    // the state pill
    int tu_equipo = 0, tu_equipo_texto = 0;  // "★ TU EQUIPO JUEGA"
    int logo_liga = 0, competicion = 0, titulo = 0, subtitulo = 0, canales = 0;
    int nombre_local = 0, nombre_visita = 0;  // under each side's crest
    int centro = 0;                           // "VS" or the score
    int emoji = 0;                            // the sport's, for a match without two sides
    int vacio_titulo = 0, vacio_texto = 0;    // the two lines shown without a match
    int poster = 0;                           // the film's cover in the film home
    std::array<ItemsBoton, 3> botones{};      // by inicio::BotonHero
    ItemsBoton& boton(inicio::BotonHero b) { return botones.at(static_cast<std::size_t>(b)); }
    const ItemsBoton& boton(inicio::BotonHero b) const { return botones.at(static_cast<std::size_t>(b)); }
  };
  ItemsHero items_hero_;
  std::array<int, 3> escudo_local_{}, escudo_visita_{};  // circle, picture, initials
  std::vector<int> esqueleto_hero_;  // the placeholder's shapes while the home loads
  std::vector<int> puntos_hero_;     // one dot per featured match
  inicio::EstadoHero estado_hero_ = inicio::EstadoHero::cargando;
  std::size_t indice_hero_ = 0;
  std::shared_ptr<tk::Foto> foto_fondo_hero_;
  std::array<std::shared_ptr<tk::Foto>, 4> fotos_esquinas_;  // its soft corners, when cut apart
  int lado_esquinas_ = 0;                                        // their side
  imagen::Imagen fondo_img_;                             // what foto_fondo_hero_ shows
  std::map<std::string, std::shared_ptr<tk::Foto>> mezclas_;  // by picture, place and background
  // What the background was made for: theme, width and height.
  std::optional<std::tuple<std::string, int, int>> fondo_hecho_para_;
  // The one being made on a worker, and one made while the home was away, put when it shows.
  std::optional<std::tuple<std::string, int, int>> fondo_pedido_;
  std::optional<std::pair<std::tuple<std::string, int, int>, std::shared_ptr<const imagen::Imagen>>> fondo_listo_;
  const ItemCatalogo* peli_ = nullptr;
  secciones::Publicado peli_lista_;  // keeps peli_ alive
  std::optional<std::string> recordatorio_hero_;  // the shown match's reminder key while one applies
  bool hero_lejos_ = false;
  std::string texto_ver_ = "▶  Ver ahora";  // the watch button's own text, when no reminder takes it
  std::vector<std::shared_ptr<tk::Foto>> hero_fotos_;  // pictures the hero shows now
  std::shared_ptr<tk::Foto> poster_foto_;
  std::map<std::tuple<std::string, int, int, int, int, int, int>, std::shared_ptr<tk::Foto>> fotos_mascaras_;

  // --- layout results
  std::array<int, 4> caja_hero_{};
  double centro_escudos_x_ = 0;  // where the middle between the crests lies
  int diametro_escudo_ = 0, ancho_texto_hero_ = 0, ancho_texto_sin_escudos_ = 0;
  bool hero_compacto_ = false;
  std::optional<int> x_texto_hero_;  // the left edge of the texts and buttons, once laid out
  int x_botones_hero_ = 0;
  int total_ = 0;  // the page's height

  // --- rows, focus, scrolling
  std::map<inicio::Fila, FilaInicio> filas_;
  bool con_teclado_ = false;
  bool encender_luego_ = false;  // the keyboard came with nothing to ring: the first place drawn takes it
  bool aro_sin_tecla_ = false;   // lit by the page as it showed: until a key, the hero keeps rotating
  std::optional<ValorFoco> foco_;
  int aro_ = 0;  // the focus ring's canvas item
  double meta_scroll_ = 0.0;  // where the page scroll goes

  std::optional<ValorFoco> foco_prev_;   // the focus whose element carries the highlight
  std::optional<std::pair<int, int>> ultimo_puntero_pantalla_;  // screen position of the last pointer motion
  std::optional<std::pair<int, int>> puntero_;  // where the pointer is over the canvas; absent off it
  tk::Temporizador job_scroll_;               // the page scroll's pending step; idle at rest

  std::vector<ParticulaInicio> particulas_;
  bool particulas_arrancadas_ = false;  // the clock was started; never cleared
  tk::Temporizador job_particulas_;
  std::shared_ptr<tk::Foto> foto_ambiente_;  // the piece the "ambiente" item shows

  Tarjeta tarjeta_bajo_puntero_;  // the card that shows the hover look

  void _enlazar_navegacion();
  double _vista_y() const;     // the canvas y at the top of the view
  int _alto_cv() const;
  double _base_scroll() const;  // where new scroll targets start from

  tk::Obj _lienzo(std::vector<tk::Obj> a) const;  // the canvas `cv` told `a`
  void _forma(int id, double x1, double y1, double x2, double y2, double r) const;  // a rounded body's place
  void _estado_items(const tk::Obj& tag, bool normal) const;
  std::vector<ItemFila> _filas_partido(const std::vector<inicio::Partido>& l) const;
  void _panel_cuenta(const std::string& padre);
  std::shared_ptr<deportes::ApiEspn> _api_espn() const;

  struct DiaEspn {
    deportes::Fecha dia{};
    double ts = 0;
    std::shared_ptr<const std::vector<deportes::EntradaGuia>> lista;
    bool pidiendo = false;
  } espn_;
  // Cards: one Tcl command serves every card's pointer events, from the card tag in its
  // binding to the record in this map; both go with the home.
  void _tarjeta_evento(const std::vector<tk::Obj>& a);
  void _enlazar_tarjeta(const std::string& tag, EventoTarjeta ev);
  std::map<std::string, Tarjeta> por_tag_;
  std::vector<tk::Obj> despacho_;
  std::unique_ptr<tk::Dueno> dueno_;
  std::unique_ptr<tk::Dueno> relojes_;  // the clocks' timers, dropped by ocultar
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};
