#!/usr/bin/env bash
# Gives the private names of src/ one spelling: a private field ends in "_" (ancho_), a private
# method begins with "_" (_pintar). Then it gives the names that scripts/nombres_nuevos.txt lists
# by qualified name (free functions once spelt with "_", fields whose one letter said too little),
# and those of scripts/nombres_privados.map to the fields of classes local to one file. Safe to run again on any tree:
# a name already right is left alone, and a renaming of the map whose old name is gone is
# skipped.
#   scripts/nombrar_privados.sh [test tree, default build-pruebas] [jobs]
# The tree must be configured (scripts/configurar_pruebas.sh): the renaming is clang-tidy's,
# over every batch of the tree's compile_commands.json, so every use of a name is renamed with
# it, tests' uses through their doors too; a class declared in a test keeps its names.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
arbol=${1:-$raiz/build-pruebas}
trabajos=${2:-$(( ($(nproc) + 1) / 2 ))}
[ -f "$arbol/compile_commands.json" ] || { echo "$arbol no tiene compile_commands.json" >&2; exit 2; }
for h in clang-tidy-14 clang-rename-14 clang-apply-replacements-14; do
  command -v "$h" >/dev/null || { echo "nombrar_privados: falta $h" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

/usr/bin/python3 - "$raiz" "$arbol/compile_commands.json" "$tmp" "$trabajos" <<'FIN'
import concurrent.futures, json, os, re, subprocess, sys, yaml

raiz, base, tmp, trabajos = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
fuentes = raiz + "/src/"
CONFIG = ("{Checks: '-*,readability-identifier-naming', CheckOptions: ["
          "{key: readability-identifier-naming.PrivateMemberSuffix, value: '_'},"
          "{key: readability-identifier-naming.PrivateMethodPrefix, value: '_'}]}")
# clang-tidy reads the tree's command lines without its precompiled header, which its own clang
# could not load: each file includes those headers itself.
entradas = json.load(open(base))
for e in entradas:
    e["command"] = re.sub(r" -Winvalid-pch| -Xclang -include(-pch)? -Xclang \S*cmake_pch\S*", "", e["command"])
arbol = f"{tmp}/ordenes"
os.mkdir(arbol)
json.dump(entradas, open(f"{arbol}/compile_commands.json", "w"))

def uno(i, e):
    salida = f"{tmp}/{i}.yaml"
    r = subprocess.run(["clang-tidy-14", "-p", arbol, "--quiet", f"--config={CONFIG}",
                        f"--header-filter=^{fuentes}", "--extra-arg=-Wno-unknown-warning-option",
                        "--extra-arg=-Wno-error", f"--export-fixes={salida}", e["file"]],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0 and not os.path.exists(salida):
        return f"{e['file']}: clang-tidy {r.returncode}\n{r.stderr[-2000:]}"
    return None

with concurrent.futures.ThreadPoolExecutor(trabajos) as p:
    fallos = [f for f in p.map(lambda a: uno(*a), enumerate(entradas)) if f]
if fallos:
    sys.exit("nombrar_privados: " + "\n".join(fallos))

# Only names declared in the program: a test's own class keeps its spelling.
listos = f"{tmp}/listos"
os.mkdir(listos)
n = 0
for nombre in os.listdir(tmp):
    if not nombre.endswith(".yaml"):
        continue
    d = yaml.safe_load(open(f"{tmp}/{nombre}")) or {}
    diags = [x for x in d.get("Diagnostics") or []
             if x["DiagnosticMessage"]["FilePath"].startswith(fuentes)
             and x.get("DiagnosticName") == "readability-identifier-naming"]
    for x in diags:
        x["DiagnosticMessage"]["Replacements"] = [
            r for r in x["DiagnosticMessage"].get("Replacements") or []
            if r["FilePath"].startswith(raiz + "/")]
    if diags:
        d["Diagnostics"] = diags
        yaml.safe_dump(d, open(f"{listos}/{nombre}", "w"))
        n += len(diags)
print(f"nombrar_privados: {n} nombres privados fuera de la regla (contados en cada lote que los ve)")
if n:
    subprocess.run(["clang-apply-replacements-14", listos], check=True)

# The names given by qualified name: a batch that does not hold one ignores it.
pares = [l.split() for l in open(raiz + "/scripts/nombres_nuevos.txt")
         if l.strip() and not l.startswith("#")]
vivos = []
for a, _ in pares:
    corto = a.split("::")[-1]
    if subprocess.run(["grep", "-rqw", "--include=*.h", "--include=*.cpp", corto, "src", "tests",
                       "bench", "fuzz"], cwd=raiz).returncode == 0:
        vivos.append(a)
if vivos:
    with open(f"{tmp}/pares.yaml", "w") as f:
        yaml.safe_dump([{"QualifiedName": a, "NewName": b} for a, b in pares if a in vivos], f)
    renombres = f"{tmp}/renombres"
    os.mkdir(renombres)
    def otro(i, e):
        r = subprocess.run(["clang-rename-14", "-p", arbol, "--force", f"--input={tmp}/pares.yaml",
                            "--extra-arg=-Wno-unknown-warning-option", "--extra-arg=-Wno-error",
                            f"--export-fixes={renombres}/{i}.yaml", e["file"]],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        return None if r.returncode == 0 else f"{e['file']}: clang-rename {r.returncode}\n{r.stderr[-2000:]}"
    # Only the batches whose own files name one: the others would take the same time for nothing.
    palabra = re.compile(r"\b(" + "|".join(re.escape(a.split("::")[-1]) for a in vivos) + r")\b")
    def propios(e):
        texto = open(e["file"], errors="replace").read()
        if not e["file"].startswith(raiz + "/src/") and "generated by CMake" in texto[:200]:
            return [m for m in re.findall(r'#include "([^"]+)"', texto)]
        return [e["file"]]
    elegidas = [(i, e) for i, e in enumerate(entradas)
                if any(palabra.search(open(f, errors="replace").read()) for f in propios(e) if os.path.exists(f))]
    with concurrent.futures.ThreadPoolExecutor(trabajos) as p:
        fallos = [f for f in p.map(lambda a: otro(*a), elegidas) if f]
    if fallos:
        sys.exit("nombrar_privados: " + "\n".join(fallos))
    for nombre in os.listdir(renombres):
        d = yaml.safe_load(open(f"{renombres}/{nombre}")) or {}
        d["Replacements"] = [r for r in d.get("Replacements") or [] if r["FilePath"].startswith(raiz + "/")]
        yaml.safe_dump(d, open(f"{renombres}/{nombre}", "w"))
    subprocess.run(["clang-apply-replacements-14", renombres], check=True)
    print("nombrar_privados: buscados por nombre completo: " + " ".join(vivos))
FIN

# The map (its own head says how it is read).
cd "$raiz"
while read -r viejo nuevo archivos; do
  case $viejo in ''|'#'*) continue;; esac
  VIEJO=$viejo NUEVO=$nuevo perl -e '
    my ($viejo, $nuevo) = ($ENV{VIEJO}, $ENV{NUEVO});
    my $texto = qr/"(?:[^"\\\n]|\\.)*"/;
    my (%archivo, $hay, $ya);
    for my $a (map { glob } @ARGV) {
      open(my $f, "<", $a) or next;
      local $/; $archivo{$a} = <$f>;
      (my $sin = $archivo{$a}) =~ s/$texto//g;
      $hay = 1 if $sin =~ /\b\Q$viejo\E\b/;
      $ya = $a if $sin =~ /\b\Q$nuevo\E\b/;
    }
    die "nombrar_privados: $viejo: no existe @ARGV\n" unless %archivo;
    exit 0 unless $hay;
    die "nombrar_privados: $viejo -> $nuevo saltado: $nuevo ya está en $ya\n" if $ya;
    for my $a (keys %archivo) {
      (my $t = $archivo{$a}) =~ s{($texto)|\b\Q$viejo\E\b}{defined $1 ? $1 : $nuevo}ge;
      next if $t eq $archivo{$a};
      open(my $f, ">", $a) or die "$a: $!\n"; print $f $t;
    }
    print "$viejo -> $nuevo\n";
  ' $archivos || true
done <scripts/nombres_privados.map
