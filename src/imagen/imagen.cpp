/*
 * Keeps pictures as rows of RGBA pixels, four bytes each, and leaves decoding, encoding, scaling,
 * blurring and blending to an engine module opened at run time. Those operations go through
 * con_motor, which gets the function table from cargar_motor and turns a failed answer into Error.
 * The engine writes its result into a vector through en_vector, and a picture made from it has its
 * size checked by the Imagen constructor. Loading is tried once for the whole process and its
 * outcome kept, so a failed start fails later operations with the same reason. Filling, plain
 * cropping and alpha multiplication are done here without the engine.
 */
#include "imagen/imagen.h"

#include "imagen/motor.h"
#include "plataforma/archivos.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>
#include <string>
#include <unistd.h>

namespace imagen {

namespace {

// libvips' start writes its install folder into the environment when it finds none there, and
// the module starts on whichever thread asks first for a picture: a write to the environment
// then races with every other thread's reads of it (a crash seen in the window's cursor set-up).
// Named before main, while the process has one thread, it is only read.
[[maybe_unused]] const bool entorno_del_motor = [] {
  ::setenv("VIPSHOME", KUVO_VIPS_PREFIJO, 0);
  // The 0 passed to setenv keeps a value already set in the environment. The bool exists so that
  // the call runs as a static initialiser.
  return true;
}();

}  // namespace

// Accepts "#rgb" and "#rrggbb" in either letter case and answers none for anything else. The alpha
// is 255 in every colour it returns.
std::optional<Color> color_hex(std::string_view t) {
  if (t.empty() || t[0] != '#') return std::nullopt;
  t.remove_prefix(1);
  if (t.size() != 3 && t.size() != 6) return std::nullopt;
  auto digito = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int v[6];
  for (std::size_t i = 0; i < t.size(); ++i)
    if ((v[i] = digito(t[i])) < 0) return std::nullopt;
  // A short digit is multiplied by 17, which repeats it: 8 becomes 136, or 0x88. So "#f80" gives
  // 255, 136, 0, the same as "#ff8800" read in pairs.
  auto canal = [&](int i) {
    return static_cast<std::uint8_t>(t.size() == 3 ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1]);
  };
  return Color{canal(0), canal(1), canal(2), 255};
}

// --- Imagen -------------------------------------------------------------------------------

namespace {
// Negative sizes are refused before the casts, which would turn -1 into a huge count. The product
// is worked out in size_t because 30000 × 30000 × 4 is already beyond an int.
std::size_t tam_bytes(int ancho, int alto) {
  if (ancho < 0 || alto < 0) throw Error("tamaño de imagen negativo");
  return static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto) * 4;
}
}  // namespace

Imagen::Imagen(int ancho, int alto, Color relleno)
    : ancho_(ancho), alto_(alto), px_(tam_bytes(ancho, alto)) {
  // The pixels start zeroed: transparent black needs no pass.
  if (relleno.r || relleno.g || relleno.b || relleno.a) rellenar(relleno);
}

// Takes over the caller's bytes without copying when they are moved in. The check reads px_, since
// rgba has been emptied by the time the body runs.
Imagen::Imagen(int ancho, int alto, std::vector<std::uint8_t> rgba)
    : ancho_(ancho), alto_(alto), px_(std::move(rgba)) {
  if (px_.size() != tam_bytes(ancho, alto)) throw Error("los datos no miden ancho × alto × 4");
}

Color Imagen::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= ancho_ || y >= alto_) throw Error("pixel fuera de la imagen");
  const std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * ancho_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Overwrites the four bytes as given, with no blending with what was there.
void Imagen::poner(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= ancho_ || y >= alto_) throw Error("pixel fuera de la imagen");
  std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * ancho_ + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Imagen::rellenar(Color c) {
  // With no pixels there is no room for even the first four bytes copied below.
  if (px_.empty()) return;
  // One pixel, then the filled part doubled in block copies.
  const std::uint8_t p[4] = {c.r, c.g, c.b, c.a};
  std::copy_n(p, 4, px_.data());
  for (std::size_t hecho = 4; hecho < px_.size();) {
    // For 5 pixels (20 bytes) the filled part grows 4, 8, 16, and the last copy is min(16, 4) = 4
    // bytes. A copy never exceeds what is already filled, so source and destination do not
    // overlap.
    const std::size_t n = std::min(hecho, px_.size() - hecho);
    std::copy_n(px_.data(), n, px_.data() + hecho);
    hecho += n;
  }
}

