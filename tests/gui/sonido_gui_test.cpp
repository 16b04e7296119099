// A channel played on a machine with no sound device and no sound server (a server, a
// container): the program picks an output it can play through, and its own stderr stays quiet
// while the channel plays.
#include "app/entorno_nucleo.h"

#include "reproduccion/ventana/reproductor.h"
#include "ventana_medios.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// What the process writes to its stderr while one of these lives.
class StderrCapturado {
 public:
  explicit StderrCapturado(const std::filesystem::path& archivo) : archivo_(archivo), antes_(::dup(2)) {
    const int fd = ::open(archivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~StderrCapturado() { soltar(); }
  StderrCapturado(const StderrCapturado&) = delete;
  StderrCapturado& operator=(const StderrCapturado&) = delete;

  // Gives stderr back and returns what was written to it.
  std::string soltar() {
    if (antes_ >= 0) {
      ::dup2(antes_, 2);
      ::close(antes_);
      antes_ = -1;
    }
    return nucleo::leer(archivo_);
  }

 private:
  std::filesystem::path archivo_;
  int antes_;
};

class SinSonido : public VentanaMedios {
 protected:
  SinSonido() : VentanaMedios(panel_vivo(1)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    // No server named, and a run-time folder with no server's socket in it; the machines
    // this runs on have no sound card.
    poner_entorno("PULSE_SERVER", "");
    std::filesystem::create_directories(tmp / "ejecucion");
    poner_entorno("XDG_RUNTIME_DIR", (tmp / "ejecucion").string());
    // The output is the program's own choice: only the picture's options stay the tests'.
    auto& extra = Reproductor::opciones_extra();
    std::erase_if(extra, [](const std::string& o) { return o.starts_with("--aout"); });
  }
};

TEST_F(SinSonido, UnCanalSuenaSinLlenarLaSalidaDeErrores) {
  StderrCapturado err(tmp / "stderr.txt");
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  nucleo::bombear_durante(8000);
  EXPECT_TRUE(reproduciendo(canal(0), 1000)) << estado();
  a.reset();
  const std::string escrito = err.soltar();
  EXPECT_LT(std::count(escrito.begin(), escrito.end(), '\n'), 10) << escrito.substr(0, 4000);
}

}  // namespace
