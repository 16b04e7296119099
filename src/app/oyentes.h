// A list of listeners for one event: the event's owner announces it, and whoever must answer
// it has put what it does then in the list, so that the owner need not know who they are.
// Listeners run in the order they were added. One thread only (the window's lists: the UI
// thread); a listener added while the event is being announced waits for the next one.
// Each listener remembers the file that added it, so that a test can read the order.
#pragma once

#include <cstddef>
#include <functional>
#include <source_location>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

template <class... Args>
class Oyentes {
 public:
  void escuchar(std::function<void(Args...)> f, std::source_location donde = std::source_location::current()) {
    lista_.push_back(std::move(f));
    archivos_.push_back(donde.file_name());
  }

  // The files that added the listeners, in the order they run.
  std::vector<std::string_view> quienes() const { return {archivos_.begin(), archivos_.end()}; }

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
  std::vector<const char*> archivos_;  // beside lista_, one each
};

}  // namespace app
