"""Two Syncthing instances on this machine, for tests: each with its own home,
ports on 127.0.0.1 and a shared folder; no discovery, no relays, no NAT, no
reports, so nothing leaves the machine. Started and stopped by the test."""

import os
import shutil
import signal
import socket
import subprocess
import time
import urllib.request
import json
import xml.etree.ElementTree as ET

ID_DE_CARPETA = "arcavo"


def puerto_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def esperar(descripcion, condicion, limite=120.0, intervalo=0.2):
    fin = time.monotonic() + limite
    while time.monotonic() < fin:
        valor = condicion()
        if valor:
            return valor
        time.sleep(intervalo)
    raise AssertionError("tiempo agotado esperando: " + descripcion)


class Maquina:
    """One Syncthing instance and the folder it shares."""

    def __init__(self, raiz, nombre, carpeta):
        self.nombre = nombre
        self.home = os.path.join(raiz, "syncthing-" + nombre)
        self.carpeta = carpeta
        self.puerto_gui = puerto_libre()
        self.puerto = puerto_libre()
        self.clave_api = "prueba-" + nombre
        self.proceso = None
        self.registro = None
        subprocess.run(["syncthing", "generate", "--home=" + self.home, "--no-default-folder",
                        "--skip-port-probing"], check=True, capture_output=True)
        salida = subprocess.run(["syncthing", "serve", "--home=" + self.home, "--device-id"],
                                check=True, capture_output=True, text=True)
        self.id = salida.stdout.strip()

    def configurar(self, otra):
        """Points the configuration at the other instance and the folder only."""
        ruta = os.path.join(self.home, "config.xml")
        arbol = ET.parse(ruta)
        raiz = arbol.getroot()
        opciones = raiz.find("options")
        valores = {
            "listenAddress": "tcp://127.0.0.1:%d" % self.puerto,
            "globalAnnounceEnabled": "false",
            "localAnnounceEnabled": "false",
            "relaysEnabled": "false",
            "natEnabled": "false",
            "startBrowser": "false",
            "urAccepted": "-1",
            "crashReportingEnabled": "false",
            "autoUpgradeIntervalH": "0",
            "reconnectionIntervalS": "1",
            "setLowPriority": "false",
        }
        for nombre, valor in valores.items():
            elemento = opciones.find(nombre)
            if elemento is None:
                elemento = ET.SubElement(opciones, nombre)
            elemento.text = valor
        raiz.find("gui").find("address").text = "127.0.0.1:%d" % self.puerto_gui
        raiz.find("gui").find("apikey").text = self.clave_api
        dispositivo = ET.SubElement(raiz, "device", id=otra.id, name=otra.nombre, compression="metadata")
        ET.SubElement(dispositivo, "address").text = "tcp://127.0.0.1:%d" % otra.puerto
        carpeta = ET.SubElement(raiz, "folder", id=ID_DE_CARPETA, label=ID_DE_CARPETA, path=self.carpeta,
                                type="sendreceive", rescanIntervalS="2", fsWatcherEnabled="true",
                                fsWatcherDelayS="1")
        for d in (self.id, otra.id):
            ET.SubElement(carpeta, "device", id=d)
        # Elements left out of the file are zero, not Syncthing's defaults.
        ET.SubElement(carpeta, "maxConflicts").text = "10"
        arbol.write(ruta)

    def arrancar(self):
        os.makedirs(self.carpeta, exist_ok=True)
        os.makedirs(os.path.join(self.carpeta, ".stfolder"), exist_ok=True)
        self.registro = open(os.path.join(self.home, "salida.log"), "w")
        entorno = dict(os.environ, STNORESTART="1", STNOUPGRADE="1", HOME=self.home)
        self.proceso = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart", "--no-upgrade"],
            stdout=self.registro, stderr=subprocess.STDOUT, env=entorno, start_new_session=True)
        esperar("la API de " + self.nombre, lambda: self._responde(), limite=60)

    def parar(self):
        if self.proceso and self.proceso.poll() is None:
            os.killpg(self.proceso.pid, signal.SIGTERM)
            try:
                self.proceso.wait(timeout=15)
            except subprocess.TimeoutExpired:
                os.killpg(self.proceso.pid, signal.SIGKILL)
                self.proceso.wait()
        if self.registro:
            self.registro.close()

    def registro_completo(self):
        with open(os.path.join(self.home, "salida.log"), errors="replace") as f:
            return f.read()

    def _responde(self):
        try:
            self.api("GET", "/rest/system/ping")
            return True
        except OSError:
            return False

    def api(self, metodo, ruta, datos=None):
        peticion = urllib.request.Request("http://127.0.0.1:%d%s" % (self.puerto_gui, ruta), method=metodo,
                                          headers={"X-API-Key": self.clave_api},
                                          data=None if datos is None else json.dumps(datos).encode())
        # Only this machine's own instance: no proxy may take the request.
        abridor = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with abridor.open(peticion, timeout=10) as respuesta:
            cuerpo = respuesta.read()
        return json.loads(cuerpo) if cuerpo.strip() else None

    def conectada(self, otra):
        conexiones = self.api("GET", "/rest/system/connections")["connections"]
        return conexiones.get(otra.id, {}).get("connected", False)

    def pausar(self, otra):
        self.api("POST", "/rest/system/pause?device=" + otra.id)

    def reanudar(self, otra):
        self.api("POST", "/rest/system/resume?device=" + otra.id)

    def revisar(self):
        self.api("POST", "/rest/db/scan?folder=" + ID_DE_CARPETA)

    def al_dia_con(self, otra):
        """Whether this instance has scanned its folder, needs nothing and the
        other instance has everything it has."""
        estado = self.api("GET", "/rest/db/status?folder=" + ID_DE_CARPETA)
        if estado["state"] != "idle" or estado["needTotalItems"] != 0:
            return False
        completado = self.api("GET", "/rest/db/completion?folder=%s&device=%s" % (ID_DE_CARPETA, otra.id))
        return completado["completion"] == 100 and completado["needItems"] == 0


class DosMaquinas:
    """Two instances sharing one folder each, connected to each other."""

    def __init__(self, raiz, carpeta_a, carpeta_b):
        self.a = Maquina(raiz, "a", carpeta_a)
        self.b = Maquina(raiz, "b", carpeta_b)

    def __enter__(self):
        self.a.configurar(self.b)
        self.b.configurar(self.a)
        try:
            self.a.arrancar()
            self.b.arrancar()
            esperar("la conexión", lambda: self.a.conectada(self.b) and self.b.conectada(self.a))
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *error):
        for maquina in (self.a, self.b):
            maquina.parar()

    def sincronizadas(self, limite=120.0):
        """Waits until both sides have scanned and exchanged everything."""
        def al_dia():
            for m in (self.a, self.b):
                m.revisar()
            return self.a.al_dia_con(self.b) and self.b.al_dia_con(self.a)
        # Two clean looks in a row: a scan may find a change just after one.
        esperar("la sincronización", lambda: al_dia() and (time.sleep(1.5) or al_dia()), limite=limite)

    def separar(self):
        self.a.pausar(self.b)
        self.b.pausar(self.a)
        esperar("la separación", lambda: not self.a.conectada(self.b) and not self.b.conectada(self.a))

    def unir(self):
        self.a.reanudar(self.b)
        self.b.reanudar(self.a)
        esperar("la conexión", lambda: self.a.conectada(self.b) and self.b.conectada(self.a))

    def registros(self):
        return "\n".join("--- syncthing " + m.nombre + "\n" + m.registro_completo()[-4000:] for m in (self.a, self.b))


def disponible():
    return shutil.which("syncthing") is not None
