/*
 * Adds font files to fontconfig's current configuration and asks that same configuration about
 * families, so a font registered here is also found by familia_instalada().
 */
#include "plataforma/fuentes.h"

#include <fontconfig/fontconfig.h>

#include <string>

namespace plataforma {

bool registrar_fuente(const std::filesystem::path& archivo) {
  const auto* ruta = reinterpret_cast<const FcChar8*>(archivo.c_str());
  // fontconfig takes a file with no face in it without complaint; we do not.
  if (FcFreeTypeQueryAll(ruta, -1, nullptr, nullptr, nullptr) == 0) return false;
  return FcConfigAppFontAddFile(FcConfigGetCurrent(), ruta) == FcTrue;
}

bool familia_instalada(std::string_view familia) {
  const std::string f(familia);
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  // FcFontList returns real matches alone, where FcFontMatch would offer a substitute for a
  // missing family.
  FcFontSet* fs = FcFontList(nullptr, p, os);
  const bool hay = fs && fs->nfont > 0;
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return hay;
}

}  // namespace plataforma
