// The vault: the ordered list of elements in memory and the encrypted file
// that stores them, read once at unlock and rewritten whole at every save.
#pragma once

#include "storage/aleatorio.h"
#include "storage/archivos.h"
#include "storage/elemento.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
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
    // Throws ErrorDeClave ("Contraseña no válida") for a wrong password, and
    // the file, JSON or type error otherwise; a failure leaves the vault
    // unread and unchanged.
    void inicializar(const QString& rutaDeDirectorioDeIconos);

    // The vault's plaintext: {"elementos":[...]} as compact UTF-8 JSON.
    QByteArray toJson() const;

    // Encrypts the whole vault under claveMaestra and replaces the file with
    // it, holding the vault's lock.
    void guardarEnDisco();

    // The one way to change a stored vault, safe against other programs
    // saving the same file. Holding the vault's lock (Bloqueo), it checks
    // whether the file changed since this object read or wrote it (size,
    // modification time, digest of the bytes); if so it reads the file again,
    // so that the change lands on what is stored now and another writer's
    // elements survive. It then applies cambio to a copy of the list, writes
    // that copy, and only then makes it the list. Any failure (lock wait,
    // re-read, cambio itself, write) leaves the list as it was and is thrown
    // on; a failed re-read becomes an ErrorParaMostrar that says so.
    // Unchanged entries keep their objects (and so their icon views).
    // Returns whether the file was read again, that is whether the list now
    // holds another program's changes too.
    bool aplicarCambio(const QString& rutaDeDirectorioDeIconos,
                       const std::function<void(std::vector<Elemento>&)>& cambio);

    // Stores a copy of the entry in place of the entry with its identifier, or
    // at the end when there is none, through aplicarCambio.
    void guardarEntrada(const QString& rutaDeDirectorioDeIconos, const Entrada& entrada);

    // Forgets the read vault: the texts of every element are overwritten
    // before they are freed, and the vault is unread again.
    void cerrar();

    // A new, empty entry whose identifier no element of this vault has: the
    // one way to make an entry, so that saving it never replaces another.
    // The draws come from aleatorio unless another source is given.
    Entrada nuevaEntrada(const QString& rutaDeDirectorioDeIconos,
                         const std::function<QString()>& sorteo = aleatorio) const;

    // The identifiers the elements of a list hold, to draw many new ones
    // against it (one look-up per draw instead of a walk of the list).
    static QSet<QString> identificadoresEnUso(const std::vector<Elemento>& elementos);
    // An identifier that is not in enUso, which then holds it too.
    static QString identificadorLibre(QSet<QString>& enUso, const std::function<QString()>& sorteo = aleatorio);
    // A new, empty entry with such an identifier: for a change made through
    // aplicarCambio, which draws against the list it is handed.
    static Entrada nuevaEntrada(QSet<QString>& enUso, const QString& rutaDeDirectorioDeIconos,
                                const std::function<QString()>& sorteo = aleatorio);

private:
    std::vector<Elemento> _leerDesdeArchivoPrincipal(const QString& rutaDeDirectorioDeIconos);
    void _escribir(const std::vector<Elemento>& elementos);
    void _conservarObjetos(std::vector<Elemento>& nuevos);

    QString _ruta;
    std::vector<Elemento> _elementos;
    bool _inicializada = false;
    // What the file held when this object last read or wrote it.
    std::optional<archivos::Huella> _huella;
};

} // namespace arcavo
