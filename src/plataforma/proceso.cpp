/*
 * Tunes glibc's malloc; fixing the mmap threshold also stops its automatic growth.
 */
#include "plataforma/proceso.h"

#include <malloc.h>

namespace plataforma {

void acotar_arenas() {
  mallopt(M_ARENA_MAX, 4);
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

void devolver_memoria() { malloc_trim(0); }

}  // namespace plataforma
