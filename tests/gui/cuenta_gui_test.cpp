// The account box of the home, the "Mi cuenta" popup, the about dialog and the long-text
// window in the real main window, signed in to the fake panel, with the fake back end
// answering the warm-up, the guide's rules and the crash report.
#include "gui/con_inicio.h"

#include "app/carpetas.h"
#include "app/ventana/escala.h"
#include "plataforma/reloj.h"
#include "fakes/servidor_falso.h"
#include "gui/gestos.h"
#include "gui/sesion_por_dentro.h"
#include "servicio/ventana/acerca.h"
#include "ui/barra_superior.h"
#include "ui/emergentes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using gestos::clic;
using gestos::texto_de;
using nucleo::bombear_hasta;

// The account answer of the panel with these values (the fake's own answer otherwise).
std::string respuesta_cuenta(long long vence, int activas, int maximo) {
  return nlohmann::json({{"user_info",
                          {{"username", "kuvo"},
                           {"password", "prueba"},
                           {"auth", 1},
                           {"status", "Active"},
                           {"exp_date", std::to_string(vence)},
                           {"active_cons", std::to_string(activas)},
                           {"max_connections", std::to_string(maximo)},
                           {"allowed_output_formats", {"m3u8", "ts"}}}},
                         {"server_info", {{"url", "127.0.0.1"}, {"timestamp_now", 0}}}})
      .dump();
}

// Every widget under w (w included), depth first.
void arbol(const std::string& w, std::vector<std::string>& r) {
  r.push_back(w);
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) arbol(h.str(), r);
}

// The top-level child of the main window whose path starts with `prefijo`, or "".
std::string ventana(const std::string& prefijo) {
  for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
    if (w.str().starts_with(prefijo) && tk::llamar({"winfo", "toplevel", w}).str() == w.str()) return w.str();
  return {};
}

class Cuenta_ : public con_inicio::ConInicio {
 protected:
  void SetUp() override {
    ConInicio::SetUp();
    app::BACKEND = be.url();
    be.responder("/functions/v1/servicio", [this](const fakes::Registro& r) {
      fakes::Guion g;
      g.tipo = "application/json";
      const auto q = nlohmann::json::parse(r.cuerpo, nullptr, false);
      const std::string accion = q.is_object() ? q.value("accion", "") : "";
      {
        std::lock_guard l(m_);
        pedidos_.push_back(q);
      }
      if (accion == "servidor") g.cuerpo = nlohmann::json({{"servidor", x.url()}}).dump();
      else if (accion == "reporte" && !reporte_ok_) g.estado = 503;
      else if (accion == "reporte") g.cuerpo = R"({"ok": true})";
      else if (accion == "reglas") g.cuerpo = R"({"reglas": {"alias_eq": {"metropolitano": "santiago"}}})";
      else g.cuerpo = "{}";
      return g;
    });
  }
  std::vector<nlohmann::json> pedidos(const std::string& accion) {
    std::lock_guard l(m_);
    std::vector<nlohmann::json> r;
    for (const auto& q : pedidos_)
      if (q.is_object() && q.value("accion", "") == accion) r.push_back(q);
    return r;
  }
  // Runs `f` on the modal dialog once it shows, from inside its wait, then closes it.
  void al_modal(std::function<void(const std::string&)> f) {
    paso_ = [this, f] {
      const std::string m = nucleo::modal_abierto();
      if (m.empty() || !tk::llamar({"winfo", "viewable", m}).entero()) {
        t_ = d_.despues(10, paso_);
        return;
      }
      f(m);
      if (tk::existe(m)) tk::llamar({"destroy", m});
    };
    t_ = d_.despues(10, paso_);
  }
  std::string caja(const char* k) { return a->sesion()->caja_cuenta().at(k); }

  // Written by the back end's thread: they outlive the back end.
  std::mutex m_;
  std::vector<nlohmann::json> pedidos_;
  std::atomic<bool> reporte_ok_{true};
  fakes::ServidorFalso be;
  tk::Dueno d_;
  tk::Temporizador t_;
  std::function<void()> paso_;
};

