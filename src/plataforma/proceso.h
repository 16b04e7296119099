// Process-wide settings made once at start, before any other thread.
#pragma once

namespace plataforma {

// glibc gives a thread that allocates its own malloc arena, up to eight per core, and an arena
// keeps what it once held. libVLC starts fresh decoder threads at every open, so a player that
// reconnected a live channel every few minutes grew by about 30 MB each time. A few shared
// arenas keep the memory flat.
void acotar_arenas();

// Gives the freed pages of every arena back to the system. A stopped player leaves tens of
// megabytes of decoded pictures freed in the arenas, which would otherwise stay resident.
void devolver_memoria();

}  // namespace plataforma
