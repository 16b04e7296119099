#!/bin/sh
# Stands in for systemd-run and systemctl in the tests (the program runs it with their name
# first). Each call is one line of the file named by KUVO_PRUEBA_SYSTEMD_REGISTRO, its words
# separated by tabs. A user manager answers "running" unless KUVO_PRUEBA_SYSTEMD_GESTOR says
# otherwise; KUVO_PRUEBA_SYSTEMD_FALLA=1 makes every other command fail.
if [ -n "$KUVO_PRUEBA_SYSTEMD_REGISTRO" ]; then
  linea=""
  for a in "$@"; do linea="$linea$a	"; done
  printf '%s\n' "$linea" >> "$KUVO_PRUEBA_SYSTEMD_REGISTRO"
fi
if [ "$1" = systemctl ] && [ "$3" = is-system-running ]; then
  estado=${KUVO_PRUEBA_SYSTEMD_GESTOR:-running}
  echo "$estado"
  [ "$estado" = running ]
  exit $?
fi
[ "$KUVO_PRUEBA_SYSTEMD_FALLA" = 1 ] && exit 1
exit 0
