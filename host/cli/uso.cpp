/*
 * Holds the Spanish help of the console program as constant texts and picks one by command name.
 * textoDeUso compares the name it is given with the known ones in turn, decodes the matching raw
 * string literal from UTF-8 and returns it as a new QString. The options shared by agregar and
 * editar are a separate piece, joined on when either is asked for. A name that matches nothing
 * ends in the general text, so the lookup has no failure case. Limits, paths and field names are
 * typed into the texts, not built from constants, so a change of behaviour elsewhere needs a
 * matching edit here.
 */
#include "cli/uso.h"

namespace arcavo::cli {

namespace {

// The orders listed here and the branches of textoDeUso are two separate lists: an order added
// only here would get this general text as its own help, with no error to show it. Exit code 3 is
// kept apart from 1 because repeating a saved change can do harm: a second agregar would add the
// same entry again.
const char* const general = R"(Uso: arcavo-cli ORDEN [OPCIONES]

Trabaja con la base de datos de Arcavo de la carpeta «datos» del directorio
actual: la misma que abre el programa de escritorio iniciado en ese directorio.

Órdenes:
  crear          Crea la base de datos cifrada y la registra (primer uso).
  listar         Muestra cada elemento: posición, identificador, tipo y título.
  mostrar        Muestra los campos de una entrada, o uno solo.
  agregar        Agrega una entrada nueva.
  editar         Cambia los campos indicados de una entrada.
  importar       Agrega las entradas de una exportación de otro programa.
  exportar       Escribe todas las entradas en CSV o JSON, sin cifrar.
  buscar         Muestra, como listar, los elementos que coinciden con un texto.
  eliminar       Lleva una entrada a la papelera, o la elimina.
  combinar       Combina otra copia de la base de datos, o las copias en conflicto.
  reforzar       Vuelve a cifrar la base de datos con el cifrado reforzado.
  cambiar-clave  Cambia la contraseña maestra.
  generar        Escribe una contraseña nueva (no necesita base de datos).
  navegador      Registra o quita el programa que une Arcavo con los navegadores.

Las contraseñas nunca van en los argumentos. En un terminal se piden sin eco;
si la entrada estándar no es un terminal, la contraseña maestra es su primera
línea y la contraseña de una entrada (--clave) la siguiente. Una contraseña
maestra nueva (crear, reforzar --nueva-clave, cambiar-clave) se escribe dos
veces, en líneas seguidas.

«arcavo-cli --version» escribe la versión del programa.

Códigos de salida: 0 éxito, 1 error, 2 uso incorrecto, 3 cambio guardado pero
sin poder escribir la salida (no vuelva a ejecutar la orden).
«arcavo-cli ORDEN --help» explica cada orden.
)";

// The length rule leaves out the outer spaces, while SecretosEnLineas keeps them as part of the
// password: six letters with two spaces on either side are ten characters read, but count as six
// here and are too few. The texts of reforzar and cambiar-clave refer to this one for the rules,
// so they have to stay in it.
const char* const crear = R"(Uso: arcavo-cli crear [--original]

Crea la base de datos cifrada en «datos/principal.arcbd» y la registra en
«datos/arcavo.arccf». Pide la contraseña maestra dos veces (sin entrada de
terminal: primera línea la contraseña, segunda la repetición). Debe tener al
menos 8 caracteres sin contar los espacios de los extremos.

Usa el cifrado reforzado (Argon2id y AES-256-GCM; véase «arcavo-cli reforzar
--help»), con los parámetros medidos en este equipo: crearla y cada apertura
posterior tardan alrededor de medio segundo.

  --original   Usa el cifrado original, que abren también las versiones
               anteriores de Arcavo pero que una copia robada no resiste
               («arcavo-cli reforzar» lo cambia después).
  --reforzada  Usa el cifrado reforzado, como sin opciones (se acepta por
               los guiones que ya la usan).

No hace nada si ya hay una base de datos registrada o si ya existe el archivo.
)";

// The format is one that scripts can split: as tabs inside a title become spaces, cutting a line
// at its tabs gives four fields, or five with --papelera. The 30 days are stated again in
// eliminar; change both together.
const char* const listar = R"(Uso: arcavo-cli listar [--papelera]

Muestra una línea por elemento, en el orden de la base de datos, con cuatro
campos separados por tabuladores: posición (desde 1), identificador, tipo
(«entrada» o «grupoDeEntradas») y título. Los tabuladores y saltos de línea
de un título se muestran como espacios. Las entradas de la papelera no se
muestran.

  --papelera  Muestra solo las entradas de la papelera, con un quinto campo:
              la fecha en que entraron (AAAA-MM-DD, hora local). Pasados 30
              días se eliminan definitivamente.
)";

// These field names are typed by the user as they stand and differ from the option names of
// agregar and editar: nombreDeUsuario here is --usuario there, and correoElectronico is --correo.
// The columns of exportar use the same six names, plus grupo.
const char* const mostrar = R"(Uso: arcavo-cli mostrar ID [--campo NOMBRE]

