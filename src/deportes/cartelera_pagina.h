// The public televised-matches listings page: every day it lists, with time, competition,
// match and platform of each broadcast. The page streams its days as one JSON block cut into
// script pushes; when that block is missing or changed, the visible table (today only) is read.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cartelera {

// The address is a setting; the listings site's host is the owner's choice (see OrigenCartelera).
inline constexpr std::string_view URL = "https://cartelera.invalid/cartelera.html";
inline constexpr std::string_view FUENTE = "Cartelera TV";  // label in the guide's footer
inline constexpr std::string_view UA =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36";
inline constexpr std::array<std::string_view, 4> CAMPOS{"hora", "competencia", "evento", "plataforma"};
inline constexpr std::size_t TOPE_PAGINA = 8u << 20;  // bytes of the page
inline constexpr std::string_view ERROR_FORMATO = "La cartelera no trae partidos o cambió de formato.";
inline constexpr std::string_view ERROR_PAGINA = "La página de la cartelera es demasiado enredada para leerla.";

struct Emision {
  std::string hora;  // "HH:MM" Chile time as the page writes it
  std::string competencia;
  std::string evento;      // «A vs. B»
  std::string plataforma;  // may name several: «ESPN 2 / Disney+ Premium»
  bool operator==(const Emision&) const = default;
};

struct DiaCartelera {
  std::chrono::year_month_day fecha;
  std::vector<Emision> emisiones;
  bool operator==(const DiaCartelera&) const = default;
};

class ErrorCartelera : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OrigenCartelera {
  std::string url{URL};
  std::string bundle;                       // CA file; empty: the program's trust store
  std::chrono::milliseconds plazo{40'000};  // the whole request
};

// The days of the page, ordered by date. Throws ErrorCartelera(ERROR_FORMATO) when the page
// yields no day, ErrorCartelera(ERROR_PAGINA) when its table is refused unread; red::ErrorRed
// for network, time-out, size and HTTP status failures.
std::vector<DiaCartelera> obtener(const OrigenCartelera& origen = {});

// The days of the streamed JSON block, or none.
std::optional<std::vector<DiaCartelera>> desde_datos(std::string_view html);
// One day dated today (Chile) with the rows of the visible table, or none.
std::optional<std::vector<DiaCartelera>> desde_tabla(std::string_view html);
// One broadcast object of the block as a record: the four fields as trimmed texts.
Emision limpiar_evento(const nlohmann::ordered_json& e);
// An ISO 8601 calendar date: "AAAA-MM-DD", "AAAAMMDD" or a week date ("AAAA-Www-D" and its
// shorter and basic forms).
std::optional<std::chrono::year_month_day> fecha_iso(std::string_view texto);

// Reader of the visible table: the rows of 4 or more cells inside a table body.
class Tabla {
 public:
  Tabla();
  ~Tabla();
  Tabla(const Tabla&) = delete;
  Tabla& operator=(const Tabla&) = delete;
  // The whole page, once. Throws ErrorCartelera(ERROR_PAGINA), unread, when the page holds
  // more attributes in one tag or more stray end tags than a page needs.
  void alimentar(std::string_view html);
  std::vector<Emision> filas;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The body as text: with the charset the Content-Type declares; text types without one are
// ISO-8859-1, JSON is UTF-8, anything else is detected. Undecodable bytes become U+FFFD.
std::string decodificar(std::string_view cuerpo, std::string_view tipo_contenido);

}  // namespace cartelera
