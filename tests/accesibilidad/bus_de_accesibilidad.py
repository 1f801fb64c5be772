"""Arcavo as a screen reader sees it: over the AT-SPI bus, never by keys or
clicks. Run by escritorio_privado.sh (its own D-Bus session, registry and X
server) with Debian's /usr/bin/python3 and python3-pyatspi.

Usage: bus_de_accesibilidad.py path/to/arcavo

In each view every focusable object has a Spanish name and the role it should
have; a first use, an entry, a lock and an unlock are done only through the
editable-text and action interfaces; what appears is announced.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

ESPERA = 15  # seconds for anything the program does

# Names Qt gives in English when a control is left unnamed.
NOMBRES_EN_INGLES = {"close", "cancel", "ok", "open", "save", "yes", "no", "apply", "clear", "more"}

# The roles a control that takes the focus may have.
ROLES_DE_CONTROL = {
    "push button",
    "check box",
    "password text",
    "text",
    "list",
    "list item",
    "popup menu",
    "menu item",
    "spin button",
}

CLAVE = "clave maestra de prueba"
COMPATIBLE = "Compatible con versiones anteriores (menos seguro)"

fallos = []


def fallar(mensaje):
    fallos.append(mensaje)
    print("FALLO: " + mensaje, file=sys.stderr)


def comprobar(condicion, mensaje):
    if not condicion:
        fallar(mensaje)
    return condicion


# Announcements: notifications that start showing, as Orca hears them.
anuncios = []


def al_mostrarse(evento):
    try:
        if evento.detail1 == 1 and evento.source.getRoleName() == "notification":
            anuncios.append(evento.source.name)
    except Exception:  # the source may be gone already
        pass


def bombear(segundos=0.05):
    contexto = GLib.MainContext.default()
    fin = time.time() + segundos
    while True:
        while contexto.pending():
            contexto.iteration(False)
        if time.time() >= fin:
            return
        time.sleep(0.02)


def esperar(descripcion, condicion):
    fin = time.time() + ESPERA
    while time.time() < fin:
        bombear()
        try:
            resultado = condicion()
        except Exception:  # objects come and go while a view is replaced
            resultado = None
        if resultado:
            return resultado
    raise AssertionError("no llegó: " + descripcion)


def recorrer(objeto):
    """Every showing object below objeto, itself included."""
    if objeto is None:
        return
    try:
        if not objeto.getState().contains(pyatspi.STATE_SHOWING):
            return
        hijos = objeto.childCount
    except Exception:
        return
    yield objeto
    for i in range(hijos):
        yield from recorrer(objeto.getChildAtIndex(i))


def buscar(raiz, nombre, rol=None):
    for objeto in recorrer(raiz):
        if objeto.name == nombre and (rol is None or objeto.getRoleName() == rol):
            return objeto
    return None


def enfocables(raiz):
    return [o for o in recorrer(raiz) if o.getState().contains(pyatspi.STATE_FOCUSABLE)]


def comprobar_vista(vista, raiz, esperados):
    """Every focusable object is named in Spanish with a control's role, and
    they are exactly the expected ones: (name, role) pairs."""
    vistos = []
    for objeto in enfocables(raiz):
        nombre, rol = objeto.name, objeto.getRoleName()
        comprobar(nombre.strip() != "", f"{vista}: un {rol} enfocable sin nombre")
        comprobar(nombre.strip().lower() not in NOMBRES_EN_INGLES, f"{vista}: nombre en inglés {nombre!r}")
        comprobar(rol in ROLES_DE_CONTROL, f"{vista}: {nombre!r} tiene el rol {rol!r}")
        vistos.append((nombre, rol))
    comprobar(sorted(vistos) == sorted(esperados), f"{vista}: enfocables {sorted(vistos)} en vez de {sorted(esperados)}")


def escribir(raiz, nombre, texto, rol="password text"):
    campo = esperar(f"el campo {nombre!r}", lambda: buscar(raiz, nombre, rol))
    editable = campo.queryEditableText()
    comprobar(editable.setTextContents(texto), f"no se pudo escribir en {nombre!r}")
    # What the bus shows of a hidden password is never the password.
    if rol == "password text":
        contenido = campo.queryText().getText(0, -1)
        comprobar(texto not in contenido, f"{nombre!r} deja leer la contraseña por el bus")


def pulsar(raiz, nombre):
    boton = esperar(f"el botón {nombre!r}", lambda: buscar(raiz, nombre, "push button"))
    accion = boton.queryAction()
    nombres = [accion.getName(i) for i in range(accion.nActions)]
    if not comprobar("Press" in nombres, f"{nombre!r} no ofrece la acción de pulsar: {nombres}"):
        return
    accion.doAction(nombres.index("Press"))


def marcar(raiz, nombre):
    casilla = esperar(f"la casilla {nombre!r}", lambda: buscar(raiz, nombre, "check box"))
    comprobar(not casilla.getState().contains(pyatspi.STATE_CHECKED), f"{nombre!r} empieza marcada")
    accion = casilla.queryAction()
    nombres = [accion.getName(i) for i in range(accion.nActions)]
    elegida = next((n for n in ("Toggle", "Press") if n in nombres), None)
    if not comprobar(elegida is not None, f"{nombre!r} no ofrece la acción de marcar: {nombres}"):
        return
    accion.doAction(nombres.index(elegida))
    esperar(f"{nombre!r} marcada", lambda: casilla.getState().contains(pyatspi.STATE_CHECKED))


def anunciado(texto):
    return esperar(f"el anuncio {texto!r}", lambda: texto in anuncios)


def aplicacion_de(proceso):
    def encontrar():
        escritorio = pyatspi.Registry.getDesktop(0)
        for i in range(escritorio.childCount):
            app = escritorio.getChildAtIndex(i)
            if app is not None and app.get_process_id() == proceso.pid and app.childCount > 0:
                return app
        return None

    return esperar("la aplicación en el bus", encontrar)


def ventana_de(app):
    return esperar("la ventana", lambda: next(o for o in recorrer(app) if o.getRoleName() == "frame"))


def dialogo(app, nombre):
    return esperar(f"el diálogo {nombre!r}", lambda: buscar(app, nombre, "dialog"))


def primer_uso(app, carpeta):
    ventana = ventana_de(app)
    comprobar(ventana.name == "Arcavo", f"la ventana se llama {ventana.name!r}")
    esperar("la vista de primer uso", lambda: buscar(app, "Continuar", "push button"))
    comprobar_vista(
        "primer uso",
        app,
        [
            ("Establezca una contraseña maestra", "password text"),
            ("Escriba nuevamente la contraseña maestra", "password text"),
            (COMPATIBLE, "check box"),
            ("Continuar", "push button"),
        ],
    )
    escribir(app, "Establezca una contraseña maestra", CLAVE)
    escribir(app, "Escriba nuevamente la contraseña maestra", CLAVE + "x")
    anunciado("Las contraseñas no coinciden")
    escribir(app, "Escriba nuevamente la contraseña maestra", CLAVE)
    # The original format, so that the views of a vault still to be
    # reinforced (the notice, its menu option) are checked too.
    marcar(app, COMPATIBLE)
    pulsar(app, "Continuar")
    esperar("la vista de inicio", lambda: buscar(app, "Buscar", "text"))
    boveda = os.path.join(carpeta, "datos", "principal.arcbd")
    comprobar(os.path.getsize(boveda) > 0, "la bóveda no se creó")


def vista_de_inicio(app, filas, aviso_de_cifrado=False):
    # The notice of the original cipher shows once the vault was opened again.
    aviso = [("Reforzar cifrado", "push button"), ("Cerrar aviso", "push button")] if aviso_de_cifrado else []
    comprobar_vista(
        "inicio",
        app,
        [
            ("Buscar", "text"),
            ("Bloquear", "push button"),
            ("Más opciones", "push button"),
            ("Agregar nueva entrada", "push button"),
        ]
        + aviso
        + ([("Entradas", "list")] + [(fila, "list item") for fila in filas] if filas else []),
    )


def nueva_entrada(app):
    pulsar(app, "Agregar nueva entrada")
    hoja = dialogo(app, "Agregando nueva entrada")
    comprobar_vista(
        "hoja de entrada",
        hoja,
        [
            ("Título", "text"),
            ("Nombre de usuario", "text"),
            ("Contraseña", "password text"),
            ("Generar contraseña", "push button"),
            ("Mostrar contraseña", "push button"),
            ("Confirmación de contraseña", "password text"),
            ("Dirección de correo electrónico", "text"),
            ("Dirección URL", "text"),
            ("Notas", "text"),
            ("Cancelar", "push button"),
            ("Guardar", "push button"),
        ],
    )
    # The form's alert, without a title.
    pulsar(hoja, "Guardar")
    anunciado("Se requiere un título para esta entrada")
    titulo = buscar(hoja, "Título", "text")
    comprobar(
        titulo is not None and titulo.description == "Se requiere un título para esta entrada",
        "el error del título no es la descripción de su campo",
    )
    # The eye says what it does next, and the fields follow.
    escribir(hoja, "Contraseña", "secreto")
    escribir(hoja, "Confirmación de contraseña", "secreto")
    pulsar(hoja, "Mostrar contraseña")
    esperar("el ojo que oculta", lambda: buscar(hoja, "Ocultar contraseña", "push button"))
    comprobar(buscar(hoja, "Contraseña", "text") is not None, "la contraseña mostrada sigue con el rol de contraseña")
    escribir(hoja, "Título", "Correo", rol="text")
    escribir(hoja, "Nombre de usuario", "ana", rol="text")
    pulsar(hoja, "Guardar")
    esperar("la hoja cerrada", lambda: buscar(app, "Agregando nueva entrada", "dialog") is None)
    esperar("la fila de la entrada", lambda: buscar(app, "Correo, ana", "list item"))


def menu_de_opciones(app):
    """The overflow menu and the sheet one of its items opens, by the bus."""
    pulsar(app, "Más opciones")
    menu = esperar("el menú", lambda: next(o for o in recorrer(app) if o.getRoleName() == "popup menu"))
    comprobar_vista(
        "menú de opciones",
        menu,
        [
            ("Más opciones", "popup menu"),
            ("Importar…", "menu item"),
            ("Exportar…", "menu item"),
            ("Reforzar cifrado…", "menu item"),
            ("Cambiar contraseña maestra…", "menu item"),
            ("Navegadores conectados…", "menu item"),
            ("Combinar con otra copia…", "menu item"),
            ("Preferencias", "menu item"),
        ],
    )
    elegido = buscar(menu, "Cambiar contraseña maestra…", "menu item")
    accion = elegido.queryAction()
    accion.doAction([accion.getName(i) for i in range(accion.nActions)].index("Press"))
    hoja = dialogo(app, "Cambiar contraseña maestra")
    comprobar_vista(
        "hoja de contraseña maestra",
        hoja,
        [
            ("Contraseña maestra actual", "password text"),
            ("Nueva contraseña maestra", "password text"),
            ("Escriba nuevamente la nueva contraseña", "password text"),
            ("Cancelar", "push button"),
            ("Cambiar", "push button"),
        ],
    )
    pulsar(hoja, "Cancelar")
    esperar("la hoja cerrada", lambda: buscar(app, "Cambiar contraseña maestra", "dialog") is None)


def elegir_en_menu(app, opcion):
    pulsar(app, "Más opciones")
    menu = esperar("el menú", lambda: next(o for o in recorrer(app) if o.getRoleName() == "popup menu"))
    elegido = esperar(f"la opción {opcion!r}", lambda: buscar(menu, opcion, "menu item"))
    accion = elegido.queryAction()
    accion.doAction([accion.getName(i) for i in range(accion.nActions)].index("Press"))


def hoja_de_preferencias(app):
    elegir_en_menu(app, "Preferencias")
    hoja = dialogo(app, "Preferencias")
    comprobar_vista(
        "hoja de preferencias",
        hoja,
        [
            ("Bloquear tras estos minutos sin actividad", "spin button"),
            ("Borrar del portapapeles lo copiado tras estos segundos", "spin button"),
            ("Mostrar los iconos de los sitios", "check box"),
            ("Cancelar", "push button"),
            ("Guardar", "push button"),
        ],
    )
    minutos = buscar(hoja, "Bloquear tras estos minutos sin actividad", "spin button")
    comprobar(
        minutos is not None and minutos.queryValue().currentValue == 5,
        "los minutos de bloqueo no se leen como 5 por el bus",
    )
    pulsar(hoja, "Cancelar")
    esperar("la hoja cerrada", lambda: buscar(app, "Preferencias", "dialog") is None)


def panel_de_detalles(app, proceso):
    """In a wide window the chosen entry shows beside the list, each of its
    controls named; chosen through the bus, as a screen reader does."""
    ventanas = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(proceso.pid)], capture_output=True, text=True
    ).stdout.split()
    if not comprobar(ventanas, "la ventana no está en el servidor X"):
        return
    subprocess.run(["xdotool", "windowsize", ventanas[0], "1000", "740"], check=True)
    fila = esperar("la fila de la entrada", lambda: buscar(app, "Correo, ana", "list item"))
    esperar("el panel de detalles", lambda: buscar(app, "Detalles de la entrada"))
    accion = fila.queryAction()
    nombres = [accion.getName(i) for i in range(accion.nActions)]
    elegida = next((n for n in ("Toggle", "Press", "SetFocus") if n in nombres), None)
    if not comprobar(elegida is not None, f"la fila no ofrece una acción para elegirla: {nombres}"):
        return
    accion.doAction(nombres.index(elegida))
    panel = esperar(
        "los detalles de la entrada",
        lambda: (lambda p: p if buscar(p, "Editar", "push button") else None)(buscar(app, "Detalles de la entrada")),
    )
    comprobar_vista(
        "panel de detalles",
        panel,
        [
            ("Editar", "push button"),
            ("Copiar nombre de usuario", "push button"),
            ("Mostrar contraseña", "push button"),
            ("Copiar contraseña", "push button"),
        ],
    )


def bloqueo_y_desbloqueo(app):
    pulsar(app, "Bloquear")
    esperar("la vista de desbloqueo", lambda: buscar(app, "Descifrar", "push button"))
    comprobar_vista(
        "desbloqueo",
        app,
        [("Contraseña de descifrado", "password text"), ("Descifrar", "push button")],
    )
    escribir(app, "Contraseña de descifrado", "otra clave")
    pulsar(app, "Descifrar")
    esperar("el mensaje de clave errónea", lambda: len(anuncios) > cuantos_antes)
    escribir(app, "Contraseña de descifrado", CLAVE)
    pulsar(app, "Descifrar")
    esperar("la vista de inicio", lambda: buscar(app, "Buscar", "text"))


def main():
    global cuantos_antes
    programa = os.path.abspath(sys.argv[1])
    carpeta = tempfile.mkdtemp(prefix="arcavo-bus-")
    pyatspi.Registry.registerEventListener(al_mostrarse, "object:state-changed:showing")
    proceso = subprocess.Popen([programa], cwd=carpeta, start_new_session=True)
    try:
        app = aplicacion_de(proceso)
        primer_uso(app, carpeta)
        vista_de_inicio(app, [])
        nueva_entrada(app)
        vista_de_inicio(app, ["Correo, ana"])
        menu_de_opciones(app)
        hoja_de_preferencias(app)
        panel_de_detalles(app, proceso)
        cuantos_antes = len(anuncios)
        bloqueo_y_desbloqueo(app)
        vista_de_inicio(app, ["Correo, ana"], aviso_de_cifrado=True)
    except AssertionError as error:
        fallar(str(error))
    finally:
        try:
            os.killpg(proceso.pid, signal.SIGTERM)
            proceso.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(proceso.pid, signal.SIGKILL)
        shutil.rmtree(carpeta, ignore_errors=True)
    if fallos:
        print(f"{len(fallos)} fallos", file=sys.stderr)
        return 1
    print("bus de accesibilidad: correcto")
    return 0


cuantos_antes = 0

if __name__ == "__main__":
    sys.exit(main())