TEST_F(Cuenta_, LaCajaMuestraLaCuentaYSeRenuevaCuandoElPanelCambia) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  // The fake's account never expires and has one connection.
  EXPECT_EQ(texto_de(caja("venc")), "Sin vencimiento");
  EXPECT_EQ(texto_de(caja("con")), "0 de 1");
  EXPECT_EQ(texto_de(caja("estado")), "●  ACTIVA");
  EXPECT_TRUE(tk::llamar({"winfo", "children", caja("barra_f")}).elementos().empty());

  // The panel now says 20 days left and 2 of 3 connections: the next round shows it.
  const long long vence = static_cast<long long>(plataforma::segundos_epoca()) + 20 * 86400 + 3600;
  SesionPorDentro::cuenta_cada_ms(*a->sesion()) = 200;
  a->navegacion()->ir(Seccion::inicio);
  x.programar("", {.cuerpo = respuesta_cuenta(vence, 2, 3)}, fakes::Vez::siempre);
  ASSERT_TRUE(bombear_hasta([&] { return texto_de(caja("con")) == "2 de 3"; }));
  EXPECT_TRUE(texto_de(caja("venc")).starts_with("Vence el "));
  const auto barras = tk::llamar({"winfo", "children", caja("barra_f")}).elementos();
  ASSERT_EQ(barras.size(), 1u);
  // 20 days of 30: the fill (the bar's top item) is 113 of its 170 pixels, in the accent.
  const auto items = tk::llamar({barras[0], "find", "all"}).elementos();
  ASSERT_EQ(items.size(), 2u);
  const auto pares = tk::llamar({barras[0], "coords", items[1]}).elementos();
  double izquierda = 1e9, derecha = -1e9;
  for (std::size_t i = 0; i < pares.size(); i += 2) {
    izquierda = std::min(izquierda, pares[i].real());
    derecha = std::max(derecha, pares[i].real());
  }
  EXPECT_EQ(derecha - izquierda, 113);
  EXPECT_EQ(tk::llamar({barras[0], "itemcget", items[1], "-fill"}).str(), app::C["rojo"]);

  // A failed round keeps the last good values; the one after it shows the new ones.
  x.programar("", {.estado = 500}, fakes::Vez::siempre);
  const std::size_t antes = x.peticiones().size();
  ASSERT_TRUE(bombear_hasta([&] {
    std::size_t fallidas = 0;
    const auto p = x.peticiones();
    for (std::size_t i = antes; i < p.size(); ++i) fallidas += p[i].clave.empty() && p[i].estado == 500;
    return fallidas >= 2;
  }));
  EXPECT_EQ(texto_de(caja("con")), "2 de 3");
  x.programar("", {.cuerpo = respuesta_cuenta(vence, 1, 3)}, fakes::Vez::siempre);
  ASSERT_TRUE(bombear_hasta([&] { return texto_de(caja("con")) == "1 de 3"; }));
  const auto barra = [&] {
    const auto b = tk::llamar({"winfo", "children", caja("barra_f")}).elementos();
    return b.empty() ? std::string() : b[0].str();
  };
  // Rounds that bring the same account draw nothing: the bar is the one already shown.
  {
    const std::string igual = barra();
    const std::size_t vistas = x.peticiones().size();
    ASSERT_TRUE(bombear_hasta([&] { return x.peticiones().size() >= vistas + 3; }));
    EXPECT_EQ(barra(), igual);
  }
  // The account's address (user and password in it) never reaches the log.
  for (const char* rastro : {"password=prueba", "/kuvo/prueba"}) EXPECT_EQ(log().find(rastro), std::string::npos) << log();

  // The rounds slow down (the one already due still comes, a day longer), so the bar stays
  // while it is clicked.
  x.programar("", {.cuerpo = respuesta_cuenta(vence + 86400, 1, 3)}, fakes::Vez::siempre);
  SesionPorDentro::cuenta_cada_ms(*a->sesion()) = 3'600'000;
  const std::string antes_de_la_ultima = barra();
  ASSERT_TRUE(bombear_hasta([&] { return barra() != antes_de_la_ultima && !barra().empty(); }));
  // A click anywhere on the box (the whole tree of it, the bar redrawn by the last round too)
  // opens the account popup.
  std::vector<std::string> partes;
  arbol(tk::llamar({"winfo", "parent", tk::llamar({"winfo", "parent", caja("barra_f")})}).str(), partes);
  partes.push_back(tk::llamar({"winfo", "children", caja("barra_f")}).elementos().at(0).str());
  ASSERT_GE(partes.size(), 12u);
  for (const std::string& w : partes) {
    SCOPED_TRACE(w);
    std::string visto;
    al_modal([&](const std::string& m) { visto = texto_de(m + ".cuerpo.m"); });
    clic(w);
    ASSERT_TRUE(bombear_hasta([&] { return !visto.empty(); }));
    EXPECT_NE(visto.find("CUENTA DE TV\nUsuario: kuvo\nEstado: Activa  ·  Vence: "), std::string::npos) << visto;
    EXPECT_NE(visto.find("\nConexiones activas: 1 de 3"), std::string::npos) << visto;
    EXPECT_EQ(visto.find("prueba"), std::string::npos);
  }
  EXPECT_TRUE(tk::llamar({"grab", "current"}).str().empty());
}

