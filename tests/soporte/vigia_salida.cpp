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
// A program that ends before its tests are over (a crash, a signal, an exit in a case) is told
// by the case watcher too: where it ended and which cases of the run did not run, and what it
// started is ended as well.
// The program runs in a process group of its own, and the watchers outside it: what it
// started stays in that group also when it leaves its parent, and is ended with it. The
// watchers pass on to the group the signals that a terminal gives to the group it ran in.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

extern char** environ;

namespace {

// `volcar` prints the threads of process $p (with gdb's stacks where gdb is installed); `acabar`
// kills it and every process it started, however deep (but not this watcher): its children, the
// members of its process group and of every group led by one of them, and so on.
constexpr const char* kVolcado = R"guion(senal=
# An output that closed fails its writes instead of ending this watcher before it has ended
# what the program left running.
trap '' PIPE
for s in INT TERM HUP; do
  trap "senal=$s; kill -s $s -- -$p 2>/dev/null" "$s"
done
descendientes() {
  ps -e -o pid=,ppid=,pgid= | awk -v raiz="$1" -v yo=$$ -v propio="$(ps -o pgid= -p $$ | tr -d ' ')" '
    { n++; pid[n] = $1; padre[$1] = $2; grupo[$1] = $3 }
    END {
      dentro[raiz] = 1; grupos[raiz] = 1; otra = 1
      while (otra) {
        otra = 0
        for (i = 1; i <= n; i++) {
          q = pid[i]
          if (q in dentro || q == yo || grupo[q] == propio) continue
          if (!(padre[q] in dentro) && !(grupo[q] in grupos)) continue
          dentro[q] = 1; grupos[grupo[q]] = 1; otra = 1
        }
      }
      for (q in dentro) printf "%s ", q
    }'
}
acabar() {
  # Stopped first, so that none starts another while they are killed.
  todos=$(descendientes "$p")
  kill -STOP $todos 2>/dev/null
  todos="$todos $(descendientes "$p")"
  kill -KILL $todos 2>/dev/null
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
}
)guion";

constexpr const char* kSalida = R"guion(i=0
while kill -0 "$p" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 600 ] || break
  sleep 0.1
done
kill -0 "$p" 2>/dev/null || exit 0
volcar "vigia_salida: el programa de pruebas $p sigue vivo un minuto después de sus pruebas"
acabar
)guion";

// Reads a line per stage on its input: what the program does from then on, or an empty line
// when its tests are over. The input ends when the program does. Its descriptor 3 is the run's
// list of cases, a line each, marked "+" once the case has started.
constexpr const char* kCaso = R"guion(limite=$2
etapa="el arranque de sus pruebas"
sin_correr() {
  [ -e /dev/fd/3 ] || return 0
  awk '/^ / { print "vigia_salida: no corrió " substr($0, 2) }' /dev/fd/3 >&2
}
while :; do
  r=0
  IFS= read -r -t "$limite" linea || r=$?
  if [ "$r" -eq 0 ]; then
    [ -n "$linea" ] || exit 0
    etapa=$linea
    continue
  fi
  if [ "$r" -gt 128 ] && [ -n "$senal" ]; then
    senal=
    continue
  fi
  if [ "$r" -le 128 ]; then
    # Said before what it left running is ended, which on a busy machine takes a while: the
    # report is the one thing this run still owes.
    echo "vigia_salida: el programa de pruebas $p terminó en $etapa, antes de acabar sus pruebas" >&2
    sin_correr
    acabar
    exit 0
  fi
  kill -0 "$p" 2>/dev/null || exit 0
  volcar "vigia_salida: $etapa del programa de pruebas $p pasó de $limite s"
  sin_correr
  acabar
  exit 0
done
)guion";

