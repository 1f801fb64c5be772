#!/usr/bin/python3
"""Reads an Arcavo vault file, written from docs/formato.md alone.

usage: lector_independiente.py VAULT PASSWORD
       lector_independiente.py --escribir-original VAULT PASSWORD JSON
PASSWORD "-" reads the password from standard input (UTF-8; all of it).
Prints the vault's JSON text and exits 0, or prints the reason on standard
error and exits 1 (2 for a wrong call). --escribir-original writes the JSON
text as a vault file of the original format instead. Uses Debian's python3-cryptography
and python3-argon2.
"""

import json
import struct
import sys

from argon2.low_level import Type, hash_secret_raw
from cryptography.exceptions import InvalidSignature, InvalidTag
from cryptography.hazmat.primitives import hashes, hmac
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

MAGIA = b"\x89ARCBD\r\n"
VERSION = 2
ARGON2ID_13 = 1
LONGITUD_MINIMA = 131
MEMORIA_KIB = (19456, 1048576)
PASADAS = (1, 100)
CARRILES = (1, 64)

DANADO = "[84579436] No se pudo descifrar"
CLAVE_NO_VALIDA = "Contraseña no válida"
MAS_NUEVA = "Esta bóveda es de una versión más nueva de Arcavo."

# Only these count as white space at the ends of a password; Python's
# str.strip() would take others (U+001C to U+001F) and is not the rule.
ESPACIOS = frozenset(
    [chr(c) for c in range(0x09, 0x0E)]
    + ["\u0020", "\u0085", "\u00a0", "\u1680"]
    + [chr(c) for c in range(0x2000, 0x200B)]
    + ["\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff"]
)

CAMPOS = {
    "entrada": (
        "identificador",
        "grupo",
        "titulo",
        "nombreDeUsuario",
        "clave",
        "correoElectronico",
        "url",
        "notas",
    ),
    "grupoDeEntradas": ("identificador", "titulo"),
}


class Fallo(Exception):
    """A read that fails: the program's message and what was wrong."""

    def __init__(self, mensaje, detalle):
        super().__init__(f"{mensaje} ({detalle})")


def bytes_de_clave(clave):
    inicio, fin = 0, len(clave)
    while inicio < fin and clave[inicio] in ESPACIOS:
        inicio += 1
    while fin > inicio and clave[fin - 1] in ESPACIOS:
        fin -= 1
    # Through UTF-16, so that a surrogate pair is one character and an
    # unpaired surrogate becomes U+FFFD.
    utf16 = clave[inicio:fin].encode("utf-16-le", "surrogatepass")
    return utf16.decode("utf-16-le", "replace").encode("utf-8")


def hkdf(maestra, info):
    return HKDF(algorithm=hashes.SHA256(), length=32, salt=None, info=info).derive(maestra)


def leer(datos, clave):
    """The JSON text of a vault file's bytes, or Fallo."""
    plano = leer_reforzado(datos, clave) if datos[:8] == MAGIA else leer_original(datos, clave)
    texto = plano.decode("utf-8", errors="replace")
    comprobar_json(texto)
    return texto


def leer_original(datos, clave):
    if not datos or len(datos) % 16:
        raise Fallo(DANADO, f"original format, {len(datos)} bytes: not a positive multiple of 16")
    # The first 48 bytes of the password, filled up with full stops.
    bytes_clave = bytes_de_clave(clave)[:48].ljust(48, b".")
    descifrador = Cipher(algorithms.AES(bytes_clave[:32]), modes.CTR(bytes_clave[32:])).decryptor()
    plano = descifrador.update(datos) + descifrador.finalize()
    relleno = plano[-1]
    if not 1 <= relleno <= 16 or plano[-relleno:] != bytes([relleno]) * relleno:
        raise Fallo(CLAVE_NO_VALIDA, "original format, wrong padding")
    return plano[:-relleno]


def escribir_original(texto, clave):
    bytes_clave = bytes_de_clave(clave)[:48].ljust(48, b".")
    plano = texto.encode("utf-8")
    relleno = 16 - len(plano) % 16
    plano += bytes([relleno]) * relleno
    cifrador = Cipher(algorithms.AES(bytes_clave[:32]), modes.CTR(bytes_clave[32:])).encryptor()
    return cifrador.update(plano) + cifrador.finalize()


