// A value shared between threads as an immutable snapshot: readers take the current one,
// a writer publishes a new one whole. The lock is held only to copy or swap the pointer.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace deportes {

template <class T>
class Publicado {
 public:
  Publicado() = default;
  explicit Publicado(std::shared_ptr<const T> v) : valor_(std::move(v)) {}
  Publicado(const Publicado&) = delete;
  Publicado& operator=(const Publicado&) = delete;

  std::shared_ptr<const T> leer() const {
    std::lock_guard<std::mutex> l(cerrojo_);
    return valor_;
  }
  // Publishes `v` and returns the value it replaced (released by the caller, outside the lock).
  std::shared_ptr<const T> publicar(std::shared_ptr<const T> v) {
    {
      std::lock_guard<std::mutex> l(cerrojo_);
      valor_.swap(v);
    }
    return v;
  }

 private:
  mutable std::mutex cerrojo_;
  std::shared_ptr<const T> valor_;  // guarded by cerrojo_
};

}  // namespace deportes
