/*
 * Hands a picture's size, RGBA bytes and step to a Tk photo, and builds a picture from a photo's
 * size and bytes.
 */
#include "imagen/foto.h"

#include "tk/tk.h"

namespace imagen {

std::shared_ptr<tk::Foto> a_foto(const Imagen& img) {
  return tk::Foto::desde_rgba(img.ancho(), img.alto(), img.datos(), img.paso());
}

void poner_en_foto(tk::Foto& foto, const Imagen& img) { foto.poner(img.ancho(), img.alto(), img.datos(), img.paso()); }

Imagen desde_foto(const tk::Foto& foto) { return Imagen(foto.ancho(), foto.alto(), foto.leer_rgba()); }

}  // namespace imagen
