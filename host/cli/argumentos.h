// The command line of arcavo-cli: a command, its positional arguments and its
// options, checked against what each command accepts.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace arcavo::cli {

struct Orden {
    QString comando; // empty when only the program's --help was asked for
    QStringList posicionales;
    QHash<QString, QString> valores; // options with a value, by name without "--"
    QSet<QString> banderas;          // options without a value
    bool ayuda = false;
    bool version = false; // only --version was asked for

    std::optional<QString> valor(const QString& nombre) const;
    bool bandera(const QString& nombre) const { return banderas.contains(nombre); }
};

// The known commands, in the order the usage lists them.
const QStringList& comandos();

// Reads the arguments (without the program's name). "--nombre VALOR" and
// "--nombre=VALOR" are the same; the word after an option that takes a value
// is its value even when it starts with "-"; "--" ends the options. Throws
// ErrorDeUso for an unknown command or option, a missing or superfluous
// value, or a wrong number of positional arguments. --help wins over every
// other mistake after the command name.
Orden analizarArgumentos(const QStringList& argumentos);

} // namespace arcavo::cli
