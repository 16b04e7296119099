/*
 * Checks how epg_web::Cargador chooses between its memory, the cache file and a download, and what
 * it serves when the download fails. Each test gives a local fake HTTPS server a canned answer,
 * calls cargar with an explicit time, then looks at the returned guide, the folder and the number
 * of requests received. Because the time is an argument, hours of ageing pass without waiting, but
 * file times must be set against the same t0. The last test depends on real time, for the download
 * limit and for callers in parallel.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "ayudas.h"
#include "deportes/epg_web.h"
#include "fakes/servidor_falso.h"
#include "soporte/esperar.h"

namespace {

namespace fs = std::filesystem;
using epg_web::Fuente;

double reloj() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// Stores whole seconds, dropping any fraction. A failed ASSERT here leaves only this helper, so
// the calling test would go on.
void poner_mtime(const fs::path& ruta, double t) {
  timespec ts[2];
  for (auto& x : ts) {
    x.tv_sec = static_cast<time_t>(t);
    x.tv_nsec = 0;
  }
  ASSERT_EQ(utimensat(AT_FDCWD, ruta.c_str(), ts, 0), 0);
}

std::string leer_archivo(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The temporary stream closes at the end of the statement, so a later poner_mtime is not undone by
// a late flush. The parent folder must already exist.
void escribir_archivo(const fs::path& ruta, const std::string& datos) {
  std::ofstream(ruta, std::ios::binary) << datos;
}

// The channel name works as a mark: it tells which copy, downloaded or on disk, a guide came from.
std::string xmltv_con_canal(const std::string& nombre) {
  return prueba::gzip("<tv>\n<channel id=\"c1\">\n<display-name>" + nombre + "</display-name>\n</channel>\n</tv>\n");
}

fakes::Guion archivo(std::string cuerpo, int estado = 200) {
  fakes::Guion g;
  g.estado = estado;
  g.tipo = "application/octet-stream";
  g.cuerpo = std::move(cuerpo);
  return g;
}

class CargaEpg : public ::testing::Test {
 protected:
  // Rounded down because poner_mtime drops fractions: with t0 at 20000.7, a file set to t0 - 10800
  // would be stored as 9200 and look 10800.7 s old, past the exact limit being tested.
  CargaEpg() : https(fakes::ServidorFalso::Modo::https), t0(std::floor(reloj())) {}

  Fuente fuente(const std::string& id) const { return Fuente(id, "cl", "Prueba", true, {}, https.url("/")); }
  epg_web::Descarga descarga(std::chrono::milliseconds plazo = std::chrono::seconds(20)) const {
    return epg_web::Descarga{https.ca_pem(), plazo};
  }
  std::size_t pedidas(const std::string& ruta) const {
    std::size_t n = 0;
    for (const auto& p : https.peticiones()) n += p.ruta == ruta;
    return n;
  }
  // A null guide or one without channels gives an empty name, so a failed load shows as a mismatch
  // instead of a crash.
  static std::string nombre(const std::shared_ptr<const epg_web::GuiaWeb>& g) {
    return g && !g->canales.empty() ? g->canales[0].second : "";
  }

  fakes::ServidorFalso https;
  prueba::Carpeta carpeta;
  const double t0;
};

TEST_F(CargaEpg, DescargaGuardaYSirveDeMemoria) {
  const std::string gz = xmltv_con_canal("Descargado");
  https.responder("/epg_ripper_T1.xml.gz", archivo(gz));
  epg_web::Cargador c(descarga());
  const Fuente f = fuente("T1");
  EXPECT_EQ(f.url, https.url("/epg_ripper_T1.xml.gz"));
  EXPECT_EQ(f.archivo, "epgweb_t1.xml.gz");

  // The two nested folders do not exist yet, so the load also has to create them.
  const auto g = c.cargar(f, carpeta.ruta() / "sub" / "dir", t0);
  EXPECT_EQ(nombre(g), "Descargado");
  const fs::path ruta = carpeta.ruta() / "sub" / "dir" / "epgweb_t1.xml.gz";
  // The cache keeps the compressed bytes exactly as received.
  EXPECT_EQ(leer_archivo(ruta), gz);
  EXPECT_FALSE(fs::exists(ruta.string() + ".tmp"));
  ASSERT_EQ(https.peticiones().size(), 1u);
  EXPECT_EQ(https.peticiones()[0].cabeceras.valor("User-Agent"), "KuvoTV");

  // Comparing pointers proves that the same guide object came back, not an equal one read again.
  EXPECT_EQ(c.cargar(f, carpeta.ruta() / "sub" / "dir", t0 + 10799), g);  // memory
  // A memory entry exactly 10800 s old has expired; the cache file, exactly as old, is read.
  poner_mtime(ruta, t0);
  const auto g2 = c.cargar(f, carpeta.ruta() / "sub" / "dir", t0 + 10800);
  // The first guide is still held by g, so the new one cannot reuse its address and the comparison
  // is reliable.
  EXPECT_NE(g2, g);
  EXPECT_EQ(nombre(g2), "Descargado");
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 1u);
}

TEST_F(CargaEpg, EdadDelArchivoDeCache) {
  https.responder("/epg_ripper_T1.xml.gz", archivo(xmltv_con_canal("Descargado")));
  const fs::path ruta = carpeta.ruta() / "epgweb_t1.xml.gz";
  escribir_archivo(ruta, xmltv_con_canal("En disco"));
  poner_mtime(ruta, t0 - 10800);
  epg_web::Cargador a(descarga());
  EXPECT_EQ(nombre(a.cargar(fuente("T1"), carpeta.ruta(), t0)), "En disco");
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 0u);

  poner_mtime(ruta, t0 - 10801);
  // A new loader is needed: the first one has the guide in memory and would answer without looking
  // at the file's age.
  epg_web::Cargador b(descarga());
  EXPECT_EQ(nombre(b.cargar(fuente("T1"), carpeta.ruta(), t0)), "Descargado");
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 1u);
  EXPECT_EQ(leer_archivo(ruta), xmltv_con_canal("Descargado"));
}

TEST_F(CargaEpg, TopeDeLaDescarga) {
  // Zero padding after the last member is allowed, which makes the size exact.
  const std::string gz = xmltv_con_canal("Justo");
  // The padding brings the body to exactly TOPE_DESCARGA bytes, which is accepted; the next answer
  // has one byte more and is refused.
  https.responder("/epg_ripper_J.xml.gz", archivo(gz + std::string(epg_web::TOPE_DESCARGA - gz.size(), '\0')));
  https.responder("/epg_ripper_G.xml.gz", archivo(gz + std::string(epg_web::TOPE_DESCARGA - gz.size() + 1, '\0')));
  epg_web::Cargador c(descarga());
  EXPECT_EQ(nombre(c.cargar(fuente("J"), carpeta.ruta(), t0)), "Justo");
  EXPECT_EQ(c.cargar(fuente("G"), carpeta.ruta(), t0), nullptr);
  EXPECT_FALSE(fs::exists(carpeta.ruta() / "epgweb_g.xml.gz"));
  EXPECT_FALSE(fs::exists(carpeta.ruta() / "epgweb_g.xml.gz.tmp"));
}

TEST_F(CargaEpg, RespuestasQueNoSirven) {
  fakes::ServidorFalso http;
  http.responder("/epg_ripper_P.xml.gz", archivo(xmltv_con_canal("Plano")));
  // The target answers 200 with a valid guide, so the null result comes from the redirect to plain
  // HTTP and not from the content.
  https.redirigir("/epg_ripper_R.xml.gz", http.url("/epg_ripper_P.xml.gz"));
  https.responder("/epg_ripper_E.xml.gz", archivo(xmltv_con_canal("Error"), 404));
  // The body is valid here too: a success status other than 200 is not enough.
  https.responder("/epg_ripper_A.xml.gz", archivo(xmltv_con_canal("Aceptado"), 203));
  epg_web::Cargador c(descarga());
  for (const char* id : {"R", "E", "A", "N"}) {  // N: no route, 404
    SCOPED_TRACE(id);
    EXPECT_EQ(c.cargar(fuente(id), carpeta.ruta(), t0), nullptr);
  }
  // A plain HTTP folder never serves, even with status 200.
  EXPECT_EQ(c.cargar(Fuente("P", "cl", "x", true, {}, http.url("/")), carpeta.ruta(), t0), nullptr);
  EXPECT_TRUE(fs::is_empty(carpeta.ruta()));
}

TEST_F(CargaEpg, FalloConArchivoViejoDaUnPlazoDeGracia) {
  https.responder("/epg_ripper_T1.xml.gz", archivo("", 503));
  const fs::path ruta = carpeta.ruta() / "epgweb_t1.xml.gz";
  escribir_archivo(ruta, xmltv_con_canal("Viejo"));
  // At 50000 s the file is well past the 10800 s limit, so a download is tried first and the file
  // serves only as a fallback.
  poner_mtime(ruta, t0 - 50000);
  epg_web::Cargador c(descarga());
  const auto g = c.cargar(fuente("T1"), carpeta.ruta(), t0);
  EXPECT_EQ(nombre(g), "Viejo");
  EXPECT_EQ(c.cargar(fuente("T1"), carpeta.ruta(), t0 + 1799), g);
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 1u);
  // The grace period is over: a new try, which fails again and keeps the old guide.
  EXPECT_EQ(c.cargar(fuente("T1"), carpeta.ruta(), t0 + 1800), g);
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 2u);
  // Within the failure pause nothing is tried, and the expired entry still serves.
  EXPECT_EQ(c.cargar(fuente("T1"), carpeta.ruta(), t0 + 2399), g);
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 2u);
}

TEST_F(CargaEpg, FalloSinNadaPausaLosIntentos) {
  https.responder("/epg_ripper_T1.xml.gz", archivo("", 503));
  epg_web::Cargador c(descarga());
  EXPECT_EQ(c.cargar(fuente("T1"), carpeta.ruta(), t0), nullptr);
  EXPECT_EQ(c.cargar(fuente("T1"), carpeta.ruta(), t0 + 599), nullptr);
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 1u);
  // The pause has ended at exactly 600 s, so the server is asked again.
  EXPECT_EQ(c.cargar(fuente("T1"), carpeta.ruta(), t0 + 600), nullptr);
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 2u);
}

TEST_F(CargaEpg, DescargaIlegibleNoSeEscribe) {
  https.responder("/epg_ripper_T1.xml.gz", archivo("<tv>no es gzip</tv>"));
  const fs::path ruta = carpeta.ruta() / "epgweb_t1.xml.gz";
  const std::string viejo = xmltv_con_canal("Viejo");
  escribir_archivo(ruta, viejo);
  poner_mtime(ruta, t0 - 50000);
  epg_web::Cargador c(descarga());
  // The status is 200, but the body is checked before it replaces anything, so the old file stays
  // intact and is served.
  EXPECT_EQ(nombre(c.cargar(fuente("T1"), carpeta.ruta(), t0)), "Viejo");
  EXPECT_EQ(pedidas("/epg_ripper_T1.xml.gz"), 1u);
  EXPECT_EQ(leer_archivo(ruta), viejo);
  EXPECT_FALSE(fs::exists(ruta.string() + ".tmp"));
}

TEST_F(CargaEpg, DescargaLentaNoDetieneAOtrasFuentes) {
  // A valid file of about 40 KB at 100 bytes every 200 ms would take over a minute: the
  // whole-download limit ends it.
  std::string ruido;
  std::uint32_t x = 12345;
  for (int i = 0; i < 60000; ++i) {
    // A fixed pseudo-random sequence, the same on each run; unsigned overflow simply wraps. Random
    // letters compress poorly, which keeps the gzip large enough to be slow.
    x = x * 1103515245 + 12345;
    ruido += static_cast<char>('a' + (x >> 16) % 26);
  }
  fakes::Guion lento = archivo(prueba::gzip(ruido));
  ASSERT_GT(lento.cuerpo.size(), 30000u);
  lento.trozo = 100;
  lento.pausa = std::chrono::milliseconds(200);
  https.responder("/epg_ripper_LENTO.xml.gz", lento);
  https.responder("/epg_ripper_RAPIDO.xml.gz", archivo(xmltv_con_canal("Rápido")));
  epg_web::Cargador c(descarga(std::chrono::seconds(4)));
  std::atomic<bool> termino{false};
  // If an ASSERT below returns early, the future's destructor waits for the task before the loader
  // and the flag it uses are destroyed.
  auto a = std::async(std::launch::async, [&] {
    auto g = c.cargar(fuente("LENTO"), carpeta.ruta(), t0);
    termino = true;
    return g;
  });
  // Without this wait the fast source could finish before the slow load began, and the test would
  // prove nothing.
  ASSERT_TRUE(soporte::esperar([&] { return pedidas("/epg_ripper_LENTO.xml.gz") > 0; }, soporte::PLAZO,
                               "la descarga lenta empezada"));
  ASSERT_EQ(pedidas("/epg_ripper_LENTO.xml.gz"), 1u);
  // A second caller of the same source waits for the running load and does not download.
  auto b = std::async(std::launch::async, [&] { return c.cargar(fuente("LENTO"), carpeta.ruta(), t0 + 1); });
  EXPECT_EQ(nombre(c.cargar(fuente("RAPIDO"), carpeta.ruta(), t0)), "Rápido");
  // Must be read before a.get(), which waits for the slow load to end.
  EXPECT_FALSE(termino.load());
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_EQ(pedidas("/epg_ripper_LENTO.xml.gz"), 1u);
}

}  // namespace
