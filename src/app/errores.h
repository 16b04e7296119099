// The sentence a user reads when a background job fails.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace app {

// An error whose text already is a finished Spanish sentence for the user.
class ApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The sentence for any error; pure, never throws, any thread.
std::string traducir_error(const std::exception& e);
std::string traducir_error(const std::exception_ptr& e);

}  // namespace app
