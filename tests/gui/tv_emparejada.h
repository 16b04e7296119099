// A fake companion TV on 127.0.0.1 paired with the window's PC as the send window pairs it, the
// way a film reaches it through "ENVIAR A…", and the orders it received.
#pragma once

#include "app/entorno_nucleo.h"
#include "app/ventana/app.h"
#include "catalogo/item.h"
#include "fakes/tv_falso.h"
#include "fakes/udp_falso.h"
#include "gui/envio_tv_por_dentro.h"
#include "tk/tk.h"
#include "tv/envio.h"
#include "tv/enviar_tv.h"
#include "tv/ventana/envio_tv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tv_emparejada {

// A press and release of the first button on `w`, at (x, y) inside it.
inline void presionar(const std::string& w, int x = 3, int y = 3) {
  tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", x, "-y", y});
  if (tk::existe(w)) tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", x, "-y", y});
  tk::actualizar();
}

class TvEmparejada {
 public:
  using Json = nlohmann::ordered_json;

  fakes::TvFalso& tv() { return *tv_; }

  // The orders "repro" that reached the TV with this command, in arrival order.
  std::vector<Json> repro(const std::string& que) const {
    std::vector<Json> r;
    for (const auto& o : tv_->ordenes())
      if (o.motivo.empty() && o.cuerpo.value("accion", "") == "repro" && o.cuerpo.value("que", "") == que)
        r.push_back(o.cuerpo);
    return r;
  }

  // Pairs the PC of `a` with the TV the way the send window does, and stores it.
  void emparejar(App& a) {
    const enviar_tv::TvEncontrado t{"tv-sala", "Kuvo · Sala", "127.0.0.1", tv_->puerto_http()};
    EnvioTv& e = *a.envio_tv();
    const std::string mi = e.mi_id_remoto();
    ASSERT_TRUE(enviar_tv::pedir_codigo(t, mi, "PC Prueba").value("ok", false));
    const auto par = enviar_tv::confirmar(t, mi, tv_->codigo());
    ASSERT_TRUE(par.tv) << par.error;
    EnvioTvPorDentro(e).guardar_tvs({envio::registro_de(*par.tv)});
  }

  // `peli` through "ENVIAR A…": the paired TV's row sends it.
  void enviar(App& a, const std::shared_ptr<const ItemCatalogo>& peli) {
    EnvioTv& e = *a.envio_tv();
    auto d = e.destinos();
    d.tv.difusion = "127.0.0.1";
    d.tv.puerto = tv_->puerto_udp();
    d.tv.ms = 700;
    d.mdns = {"127.0.0.1", mudo_.puerto(), 0};
    d.mdns_ms = 300;
    d.ssdp = {"127.0.0.1", mudo_.puerto(), 0};
    d.ssdp_ms = 300;
    e.poner_destinos(d);
    auto envios = [&] {
      std::size_t n = 0;
      for (const auto& o : tv_->ordenes()) n += o.motivo.empty() && o.cuerpo.value("accion", "") == "vod";
      return n;
    };
    const std::size_t antes = envios();
    e.ventana_enviar_tv(peli);
    std::string fila;
    ASSERT_TRUE(nucleo::bombear_hasta([&] {
      const std::string c = e.ventana() + ".cuerpo";
      if (e.ventana().empty() || !tk::existe(c)) return false;
      for (const auto& h : tk::llamar({"winfo", "children", c}).elementos())
        if (tk::existe(h.str() + ".i") && tk::llamar({h.str() + ".i", "cget", "-text"}).str() == "📺  Sala")
          fila = h.str() + ".i";
      return !fila.empty();
    }, 15000));
    presionar(fila);
    ASSERT_TRUE(nucleo::bombear_hasta([&] { return envios() == antes + 1 && e.ventana().empty(); }, 15000));
  }

 private:
  std::unique_ptr<fakes::TvFalso> tv_ = std::make_unique<fakes::TvFalso>();
  fakes::RespondedorUdp mudo_{[](const std::string&) { return std::vector<std::string>{}; }};
};

}  // namespace tv_emparejada
