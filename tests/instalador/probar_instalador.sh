#!/usr/bin/env bash
# The Windows installer and the portable zip as a user gets them, under Wine
# in a prefix and an X server of their own, both made here and removed on the
# way out: the zip holds the bundle's files; the installer, silent (/S),
# installs them for the user into %LOCALAPPDATA%\Programs\Arcavo with its
# menu entry and uninstall key; the menu entry starts Arcavo in
# %APPDATA%\Arcavo, whose window appears and whose data folder is made
# there; the silent uninstaller takes the program away and leaves every vault.
#
#   bash tests/instalador/probar_instalador.sh INSTALADOR.exe PORTABLE.zip BUNDLE
#
# scripts/build-windows --installer --test runs it.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: bash tests/instalador/probar_instalador.sh INSTALADOR.exe PORTABLE.zip BUNDLE" >&2
  exit 2
fi
instalador="$(realpath "$1")"
zip="$(realpath "$2")"
bundle="$(realpath "$3")"

fallos=0
fallar() { echo "FALLO: $*" >&2; fallos=$((fallos + 1)); }
comprobar() { local mensaje=$1; shift; "$@" || fallar "$mensaje"; }
esperar() { # segundos, condición...
  local limite=$(( $(date +%s) + $1 )); shift
  until "$@"; do [ "$(date +%s)" -lt "$limite" ] || return 1; sleep 0.2; done
}
# The files below a folder, relative to it, one a line.
archivos() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }

trabajo=$(mktemp -d "${TMPDIR:-/tmp}/arcavo-instalador.XXXXXX")
xvfb=""
terminar() {
  WINEPREFIX="$trabajo/prefijo" wineserver -k 2>/dev/null || true
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$trabajo"
}
trap terminar EXIT

# The one version is the root project's.
version=$(sed -n 's/^project(Arcavo VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
comprobar "el zip se llama Arcavo-$version-portable.zip" [ "$(basename "$zip")" = "Arcavo-$version-portable.zip" ]
comprobar "el instalador se llama Arcavo-$version-instalador.exe" \
  [ "$(basename "$instalador")" = "Arcavo-$version-instalador.exe" ]

# The zip: one folder Arcavo-<version> holding the bundle, file by file.
mkdir "$trabajo/zip"
unzip -q "$zip" -d "$trabajo/zip"
comprobar "el zip tiene una sola carpeta, Arcavo-$version" [ "$(ls -A "$trabajo/zip")" = "Arcavo-$version" ]
comprobar "el zip guarda los archivos del bundle, iguales" diff -r "$bundle" "$trabajo/zip/Arcavo-$version"

# A text of a file's version resource: the value after its key, in UTF-16.
version_de_recurso() { # archivo clave
  /usr/bin/python3 - "$1" "$2" <<'PYTHON'
import sys
datos = open(sys.argv[1], 'rb').read()
clave = (sys.argv[2] + '\0').encode('utf-16le')
inicio = datos.find(clave)
if inicio < 0:
    sys.exit('sin ' + sys.argv[2])
inicio += len(clave)
while datos[inicio:inicio + 2] == b'\0\0':  # the padding to 32 bits
    inicio += 2
fin = inicio
while datos[fin:fin + 2] != b'\0\0':
    fin += 2
print(datos[inicio:fin].decode('utf-16le'))
PYTHON
}
# The one version: in the installer's resources and the program's.
comprobar "el instalador lleva la versión $version" [ "$(version_de_recurso "$instalador" ProductVersion)" = "$version" ]
comprobar "arcavo.exe lleva la versión $version" [ "$(version_de_recurso "$bundle/arcavo.exe" ProductVersion)" = "$version+1" ]
comprobar "arcavo-cli.exe lleva la versión $version" \
  [ "$(version_de_recurso "$bundle/arcavo-cli.exe" ProductVersion)" = "$version" ]

# An X server first: Wine's desktop process keeps the display it found.
exec 3> "$trabajo/pantalla"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2> "$trabajo/xvfb.log" &
xvfb=$!
exec 3>&-
esperar 10 test -s "$trabajo/pantalla" || { cat "$trabajo/xvfb.log" >&2; echo "Xvfb no arrancó" >&2; exit 1; }
export DISPLAY=":$(cat "$trabajo/pantalla")"

export WINEPREFIX="$trabajo/prefijo" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir "$WINEPREFIX"
wineboot --init > "$trabajo/wineboot.log" 2>&1 || { cat "$trabajo/wineboot.log" >&2; exit 1; }
# The user's folders as Windows names them, and where they are here.
carpeta_de() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }
programas="$(carpeta_de LOCALAPPDATA)/Programs/Arcavo"
datos="$(carpeta_de APPDATA)/Arcavo"
menu="$(carpeta_de APPDATA)/Microsoft/Windows/Start Menu/Programs/Arcavo.lnk"
clave='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Arcavo'

