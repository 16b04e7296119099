#!/bin/sh
# The demo's videos: made once into the --medios folder before the demo gives its addresses,
# films long enough to leave and resume (what the panel says and what it serves agree), and
# read back by the next start instead of being made again.
set -eu
demo="$1"
dir="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"' EXIT

# Starts the demo; returns once it printed its addresses, with the media folders seen then.
arrancar() {
  : >"$dir/salida"
  KUVO_DEMO_CLAVE=clave "$demo" --medios "$dir/medios" >"$dir/salida" 2>"$dir/errores" &
  pid=$!
  i=0
  until grep -q '^KUVO_DEMO_CONFIANZA=' "$dir/salida"; do
    kill -0 "$pid" 2>/dev/null || { cat "$dir/errores" >&2; echo "the demo ended before its addresses" >&2; exit 1; }
    i=$((i + 1))
    [ "$i" -lt 3000 ] || { echo "no addresses from the demo" >&2; exit 1; }
    sleep 0.1
  done
  ls "$dir/medios"/*/pelicula.mp4 "$dir/medios"/*/vivo.ts >"$dir/vistos" 2>/dev/null ||
    { echo "addresses given before the videos existed" >&2; exit 1; }
  servidor="$(sed -n 's/^KUVO_DEMO_SERVIDOR=//p' "$dir/salida")"
}
parar() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }

arrancar
pelicula="$(ls "$dir/medios"/*/pelicula.mp4)"
antes="$(stat -c %i:%Y "$pelicula")"
segundos="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$pelicula")"
[ "${segundos%.*}" -ge 180 ] || { echo "a film of $segundos s" >&2; exit 1; }
lista="$(curl -fsS "$servidor/player_api.php?username=demo&password=clave&action=get_vod_streams")"
id="$(printf '%s' "$lista" | grep -o '"stream_id": *"*[0-9]*' | head -n 1 | grep -o '[0-9]*$')"
info="$(curl -fsS "$servidor/player_api.php?username=demo&password=clave&action=get_vod_info&vod_id=$id")"
printf '%s' "$info" | grep -q "\"duration_secs\":${segundos%.*}[,}]" ||
  { echo "the panel gives another length than the file's $segundos s: $info" >&2; exit 1; }
curl -fsS -o "$dir/servida" "$servidor/movie/demo/clave/$id.mp4"
cmp -s "$dir/servida" "$pelicula" || { echo "the film served is not the one made" >&2; exit 1; }
parar

arrancar
[ "$(ls -d "$dir/medios"/*/ | wc -l)" -eq 1 ] || { echo "a second set of videos" >&2; exit 1; }
[ "$(stat -c %i:%Y "$pelicula")" = "$antes" ] || { echo "the videos were made again" >&2; exit 1; }
parar
echo ok
