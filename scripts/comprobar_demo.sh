#!/usr/bin/env bash
# The README's first try, end to end: scripts/demo.sh builds the program and the demo's server
# (Release), starts the server and the program against it. This waits until the server answers
# the demo account, the program's window is on screen and the program has reached the demo's
# back end over HTTPS, then ends the program as a desktop ending the session does (SIGTERM),
# and expects a clean close: status 0, its settings written, no crash report. Needs a display; the program's folders go to a temporary tree.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${DISPLAY:-}" ] || { echo "comprobar_demo: hace falta una pantalla (DISPLAY)" >&2; exit 2; }
tmp=$(mktemp -d)
demo=
fin() {
  [ -z "$demo" ] || kill -- -"$demo" 2>/dev/null || true
  rm -rf "$tmp"
}
trap fin EXIT
falla() {
  echo "comprobar_demo: $1" >&2
  sed 's/^/  demo| /' "$tmp/demo.log" >&2
  exit 1
}
for d in datos estado ejecucion; do mkdir -p "$tmp/$d"; done
chmod 700 "$tmp/ejecucion"
export XDG_DATA_HOME="$tmp/datos" XDG_STATE_HOME="$tmp/estado" XDG_RUNTIME_DIR="$tmp/ejecucion"

# A session of its own, so that the script, its server and the program can be stopped together.
setsid ./scripts/demo.sh >"$tmp/demo.log" 2>&1 &
demo=$!

# The first build of a fresh clone takes a while; the rest is quick.
for _ in $(seq 36000); do
  grep -q '^  Contraseña: ' "$tmp/demo.log" && break
  kill -0 "$demo" 2>/dev/null || falla "scripts/demo.sh terminó antes de dar la cuenta"
  sleep 0.1
done
valor() { sed -n "s/^  $1: *//p" "$tmp/demo.log" | head -n 1; }
servidor=$(valor Servidor)
usuario=$(valor Usuario)
clave=$(valor Contraseña)
[ -n "$servidor" ] || falla "scripts/demo.sh no dio la cuenta"

respuesta=$(curl -sS --max-time 20 -G "$servidor/player_api.php" --data-urlencode "username=$usuario" \
  --data-urlencode "password=$clave") || falla "el servidor de la demo no responde"
grep -q '"user_info"' <<<"$respuesta" || falla "el servidor de la demo no reconoce su cuenta: $respuesta"

ventana=
for _ in $(seq 1200); do
  ventana=$(xdotool search --onlyvisible --name '^Kuvo TV$' 2>/dev/null | head -n 1) || true
  [ -n "$ventana" ] && break
  kill -0 "$demo" 2>/dev/null || falla "el programa terminó sin mostrar su ventana"
  sleep 0.1
done
[ -n "$ventana" ] || falla "la ventana del programa no apareció en 120 s"

programa=$(pgrep -s "$demo" -f 'build-demo/kuvotv' | head -n 1) || true
[ -n "$programa" ] || falla "no se encontró el proceso del programa"

# The program reached the demo's back end over HTTPS: the demo counts the requests that got
# through the TLS handshake to it. The program's first ones go out as it starts.
backend=$(tr '\0' '\n' <"/proc/$programa/environ" | sed -n 's/^KUVO_BACKEND=//p' | head -n 1)
[ -n "$backend" ] || falla "el programa no recibió la dirección del servicio de la demo"
peticiones=0
for _ in $(seq 600); do
  peticiones=$(curl -sk --max-time 10 "$backend/demo/peticiones" | sed -n 's/.*"peticiones":\([0-9]*\).*/\1/p')
  [ "${peticiones:-0}" -gt 0 ] && break
  kill -0 "$programa" 2>/dev/null || falla "el programa terminó antes de llegar al servicio de la demo"
  sleep 0.1
done
[ "${peticiones:-0}" -gt 0 ] || falla "el programa no llegó al servicio de la demo por HTTPS en 60 s (¿confía en su CA?)"
kill -TERM "$programa"
estado=0
for _ in $(seq 300); do kill -0 "$demo" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demo" 2>/dev/null; then falla "el programa no se cerró 30 s después de SIGTERM"; fi
wait "$demo" || estado=$?
demo=
[ "$estado" -eq 0 ] || falla "scripts/demo.sh terminó con el código $estado"
[ -f "$tmp/datos/KuvoTV/config.json" ] || falla "el cierre no guardó los ajustes"
[ ! -e "$tmp/datos/KuvoTV/reporte_pendiente.json" ] || falla "el cierre dejó un informe de fallo"
echo "comprobar_demo: la demo se construyó, su servidor respondió, el programa abrió su ventana, llegó a su servicio por HTTPS (peticiones: $peticiones) y se cerró bien"
