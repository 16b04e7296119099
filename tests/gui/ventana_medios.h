// The main window with libVLC, signed in to a fake panel found through the fake vendor back
// end: the set-up of the window tests that play media.
#pragma once

#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/item.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "fakes/xtream_falso_medios.h"
#include "reproduccion/apertura.h"
#include "reproduccion/ventana/reproductor.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "vlc_prueba.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A small panel of live channels only, in MPEG-TS, that allows `conexiones` at once.
inline fakes::OpcionesXtream panel_vivo(int canales, int conexiones = 1) {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  op.cuenta.max_conexiones = conexiones;
  op.catalogo.canales = canales;
  op.catalogo.peliculas = 0;
  op.catalogo.series = 0;
  return op;
}

class VentanaMedios : public nucleo::ConDatos {
 protected:
  explicit VentanaMedios(fakes::OpcionesXtream panel) : x(std::move(panel)) {}

  void SetUp() override {
    ConDatos::SetUp();
    fakes::XtreamFalso::preparar_medios();
    preparar_vlc_prueba();
    ASSERT_FALSE(app::VLC_ERROR) << *app::VLC_ERROR;
    fakes::backend_hacia(be, x.url());
    app::BACKEND = be.url();
    // The panel is reached through the back end's answer only.
    app::SERVIDOR = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado());
  }
  void TearDown() override {
    a.reset();
    Reproductor::opciones_extra().clear();
    ConDatos::TearDown();
  }

  void abrir() {
    a = std::make_unique<App>();
    ASSERT_TRUE(a->reproductor()->jugador()) << "libVLC started";
  }
  // A new window signed in with the panel's account, the live section showing its video
  // frame. Deadlines are generous: on a loaded machine the sign-in and the first layout come
  // late.
  void abrir_conectado() {
    ASSERT_NO_FATAL_FAILURE(abrir());
    ASSERT_NO_FATAL_FAILURE(conectar());
  }
  void conectar() {
    nucleo::escribir_cuenta(*a, x.cuenta().usuario, x.cuenta().clave);
    // The cat-face chooser of a first sign-in would lie over the video and take the keyboard.
    a->cfg()->set("avatar_elegido", true);
    // So would the welcome dialog, seconds after the sign-in.
    if (!con_bienvenida) a->cfg()->set("bienvenida_ok", true);
    a->sesion()->conectar();
    ASSERT_TRUE(nucleo::bombear_hasta([&] { return a->sesion()->conectado(); }, 60000));
    // No public guide is reached from the tests.
    a->reproductor()->poner_guia_web([](const std::string&) {
      return std::optional<std::pair<std::vector<apertura::Programa>, std::string>>();
    });
    ASSERT_TRUE(nucleo::bombear_hasta([&] {
      if (tk::llamar({"winfo", "ismapped", video()}).entero() == 1) return true;
      if (a->navegacion()->seccion() != Seccion::vivo) a->navegacion()->ir(Seccion::vivo);
      return false;
    }, 30000));
  }

  std::string video() { return a->esqueleto()->browse().video(); }
  std::string estado() { return tk::llamar({"set", a->var_estado()}).str(); }
  Reproductor& r() { return *a->reproductor(); }
  // `it` is the current item and the status line says it plays.
  bool reproduciendo(const ItemCatalogo& it, int limite_ms = 60000) {
    const std::string esperado = "Reproduciendo: " + Reproductor::nombre_ver(it);
    return nucleo::bombear_hasta([&] { return estado() == esperado && r().actual() && r().actual()->id() == it.id(); },
                                 limite_ms);
  }
  bool reproduciendo(const ItemPtr& it, int limite_ms = 60000) { return reproduciendo(*it, limite_ms); }

  // A live channel as the lists hand it to the player: the panel's `i`-th, or one by its id
  // and name (a stream of the loopback live server).
  ItemPtr canal(std::size_t i) const {
    const auto& e = x.catalogo().entradas(fakes::Seccion::vivo).at(i);
    return canal(std::to_string(e.id), e.nombre);
  }
  static ItemPtr canal(const std::string& id, const std::string& nombre) {
    auto it = std::make_shared<ItemCatalogo>();
    it->poner_tipo(TipoItem::vivo);
    it->poner_id(id);
    it->poner_nombre(nombre);
    return it;
  }
  // A film of the panel as the lists hand it to the player, as mp4: the first one whose entry
  // `que` accepts, or null.
  ItemPtr pelicula_que(const std::function<bool(const fakes::EntradaXtream&)>& que) const {
    for (const auto& e : x.catalogo().entradas(fakes::Seccion::peliculas)) {
      if (!que(e)) continue;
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
  // Plays `it` and waits until the status line says it plays.
  void reproducir(const ItemPtr& it, int limite_ms = 60000) {
    r().reproducir(it);
    ASSERT_TRUE(reproduciendo(it, limite_ms)) << estado();
  }

  bool con_bienvenida = false;
  fakes::XtreamFalso x;
  fakes::ServidorFalso be;
  std::unique_ptr<App> a;
};
