#!/usr/bin/env bash
# Checks that every source file that a unity batch groups also compiles on its own: a batch
# includes its files one after another, so a file missing an include of its own still builds
# there when a neighbour brought the header first. Each such file is parsed alone (no code is
# made) with its batch's header paths and macros, read from the tree's compile_commands.json.
#   scripts/comprobar_aislados.sh <batched tree> [tree compiled file by file] [jobs]
# The first file of a batch has no neighbour before it, and a file that the second tree has
# compiled by itself is already proved: neither is parsed again. The standard library comes
# precompiled, once per set of build options (the programs of a tree share it), with the JSON
# library and the test framework for a file whose own includes reach them (the closure of its
# quoted includes, read as text), so a missing include of theirs goes unseen: every other
# header a file uses it must include itself. A header of ours that a file reads before any line
# of its own (its first include, that header's first, and so on, with only system headers before
# each) also comes precompiled, on top, when three files of a build line share it: it is read
# first either way, so the file sees the same.
# The parse is clang's, with the tree's own flags: its precompiled headers keep the templates
# they instantiate, where GCC's make every file instantiate them again, and it takes half the
# time. Both read the same standard library headers, so a missing include shows alike.
set -euo pipefail
lotes=${1:?"uso: $0 <árbol en lotes> [árbol archivo por archivo] [trabajos]"}
sueltos=${2:-}
trabajos=${3:-$(nproc)}
[ -f "$lotes/compile_commands.json" ] || { echo "$lotes no tiene compile_commands.json" >&2; exit 2; }
[ -z "$sueltos" ] || [ -f "$sueltos/compile_commands.json" ] || { echo "$sueltos no tiene compile_commands.json" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 - "$lotes/compile_commands.json" "${sueltos:+$sueltos/compile_commands.json}" "$tmp" "$trabajos" <<'FIN'
import concurrent.futures, json, os, re, shlex, shutil, subprocess, sys

lotes, sueltos, tmp, trabajos = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
COMPILADOR = "clang++-16"
if not shutil.which(COMPILADOR):
    sys.exit(f"comprobar_aislados: falta {COMPILADOR} (scripts/instalar_dependencias.sh lo instala)")
ESTANDAR = """#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
"""
JSON = "#include <nlohmann/json.hpp>\n"
PRUEBAS = "#include <gtest/gtest.h>\n"
# The library templates that most files instantiate, instantiated once in the precompiled header
# instead of in every parse (it keeps them): this declares nothing a file could lean on but a
# namespace of its own.
USO_JSON = """namespace kuvo_aislados_pch {
template <class J> inline void usar_json() {
  J j = J::parse(std::string()), o = J::object(), a = J::array();
  (void)J::parse(std::string_view());
  (void)J::parse(std::string(), nullptr, false);
  j["a"] = 1; j["b"] = "x"; j["c"] = std::string(); j["d"] = true; j["e"] = 1.5; j["f"] = nullptr;
  j["g"] = static_cast<long long>(1); j["h"] = std::size_t{1}; j["i"] = std::vector<std::string>{};
  a.push_back(j); a.push_back(1); a.push_back("x"); a.push_back(std::string()); a.emplace_back(o);
  (void)j.dump(); (void)j.dump(2);
  (void)j.template get<std::string>(); (void)j.template get<int>(); (void)j.template get<bool>();
  (void)j.template get<double>(); (void)j.template get<long long>(); (void)j.template get<std::int64_t>();
  (void)j.value("k", std::string()); (void)j.value("k", 0); (void)j.value("k", false); (void)j.value("k", 0.0);
  (void)j.value("k", "");
  for (auto& [k, v] : j.items()) (void)v;
  for (const auto& v : a) (void)v.is_string();
  (void)j.contains("k"); (void)j.find("k"); (void)j.at("k"); (void)j.size(); (void)(j == o); (void)j.is_object();
}
inline void usar() {
  usar_json<nlohmann::json>();
  usar_json<nlohmann::ordered_json>();
  nlohmann::json a = nlohmann::ordered_json(); nlohmann::ordered_json b = a; (void)b;
}
}  // namespace kuvo_aislados_pch
"""
USO_PRUEBAS = """namespace kuvo_aislados_pch {
inline void usar_pruebas() {
  int i = 0; std::size_t n = 0; std::string s; bool b = false; double d = 0; long long l = 0;
  EXPECT_EQ(i, 0); EXPECT_EQ(n, 0u); EXPECT_EQ(s, ""); EXPECT_EQ(s, s); EXPECT_EQ(b, false);
  EXPECT_EQ(l, 0); EXPECT_NE(i, 1); EXPECT_GT(n, 0u); EXPECT_LT(i, 1); EXPECT_GE(i, 0); EXPECT_LE(i, 0);
  EXPECT_DOUBLE_EQ(d, 0.0); EXPECT_NEAR(d, 0.0, 1.0); EXPECT_TRUE(b); EXPECT_FALSE(b);
  EXPECT_EQ(std::vector<std::string>{}, std::vector<std::string>{}); EXPECT_STREQ(s.c_str(), "");
  ASSERT_TRUE(testing::AssertionSuccess()) << s; SCOPED_TRACE(s);
}
}  // namespace kuvo_aislados_pch
"""
# What each kind of file gets precompiled: the bigger header costs more to load than a small
# file takes to parse, so each file gets the smallest one that covers what it includes.
PRECOMPILADAS = {"std": ESTANDAR, "json": ESTANDAR + JSON + USO_JSON,
                 "pruebas": ESTANDAR + JSON + USO_JSON + PRUEBAS + USO_PRUEBAS}

def sin_salida(orden, fuente):
    """The command line without its launcher, its input, its output, its dependency file and
    the build's own precompiled header (the parse brings the same headers precompiled), for the
    parsing compiler. GCC's own warning switches are unknown to it."""
    if orden and orden[0].endswith("ccache"):
        orden = orden[1:]
    r, saltar, i = [COMPILADOR], False, 1
    while i < len(orden):
        a = orden[i]
        if saltar:
            saltar = False
        elif a == "-Xclang" and orden[i + 1:i + 3] in (["-include-pch", "-Xclang"], ["-include", "-Xclang"]) and \
                i + 3 < len(orden) and os.path.basename(orden[i + 3]).startswith("cmake_pch"):
            i += 3
        elif a in ("-o", "-MF", "-MT"):
            saltar = True
        elif a not in ("-c", "-MD", "-MMD", "-Winvalid-pch", fuente):
            r.append(a)
        i += 1
    return r + ["-Wno-unknown-warning-option"]

ya_solos = set()
if sueltos:
    # Only what that tree has built: it may list targets it never made.
    def objeto(e):
        orden = shlex.split(e["command"])
        return os.path.join(e["directory"], orden[orden.index("-o") + 1]) if "-o" in orden else ""
    ya_solos = {os.path.realpath(e["file"]) for e in json.load(open(sueltos))
                if "/Unity/unity_" not in e["file"] and os.path.exists(objeto(e))}

def lo_que_ve(orden):
    """What decides which declarations a file sees: its header paths, macros and language."""
    r, i = [], 0
    while i < len(orden):
        a = orden[i]
        if a in ("-I", "-isystem", "-D", "-U", "-include"):
            r += orden[i:i + 2]
            i += 1
        elif a.startswith(("-I", "-isystem", "-D", "-U", "-std=")):
            r.append(a)
        i += 1
    return tuple(r)

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
alcance = {}

def alcanza(ruta, rutas):
    """Which of the precompiled libraries the quoted includes of this file reach: "pruebas",
    "json" or "std"."""
    ruta = os.path.realpath(ruta)
    if ruta in alcance:
        return alcance[ruta]
    alcance[ruta] = "std"  # a cycle of includes adds nothing
    r = "std"
    try:
        lineas = open(ruta, errors="replace").read().splitlines()
    except OSError:
        lineas = []
    for l in lineas:
        m = INCLUDE.match(l)
        if not m:
            continue
        tipo, nombre = m.groups()
        if tipo == "<":
            if nombre.startswith(("gtest/", "gmock/")):
                r = "pruebas"
            elif nombre.startswith("nlohmann/") and r == "std":
                r = "json"
            continue
        for d in [os.path.dirname(ruta)] + rutas:
            c = os.path.join(d, nombre)
            if os.path.isfile(c):
                sub = alcanza(c, rutas)
                if sub == "pruebas" or (sub == "json" and r == "std"):
                    r = sub
                break
    alcance[ruta] = r
    return r

def rutas_de(orden, carpeta):
    r, i = [], 0
    while i < len(orden):
        a = orden[i]
        if a in ("-I", "-isystem", "-iquote") and i + 1 < len(orden):
            r.append(orden[i + 1])
            i += 1
        elif a.startswith("-I") and len(a) > 2:
            r.append(a[2:])
        i += 1
    return [os.path.join(carpeta, d) for d in r]

# A source built twice with the same view (a library and its copy for the build's generators,
# compiled with other optimisation) is parsed once.
grupos, trabajo, vistos = {}, [], set()
for e in json.load(open(lotes)):
    if "/Unity/unity_" not in e["file"]:
        continue
    base = sin_salida(shlex.split(e["command"]), e["file"])
    clave = "\0".join(base)
    if clave not in grupos:
        grupos[clave] = (len(grupos), base, e["directory"], rutas_de(base, e["directory"]))
    archivos = [m.group(1) for m in (re.match(r'#include "(.+\.(?:cpp|cc|cxx))"', l.strip()) for l in open(e["file"])) if m]
    vista = lo_que_ve(base)
    for f in archivos[1:]:
        if os.path.realpath(f) not in ya_solos and (os.path.realpath(f), vista) not in vistos:
            vistos.add((os.path.realpath(f), vista))
            n = grupos[clave][0]
            trabajo.append((n, alcanza(os.path.join(e["directory"], f), grupos[clave][3]), f))

por_numero = {g[0]: g for g in grupos.values()}

COMENTARIOS = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
DIRECTIVA = re.compile(r'\s*#\s*(\w+)\s*(.*)')
primeras = {}

def primera_propia(ruta, rutas):
    """The first header of ours that this file includes before any line of its own, with only
    system headers before it; None when code or another directive comes first."""
    ruta = os.path.realpath(ruta)
    if ruta in primeras:
        return primeras[ruta]
    primeras[ruta] = None
    try:
        texto = COMENTARIOS.sub(" ", open(ruta, errors="replace").read())
    except OSError:
        return None
    r = None
    for l in texto.splitlines():
        if not l.strip():
            continue
        d = DIRECTIVA.match(l)
        if not d or d.group(1) not in ("include", "pragma") or (d.group(1) == "pragma" and d.group(2).strip() != "once"):
            break
        m = INCLUDE.match(l)
        if not m:
            continue
        if m.group(1) == "<":
            continue
        hallados = [os.path.realpath(c) for c in (os.path.join(x, m.group(2)) for x in [os.path.dirname(ruta)] + rutas)
                    if os.path.isfile(c)]
        if hallados and all(h == hallados[0] for h in hallados):
            r = hallados[0]
        break
    primeras[ruta] = r
    return r

def cadena(ruta, rutas):
    """The headers of ours that the compiler reads, each whole, before anything else of ours:
    the file's first own include, that header's, and so on. Precompiling any of them before the
    file changes nothing it sees."""
    r, h = [], primera_propia(ruta, rutas)
    while h and h not in r:
        r.append(h)
        h = primera_propia(h, rutas)
    return r

# Macros of the project and of libraries that no precompiled header includes: each parse gets
# them on its own command line, after the libraries, which never read them.
AJENAS = ("KUVO_", "BOOST_", "SIMDJSON_", "CPPHTTPLIB_")

def para_precompilar(base):
    """The command line that the precompiled libraries are made with: the parse's own, without
    the project's header paths and those macros, so that the programs of one build share it."""
    r, saltar = [], False
    for i, a in enumerate(base):
        if saltar:
            saltar = False
        elif a in ("-I", "-isystem", "-iquote") or (a == "-D" and base[i + 1].startswith(AJENAS)):
            saltar = True
        elif not a.startswith(("-I", "-isystem", "-iquote")) and not (a.startswith("-D") and a[2:].startswith(AJENAS)):
            r.append(a)
    return tuple(r)

lineas_pch = {}
for n, g in por_numero.items():
    lineas_pch.setdefault(para_precompilar(g[1]), (len(lineas_pch), g[2]))
pch_de = {n: lineas_pch[para_precompilar(g[1])][0] for n, g in por_numero.items()}
usados = sorted({(pch_de[n], k) for n, k, _ in trabajo})
linea_de = {numero: (list(linea), carpeta) for linea, (numero, carpeta) in lineas_pch.items()}

def cabecera(m, k):
    return os.path.join(tmp, f"{m}_{k}", "comun.h")

def precompilar(uso):
    m, k = uso
    linea, carpeta = linea_de[m]
    h = cabecera(m, k)
    os.makedirs(os.path.dirname(h))
    open(h, "w").write(PRECOMPILADAS[k])
    r = subprocess.run(linea + ["-fpch-instantiate-templates", "-x", "c++-header", h, "-o", h + ".pch"],
                       cwd=carpeta, capture_output=True, text=True)
    if r.returncode:
        sys.exit(f"comprobar_aislados: no se pudo precompilar {h}:\n{r.stderr}")

# A header of ours that at least three files of one build line read first comes precompiled
# too, on top of their libraries: for each file, the highest such header of its chain.
cuantas = {}
cadenas = {(n, f): cadena(os.path.join(por_numero[n][2], f), por_numero[n][3]) for n, _, f in trabajo}
for n, k, f in trabajo:
    for h in cadenas[(n, f)]:
        cuantas[(n, k, h)] = cuantas.get((n, k, h), 0) + 1
propia_de = {(n, f): next((h for h in cadenas[(n, f)] if cuantas[(n, k, h)] >= 3), None) for n, k, f in trabajo}
propias = sorted({(n, k, propia_de[(n, f)]) for n, k, f in trabajo if propia_de[(n, f)]})
numero_propia = {p: i for i, p in enumerate(propias)}
hechas = set()

def cabecera_propia(p):
    return os.path.join(tmp, f"propia_{numero_propia[p]}", "comun.h")

def precompilar_propia(p):
    """A header that does not compile after its libraries alone is left to each file's parse,
    which tells it."""
    n, k, h = p
    _, base, carpeta, _ = por_numero[n]
    c = cabecera_propia(p)
    os.makedirs(os.path.dirname(c))
    open(c, "w").write(f'#include "{h}"\n')
    r = subprocess.run(base + ["-include-pch", cabecera(pch_de[n], k) + ".pch", "-fpch-instantiate-templates",
                               "-x", "c++-header", c, "-o", c + ".pch"], cwd=carpeta, capture_output=True, text=True)
    if not r.returncode:
        hechas.add(p)

def analizar(t):
    n, k, f = t
    _, base, carpeta, _ = por_numero[n]
    p = (n, k, propia_de[(n, f)])
    pch = cabecera_propia(p) if p in hechas else cabecera(pch_de[n], k)
    r = subprocess.run(base + ["-include-pch", pch + ".pch", "-fsyntax-only", f],
                       cwd=carpeta, capture_output=True, text=True)
    return f, r.returncode, r.stderr

with concurrent.futures.ThreadPoolExecutor(trabajos) as ex:
    list(ex.map(precompilar, usados))
    list(ex.map(precompilar_propia, propias))
    fallos = [r for r in ex.map(analizar, trabajo) if r[1]]
for f, _, err in fallos:
    sys.stdout.write(f"--- {f} no compila solo:\n{err}")
if fallos:
    sys.stderr.write(f"comprobar_aislados: {len(fallos)} de {len(trabajo)} archivos no compilan solos\n")
    sys.exit(1)
print(f"comprobar_aislados: los {len(trabajo)} archivos por comprobar compilan solos")
FIN
