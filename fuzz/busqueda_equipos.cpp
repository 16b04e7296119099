// The sports API's team search answer, as the online crest search reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/escudos.h"

// Serves the input as the body of the search answers given to one Escudos object, runs a single
// online search, then asks that object for the crest and the sport by the same name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  escudos::Escudos::Config c;
  c.en_linea = true;
  c.base_busqueda = "https://busqueda.invalid";
  c.pedir = [&](const red::Peticion& p) {
    // A request with "/ficha" in its address gets a 404, so the input is read only through the
    // other requests.
    if (p.url.find("/ficha") != std::string::npos) return red::Respuesta{404, {}, "", p.url};
    return red::Respuesta{200, {}, cuerpo, p.url};
  };
  c.bajar = [](const std::string&) { return std::shared_ptr<const imagen::Imagen>(); };
  c.reloj = [] { return 1'800'000'000.0; };
  escudos::Escudos e(c);
  e.buscar_en_linea("deportes concepcion", "Deportes Concepción");
  (void)e.buscar("Deportes Concepción");
  (void)e.deporte_de("Deportes Concepción");
  return 0;
}