Muestra los campos de la entrada ID, uno por línea («nombre: valor»), con la
contraseña oculta. ID es el identificador de la entrada o su posición en
«arcavo-cli listar»; un identificador gana sobre una posición igual.

  --campo NOMBRE  Escribe solo ese campo, tal como está guardado y sin salto de
                  línea final: titulo, nombreDeUsuario, clave,
                  correoElectronico, url o notas.
)";

// The literal opens with a line feed on purpose: the texts it is appended to end in one, and the
// two together make the blank line before the options. Both commands show it, so a rule that holds
// for one of them has to say so, as --titulo does.
const char* const opcionesDeEntrada = R"(
  --titulo T   Título (obligatorio al agregar; no puede quedar en blanco).
  --usuario U  Nombre de usuario.
  --correo C   Dirección de correo electrónico.
  --url U      Dirección URL.
  --notas N    Notas.
  --clave      Pide la contraseña de la entrada (dos veces en un terminal; sin
               terminal, es la línea que sigue a la contraseña maestra).
)";

// --titulo stands outside the brackets because it is required here; in editar it is optional like
// the rest.
const char* const agregar =
    R"(Uso: arcavo-cli agregar --titulo T [--usuario U] [--correo C] [--url U] [--notas N] [--clave]

Agrega una entrada al final de la base de datos y escribe su identificador.
)";

const char* const editar =
    R"(Uso: arcavo-cli editar ID [--titulo T] [--usuario U] [--correo C] [--url U] [--notas N] [--clave]

Cambia solo los campos indicados de la entrada ID (identificador o posición);
el identificador y la posición no cambian.
)";

// A literal of this kind ends at the first closing parenthesis followed by a straight double
// quote. The angle quotes avoid that: with straight ones, the name ending in (2.x) would cut the
// text short and break the build.
const char* const importar = R"(Uso: arcavo-cli importar ARCHIVO

Agrega al final de la base de datos, en un solo guardado, las entradas del
archivo, y escribe cuántas entradas y grupos agregó. El formato se reconoce
por el contenido, no por el nombre:

  - XML de KeePass 2 (exportación sin cifrar «KeePass XML (2.x)»).
  - JSON de Bitwarden sin cifrar.
  - CSV con fila de títulos (KeePassXC, Bitwarden, Chrome, Edge, Firefox o
    el de «arcavo-cli exportar»), en UTF-8 con o sin BOM.

Cada carpeta o grupo del archivo pasa a ser un grupo con su ruta por título.
Si el archivo no se puede importar, no cambia nada.
)";

// In the JSON line «claves» means the object keys, that is the column names above, not passwords;
// the column clave is the password.
const char* const exportar = R"(Uso: arcavo-cli exportar [--formato csv|json]

Escribe todas las entradas en la salida estándar, SIN CIFRAR, con las
columnas grupo, titulo, nombreDeUsuario, clave, correoElectronico, url y notas.

  --formato F  csv (predeterminado: fila de títulos y comillas de RFC 4180) o
               json (una lista de objetos con esas claves).
)";

// The position shown is the one in the whole database, not in the results: if only the third
// element matches, its line says 3, and that number can be given to mostrar or editar.
const char* const buscar = R"(Uso: arcavo-cli buscar TEXTO

Muestra, con el formato de «arcavo-cli listar» y su posición en la base de
datos, los elementos en los que aparece cada palabra de TEXTO: en el título,
el nombre de usuario, la dirección URL o el correo de una entrada, o en el
título de un grupo. No distingue mayúsculas ni acentos («nandu» encuentra
«Banco Ñandú»).
)";

const char* const eliminar = R"(Uso: arcavo-cli eliminar ID [--definitivo]

Lleva la entrada ID (identificador o posición en «arcavo-cli listar») a la
papelera, donde queda 30 días, y guarda la base de datos. Con el cifrado
original no hay papelera: la entrada se elimina en el acto.

  --definitivo  Elimina la entrada definitivamente, esté o no en la papelera.
)";

// reforzar is not among the orders that merge conflict copies first, which fits the rule in the
// last line: before it runs with effect the database is not yet a reinforced one.
const char* const combinar = R"(Uso: arcavo-cli combinar [ARCHIVO]

Combina con la base de datos otra copia de ella (la de otro equipo, una copia
de seguridad) y la guarda; escribe lo que entró, por ejemplo «3 entradas
nuevas, 1 modificada, 2 eliminadas». De dos versiones de una entrada queda la
más reciente y la otra pasa a su historial; una entrada eliminada en una copia
se elimina si no cambió después. ARCHIVO solo se lee.

Sin ARCHIVO combina las copias en conflicto que un servicio de sincronización
dejó en «datos» (Syncthing, Nextcloud, ownCloud, Dropbox) y mueve cada una
combinada a «datos/combinadas»; nunca borra ninguna. Una copia cifrada con
otra contraseña maestra, o de otra bóveda, se deja donde está y se nombra en
la salida de error. Las órdenes que cambian la base de datos (agregar, editar,
eliminar, importar, cambiar-clave) combinan antes esas copias.

Solo una base de datos reforzada («arcavo-cli reforzar») se puede combinar.
)";

