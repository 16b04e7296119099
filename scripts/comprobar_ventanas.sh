#!/bin/sh
# Checks that every window the program makes in src/ keeps the keyboard contract, window by
# window: Return and Escape act on it and its first stop has the keyboard with a ring.
#  - Each toplevel (however its command is written) is given Emergentes::contrato_teclado in
#    the function that makes it, or, when that function only makes the window for its caller,
#    in each caller; a modal box gets it from app::caja_modal. Otherwise the comment just above
#    the toplevel (or above the call that makes it) says, after "No keyboard contract:", why
#    that window does without (it never takes the keyboard, or its keys are its own).
#  - The keyboard and the order of the windows follow the windows' events (Map, FocusIn,
#    Visibility), not the clock: a timer (a Dueno's despues, App::after, Tcl's after) whose
#    callback moves the keyboard or the stacking (focus, raise, lower, grab, -topmost, a function
#    of the popups' keyboard or one named for the keyboard, or a function or lambda of the same
#    file that does one of these) needs, in the comment just above it, "Waits for:" and what
#    else it waits for, or "Not the keyboard:" and what it does instead (a ring drawn again). In
#    src/ui/emergentes.cpp, where the keyboard and the raising are decided, every timer says one
#    of the two. A timer of 0 ms only lets the event being handled end first.
# Usage: comprobar_ventanas.sh [project folder]. Exits 1 and lists each window and timer out of
# the rule; with VENTANAS_TRAZA set it also tells what each such timer reaches.
set -eu
raiz=${1:-$(dirname "$0")/..}
exec /usr/bin/python3 - "$raiz" <<'FIN'
import bisect, os, re, sys

raiz = sys.argv[1]
# A Tcl command named by its first word, as a plain or a wrapped string.
def orden(nombre):
    return r'\{\s*(?:(?:tk::)?Obj\s*\(\s*)?"(?:' + nombre + r')"\s*\)?\s*'
TOPLEVEL = re.compile(orden('toplevel') + ',')
CONTRATO = re.compile(r'(?:->|\.)\s*contrato_teclado\s*\(')
MOTIVO = re.compile(r'^\s*//.*\bNo keyboard contract:\s*\S')
ESPERA = re.compile(r'^\s*//.*\bWaits for:\s*\S')
OTRO_FIN = re.compile(r'^\s*//.*\bNot the keyboard:\s*\S')
TECLADO = os.path.join('src', 'ui', 'emergentes.cpp')

TIMER_MIEMBRO = re.compile(r'(?:->|\.)\s*(?:despues|after)\s*\(')
TIMER_SUELTO = re.compile(r'(?<![\w:.>])(?:despues|after)\s*\(')
TIMER_TCL = re.compile(orden('after') + r',(?!\s*"(?:cancel|info|idle)")')
# What moves the keyboard or the stacking.
MUEVE = re.compile('|'.join([
    orden('focus') + r',(?!\s*"-(?:lastfor|displayof)")',
    orden('raise|lower') + r'[,}]',
    orden('grab') + r',(?!\s*"(?:current|status)")',
    r'"-topmost"',
    r'\b(?:dar_teclado|devolver_teclado|retomar_teclado|contrato_teclado|traer|emergentes_delante|foco_perdido'
    r'|mostrar_emergentes|poner_debajo)\s*\(',
    # a function named for the keyboard
    r'\b\w*(?:foco|teclado|focus)\w*\s*\(',
]))
GUION = re.compile(r'"(?:focus|raise|lower|grab)\b')
CLAVES = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'static_cast', 'const_cast',
          'reinterpret_cast', 'dynamic_cast', 'alignof', 'noexcept', 'requires', 'this', 'auto', 'const', 'true',
          'false', 'nullptr', 'std', 'tk', 'Obj', 'int', 'bool', 'void', 'double', 'char', 'long', 'unsigned'}