TEST_F(Cuenta_, MiCuentaDelMenuAbreLaVentanaDeLaCuenta) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  auto& b = a->esqueleto()->barra();
  tk::llamar({"event", "generate", b.lbl_user(), "<ButtonRelease-1>", "-x", 3, "-y", 3});
  tk::actualizar();
  ASSERT_TRUE(a->emergentes()->menu_abierto());
  std::string fila;
  for (const auto& h : tk::llamar({"winfo", "children", a->emergentes()->ultimo_menu() + ".c"}).elementos())
    if (tk::existe(h.str() + ".t") && texto_de(h.str() + ".t") == "Mi cuenta") fila = h.str() + ".t";
  ASSERT_FALSE(fila.empty()) << "sin la fila «Mi cuenta»";
  std::string titulo, visto;
  al_modal([&](const std::string& m) {
    titulo = texto_de(m + ".cab.t");
    visto = texto_de(m + ".cuerpo.m");
  });
  clic(fila);
  ASSERT_TRUE(bombear_hasta([&] { return !visto.empty(); }));
  EXPECT_EQ(titulo, "ℹ MI CUENTA");
  EXPECT_EQ(visto, "CUENTA DE TV\nUsuario: kuvo\nEstado: Activa  ·  Vence: Sin vencimiento\nConexiones activas: 0 de 1");
  EXPECT_FALSE(a->emergentes()->menu_abierto());
  EXPECT_TRUE(tk::llamar({"grab", "current"}).str().empty());

  // Signed out, the same call shows the sign-in page and no dialog.
  a->sesion()->cerrar_sesion();
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::conexion; }));
  a->navegacion()->ir(Seccion::inicio);
  a->acerca()->info_cuenta();
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
  EXPECT_TRUE(nucleo::modal_abierto().empty());
}

TEST_F(Cuenta_, ElEnlaceDePrivacidadAbreElTextoLargo) {
  a = std::make_unique<App>();
  const std::string pg = a->esqueleto()->conexion().pg_conexion();
  ASSERT_TRUE(bombear_hasta([&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); }, 60000));
  // The warm-up reached the back end at start.
  ASSERT_TRUE(bombear_hasta([&] { return !pedidos("reglas").empty(); }));

  clic(a->esqueleto()->conexion().card() + ".enlace");
  std::string top;
  ASSERT_TRUE(bombear_hasta([&] {
    top = ventana(".texto");
    return !top.empty() && tk::llamar({"winfo", "viewable", top}).entero();
  }));
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), top);
  EXPECT_EQ(texto_de(top + ".cab.t"), "POLÍTICA DE PRIVACIDAD");
  const std::string txt = top + ".cuerpo.txt";
  const std::string contenido = tk::llamar({txt, "get", "1.0", "end"}).str();
  EXPECT_TRUE(contenido.starts_with("Kuvo TV · Política de privacidad\nVersión 1.2 · Actualizada el 12 de noviembre de 2026\n1. Quiénes somos\n"))
      << contenido.substr(0, 200);
  EXPECT_NE(contenido.find("7. Cambios a esta política"), std::string::npos);
  EXPECT_EQ(tk::llamar({txt, "cget", "-state"}).str(), "disabled");
  // The keys scroll it; the first line is the title again after Home.
  ASSERT_TRUE(nucleo::tecla(top, "<End>"));
  tk::actualizar(true);
  EXPECT_GT(tk::llamar({txt, "yview"}).elementos().at(0).real(), 0.0);
  ASSERT_TRUE(nucleo::tecla(top, "<Home>"));
  tk::actualizar(true);
  EXPECT_EQ(tk::llamar({txt, "yview"}).elementos().at(0).real(), 0.0);
  // Every way out ends the grab.
  for (const char* salida : {"<Escape>", "<Return>", "Cerrar"}) {
    SCOPED_TRACE(salida);
    if (!tk::existe(top)) {
      a->acerca()->politica_privacidad();
      top = ventana(".texto");
      ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", top}).entero() != 0; }));
    }
    if (std::string(salida) == "Cerrar") {
      for (const auto& w : tk::llamar({"winfo", "children", top + ".pie"}).elementos())
        if (texto_de(w.str()) == "Cerrar") clic(w.str());
    } else {
      ASSERT_TRUE(nucleo::tecla(top, salida));
    }
    EXPECT_FALSE(tk::existe(top));
    EXPECT_TRUE(tk::llamar({"grab", "current"}).str().empty());
  }
}

