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

std::optional<app::HiloSuelto> Recordatorios::_dejar_avisos() { return std::nullopt; }

bool Recordatorios::rec_alternar(const std::string& k, const std::string& evento) {
  const bool marcado = !marcados_.erase(k);
  if (marcado) marcados_.insert(k);
  app_.estado(marcado ? "Te aviso 10 min antes y al empezar · " + evento : std::string("Recordatorio quitado"));
  return marcado;
}
