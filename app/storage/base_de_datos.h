// The vault: the ordered list of elements in memory and the encrypted file
// that stores them, read once at unlock and rewritten whole at every save.
#pragma once

#include "storage/aleatorio.h"
#include "storage/archivos.h"
#include "storage/combinacion.h"
#include "storage/elemento.h"
#include "storage/eliminado.h"
#include "storage/formato_reforzado.h"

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
    ~BaseDeDatos();
    BaseDeDatos(BaseDeDatos&&) = default;
    BaseDeDatos& operator=(BaseDeDatos&&) = default;

    const QString& ruta() const { return _ruta; }
    const std::vector<Elemento>& elementos() const { return _elementos; }
    // The deletions a reinforced vault remembers, by identifier.
    const std::vector<Eliminado>& eliminados() const { return _eliminados; }
    bool inicializada() const { return _inicializada; }
    // The file as this object last read or wrote it.
    const std::optional<archivos::Huella>& huella() const { return _huella; }

    // Reads the file under claveMaestra the first time; later calls do nothing.
    // A file in the reinforced format is opened with the keys given to
    // usarClaves when they fit its header, else with keys derived here from
    // claveMaestra. Throws ErrorDeClave ("Contraseña no válida") for a wrong
    // password, ErrorParaMostrar for a vault of a newer version, and the
    // file, JSON or type error otherwise; a failure leaves the vault unread
    // and unchanged.
    void inicializar(const QString& rutaDeDirectorioDeIconos);
    // Reads and saves skip the file's digest. A save then trusts the file's status
    // (same file, size and times) to tell it is untouched, and otherwise
    // reads it again and merges: the same result, at the cost of a read
    // where the status cannot tell (other systems than Linux and the BSDs,
    // a file only touched).
    void leerSinResumen() { _leerSinResumen = true; }

    // The keys of the vault file at that path for that password, derived
    // from its header when it is in the reinforced format; nothing for the
    // original format. The slow part of an unlock, safe on a worker thread.
    // Throws what inicializar throws for the header.
    static std::optional<reforzado::Claves> clavesPara(const QString& ruta, const QString& clave);

    // A master password of this object's own, in place of claveMaestra: for
    // a read on a worker thread, which a lock on the GUI thread must not
    // overwrite under it. Overwritten when this object goes.
    void usarClaveMaestraPropia(const QString& clave);

    // Keys derived ahead (clavesPara), for the next read or save.
    void usarClaves(std::optional<reforzado::Claves> claves) { _claves = std::move(claves); }
    // A copy of the keys in use, for another object that reads the same file.
    std::optional<reforzado::Claves> copiaDeClaves() const
    {
        return _claves ? std::optional(_claves->copia()) : std::nullopt;
    }

    // Whether the vault is stored in the reinforced format, and its header's
    // salt, parameters and identifier when it is.
    bool reforzada() const { return _claves.has_value(); }
    std::optional<reforzado::Cabecera> cabecera() const;
    // Whether the password is the master password of the open vault: for a
    // reinforced vault, whether the keys derived from it for this vault's
    // header are the vault's own, or without them whether it is exactly the
    // text the vault was opened with (claveMaestra); for the original format
    // whether it gives the same key as claveMaestra.
    bool esLaClaveMaestra(const QString& clave, const std::optional<reforzado::Claves>& derivadas) const;

    // Seals the vault anew, under the lock and onto what the file holds now:
    // with the reinforced keys when given, else in the original format under
    // the password. The new file is opened again in memory before it takes
    // the old one's place; any failure leaves the file, the list, the keys
    // and claveMaestra as they were. On success claveMaestra is the password.
    void cambiarCifrado(const QString& rutaDeDirectorioDeIconos, const QString& clave,
                        std::optional<reforzado::Claves> claves);

    // The vault's plaintext: {"elementos":[...]} as compact UTF-8 JSON.
    QByteArray toJson() const;

    // Encrypts the whole vault under claveMaestra and replaces the file with
    // it, holding the vault's lock.
    void guardarEnDisco();

    // The one way to change a stored vault, safe against other programs
    // saving the same file. Holding the vault's lock (Bloqueo), it checks
    // whether the file changed since this object read or wrote it (size,
    // times and file identity, and the digest of the bytes when only the
    // status change time tells otherwise); if so it reads the file again,
    // so that the change lands on what is stored now and another writer's
    // elements survive. A reinforced vault merges what it reads with the
    // list in memory (combinar), so that a file a sync service replaced with
    // another machine's copy loses nothing of either; a file that turned
    // into another vault (another identifier) is refused with
    // ErrorDeOtraBoveda. The original format keeps what the file holds. It
    // then applies cambio to a copy of the list, stamps the times, history
    // and deletions (reinforced vaults, marcarCambios), writes that copy,
    // and only then makes it the list. Any failure (lock wait, re-read,
    // cambio itself, write) leaves the list as it was and is thrown on; a
    // failed re-read becomes an ErrorParaMostrar that says so. Unchanged
    // entries keep their objects (and so their icon views). Returns whether
    // the file was read again, that is whether the list now holds another
    // program's changes too.
    bool aplicarCambio(const QString& rutaDeDirectorioDeIconos,
                       const std::function<void(std::vector<Elemento>&)>& cambio);

    // Merges another copy of this vault (a sync service's conflict copy, a
    // backup) into it and saves, through aplicarCambio; the copy's file is
    // only read. The copy opens with the keys in hand, or with keys derived
    // from claveMaestra when its salt differs. Throws ErrorSinReforzar when
    // either is in the original format, ErrorDeClave when the copy is under
    // another master password, ErrorDeOtraBoveda when it is another vault,
    // and what a read or a save throws otherwise; a failure changes nothing.
    // Returns what came into the list. clavesDeCopia: keys derived ahead
    // for the copy's header (clavesPara), used when they fit it.
    ResumenDeCombinacion combinarCon(const QString& rutaDeDirectorioDeIconos, const QString& rutaDeCopia,
                                     const std::optional<reforzado::Claves>& clavesDeCopia = std::nullopt);

    // Follows a file another program or a sync service changed: under the
    // lock, when the file is no longer what this object read or wrote, it is
    // read and merged into the list as a save with no change of ours would
    // (the original format takes what the file holds), and written only when
    // the list holds something the file lacks. leida is the same file read
    // ahead on a worker by another object under this one's keys; it is used
    // when the file is still what it read, and emptied. Throws what
    // aplicarCambio throws; a failure changes nothing. Returns whether the
    // list changed.
    // A reinforced vault whose file turned into the original format (the
    // re-read refused it with ErrorDeCopiaOriginal) is never merged with it;
    // this writes the open vault in its place when the user asks for it. The
    // file found there is moved aside first (archivos::apartar), never
    // overwritten, and is put back when the write fails. Returns where it
    // was kept. Throws when the vault is not a reinforced one or the lock,
    // the move or the write fails; a failure changes nothing.
    QString escribirSobreCopiaOriginal();

    bool releer(const QString& rutaDeDirectorioDeIconos, BaseDeDatos* leida = nullptr);
    // Whether the file is no longer what this object read or wrote.
    bool archivoCambiado() const;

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
    // What one read of a vault file gives.
    struct Lectura {
        std::vector<Elemento> elementos;
        std::vector<Eliminado> eliminados;
        std::optional<reforzado::Claves> claves;
        archivos::Huella huella;
        QByteArray otrosMiembros;
    };
    Lectura _leer(const QString& ruta, const QString& rutaDeDirectorioDeIconos,
                  const std::optional<reforzado::Claves>& dadas = std::nullopt) const;
    // The list after a re-read of a file another program changed.
    struct Relectura {
        Lectura lectura; // its fingerprint, keys and members of a later version
        std::vector<Elemento> elementos;
        std::vector<Eliminado> eliminados;
        // Whether the list holds something the file lacks.
        bool faltaEnElArchivo = false;
    };
    // Reads the changed file again (or takes leida, the same file read ahead,
    // while it is still what the file holds) and merges it with the list
    // (reinforced vaults) or takes what it holds (the original format).
    // Throws ErrorParaMostrar(siNoSeLee) when it cannot be read,
    // ErrorDeOtraBoveda when it is another vault and ErrorDeCopiaOriginal
    // when a reinforced vault's file is now in the original format; nothing
    // is changed here.
    Relectura _releerCambiado(const QString& rutaDeDirectorioDeIconos, const QString& siNoSeLee,
                              BaseDeDatos* leida = nullptr) const;
    using Sellador = std::function<QByteArray(const QByteArray& texto)>;
    using Cambio = std::function<void(std::vector<Elemento>&, std::vector<Eliminado>&)>;
    // marcar: whether the change is the user's own and is stamped; a merge
    // brings its times with it.
    bool _aplicarCambio(const QString& rutaDeDirectorioDeIconos, const Cambio& cambio, bool marcar,
                        const Sellador& sellador);
    // One element written in place of the one at posicion, or after the
    // last when posicion is the list's size; none when elemento is null.
    struct Sustitucion {
        const Elemento* elemento;
        size_t posicion;
    };
    void _escribir(const std::vector<Elemento>& elementos, const std::vector<Eliminado>& eliminados,
                   const Sellador& sellador, const Sustitucion& sustitucion = {});
    // guardarEntrada when the file is still what this object read or wrote:
    // no copy of the list. Returns false, having changed nothing, otherwise.
    bool _guardarEntradaSinCopia(const QString& rutaDeDirectorioDeIconos, const Entrada& entrada);
    void _conservarObjetos(std::vector<Elemento>& nuevos);

    QString _ruta;
    std::vector<Elemento> _elementos;
    bool _inicializada = false;
    bool _leerSinResumen = false;
    std::optional<QString> _clavePropia;
    const QString& _claveMaestra() const;
    // What the file held when this object last read or wrote it.
    std::optional<archivos::Huella> _huella;
    // The keys of a reinforced vault; none for the original format.
    std::optional<reforzado::Claves> _claves;
    // Top-level members of a later version, from a reinforced vault.
    QByteArray _otrosMiembros;
    std::vector<Eliminado> _eliminados;
};

} // namespace arcavo
