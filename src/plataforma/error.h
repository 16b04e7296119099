/*
 * Gives the layer's failures their own type, still catchable as std::runtime_error.
 */
#pragma once

#include <stdexcept>

namespace plataforma {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace plataforma
