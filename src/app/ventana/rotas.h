// Broken-cover memory: picture addresses that failed, so that lists show their fallback cover
// at once and a dead address is not asked for at every paint. A "does not exist" answer is
// remembered for 7 days, also across runs (caratulas_rotas2.json); any other failure for 10
// minutes in memory. Safe from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace app {

class Rotas {
 public:
  using Reloj = std::function<double()>;  // seconds since the epoch
  // Runs the task on a worker once the delay has passed (the window's timers and pools).
  using Programar = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

  static constexpr std::size_t MAX_ARCHIVO = 4000;
  static constexpr std::size_t MAX_MEMORIA = 4000;

  // `carpeta` holds the file; a persistent mark is saved `espera` after the first mark that
  // asked for a save, through `programar` (without it, at once on the marking thread).
  // Without a clock, the system clock.
  explicit Rotas(std::filesystem::path carpeta, Programar programar = {},
                 std::chrono::milliseconds espera = std::chrono::seconds(3), Reloj reloj = {});
  ~Rotas();
  Rotas(const Rotas&) = delete;
  Rotas& operator=(const Rotas&) = delete;

  // Whether the address carries a mark still in force.
  bool es_rota(std::string_view url);
  // no_existe: a persistent mark of 7 days, saved a moment later; else a memory mark of 10
  // minutes.
  void rota_marcar(const std::string& url, bool no_existe);

  // Saves finished so far (tests wait on it).
  std::size_t guardados() const;

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;  // shared with the pending save, which nothing waits for
  Programar programar_;
};

}  // namespace app
