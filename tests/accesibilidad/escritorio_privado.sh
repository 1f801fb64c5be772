#!/usr/bin/env bash
# Runs a command in a desktop of its own: a private D-Bus session, the AT-SPI
# accessibility bus and registry, and an X server on a free display. Every
# process started here is stopped on the way out, whatever the command did.
# Usage: escritorio_privado.sh command [arguments...]
set -euo pipefail

for programa in dbus-daemon Xvfb /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$programa" > /dev/null; then
    echo "escritorio_privado: falta $programa (bash scripts/setup lo instala)" >&2
    exit 1
  fi
done

carpeta="$(mktemp -d)"
grupos=()

terminar() {
  local grupo
  for grupo in "${grupos[@]}"; do
    kill -TERM -- "-$grupo" 2> /dev/null || true
  done
  sleep 0.2
  for grupo in "${grupos[@]}"; do
    kill -KILL -- "-$grupo" 2> /dev/null || true
  done
  rm -rf "$carpeta"
}
trap terminar EXIT
trap 'exit 130' INT TERM

# Each helper leads a process group of its own, so that what it starts in
# turn (the accessibility bus, the registry) goes with it.
iniciar() {
  setsid "$@" &
  grupos+=("$!")
}

# Waits up to ten seconds for a file to hold a line.
esperarLinea() {
  local intentos=0
  until [ -s "$1" ] && grep -q . "$1"; do
    intentos=$((intentos + 1))
    if [ "$intentos" -gt 100 ]; then
      echo "escritorio_privado: $2 no arrancó" >&2
      exit 1
    fi
    sleep 0.1
  done
}

iniciar dbus-daemon --session --nofork --print-address=1 > "$carpeta/bus"
esperarLinea "$carpeta/bus" "dbus-daemon"
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$carpeta/bus")"
export DBUS_SESSION_BUS_ADDRESS

# Xvfb picks a free display and writes its number. Without -noreset it
# would reset each time its last client leaves (the bus launcher, after
# setting its property), refusing connections meanwhile.
iniciar Xvfb -displayfd 1 -noreset -screen 0 1024x768x24 -nolisten tcp > "$carpeta/pantalla"
esperarLinea "$carpeta/pantalla" "Xvfb"
DISPLAY=":$(head -n 1 "$carpeta/pantalla")"
export DISPLAY

iniciar /usr/libexec/at-spi-bus-launcher --launch-immediately
export NO_AT_BRIDGE=0 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY AT_SPI_BUS_ADDRESS

"$@"
