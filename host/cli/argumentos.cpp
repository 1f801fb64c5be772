/*
 * Turns the words of the command line into an Orden, driven by one table that states how many
 * positional arguments and which options a command takes. analizarArgumentos finds the command's
 * row, looks for a help request, then walks the words once, sorting them into posicionales,
 * valores and banderas, and checks the number of positionals last. A mistake ends the reading with
 * an ErrorDeUso, so no half-read Orden is returned. comandos() takes its names from the same
 * table, so a new row is both listed and parsed.
 */
#include "cli/argumentos.h"

#include "cli/consola.h"

#include <QLatin1StringView>

#include <vector>

namespace arcavo::cli {

namespace {

struct Opcion {
    QLatin1StringView nombre;
    // True: the value follows "=" or is the next word, and is kept in valores. False: the bare
    // name goes to banderas.
    bool conValor;
};

struct Definicion {
    QLatin1StringView comando;
    // The exact number expected, or the maximum when posicionalOpcional is set.
    int posicionales;
    QLatin1StringView nombreDelPosicional;
    std::vector<Opcion> opciones;
    // Whether the positional argument may be left out.
    bool posicionalOpcional = false;
};

// Shared by agregar and editar; the names must match the opcion column of camposDeEntrada. "clave"
// takes no value because the password is read from the input.
const std::vector<Opcion> opcionesDeEntrada = {
    {QLatin1StringView("titulo"), true}, {QLatin1StringView("usuario"), true}, {QLatin1StringView("correo"), true},
    {QLatin1StringView("url"), true},    {QLatin1StringView("notas"), true},   {QLatin1StringView("clave"), false},
};

const std::vector<Definicion>& definiciones()
{
    // Built on the first call and never changed, so analizarArgumentos can keep pointers to its
    // rows and options.
    static const std::vector<Definicion> lista = {
        {QLatin1StringView("crear"),
         0,
         {},
         {{QLatin1StringView("reforzada"), false}, {QLatin1StringView("original"), false}}},
        {QLatin1StringView("listar"), 0, {}, {{QLatin1StringView("papelera"), false}}},
        {QLatin1StringView("mostrar"), 1, QLatin1StringView("ID"), {{QLatin1StringView("campo"), true}}},
        {QLatin1StringView("agregar"), 0, {}, opcionesDeEntrada},
        {QLatin1StringView("editar"), 1, QLatin1StringView("ID"), opcionesDeEntrada},
        {QLatin1StringView("importar"), 1, QLatin1StringView("ARCHIVO"), {}},
        {QLatin1StringView("exportar"), 0, {}, {{QLatin1StringView("formato"), true}}},
        {QLatin1StringView("buscar"), 1, QLatin1StringView("TEXTO"), {}},
        {QLatin1StringView("eliminar"), 1, QLatin1StringView("ID"), {{QLatin1StringView("definitivo"), false}}},
        {QLatin1StringView("combinar"), 1, QLatin1StringView("ARCHIVO"), {}, true},
        {QLatin1StringView("reforzar"), 0, {}, {{QLatin1StringView("nueva-clave"), false}}},
        {QLatin1StringView("cambiar-clave"), 0, {}, {}},
        {QLatin1StringView("generar"),
         0,
         {},
         {{QLatin1StringView("longitud"), true}, {QLatin1StringView("sin-simbolos"), false}}},
        {QLatin1StringView("navegador"),
         1,
         QLatin1StringView("ACCION"),
         {{QLatin1StringView("chromium"), false},
          {QLatin1StringView("firefox"), false},
          {QLatin1StringView("todos"), false}}},
    };
    return lista;
}

bool esAyuda(const QString& argumento)
{
    return argumento == QLatin1String("--help") || argumento == QLatin1String("-h");
}

// The options that read a password from standard input. A word typed right
// after one of them may be that password, so no message repeats it.
bool esOpcionDeClave(const QString& argumento)
{
    return argumento == QLatin1String("--clave") || argumento == QLatin1String("--nueva-clave");
}

// Only builds the error, for the caller to throw. It is given the option and not the word after
// it, so the word cannot reach the message.
ErrorDeUso argumentoTrasClave(const QString& opcion, const QString& comando)
{
    return ErrorDeUso(QStringLiteral("Sobra el argumento que sigue a «%1»: la contraseña se lee de la entrada, "
                                     "nunca de los argumentos.")
                          .arg(opcion),
                      comando);
}

} // namespace

// An option given with an empty value, as in "--notas=", yields an empty string; nullopt means
// that it was not given at all.
std::optional<QString> Orden::valor(const QString& nombre) const
{
    const auto it = valores.constFind(nombre);
    if (it == valores.cend())
        return std::nullopt;
    return *it;
}

const QStringList& comandos()
{
    static const QStringList nombres = [] {
        QStringList lista;
        for (const Definicion& definicion : definiciones())
            lista.append(definicion.comando);
        return lista;
    }();
    return nombres;
}

Orden analizarArgumentos(const QStringList& argumentos)
{
    Orden orden;
    if (argumentos.isEmpty())
        throw ErrorDeUso(QStringLiteral("Falta la orden."), QString());
    // comando stays empty here, which tells the program's help from a command's; the words that
    // follow are not checked.
    if (esAyuda(argumentos.first())) {
        orden.ayuda = true;
        return orden;
    }
    if (argumentos.first() == QLatin1String("--version")) {
        if (argumentos.size() > 1)
            throw ErrorDeUso(QStringLiteral("«--version» no lleva más argumentos."), QString());
        orden.version = true;
        return orden;
    }
    const Definicion* definicion = nullptr;
    for (const Definicion& candidata : definiciones())
        if (candidata.comando == argumentos.first())
            definicion = &candidata;
    if (!definicion)
        throw ErrorDeUso(QStringLiteral("Orden desconocida: «%1».").arg(argumentos.first()), QString());
    // Set before the search for help, so that a help request also says which command it is about.
    orden.comando = definicion->comando;

    // Help is looked for first, so that "agregar --help" works whatever else
    // is on the line; after "--" it is an ordinary word.
    for (const QString& argumento : argumentos.mid(1)) {
        if (argumento == QLatin1String("--"))
            break;
        // An option's value counts too: "agregar --titulo -h" asks for help, while "agregar
        // --titulo=-h" gives the title "-h".
        if (esAyuda(argumento)) {
            orden.ayuda = true;
            return orden;
        }
    }

    bool soloPosicionales = false;
    // For each positional, the password option it follows, if any.
    QStringList clavesPrevias;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        // The word just before, if it is a password option. i starts at 1, so i - 1 is at least
        // the command's own name.
        const QString previo = esOpcionDeClave(argumentos[i - 1]) ? argumentos[i - 1] : QString();
        // An empty word and a lone "-" are positionals too.
        if (soloPosicionales || !argumento.startsWith(QLatin1Char('-')) || argumento == QLatin1String("-")) {
            orden.posicionales.append(argumento);
            // Appended together with posicionales, so both lists share their indexes. Nothing is
            // refused yet, since the word may be a proper argument: in "editar --clave 3" the 3 is
            // the ID.
            clavesPrevias.append(soloPosicionales ? QString() : previo);
            continue;
        }
        if (argumento == QLatin1String("--")) {
            soloPosicionales = true;
            continue;
        }
        // A word with a dash after a password option may be a password that begins with one. Only
        // a known option of this command passes: "--clave --url=x" goes on, as "url" is in the
        // list, but "--clave -abc" stops here, before the messages below could repeat the word.
        if (!previo.isEmpty() && !esAyuda(argumento) && argumento != QLatin1String("--")) {
            bool conocida = false;
            for (const Opcion& candidata : definicion->opciones)
                conocida = conocida || argumento.mid(2).section(QLatin1Char('='), 0, 0) == candidata.nombre;
            if (!argumento.startsWith(QLatin1String("--")) || !conocida)
                throw argumentoTrasClave(previo, orden.comando);
        }
        if (!argumento.startsWith(QLatin1String("--")))
            throw ErrorDeUso(QStringLiteral("Opción desconocida: «%1».").arg(argumento), orden.comando);
        const qsizetype igual = argumento.indexOf(QLatin1Char('='));
        // For "--titulo=Banco" igual is 8, so six characters from position 2 give "titulo";
        // without "=" the length -1 takes the rest. Only the first "=" splits: "--url=a=b" has the
        // value "a=b".
        const QString nombre = argumento.mid(2, igual < 0 ? -1 : igual - 2);
        const Opcion* opcion = nullptr;
        for (const Opcion& candidata : definicion->opciones)
            if (candidata.nombre == nombre)
                opcion = &candidata;
        if (!opcion)
            throw ErrorDeUso(QStringLiteral("Opción desconocida: «--%1».").arg(nombre), orden.comando);
        // Both sets are searched before anything is inserted, so a second value never replaces the
        // first unnoticed.
        if (orden.valores.contains(nombre) || orden.banderas.contains(nombre))
            throw ErrorDeUso(QStringLiteral("La opción «--%1» aparece más de una vez.").arg(nombre), orden.comando);
        if (!opcion->conValor) {
            // "--clave=abc" gets its own message, which explains where the password is read and
            // names the option without its value.
            if (igual >= 0 && (nombre == QLatin1String("clave") || nombre == QLatin1String("nueva-clave")))
                throw ErrorDeUso(QStringLiteral("La opción «--%1» no lleva valor: la contraseña se lee de la "
                                                "entrada, nunca de los argumentos.")
                                     .arg(nombre),
                                 orden.comando);
            if (igual >= 0)
                throw ErrorDeUso(QStringLiteral("La opción «--%1» no lleva valor.").arg(nombre), orden.comando);
            orden.banderas.insert(nombre);
        } else if (igual >= 0) {
            orden.valores.insert(nombre, argumento.mid(igual + 1));
        } else if (i + 1 < argumentos.size()) {
            // Advancing i here keeps the loop from reading the value again as an option or a
            // positional.
            orden.valores.insert(nombre, argumentos[++i]);
        } else {
            throw ErrorDeUso(QStringLiteral("Falta el valor de «--%1».").arg(nombre), orden.comando);
        }
    }

    if (orden.posicionales.size() < definicion->posicionales && !definicion->posicionalOpcional)
        throw ErrorDeUso(QStringLiteral("Falta el argumento %1.").arg(definicion->nombreDelPosicional), orden.comando);
    if (orden.posicionales.size() > definicion->posicionales) {
        // The first surplus word. The index is valid because clavesPrevias is as long as
        // posicionales. In "editar 3 --clave abc" it is 1 and holds "--clave", so the message
        // leaves out "abc".
        const QString& previo = clavesPrevias[definicion->posicionales];
        if (!previo.isEmpty())
            throw argumentoTrasClave(previo, orden.comando);
    }
    // Reached with a surplus word that follows no password option, which can be quoted.
    if (orden.posicionales.size() > definicion->posicionales)
        throw ErrorDeUso(QStringLiteral("Sobra el argumento «%1».").arg(orden.posicionales[definicion->posicionales]),
                         orden.comando);
    return orden;
}

} // namespace arcavo::cli
