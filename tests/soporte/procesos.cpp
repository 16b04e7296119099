/*
 * Starts child processes with posix_spawnp and collects what they leave: an exit status, or text
 * read from a pipe. The pid from lanzar() goes to estado_al_salir(), which reaps it, and
 * ventanas_llamadas() splits the lines that xdotool() returns. The argument and environment arrays
 * point into local strings, which must stay unchanged until the spawn returns.
 */
#include "soporte/procesos.h"

#include "sistema/certificados.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace procesos {

std::vector<std::string> confianza(const std::string& bundle) {
  std::vector<std::string> r;
  // An empty bundle still gives "NAME=", which makes lanzar() drop the inherited value.
  for (const auto v : certificados::VARIABLES) r.push_back(std::string(v) + "=" + bundle);
  return r;
}

std::filesystem::path programa() {
  // A test at /b/tests/x goes up two levels to /b, giving /b/kuvotv.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "kuvotv";
}

pid_t lanzar(const std::vector<std::string>& args, const std::vector<std::string>& extra, int* salida) {
  std::vector<std::string> entorno = extra;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    // The name keeps its '=', so an extra HOMEPAGE=x does not replace an inherited HOME.
    const std::string_view nombre = v.substr(0, v.find('=') + 1);
    bool reemplazada = false;
    for (const auto& x : extra) reemplazada |= x.starts_with(nombre);
    if (!reemplazada) entorno.emplace_back(v);
  }
  std::vector<std::string> textos = args;
  std::vector<char*> argv, envp;
  for (auto& s : textos) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : entorno) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  int tubo[2] = {-1, -1};
  if (salida && pipe(tubo) == 0) {
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
  }
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acciones);
  EXPECT_EQ(r, 0) << args[0];
  if (r != 0) pid = -1;
  if (salida) {
    // While this process held the writing end, a reader would never see the end of the output. The
    // caller closes the reading end, which is -1 if pipe() failed.
    if (tubo[1] >= 0) close(tubo[1]);
    *salida = tubo[0];
  }
  return pid;
}

std::optional<int> estado_al_salir(pid_t pid, std::chrono::milliseconds limite) {
  std::optional<int> estado;
  // waitpid() takes -1 as any child, so the pid of a failed start would reap some other process.
  if (pid <= 0) return estado;
  esperar(
      [&] {
        int st = 0;
        // WNOHANG gives 0 while the child runs, so the wait goes on. A child ended by SIGKILL (9)
        // gives 137.
        if (waitpid(pid, &st, WNOHANG) == pid) estado = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return estado.has_value();
      },
      limite);
  return estado;
}

std::string xdotool(const std::vector<std::string>& args) {
  int tubo[2];
  if (pipe(tubo) != 0) return {};
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
  posix_spawn_file_actions_addclose(&acciones, tubo[0]);
  posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> textos = {"xdotool"};
  textos.insert(textos.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : textos) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, "xdotool", &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  close(tubo[1]);
  std::string salida;
  char buf[256];
  ssize_t n;
  while (r == 0 && (n = read(tubo[0], buf, sizeof buf)) > 0) salida.append(buf, static_cast<size_t>(n));
  close(tubo[0]);
  // Waited for only after its output is drained: a child facing a full pipe would block and never
  // exit.
  if (r == 0) waitpid(pid, nullptr, 0);
  while (!salida.empty() && (salida.back() == '\n' || salida.back() == ' ')) salida.pop_back();
  return salida;
}

std::vector<std::string> ventanas_llamadas(const std::string& patron) {
  std::vector<std::string> r;
  const std::string lista = xdotool({"search", "--name", patron});
  for (std::size_t i = 0; i < lista.size();) {
    // For "10\n20" the first end is 2 and the next start 3; the last line has no newline, so its
    // end is clamped to the size, 5.
    const std::size_t fin = std::min(lista.find('\n', i), lista.size());
    if (fin > i) r.push_back(lista.substr(i, fin - i));
    i = fin + 1;
  }
  return r;
}

int hilos() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    // Each thread has an entry named by its id; "." and ".." are not counted.
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

}  // namespace procesos
