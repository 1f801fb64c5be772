// The vault: the ordered list of elements in memory and the encrypted file
// that stores them, read once at unlock and rewritten whole at every save.
#pragma once

#include "aleatorio.h"
#include "elemento.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace arcavo {

class BaseDeDatos {
public:
    // A vault object for that file; the file is not touched.
    explicit BaseDeDatos(const QString& ruta) : _ruta(ruta) {}

    const QString& ruta() const { return _ruta; }
    const std::vector<Elemento>& elementos() const { return _elementos; }
    bool inicializada() const { return _inicializada; }

    // Reads the file under claveMaestra the first time; later calls do nothing.
    // Throws "Contraseña no válida" for a wrong password, and the file, JSON
    // or type error otherwise; a failure leaves the vault unread and unchanged.
    void inicializar(const QString& rutaDeDirectorioDeIconos);

    // The vault's plaintext: {"elementos":[...]} as compact UTF-8 JSON.
    QByteArray toJson() const;

    // Encrypts the whole vault under claveMaestra and replaces the file with it.
    void guardarEnDisco() const;

    // Stores a copy of the entry in place of the entry with its identifier, or
    // at the end when there is none, and writes the file. When the write fails
    // the list is put back as it was and the error is thrown on.
    void guardarEntrada(const QString& rutaDeDirectorioDeIconos, const Entrada& entrada);

    // Runs the change on the element list and writes the file. When the write
    // fails the list is put back as it was and the error is thrown on.
    void aplicarCambio(const QString& rutaDeDirectorioDeIconos,
                       const std::function<void(std::vector<Elemento>&)>& cambio);

    // Forgets the read vault: the texts of every element are overwritten
    // before they are freed, and the vault is unread again.
    void cerrar();

    // A new, empty entry whose identifier no element of this vault has: the
    // one way to make an entry, so that saving it never replaces another.
    // The draws come from aleatorio unless another source is given.
    Entrada nuevaEntrada(const QString& rutaDeDirectorioDeIconos,
                         const std::function<QString()>& sorteo = aleatorio) const;

private:
    void _leerDesdeArchivoPrincipal(const QString& rutaDeDirectorioDeIconos);
    bool _identificadorEnUso(const QString& identificador) const;

    QString _ruta;
    std::vector<Elemento> _elementos;
    bool _inicializada = false;
};

} // namespace arcavo
