// What the systemd stand-in (systemd_falso.sh) was asked: the words of each command, in order.
#pragma once

#include "soporte/leer_archivo.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fakes {

// `registro` is the file named by KUVO_PRUEBA_SYSTEMD_REGISTRO: a line per command, its words
// ended by tabs.
inline std::vector<std::vector<std::string>> ordenes_systemd(const std::filesystem::path& registro) {
  std::vector<std::vector<std::string>> r;
  std::istringstream in(soporte::leer(registro));
  for (std::string linea; std::getline(in, linea);) {
    std::vector<std::string> w;
    std::istringstream l(linea);
    for (std::string p; std::getline(l, p, '\t');) w.push_back(p);
    r.push_back(w);
  }
  return r;
}

}  // namespace fakes
