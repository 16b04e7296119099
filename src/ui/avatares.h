// The two pictures of the top bar and the pictures other screens borrow: the profile's cat
// face (or a circle in its colour), and the theme's crest (or a round badge in the theme's own
// colours with its initials). Faces are decoded once per (face, side, blinking) for the whole
// run, failures included; crests are read at each paint, and a crest that cannot be read is
// logged once per file. Owned by the skeleton, it outlives every rebuild. UI thread.
#pragma once

#include "ui/esqueleto_reglas.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

class App;

namespace tk {
class Foto;
}

class Avatares {
 public:
  explicit Avatares(App& app);

  std::shared_ptr<tk::Foto> img_kuvo(int n, int lado, bool pestanea = false);
  // The current profile on the profile chip; nothing before the top bar exists.
  void pintar_perfil();
  // The theme's crest or badge on the account avatar; the name does not change it.
  void dibujar_avatar(std::string_view nombre = {});
  std::shared_ptr<tk::Foto> img_escudo(std::string_view tema_id, int w, int h);
  static void distintivo(const std::string& cv, std::string_view tema_id, int w, int h);

 private:
  std::shared_ptr<tk::Foto> avatar_img_;  // the crest the avatar shows, held for Tk
  App& app_;
  esqueleto::CacheCaras<tk::Foto> kuvos_img_;
  std::set<std::string> escudos_malos_;  // crest files already reported
};
