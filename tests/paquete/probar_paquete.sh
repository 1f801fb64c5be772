#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt-get, run from
# /usr/bin and from its menu entry (in an X server of its own), removed. The
# user's vault must stay. Runs as root (CI does): it installs into the system.
#
#   bash tests/paquete/probar_paquete.sh build-paquete/arcavo_<version>_<arch>.deb
set -euo pipefail
paquete="$(realpath "$1")"
[ "$(id -u)" -eq 0 ] || { echo "probar_paquete: hace falta root (instala el paquete en el sistema)" >&2; exit 1; }

fallos=0
fallar() { echo "FALLO: $*" >&2; fallos=$((fallos + 1)); }
comprobar() { local mensaje=$1; shift; "$@" || fallar "$mensaje"; }
esperar() { # segundos, condición...
  local limite=$(( $(date +%s) + $1 )); shift
  until "$@"; do [ "$(date +%s)" -lt "$limite" ] || return 1; sleep 0.2; done
}

trabajo=$(mktemp -d)
xvfb=""
arcavo=""
terminar() {
  [ -n "$arcavo" ] && kill "$arcavo" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$trabajo"
}
trap terminar EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq -o DPkg::Lock::Timeout=600 "$paquete" > "$trabajo/apt.log" 2>&1 || { cat "$trabajo/apt.log" >&2; exit 1; }
echo "instalado: $(dpkg-query -W -f='${Package} ${Version}' arcavo)"

version=$(dpkg-deb -f "$paquete" Version)
comprobar "arcavo --version" [ "$(/usr/bin/arcavo --version)" = "arcavo $version" ]
comprobar "arcavo-cli --version" [ "$(/usr/bin/arcavo-cli --version)" = "arcavo-cli $version" ]

# A round trip from a terminal, in a folder of its own.
maestra="clave maestra del paquete"
mkdir "$trabajo/terminal"
(
  cd "$trabajo/terminal"
  printf '%s\n%s\n' "$maestra" "$maestra" | /usr/bin/arcavo-cli crear > /dev/null
  printf '%s\n' "$maestra" | /usr/bin/arcavo-cli agregar --titulo "Banco Ñandú" --usuario ana > /dev/null
  printf '%s\n' "$maestra" | /usr/bin/arcavo-cli listar
) > "$trabajo/listado" || fallar "crear, agregar y listar"
comprobar "listar muestra la entrada agregada" grep -q $'\tentrada\tBanco Ñandú$' "$trabajo/listado"

escritorio=/usr/share/applications/arcavo.desktop
comprobar "desktop-file-validate" desktop-file-validate "$escritorio"
for lado in 16 32 48 64 128 256; do
  comprobar "icono de ${lado}x${lado}" [ -f "/usr/share/icons/hicolor/${lado}x${lado}/apps/arcavo.png" ]
done
comprobar "página de manual de arcavo-cli" [ -f /usr/share/man/man1/arcavo-cli.1.gz ]

# The menu entry's Exec line as a desktop runs it: from the home folder,
# with nothing else set. Its field codes (%U and the like) take no files here.
exec_linea=$(sed -n 's/^Exec=//p' "$escritorio" | sed 's/ %[a-zA-Z]//g')
casa="$trabajo/casa"
mkdir -p "$casa"
sesion="$trabajo/sesion"
mkdir -m 700 "$sesion"
datos="$casa/.local/share/arcavo"

# An X server of our own; it writes its display number once it accepts clients.
exec 3> "$trabajo/pantalla"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 2> /dev/null &
xvfb=$!
exec 3>&-
esperar 10 test -s "$trabajo/pantalla" || { echo "Xvfb no arrancó" >&2; exit 1; }
pantalla=":$(cat "$trabajo/pantalla")"

entorno=(env -i HOME="$casa" PATH=/usr/bin:/bin DISPLAY="$pantalla" LANG=C.UTF-8 XDG_RUNTIME_DIR="$sesion")
(cd "$casa" && exec "${entorno[@]}" sh -c "exec $exec_linea") &
arcavo=$!
xdo() { DISPLAY="$pantalla" xdotool "$@"; }
ventana=$(esperar 30 xdo search --onlyvisible --name '^Arcavo$' > "$trabajo/ventana" && head -1 "$trabajo/ventana") || true
if [ -z "$ventana" ]; then
  fallar "el menú no abrió la ventana de Arcavo"
else
  comprobar "la carpeta de datos es privada" [ "$(stat -c %a "$datos")" = 700 ]
  # No window manager: the keyboard goes where the pointer is.
  xdo mousemove --window "$ventana" 250 200
  sleep 0.5
  xdo type --delay 40 "$maestra"
  xdo key Tab
  xdo type --delay 40 "$maestra"
  xdo key Return
  esperar 30 test -s "$datos/datos/principal.arcbd" || fallar "la bóveda no se creó en $datos/datos"
  comprobar "la bóveda es reforzada" [ "$(head -c 6 "$datos/datos/principal.arcbd" | tail -c 5)" = ARCBD ]
fi
kill "$arcavo" 2>/dev/null || true
wait "$arcavo" 2>/dev/null || true
arcavo=""

# The same entry with XDG_DATA_HOME set: its folder, made private.
otra="$trabajo/xdg"
(cd "$casa" && exec env -i HOME="$casa" XDG_DATA_HOME="$otra" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  XDG_RUNTIME_DIR="$sesion" \
  sh -c "exec $exec_linea") &
arcavo=$!
esperar 30 test -f "$otra/arcavo/datos/arcavo.arccf" || fallar "XDG_DATA_HOME no se respetó"
comprobar "la carpeta de XDG_DATA_HOME es privada" [ "$(stat -c %a "$otra/arcavo")" = 700 ]
kill "$arcavo" 2>/dev/null || true
wait "$arcavo" 2>/dev/null || true
arcavo=""

# Removing the program leaves every vault.
boveda_antes=$(sha256sum < "$datos/datos/principal.arcbd" 2>/dev/null || true)
apt-get remove -y -qq -o DPkg::Lock::Timeout=600 arcavo > "$trabajo/apt.log" 2>&1 || { cat "$trabajo/apt.log" >&2; fallar "apt-get remove"; }
comprobar "arcavo quitado de /usr/bin" test ! -e /usr/bin/arcavo -a ! -e /usr/bin/arcavo-cli
comprobar "arcavo quitado de /usr/lib/arcavo" [ ! -e /usr/lib/arcavo ]
comprobar "la bóveda del menú sigue" [ "$(sha256sum < "$datos/datos/principal.arcbd" 2>/dev/null)" = "$boveda_antes" ]
comprobar "la bóveda del terminal sigue" [ -s "$trabajo/terminal/datos/principal.arcbd" ]

if [ "$fallos" -ne 0 ]; then
  echo "paquete: $fallos fallos" >&2
  exit 1
fi
echo "paquete: correcto"
