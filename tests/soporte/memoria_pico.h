// The most heap memory a piece of code holds at once, above what was held when it started,
// counted exactly: the sanitizer's allocator calls a hook on every allocation and release of
// every thread (C and C++ alike, libraries included). Only the sanitizer build has the hooks
// (its test code is compiled without the checks, so the build says so itself): elsewhere
// disponible() is false and a test of a bound skips.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(KUVO_ENLAZA_ASAN)
#define KUVO_MEMORIA_PICO 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KUVO_MEMORIA_PICO 1
#endif
#endif

#ifdef KUVO_MEMORIA_PICO
// The sanitizer runtime's own interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*al_pedir)(const volatile void*, std::size_t),
                                              void (*al_soltar)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace soporte {

class MemoriaPico {
 public:
  static constexpr bool disponible() {
#ifdef KUVO_MEMORIA_PICO
    return true;
#else
    return false;
#endif
  }

  // Starts counting from now; one measure at a time in the process.
  MemoriaPico() {
#ifdef KUVO_MEMORIA_PICO
    actual().store(0);
    pico().store(0);
    [[maybe_unused]] static const bool instalado =
        (__sanitizer_install_malloc_and_free_hooks(&al_pedir, &al_soltar), true);
    midiendo().store(true);
#endif
  }
  ~MemoriaPico() { midiendo().store(false); }
  MemoriaPico(const MemoriaPico&) = delete;
  MemoriaPico& operator=(const MemoriaPico&) = delete;

  // Highest bytes held at once since the start, above the start (releases of older blocks
  // count as negative, so the figure never undercounts what the code itself held).
  std::int64_t bytes() const { return pico().load(); }

 private:
  static std::atomic<std::int64_t>& actual() {
    static std::atomic<std::int64_t> a{0};
    return a;
  }
  static std::atomic<std::int64_t>& pico() {
    static std::atomic<std::int64_t> p{0};
    return p;
  }
  static std::atomic<bool>& midiendo() {
    static std::atomic<bool> m{false};
    return m;
  }
#ifdef KUVO_MEMORIA_PICO
  static void al_pedir(const volatile void*, std::size_t n) {
    if (!midiendo().load(std::memory_order_relaxed)) return;
    const std::int64_t ahora = actual().fetch_add(static_cast<std::int64_t>(n)) + static_cast<std::int64_t>(n);
    std::int64_t p = pico().load(std::memory_order_relaxed);
    while (ahora > p && !pico().compare_exchange_weak(p, ahora)) {
    }
  }
  static void al_soltar(const volatile void* p) {
    if (!midiendo().load(std::memory_order_relaxed) || !p) return;
    actual().fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
  }
#endif
};

}  // namespace soporte
