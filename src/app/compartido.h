// Small values of the main window that worker threads read while the UI thread replaces them:
// every read sees one whole value, the old or the new.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace app {

class TextoCompartido {
 public:
  TextoCompartido() = default;
  TextoCompartido(std::string_view v) : valor_(v) {}
  TextoCompartido& operator=(std::string_view v) {
    std::lock_guard lock(mtx_);
    valor_ = v;
    return *this;
  }
  std::string get() const {
    std::lock_guard lock(mtx_);
    return valor_;
  }
  operator std::string() const { return get(); }
  friend bool operator==(const TextoCompartido& a, std::string_view b) { return a.get() == b; }

 private:
  mutable std::mutex mtx_;
  std::string valor_;  // guarded by mtx_
};

// User name and password of the account in use; empty before sign-in. The sign-in code
// writes the pair whole.
class Cuenta {
 public:
  void poner(std::string user, std::string pwd) {
    std::lock_guard lock(mtx_);
    user_ = std::move(user);
    pwd_ = std::move(pwd);
  }
  std::pair<std::string, std::string> par() const {
    std::lock_guard lock(mtx_);
    return {user_, pwd_};
  }
  std::string user() const { return par().first; }
  std::string pwd() const { return par().second; }

 private:
  mutable std::mutex mtx_;
  std::string user_, pwd_;  // guarded by mtx_
};

// `texto` with the password, then the user name, replaced by "***" in three forms each: as
// typed, percent-encoded (RFC 3986 unreserved characters kept, "%XX" upper case) and
// form-encoded (the same with "+" for a blank). A credential of 3 characters or more goes
// wherever it stands; a shorter one only where it stands alone between URL delimiters or
// blanks, so that "ab" leaves "password=ab&" but stays in "tabla". Any thread.
std::string limpiar(std::string_view texto, std::string_view user, std::string_view pwd);

}  // namespace app
