#include "plataforma/secretos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "entorno.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/esperar.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

class Secretos : public ::testing::Test {
 protected:
  void SetUp() override { plataforma::usar_archivo_clave(carpeta.ruta()); }
  void TearDown() override { plataforma::usar_archivo_clave({}); }
  CarpetaTemporal carpeta;
};

TEST_F(Secretos, IdaYVuelta) {
  const Bytes datos = {0, 1, 2, 250, 255, 'a'};
  const auto blob = plataforma::proteger(datos);
  EXPECT_EQ(blob.size(), 1 + 12 + datos.size() + 16);
  EXPECT_EQ(plataforma::desproteger(blob), datos);
  EXPECT_EQ(plataforma::desproteger_texto(plataforma::proteger_texto("contraseña ñandú")), "contraseña ñandú");
  EXPECT_EQ(plataforma::desproteger_texto(plataforma::proteger_texto("")), "");
  // A fresh nonce each time: the same secret never gives the same blob.
  EXPECT_NE(plataforma::proteger(datos), blob);
}

TEST_F(Secretos, BlobAlteradoSeRechaza) {
  const Bytes datos(40, 'x');
  const auto blob = plataforma::proteger(datos);
  struct Region {
    const char* nombre;
    std::size_t desde, hasta;
  };
  const Region regiones[] = {
      {"version", 0, 1},
      {"nonce", 1, 13},
      {"cifrado", 13, 13 + datos.size()},
      {"etiqueta", 13 + datos.size(), blob.size()},
  };
  for (const Region& r : regiones) {
    for (std::size_t i : {r.desde, (r.desde + r.hasta) / 2, r.hasta - 1}) {
      Bytes malo = blob;
      malo[i] ^= 0x01;
      EXPECT_EQ(plataforma::desproteger(malo), std::nullopt) << r.nombre << " byte " << i;
    }
  }
  const Bytes cortos[] = {{}, Bytes(blob.begin(), blob.begin() + 28), Bytes(blob.begin(), blob.end() - 1)};
  for (const auto& c : cortos) EXPECT_EQ(plataforma::desproteger(c), std::nullopt) << c.size();
  Bytes extra = blob;
  extra.push_back(0);
  EXPECT_EQ(plataforma::desproteger(extra), std::nullopt);
  // Plain text that was never protected.
  const std::string plano = "usuario:clave-en-claro-de-mas-de-29-bytes";
  EXPECT_EQ(plataforma::desproteger(Bytes(plano.begin(), plano.end())), std::nullopt);
}

TEST_F(Secretos, ClaveAjenaSeRechaza) {
  const auto blob = plataforma::proteger_texto("secreto");
  CarpetaTemporal otra;
  plataforma::usar_archivo_clave(otra.ruta());
  EXPECT_EQ(plataforma::desproteger(blob), std::nullopt);
  // The first key is still on disk and still opens it.
  plataforma::usar_archivo_clave(carpeta.ruta());
  EXPECT_EQ(plataforma::desproteger_texto(blob), "secreto");
}