// With --nueva-clave and no terminal, the input is three lines: current password, new one, new one
// again. SecretosEnLineas hands out one line per call, so their order is part of the interface.
const char* const reforzar = R"(Uso: arcavo-cli reforzar [--nueva-clave]

Vuelve a cifrar la base de datos con el cifrado reforzado: la contraseña
maestra pasa por Argon2id, con 64 MiB de memoria y las pasadas que tardan
medio segundo en este equipo, y el contenido se cifra con AES-256-GCM. Adivinar
la contraseña cuesta así mucho más; a cambio, cada apertura tarda ese medio
segundo. Pide la contraseña maestra actual (sin terminal: la primera línea).

  --nueva-clave  Cambia también la contraseña maestra: pide la nueva dos veces
                 (sin terminal: las dos líneas siguientes), con las reglas de
                 «arcavo-cli crear».

Si algo falla, el archivo queda byte a byte como estaba. Si la base de datos
ya usa el cifrado reforzado, lo dice y termina con éxito sin cambiar nada;
con --nueva-clave termina entonces con error (código 1) sin cambiar nada: la
contraseña de una base de datos reforzada se cambia con
«arcavo-cli cambiar-clave».
)";

// Takes the same three input lines as reforzar --nueva-clave, but leaves the kind of encryption
// alone; the two texts point users to the right command for each case.
const char* const cambiarClave = R"(Uso: arcavo-cli cambiar-clave

Cambia la contraseña maestra. Pide la actual y después la nueva dos veces
(sin terminal: una por línea, en ese orden); la nueva sigue las reglas de
«arcavo-cli crear». La base de datos conserva su cifrado, original o
reforzado. Si algo falla, el archivo queda byte a byte como estaba.
)";

// The range 1 to 4096 and the default of 20 are only words here; they have to be kept equal to
// what the command accepts.
const char* const generar = R"(Uso: arcavo-cli generar [--longitud N] [--sin-simbolos]

Escribe una contraseña nueva: letras, cifras y símbolos elegidos al azar con
el generador criptográfico de OpenSSL. No usa ninguna base de datos.

  --longitud N    Número de caracteres, de 1 a 4096 (20 si no se indica).
  --sin-simbolos  Solo letras y cifras.
)";

// Lowercase words in a usage line, such as registrar and quitar, are typed literally; capitals,
// such as ARCHIVO or ID elsewhere, stand for a value.
const char* const navegador = R"(Uso: arcavo-cli navegador registrar|quitar [--chromium] [--firefox] [--todos]

registrar escribe, para el usuario actual, los manifiestos con los que
Chromium, Google Chrome y Firefox encuentran «arcavo-navegador», el programa
que une la extensión de Arcavo con Arcavo abierto; solo la extensión de
Arcavo puede usarlo. quitar los borra. Sin opciones, o con --todos, para
todos los navegadores; --chromium para Chromium y Google Chrome; --firefox
para Firefox. Muestra la ruta de cada manifiesto escrito o borrado.
)";

} // namespace

// The literals hold accents and angle quotes as UTF-8 bytes, hence fromUtf8: read as Latin-1, «é»
// would come out as two wrong characters. Each text already ends in a line feed, so printing it
// with another adds an empty line.
QString textoDeUso(const QString& comando)
{
    // The comparisons are exact and case-sensitive: «Crear» or «crear » with a trailing space
    // matches no branch and gets the general text.
    if (comando == QLatin1String("crear"))
        return QString::fromUtf8(crear);
    if (comando == QLatin1String("listar"))
        return QString::fromUtf8(listar);
    if (comando == QLatin1String("mostrar"))
        return QString::fromUtf8(mostrar);
    // The order of the two parts matters: the description ends in a line feed and the options
    // begin with one.
    if (comando == QLatin1String("agregar"))
        return QString::fromUtf8(agregar) + QString::fromUtf8(opcionesDeEntrada);
    if (comando == QLatin1String("editar"))
        return QString::fromUtf8(editar) + QString::fromUtf8(opcionesDeEntrada);
    if (comando == QLatin1String("importar"))
        return QString::fromUtf8(importar);
    if (comando == QLatin1String("exportar"))
        return QString::fromUtf8(exportar);
    if (comando == QLatin1String("buscar"))
        return QString::fromUtf8(buscar);
    if (comando == QLatin1String("eliminar"))
        return QString::fromUtf8(eliminar);
    if (comando == QLatin1String("combinar"))
        return QString::fromUtf8(combinar);
    if (comando == QLatin1String("reforzar"))
        return QString::fromUtf8(reforzar);
    // The command is written with a hyphen, which a C++ name cannot have, so here the constant's
    // name and the compared word differ.
    if (comando == QLatin1String("cambiar-clave"))
        return QString::fromUtf8(cambiarClave);
    if (comando == QLatin1String("generar"))
        return QString::fromUtf8(generar);
    if (comando == QLatin1String("navegador"))
        return QString::fromUtf8(navegador);
    // Reached by an empty name and equally by an unknown one. The result does not tell them apart,
    // so a caller that wants to report a mistyped order has to check the name itself.
    return QString::fromUtf8(general);
}

} // namespace arcavo::cli
