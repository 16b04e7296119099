/*
 * Composes the privacy policy once and then hands the same constant list to whoever asks. The
 * first call of SECCIONES runs armar, which writes the sections with bare titles, fills in the
 * data folder and the party responsible, and numbers the titles at the end. Later calls only
 * return a reference, so no text is built or copied again.
 */
#include "servicio/privacidad.h"

namespace privacidad {

namespace {

Secciones armar() {
  // Used in two sentences, the one that says where the data is kept and the one that says what to
  // delete, so that both name the same folder. It is text for the reader: no path is opened
  // through it here, and the ~ is shown as it stands.
  const std::string carpeta = "~/.local/share/KuvoTV";
  // Titles are written without a number; the loop below adds it. Adjacent literals join into one
  // paragraph and a comma starts the next, so each «• » item needs its comma. VERSION and
  // ACTUALIZADA are separate constants in the header: an edit of the wording here leaves them as
  // they were, while the last section promises readers that the date moves with the policy.
  Secciones s = {
      {"Quiénes somos",
       {"Kuvo TV es un reproductor de televisión por internet para Linux. No vende, no aloja ni distribuye "
        "canales, películas ni series: solo reproduce el contenido de la cuenta que te entrega tu proveedor de "
        "TV. El responsable del tratamiento de los datos es " +
        std::string(RESPONSABLE) + "."}},
      {"Qué datos se guardan en tu computador",
       {"• El usuario y la contraseña de tu cuenta de TV, solo si marcas «Recordar datos». La contraseña se "
        "guarda cifrada (AES-256-GCM) con una clave propia de tu usuario, que queda en el llavero de tu sesión "
        "cuando lo hay o, si no, en un archivo que solo tu usuario puede leer.",
        "• Tus preferencias: favoritos, vistos recientemente, dónde quedaste en una película, volumen, formato de "
        "imagen y tema.",
        "• Una copia de las listas de canales, películas y series para que el programa abra más rápido. No "
        "contiene tu usuario ni tu contraseña y se descarta sola pasados 7 días.",
        "• Un registro técnico de errores, del que se quitan tus credenciales. Si el programa se cierra por un "
        "error, te ofrece enviar un reporte anónimo (o lo envía solo si activaste los reportes automáticos): "
        "lleva el error sin enlaces, direcciones IP, carpeta personal ni credenciales, la versión del programa "
        "y el nombre del sistema.",
        "• Los televisores vinculados con «Enviar al TV», un identificador anónimo del computador, los escudos "
        "encontrados en internet y la carpeta de trabajo de los trailers, que el navegador usa sin tu cuenta "
        "de usuario del navegador.",
        "Todo esto queda en la carpeta " + carpeta +
            " de tu computador (o en $XDG_DATA_HOME/KuvoTV si la defines) y no sale de ella."}},
      {"Servicios de terceros",
       {"• Tu proveedor de TV: el programa se conecta directamente a su servidor con tus credenciales para "
        "obtener las listas y reproducir el contenido. Ese servidor se rige por las políticas de tu proveedor.",
        "• Guía deportiva, estadísticas y escudos: se descargan como listados y resultados públicos de la página "
        "de partidos televisados y de ESPN. Para un escudo que falta solo se envía a ESPN el nombre del equipo; "
        "ninguna de estas consultas lleva datos tuyos.",
        "• Programación de los canales: cuando tu proveedor no la entrega, se usan los archivos públicos de EPG "
        "Share. El canal se empareja en tu computador, sin enviar lo que ves.",
        "• Saltar intros, resúmenes y créditos: solo se envían el código de la serie, la temporada, el episodio "
        "y la duración al servicio abierto de marcas de salto.",
        "• Trailers: se muestran con el reproductor de YouTube dentro del programa; YouTube (Google) puede "
        "recibir datos técnicos como tu dirección IP. El servidor de Kuvo TV recibe solo el título y el año para "
        "encontrar el trailer oficial.",
        "• Enviar al TV: las órdenes firmadas viajan solo dentro de tu red local hacia el TV vinculado y no "
        "llevan tu usuario, tu contraseña ni las direcciones de los canales.",
        "• Actualizaciones: el instalador se descarga del servidor de Kuvo TV por HTTPS y su firma digital se "
        "verifica antes de instalarlo.",
        "• Reproducción con VLC (VideoLAN): funciona dentro de tu computador y no envía datos."}},
      {"Seguridad",
       {"La contraseña guardada en tu computador va cifrada. Ningún sistema es 100 % infalible: si detectamos un "
        "incidente que afecte tus datos, te avisaremos y tomaremos las medidas que exige la ley."}},
      {"Tus derechos",
       {"Según la ley chilena de protección de datos personales puedes pedir acceso a tus datos, su "
        "rectificación, su eliminación, oponerte a su tratamiento y pedir su portabilidad. Para ejercerlos, "
        "escribe al administrador de Kuvo TV por el canal de contacto de la página de descarga del programa, "
        "indicando qué pides. Responderemos dentro de los plazos legales.",
        "Para borrar los datos guardados en tu computador basta con eliminar la carpeta " + carpeta + "."}},
      {"Menores de edad",
       {"Kuvo TV no está dirigido a menores de 14 años. Si eres padre, madre o tutor y crees que un menor nos "
        "entregó datos, puedes pedir que se eliminen."}},
      {"Cambios a esta política",
       {"Si cambia la forma en que tratamos los datos, actualizaremos esta política y su fecha de actualización, "
        "y avisaremos dentro del programa de los cambios importantes."}},
  };
  // The number comes from the position: index 0 gives «1. Quiénes somos» and index 6 «7. Cambios a
  // esta política», so a section inserted in the middle renumbers those after it. It must run once
  // per list, as a second pass would give «1. 1. Quiénes somos».
  for (std::size_t i = 0; i < s.size(); ++i) s[i].first = std::to_string(i + 1) + ". " + s[i].first;
  return s;
}

}  // namespace

const Secciones& SECCIONES() {
  // Initialised on the first call, and the language makes other threads that arrive meanwhile wait
  // for it. Should armar throw, for lack of memory, the static stays unset and the next call tries
  // again. The reference stays valid until statics are destroyed at exit.
  static const Secciones s = armar();
  return s;
}

}  // namespace privacidad
