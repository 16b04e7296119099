/*
 * Checks the mDNS query, the reading of DNS names and datagrams, and the timed searches over UDP.
 * Dns builds a message through chained calls and bytes() serialises it; the parsing tests hand
 * that string to leer_mdns and compare the devices it returns, keyed by instance name. Damaged
 * input comes from cutting or altering a valid message, or from declaring a false length. The
 * searches run in real time, with fakes::RespondedorUdp on loopback standing in for devices.
 */
#include "tv/cast_casa.h"
#include "tv/cast_dlna.h"

#include "fakes/udp_falso.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::string_literals;

namespace {

using cast_casa::DispositivoCasa;
using cast_casa::leer_mdns;
using cast_casa::TipoCasa;

// Big-endian, as DNS needs: 0x8001 gives 80 01. Bits above the low 16 are lost.
std::string dos_bytes(int v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }

// Encodes dotted text as length-prefixed labels closed by a zero: "tv.local" becomes 02 tv 05
// local 00, ten bytes. It emits no compression pointers, so tests that need one write its bytes by
// hand.
std::string nombre(std::string_view n) {
  std::string r;
  while (!n.empty()) {
    const auto punto = n.find('.');
    const std::string_view e = n.substr(0, punto);
    r += static_cast<char>(e.size());
    r += e;
    n = punto == std::string_view::npos ? std::string_view() : n.substr(punto + 1);
  }
  return r + '\0';
}

// One DNS message, its records in the three sections.
struct Dns {
  // Answer, authority and additional records, in wire order. registro keeps cuentas in step with
  // them.
  std::string secciones[3];
  int cuentas[3] = {};
  std::string preguntas;
  int n_preguntas = 0;

