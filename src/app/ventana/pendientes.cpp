#include "app/ventana/pendientes.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "app/ventana/cache_escudos.h"
#include "app/ventana/cierre.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/esqueleto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

void Detalle::abrir(const app::Json& it) {
  app_._detalle_it = std::make_shared<const nlohmann::ordered_json>(it);
  // A card without episodes takes the keyboard's sub-zone, as the real card will.
  app_._zona_lista = "detalle";
  app_.navegacion->vista = "ficha";
  app_.navegacion->_mostrar_vista();
}

void Detalle::_ocultar_detalle() {
  app_._detalle_it = nullptr;
  if (app_.navegacion->vista != "ficha") return;
  app_.navegacion->vista = "muro";
  app_.navegacion->_mostrar_vista();
}

void Detalle::_quitar_seguir(const ItemCatalogo& it, bool ficha) {
  (void)ficha;
  const std::string k = app_.memoria->_kp(it);
  app_.cfg->setdefault("progreso", app::Json::object())[k] = 0;
  if (auto& l = app_.cfg->setdefault("progreso_len", app::Json::object()); l.is_object()) l.erase(k);
  app_._guardar_config();
  app_.estado("Quitado de Continuar viendo.");
}

std::optional<app::HiloSuelto> Recordatorios::_dejar_avisos() { return std::nullopt; }
