// The stand-in browser (tests/fakes/navegador) in Chromium's place for the trailers, with the
// program's state in a folder of its own: what the stand-in noted, and its window. Made before
// the window and gone after it.
#pragma once

#include "plataforma/ventanas_ajenas.h"
#include "servicio/trailer.h"
#include "soporte/carpeta_temporal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace navegador_sustituto {

// The answer of get_vod_info for a film whose trailer is `trailer`.
inline std::string info_con_trailer(const std::string& trailer) {
  return nlohmann::json({{"info", {{"plot", "Sinopsis de prueba."}, {"genre", "Drama"}, {"releasedate", "1990-05-01"},
                                   {"youtube_trailer", trailer}}},
                         {"movie_data", {{"stream_id", 1}}}})
      .dump();
}

class NavegadorSustituto {
 public:
  NavegadorSustituto() {
    if (const char* antes = std::getenv("XDG_STATE_HOME")) estado_antes_ = antes;
    ::setenv("XDG_STATE_HOME", estado_.ruta().c_str(), 1);
    trailer::NAVEGADOR = std::string(KUVO_BINARIOS) + "/tests/fakes/navegador/navegador_falso";
  }
  ~NavegadorSustituto() {
    trailer::NAVEGADOR.clear();
    if (estado_antes_.empty())
      ::unsetenv("XDG_STATE_HOME");
    else
      ::setenv("XDG_STATE_HOME", estado_antes_.c_str(), 1);
  }
  NavegadorSustituto(const NavegadorSustituto&) = delete;
  NavegadorSustituto& operator=(const NavegadorSustituto&) = delete;

  std::filesystem::path perfil() const { return estado_.ruta() / "KuvoTV" / "trailer"; }
  // The lines the stand-in noted, in their order.
  std::vector<std::string> registro() const {
    std::vector<std::string> r;
    std::ifstream f(perfil() / "navegador_falso.log");
    for (std::string l; std::getline(f, l);) r.push_back(l);
    return r;
  }
  // The stand-in's next starts end before any window with `lineas` numbered lines on their
  // error output, until `arrancar_bien`. Told in a file, not the environment, which the
  // program's threads read while it runs.
  void fallar_al_arrancar(int lineas) const {
    std::filesystem::create_directories(perfil());
    std::ofstream(perfil() / "navegador_falso.falla") << lineas;
  }
  void arrancar_bien() const { std::filesystem::remove(perfil() / "navegador_falso.falla"); }
  bool anotado(const std::string& prefijo) const {
    const auto r = registro();
    return std::any_of(r.begin(), r.end(), [&](const std::string& l) { return l.starts_with(prefijo); });
  }
  // The stand-in's window: our title and the process id it noted; 0 while there is none.
  unsigned long ventana() const {
    long pid = 0;
    for (const auto& l : registro())
      if (l.starts_with("inicio ")) pid = std::stol(l.substr(7));
    for (const auto& v : plataforma::ventanas_clientes())
      if (pid != 0 && v.pid == pid && v.titulo == trailer::TITULO_VENTANA) return v.id;
    return 0;
  }

 private:
  CarpetaTemporal estado_;
  std::string estado_antes_;
};

}  // namespace navegador_sustituto
