// Two watchers of a test program, each a process of its own, so that it still runs while the
// program is stuck or the leak check has every thread of the program stopped; both write each
// of the program's threads' state and stacks on stderr and kill it with every process it
// started (a child left alive would hold ctest's output open).
// - A case, or the work between cases (a suite's set-up or tear-down, a global environment),
//   that runs past its bound (KUVO_LIMITE_CASO seconds, 240 unless set) would hold the whole
//   suite until ctest's limit for it: the program tells the case watcher, started with the
//   program's tests, each time it passes from one stage to the next.
// - A program whose tests are over but which does not end (an exit handler, a thread or the
//   leak check stuck) would say nothing: the exit watcher, started when the tests end, acts if
//   the program is still alive a minute later.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// Prints the threads of process $p (with gdb's stacks where gdb is installed), then kills it
// and every process it started, however deep (but not this watcher).
constexpr const char* kVolcado = R"guion(descendientes() {
  ps -e -o pid=,ppid= | awk -v raiz="$1" -v yo=$$ '
    { hijos[$2] = hijos[$2] " " $1 }
    END {
      n = 1; cola[1] = raiz
      for (i = 1; i <= n; i++) {
        printf "%s ", cola[i]
        m = split(hijos[cola[i]], h, " ")
        for (j = 1; j <= m; j++) if (h[j] != yo) cola[++n] = h[j]
      }
    }'
}
volcar() {
  {
    echo "$1; sus hilos:"
    for t in /proc/"$p"/task/*; do
      echo "== hilo ${t##*/} $(cat "$t/comm" 2>/dev/null) estado $(cut -d' ' -f3 "$t/stat" 2>/dev/null) en $(cat "$t/wchan" 2>/dev/null)"
      cat "$t/stack" 2>/dev/null
    done
    echo "== sus procesos hijos:"
    ps -o pid,stat,etimes,args --ppid "$p" 2>/dev/null | awk -v yo=$$ '$1 != yo' | cut -c1-200
    if command -v gdb >/dev/null 2>&1; then
      gdb -batch -nx -p "$p" -ex "thread apply all bt" 2>&1
    fi
  } >&2
  # Stopped first, so that none starts another while they are killed.
  todos=$(descendientes "$p")
  kill -STOP $todos 2>/dev/null
  todos="$todos $(descendientes "$p")"
  kill -KILL $todos 2>/dev/null
}
)guion";

constexpr const char* kSalida = R"guion(p=$1
i=0
while kill -0 "$p" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 600 ] || break
  sleep 0.1
done
kill -0 "$p" 2>/dev/null || exit 0
volcar "vigia_salida: el programa de pruebas $p sigue vivo un minuto después de sus pruebas"
)guion";

// Reads a line per stage on its input: what the program does from then on, or an empty line
// when its tests are over. The input ends when the program does.
constexpr const char* kCaso = R"guion(p=$1
limite=$2
etapa="el arranque de sus pruebas"
while :; do
  r=0
  IFS= read -r -t "$limite" linea || r=$?
  if [ "$r" -eq 0 ]; then
    [ -n "$linea" ] || exit 0
    etapa=$linea
    continue
  fi
  [ "$r" -gt 128 ] || exit 0
  kill -0 "$p" 2>/dev/null || exit 0
  volcar "vigia_salida: $etapa del programa de pruebas $p pasó de $limite s"
  exit 0
done
)guion";

// Starts bash with the dump function and `guion`, with `entrada` (or nothing) as its input.
void lanzar(const char* guion, const std::string& extra, int entrada) {
  static const std::string dump = kVolcado;
  const std::string texto = dump + guion;
  const std::string pid = std::to_string(::getpid());
  char* argv[] = {const_cast<char*>("bash"),        const_cast<char*>("-c"),
                  const_cast<char*>(texto.c_str()), const_cast<char*>("vigia_salida"),
                  const_cast<char*>(pid.c_str()),   const_cast<char*>(extra.c_str()),
                  nullptr};
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  if (entrada >= 0) posix_spawn_file_actions_adddup2(&acciones, entrada, 0);
  pid_t hijo = 0;
  // Never waited for: each ends with the program, or a tenth of a second after it.
  (void)::posix_spawn(&hijo, "/bin/bash", &acciones, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acciones);
}

std::string nombre_caso(const testing::TestInfo& t) {
  return std::string(t.test_suite_name()) + "." + t.name();
}

class VigiaSalida : public testing::EmptyTestEventListener {
  int aviso_ = -1;  // the case watcher's input; a socket, so that a write to it never raises SIGPIPE

  void avisar(const std::string& linea) {
    if (aviso_ >= 0) (void)::send(aviso_, linea.data(), linea.size(), MSG_NOSIGNAL);
  }

  void OnTestProgramStart(const testing::UnitTest&) override {
    int limite = 240;
    if (const char* e = std::getenv("KUVO_LIMITE_CASO"); e && std::atoi(e) > 0) limite = std::atoi(e);
    int par[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) return;
    lanzar(kCaso, std::to_string(limite), par[1]);
    ::close(par[1]);
    aviso_ = par[0];
  }
  void OnEnvironmentsSetUpStart(const testing::UnitTest&) override {
    avisar("la preparación del entorno global\n");
  }
  void OnTestSuiteStart(const testing::TestSuite& s) override {
    avisar(std::string("la preparación de la suite ") + s.name() + "\n");
  }
  void OnTestStart(const testing::TestInfo& t) override { avisar("el caso " + nombre_caso(t) + "\n"); }
  void OnTestEnd(const testing::TestInfo& t) override {
    avisar("lo que sigue al caso " + nombre_caso(t) + "\n");
  }
  void OnTestSuiteEnd(const testing::TestSuite& s) override {
    avisar(std::string("lo que sigue a la suite ") + s.name() + "\n");
  }
  void OnEnvironmentsTearDownStart(const testing::UnitTest&) override {
    avisar("el cierre del entorno global\n");
  }
  void OnTestProgramEnd(const testing::UnitTest&) override {
    avisar("\n");
    lanzar(kSalida, "", -1);
  }
};

[[maybe_unused]] const bool vigia_puesto = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new VigiaSalida);
  return true;
}();

}  // namespace