// Starts bash with the dump function and `guion`, with `entrada` (or nothing) as its input and
// `lista` (or nothing) as its descriptor 3, in process group `grupo` (0: one of its own); false
// when it could not be started.
bool lanzar(const char* guion, const std::string& extra, int entrada, int lista, pid_t grupo) {
  const std::string pid = std::to_string(::getpid());
  const std::string texto = "p=" + pid + "\n" + kVolcado + guion;
  char* argv[] = {const_cast<char*>("bash"),        const_cast<char*>("-c"),
                  const_cast<char*>(texto.c_str()), const_cast<char*>("vigia_salida"),
                  const_cast<char*>(pid.c_str()),   const_cast<char*>(extra.c_str()),
                  nullptr};
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  if (entrada >= 0) posix_spawn_file_actions_adddup2(&acciones, entrada, 0);
  if (lista >= 0) posix_spawn_file_actions_adddup2(&acciones, lista, 3);
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&atributos, grupo);
  // Shell options and start-up files of the caller's shell stay out of it: with errexit, a
  // kill that finds the program already gone would end the watcher before it says anything.
  std::vector<char*> entorno;
  for (char** v = environ; *v; ++v) {
    const std::string_view par = *v;
    const auto nombre = par.substr(0, par.find('='));
    if (nombre != "SHELLOPTS" && nombre != "BASHOPTS" && nombre != "BASH_ENV" && nombre != "ENV") entorno.push_back(*v);
  }
  entorno.push_back(nullptr);
  pid_t hijo = 0;
  // Never waited for: each ends with the program, or a tenth of a second after it.
  int e = ::posix_spawn(&hijo, "/bin/bash", &acciones, &atributos, argv, entorno.data());
  if (e != 0 && grupo != 0) {
    posix_spawnattr_setpgroup(&atributos, 0);
    e = ::posix_spawn(&hijo, "/bin/bash", &acciones, &atributos, argv, entorno.data());
  }
  posix_spawnattr_destroy(&atributos);
  posix_spawn_file_actions_destroy(&acciones);
  // A run that nothing watches says so, rather than a crash saying nothing later.
  if (e != 0) std::fprintf(stderr, "vigia_salida: no se pudo lanzar el vigía (%s): nada dirá dónde se cae\n", std::strerror(e));
  return e == 0;
}

std::string nombre_caso(const testing::TestInfo& t) {
  return std::string(t.test_suite_name()) + "." + t.name();
}

class VigiaSalida : public testing::EmptyTestEventListener {
  int aviso_ = -1;  // the case watcher's input; a socket, so that a write to it never raises SIGPIPE
  int lista_ = -1;  // the run's cases, for the case watcher: a file in memory
  std::unordered_map<const testing::TestInfo*, off_t> marcas_;  // where each case's mark is in it
  pid_t grupo_vigias_ = 0;  // the group the program was in, for the watchers; 0: one of their own

  void avisar(const std::string& linea) {
    if (aviso_ >= 0) (void)::send(aviso_, linea.data(), linea.size(), MSG_NOSIGNAL);
  }

  void OnTestProgramStart(const testing::UnitTest&) override {
    // A death test's own process is watched as a part of its case.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    // The watchers stay in the group the program was started in, where the terminal's signals
    // go; the program and what it starts leave it for one of their own.
    const pid_t antes = ::getpgrp();
    if (antes != ::getpid() && ::setpgid(0, 0) == 0) grupo_vigias_ = antes;
    int limite = 240;
    if (const char* e = std::getenv("KUVO_LIMITE_CASO"); e && std::atoi(e) > 0) limite = std::atoi(e);
    lista_ = ::memfd_create("casos", MFD_CLOEXEC);
    int par[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0) return;
    const bool vigilado = lanzar(kCaso, std::to_string(limite), par[1], lista_, grupo_vigias_);
    ::close(par[1]);
    if (vigilado) aviso_ = par[0];
    else ::close(par[0]);
  }
  void OnTestIterationStart(const testing::UnitTest& u, int) override {
    if (lista_ < 0) return;
    std::string texto;
    marcas_.clear();
    for (int i = 0; i < u.total_test_suite_count(); ++i) {
      const testing::TestSuite* s = u.GetTestSuite(i);
      for (int j = 0; s && s->should_run() && j < s->total_test_count(); ++j) {
        const testing::TestInfo* t = s->GetTestInfo(j);
        if (!t->should_run()) continue;
        marcas_[t] = static_cast<off_t>(texto.size());
        texto += " " + nombre_caso(*t) + "\n";
      }
    }
    if (::ftruncate(lista_, 0) != 0 || ::pwrite(lista_, texto.data(), texto.size(), 0) != static_cast<ssize_t>(texto.size()))
      marcas_.clear();
  }
  void OnEnvironmentsSetUpStart(const testing::UnitTest&) override {
    avisar("la preparación del entorno global\n");
  }
  void OnTestSuiteStart(const testing::TestSuite& s) override {
    avisar(std::string("la preparación de la suite ") + s.name() + "\n");
  }
  void OnTestStart(const testing::TestInfo& t) override {
    // A mark not written leaves the case among those said not to have run, nothing worse.
    if (const auto m = marcas_.find(&t); m != marcas_.end()) (void)::pwrite(lista_, "+", 1, m->second);
    avisar("el caso " + nombre_caso(t) + "\n");
  }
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
    if (aviso_ < 0) return;
    avisar("\n");
    lanzar(kSalida, "", -1, -1, grupo_vigias_);
  }
};

[[maybe_unused]] const bool vigia_puesto = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new VigiaSalida);
  return true;
}();

}  // namespace
