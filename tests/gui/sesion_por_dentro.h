// The session's state, which the tests set to stand for a signed-in account on a fake server
// (its base address and stream formats) without going through the sign-in, and the account
// box's refresh period, which they shorten; and whether a reload is under way.
#pragma once

#include "catalogo/ventana/sesion.h"

struct SesionPorDentro {
  static std::string& base(Sesion& s) { return s.base_; }
  static bool& conectado(Sesion& s) { return s.conectado_; }
  static std::vector<std::string>& formatos(Sesion& s) { return s.formatos_; }
  static int& cuenta_cada_ms(Sesion& s) { return s.cuenta_cada_ms_; }
  static bool recargando(const Sesion& s) { return s.recargando_; }
  static bool inicio_hecho(const Sesion& s) { return s.inicio_hecho_; }
};
