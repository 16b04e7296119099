/*
 * Pins down two functions of enviar_tv by table: ip_local, which tells home addresses from all
 * other text, and url_http, which builds a URL from an address, a port and a path. The two share
 * no state, and a failing row prints its address and lets the rows after it run.
 */
#include "tv/enviar_tv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Caso {
  const char* ip;
  bool casa;
};

TEST(IpLocal, TablaDeDirecciones) {
  const Caso casos[] = {
      // private, loopback and link-local IPv4
      {"192.168.1.20", true},
      {"  10.0.0.5\t", true},
      {"127.0.0.1", true},
      {"169.254.3.4", true},
      {"172.16.0.1", true},
      {"172.31.255.255", true},
      {"172.32.0.1", false},
      {"172.15.255.255", false},
      {"192.0.0.8", true},
      {"192.0.0.9", false},
      {"192.0.0.10", false},
      {"192.0.0.170", true},
      {"192.0.0.171", true},
      {"192.0.2.1", true},
      {"198.18.0.1", true},
      {"198.19.255.255", true},
      {"198.20.0.1", false},
      {"198.51.100.7", true},
      {"203.0.113.9", true},
      // not home: shared space, public, multicast, "this network", reserved, broadcast
      {"100.64.0.1", false},
      {"8.8.8.8", false},
      {"224.0.0.251", false},
      {"239.255.255.250", false},
      {"0.0.0.0", false},
      {"0.1.2.3", false},
      {"240.0.0.1", false},
      {"255.255.255.254", false},
      {"255.255.255.255", false},
      // IPv6
      {"::1", true},
      {"::", true},
      {"fe80::1", true},
      {"fe80::1%eth0", true},
      {"fe80::1%", false},
      {"FD12:3456::1", true},
      {"fc00::1", true},
      {"64:ff9b:1::1", true},
      {"64:ff9b::808:808", false},
      {"100::1", true},
      {"100:0:0:1::1", false},
      {"2001:db8::1", true},
      {"3fff::1", true},
      {"2001:2::1", true},
      {"2001:1::1", false},
      {"2001:1::3", true},
      {"2001:3::1", false},
      {"2001:4:112::1", false},
      {"2001:20::1", false},
      {"2001:30::1", false},
      {"2001:0:4136:e378:8000:63bf:3fff:fdd2", false},  // Teredo
      {"2002:c0a8:101::1", false},                        // 6to4 of 192.168.1.1
      {"2002::1", false},
      {"2606:4700::1111", false},
      {"ff02::fb", false},
      // IPv4-mapped: judged by the IPv4 address
      {"::ffff:192.168.1.1", true},
      {"::ffff:8.8.8.8", false},
      {"::ffff:0.0.0.1", false},
      // not literal addresses
      {"", false},
      {"   ", false},
      {"localhost", false},
      {"tv.local", false},
      {"192.168.1", false},
      {"192.168.1.256", false},
      {"192.168.01.1", false},
      {"192.168.1.1/24", false},
      {"[::1]", false},
      {"::1 ::1", false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(enviar_tv::ip_local(c.ip), c.casa) << '"' << c.ip << '"';
  }
  // The explicit length of 10 keeps the NUL after the nine characters of the address. A table row
  // could not carry it: a const char* ends at the NUL and would read as plain loopback, which is
  // accepted.
  EXPECT_FALSE(enviar_tv::ip_local(std::string("127.0.0.1\0", 10)));
}

// IPv6 goes in brackets, and the percent sign before a zone becomes %25. The zone is escaped too:
// a raw slash would start the path and a raw bracket would close the host early.
TEST(IpLocal, DireccionesEnUrl) {
  const struct {
    const char* ip;
    const char* url;
  } casos[] = {
      {"192.168.1.20", "http://192.168.1.20:47817/orden"},
      {"::1", "http://[::1]:47817/orden"},
      {"fe80::1%eth0", "http://[fe80::1%25eth0]:47817/orden"},
      {"fe80::1%a/b]", "http://[fe80::1%25a%2Fb%5D]:47817/orden"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(enviar_tv::url_http(c.ip, 47817, "/orden"), c.url) << c.ip;
  }
}

}  // namespace
