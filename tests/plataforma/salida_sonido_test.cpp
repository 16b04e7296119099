// The audio output the media library is given: a sound server that answers, else a playback
// device that opens, else the silent output. Device nodes are stood in for by plain files (one
// that opens) and by a pipe with no reader (one that refuses, as a card held by another
// program does).
#include "plataforma/salida_sonido.h"

#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using plataforma::SalidaSonido;

namespace {

// A socket bound at `p`; listening unless `escucha` is false (a server that has gone and left
// its socket file behind).
class Enchufe {
 public:
  Enchufe(const fs::path& p, bool escucha) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un d{};
    d.sun_family = AF_UNIX;
    std::strncpy(d.sun_path, p.c_str(), sizeof d.sun_path - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&d), sizeof d), 0);
    if (escucha) {
      EXPECT_EQ(::listen(fd_, 4), 0);
    }
  }
  ~Enchufe() { ::close(fd_); }
  Enchufe(const Enchufe&) = delete;
  Enchufe& operator=(const Enchufe&) = delete;

 private:
  int fd_;
};

enum class Nodo { archivo, ocupado };

struct Caso {
  const char* que;
  std::string servidor_nombrado;
  enum { sin_socket, escucha, abandonado } socket;
  std::vector<std::pair<std::string, Nodo>> nodos;
  SalidaSonido esperada;
};

TEST(SalidaSonido, EligeLoQueEsteEquipoPuedeSonar) {
  const std::vector<Caso> casos = {
      {"nothing at all", "", Caso::sin_socket, {}, SalidaSonido::muda},
      {"a sound server answering on its socket", "", Caso::escucha, {{"pcmC0D0p", Nodo::archivo}},
       SalidaSonido::servidor},
      {"a server named by the environment", "tcp:127.0.0.1:4713", Caso::sin_socket, {}, SalidaSonido::servidor},
      {"the socket of a server that has gone, and a free card", "", Caso::abandonado,
       {{"pcmC0D0p", Nodo::archivo}}, SalidaSonido::alsa},
      {"a card held by another program", "", Caso::abandonado, {{"pcmC0D0p", Nodo::ocupado}}, SalidaSonido::muda},
      {"one busy device and one free", "", Caso::sin_socket,
       {{"pcmC0D0p", Nodo::ocupado}, {"pcmC1D3p", Nodo::archivo}}, SalidaSonido::alsa},
      {"capture and control nodes only", "", Caso::sin_socket,
       {{"pcmC0D0c", Nodo::archivo}, {"controlC0", Nodo::archivo}, {"pcmC0Dp", Nodo::archivo}, {"pcmC0D0px", Nodo::archivo}},
       SalidaSonido::muda},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    CarpetaTemporal t;
    fs::create_directories(t / "snd");
    for (const auto& [nombre, nodo] : c.nodos) {
      const fs::path p = t / "snd" / nombre;
      if (nodo == Nodo::archivo) std::ofstream(p).put('\0');
      else ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
    }
    std::unique_ptr<Enchufe> enchufe;
    if (c.socket != Caso::sin_socket) enchufe = std::make_unique<Enchufe>(t / "native", c.socket == Caso::escucha);
    const plataforma::LugaresSonido l{c.servidor_nombrado, t / "native", t / "snd"};
    EXPECT_EQ(plataforma::elegir_salida_sonido(l), c.esperada);
  }
}

}  // namespace
