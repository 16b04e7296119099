// Memory of each reader of outside documents against the size of what it reads: for each,
// a hostile or large input is made here, read once, and the most memory held at once while
// reading is printed beside the input's size. The list near its cap is taken the way sign-in
// takes it, from a panel in a process of its own to the records and the list cache.
//
//   bench_lectores_memoria [--help]
//
// Lines: `<reader>_entrada <MB> MB`, `<reader>_pico <MB> MB` and `ratio_<reader> <x>` (peak over
// input), plus `cache_basura_s <s> s` (the time to refuse 128 MiB of garbage records). In the
// sanitizer build the peak is the heap counted on every allocation; elsewhere it is the peak
// resident size of a child process that reads the input a second time, above what it held
// before (the first read pages in the reader's code and is not counted).
// Time lines, each the median of five: `cartelera_200k_atributos_ms` and
// `cartelera_200k_cierres_ms` (a listings page with 200,000 attributes in one tag, or 200,000
// end tags that close nothing, decoded and read until refused), `cartelera_p_100k_ms` and
// `cartelera_p_660k_ms` (N <div>, N <p> each closing the one before, N </p>) and `sync_40k_favoritos_ms`
// (the outgoing profile-sync document of 40,000 favourites against a shadow of 40,000, built
// and written).
#include "cifras.h"
#include "app/almacen_config.h"
#include "catalogo/cache.h"
#include "catalogo/catalogo.h"
#include "catalogo/conexion.h"
#include "catalogo/item.h"
#include "catalogo/xtream.h"
#include "deportes/cartelera.h"
#include "deportes/cartelera_pagina.h"
#include "deportes/epg_web.h"
#include "deportes/espn.h"
#include "perfiles/sync_perfiles.h"
#include "plataforma/archivos.h"
#include "red/http.h"
#include "soporte/memoria_pico.h"
#include "texto/json.h"
#include "tv/cast_dlna.h"
#include "tv/cast_mensajes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <zlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// libcurl keeps a little for the life of the process (the panel's download goes through it).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace fs = std::filesystem;

namespace {

// The most memory held at once by f, in bytes.
double pico(const std::function<void()>& f) {
  if (soporte::MemoriaPico::disponible()) {
    soporte::MemoriaPico p;
    f();
    return static_cast<double>(p.bytes());
  }
  int tubo[2];
  if (::pipe(tubo) != 0) return -1;
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    // A first read pages in the reader's code and tables and is not counted; what it freed goes
    // back to the system, so the second read's peak is the memory the reading itself holds.
    f();
    ::malloc_trim(0);
    cifras::olvidar_pico();
    const long antes = cifras::estado_kb("VmRSS:");
    f();
    const long kb = cifras::estado_kb("VmHWM:") - antes;
    (void)!::write(tubo[1], &kb, sizeof kb);
    ::_exit(0);
  }
  ::close(tubo[1]);
  long kb = -1;
  (void)!::read(tubo[0], &kb, sizeof kb);
  ::close(tubo[0]);
  ::waitpid(hijo, nullptr, 0);
  return kb * 1024.0;
}

void cifra(const char* lector, double entrada, double bytes) {
  std::printf("%s_entrada %.1f MB\n%s_pico %.1f MB\nratio_%s %.2f\n", lector, entrada / 1e6, lector, bytes / 1e6, lector,
              bytes / entrada);
  std::fflush(stdout);
}

template <class F>
void medir(const char* lector, const std::string& entrada, F&& leer) {
  cifra(lector, static_cast<double>(entrada.size()), pico([&] { leer(entrada); }));
}

std::string gzip(std::string_view t) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string r(deflateBound(&z, t.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(t.data()));
  z.avail_in = static_cast<uInt>(t.size());
  z.next_out = reinterpret_cast<Bytef*>(r.data());
  z.avail_out = static_cast<uInt>(r.size());
  deflate(&z, Z_FINISH);
  r.resize(z.total_out);
  deflateEnd(&z);
  return r;
}