TEST_F(Secretos, ArchivoDeClavePrivado) {
  plataforma::proteger_texto("x");
  const fs::path archivo = carpeta / plataforma::ARCHIVO_CLAVE;
  struct stat st {};
  ASSERT_EQ(::lstat(archivo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  int archivos = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(carpeta.ruta())) ++archivos;
  EXPECT_EQ(archivos, 1);  // no temporary left behind
}

TEST_F(Secretos, ArchivoDeClaveAjenoAlModoSeCorrigeYElDanadoSeReemplaza) {
  const fs::path archivo = carpeta / plataforma::ARCHIVO_CLAVE;
  const fs::path aparte = carpeta / (std::string(plataforma::ARCHIVO_CLAVE) + ".danado");
  auto leer = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  CarpetaTemporal otra;
  struct Caso {
    const char* nombre;
    std::function<void()> hacer;
    plataforma::ReparacionClave reparacion;
  };
  const Caso casos[] = {
      {"legible por otros",
       [&] {
         std::ofstream(archivo) << std::string(32, 'k');
         ::chmod(archivo.c_str(), 0644);
       },
       plataforma::ReparacionClave::permisos},
      {"corto",
       [&] {
         std::ofstream(archivo) << std::string(31, 'k');
         ::chmod(archivo.c_str(), 0600);
       },
       plataforma::ReparacionClave::nueva},
      {"enlace",
       [&] {
         std::ofstream(otra / "k") << std::string(32, 'k');
         ::chmod((otra / "k").c_str(), 0600);
         fs::create_symlink(otra / "k", archivo);
       },
       plataforma::ReparacionClave::nueva},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove(archivo);
    fs::remove(aparte);
    c.hacer();
    plataforma::tomar_reparacion_clave();
    plataforma::usar_archivo_clave(carpeta.ruta());  // forget the key held in memory
    const auto blob = plataforma::proteger_texto("x");
    EXPECT_EQ(plataforma::tomar_reparacion_clave(), c.reparacion);
    EXPECT_EQ(plataforma::tomar_reparacion_clave(), plataforma::ReparacionClave::ninguna) << "dicho una vez";
    struct stat st {};
    ASSERT_EQ(::lstat(archivo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    if (c.reparacion == plataforma::ReparacionClave::permisos) {
      EXPECT_EQ(leer(archivo), std::string(32, 'k')) << "the key is kept: what it protected still opens";
      EXPECT_FALSE(fs::exists(aparte));
    } else {
      EXPECT_TRUE(fs::exists(fs::symlink_status(aparte))) << "the damaged file is kept aside";
      EXPECT_NE(leer(archivo), std::string(32, 'k'));
    }
    // A file a link pointed to is never written.
    if (fs::exists(otra / "k")) {
      EXPECT_EQ(leer(otra / "k"), std::string(32, 'k'));
    }
    // The next start finds the repaired key and says nothing.
    plataforma::usar_archivo_clave(carpeta.ruta());
    EXPECT_EQ(plataforma::desproteger_texto(blob), "x");
    EXPECT_EQ(plataforma::tomar_reparacion_clave(), plataforma::ReparacionClave::ninguna);
  }
}

TEST_F(Secretos, VariableDeEntornoEligeLaCarpeta) {
  CarpetaTemporal otra;
  EntornoTemporal e;
  e.poner("KUVO_CLAVE_CARPETA", otra.ruta().string());
  plataforma::usar_archivo_clave({});
  plataforma::proteger_texto("x");
  EXPECT_TRUE(fs::exists(otra / plataforma::ARCHIVO_CLAVE));
  EXPECT_FALSE(fs::exists(carpeta / plataforma::ARCHIVO_CLAVE));
}

TEST_F(Secretos, SinSecretServiceVaAlArchivoDeLaCarpetaDeDatos) {
  EntornoTemporal e;
  e.poner("KUVO_CLAVE_CARPETA", std::nullopt);
  e.poner("XDG_DATA_HOME", carpeta.ruta().string());
  // A bus address that leads nowhere: the service lookup fails and the key file is used.
  e.poner("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (carpeta / "no-hay-bus").string());
  plataforma::usar_archivo_clave({});
  const auto blob = plataforma::proteger_texto("x");
  EXPECT_TRUE(fs::exists(carpeta / "KuvoTV" / plataforma::ARCHIVO_CLAVE));
  EXPECT_EQ(plataforma::desproteger_texto(blob), "x");
}

// A Secret Service that answers when the test lets it, as one behind an unlock prompt does.
class ServicioLento {
 public:
  // `guardada`: the key text the service already holds.
  explicit ServicioLento(std::optional<std::string> guardada = std::nullopt) : guardada_(std::move(guardada)) {}

  // How long the program waits for a lookup and for a store. Only a call the test holds back
  // should miss its deadline: one that answers at once may still take a while under load.
  plataforma::ServicioClaves claves(std::chrono::milliseconds busqueda = 50ms,
                                    std::chrono::milliseconds guardado = 50ms) {
    return {[this](bool&) {
              esperar(buscar_);
              std::lock_guard l(m_);
              return guardada_;
            },
            [this](const std::string& clave) {
              esperar(guardar_);
              std::lock_guard l(m_);
              guardada_ = clave;
              return true;
            },
            busqueda, guardado};
  }
  void soltar_busqueda() { soltar(buscar_); }
  void soltar_guardado() { soltar(guardar_); }
  std::optional<std::string> guardada() {
    std::lock_guard l(m_);
    return guardada_;
  }

 private:
  void esperar(bool& suelto) {
    std::unique_lock l(m_);
    cv_.wait(l, [&] { return suelto; });
  }
  void soltar(bool& suelto) {
    std::lock_guard l(m_);
    suelto = true;
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  bool buscar_ = true, guardar_ = false;
  std::optional<std::string> guardada_;
};

// A data folder of another user, its key file 0644 and theirs: nothing can be read or set
// aside there, and what is found is told as the other user's, with the file left as it was.
TEST_F(Secretos, LaClaveDeUnaCarpetaDeOtroUsuarioSeDiceAjena) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const fs::path archivo = carpeta / plataforma::ARCHIVO_CLAVE;
  const auto blob = plataforma::proteger_texto("x");
  ASSERT_EQ(::chmod(archivo.c_str(), 0644), 0);
  ASSERT_EQ(::chown(archivo.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(carpeta.ruta().c_str(), 65534, 65534), 0);
  plataforma::tomar_reparacion_clave();
  plataforma::usar_archivo_clave(carpeta.ruta());
  EXPECT_EQ(plataforma::desproteger_texto(blob), std::nullopt);
  EXPECT_EQ(plataforma::tomar_reparacion_clave(), plataforma::ReparacionClave::ajena);
  EXPECT_FALSE(fs::exists(carpeta / (std::string(plataforma::ARCHIVO_CLAVE) + ".danado")));
  struct stat st {};
  ASSERT_EQ(::stat(archivo.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::chown(carpeta.ruta().c_str(), 0, 0), 0);
}

class SecretosConServicio : public ::testing::Test {
 protected:
  void SetUp() override {
    entorno.poner("KUVO_CLAVE_CARPETA", std::nullopt);
    entorno.poner("XDG_DATA_HOME", carpeta.ruta().string());
    plataforma::usar_archivo_clave({});
  }
  void TearDown() override { plataforma::usar_servicio({}); }
  // A later start of the program with this service, which answers lookups when they come.
  void arrancar(ServicioLento& s, std::chrono::milliseconds guardado = 50ms) {
    plataforma::usar_servicio(s.claves(soporte::PLAZO, guardado));
  }
  fs::path archivo() const { return carpeta / "KuvoTV" / plataforma::ARCHIVO_CLAVE; }

  CarpetaTemporal carpeta;
  EntornoTemporal entorno;
};

TEST_F(SecretosConServicio, GuardadoTardioNoCambiaLaClave) {
  ServicioLento lento;
  arrancar(lento);
  const auto blob = plataforma::proteger_texto("recordada");
  // The store was not confirmed in time: the same key went to the key file as well.
  EXPECT_TRUE(fs::exists(archivo()));
  lento.soltar_guardado();
  ASSERT_TRUE(soporte::esperar([&] { return lento.guardada().has_value(); }, soporte::PLAZO, "el guardado del servicio"));
  // Next start, from either store, the remembered password opens.
  ServicioLento con_clave(lento.guardada());
  arrancar(con_clave);
  EXPECT_EQ(plataforma::desproteger_texto(blob), "recordada");
  fs::remove(archivo());
  arrancar(con_clave);
  EXPECT_EQ(plataforma::desproteger_texto(blob), "recordada");
}

TEST_F(SecretosConServicio, BusquedaTardiaNoInventaOtraClave) {
  // The key of an earlier start, held by a service that is slow to answer this time.
  ServicioLento antes;
  antes.soltar_guardado();
  arrancar(antes, soporte::PLAZO);
  const auto blob = plataforma::proteger_texto("recordada");
  ASSERT_TRUE(antes.guardada());
  ASSERT_FALSE(fs::exists(archivo()));

  ServicioLento lento(antes.guardada());
  lento.soltar_guardado();
  {
    // Only the lookup is slow.
    auto c = lento.claves();
    bool suelta = false;
    std::mutex m;
    std::condition_variable cv;
    auto buscar = c.buscar;
    c.buscar = [&, buscar](bool& error) {
      std::unique_lock l(m);
      cv.wait(l, [&] { return suelta; });
      return buscar(error);
    };
    plataforma::usar_servicio(c);
    // No key yet: nothing is opened or protected with another one, and no key file appears.
    EXPECT_EQ(plataforma::desproteger_texto(blob), std::nullopt);
    EXPECT_THROW(plataforma::proteger_texto("x"), plataforma::Error);
    EXPECT_FALSE(fs::exists(archivo()));
    EXPECT_TRUE(plataforma::clave_pendiente());
    EXPECT_FALSE(plataforma::esperar_clave(10ms));
    {
      std::lock_guard l(m);
      suelta = true;
      cv.notify_all();
    }
    // The late answer serves the next calls.
    ASSERT_TRUE(plataforma::esperar_clave(soporte::PLAZO)) << "la clave de la respuesta tardía";
    EXPECT_FALSE(plataforma::clave_pendiente());
    EXPECT_EQ(plataforma::desproteger_texto(blob), "recordada");
    plataforma::usar_servicio({});
  }
  EXPECT_FALSE(fs::exists(archivo()));
}

}  // namespace