TEST_F(Cuenta_, AcercaDeMuestraLaVersionYLlevaALosTextos) {
  ASSERT_NO_FATAL_FAILURE(entrar());
  a->acerca()->acerca_de();
  std::string top = ventana(".dialogo_act");
  ASSERT_FALSE(top.empty());
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", top}).entero() != 0; }));
  EXPECT_EQ(tk::llamar({"grab", "current"}).str(), top);
  EXPECT_EQ(texto_de(top + ".version"), "Versión " + std::string(app::VERSION_APP));
  EXPECT_EQ(texto_de(top + ".nombre"), "Kuvo TV");
  EXPECT_FALSE(tk::existe(top + ".act"));  // no pending update
  EXPECT_EQ(tk::llamar({"winfo", "width", top}).entero(), app::dp(460));
  ASSERT_TRUE(nucleo::tecla(top, "<Return>"));
  EXPECT_FALSE(tk::existe(top));
  EXPECT_TRUE(tk::llamar({"grab", "current"}).str().empty());

  // "Licencias de terceros" closes the dialog before the text window opens over the main window.
  a->acerca()->acerca_de();
  top = ventana(".dialogo_act");
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", top}).entero() != 0; }));
  std::string boton;
  for (const auto& w : tk::llamar({"winfo", "children", top + ".enlaces"}).elementos())
    if (texto_de(w.str()) == "Licencias de terceros") boton = w.str();
  ASSERT_FALSE(boton.empty());
  clic(boton);
  EXPECT_FALSE(tk::existe(top));
  const std::string texto = ventana(".texto");
  ASSERT_FALSE(texto.empty());
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"grab", "current"}).str() == texto; }));
  EXPECT_EQ(texto_de(texto + ".cab.t"), "LICENCIAS DE TERCEROS");
  const std::string contenido = tk::llamar({texto + ".cuerpo.txt", "get", "1.0", "end"}).str();
  EXPECT_NE(contenido.find("Componentes de código abierto que usa la app"), std::string::npos);
  EXPECT_NE(contenido.find("Reproductor multimedia: libVLC"), std::string::npos);
  ASSERT_TRUE(nucleo::tecla(texto, "<Escape>"));
  EXPECT_FALSE(tk::existe(texto));
  EXPECT_TRUE(tk::llamar({"grab", "current"}).str().empty());
}

TEST_F(Cuenta_, ElReporteDeUnCierrePorErrorSeEnviaLimpio) {
  {
    std::ofstream f(app::REPORTE_PENDIENTE);
    f << nlohmann::json({{"error", "Fallo al abrir http://127.0.0.1:9/live/kuvo/prueba/1.ts"},
                         {"seccion", "live"},
                         {"v", std::string(app::VERSION_APP)}})
             .dump();
  }
  // The start offers to send it: "Enviar".
  al_modal([](const std::string& m) {
    for (const auto& w : tk::llamar({"winfo", "children", m + ".botones"}).elementos())
      if (texto_de(w.str()) == "Enviar") clic(w.str());
  });
  a = std::make_unique<App>();
  ASSERT_TRUE(bombear_hasta([&] { return !pedidos("reporte").empty(); }));
  const auto rep = pedidos("reporte").at(0).at("reporte");
  EXPECT_EQ(rep.at("plataforma"), "linux");
  EXPECT_EQ(rep.at("version"), app::VERSION_APP);
  EXPECT_EQ(rep.at("seccion"), "live");
  EXPECT_EQ(rep.at("error").at("detalle"), "Fallo al abrir [link]");
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"set", a->var_estado()}).str() == "Reporte enviado. ¡Gracias!"; }));
  EXPECT_FALSE(std::filesystem::exists(app::REPORTE_PENDIENTE));
}

// A send that the back end does not take keeps the report for the next start, which sends it.
TEST_F(Cuenta_, UnReporteQueNoSeEnvioQuedaParaLaProximaVez) {
  {
    std::ofstream f(app::REPORTE_PENDIENTE);
    f << nlohmann::json({{"error", "Fallo"}, {"seccion", "live"}, {"v", std::string(app::VERSION_APP)}}).dump();
  }
  const std::string guardado = nucleo::leer(app::REPORTE_PENDIENTE);
  reporte_ok_ = false;
  al_modal([](const std::string& m) {
    for (const auto& w : tk::llamar({"winfo", "children", m + ".botones"}).elementos())
      if (texto_de(w.str()) == "Enviar") clic(w.str());
  });
  a = std::make_unique<App>();
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"set", a->var_estado()}).str() == "No se pudo enviar el reporte."; }));
  ASSERT_TRUE(std::filesystem::exists(app::REPORTE_PENDIENTE));
  EXPECT_EQ(nucleo::leer(app::REPORTE_PENDIENTE), guardado);

  a.reset();
  reporte_ok_ = true;
  al_modal([](const std::string& m) {
    for (const auto& w : tk::llamar({"winfo", "children", m + ".botones"}).elementos())
      if (texto_de(w.str()) == "Enviar") clic(w.str());
  });
  a = std::make_unique<App>();
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"set", a->var_estado()}).str() == "Reporte enviado. ¡Gracias!"; }));
  EXPECT_FALSE(std::filesystem::exists(app::REPORTE_PENDIENTE));
  EXPECT_EQ(pedidos("reporte").size(), 2u);
}

}  // namespace
