// The browsers paired with Arcavo, each with its own key, kept in a file of
// the data folder that only the user can read.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace arcavo::navegador {

struct Emparejamiento {
    QString perfil;    // the extension's identifier for its browser profile
    QString navegador; // the browser's name, as the extension gives it
    QByteArray clave;  // 32 bytes, the pair's key
    QDateTime creado;
    QDateTime ultimoUso;
};

class Emparejamientos {
public:
    // Reads the file at that path; a missing or unreadable file is no pairs.
    explicit Emparejamientos(QString ruta);

    const std::vector<Emparejamiento>& lista() const { return _lista; }
    const Emparejamiento* buscar(const QString& perfil) const;

    // Adds or replaces the pair of that profile and writes the file. Throws
    // Error when it cannot be written.
    void guardar(const Emparejamiento& emparejamiento);
    // Sets the last use (written at most once an hour, so sessions cost no
    // write each).
    void usado(const QString& perfil, const QDateTime& cuando);
    // Removes that profile's pair and writes the file; gives whether there
    // was one. Throws Error when the file cannot be written.
    bool quitar(const QString& perfil);

private:
    void _escribir() const;
    QString _ruta;
    std::vector<Emparejamiento> _lista;
};

} // namespace arcavo::navegador
