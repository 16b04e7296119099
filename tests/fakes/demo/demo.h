// Everything the program talks to, served on 127.0.0.1 so that it can be tried without an IPTV
// account: the Xtream panel with a medium catalogue, the vendor back end (server lookup, guide
// rules, error reports, update check, info cards, trailer lookup, profile sync and its
// realtime channel), the sports API (every table, ranking and cup of the statistics page, the
// team search over those tables, and a Chilean scoreboard with matches in play) with the
// guide's listings page, and the XMLTV folder of the now-and-next guide. The back end and the XMLTV folder answer over HTTPS with a
// CA made at start-up, written beside the system's trust store in one bundle for the program
// to trust.
// Nothing is announced on the network: no device of any kind is advertised. Any thread.
#pragma once

#include "fakes/xtream_falso.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace demo {

struct Opciones {
  int puerto = 0;  // of the panel; 0: any free one
  std::string usuario = "demo";
  std::string clave;  // empty: a random one
  fakes::OpcionesCatalogo catalogo{500, 2000, 300, 1};
};

class Demo {
 public:
  explicit Demo(Opciones opciones = {});
  ~Demo();
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  fakes::XtreamFalso& panel();
  const fakes::CuentaXtream& cuenta() const;
  std::string backend() const;     // scheme and host of the back end's functions
  std::string deportes() const;    // scheme and host of the sports API
  std::string cartelera() const;   // the listings page
  std::string xmltv() const;       // the XMLTV folder, ending in "/"
  std::string confianza() const;   // the CA bundle file: the system's store and the demo's CA
  int reportes() const;            // error reports received

  // What scripts/demo.sh reads, as NAME=value pairs.
  std::vector<std::pair<std::string, std::string>> variables() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The listings page of the guide, four days from today: today the matches of the panel's
// event channels at their hour in Chile, and every day a few more; each names a broadcaster
// the panel carries, as the page writes it ("Mega", "ESPN 2"), never a channel's own name.
std::string cartelera_demo(const fakes::CatalogoXtream& catalogo);
// An XMLTV file (not compressed) with every live channel of the panel under its own name and
// a programme an hour from three hours ago to a day and a half ahead of `ahora`.
std::string xmltv_demo(const fakes::CatalogoXtream& catalogo, long long ahora);

}  // namespace demo