std::string repetir(std::size_t tamano, const std::function<std::string(std::size_t)>& uno, std::string_view abre,
                    std::string_view cierra) {
  std::string s(abre);
  for (std::size_t i = 0; s.size() < tamano; ++i) {
    if (i) s += ',';
    s += uno(i);
  }
  return s.append(cierra);
}

// A panel in a process of its own, so that what it holds is not counted: it answers the live
// categories with one category and the live list with the file `lista`, sent from the file.
class PanelAparte {
 public:
  explicit PanelAparte(const fs::path& lista) {
    const int fd_lista = ::open(lista.c_str(), O_RDONLY | O_CLOEXEC);
    const auto largo = static_cast<std::size_t>(fs::file_size(lista));
    const std::string cats = R"([{"category_id":"1","category_name":"Todo"}])";
    const std::string resp_cats = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                  std::to_string(cats.size()) + "\r\n\r\n" + cats;
    const std::string resp_lista = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                   std::to_string(largo) + "\r\n\r\n";
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_lista < 0 || s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(s, 8) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      std::abort();
    puerto_ = ntohs(a.sin_port);
    const pid_t padre = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only system calls from here: the bench may already have threads. The panel ends with
      // the bench, even when the bench is killed or aborts.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != padre) ::_exit(0);
      for (;;) {
        const int c = ::accept(s, nullptr, nullptr);
        if (c < 0) continue;
        char pedido[8192];
        std::size_t leido = 0;
        while (leido < sizeof pedido) {
          const ssize_t r = ::read(c, pedido + leido, sizeof pedido - leido);
          if (r <= 0) break;
          leido += static_cast<std::size_t>(r);
          if (std::string_view(pedido, leido).find("\r\n\r\n") != std::string_view::npos) break;
        }
        const bool es_lista = std::string_view(pedido, leido).find("get_live_streams") != std::string_view::npos;
        const std::string& cabeza = es_lista ? resp_lista : resp_cats;
        if (plataforma::escribir_todo(c, cabeza) && es_lista) {
          off_t desde = 0;
          while (static_cast<std::size_t>(desde) < largo)
            if (::sendfile(c, fd_lista, &desde, largo - static_cast<std::size_t>(desde)) <= 0) break;
        }
        ::close(c);
      }
    }
    ::close(s);
    ::close(fd_lista);
  }
  ~PanelAparte() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  PanelAparte(const PanelAparte&) = delete;
  PanelAparte& operator=(const PanelAparte&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(puerto_); }

 private:
  pid_t pid_ = -1;
  int puerto_ = 0;
};

// The median time of five runs of f, in milliseconds.
template <class F>
double ms_de(F&& f) {
  std::vector<double> v;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    v.push_back(cifras::ms_desde(t0));
  }
  return cifras::mediana(v);
}

// The listings page as it is handled once downloaded: decoded, its data block looked for, and
// its table read (here refused).
void leer_cartelera(const std::string& pagina) {
  const std::string t = cartelera::decodificar(pagina, "text/html; charset=utf-8");
  if (cartelera::desde_datos(t)) std::abort();
  try {
    (void)cartelera::desde_tabla(t);
  } catch (const cartelera::ErrorCartelera&) {
    return;
  }
  std::abort();  // read: the figure would not be the refusal's
}

