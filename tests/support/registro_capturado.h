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
    // All lines in one text, for failure messages.
    QString todo() const;
};

} // namespace arcavo::pruebas
