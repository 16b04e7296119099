#include "plataforma/proceso.h"

#include <malloc.h>

namespace plataforma {

void acotar_arenas() { mallopt(M_ARENA_MAX, 4); }

}  // namespace plataforma
