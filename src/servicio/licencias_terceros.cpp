#include "servicio/licencias_terceros.h"

namespace licencias_terceros {

// A paragraph is one element of the inner list, written as adjacent string literals that the
// language joins. The comma alone ends a paragraph: «Dibujo de texto» has three literals and one
// comma between them, so two paragraphs. Drop that comma and the text still compiles, as one
// paragraph; add one inside a sentence and it is cut in two. A piece that ends mid-sentence
// carries its own trailing space, since joining adds none.
Secciones SECCIONES(std::string_view version_vlc) {
  // An empty version leaves the bare name, so the first title reads «Reproductor multimedia:
  // libVLC (VideoLAN)» with no stray space; «3» gives «Reproductor multimedia: libVLC 3
  // (VideoLAN)». The version goes in as it comes, neither trimmed nor checked. It is copied to a
  // string first because a literal and a string_view have no + between them before C++26.
  const std::string vlc = version_vlc.empty() ? std::string("libVLC") : "libVLC " + std::string(version_vlc);
  return {
      {"Reproductor multimedia: " + vlc + " (VideoLAN)",
       {"Reproduce los canales, películas y series. Kuvo TV no trae una copia propia: usa la biblioteca libVLC y "
        "los módulos de VLC que instala Debian en el sistema (paquetes libvlc5, libvlccore9, vlc-plugin-base y "
        "vlc-plugin-video-output), salvo que pongas una en la carpeta vlc del programa.",
        "libVLC se distribuye bajo la GNU Lesser General Public License 2.1 o posterior (LGPL). Varios de sus "
        "módulos y de las bibliotecas que estos usan se distribuyen bajo la GNU General Public License (GPL), "
        "entre ellos los decodificadores de FFmpeg, que Debian compila con sus partes GPL.",
        "El texto de la licencia y los avisos de autoría están en el archivo " + std::string(COPYRIGHT_VLC) +
            " del paquete instalado. El código fuente de VLC está en https://code.videolan.org/videolan/vlc y el "
            "de los paquetes de Debian en https://sources.debian.org/src/vlc/.",
        "El programa carga libVLC al arrancar: la de la carpeta vlc del programa (libvlc.so.5 con su carpeta "
        "plugins) cuando existe, si no la del sistema. Así puedes reemplazarla por una compilación propia de "
        "libVLC 3 compatible."}},
      {"Decodificadores de audio y video",
       {"Los módulos de VLC decodifican con FFmpeg (libavcodec, libavformat y afines) de Debian, compilado con "
        "la opción --enable-gpl: en esta forma esas bibliotecas se distribuyen bajo la GPL 2 o posterior. Su "
        "código fuente está en https://ffmpeg.org y https://sources.debian.org/src/ffmpeg/."}},
      {"Dibujo de texto",
       {"Los subtítulos de VLC y el texto de los dibujos del programa se trazan con FreeType.",
        "Portions of this software are copyright © The FreeType Project (www.freetype.org). All rights reserved. "
        "FreeType se distribuye bajo la FreeType License (FTL) o la GPL 2, a elección; Debian la entrega con ambas."}},
      {"Otras bibliotecas de los módulos de VLC",
       {"Los módulos de VLC usan otras bibliotecas del sistema, por ejemplo libxcb (licencia MIT/X11) para la "
        "salida de video y GnuTLS (LGPL 2.1 o posterior) para las conexiones seguras, cada una bajo su propia "
        "licencia. Los avisos completos de cada paquete instalado están en /usr/share/doc/<paquete>/copyright."}},
      {"El programa y sus bibliotecas",
       {"Kuvo TV está escrito en C++ y usa la biblioteca estándar de GCC (libstdc++, GPL 3 con la excepción de "
        "bibliotecas de ejecución de GCC). Estas bibliotecas del sistema se enlazan dinámicamente:",
        "• Tcl/Tk 8.6, la interfaz gráfica: licencia de Tcl/Tk (estilo BSD).",
        "• OpenSSL 3: Apache License 2.0.",
        "• zlib: licencia zlib.",
        "• libcurl: licencia curl (estilo MIT).",
        "• PCRE2: licencia BSD con excepción para bibliotecas.",
        "• ICU: Unicode License.",
        "• libvips: LGPL 2.1 o posterior.",
        "• Cairo: LGPL 2.1 o Mozilla Public License 1.1; fontconfig: licencia estilo MIT.",
        "• libxml2 y pugixml: licencia MIT.",
        "• libX11, libXext, libXrandr y libXss: licencia MIT/X11.",
        "• libcanberra y libsecret: LGPL 2.1 o posterior.",
        "Y estas, incluidas al compilar:",
        "• nlohmann/json y cpp-httplib: licencia MIT.",
        "• simdjson: Apache License 2.0.",
        "• Boost (Asio y Beast): Boost Software License 1.0.",
        "Los avisos completos están en /usr/share/doc/<paquete>/copyright de cada paquete instalado."}},
      {"Fuentes tipográficas",
       {"Los títulos de los temas usan fuentes de paquetes de Debian, copiadas en la carpeta assets/fuentes del "
        "programa junto con su aviso de licencia (assets/fuentes/licencias):",
        "• Bebas Neue, Comfortaa, Courier Prime, Ferrite Core y Klaudia: SIL Open Font License 1.1.",
        "• B612 Mono: SIL Open Font License 1.1, Eclipse Public License 2.0 y Eclipse Distribution License 1.0.",
        "• Fantasma: dominio público (CC0 1.0).",
        "El resto del texto usa las fuentes del sistema (Noto, DejaVu y Noto Color Emoji).",
        "Las ilustraciones de los temas (escenas, emblemas y escudos) son dibujos propios del programa."}},
      {"Datos deportivos",
       {"Calendarios y resultados de ESPN y de la página de partidos televisados, mostrados solo como "
        "referencia. Los escudos y logos pertenecen a sus dueños."}},
      {"Datos de películas y series",
       {"Las carátulas y fondos de respaldo, el reparto, la dirección, las sagas de «Más como esto» y los títulos "
        "alternativos de una película o serie (para encontrarla por su nombre en otro país) llegan desde el "
        "servidor de Kuvo TV, que los toma de bases de datos externas; pertenecen a sus autores y se muestran "
        "solo como referencia.",
        "Las marcas para saltar intros, resúmenes y créditos vienen del servicio abierto de marcas de salto, según "
        "sus condiciones; solo se consultan el código de la serie, la temporada, el episodio y la duración."}},
      {"Guía de programación y trailers",
       {"Los archivos XMLTV públicos de EPG Share, mostrados solo como referencia.",
        "Los trailers se reproducen con el reproductor oficial de YouTube en una ventana del navegador del "
        "sistema (Chromium si está instalado), sin descargar ni extraer el video, y quedan sujetos a los "
        "términos de servicio de YouTube."}},
  };
}

}  // namespace licencias_terceros
