// The per-account disk cache of the Xtream lists: one JSON file per server, user and section
// in the cache folder. The file name is a SHA-256 of server and user, so no name from outside
// becomes a path and two servers never share a user's lists. Files are replaced atomically.
//
// Layout, one JSON document written one record per line so that it reads back in parallel:
//   {"ts": <epoch seconds written>, "fuente": "<huella_lista of the entry answer>",
//    "cats": <category answer>, "items": [
//   ["<id>", "<n>", "<k>", "<icon>", "<cid>", "<ext>", "<r>", <r is a number>, <add>],
//   ...
//   ]}
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogo/item.h"

namespace xtream {
class TextoDescargado;
}

namespace catalogo {

// How catalogo::items_de_xtream (item.h) reads a list: the list is walked once to find its
// entries, then they are read across the cores, each worker with a parser of its own; an
// entry nesting deeper than texto::PROFUNDIDAD_MAX levels (counting the list's) is dropped
// like one without a usable id, and members the records do not use are skipped unread.
// Memory beyond the text: one window of it at a time with the parser's index of that window,
// and the records made. Any thread.
//
// The same over a download's own buffer, which it takes: the text behind the reading is given
// back as the reading goes, so a long list is not held twice, as text and as records.
std::optional<std::vector<ItemCatalogo>> items_de_xtream(std::string_view tipo, xtream::TextoDescargado&& json);
// The same records of a list (not a map), read in one pass on the calling thread with no entry
// dropped for its depth: the floor the reading above is measured against.
std::optional<std::vector<ItemCatalogo>> items_de_xtream_un_paso(std::string_view tipo, std::string_view json);

}  // namespace catalogo

namespace cache {

inline constexpr int MAX_DIAS = 7;

// One cached section: the category answer as stored and the entries as records.
struct Copia {
  nlohmann::json cats;
  std::vector<ItemCatalogo> items;
  double guardado = 0;  // epoch seconds of the write
  std::string huella;   // of the entry answer the records were read from; empty when unknown
};

// A fingerprint of an entry answer's text (SHA-256 in pieces, across the cores), together with
// the reading's own version: the same text gives the same records while it is equal.
std::string huella_lista(std::string_view texto);

// The same fingerprint made as the text arrives, chunk by chunk, without holding it: what
// terminar() gives for the chunks added equals huella_lista of them joined. Once terminar()
// has answered, nothing more may be added.
class HuellaEnCurso {
 public:
  HuellaEnCurso();
  ~HuellaEnCurso();
  HuellaEnCurso(const HuellaEnCurso&) = delete;
  HuellaEnCurso& operator=(const HuellaEnCurso&) = delete;

  void agregar(std::string_view trozo);
  // Empty when the digest failed.
  std::string terminar();

 private:
  void _cerrar_pieza();
  struct Contexto;
  std::unique_ptr<Contexto> ctx_;
  std::size_t total_ = 0, en_pieza_ = 0;
  std::vector<std::string> resumenes_;
  bool fallo_ = false;
};

// The file of that server, user and section ("live", "vod", "series"); empty for another
// section name.
std::filesystem::path archivo(const std::filesystem::path& carpeta, std::string_view servidor,
                              std::string_view usuario, std::string_view tipo);

// The cached copy, when the file exists, was written less than MAX_DIAS days before `ahora`,
// and holds a category list and at least one record; otherwise nothing (also on any read or
// format error). Records come back with `t` = `tipo`.
std::optional<Copia> leer(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
                          std::string_view tipo, double ahora);
std::optional<Copia> leer(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
                          std::string_view tipo);

// Stores the category answer (JSON text) and the section's records with the time `ahora` and
// the fingerprint of the entry answer they were read from (`huella`, may be empty), through a
// temporary file renamed over the old one. A category text that is not one JSON
// value, and any file error, leave the old file as it was; nothing is raised. Creates the
// folder when needed. An empty record list is written too (and refused when read).
void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, const std::vector<ItemCatalogo>& items, double ahora,
             std::string_view huella = {});
void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, const std::vector<ItemCatalogo>& items,
             std::string_view huella = {});
// The same from the two answers as JSON texts; the entry answer goes through
// catalogo::items_de_xtream. An entry text that is not JSON leaves the old file.
void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, std::string_view streams, double ahora);
void guardar(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
             std::string_view tipo, std::string_view cats, std::string_view streams);

// Modification time (epoch seconds) of that file, or 0 when it is missing or unreadable.
double guardado_en(const std::filesystem::path& carpeta, std::string_view servidor, std::string_view usuario,
                   std::string_view tipo);

}  // namespace cache
