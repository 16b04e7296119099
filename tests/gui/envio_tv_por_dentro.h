// EnvioTv's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "tv/ventana/envio_tv.h"

#include <utility>
#include <vector>

struct EnvioTvPorDentro {
  explicit EnvioTvPorDentro(EnvioTv& x) : x_(x) {}

  void guardar_tvs(const std::vector<envio::Registro>& lista) { x_._guardar_tvs(lista); }

  EnvioTv& x_;
};
