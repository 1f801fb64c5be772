// Collects the development log's lines while it lives, from any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace arcavo::pruebas {

class RegistroCapturado {
public:
    RegistroCapturado();
    ~RegistroCapturado();
    RegistroCapturado(const RegistroCapturado&) = delete;
    RegistroCapturado& operator=(const RegistroCapturado&) = delete;

    QStringList lineas() const;
    // Whether some line contains the text.
    bool contiene(const QString& texto) const;
    // Whether the development log wrote a line containing the text. Release
    // builds compile that log out (QT_NO_DEBUG_OUTPUT), and the suites run
    // under Wine against the Release build of the application: there it
    // holds when the log wrote nothing at all.
    bool anota(const QString& texto) const;
    // All lines in one text, for failure messages.
    QString todo() const;
};

} // namespace arcavo::pruebas