def leer_reforzado(datos, clave):
    if len(datos) < 10:
        raise Fallo(DANADO, f"{len(datos)} bytes, too short for a version")
    (version,) = struct.unpack_from("<H", datos, 8)
    if version != VERSION:
        raise Fallo(MAS_NUEVA, f"version {version}")
    if len(datos) < LONGITUD_MINIMA:
        raise Fallo(DANADO, f"{len(datos)} bytes, fewer than {LONGITUD_MINIMA}")
    derivacion = datos[10]
    memoria, pasadas, carriles = struct.unpack_from("<III", datos, 11)
    if derivacion != ARGON2ID_13:
        raise Fallo(DANADO, f"key derivation {derivacion}")
    for nombre, valor, (menor, mayor) in (
        ("memory", memoria, MEMORIA_KIB),
        ("passes", pasadas, PASADAS),
        ("lanes", carriles, CARRILES),
    ):
        if not menor <= valor <= mayor:
            raise Fallo(DANADO, f"{nombre} {valor} outside {menor} to {mayor}")
    sal = datos[23:55]
    nonce = datos[71:83]
    comprobacion = datos[83:115]

    maestra = hash_secret_raw(
        secret=bytes_de_clave(clave),
        salt=sal,
        time_cost=pasadas,
        memory_cost=memoria,
        parallelism=carriles,
        hash_len=32,
        type=Type.ID,
        version=0x13,
    )
    clave_de_cabecera = hkdf(maestra, b"arcavo 2 cabecera")
    clave_de_contenido = hkdf(maestra, b"arcavo 2 contenido")

    firma = hmac.HMAC(clave_de_cabecera, hashes.SHA256())
    firma.update(datos[:83])
    try:
        firma.verify(comprobacion)
    except InvalidSignature:
        raise Fallo(CLAVE_NO_VALIDA, "the header check does not match") from None

    try:
        return AESGCM(clave_de_contenido).decrypt(nonce, datos[115:], datos[:115])
    except InvalidTag:
        raise Fallo(DANADO, "the header checks but the content's tag does not") from None


def comprobar_json(texto):
    try:
        raiz = json.loads(texto)
    except ValueError as error:
        raise Fallo(DANADO, f"malformed JSON: {error}") from None
    if not isinstance(raiz, dict) or not isinstance(raiz.get("elementos"), list):
        raise Fallo(DANADO, "no list 'elementos' in a top-level object")
    for posicion, elemento in enumerate(raiz["elementos"]):
        donde = f"element {posicion}"
        if not isinstance(elemento, dict):
            raise Fallo(DANADO, f"{donde} is not an object")
        tipo = elemento.get("tipo")
        if tipo not in CAMPOS:
            raise Fallo(DANADO, f"{donde}: unknown tipo {tipo!r}")
        registro = elemento.get(tipo)
        if not isinstance(registro, dict):
            raise Fallo(DANADO, f"{donde}: member {tipo!r} is not an object")
        for campo in CAMPOS[tipo]:
            if not isinstance(registro.get(campo), str):
                raise Fallo(DANADO, f"{donde}: {campo!r} is not a string")


def main(argumentos):
    escribir = len(argumentos) == 5 and argumentos[1] == "--escribir-original"
    if escribir:
        argumentos = argumentos[1:]
    elif len(argumentos) != 3:
        print("usage: lector_independiente.py [--escribir-original] VAULT PASSWORD|- [JSON]", file=sys.stderr)
        return 2
    ruta, clave = argumentos[1], argumentos[2]
    if clave == "-":
        try:
            clave = sys.stdin.buffer.read().decode("utf-8")
        except UnicodeDecodeError:
            print("the password on standard input is not UTF-8", file=sys.stderr)
            return 2
    if escribir:
        with open(ruta, "wb") as archivo:
            archivo.write(escribir_original(argumentos[3], clave))
        return 0
    with open(ruta, "rb") as archivo:
        datos = archivo.read()
    try:
        texto = leer(datos, clave)
    except Fallo as fallo:
        print(fallo, file=sys.stderr)
        return 1
    sys.stdout.buffer.write(texto.encode("utf-8") + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
