// The browsers paired with Arcavo on this machine, each with its own key.
// They are kept outside the data folder (which people sync between
// machines) in a file sealed with AES-256-GCM under a key that only the open
// vault gives: while the vault is locked none of them is readable, and the
// file alone gives nothing away.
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

// The key that seals the pairings, from 32 bytes of the open vault's own key
// material (HKDF-SHA-256, so the file never helps a guess at the password
// more than the vault file itself does).
QByteArray claveDeEmparejamientos(const QByteArray& materialDeLaBoveda);

class Emparejamientos {
public:
    // Nothing is read until abrir.
    explicit Emparejamientos(QString ruta);
    ~Emparejamientos();
    Emparejamientos(const Emparejamientos&) = delete;
    Emparejamientos& operator=(const Emparejamientos&) = delete;

    enum class Apertura {
        abiertos,  // the file was read
        ninguno,   // there is no file yet
        ilegibles, // sealed under another key, or damaged: no pairs, and the
                   // file is replaced at the next write
    };
    // Reads the file under that key and keeps the key for the writes.
    Apertura abrir(const QByteArray& clave);
    // Forgets the pairs and the key (the vault was locked).
    void cerrar();
    bool abiertos() const { return !_clave.isEmpty(); }
    // Follows the open vault's key: opens the pairs under it when they are
    // closed; when they are open under another key (the vault's password
    // changed), seals them under this one and writes them. Pairs that were
    // not read under the earlier key (no file, or one it did not open) are
    // read again under this one, never written over. Throws Error when the
    // file cannot be written; the key is then the old one still.
    Apertura seguirClave(const QByteArray& clave);
    // Takes the pairs of the file in the clear that earlier versions kept in
    // the data folder, writes them sealed, then removes that file. Gives how
    // many were taken. Throws Error when the sealed file cannot be written,
    // and the file in the clear is then left as it is.
    int adoptarArchivoEnClaro(const QString& ruta);

    const std::vector<Emparejamiento>& lista() const { return _lista; }
    const Emparejamiento* buscar(const QString& perfil) const;

    // Adds or replaces the pair of that profile and writes the file. Throws
    // Error when the pairs are not open or the file cannot be written.
    void guardar(const Emparejamiento& emparejamiento);
    // Sets the last use (written at most once an hour, so sessions cost no
    // write each).
    void usado(const QString& perfil, const QDateTime& cuando);
    // Removes that profile's pair and writes the file; gives whether there
    // was one. Throws Error when the file cannot be written.
    bool quitar(const QString& perfil);

private:
    void _escribir() const;
    void _olvidarLista();
    QString _ruta;
    QByteArray _clave;
    // Whether the list is what the file holds under _clave (read or written).
    mutable bool _leidos = false;
    std::vector<Emparejamiento> _lista;
};

} // namespace arcavo::navegador
