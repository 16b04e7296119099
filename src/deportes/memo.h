// A least-recently-used memo of shared, immutable results, safe for concurrent callers. The
// result is computed outside the lock; two callers racing on one key both compute it and the
// later store wins, which is harmless for pure functions.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace deportes {

template <class V>
class Memo {
 public:
  explicit Memo(std::size_t maximo) : maximo_(maximo) {}

  template <class F>
  std::shared_ptr<const V> obtener(const std::string& clave, F calcular) {
    {
      std::lock_guard<std::mutex> l(cerrojo_);
      if (const auto it = indice_.find(clave); it != indice_.end()) {
        orden_.splice(orden_.begin(), orden_, it->second);
        return it->second->second;
      }
    }
    std::shared_ptr<const V> v = calcular();
    std::lock_guard<std::mutex> l(cerrojo_);
    if (const auto it = indice_.find(clave); it != indice_.end()) {
      it->second->second = v;
      orden_.splice(orden_.begin(), orden_, it->second);
    } else {
      orden_.emplace_front(clave, v);
      indice_.emplace(clave, orden_.begin());
      if (orden_.size() > maximo_) {
        indice_.erase(orden_.back().first);
        orden_.pop_back();
      }
    }
    return v;
  }

 private:
  const std::size_t maximo_;
  std::mutex cerrojo_;
  std::list<std::pair<std::string, std::shared_ptr<const V>>> orden_;  // guarded by cerrojo_; newest first
  std::unordered_map<std::string, typename decltype(orden_)::iterator> indice_;  // guarded by cerrojo_
};

}  // namespace deportes
