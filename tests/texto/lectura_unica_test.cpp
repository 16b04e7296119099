// Every JSON and XML text the program reads goes through the entry points in src/texto, which
// bound the nesting (and, for XML, the attributes and declarations) before a parser sees the
// text. This walks the sources of the program, its fuzz targets and its benchmarks, and fails
// on a parse call anywhere else.
#include "texto/regex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The calls that turn text into a tree or a document: nlohmann's parse and accept and its
// stream reader, simdjson's parsers, pugixml's loaders and libxml2's readers and parsers.
const texto::Regex& llamada() {
  static const texto::Regex r(
      R"((\b\w+::(parse|accept|sax_parse)\s*[(<])|)"
      R"((\bondemand::(parser|document_stream)\b)|((\.|->)(parse|parse_many|iterate|iterate_many|load_many)\s*\()|)"
      R"((\b(load_buffer|load_buffer_inplace|load_buffer_inplace_own|load_string|load_file)\s*\()|)"
      R"((\bxml(Read|ReaderFor|Parse|CtxtRead|SAXUser|CreateMemoryParserCtxt|CreatePushParserCtxt|NewTextReader)\w*\s*\()|)"
      R"(((\w|\))\s+>>\s*(lista|doc|j|json|valor|v)\s*;))");
  return r;
}

constexpr const char* PALABRAS[] = {"parse", "accept", "ondemand", "iterate", "load", "xml", ">>"};

// The lines (from 1) of a source text that hold such a call, comments left out.
std::vector<int> lineas_con_llamada(const std::string& fuente) {
  std::vector<int> r;
  int n = 0;
  std::size_t i = 0;
  while (i <= fuente.size()) {
    std::size_t fin = fuente.find('\n', i);
    if (fin == std::string::npos) fin = fuente.size();
    std::string linea = fuente.substr(i, fin - i);
    ++n;
    if (const auto c = linea.find("//"); c != std::string::npos) linea.erase(c);
    // The expression is slow: only lines with one of its words go through it.
    const bool candidata = std::any_of(std::begin(PALABRAS), std::end(PALABRAS),
                                       [&](const char* p) { return linea.find(p) != std::string::npos; });
    if (candidata && llamada().buscar(linea).has_value()) r.push_back(n);
    i = fin + 1;
  }
  return r;
}

TEST(LecturaUnica, ReconoceLasLlamadasDeLectura) {
  struct Caso {
    const char* linea;
    bool llamada;
  };
  const std::vector<Caso> casos = {
      {"auto v = nlohmann::json::parse(texto, nullptr, false);", true},
      {"const auto d = nlohmann::ordered_json::parse(cuerpo);", true},
      {"const Json base = Json::parse(R\"({})\");", true},
      {"auto r = Respuesta::parse(cuerpo);", true},  // a type named for what it holds
      {"const auto j = envio::Registro::parse(t, nullptr, false);", true},
      {"if (nlohmann::json::accept(t)) {", true},
      {"entrada >> lista;", true},
      {"auto e = parser.parse(json.data(), json.size(), true).get(doc);", true},
      {"simdjson::ondemand::parser p;", true},
      {"if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default)) return;", true},
      {"doc.load_string(texto.c_str());", true},
      {"xmlReaderForIO(&leer, nullptr, this, nullptr, nullptr, 0);", true},
      {"xmlDocPtr d = xmlReadMemory(b, n, nullptr, nullptr, 0);", true},
      {"const nlohmann::json d = texto::leer_json_o_nada(cuerpo);", false},
      {"if (texto::leer_json_simd(parser, json, doc, copia)) return;", false},
      {"if (!texto::leer_xml(xml, doc)) return std::nullopt;", false},
      {"// nlohmann::json::parse(texto) would recurse", false},
      {"static const bool iniciado = (xmlInitParser(), true);", false},
      {"const auto n = campo >> 3;", false},
      {"while (xmlTextReaderRead(lector.lector()) == 1) a.nodo(lector.lector());", false},
  };
  for (const auto& c : casos) EXPECT_EQ(!lineas_con_llamada(c.linea).empty(), c.llamada) << c.linea;
}

TEST(LecturaUnica, NingunaLecturaFueraDeLasEntradas) {
  const fs::path raiz = fs::path(KUVO_DATOS_PRUEBA).parent_path().parent_path();
  const fs::path entradas[] = {raiz / "src/texto/json.cpp", raiz / "src/texto/json_simd.cpp",
                               raiz / "src/texto/json_lista.h", raiz / "src/texto/json_lista.cpp",
                               raiz / "src/texto/xml.cpp"};
  std::size_t leidos = 0;
  for (const char* carpeta : {"src", "fuzz", "bench"}) {
    ASSERT_TRUE(fs::is_directory(raiz / carpeta)) << raiz / carpeta;
    for (const auto& e : fs::recursive_directory_iterator(raiz / carpeta)) {
      const auto ext = e.path().extension();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) continue;
      if (std::find(std::begin(entradas), std::end(entradas), e.path()) != std::end(entradas)) continue;
      std::ifstream f(e.path(), std::ios::binary);
      const std::string fuente((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      ++leidos;
      for (int l : lineas_con_llamada(fuente))
        ADD_FAILURE() << e.path().lexically_relative(raiz).string() << ":" << l
                      << ": lectura de JSON o XML fuera de src/texto (usa texto::leer_json, leer_json_simd o leer_xml)";
    }
  }
  EXPECT_GT(leidos, 0u);
  for (const auto& p : entradas) EXPECT_TRUE(fs::exists(p)) << p;
}

}  // namespace
