"""One vault on two machines through two real Syncthing instances: both change
it while they do not see each other, Syncthing leaves a conflict copy, and
arcavo-cli merges it. Usage: dos_maquinas_test.py ARCAVO_CLI"""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from syncthing_local import DosMaquinas, esperar  # noqa: E402

CLI = None
MAESTRA = "una clave maestra de prueba"


class Lado:
    """One machine's working folder, with datos/ shared, and arcavo-cli there."""

    def __init__(self, raiz, nombre):
        self.carpeta = os.path.join(raiz, nombre)
        self.datos = os.path.join(self.carpeta, "datos")
        os.makedirs(self.datos, mode=0o700)
        # What the sync engine need not carry: the icon cache and the locks.
        with open(os.path.join(self.datos, ".stignore"), "w") as f:
            f.write("(?d)icn\n*.bloqueo\n")

    def cli(self, *argumentos, entrada=MAESTRA + "\n"):
        resultado = subprocess.run([CLI, *argumentos], cwd=self.carpeta, input=entrada.encode(),
                                   capture_output=True, timeout=120)
        if resultado.returncode != 0:
            raise AssertionError("arcavo-cli %s: %d\n%s%s" % (" ".join(argumentos), resultado.returncode,
                                                             resultado.stdout.decode(), resultado.stderr.decode()))
        return resultado.stdout.decode()

    def titulos(self):
        return sorted(linea.split("\t")[3] for linea in self.cli("listar").splitlines() if linea)

    def identificador(self, titulo):
        for linea in self.cli("listar").splitlines():
            campos = linea.split("\t")
            if campos[3] == titulo:
                return campos[1]
        raise AssertionError("no hay " + titulo)

    def copias_en_conflicto(self):
        return glob.glob(os.path.join(self.datos, "principal.sync-conflict-*.arcbd"))

    def combinadas(self):
        carpeta = os.path.join(self.datos, "combinadas")
        return sorted(os.listdir(carpeta)) if os.path.isdir(carpeta) else []


class DosMaquinasTest(unittest.TestCase):
    def test_changes_on_both_sides_meet_in_both_vaults(self):
        with tempfile.TemporaryDirectory(prefix="arcavo-sync-") as raiz:
            a, b = Lado(raiz, "a"), Lado(raiz, "b")
            with DosMaquinas(raiz, a.datos, b.datos) as maquinas:
                try:
                    self.escenario(maquinas, a, b)
                except BaseException:
                    print(maquinas.registros(), file=sys.stderr)
                    raise

    def escenario(self, maquinas, a, b):
        a.cli("crear", "--reforzada", entrada=MAESTRA + "\n" + MAESTRA + "\n")
        for titulo in ("Correo", "Banco", "Foro"):
            a.cli("agregar", "--titulo", titulo)
        maquinas.sincronizadas()
        # The configuration names a's folder; b finds the vault beside it.
        self.assertEqual(b.titulos(), ["Banco", "Correo", "Foro"])

        maquinas.separar()
        a.cli("agregar", "--titulo", "De A")
        a.cli("editar", a.identificador("Correo"), "--usuario", "editado en a")
        b.cli("eliminar", b.identificador("Foro"))
        b.cli("agregar", "--titulo", "De B")
        for maquina in (maquinas.a, maquinas.b):
            maquina.revisar()
        maquinas.unir()

        esperar("la copia en conflicto", lambda: a.copias_en_conflicto() or b.copias_en_conflicto())
        maquinas.sincronizadas()
        copias = [os.path.basename(c) for c in a.copias_en_conflicto()]
        self.assertEqual(len(copias), 1, copias)

        salida = a.cli("combinar")
        self.assertTrue(salida.strip(), "combinar dice qué entró")
        self.assertEqual(a.copias_en_conflicto(), [])
        self.assertEqual(a.combinadas(), copias)
        self.assertEqual(os.stat(os.path.join(a.datos, "combinadas")).st_mode & 0o777, 0o700)

        maquinas.sincronizadas()
        esperados = ["Banco", "Correo", "De A", "De B"]
        for lado in (a, b):
            self.assertEqual(lado.titulos(), esperados)
            self.assertEqual(lado.copias_en_conflicto(), [])
            usuario = lado.cli("mostrar", lado.identificador("Correo"), "--campo", "nombreDeUsuario")
            self.assertEqual(usuario, "editado en a")


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
