// The real main window signed in to the demo (its panel, sports API and listings page, all on
// 127.0.0.1), with the program's clock at Chile noon, and the gestures its tests share.
#pragma once

#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/demo/demo.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "gui/reloj_de_mediodia.h"
#include "gui/sesion_por_dentro.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <memory>
#include <string>
#include <vector>

namespace con_demo {

inline std::vector<std::string> hijos(const std::string& w) {
  std::vector<std::string> r;
  if (!tk::existe(w)) return r;
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) r.push_back(h.str());
  return r;
}

inline std::string texto_de_etiqueta(const std::string& w) {
  return tk::existe(w) && tk::llamar({"winfo", "class", w}).str() == "Label" ? tk::llamar({w, "cget", "-text"}).str()
                                                                              : std::string();
}

// The first label under `raiz` (depth first) whose text satisfies `que`, or "".
template <class Prueba>
std::string etiqueta_bajo(const std::string& raiz, const Prueba& que) {
  for (const auto& h : hijos(raiz)) {
    if (que(texto_de_etiqueta(h))) return h;
    if (auto w = etiqueta_bajo(h, que); !w.empty()) return w;
  }
  return {};
}

class ConDemo : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    mediodia::fijar();
    ConDatos::SetUp();
    demo::Opciones op;
    op.catalogo = {500, 4, 2, 1};
    demo_ = std::make_unique<demo::Demo>(op);
    poner_entorno("KUVO_DEPORTES", demo_->deportes());
    poner_entorno("KUVO_CARTELERA", demo_->cartelera());
    fakes::backend_hacia(be, demo_->panel().url());
    app::BACKEND = be.url();
    app::SERVIDOR = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado());
    a = std::make_unique<App>();
    // The cat-face chooser and the welcome of a first start would lie over the window.
    a->cfg()->set("avatar_elegido", true);
    a->cfg()->set("bienvenida_ok", true);
    // The window's own start shows the sign-in page; a sign-in before it would be sent back there.
    ASSERT_TRUE(nucleo::bombear_hasta([&] { return SesionPorDentro::inicio_hecho(*a->sesion()); }));
    nucleo::escribir_cuenta(*a, demo_->cuenta().usuario, demo_->cuenta().clave);
    a->sesion()->conectar();
    ASSERT_TRUE(nucleo::bombear_hasta([&] { return a->sesion()->conectado(); }, 60000)) << estado();
    // The home, as the rail's first button gives it.
    ASSERT_TRUE(nucleo::bombear_hasta([&] {
      if (a->navegacion()->seccion() != Seccion::inicio) a->navegacion()->ir(Seccion::inicio);
      return a->navegacion()->seccion() == Seccion::inicio;
    }, 30000));
  }
  void TearDown() override {
    a.reset();
    demo_.reset();
    ConDatos::TearDown();
    mediodia::soltar();
  }
  std::string estado() { return tk::llamar({"set", a->var_estado()}).str(); }

  std::unique_ptr<demo::Demo> demo_;
  fakes::ServidorFalso be;
  std::unique_ptr<App> a;
};

}  // namespace con_demo