// Callable only on a picture being given up. The size goes to zero so that what remains agrees
// with its emptied buffer.
std::vector<std::uint8_t> Imagen::soltar() && {
  ancho_ = alto_ = 0;
  return std::move(px_);
}

// --- the picture engine ----------------------------------------------------------------------

namespace {

// The engine numbers the formats as Formato does.
static_assert(static_cast<int>(Formato::jpeg) == 0 && static_cast<int>(Formato::png) == 1 &&
              static_cast<int>(Formato::gif) == 2 && static_cast<int>(Formato::webp) == 3);

// A null tabla means that the engine could not be used, and fallo then holds the reason.
struct Motor {
  const motor::Tabla* tabla = nullptr;
  std::string fallo;
};

// The folders the loader looks in for the program's own libraries (its RUNPATH among them), as
// the loader lists them. The module is looked up here rather than by dlopen: an interposed
// dlopen (the address sanitizer's) searches its own folders instead of the program's.
std::vector<std::string> carpetas_de_busqueda() {
  std::vector<std::string> r;
  // A null name gives a handle on the running program itself, whose search list is the one wanted.
  void* programa = ::dlopen(nullptr, RTLD_NOW);
  if (!programa) return r;
  Dl_serinfo tam;
  if (::dlinfo(programa, RTLD_DI_SERINFOSIZE, &tam) == 0) {
    // The path list has a variable length, so it needs a raw buffer; max_align_t units keep it
    // aligned for Dl_serinfo. The + 1 covers the remainder: with 32-byte units, 100 bytes take 4
    // units.
    std::vector<std::max_align_t> espacio(tam.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(espacio.data());
    // The size request is repeated on the real buffer because it fills in the header that
    // RTLD_DI_SERINFO relies on. The names are copied into strings, as they live in that buffer.
    if (::dlinfo(programa, RTLD_DI_SERINFOSIZE, info) == 0 && ::dlinfo(programa, RTLD_DI_SERINFO, info) == 0)
      for (unsigned i = 0; i < info->dls_cnt; ++i) r.emplace_back(info->dls_serpath[i].dls_name);
  }
  ::dlclose(programa);
  return r;
}

// The engine's module, opened once by the first picture of any thread. It is found beside the
// program (its RUNPATH); without it every picture fails with the reason.
const Motor& cargar_motor() {
  static Motor m;
  static std::once_flag hecho;
  // Threads that arrive during the load wait for it. Failures return normally, which counts as
  // done, so they are not tried again in this process.
  std::call_once(hecho, [] {
    std::string ruta;
    // The first folder with a readable module wins, in the loader's own order.
    for (const auto& carpeta : carpetas_de_busqueda()) {
      const std::string r = carpeta + "/" + motor::MODULO;
      if (::access(r.c_str(), R_OK) == 0) {
        ruta = r;
        break;
      }
    }
    if (ruta.empty()) {
      m.fallo = std::string("no se encontró el motor de imágenes (") + motor::MODULO + ")";
      return;
    }
    // RTLD_NOW makes an unresolved symbol fail here, with a message, rather than at a later call.
    // RTLD_LOCAL keeps the module's symbols out of other libraries' lookups. The handle is not
    // closed after success, because the table's functions must stay loaded.
    void* modulo = ::dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!modulo) {
      // dlerror clears its message when read, so it is called once and the pointer kept.
      const char* por_que = ::dlerror();
      m.fallo = "no se pudo abrir el motor de imágenes (" + ruta + "): " + (por_que ? por_que : "sin detalle");
      return;
    }
    auto entrada = reinterpret_cast<motor::Entrada>(::dlsym(modulo, motor::ENTRADA));
    if (!entrada) {
      m.fallo = std::string("el motor de imágenes no es de este programa (") + motor::MODULO + ")";
      return;
    }
    char error[256] = "";
    // A null answer leaves its reason in the buffer. Only the version is read from a table until
    // it matches, and a mismatched one is never stored for use.
    const motor::Tabla* t = entrada(error, sizeof error);
    if (!t) {
      m.fallo = std::string("no se pudo iniciar el motor de imágenes: ") + error;
    } else if (t->version != motor::VERSION) {
      m.fallo = std::string("el motor de imágenes es de otra versión del programa (") + motor::MODULO + ")";
    } else {
      m.tabla = t;
    }
  });
  return m;
}

// Throws the stored reason on each call while there is no engine, so callers need no null check.
const motor::Tabla& tabla() {
  const Motor& m = cargar_motor();
  if (!m.tabla) throw Error(m.fallo);
  return *m.tabla;
}

// The engine's room for its results: a vector of ours.
std::uint8_t* en_vector(void* destino, std::size_t n) noexcept {
  // This function is noexcept, so an exception leaving it would end the program: a failed resize
  // is reported to the engine as null instead.
  try {
    auto* v = static_cast<std::vector<std::uint8_t>*>(destino);
    v->resize(n);
    return v->data();
  } catch (...) {
    return nullptr;
  }
}

// Calls the engine: f(table, error, size of error) answers 0 when it went well; its message
// otherwise becomes our Error.
template <class F>
void con_motor(F&& f) {
  // A missing engine throws here, before f runs.
  const motor::Tabla& t = tabla();
  char error[512] = "";
  // The buffer starts empty, so a failure that wrote no message still gets a general text.
  if (f(t, error, sizeof error) != 0) throw Error(error[0] ? error : "error del motor de imágenes");
}

void exigir_no_vacia(const Imagen& img) {
  if (img.vacia()) throw Error("imagen vacía");
}

// A picture the engine made of the size the caller asked for.
Imagen imagen_de(int ancho, int alto, std::vector<std::uint8_t> px) { return Imagen(ancho, alto, std::move(px)); }

// Tells the format from the leading bytes alone, not from a file name. Each comparison checks the
// length first, so short or empty input simply matches nothing.
std::optional<Formato> olfatear(std::span<const std::uint8_t> b) {
  auto empieza = [&](std::string_view m, std::size_t en = 0) {
    return b.size() >= en + m.size() && std::memcmp(b.data() + en, m.data(), m.size()) == 0;
  };
  if (empieza("\xFF\xD8\xFF")) return Formato::jpeg;
  if (empieza("\x89PNG\r\n\x1A\n")) return Formato::png;
  if (empieza("GIF87a") || empieza("GIF89a")) return Formato::gif;
  // RIFF also opens other kinds of file, such as WAV. The WEBP mark comes at byte 8, after the
  // four bytes of RIFF's length field.
  if (empieza("RIFF") && empieza("WEBP", 8)) return Formato::webp;
  return std::nullopt;
}

// Turns the system error into Error, the type the rest of this code throws, with the path in its
// message.
void escribir_atomico(const std::filesystem::path& archivo, const std::vector<std::uint8_t>& bytes) {
  try {
    plataforma::escribir_atomico(archivo, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  } catch (const std::system_error&) {
    throw Error("no se pudo escribir " + archivo.string());
  }
}

}  // namespace

// Lets the loading cost be paid ahead of the first picture. An engine that fails to load does not
// throw here: the reason is kept and thrown by the first operation that needs it.
void preparar_motor() { cargar_motor(); }

// --- decoding and writing -----------------------------------------------------------------------

Cabecera leer_cabecera(std::span<const std::uint8_t> bytes) {
  // An unknown signature is refused before the engine is asked for, so this error does not depend
  // on the engine being there.
  auto f = olfatear(bytes);
  if (!f) throw Error("formato de imagen no admitido");
  Cabecera c{*f, 0, 0};
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.cabecera(bytes.data(), bytes.size(), static_cast<int>(*f), &c.ancho, &c.alto, e, n);
  });
  return c;
}

