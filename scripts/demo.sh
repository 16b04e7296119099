#!/usr/bin/env bash
# Tries the program without an IPTV account: starts the demo (a fake Xtream panel on 127.0.0.1
# with a generated catalogue and test videos, and beside it every other service the program
# talks to: the vendor back end, the sports API, the listings page and the XMLTV folder) and
# the program pointed at it. Nothing is announced on the network. The demo stops when the
# program exits. KUVO_DEMO_CLAVE sets the demo password (else a random
# one), KUVO_DEMO_PUERTO the port (else any free one).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/construir_demo.sh

clave="${KUVO_DEMO_CLAVE:-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')}"
salida="$(mktemp)"
# The password goes through the environment, not the command line.
# Its films and episodes are made once, into build-demo/medios, and read back by later runs.
KUVO_DEMO_CLAVE="$clave" ./build-demo/xtream_demo --puerto "${KUVO_DEMO_PUERTO:-0}" --medios build-demo/medios >"$salida" &
servidor=$!
trap 'kill "$servidor" 2>/dev/null || true; wait "$servidor" 2>/dev/null || true; rm -f "$salida"' EXIT

# The first run makes the videos before the server gives its addresses (a minute at most).
for _ in $(seq 3000); do
  grep -q '^KUVO_DEMO_CONFIANZA=' "$salida" && break
  kill -0 "$servidor" 2>/dev/null || { echo "El servidor de demostración no arrancó." >&2; exit 1; }
  sleep 0.1
done
while IFS='=' read -r nombre valor; do
  case "$nombre" in
    KUVO_DEMO_SERVIDOR | KUVO_DEMO_USUARIO | KUVO_DEMO_CLAVE | KUVO_DEMO_BACKEND | KUVO_DEMO_DEPORTES | \
      KUVO_DEMO_CARTELERA | KUVO_DEMO_XMLTV | KUVO_DEMO_CONFIANZA) export "$nombre=$valor" ;;
  esac
done <"$salida"
[ -n "${KUVO_DEMO_SERVIDOR:-}" ] || { echo "El servidor de demostración no dio su dirección." >&2; exit 1; }

cat <<FIN
Cuenta de demostración (servidor Xtream de prueba en este equipo):
  Servidor:   $KUVO_DEMO_SERVIDOR
  Usuario:    $KUVO_DEMO_USUARIO
  Contraseña: $KUVO_DEMO_CLAVE
FIN
# The program signs in to the demo server: only the user name and password are typed. Its
# back end, sports API, listings page and XMLTV folder are the demo's; the demo's HTTPS hosts
# are trusted through a bundle of the system's store and the demo's own CA. Every variable that
# may name a trust bundle names that one: the program reads the first set, and whatever the
# environment held before would leave the demo's hosts untrusted.
KUVO_SERVIDOR="$KUVO_DEMO_SERVIDOR" KUVO_BACKEND="$KUVO_DEMO_BACKEND" KUVO_DEPORTES="$KUVO_DEMO_DEPORTES" \
  KUVO_CARTELERA="$KUVO_DEMO_CARTELERA" KUVO_XMLTV="$KUVO_DEMO_XMLTV" REQUESTS_CA_BUNDLE="$KUVO_DEMO_CONFIANZA" \
  CURL_CA_BUNDLE="$KUVO_DEMO_CONFIANZA" SSL_CERT_FILE="$KUVO_DEMO_CONFIANZA" ./build-demo/kuvotv "$@"
