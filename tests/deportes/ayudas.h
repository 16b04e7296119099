// Helpers shared by the tests of this folder.
#pragma once

#include "soporte/carpeta_temporal.h"

#include <zlib.h>

#include <chrono>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalogo/item.h"
#include "deportes/hora_chile.h"

namespace prueba {

// A live channel record.
inline ItemCatalogo canal(std::string id, std::string n, std::string cid = "1") {
  ItemCatalogo c;
  c.poner_tipo(TipoItem::vivo);
  c.poner_id(std::move(id));
  c.poner_nombre(std::move(n));
  c.poner_categoria(std::move(cid));
  return c;
}

// A Chile wall time.
inline hora_chile::FechaHora chile(int a, unsigned m, unsigned d, int h = 0, int mi = 0) {
  using namespace std::chrono;
  return hora_chile::FechaHora{local_days{year{a} / month{m} / day{d}} + hours{h} + minutes{mi}};
}

// One gzip member holding `texto`.
inline std::string gzip(std::string_view texto) {
  z_stream z;
  std::memset(&z, 0, sizeof z);
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string r(deflateBound(&z, texto.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(r.data());
  z.avail_out = static_cast<uInt>(r.size());
  const int e = deflate(&z, Z_FINISH);
  r.resize(z.total_out);
  deflateEnd(&z);
  if (e != Z_STREAM_END) throw std::runtime_error("deflate");
  return r;
}

// A file of tests/data/deportes.
inline std::string fixture(const std::string& nombre) {
  const char* base = std::getenv("KUVO_DATOS_PRUEBA");
  const std::string ruta = std::string(base ? base : KUVO_DATOS_PRUEBA) + "/deportes/" + nombre;
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw std::runtime_error("falta " + ruta);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The Unix time of a UTC date and time of day.
inline double utc(int a, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
  using namespace std::chrono;
  const sys_seconds t = sys_days{year{a} / month{m} / day{d}} + hours{h} + minutes{mi} + seconds{s};
  return static_cast<double>(t.time_since_epoch().count());
}

// A fresh folder, removed with the object.
using Carpeta = CarpetaTemporal;

}  // namespace prueba
