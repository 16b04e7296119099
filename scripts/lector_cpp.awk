# The C++ reader the checks of the tree share (comprobar_cableado.sh, comprobar_fallos.sh), for
# awk -f. leer(archivo) sets `texto` to the file as the compiler reads its tokens: a comment
# becomes NOTA (a blank, or a mark a check looks for), a string or character literal keeps only
# its quotes, and every line break stays, so that linea_de(pos) can count the line of a match.
function leer(archivo,    l, fuera, c, p, q, d, n) {
  texto = ""
  modo = ""
  while ((getline l < archivo) > 0) {
    fuera = ""
    while (l != "") {
      if (modo == "bloque") {
        if (!(p = index(l, "*/"))) { l = ""; break }
        l = substr(l, p + 2); modo = ""; continue
      }
      if (modo == "crudo") {
        if (!(p = index(l, cierre_crudo))) { l = ""; break }
        l = substr(l, p + length(cierre_crudo)); modo = ""; fuera = fuera "\"\""; continue
      }
      if (!match(l, /\/\/|\/\*|R"|"|'/)) { fuera = fuera l; break }
      p = RSTART; c = substr(l, p, RLENGTH)
      if (c == "R\"" && p > 1 && substr(l, p - 1, 1) ~ /[A-Za-z0-9_]/) { fuera = fuera substr(l, 1, p + 1); l = substr(l, p + 2); continue }
      if (c == "'" && p > 1 && substr(l, p - 1, 1) ~ /[0-9A-Fa-f]/) { fuera = fuera substr(l, 1, p); l = substr(l, p + 1); continue }
      fuera = fuera substr(l, 1, p - 1)
      if (c == "//") { fuera = fuera NOTA; l = ""; break }
      if (c == "/*") { fuera = fuera NOTA; modo = "bloque"; l = substr(l, p + 2); continue }
      if (c == "R\"") {
        q = index(substr(l, p + 2), "(")
        cierre_crudo = ")" substr(l, p + 2, q - 1) "\""
        modo = "crudo"; l = substr(l, p + 2 + q); fuera = fuera " "; continue
      }
      # A quoted literal, escapes and all.
      n = length(l)
      for (q = p + 1; q <= n; q++) {
        d = substr(l, q, 1)
        if (d == "\\") { q++; continue }
        if (d == c) break
      }
      fuera = fuera c c
      l = substr(l, q + 1)
    }
    texto = texto fuera "\n"
  }
  close(archivo)
}
function linea_de(pos,    t) {
  t = substr(texto, 1, pos)
  return gsub(/\n/, "", t) + 1
}
