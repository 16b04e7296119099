// Environment variables set for one test and put back afterwards.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class EntornoTemporal {
 public:
  EntornoTemporal() = default;
  // A copy would hold the same saved values and restore them a second time, at another moment.
  EntornoTemporal(const EntornoTemporal&) = delete;
  EntornoTemporal& operator=(const EntornoTemporal&) = delete;
  ~EntornoTemporal() {
    for (const auto& [k, v] : antes_) {
      if (v)
        ::setenv(k.c_str(), v->c_str(), 1);
      else
        ::unsetenv(k.c_str());
    }
  }
  // nullopt removes the variable.
  void poner(const std::string& k, const std::optional<std::string>& v) {
    // Only the first change saves the old value: after setting a variable to "1" and then "2", the
    // destructor still brings back what was there before "1".
    if (!antes_.count(k)) {
      const char* a = std::getenv(k.c_str());
      antes_[k] = a ? std::optional<std::string>(a) : std::nullopt;
    }
    if (v)
      ::setenv(k.c_str(), v->c_str(), 1);
    else
      ::unsetenv(k.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> antes_;
};
