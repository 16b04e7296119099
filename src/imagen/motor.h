// The picture engine as its shared module hands it over: a table of functions on plain
// buffers. Nothing but plain values crosses it: a failure answers non-zero with its message in
// the caller's `error` (cut to n_error bytes, always ended), never an exception. Pictures are
// RGBA as imagen::Imagen holds them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imagen::motor {

// The caller's room for a result whose size only the engine knows: n bytes the caller owns, or
// nullptr when they cannot be had.
using Reservar = std::uint8_t* (*)(void* destino, std::size_t n) noexcept;

// Bumped whenever the table changes, so that a module of another build is refused.
inline constexpr int VERSION = 1;

struct Tabla {
  int version;
  // formato: the value of imagen::Formato.
  int (*cabecera)(const std::uint8_t* bytes, std::size_t n, int formato, int* ancho, int* alto, char* error,
                  std::size_t n_error) noexcept;
  int (*decodificar)(const std::uint8_t* bytes, std::size_t n, int formato, std::uint64_t max_pixeles,
                     Reservar reservar, void* destino, int* ancho, int* alto, char* error,
                     std::size_t n_error) noexcept;
  int (*codificar_png)(const std::uint8_t* rgba, int ancho, int alto, Reservar reservar, void* destino,
                       char* error, std::size_t n_error) noexcept;
  int (*codificar_webp)(const std::uint8_t* rgba, int ancho, int alto, int calidad, int sin_perdida,
                        Reservar reservar, void* destino, char* error, std::size_t n_error) noexcept;
  int (*codificar_webp_maestra)(const std::uint8_t* rgba, int ancho, int alto, Reservar reservar, void* destino,
                                char* error, std::size_t n_error) noexcept;
  // One byte a pixel.
  int (*codificar_png_1bit)(const std::uint8_t* gris, int ancho, int alto, Reservar reservar, void* destino,
                            char* error, std::size_t n_error) noexcept;
  int (*recortar_escalar)(const std::uint8_t* rgba, int ancho, int alto, double x0, double y0, double x1,
                          double y1, int ancho_salida, int alto_salida, Reservar reservar, void* destino,
                          char* error, std::size_t n_error) noexcept;
  int (*desenfocar)(const std::uint8_t* rgba, int ancho, int alto, double sigma, Reservar reservar,
                    void* destino, char* error, std::size_t n_error) noexcept;
  // Both ancho × alto; arriba laid over abajo.
  int (*componer)(const std::uint8_t* abajo, const std::uint8_t* arriba, int ancho, int alto, Reservar reservar,
                  void* destino, char* error, std::size_t n_error) noexcept;
};

// The module's one exported function: starts the engine and answers its table, or nullptr with
// the reason in `error`.
using Entrada = const Tabla* (*)(char* error, std::size_t n_error) noexcept;

inline constexpr const char* MODULO = "libkuvo_imagen_vips.so";
inline constexpr const char* ENTRADA = "kuvo_imagen_motor";

}  // namespace imagen::motor
