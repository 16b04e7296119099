// A test program whose tests are over but which does not end (an exit handler, a thread or the
// leak check stuck) would hold its test until ctest's limit and say nothing. When the tests
// end, a watcher process is started beside it: if the program is still alive a minute later,
// the watcher writes each of its threads' state and stacks on stderr and kills it. A process
// of its own, so that it still runs while the leak check has every thread of the program
// stopped.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

constexpr const char* kGuion = R"guion(p=$1
i=0
while kill -0 "$p" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 600 ] || break
  sleep 0.1
done
kill -0 "$p" 2>/dev/null || exit 0
{
  echo "vigia_salida: el programa de pruebas $p sigue vivo un minuto después de sus pruebas; sus hilos:"
  for t in /proc/"$p"/task/*; do
    echo "== hilo ${t##*/} $(cat "$t/comm" 2>/dev/null) estado $(cut -d' ' -f3 "$t/stat" 2>/dev/null) en $(cat "$t/wchan" 2>/dev/null)"
    cat "$t/stack" 2>/dev/null
  done
  echo "== sus procesos hijos:"
  ps -o pid,stat,etimes,args --ppid "$p" 2>/dev/null
  if command -v gdb >/dev/null 2>&1; then
    gdb -batch -nx -p "$p" -ex "thread apply all bt" 2>&1
  fi
} >&2
kill -KILL "$p"
)guion";

class VigiaSalida : public testing::EmptyTestEventListener {
  void OnTestProgramEnd(const testing::UnitTest&) override {
    const std::string pid = std::to_string(::getpid());
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(kGuion),
                    const_cast<char*>("vigia_salida"), const_cast<char*>(pid.c_str()), nullptr};
    pid_t hijo = 0;
    // Never waited for: it outlives this process by a tenth of a second at most.
    (void)::posix_spawn(&hijo, "/bin/sh", nullptr, nullptr, argv, environ);
  }
};

[[maybe_unused]] const bool vigia_puesto = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new VigiaSalida);
  return true;
}();

}  // namespace
