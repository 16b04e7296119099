#!/bin/sh
# Checks the spelling of private names in src/: a private field ends in "_" and does not begin
# with one (ancho_), a private method begins with "_" and does not end with one (_pintar).
# Static fields (the class's constants), constructors, operators and overrides keep their own
# names. A private name of one letter (x_, _c) says nothing of what it holds and fails too. Any
# name the code writes in a form C++ keeps for the compiler and the library (_Mayuscula, a double
# "__") fails, save the ones the compiler, the C library and Xlib declare.
# scripts/nombrar_privados.sh renames a tree to this rule.
# Usage: comprobar_nombres.sh [project folder]. Exits 1 and lists each name out of the rule.
set -eu
raiz=${1:-$(dirname "$0")/..}
exec /usr/bin/python3 - "$raiz" <<'FIN'
import os, re, sys

raiz = sys.argv[1]
LITERAL = re.compile(r'R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'')
COMENTARIO = re.compile(r'//[^\n]*|/\*(?:.|\n)*?\*/')
CLASE = re.compile(r'\b(class|struct|union)\s+(\w+)\s*(?:final\s*)?(?::[^;{}()]*)?\{')
ACCESO = re.compile(r'^\s*(public|protected|private)\s*:')
SALTAR = re.compile(r'^\s*(using|friend|typedef|enum|class|struct|union|static_assert|template\b[^;]*\b(class|struct)\b)\b')
IDENT = re.compile(r'[A-Za-z_]\w*')
RESERVADO = re.compile(r'(?<![\w.])(_[A-Z]\w*|\w*__\w*)')
DEL_SISTEMA = re.compile(r'__builtin_\w+|__attribute__|__cxa_\w+|__func__|__cplusplus|_SC_\w+|_X[A-Z]\w*|_Exit')

def limpio(texto):
    """The text without comments, literals and preprocessor lines, its length and lines kept."""
    def blanco(m):
        return re.sub(r'[^\n]', ' ', m.group(0))
    patron = re.compile(LITERAL.pattern + '|' + COMENTARIO.pattern)
    texto = patron.sub(blanco, texto)
    return re.sub(r'(?m)^[ \t]*#.*$', lambda m: ' ' * len(m.group(0)), texto)

def sin_plantillas(s):
    antes = None
    while antes != s:
        antes = s
        s = re.sub(r'<[^<>;{}]*>', ' ', s)
    return s

def sentencias(texto, inicio):
    """The statements of the class body opening at `inicio`, each as (offset, text), with every
    nested brace group shown as {}."""
    i, prof, actual, desde = inicio, 0, [], inicio
    while i < len(texto):
        c = texto[i]
        if c == '{':
            prof += 1
            if prof == 1:
                actual.append('{}')
        elif c == '}':
            if prof == 0:
                if ''.join(actual).strip():
                    yield desde, ''.join(actual)
                return
            prof -= 1
            if prof == 0:
                hecho = ''.join(actual)
                antes = sin_plantillas(hecho.split('{}')[0])
                if '(' in antes and antes.count('(') == antes.count(')') and '=' not in antes.split('(')[0]:
                    yield desde, hecho
                    actual, desde = [], i + 1
        elif prof == 0:
            if c == ';':
                yield desde, ''.join(actual)
                actual, desde = [], i + 1
            elif c == ':' and ACCESO.match(''.join(actual) + ':') and texto[i + 1] != ':':
                yield desde, ''.join(actual) + ':'
                actual, desde = [], i + 1
            else:
                actual.append(c)
        i += 1

fallos = []
for carpeta, _, archivos in os.walk(os.path.join(raiz, 'src')):
    for a in sorted(archivos):
        if not a.endswith(('.h', '.cpp')):
            continue
        ruta = os.path.join(carpeta, a)
        texto = limpio(open(ruta, encoding='utf-8', errors='replace').read())
        for m in RESERVADO.finditer(texto):
            if not DEL_SISTEMA.fullmatch(m.group(1)):
                linea = texto.count('\n', 0, m.start()) + 1
                fallos.append(f"{os.path.relpath(ruta, raiz)}:{linea}: el nombre '{m.group(1)}' es de los que C++ reserva")
        for m in CLASE.finditer(texto):
            if re.search(r'\benum\s+$', texto[:m.start()][-20:]) or m.group(1) == 'union':
                continue
            clase, acceso = m.group(2), 'private' if m.group(1) == 'class' else 'public'
            for desde, s in sentencias(texto, m.end()):
                acc = ACCESO.match(s)
                if acc:
                    acceso = acc.group(1)
                    continue
                if acceso != 'private' or not s.strip() or SALTAR.match(s) or 'operator' in s:
                    continue
                s = re.sub(r'^\s*template\s*<[^{};]*?>\s*(?=\w)', '', s)
                plano = sin_plantillas(s.split('{}')[0] if '(' in s.split('{}')[0] else s)
                linea = texto.count('\n', 0, desde + len(s) - len(s.lstrip())) + 1
                donde = f"{os.path.relpath(ruta, raiz)}:{linea}: {clase}"
                cabeza = plano.split('=')[0]
                if '(' in cabeza:
                    nombre = IDENT.findall(cabeza.split('(')[0])
                    if not nombre:
                        continue
                    n = nombre[-1]
                    cola = cabeza.split(')')[-1] if ')' in cabeza else ''
                    if (n in (clase, 'explicit') or cabeza.split('(')[0].rstrip().endswith('~' + n)
                            or re.search(r'\b(override|final)\b', plano)
                            or re.search(r'=\s*(delete|default)\b', plano)
                            or re.search(r'\(\s*\*', plano)):
                        continue
                    if not n.startswith('_') or n.endswith('_'):
                        fallos.append(f"{donde}: el método privado '{n}' no se escribe _{n.strip('_')}")
                    elif len(n) == 2:
                        fallos.append(f"{donde}: el método privado '{n}' no dice qué hace")
                    continue
                if re.match(r'^\s*(static|inline\s+static|constexpr\s+static)\b', plano):
                    continue
                for parte in re.split(r',(?![^({\[]*[)}\]])', plano):
                    parte = re.split(r'[={\[]|(?<!:):(?!:)', parte)[0]
                    nombres = IDENT.findall(parte)
                    if not nombres:
                        continue
                    n = nombres[-1]
                    if n in ('const', 'mutable', 'volatile'):
                        continue
                    if not n.endswith('_') or n.startswith('_'):
                        fallos.append(f"{donde}: el campo privado '{n}' no se escribe {n.strip('_')}_")
                    elif len(n) == 2:
                        fallos.append(f"{donde}: el campo privado '{n}' no dice qué guarda")

for f in fallos:
    print(f)
if fallos:
    print(f"comprobar_nombres: {len(fallos)} nombres privados fuera de la regla "
          "(scripts/nombrar_privados.sh los renombra)")
    sys.exit(1)
FIN
