// The public list of leaked passwords, offline: a file the user downloaded
// with one "SHA1:COUNT" line per password (the hash in upper-case hex),
// sorted by hash, tens of gigabytes. It is mapped, never read whole or
// copied, and each password's hash is found by binary search over its
// bytes, with no index to build.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace arcavo::salud {

class ContrasenasFiltradas {
public:
    // Opens and maps the file. Throws ErrorParaMostrar when it cannot be
    // opened or when its first and last lines are not in the list's format.
    explicit ContrasenasFiltradas(const QString& ruta);
    ~ContrasenasFiltradas();
    ContrasenasFiltradas(const ContrasenasFiltradas&) = delete;
    ContrasenasFiltradas& operator=(const ContrasenasFiltradas&) = delete;

    // How many times the list has seen the password; 0 when it is not there.
    // Throws ErrorParaMostrar when the search meets a line out of the format
    // or out of order: the file is not the list.
    quint64 veces(const QString& clave) const;
    // The same for a SHA-1 given as 40 hex digits, either case.
    quint64 vecesDelResumen(const QByteArray& resumenHex) const;

private:
    struct Linea {
        qint64 inicio;
        qint64 fin; // where the next line begins
        QByteArrayView resumen;
        QByteArrayView cuenta;
    };
    Linea _lineaEn(qint64 posicion) const;

    QString _ruta;
    QFile _archivo;
    const char* _datos = nullptr;
    qint64 _tamano = 0;
};

} // namespace arcavo::salud