void tiempos() {
  const std::string fila = "<tr><td>1</td><td>2</td><td>3</td><td>4</td></tr>";
  std::string atributos = "<html><body><table><tbody><tr";
  for (int i = 0; i < 200000; ++i) atributos += " a" + std::to_string(i) + "=\"\"";
  atributos += ">" + fila + "</tbody></table></body></html>";
  std::printf("cartelera_200k_atributos_ms %.1f ms\n", ms_de([&] { leer_cartelera(atributos); }));
  std::string cierres = "<html><body><table><tbody>" + fila;
  for (int i = 0; i < 200000; ++i) cierres += "</td>";
  cierres += "</tbody></table></body></html>";
  std::printf("cartelera_200k_cierres_ms %.1f ms\n", ms_de([&] { leer_cartelera(cierres); }));
  // Each <p> closed by the next, the end tags then closing nothing deep in the page.
  for (const std::size_t m : {100'000, 660'000}) {
    std::string p;
    for (std::size_t i = 0; i < m; ++i) p += "<div>";
    for (std::size_t i = 0; i < m; ++i) p += "<p>";
    for (std::size_t i = 0; i < m; ++i) p += "</p>";
    std::printf("cartelera_p_%zuk_ms %.1f ms\n", m / 1000, ms_de([&] { leer_cartelera(p); }));
  }

  // 40,000 favourites, half of them new to a shadow of 40,000 (a third removed earlier).
  using Json = nlohmann::ordered_json;
  constexpr std::size_t N = 40000;
  Json fav = Json::object();
  // Distinct keys, appended without a lookup each.
  auto& miembros = fav.get_ref<Json::object_t&>();
  for (std::size_t i = 0; i < N; ++i)
    miembros.emplace_back(std::to_string(i * 7919 % (2 * N)), i % 3 ? Json::array({i + 10, 0}) : Json::array({i, i + 5}));
  const Json sombra = {{"perfiles", {{"", {{"fav", fav}, {"rec", Json::object()}}}}}};
  sync_perfiles::DatosPerfilLocal l;
  for (std::size_t i = 0; i < N; ++i) l.fav.push_back(std::to_string((i * 104729 + N / 2) % (2 * N)));
  const sync_perfiles::Locales locales{l};
  std::size_t largo = 0;
  std::printf("sync_40k_favoritos_ms %.1f ms\n", ms_de([&] {
                largo += texto::escribir_json(sync_perfiles::saliente(locales, &sombra, 9'000'000)).size();
              }));
  if (largo == 0) std::abort();
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--help") {
    std::puts("uso: bench_lectores_memoria\nImprime, por lector, la entrada, el pico de memoria y su razón;\n"
              "y el tiempo de una cartelera de 200.000 atributos o cierres sueltos y del documento de\n"
              "sincronización de 40.000 favoritos (mediana de cinco).");
    return 0;
  }
  const fs::path tmp = fs::temp_directory_path() / ("kuvo_bench_lectores_" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  constexpr std::size_t MB = 1u << 20;

  // Xtream lists: minimal entries, entries that yield nothing, the minimal ones keyed by index,
  // and entries as real panels send them.
  medir("lista_minima", repetir(16 * MB, [](std::size_t i) { return "{\"stream_id\":" + std::to_string(i) + "}"; }, "[", "]"),
        [](const std::string& t) { (void)catalogo::items_de_xtream("vod", t); });
  medir("lista_vacios", repetir(16 * MB, [](std::size_t) { return std::string("{}"); }, "[", "]"),
        [](const std::string& t) { (void)catalogo::items_de_xtream("vod", t); });
  medir("lista_con_claves",
        repetir(16 * MB, [](std::size_t i) { return "\"" + std::to_string(i) + "\":{\"stream_id\":" + std::to_string(i) + "}"; },
                "{", "}"),
        [](const std::string& t) { (void)catalogo::items_de_xtream("vod", t); });
  medir("lista_real",
        repetir(16 * MB,
                [](std::size_t i) {
                  const std::string n = std::to_string(i);
                  return "{\"num\":" + n + ",\"name\":\"Película número " + n + " (2024)\",\"stream_type\":\"movie\","
                         "\"stream_id\":" + n + ",\"stream_icon\":\"http://img.example.com/p/" + n + ".jpg\",\"rating\":\"7.1\","
                         "\"rating_5based\":3.5,\"added\":\"1700000000\",\"category_id\":\"12\",\"container_extension\":\"mkv\","
                         "\"custom_sid\":\"\",\"direct_source\":\"\"}";
                },
                "[", "]"),
        [](const std::string& t) { (void)catalogo::items_de_xtream("vod", t); });
  // Near the list's cap: 24,000 entries with names of 10 KB, taken the way sign-in takes the
  // live list: downloaded from a panel into its buffer, repaired, read into records, written
  // to the list cache, and its channels grouped for the live page. The peak is everything that
  // path holds at once. Once with names of one lower-case letter, once with names all
  // different and capitalised, as a panel's channel names are.
  const auto casi_tope = [&](const char* lector, const std::function<std::string(std::size_t)>& nombre) {
    const fs::path lista = tmp / "casi_tope.json";
    {
      std::ofstream f(lista, std::ios::binary | std::ios::trunc);
      f << '[';
      for (std::size_t i = 0, n = 1; n < 247'000'000; ++i) {
        const std::string e = std::string(i ? "," : "") + "{\"stream_id\":" + std::to_string(i) +
                              ",\"category_id\":\"1\",\"name\":\"" + nombre(i) + "\"}";
        f << e;
        n += e.size();
      }
      f << ']';
    }
    const double tamano = static_cast<double>(fs::file_size(lista));
    const PanelAparte panel(lista);
    const xtream::Cuenta cuenta{panel.base(), "u", "p"};
    cifra(lector, tamano, pico([&] {
            red::Cliente http;
            app::TextoCompartido agente;
            const xtream::Cliente cli(http, agente);
            const auto l = sesion::descargar(cli, cuenta, "live", tmp / "cache", {});
            if (l.items->size() < 20000) std::abort();
            std::vector<const ItemCatalogo*> canales;
            canales.reserve(l.items->size());
            for (const ItemCatalogo& it : *l.items) canales.push_back(&it);
            const auto filas = catalogo::agrupar_canales(
                canales, [](std::string_view n) { return cartelera::nombre_corto(n); },
                [](std::string_view n) { return cartelera::calidad(n); },
                [](std::string_view n) { return cartelera::es_evento(n); });
            if (filas.empty()) std::abort();
          }));
    fs::remove(lista);
  };
  casi_tope("lista_casi_tope", [](std::size_t i) { return std::string(10240, char('a' + i % 26)); });
  casi_tope("lista_casi_tope_nombres_distintos", [](std::size_t i) {
    static constexpr const char* PALABRAS[] = {"Deportes", "Noticias", "Cine",   "Futbol",  "Liga",     "Directo",
                                               "Estreno",  "Mundo",    "Serie",  "Clasico", "Infantil", "Documental"};
    std::string n = "Canal Deportes Premium " + std::to_string(i);
    for (std::uint64_t h = i * 0x9E3779B97F4A7C15ull + 1; n.size() < 10200; h = h * 6364136223846793005ull + 1442695040888963407ull)
      n.append(" ").append(PALABRAS[(h >> 33) % 12]).append(std::to_string((h >> 13) % 100000));
    return n + " HD";
  });

  // The list cache: 128 MiB of the shortest garbage lines after a good head.
  {
    cache::guardar(tmp, "http://b", "u", "vod", "[]", R"([{"stream_id": 1}])", 1.7e9);
    const fs::path ruta = cache::archivo(tmp, "http://b", "u", "vod");
    std::string cabeza;
    std::getline(std::ifstream(ruta), cabeza);
    {
      std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
      f << cabeza << '\n';
      const std::string bloque = [] {
        std::string b;
        for (int i = 0; i < 4096; ++i) b += std::string(28, 'x') + ",\n";
        return b;
      }();
      for (std::size_t n = cabeza.size(); n < 128 * MB; n += bloque.size()) f << bloque;
      f << "[\"1\",\"a\",\"a\",\"\",\"\",\"\",\"\",false,0]\n]}\n";
    }
    const double tamano = static_cast<double>(fs::file_size(ruta));
    double segundos = 0;
    const double bytes = pico([&] {
      const auto t0 = std::chrono::steady_clock::now();
      (void)cache::leer(tmp, "http://b", "u", "vod", 1.7e9);
      segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
    cifra("cache_basura", tamano, bytes);
    if (soporte::MemoriaPico::disponible()) std::printf("cache_basura_s %.3f s\n", segundos);
  }

  // config.json just under its cap, and one far over it (refused unread).
  for (const auto& [nombre, tamano] : {std::pair{"config_bajo_tope", app::TOPE_CONFIG - 64}, std::pair{"config_50mb", 50 * MB}}) {
    const fs::path archivo = tmp / "config.json";
    std::ofstream(archivo, std::ios::binary | std::ios::trunc)
        << repetir(tamano, [](std::size_t) { return std::string("[]"); }, "{\"x\": [", "]}");
    const double t = static_cast<double>(fs::file_size(archivo));
    cifra(nombre, t, pico([&] { (void)app::leer_config(archivo, {}); }));
  }

  // A text of many small values, the most tree per byte, through the entry point's default cap.
  medir("json_valores_pequenos", repetir(16 * MB, [](std::size_t) { return std::string("[]"); }, "[", "]"),
        [](const std::string& t) { (void)texto::leer_json_o_nada(t); });
  // Scoreboards of that shape just under their cap, and one of 16 MB (refused unread).
  for (const auto& [nombre, tamano] :
       {std::pair{"marcador_bajo_tope", deportes::TOPE_RESPUESTA - 64}, std::pair{"marcador_16mb", std::uint64_t{16 * MB}}}) {
    medir(nombre, repetir(tamano, [](std::size_t) { return std::string("[]"); }, "{\"events\": [", "]}"),
          [](const std::string& t) {
            deportes::ApiEspn::Config c;
            c.pedir = [&](const red::Peticion& p) { return red::Respuesta{200, {}, t, p.url}; };
            c.aprender = [](const red::Respuesta&, double, double) {};
            (void)deportes::ApiEspn(c).espn_json("soccer/chi.1", deportes::Fecha{std::chrono::year{2026} / 10 / 28});
          });
  }

  // The listings page's data block nested 105,000 deep, and an XMLTV element with 200,000
  // attributes; a UPnP description of devices nested 15,000 deep; a Cast payload 20,000 deep.
  medir("cartelera_honda",
        "self.__next_f.push([1,\"[{\\\"fecha\\\":\\\"2026-01-02\\\",\\\"emisiones\\\":" + std::string(105000, '[') +
            std::string(105000, ']') + "}]\"])",
        [](const std::string& t) { (void)cartelera::desde_datos(t); });
  {
    std::string x = "<tv><programme";
    for (int i = 0; i < 200000; ++i) x += " a" + std::to_string(i) + "=\"\"";
    x += "/></tv>";
    medir("xmltv_atributos", gzip(x), [](const std::string& t) {
      try {
        (void)epg_web::leer_guia_bytes(t, 1'700'000'000);
      } catch (const std::exception&) {
      }
    });
  }
  {
    std::string d = "<root xmlns=\"urn:schemas-upnp-org:device-1-0\">";
    for (int i = 0; i < 15000; ++i) d += "<device>";
    for (int i = 0; i < 15000; ++i) d += "</device>";
    medir("upnp_dispositivos", d + "</root>",
          [](const std::string& t) { (void)cast_casa::describir_dlna("http://192.168.1.20/d.xml", t); });
  }
  medir("cast_carga", cast_casa::cadena_proto(6, std::string(20000, '[') + std::string(20000, ']')),
        [](const std::string& t) { (void)cast_casa::leer_mensaje_cast(t); });

  tiempos();
  fs::remove_all(tmp);
  cifras::imprimir_carga();
  return 0;
}