// The engine fills the bytes and both sizes together; the constructor then throws if they
// disagree. The pixel limit is handed to the engine with the compressed bytes.
Imagen decodificar(std::span<const std::uint8_t> bytes, std::uint64_t max_pixeles) {
  auto f = olfatear(bytes);
  if (!f) throw Error("formato de imagen no admitido");
  std::vector<std::uint8_t> px;
  int ancho = 0, alto = 0;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.decodificar(bytes.data(), bytes.size(), static_cast<int>(*f), max_pixeles, en_vector, &px, &ancho,
                         &alto, e, n);
  });
  return imagen_de(ancho, alto, std::move(px));
}

std::vector<std::uint8_t> leer_bytes(const std::filesystem::path& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Error("no se pudo abrir " + archivo.string());
  // In large pieces: a byte at a time is slow for pictures of megabytes.
  std::vector<std::uint8_t> bytes;
  // The last short read sets the fail state but still delivers bytes, which is why gcount is
  // tested too. A file of 100000 bytes comes as 65536, then 34464, then 0, which ends the loop.
  char trozo[1 << 16];
  while (f.read(trozo, sizeof trozo) || f.gcount() > 0) bytes.insert(bytes.end(), trozo, trozo + f.gcount());
  // Reaching the end also sets the fail bit, so only bad() tells a real read error. An empty file
  // gives an empty vector.
  if (f.bad()) throw Error("no se pudo leer " + archivo.string());
  return bytes;
}