def limpiar(texto):
    """Two copies of the text, with the same offsets and lines: without comments, and without
    comments nor the insides of string and character literals."""
    codigo, plano = list(texto), list(texto)
    def borrar(copias, i, j):
        for c in copias:
            for k in range(i, j):
                if c[k] != '\n':
                    c[k] = ' '
    i, n = 0, len(texto)
    while i < n:
        if texto.startswith('//', i):
            j = texto.find('\n', i)
            j = n if j < 0 else j
            borrar((codigo, plano), i, j)
            i = j
        elif texto.startswith('/*', i):
            j = texto.find('*/', i + 2)
            j = n if j < 0 else j + 2
            borrar((codigo, plano), i, j)
            i = j
        elif texto[i] == '"' and i > 0 and texto[i - 1] == 'R' and (i < 2 or not (texto[i - 2].isalnum() or texto[i - 2] == '_')):
            m = re.match(r'"([^(\s"]*)\(', texto[i:])
            fin = texto.find(')' + (m.group(1) if m else '') + '"', i)
            j = n if fin < 0 else fin
            borrar((plano,), i + 1, j)
            i = j + 2 + (len(m.group(1)) if m else 0)
        elif texto[i] in '"\'':
            q = texto[i]
            if q == "'" and i > 0 and texto[i - 1].isalnum():  # a digit separator
                i += 1
                continue
            j = i + 1
            while j < n and texto[j] != q and texto[j] != '\n':
                j += 2 if texto[j] == '\\' else 1
            borrar((plano,), i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return ''.join(codigo), ''.join(plano)


def cierre(plano, i):
    """The offset of the bracket that closes the one at i."""
    pares = {'(': ')', '[': ']', '{': '}'}
    pila = []
    for k in range(i, len(plano)):
        c = plano[k]
        if c in pares:
            pila.append(pares[c])
        elif c in ')]}':
            if not pila or pila.pop() != c:
                return k
            if not pila:
                return k
    return len(plano) - 1


def argumentos(plano, i):
    """The arguments of the list that starts after offset i, up to the bracket that closes it,
    as (start, end) offsets."""
    r, ini, pila = [], i, 0
    for k in range(i, len(plano)):
        c = plano[k]
        if c in '([{':
            pila += 1
        elif c in ')]}':
            if pila == 0:
                r.append((ini, k))
                return r
            pila -= 1
        elif c == ',' and pila == 0:
            r.append((ini, k))
            ini = k + 1
    r.append((ini, len(plano)))
    return r


def normal(expr):
    e = re.sub(r'\s+', '', expr)
    while True:
        m = re.fullmatch(r'(?:tk::)?Obj\((.*)\)', e)
        if not m:
            return e
        e = m.group(1)


class Archivo:
    def __init__(self, ruta, rel):
        self.rel = rel
        with open(ruta, encoding='utf-8') as f:
            self.texto = f.read()
        self.lineas = self.texto.split('\n')
        self.codigo, self.plano = limpiar(self.texto)
        self.inicios = [0] + [m.end() for m in re.finditer('\n', self.texto)]
        # The blocks: (open, close, container) in the order they open.
        self.bloques, pila = [], []
        for k, c in enumerate(self.plano):
            if c == '{':
                pila.append(k)
            elif c == '}' and pila:
                a = pila.pop()
                self.bloques.append((a, k, self._contenedor(a)))
        self.bloques.sort()

    def linea(self, i):
        return bisect.bisect_right(self.inicios, i) - 1

    def _cabecera(self, a):
        j = a - 1
        while j >= 0 and self.plano[j] not in ';{}':
            j -= 1
        return self.plano[j + 1:a]

    def _contenedor(self, a):
        h = self._cabecera(a).strip()
        h = re.sub(r'^\s*#.*$', '', h, flags=re.M).strip()
        if re.match(r'extern\s*"', h):
            return True
        return '(' not in h and re.match(r'(?:template\s*<.*>\s*)?(?:namespace|class|struct|union|enum)\b', h, re.S) is not None

    def funcion(self, i):
        """The outermost block around offset i that is not a namespace or a class: the body of the
        function that holds it."""
        for a, c, cont in self.bloques:
            if a < i < c and not cont:
                return a, c
        return None

    def comentado(self, n, patron):
        """The comment lines right above line n (0-based) hold the pattern."""
        i = n - 1
        while i >= 0 and self.lineas[i].lstrip().startswith('//'):
            if patron.match(self.lineas[i]):
                return True
            i -= 1
        return False


fallos = []


# A copy of a name (`x = y;`, `const std::string& x = v->top;`).
ASIGNA = re.compile(r'(?<![\w.>])([A-Za-z_]\w*(?:(?:->|\.)\w+)*)\s*(?<![=!<>+\-*/%&|^])=(?!=)\s*([A-Za-z_]\w*(?:(?:->|\.)\w+)*)\s*;')


def iguales(a, cuerpo, camino):
    """The names that hold the window's path in the function: `camino`, the copies made of it and
    what it was copied from."""
    pares = [(normal(m.group(1)), normal(m.group(2))) for m in ASIGNA.finditer(a.plano, cuerpo[0], cuerpo[1])]
    r = {camino}
    while True:
        nuevos = {x for p in pares if set(p) & r for x in p} - r
        if not nuevos:
            return r
        r |= nuevos


def contrato_en(a, cuerpo, caminos):
    for m in CONTRATO.finditer(a.codigo, cuerpo[0], cuerpo[1]):
        args = argumentos(a.plano, m.end())
        if args and normal(a.plano[args[0][0]:args[0][1]]) in caminos:
            return True
    return False


def parametros(a, cuerpo):
    """The function's name and its parameters' names, from the text before its body."""
    h = a._cabecera(cuerpo[0])
    m = re.search(r'([A-Za-z_]\w*)\s*\(', h)
    if not m:
        return None, []
    args = argumentos(a.plano, cuerpo[0] - len(h) + m.end())
    nombres = []
    for i, j in args:
        p = re.sub(r'=.*', '', a.plano[i:j], flags=re.S)
        q = re.findall(r'[A-Za-z_]\w*', p)
        nombres.append(q[-1] if q else '')
    return m.group(1), nombres


def ventana_con_contrato(a, sitio, camino, hondura=0):
    """The window `camino` made at offset `sitio` gets the contract, or says why not; a fault is
    noted at the line that makes it."""
    n = a.linea(sitio)
    if a.comentado(n, MOTIVO):
        return
    cuerpo = a.funcion(sitio)
    if not cuerpo:
        caminos = {camino}
    else:
        caminos = iguales(a, cuerpo, camino)
        if contrato_en(a, cuerpo, caminos):
            return
    nombre, params = parametros(a, cuerpo) if cuerpo else (None, [])
    # A helper that makes the window for its callers, named by them: each caller gives it the contract.
    raices = [(c, re.match(r'[A-Za-z_]\w*', c).group(0)) for c in caminos if re.match(r'[A-Za-z_]', c)]
    suyos = [(c, r) for c, r in raices if r in params]
    if nombre and suyos and hondura < 3:
        c, r = suyos[0]
        k = params.index(r)
        llamadas = [m for m in re.finditer(r'(?<![\w.>:])' + re.escape(nombre) + r'\s*\(', a.plano)
                    if not (cuerpo[0] - len(a._cabecera(cuerpo[0])) <= m.start() < cuerpo[0])]
        for m in llamadas:
            args = argumentos(a.plano, m.end())
            if k < len(args):
                ventana_con_contrato(a, m.start(), normal(a.plano[args[k][0]:args[k][1]]) + c[len(r):], hondura + 1)
        if llamadas:
            return
    fallos.append(f'{a.rel}:{n + 1}: a window without the keyboard contract: make it with app::caja_modal, '
                  'give it Emergentes::contrato_teclado where it is made, or say above it "No keyboard contract:" and why')


def definiciones(a):
    """Where each name of the file is defined as a function or a lambda: name -> [(start, end)]."""
    r = {}
    for m in re.finditer(r'\b([A-Za-z_]\w*)\s*\(', a.plano):
        if m.group(1) in CLAVES:
            continue
        c = cierre(a.plano, m.end() - 1)
        resto = a.plano[c + 1:c + 200]
        s = re.match(r'\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:->\s*[\w:<>,\s*&]+?)?\s*\{', resto)
        antes = a.plano[:m.start()].rstrip()
        if s and not antes.endswith(',') and not (antes.endswith(':') and not antes.endswith('::')):
            a_ = c + 1 + s.end() - 1
            r.setdefault(m.group(1), []).append((a_, cierre(a.plano, a_)))
    for m in re.finditer(r'\b(?:auto|std::function\s*<[^;={}]*>)\s*&?\s*([A-Za-z_]\w*)\s*=\s*\[', a.plano):
        ini = m.end() - 1
        k = ini
        while k < len(a.plano) and a.plano[k] != ';':
            k = cierre(a.plano, k) + 1 if a.plano[k] in '([{' else k + 1
        r.setdefault(m.group(1), []).append((ini, k))
    return r


def mueve(a, defs, ini, fin, vistos, hondura=0):
    """The text between ini and fin moves the keyboard or the stacking, itself or through a
    function or lambda of the same file that it names."""
    m = MUEVE.search(a.codigo, ini, fin)
    if m:
        if os.environ.get('VENTANAS_TRAZA'):
            print('   ', a.rel, a.linea(m.start()) + 1, m.group(0), file=sys.stderr)
        return True
    if hondura > 0:
        return False
    for m in re.finditer(r'\b[A-Za-z_]\w*\b', a.plano[ini:fin]):
        nombre = m.group(0)
        if nombre in vistos or nombre not in defs:
            continue
        vistos.add(nombre)
        if any(mueve(a, defs, i, j, vistos, hondura + 1) for i, j in defs[nombre]):
            if os.environ.get('VENTANAS_TRAZA'):
                print('    via', nombre, file=sys.stderr)
            return True
    return False


def timers(a):
    defs = None
    sitios = []
    # (where the call starts, its arguments after the delay's, the delay)
    for m in TIMER_MIEMBRO.finditer(a.codigo):
        sitios.append((m.start(), argumentos(a.plano, m.end())))
    for m in TIMER_SUELTO.finditer(a.codigo):
        antes = a.plano[:m.start()].rstrip()
        if antes.endswith('return') or (antes and antes[-1] in ';{}(=,?!|') or (antes.endswith(':') and not antes.endswith('::')):
            sitios.append((m.start(), argumentos(a.plano, m.end())))
    tcl = set()
    for m in TIMER_TCL.finditer(a.codigo):
        sitios.append((m.start(), argumentos(a.plano, m.start() + 1)[1:]))
        tcl.add(m.start())
    for ini, args in sorted(sitios):
        if not args or a.plano[args[0][0]:args[0][1]].strip() == '0':
            continue
        n = a.linea(ini)
        if defs is None:
            defs = definiciones(a)
        # Tcl's after runs the words after the delay as a script.
        guion = ini in tcl and GUION.search(a.codigo, args[0][1], args[-1][1])
        if guion or mueve(a, defs, args[0][0], args[-1][1], set()):
            if not (a.comentado(n, ESPERA) or a.comentado(n, OTRO_FIN)):
                fallos.append(f'{a.rel}:{n + 1}: a timer that moves the keyboard or the stacking: wait for the '
                              'window\'s event (Map, FocusIn, Visibility), or say above it "Waits for:" what else')
        elif a.rel == TECLADO and not (a.comentado(n, OTRO_FIN) or a.comentado(n, ESPERA)):
            fallos.append(f'{a.rel}:{n + 1}: a timer where the keyboard and the raising are decided: wait for the '
                          'window\'s event, or say above it "Not the keyboard:" and what it is for')


for carpeta, subcarpetas, nombres in os.walk(os.path.join(raiz, 'src')):
    subcarpetas.sort()
    for nombre in sorted(nombres):
        if not nombre.endswith(('.cpp', '.h')):
            continue
        ruta = os.path.join(carpeta, nombre)
        rel = os.path.relpath(ruta, raiz)
        # The binding defines the timers and the commands the rest uses.
        if rel.startswith(os.path.join('src', 'tk') + os.sep):
            continue
        a = Archivo(ruta, rel)
        for m in TOPLEVEL.finditer(a.codigo):
            args = argumentos(a.plano, m.end())
            ventana_con_contrato(a, m.start(), normal(a.plano[args[0][0]:args[0][1]]) if args else '')
        timers(a)
for f in fallos:
    print(f)
sys.exit(1 if fallos else 0)
FIN
