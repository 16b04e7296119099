// A list of listeners for one event: the event's owner announces it, and whoever must answer
// it has put what it does then in the list, so that the owner need not know who they are.
// Listeners run in the order they were added. One thread only (the window's lists: the UI
// thread); a listener added while the event is being announced waits for the next one.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace app {

template <class... Args>
class Oyentes {
 public:
  void escuchar(std::function<void(Args...)> f) { lista_.push_back(std::move(f)); }

  void avisar(Args... args) const {
    const std::size_t n = lista_.size();
    for (std::size_t i = 0; i < n && i < lista_.size(); ++i) {
      // A copy: a listener that adds another may move the list under the one running.
      const auto f = lista_[i];
      f(args...);
    }
  }

 private:
  std::vector<std::function<void(Args...)>> lista_;
};

}  // namespace app
