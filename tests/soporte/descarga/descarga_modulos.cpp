// The test programs unload modules as the program does: libVLC's plugins, loaded at run time,
// go once its last instance does. What they leave behind is still told by its library's name
// at the leak check at exit, which this program runs like every test program.
#include "soporte/carpeta_temporal.h"
#include "soporte/esperar.h"

#include <gtest/gtest.h>
#include <vlc/vlc.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The lines of this process's mappings whose file holds `parte` in its name.
std::vector<std::string> mapeados(const std::string& parte) {
  std::vector<std::string> r;
  std::ifstream mapas("/proc/self/maps");
  for (std::string linea; std::getline(mapas, linea);)
    if (linea.find(parte) != std::string::npos) r.push_back(linea.substr(linea.rfind(' ') + 1));
  return r;
}

// A two-second clip that ffmpeg draws at `ruta`.
bool hacer_clip(const std::filesystem::path& ruta) {
  std::vector<std::string> v = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x90:rate=10",
                                "-t", "2", "-c:v", "mpeg4", "-y", ruta.string()};
  std::vector<char*> argv;
  for (auto& s : v) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int estado = 0;
  return ::waitpid(pid, &estado, 0) == pid && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// libVLC, loaded as the program loads it, and kept loaded.
template <class F>
F* funcion(void* biblioteca, const char* nombre) {
  return reinterpret_cast<F*>(::dlsym(biblioteca, nombre));
}

TEST(DescargaDeModulos, LosPluginsDeLaBibliotecaDeVideoSeVanConSuUltimaInstancia) {
  const CarpetaTemporal dir;
  const auto clip = dir / "clip.mkv";
  ASSERT_TRUE(hacer_clip(clip));
  void* vlc = ::dlopen("libvlc.so.5", RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(vlc, nullptr) << ::dlerror();
  ASSERT_TRUE(mapeados("/vlc/plugins/").empty());

  const char* args[] = {"--aout=adummy", "--vout=dummy", "--intf=dummy", "--no-video-title-show", "--quiet"};
  libvlc_instance_t* instancia = funcion<decltype(libvlc_new)>(vlc, "libvlc_new")(5, args);
  ASSERT_NE(instancia, nullptr);
  libvlc_media_t* m = funcion<decltype(libvlc_media_new_path)>(vlc, "libvlc_media_new_path")(instancia, clip.c_str());
  libvlc_media_player_t* mp = funcion<decltype(libvlc_media_player_new_from_media)>(vlc, "libvlc_media_player_new_from_media")(m);
  funcion<decltype(libvlc_media_player_play)>(vlc, "libvlc_media_player_play")(mp);
  libvlc_media_stats_t st{};
  EXPECT_TRUE(soporte::esperar([&] {
    funcion<decltype(libvlc_media_get_stats)>(vlc, "libvlc_media_get_stats")(m, &st);
    return st.i_decoded_video >= 5;
  }, 30s)) << "pictures decoded: " << st.i_decoded_video;
  const auto en_uso = mapeados("/vlc/plugins/");
  EXPECT_FALSE(en_uso.empty());
  funcion<decltype(libvlc_media_player_stop)>(vlc, "libvlc_media_player_stop")(mp);
  funcion<decltype(libvlc_media_player_release)>(vlc, "libvlc_media_player_release")(mp);
  funcion<decltype(libvlc_media_release)>(vlc, "libvlc_media_release")(m);
  funcion<decltype(libvlc_release)>(vlc, "libvlc_release")(instancia);

  EXPECT_EQ(mapeados("/vlc/plugins/"), std::vector<std::string>{}) << "of " << en_uso.size() << " mapped while playing";
}

}  // namespace