  // Appends owner, type, class IN with the mDNS cache-flush bit, a TTL of 4500 seconds, length and
  // data. The length is measured unless largo is given, which lets a test declare 4 bytes and
  // supply 2.
  Dns& registro(int s, const std::string& dueno, int tipo, const std::string& datos, int largo = -1) {
    secciones[s] += dueno + dos_bytes(tipo) + dos_bytes(0x8001) + std::string("\0\0\x11\x94", 4) +
                    dos_bytes(largo < 0 ? static_cast<int>(datos.size()) : largo) + datos;
    ++cuentas[s];
    return *this;
  }
  Dns& ptr(std::string_view objetivo, int s = 0) { return registro(s, nombre("_googlecast._tcp.local"), 12, nombre(objetivo)); }
  Dns& srv(std::string_view dueno, int puerto, std::string_view host, int s = 0) {
    return registro(s, nombre(dueno), 33, dos_bytes(0) + dos_bytes(0) + dos_bytes(puerto) + nombre(host));
  }
  Dns& txt(std::string_view dueno, std::vector<std::string> cadenas, int s = 0) {
    std::string d;
    for (const auto& c : cadenas) d += static_cast<char>(c.size()) + c;
    return registro(s, nombre(dueno), 16, d);
  }
  Dns& a(std::string_view dueno, std::string ip4, int s = 0) { return registro(s, nombre(dueno), 1, ip4); }
  // The question is written between header and records and so shifts their offsets, which matters
  // to any hand-written pointer.
  Dns& pregunta() {
    preguntas += nombre("_googlecast._tcp.local") + dos_bytes(12) + dos_bytes(1);
    ++n_preguntas;
    return *this;
  }
  std::string bytes() const {
    // Twelve header bytes come first: id 0, the flags of an authoritative response, and four
    // counts. The sections follow in fixed order, whatever the order of the calls that filled
    // them.
    return dos_bytes(0) + dos_bytes(0x8400) + dos_bytes(n_preguntas) + dos_bytes(cuentas[0]) + dos_bytes(cuentas[1]) + dos_bytes(cuentas[2]) + preguntas +
           secciones[0] + secciones[1] + secciones[2];
  }
};

// The key expected in the result map. Its first label, Sala-1a2b, is the name a device gets when
// no TXT record supplies one.
const std::string SALA = "Sala-1a2b._googlecast._tcp.local";

DispositivoCasa cast(std::string nombre, std::string modelo, std::string ip, int puerto = 8009) {
  return DispositivoCasa{TipoCasa::cast, std::move(nombre), std::move(modelo), std::move(ip), puerto, std::nullopt};
}

TEST(Mdns, ConsultaDe40Bytes) {
  const std::string q = cast_casa::consulta_mdns();
  // The header is zero except for byte 5, the low byte of the question count. The name takes 24
  // bytes, type and class 4: 12 + 24 + 4 = 40. The top bit of the class asks for a unicast reply.
  EXPECT_EQ(q, std::string(12, '\0').replace(5, 1, "\x01") + "\x0b_googlecast\x04_tcp\x05local" + std::string(1, '\0') +
                   dos_bytes(12) + dos_bytes(0x8001));
  EXPECT_EQ(q.size(), 40u);
}

TEST(Mdns, NombresConPunterosYBucles) {
  using cast_casa::nombre_dns;
  // Three names share this buffer: tv.local at 0, sala with a pointer to 0 at offset 10, and abc
  // at 17 with a pointer to 0x15, or 21, its own position. The literal is split after \x03 because
  // "abc" would otherwise be read as hex digits.
  const std::string d = nombre("tv.local") + "\x04sala\xC0\x00"s + "\x03" "abc\xC0\x15"s;
  EXPECT_EQ(nombre_dns(d, 0), std::make_pair(std::string("tv.local"), std::size_t{10}));
  // The second value is where reading resumes, just after the pointer (10 + 5 + 2 = 17), not after
  // the name it leads to.
  EXPECT_EQ(nombre_dns(d, 10), std::make_pair(std::string("sala.tv.local"), std::size_t{17}));
  // A pointer to itself ends after 64 steps with what was read, two bytes after the pointer.
  EXPECT_EQ(nombre_dns(d, 17), std::make_pair(std::string("abc"), std::size_t{23}));
  EXPECT_EQ(nombre_dns(std::string(1, '\0'), 0), std::make_pair(std::string(), std::size_t{1}));
  EXPECT_EQ(nombre_dns(std::string("\x02\xC3\xB1\x01\xff", 5) + '\0', 0).first, "ñ.\xEF\xBF\xBD");
  // A name must end in a zero or a whole pointer. The first input lacks the zero, the second the
  // pointer's low byte.
  EXPECT_THROW(nombre_dns("\x03" "abc", 0), std::out_of_range);
  EXPECT_THROW(nombre_dns("\xC0", 0), std::out_of_range);
}

TEST(Mdns, RegistrosDeUnDatagrama) {
  // Puts the four records in the given sections, calling in reverse if al_reves. With sections 2,
  // 1, 2, 0 reversed, the wire order is A, SRV, TXT, PTR, so the address arrives before the SRV
  // record that names its host.
  const auto completo = [](int s_ptr, int s_srv, int s_txt, int s_a, bool al_reves) {
    Dns d;
    std::vector<std::function<void()>> pasos = {
        [&] { d.ptr(SALA, s_ptr); },
        [&] { d.srv(SALA, 8010, "abc.local", s_srv); },
        [&] { d.txt(SALA, {"id=1", "md=Chromecast", "fn=Sala de estar"}, s_txt); },
        [&] { d.a("abc.local", "\xC0\xA8\x01\x1E"s, s_a); },
    };
    if (al_reves) std::reverse(pasos.begin(), pasos.end());
    for (auto& p : pasos) p();
    return d.pregunta().bytes();
  };
  struct Caso {
    const char* nombre;
    std::string datagrama;
    std::map<std::string, DispositivoCasa> esperado;
  };
  const auto sala = cast("Sala de estar", "Chromecast", "192.168.1.30", 8010);
  // An address reaches a device through the host in its SRV record, matched by exact case. Missing
  // records leave defaults: first label as name, empty model and address, port 8009. In the last
  // case C0 0C points to offset 12, right after the header, where the first record's owner name
  // starts.
  const std::vector<Caso> casos = {
      {"completo", completo(0, 0, 0, 0, false), {{SALA, sala}}},
      {"al revés y en otras secciones", completo(2, 1, 2, 0, true), {{SALA, sala}}},
      {"solo PTR", Dns().ptr(SALA).bytes(), {{SALA, cast("Sala-1a2b", "", "")}}},
      {"solo SRV", Dns().srv(SALA, 8009, "x.local").a("x.local", "\x0A\0\0\x05"s).bytes(), {{SALA, cast("Sala-1a2b", "", "10.0.0.5")}}},
      {"A de otro nombre en mayúsculas", Dns().srv(SALA, 8009, "x.local").a("X.local", "\x0A\0\0\x05"s).bytes(),
       {{SALA, cast("Sala-1a2b", "", "")}}},
      {"A que no mide 4", Dns().srv(SALA, 8009, "x.local").registro(0, nombre("x.local"), 1, "\x0A\0\0\x05\x01"s).bytes(),
       {{SALA, cast("Sala-1a2b", "", "")}}},
      {"otro servicio", Dns().srv("Impresora._ipp._tcp.local", 631, "p.local").bytes(), {}},
      {"el tipo mismo", Dns().ptr("_googlecast._tcp.local").bytes(), {{"_googlecast._tcp.local", cast("_googlecast", "", "")}}},
      {"AAAA y NSEC se saltan",
       Dns().registro(0, nombre("x.local"), 28, std::string(16, '\x01')).registro(0, nombre(SALA), 47, "zz").ptr(SALA).bytes(),
       {{SALA, cast("Sala-1a2b", "", "")}}},
      {"el SRV posterior gana", Dns().srv(SALA, 1, "a.local").srv(SALA, 2, "b.local").bytes(), {{SALA, cast("Sala-1a2b", "", "", 2)}}},
      {"PTR repetido y con puntero",
       Dns().ptr(SALA).registro(0, nombre("_googlecast._tcp.local"), 12, "\x09Sala-1a2b\xC0\x0C"s).bytes(),
       {{SALA, cast("Sala-1a2b", "", "")}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(leer_mdns(c.datagrama), c.esperado);
  }
}

TEST(Mdns, ClavesTxt) {
  struct Caso {
    std::vector<std::string> cadenas;
    std::string nombre, modelo;
  };
  // The first equals sign splits key from value, so later ones stay in the value. A later
  // duplicate wins, strings without a key or an equals sign are passed over, and an empty fn falls
  // back to the first label.
  const std::vector<Caso> casos = {
      {{"fn="}, "Sala-1a2b", ""},
      {{"fn=Tele = grande", "md=Google TV"}, "Tele = grande", "Google TV"},
      {{"sinigual", "fn=Uno", "fn=Dos"}, "Dos", ""},
      {{"fn=Habitación", "md=a\xff"}, "Habitación", "a\xEF\xBF\xBD"},
      {{"=vacía", "md="}, "Sala-1a2b", ""},
  };
  for (const auto& c : casos) {
    const auto r = leer_mdns(Dns().ptr(SALA).txt(SALA, c.cadenas).bytes());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.at(SALA).nombre, c.nombre);
    EXPECT_EQ(r.at(SALA).modelo, c.modelo);
  }
  // A string whose length runs past the data takes what remains of it.
  const auto r = leer_mdns(Dns().ptr(SALA).registro(0, nombre(SALA), 16, "\x09""fn=Tele").bytes());
  // The length byte says 9 and 7 bytes remain; the record's own length is right, so the datagram
  // still stands.
  EXPECT_EQ(r.at(SALA).nombre, "Tele");
}

// A defect discards the whole datagram, even good records ahead of it, and gives an empty map
// instead of an exception.
TEST(Mdns, DatagramasDefectuososNoDanNada) {
  const std::string bueno = Dns().ptr(SALA).srv(SALA, 8009, "x.local").a("x.local", "\x0A\0\0\x05"s).bytes();
  ASSERT_EQ(leer_mdns(bueno).size(), 1u);
  std::string mas = bueno;
  mas[7] = 4;  // four answers promised, three present
  Dns srv_corto;
  // Five bytes, one short of priority, weight and port.
  srv_corto.ptr(SALA).registro(0, nombre(SALA), 33, "\0\0\0\0\x1F"s);
  Dns a_cortado;
  a_cortado.ptr(SALA).registro(0, nombre("x.local"), 1, "\x0A\0"s, 4);
  // The cuts count back from the final A record, which ends in ten bytes of type, class, TTL and
  // length, then four of address. Dropping 3 leaves one address byte; dropping 12 leaves just the
  // type.
  const std::vector<std::pair<const char*, std::string>> casos = {
      {"vacío", ""},
      {"11 bytes", bueno.substr(0, 11)},
      {"cuentas de más", mas},
      {"registro cortado", bueno.substr(0, bueno.size() - 3)},
      {"cabecera de registro cortada", bueno.substr(0, bueno.size() - 12)},
      {"SRV de menos de 6 bytes", srv_corto.bytes()},
      {"A cortado", a_cortado.bytes()},
  };
  for (const auto& [nombre_caso, d] : casos) EXPECT_TRUE(leer_mdns(d).empty()) << nombre_caso;
}

TEST(Mdns, BusquedaContraUnRespondedor) {
  // A device that answers every query, one whose A record is a public address, and a
  // datagram cut short: one record, at home, in the order first seen.
  const std::string bueno = Dns()
                                .ptr(SALA)
                                .srv(SALA, 8009, "sala.local")
                                .txt(SALA, {"fn=Sala", "md=Chromecast"})
                                .a("sala.local", "\x7F\0\0\x01"s)
                                .bytes();
  const std::string fuera = Dns().ptr("Fuera._googlecast._tcp.local").srv("Fuera._googlecast._tcp.local", 8009, "f.local")
                                .a("f.local", "\x08\x08\x08\x08").bytes();
  const std::string sin_a = Dns().ptr("Cocina._googlecast._tcp.local").bytes();
  // The lambda refers to the strings above, so they must outlive resp. The cut datagram goes
  // first, to show that it does not keep the later ones from being read.
  fakes::RespondedorUdp resp([&](const std::string&) {
    return std::vector<std::string>{bueno.substr(0, 20), sin_a, fuera, bueno};
  });
  const auto t0 = std::chrono::steady_clock::now();
  const auto r = cast_casa::descubrir_chromecast(1500, {"127.0.0.1", resp.puerto(), 0});
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
  // Cocina leads because its datagram is sent before Sala's.
  const std::vector<DispositivoCasa> esperado = {cast("Cocina", "", "127.0.0.1"), cast("Sala", "Chromecast", "127.0.0.1")};
  EXPECT_EQ(r, esperado);
  const auto recibidos = resp.recibidos();
  ASSERT_FALSE(recibidos.empty());
  for (const auto& q : recibidos) EXPECT_EQ(q, cast_casa::consulta_mdns());

  fakes::RespondedorUdp mudo([](const std::string&) { return std::vector<std::string>{}; });
  // With zero milliseconds the search ends without sending a query.
  EXPECT_TRUE(cast_casa::descubrir_chromecast(0, {"127.0.0.1", mudo.puerto(), 0}).empty());
  EXPECT_TRUE(mudo.recibidos().empty());
}

// A send the system refuses (here a broadcast without permission) leaves the search listening
// and ends it with what arrived, not with an error.
// A search ends at its time: the waits for answers stop at the deadline (waits of 0.3 s per
// pass used to end a 1 s search at 1.2 s).
TEST(Mdns, LasBusquedasTerminanASuTiempo) {
  fakes::RespondedorUdp mudo([](const std::string&) { return std::vector<std::string>{}; });
  for (const auto& [nombre, buscar] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"mdns", [&] { cast_casa::descubrir_chromecast(1000, {"127.0.0.1", mudo.puerto(), 0}); }},
           {"ssdp", [&] { cast_casa::descubrir_dlna(1000, {"127.0.0.1", mudo.puerto(), 0}); }}}) {
    const auto t0 = std::chrono::steady_clock::now();
    buscar();
    const auto t = std::chrono::steady_clock::now() - t0;
    // The lower bound catches a search that gives up early; the upper one leaves 150 ms for
    // scheduling delays.
    EXPECT_GE(t, std::chrono::milliseconds(1000)) << nombre;
    EXPECT_LT(t, std::chrono::milliseconds(1150)) << nombre;
  }
}

TEST(Mdns, EnvioRechazadoNoTerminaLaBusqueda) {
  // Declared outside the macro so that the assigned result can be checked after it.
  std::vector<DispositivoCasa> r;
  EXPECT_NO_THROW(r = cast_casa::descubrir_chromecast(400, {"255.255.255.255", 5353, 0}));
  EXPECT_TRUE(r.empty());
}

}  // namespace