Imagen leer(const std::filesystem::path& archivo, std::uint64_t max_pixeles) {
  return decodificar(leer_bytes(archivo), max_pixeles);
}

std::vector<std::uint8_t> codificar_png(const Imagen& img) {
  exigir_no_vacia(img);
  std::vector<std::uint8_t> res;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.codificar_png(img.datos(), img.ancho(), img.alto(), en_vector, &res, e, n);
  });
  return res;
}

std::vector<std::uint8_t> codificar_webp(const Imagen& img, int calidad, bool sin_perdida) {
  exigir_no_vacia(img);
  std::vector<std::uint8_t> res;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.codificar_webp(img.datos(), img.ancho(), img.alto(), calidad, sin_perdida ? 1 : 0, en_vector, &res, e,
                            n);
  });
  return res;
}

std::vector<std::uint8_t> codificar_webp_maestra(const Imagen& img) {
  exigir_no_vacia(img);
  std::vector<std::uint8_t> res;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.codificar_webp_maestra(img.datos(), img.ancho(), img.alto(), en_vector, &res, e, n);
  });
  return res;
}

std::vector<std::uint8_t> codificar_png_1bit(std::span<const std::uint8_t> gris, int ancho, int alto) {
  // The input has one byte per pixel, not four: 10 × 3 needs exactly 30. Signs are tested first
  // because the casts would wrap negative sizes.
  if (ancho <= 0 || alto <= 0 || gris.size() != static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto))
    throw Error("los datos no miden ancho × alto");
  std::vector<std::uint8_t> res;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.codificar_png_1bit(gris.data(), ancho, alto, en_vector, &res, e, n);
  });
  return res;
}

// Encoding finishes before the file is touched, so a picture that cannot be encoded leaves an
// existing file as it was.
void guardar_png(const Imagen& img, const std::filesystem::path& archivo) {
  escribir_atomico(archivo, codificar_png(img));
}

void guardar_webp(const Imagen& img, const std::filesystem::path& archivo, int calidad, bool sin_perdida) {
  escribir_atomico(archivo, codificar_webp(img, calidad, sin_perdida));
}

// --- resampling ---------------------------------------------------------------------------------

Imagen escalar(const Imagen& img, int ancho, int alto) {
  exigir_no_vacia(img);
  return recortar_escalar(img, 0, 0, img.ancho(), img.alto(), ancho, alto);
}

Imagen recortar_escalar(const Imagen& img, double x0, double y0, double x1, double y1, int ancho,
                        int alto) {
  exigir_no_vacia(img);
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de destino vacío");
  // Written as a negated "all true" so that a NaN coordinate, which fails every comparison, is
  // refused too.
  if (!(x0 >= 0 && y0 >= 0 && x1 <= img.ancho() && y1 <= img.alto() && x1 > x0 && y1 > y0))
    throw Error("la caja no está dentro de la imagen");
  // The whole picture at its own size is returned as a copy, with its bytes unchanged and no
  // engine call.
  if (x0 == 0 && y0 == 0 && x1 == img.ancho() && y1 == img.alto() && ancho == img.ancho() &&
      alto == img.alto())
    return img;
  std::vector<std::uint8_t> px;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.recortar_escalar(img.datos(), img.ancho(), img.alto(), x0, y0, x1, y1, ancho, alto, en_vector, &px, e,
                              n);
  });
  return imagen_de(ancho, alto, std::move(px));
}

Imagen reducir_para_caber(const Imagen& img, int ancho, int alto) {
  exigir_no_vacia(img);
  // Only shrinks: a picture that already fits comes back at its own size.
  if (img.ancho() <= ancho && img.alto() <= alto) return img;
  // The smaller ratio makes both sides fit. For 800 × 400 into 200 × 200, k = min(0.25, 0.5) =
  // 0.25, giving 200 × 100.
  const double k = std::min(static_cast<double>(ancho) / img.ancho(), static_cast<double>(alto) / img.alto());
  // Truncation could take a thin side to zero, which recortar_escalar refuses: 2000 × 2 into 100 ×
  // 100 has k = 0.05, and the height 0.1 is raised to 1.
  return escalar(img, std::max(1, static_cast<int>(img.ancho() * k)),
                 std::max(1, static_cast<int>(img.alto() * k)));
}

// Fills the target completely without distortion by cutting the longer direction evenly at both
// ends. For 1600 × 900 into 300 × 300 the box is 900 wide, from x = 350 to 1250, at full height.
Imagen cubrir(const Imagen& img, int ancho, int alto) {
  exigir_no_vacia(img);
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de destino vacío");
  const double W = img.ancho(), H = img.alto();
  const double objetivo = static_cast<double>(ancho) / alto;
  double bw = W, bh = H;
  if (W / H > objetivo)
    bw = H * objetivo;
  else
    bh = W / objetivo;
  const double x0 = (W - bw) / 2, y0 = (H - bh) / 2;
  return recortar_escalar(img, x0, y0, x0 + bw, y0 + bh, ancho, alto);
}

