#!/bin/sh
# Checks that every window the program makes in src/ keeps the keyboard contract: Return and
# Escape act on it and its first stop has the keyboard with a ring. A modal box is made by
# app::caja_modal, whose signature asks for those keys; a file that makes a toplevel itself
# hands it to Emergentes::contrato_teclado, or the comment just above the toplevel says, after
# "No keyboard contract:", why that window does without (it never takes the keyboard, or its
# keys are its own). The file that decides who has the keyboard and which window is in front
# (src/ui/emergentes.cpp) does it by the windows' events, not by time: a timer there (a Dueno's
# despues, Tcl's after) needs, in the comment just above it, "Not the keyboard:" and what it is
# for instead.
# Usage: comprobar_ventanas.sh [project folder]. Exits 1 and lists each window out of the rule.
set -eu
raiz=${1:-$(dirname "$0")/..}
exec /usr/bin/python3 - "$raiz" <<'FIN'
import os, re, sys

raiz = sys.argv[1]
TOPLEVEL = re.compile(r'\{\s*"toplevel"\s*,')
CONTRATO = re.compile(r'(->|\.)\s*contrato_teclado\s*\(')
COMENTARIO = re.compile(r'//[^\n]*|/\*(?:.|\n)*?\*/')
MOTIVO = re.compile(r'^\s*//.*\bNo keyboard contract:\s*\S')
# The one place a box is made, with the keys its caller must give.
CAJA = os.path.join('src', 'app', 'ventana', 'caja_modal.cpp')

# The keyboard's and the raising's one place, and the timers it may not set.
TECLADO = os.path.join('src', 'ui', 'emergentes.cpp')
TIMER = re.compile(r'(->|\.)\s*despues\s*\(|\{\s*"after"\s*,')
OTRO_FIN = re.compile(r'^\s*//.*\bNot the keyboard:\s*\S')

def comentado(lineas, n, patron):
    """The comment lines right above line n (0-based) hold the pattern."""
    i = n - 1
    while i >= 0 and lineas[i].lstrip().startswith('//'):
        if patron.match(lineas[i]):
            return True
        i -= 1
    return False

fallos = []
for carpeta, _, nombres in os.walk(os.path.join(raiz, 'src')):
    for nombre in sorted(nombres):
        if not nombre.endswith(('.cpp', '.h')):
            continue
        ruta = os.path.join(carpeta, nombre)
        rel = os.path.relpath(ruta, raiz)
        if rel == CAJA:
            continue
        with open(ruta, encoding='utf-8') as f:
            texto = f.read()
        lineas = texto.split('\n')
        # A toplevel written in a comment makes no window.
        sin_comentarios = COMENTARIO.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), texto)
        if rel == TECLADO:
            for m in TIMER.finditer(sin_comentarios):
                n = sin_comentarios.count('\n', 0, m.start())
                if not comentado(lineas, n, OTRO_FIN):
                    fallos.append(f'{rel}:{n + 1}: a timer where the keyboard and the raising are decided: wait for the '
                                  'window\'s event, or say above it "Not the keyboard:" and what it is for')
        sitios = [sin_comentarios.count('\n', 0, m.start()) for m in TOPLEVEL.finditer(sin_comentarios)]
        if not sitios or CONTRATO.search(sin_comentarios):
            continue
        for n in sitios:
            if not comentado(lineas, n, MOTIVO):
                fallos.append(f'{rel}:{n + 1}: a window without the keyboard contract: make it with app::caja_modal, '
                              'give it Emergentes::contrato_teclado, or say above it "No keyboard contract:" and why')
for f in fallos:
    print(f)
sys.exit(1 if fallos else 0)
FIN
