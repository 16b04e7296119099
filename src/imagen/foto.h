// Pictures to and from Tk photos. UI thread only.
#pragma once

#include "imagen/imagen.h"

#include <memory>

namespace tk {
class Foto;
}

namespace imagen {

std::shared_ptr<tk::Foto> a_foto(const Imagen& img);
// Replaces the photo's content (and size) with the picture.
void poner_en_foto(tk::Foto& foto, const Imagen& img);
Imagen desde_foto(const tk::Foto& foto);

}  // namespace imagen
