#include "tk/espera.h"

#include <tcl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <vector>

namespace tk::detalle {

namespace {

// The waits of one thread: the descriptors it watches and the bell that other threads ring.
// Only its own thread touches the list; any thread may ring.
struct Espera {
  struct Vigilado {
    int fd;
    int mascara;    // what the watcher asked for
    int listo = 0;  // what the last poll found and the queued event has not yet handed over
    Tcl_FileProc* proc;
    ClientData dato;
  };
  std::vector<Vigilado> vigilados;
  int timbre = -1;
};

thread_local Espera* espera_ = nullptr;

struct EventoDescriptor {
  Tcl_Event cabecera;  // first, as the queue expects
  int fd;
};

Espera::Vigilado* buscar(int fd) {
  if (!espera_) return nullptr;
  for (auto& v : espera_->vigilados)
    if (v.fd == fd) return &v;
  return nullptr;
}

// Runs in the queue's turn: the watch may have gone or changed since the poll.
int atender_descriptor(Tcl_Event* ev, int banderas) {
  if (!(banderas & TCL_FILE_EVENTS)) return 0;
  Espera::Vigilado* v = buscar(reinterpret_cast<EventoDescriptor*>(ev)->fd);
  if (!v) return 1;
  const int mascara = v->listo & v->mascara;
  v->listo = 0;
  if (mascara) v->proc(v->dato, mascara);
  return 1;
}

void crear_vigilancia(int fd, int mascara, Tcl_FileProc* proc, ClientData dato) {
  if (!espera_) return;
  if (Espera::Vigilado* v = buscar(fd)) {
    v->mascara = mascara;
    v->proc = proc;
    v->dato = dato;
    return;
  }
  espera_->vigilados.push_back({fd, mascara, 0, proc, dato});
}

void quitar_vigilancia(int fd) {
  if (!espera_) return;
  std::erase_if(espera_->vigilados, [fd](const Espera::Vigilado& v) { return v.fd == fd; });
}

short a_poll(int mascara) {
  short e = 0;
  if (mascara & TCL_READABLE) e |= POLLIN;
  if (mascara & TCL_WRITABLE) e |= POLLOUT;
  if (mascara & TCL_EXCEPTION) e |= POLLPRI;
  return e;
}

int de_poll(short r) {
  int m = 0;
  // A closed or failed descriptor reads as readable, so that its reader finds out.
  if (r & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) m |= TCL_READABLE;
  if (r & (POLLOUT | POLLERR)) m |= TCL_WRITABLE;
  if (r & POLLPRI) m |= TCL_EXCEPTION;
  return m;
}

// One poll of the watched descriptors and the bell, for at most `plazo` (none: until one is
// ready). The thread sleeps in the kernel itself, so nothing else wakes when it goes to sleep.
int esperar_eventos(const Tcl_Time* plazo) {
  Espera* e = espera_;
  if (!e) return -1;
  std::vector<pollfd> fds;
  fds.reserve(e->vigilados.size() + 1);
  fds.push_back({e->timbre, POLLIN, 0});
  for (const auto& v : e->vigilados) fds.push_back({v.fd, a_poll(v.mascara), 0});
  timespec ts{};
  if (plazo) {
    ts.tv_sec = std::max<long>(plazo->sec, 0);
    ts.tv_nsec = std::clamp<long>(plazo->usec, 0, 999'999) * 1000;
  }
  const int n = ::ppoll(fds.data(), fds.size(), plazo ? &ts : nullptr, nullptr);
  if (n < 0) return errno == EINTR ? 0 : -1;
  if (fds[0].revents & POLLIN) {
    std::uint64_t cuenta;
    while (::read(e->timbre, &cuenta, sizeof cuenta) > 0) {
    }
  }
  int hallados = 0;
  // The list is read back by descriptor: a handler queued earlier may not have run yet.
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    Espera::Vigilado* v = buscar(fds[i].fd);
    if (!v) continue;
    const int m = de_poll(fds[i].revents) & v->mascara;
    if (!m) continue;
    ++hallados;
    if (v->listo == 0) {
      auto* ev = reinterpret_cast<EventoDescriptor*>(ckalloc(sizeof(EventoDescriptor)));
      ev->cabecera.proc = atender_descriptor;
      ev->fd = v->fd;
      Tcl_QueueEvent(&ev->cabecera, TCL_QUEUE_TAIL);
    }
    v->listo = m;
  }
  return hallados > 0 || (fds[0].revents & POLLIN) ? 1 : 0;
}

ClientData iniciar_espera() {
  auto* e = new Espera;
  e->timbre = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  espera_ = e;
  return e;
}

void terminar_espera(ClientData dato) {
  auto* e = static_cast<Espera*>(dato);
  if (!e) return;
  if (espera_ == e) espera_ = nullptr;
  if (e->timbre >= 0) ::close(e->timbre);
  delete e;
}

// Any thread: the waiting thread returns from its poll.
void alertar(ClientData dato) {
  auto* e = static_cast<Espera*>(dato);
  if (!e || e->timbre < 0) return;
  const std::uint64_t uno = 1;
  [[maybe_unused]] const auto escrito = ::write(e->timbre, &uno, sizeof uno);
}

// The wait is given its time on each call, so there is no timer to keep.
void poner_plazo(const Tcl_Time*) {}
void modo_servicio(int) {}

}  // namespace

void esperar_en_cada_hilo() {
  Tcl_NotifierProcs p{};
  p.setTimerProc = poner_plazo;
  p.waitForEventProc = esperar_eventos;
  p.createFileHandlerProc = crear_vigilancia;
  p.deleteFileHandlerProc = quitar_vigilancia;
  p.initNotifierProc = iniciar_espera;
  p.finalizeNotifierProc = terminar_espera;
  p.alertNotifierProc = alertar;
  p.serviceModeHookProc = modo_servicio;
  Tcl_SetNotifier(&p);
}

}  // namespace tk::detalle
