# Shared by the checks' own case scripts, sourced after they set `comprobar` (the check to try):
# a temporary folder `tmp`, the count of failed cases, and `espera` to run one case.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallos=0

espera() {  # espera <0|1> <case> <tree>
  if sh "$comprobar" "$3" >"$tmp/salida" 2>&1; then r=0; else r=1; fi
  if [ "$r" != "$1" ]; then
    echo "FALLA: $2 (esperaba salida $1)"
    cat "$tmp/salida"
    fallos=$((fallos + 1))
  fi
}
