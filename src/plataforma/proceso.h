// Process-wide settings made once at start, before any other thread.
#pragma once

namespace plataforma {

// glibc gives a thread that allocates its own malloc arena, up to eight per core, and an arena
// keeps what it once held. libVLC starts fresh decoder threads at every open, so a player that
// reconnected a live channel every few minutes grew by about 30 MB each time. A few shared
// arenas keep the memory flat.
// A block of a megabyte or more (a picture, a list's buffer) is mapped on its own and goes back
// to the system when freed. glibc would raise that bound to the largest block freed so far, and
// those blocks then came from the arenas: each live theme change, which frees and draws the
// theme's large pictures again, left tens of megabytes there.
void acotar_arenas();

// Gives the freed pages of every arena back to the system. A stopped player leaves tens of
// megabytes of decoded pictures freed in the arenas, which would otherwise stay resident.
void devolver_memoria();

}  // namespace plataforma
