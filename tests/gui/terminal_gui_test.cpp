// What the user's terminal shows while the program plays: nothing from the media library's
// modules or the libraries under them. The window opens with the program's own choice of
// decoders (not the tests' own), plays a film and a live channel, and the process's stderr,
// caught meanwhile, holds no word of theirs.
#include "ventana_medios.h"

#include "reproduccion/ventana/vlc.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// The process's stderr goes to a file of its own while this lives; `texto` reads what came.
class Terminal {
 public:
  Terminal() : archivo_(std::tmpfile()) {
    std::fflush(stderr);
    guardado_ = ::dup(2);
    ::dup2(::fileno(archivo_), 2);
  }
  ~Terminal() {
    soltar();
    std::fclose(archivo_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  void soltar() {
    if (guardado_ < 0) return;
    std::fflush(stderr);
    ::dup2(guardado_, 2);
    ::close(guardado_);
    guardado_ = -1;
  }
  std::string texto() {
    std::fflush(stderr);
    std::string r;
    std::rewind(archivo_);
    std::array<char, 4096> b{};
    for (std::size_t n; (n = std::fread(b.data(), 1, b.size(), archivo_)) > 0;) r.append(b.data(), n);
    return r;
  }

 private:
  std::FILE* archivo_;
  int guardado_ = -1;
};

class TerminalLimpia : public VentanaMedios {
 protected:
  TerminalLimpia() : VentanaMedios([] {
    fakes::OpcionesXtream op;
    op.catalogo.canales = 2;
    op.catalogo.peliculas = 1;
    return op;
  }()) {}
  Reproductor& r() { return *a->reproductor(); }
  bool con_cuadros() {
    return nucleo::bombear_hasta([&] {
      std::array<int64_t, 6> seis{};
      return !r().vlc_ocupado() && r().jugador() && r().jugador()->estadisticas(seis) && seis[4] > 0;
    }, 30000);
  }
};

TEST_F(TerminalLimpia, ReproducirNoEscribeEnLaTerminal) {
  // The tests' own "no hardware decoding" is left out: the program chooses, as for a user.
  Reproductor::opciones_extra() = {"--aout=adummy", "--gl=none", "--gles2=none"};
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(pelicula_que([](const fakes::EntradaXtream&) { return true; })));
  EXPECT_TRUE(con_cuadros()) << "the film shows pictures";
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  EXPECT_TRUE(con_cuadros()) << "the channel shows pictures";
  r().detener("");
  const std::string dicho = t.texto();
  t.soltar();
  EXPECT_EQ(dicho.find("VDPAU"), std::string::npos) << dicho;
  EXPECT_EQ(dicho.find("libva"), std::string::npos) << dicho;
}

}  // namespace