namespace {
// Copies a w × h block of rows; the caller keeps both inside their pictures.
void copiar_bloque(const Imagen& de, int dx, int dy, Imagen& a, int ax, int ay, int w, int h) {
  for (int f = 0; f < h; ++f)
    std::memcpy(a.datos() + (static_cast<std::size_t>(ay + f) * a.ancho() + ax) * 4,
                de.datos() + (static_cast<std::size_t>(dy + f) * de.ancho() + dx) * 4,
                static_cast<std::size_t>(w) * 4);
}
}  // namespace

// The box may reach beyond the picture or miss it altogether; whatever it does not cover stays
// transparent black.
Imagen recortar(const Imagen& img, int x, int y, int ancho, int alto) {
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de recorte vacío");
  Imagen res(ancho, alto);
  const int ix0 = std::max(x, 0), iy0 = std::max(y, 0);
  const int ix1 = std::min(x + ancho, img.ancho()), iy1 = std::min(y + alto, img.alto());
  // With x = -10 and ancho = 50 on a picture 100 wide, source columns 0 to 39 land at column 10 of
  // the result, and its first 10 columns stay transparent.
  if (ix0 < ix1 && iy0 < iy1) copiar_bloque(img, ix0, iy0, res, ix0 - x, iy0 - y, ix1 - ix0, iy1 - iy0);
  return res;
}

Imagen desenfocar(const Imagen& img, double sigma) {
  exigir_no_vacia(img);
  if (sigma <= 0) return img;
  std::vector<std::uint8_t> px;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.desenfocar(img.datos(), img.ancho(), img.alto(), sigma, en_vector, &px, e, n);
  });
  return imagen_de(img.ancho(), img.alto(), std::move(px));
}

void componer(Imagen& abajo, const Imagen& arriba, int x, int y) {
  if (abajo.vacia() || arriba.vacia()) return;
  // Only the overlap is worked on; the rest of abajo keeps its bytes.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // Placing a 40 × 40 picture at (80, -10) on one of 100 × 100 leaves an overlap of x 80 to 100
  // and y 0 to 30.
  const int x1 = std::min(x + arriba.ancho(), abajo.ancho()), y1 = std::min(y + arriba.alto(), abajo.alto());
  if (x0 >= x1 || y0 >= y1) return;
  const int w = x1 - x0, h = y1 - y0;
  // Both layers are cut to the same w × h because the engine gets a single size for the two. In
  // that example encima starts at (0, 10) of arriba.
  const Imagen base = recortar(abajo, x0, y0, w, h), encima = recortar(arriba, x0 - x, y0 - y, w, h);
  std::vector<std::uint8_t> px;
  con_motor([&](const motor::Tabla& t, char* e, std::size_t n) {
    return t.componer(base.datos(), encima.datos(), w, h, en_vector, &px, e, n);
  });
  const Imagen zona = imagen_de(w, h, std::move(px));
  // The first write to abajo, so an engine failure above leaves it untouched.
  copiar_bloque(zona, 0, 0, abajo, x0, y0, w, h);
}

Imagen premultiplicar(const Imagen& img) {
  Imagen res = img;
  std::uint8_t* p = res.datos();
  for (std::size_t i = 0; i < res.bytes(); i += 4) {
    const unsigned a = p[i + 3];
    // Adding 127 before dividing by 255 rounds to the nearest value: 200 at alpha 128 gives 25727
    // / 255 = 100. Alpha 255 leaves the colour unchanged, and the alpha byte itself is not
    // altered.
    for (int c = 0; c < 3; ++c) p[i + c] = static_cast<std::uint8_t>((p[i + c] * a + 127) / 255);
  }
  return res;
}

Imagen despremultiplicar(const Imagen& img) {
  Imagen res = img;
  std::uint8_t* p = res.datos();
  // Alpha 0 gives black, since the colour is gone and there is nothing to divide by. The cap at
  // 255 is for colours above their alpha: 200 at alpha 100 would give 510. A round trip can lose a
  // little: 200 at alpha 128 is stored as 100 and comes back as 199.
  for (std::size_t i = 0; i < res.bytes(); i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c)
      p[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (p[i + c] * 255 + a / 2) / a));
  }
  return res;
}

}  // namespace imagen
