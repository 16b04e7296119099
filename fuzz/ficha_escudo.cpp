// The vendor back end's crest answer, asked when the team search found nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/escudos.h"
#include "imagen/imagen.h"

// Answers the team search with an empty result list and "/ficha" requests with the input, so that
// the back end's answer is what the online search has left to read, then looks the name up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  escudos::Escudos::Config c;
  c.en_linea = true;
  c.base_busqueda = "https://busqueda.invalid";
  c.base_backend = "https://backend.invalid";
  c.pedir = [&](const red::Peticion& p) {
    if (p.url.find("/ficha") != std::string::npos) return red::Respuesta{200, {}, cuerpo, p.url};
    return red::Respuesta{200, {}, R"({"results": []})", p.url};
  };
  c.bajar = [](const std::string& url) {
    // The address alone decides: an odd length gives a 1x1 image, an even one a null pointer, so
    // both outcomes of a download can occur.
    return url.size() % 2 ? std::make_shared<const imagen::Imagen>(1, 1) : std::shared_ptr<const imagen::Imagen>();
  };
  c.reloj = [] { return 1'800'000'000.0; };
  escudos::Escudos e(c);
  e.buscar_en_linea("club x", "Club X");
  (void)e.buscar("Club X");
  return 0;
}