# The silent install, by a user with no administrator rights asked for.
wine "$instalador" /S
comprobar "instalado en %LOCALAPPDATA%\\Programs\\Arcavo" [ -f "$programas/arcavo.exe" ]
comprobar "instala los archivos del bundle y su desinstalador" \
  diff <(archivos "$bundle"; echo desinstalar.exe) <(archivos "$programas" | LC_ALL=C sort)
comprobar "cada archivo instalado es el del bundle" diff -r -x desinstalar.exe "$bundle" "$programas"
comprobar "la entrada del menú Inicio" [ -f "$menu" ]
comprobar "la carpeta de datos se crea al instalar" [ -d "$datos" ]
wine reg query "$clave" > "$trabajo/clave" 2>&1 || fallar "la clave de desinstalación en HKCU"
comprobar "la clave de desinstalación lleva la versión" grep -qE "DisplayVersion\s+REG_SZ\s+$version\s*$" "$trabajo/clave"
comprobar "la clave de desinstalación nombra el desinstalador silencioso" \
  grep -qE 'QuietUninstallString\s+REG_SZ\s+".*\\desinstalar\.exe" /S' "$trabajo/clave"

# The menu entry as the shell starts it, from another folder: the shortcut's
# own working folder must make the data folder %APPDATA%\Arcavo\datos.
(cd "$trabajo" && wine start "$(winepath -w "$menu")")
esperar 60 test -f "$datos/datos/arcavo.arccf" || fallar "Arcavo no hizo su carpeta de datos en %APPDATA%\\Arcavo\\datos"
ventana=$(esperar 60 xdotool search --onlyvisible --name '^Arcavo$' > "$trabajo/ventana" 2>/dev/null && head -1 "$trabajo/ventana") || true
comprobar "la entrada del menú abre la ventana de Arcavo" [ -n "$ventana" ]
comprobar "nada de datos junto al programa" [ ! -e "$programas/datos" ]
wineserver -k
wineserver -w

# A vault in the data folder, made by the installed arcavo-cli.exe.
maestra="clave maestra del instalador"
(cd "$datos" 2>/dev/null && printf '%s\n%s\n' "$maestra" "$maestra" | wine "$programas/arcavo-cli.exe" crear > /dev/null) \
  || fallar "arcavo-cli.exe crear en la carpeta de datos"
comprobar "la bóveda está en %APPDATA%\\Arcavo\\datos" [ -s "$datos/datos/principal.arcbd" ]
boveda_antes=$(sha256sum < "$datos/datos/principal.arcbd" 2>/dev/null || true)
# arcavo.exe started from its own folder keeps datos there; that stays too.
mkdir -p "$programas/datos"
echo "bóveda de prueba" > "$programas/datos/principal.arcbd"

# The silent uninstaller copies itself away and returns at once; the
# program's files go shortly after.
wine "$programas/desinstalar.exe" /S
esperar 60 test ! -e "$programas/arcavo.exe" -a ! -e "$programas/desinstalar.exe" \
  || fallar "el desinstalador no quitó el programa"
wineserver -w
for archivo in $(archivos "$bundle"); do
  comprobar "$archivo quitado" [ ! -e "$programas/$archivo" ]
done
comprobar "la entrada del menú quitada" [ ! -e "$menu" ]
if wine reg query "$clave" > /dev/null 2>&1; then
  fallar "la clave de desinstalación sigue"
fi
comprobar "la bóveda de la carpeta de datos sigue, intacta" \
  [ "$(sha256sum < "$datos/datos/principal.arcbd" 2>/dev/null)" = "$boveda_antes" ]
comprobar "la configuración sigue" [ -f "$datos/datos/arcavo.arccf" ]
comprobar "la bóveda junto al programa sigue" grep -qs "bóveda de prueba" "$programas/datos/principal.arcbd"

if [ "$fallos" -ne 0 ]; then
  echo "instalador: $fallos fallos" >&2
  exit 1
fi
echo "instalador: correcto"
