// The one state object of the application: data paths, configuration, the
// vault, which first view applies, and every operation on the vault: create,
// unlock, lock, save, delete, restore, import, export. Views and the command
// line call these and never write or decrypt the vault themselves; every
// failure is logged here and comes back as the message the user sees. Views
// subscribe to cambio() and redraw when it fires.
#pragma once

#include "navegador/indice_de_sitios.h"
#include "state/en_segundo_plano.h"
#include "state/indice_en_segundo_plano.h"
#include "state/resultado.h"
#include "storage/base_de_datos.h"
#include "storage/configuracion.h"
#include "transfer/entrada_transferida.h"
#include "transfer/exportacion.h"
#include "transfer/importacion.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace arcavo {

class EstadoGeneral : public QObject {
    Q_OBJECT

public:
    // The whole start-up: paths below the working directory, the configuration
    // file read or created, the vault object left unread. Never throws.
    explicit EstadoGeneral(QObject* parent = nullptr);

    const std::optional<QString>& mensajeDeError() const { return _mensajeDeError; }
    bool primerUso() const { return _primerUso; }
    const QString& rutaDeDirectorioActual() const { return _rutaDeDirectorioActual; }
    const QString& rutaDeConfiguracion() const { return _rutaDeConfiguracion; }
    const QString& rutaDeBaseDeDatosPrincipal() const { return _rutaDeBaseDeDatosPrincipal; }
    const QString& rutaDeDirectorioDeIconos() const { return _rutaDeDirectorioDeIconos; }
    const Configuracion& configuracion() const { return _configuracion; }
    BaseDeDatos& baseDeDatosActual() { return _baseDeDatosActual; }
    const BaseDeDatos& baseDeDatosActual() const { return _baseDeDatosActual; }

    // Creates and registers the first vault under the password exactly as
    // typed, reads it back and announces the change. Returns nothing on
    // success; on failure "[579203561] Ocurrió un error inesperado.", with
    // everything the creation did taken back: the configuration lists what
    // it listed, the new file is gone and a file set aside is back.
    // The vault is written in the reinforced format, under parameters
    // measured on this machine (about half a second); in the original
    // format only when reforzada is false.
    [[nodiscard]] std::optional<QString> crearBaseDeDatosPrincipal(const QString& clave, bool reforzada = true);
    // The same without blocking the caller's thread: the key derivation runs
    // on a worker, and alTerminar gets the result here.
    void crearBaseDeDatosPrincipalSinEsperar(const QString& clave, bool reforzada,
                                             std::function<void(std::optional<QString>)> alTerminar);

    // Makes the password, exactly as typed, the master password in use,
    // reads the vault and announces the change. Returns nothing on success;
    // "Contraseña no válida" when the password does not open the vault;
    // "[84579436] No se pudo descifrar" on any other failure to read.
    // "Esta bóveda es de una versión más nueva de Arcavo." for a reinforced
    // vault of a later format version.
    [[nodiscard]] std::optional<QString> desbloquear(const QString& clave);
    // Before an unlock, for a process that makes at most one change to the
    // vault under its lock (arcavo-cli): reads skip the file's digest, which
    // only spares a save the re-read of a file whose status changed but
    // whose bytes did not.
    void leerSinResumen() { _baseDeDatosActual.leerSinResumen(); }
    // The same without blocking the caller's thread: the key derivation of a
    // reinforced vault runs on a worker, and alTerminar gets the result here.
    void desbloquearSinEsperar(const QString& clave, std::function<void(std::optional<QString>)> alTerminar);

    // Whether the open vault is in the reinforced format.
    bool reforzada() const { return _baseDeDatosActual.reforzada(); }
    // Whether the home view still owes the notice that this vault uses the
    // original cipher: set by each unlock of such a vault, cleared when the
    // notice is dismissed or the vault is reinforced.
    bool avisoDeCifradoOriginal() const { return _avisoDeCifradoOriginal; }
    void descartarAvisoDeCifradoOriginal() { _avisoDeCifradoOriginal = false; }

    // Rewrites the open vault in the reinforced format, under the lock and
    // onto what the file holds now. claveActual must open the vault;
    // nuevaClave, when not empty, becomes the master password (the caller
    // has checked it against the password rules). Returns nothing on
    // success; "Contraseña no válida" when claveActual is not the master
    // password; otherwise the failure's message (mensajeDeFallo), with the
    // file byte for byte as it was.
    [[nodiscard]] std::optional<QString> reforzarCifrado(const QString& claveActual, const QString& nuevaClave);
    void reforzarCifradoSinEsperar(const QString& claveActual, const QString& nuevaClave,
                                   std::function<void(std::optional<QString>)> alTerminar);

    // Makes nuevaClave the master password of the open vault, in the format
    // it has (a reinforced vault gets a new salt and keeps its identifier).
    // The same results as reforzarCifrado.
    [[nodiscard]] std::optional<QString> cambiarClaveMaestra(const QString& claveActual, const QString& nuevaClave);
    void cambiarClaveMaestraSinEsperar(const QString& claveActual, const QString& nuevaClave,
                                       std::function<void(std::optional<QString>)> alTerminar);

    // The file that the last creation set aside because a vault file was
    // already at the vault's path, so the home view can name it.
    const std::optional<QString>& baseDeDatosApartada() const { return _baseDeDatosApartada; }

    // Adds or replaces the entry and rewrites the vault, onto what the file
    // holds now when another program changed it. Returns nothing on success;
    // on failure the message for the user: the text of an ErrorParaMostrar
    // (lock wait, vault changed elsewhere and unreadable) as it is, otherwise
    // "[5732045872] Ocurrió un error". Never throws.
    [[nodiscard]] std::optional<QString> guardarEntrada(const Entrada& entrada);

    // Deletes the entry with that identifier and rewrites the vault: a
    // reinforced vault moves it to the trash (storage/papelera.h), the
    // original format removes it. The same results as guardarEntrada. An
    // identifier no entry has changes nothing.
    [[nodiscard]] std::optional<QString> eliminarEntrada(const QString& identificador);

    // Undoes eliminarEntrada: takes the entry out of the trash, or puts a
    // removed entry back at its old position (at the end when the list has
    // become shorter); an entry whose identifier is in the list and not in
    // the trash is left alone. The same results as guardarEntrada.
    [[nodiscard]] std::optional<QString> restaurarEntrada(const Entrada& entrada, std::size_t posicion);

    // The trash (state/papelera.cpp), each with the results of guardarEntrada:
    // takes the entry out of the trash, back in its group, or at the top
    // level when that group is gone;
    [[nodiscard]] std::optional<QString> restaurarDePapelera(const QString& identificador);
    // removes the entry for good, in the trash or not;
    [[nodiscard]] std::optional<QString> eliminarDefinitivamente(const QString& identificador);
    // removes every entry in the trash for good.
    [[nodiscard]] std::optional<QString> vaciarPapelera();

    // Adds the entries of another program's export to the open vault in one
    // save and announces the change; the summary counts what was added. The
    // same failures as guardarEntrada, and the vault stays as it was.
    Resultado<ResumenDeImportacion> importar(const std::vector<EntradaTransferida>& importadas);
    // The same for the export file at that path, read and recognised first:
    // a file that cannot be read ("No se pudo leer el archivo: ...") or
    // imported (the reader's own message, or that of a limit of
    // limites_de_importacion.h) leaves the vault untouched.
    Resultado<ResumenDeImportacion> importarArchivo(const QString& ruta);

    // The open vault's entries as an export, in the clear; and the same
    // written to the file at that path, owner-only and replaced atomically.
    // exportar gives the number of entries written, or "No se pudo escribir
    // el archivo: ..." with the file left as it was.
    QByteArray exportacion(FormatoDeExportacion formato) const;
    Resultado<int> exportar(const QString& ruta, FormatoDeExportacion formato) const;

    // Merges another copy of the open vault (a backup, another machine's
    // file) into it and saves; the copy's file is only read. Gives what came
    // in, or the message: "Es otra bóveda; no se combinó nada." for another
    // vault, mensajeDeOtraClave when the keys in memory do not open it, the
    // text of ErrorSinReforzar when either is in the original format, "No
    // se pudo leer el archivo: ..." for a missing or unreadable file, and
    // otherwise that of mensajeDeFallo. A failure changes nothing.
    // clavesDeCopia: keys derived ahead for the copy, used when they fit it.
    Resultado<ResumenDeCombinacion> combinarCopia(const QString& ruta,
                                                  const std::optional<reforzado::Claves>& clavesDeCopia = std::nullopt);
    // The same without blocking the caller's thread: a copy whose salt is
    // not the vault's gets its keys derived on a worker, from clave (the
    // password the user gave for that copy) or else the master password. A
    // password given that does not open the copy: "Contraseña no válida".
    void combinarCopiaSinEsperar(const QString& ruta, const std::optional<QString>& clave,
                                 std::function<void(Resultado<ResumenDeCombinacion>)> alTerminar);

    // What merging the conflict copies found in the data folder did.
    struct CopiasEnConflicto {
        int combinadas = 0; // merged and moved to datos/combinadas
        ResumenDeCombinacion resumen;
        // One line per copy left where it was, saying why.
        QStringList avisos;
    };
    // Merges every copy of the vault that a sync service left beside it in
    // the data folder (Syncthing "principal.sync-conflict-*.arcbd",
    // Nextcloud and ownCloud "principal (conflicted copy *).arcbd", Dropbox
    // "principal (* conflicted copy *).arcbd"), in the order of their names,
    // and moves each merged copy into datos/combinadas (0700), never deleting
    // one. A copy that cannot be merged (another master password, another
    // vault, damaged) is left where it is and named in avisos. Nothing is
    // done for a vault in the original format but one notice.
    CopiasEnConflicto combinarCopiasEnConflicto();
    // The same without blocking the caller's thread: a copy whose salt is
    // not the vault's (its password changed elsewhere) needs a key
    // derivation, which runs on a worker; the merge then runs here, and
    // alTerminar gets what it did.
    void combinarCopiasEnConflictoSinEsperar(std::function<void(CopiasEnConflicto)> alTerminar);

    // Follows the vault file when another program or a sync service changed
    // it: read and merged as a save with no change of ours, written only
    // when the vault holds something the file lacks; the change is announced
    // when the list changed. Returns nothing on success, else the message
    // (mensajeDeFallo). An unchanged file costs one look at it.
    [[nodiscard]] std::optional<QString> releer();
    // The same with the file read and decrypted on a worker.
    void releerSinEsperar(std::function<void(std::optional<QString>)> alTerminar);
    // Whether the open vault's file is no longer what it read or wrote.
    bool archivoCambiado() const { return _baseDeDatosActual.archivoCambiado(); }
    // What a re-read says when a reinforced vault's file was replaced by a
    // copy in the original format, which is left alone.
    static QString mensajeDeCopiaOriginal();
    // At the user's word, writes the open reinforced vault in place of that
    // copy, which is kept aside; gives the path it was kept at, or why
    // nothing was written.
    Resultado<QString> escribirSobreCopiaOriginal();

    // The paths of those conflict copies, sorted by name.
    QStringList copiasEnConflicto() const;

    static QString mensajeDeOtraClave();

    // The positions in the open vault of the elements that match the query,
    // ascending; every position for a query without words. With
    // indexarEnSegundoPlano, the index is built on a worker after each
    // unlock and each change; a query that comes before it is ready waits
    // for it. Otherwise the first query after a change builds it.
    const std::vector<int>& buscar(const QString& consulta);
    // Has the search index built ahead: the home view searches at every
    // key, the command line at most once and never pays for it.
    void indexarEnSegundoPlano() { _indexarEnSegundoPlano = true; }
    // Whether that index is ready, so that a query costs only the matching.
    bool busquedaPreparada() const { return _indiceDeBusqueda.preparado(); }

    // The positions of the open vault's entries that a browser page at that
    // address is offered (navegador/reglas_de_sitio.h), ascending; none for
    // a locked vault. Answered from an index by host, built at the first
    // request after each change.
    std::vector<int> entradasParaSitio(const QString& direccionDePagina);
    // The key that seals this machine's browser pairs, from the open vault's
    // own key material; empty while the vault is locked. It changes with the
    // vault's key (a new password, the reinforced cipher).
    QByteArray claveDeEmparejamientos() const;
    // A login submitted in the browser: the entry offered to that page with
    // that user name gets the new password, or else a new entry is saved
    // with the page's origin as its address and the title given (the host
    // when it is empty). The same results as guardarEntrada.
    [[nodiscard]] std::optional<QString> guardarDesdeNavegador(const QString& direccionDePagina, const QString& titulo,
                                                               const QString& nombreDeUsuario, const QString& clave);

    // Locks the open vault: the elements and the master password are
    // overwritten and dropped, the vault is unread again, and the change is
    // announced, so the unlock view shows.
    void bloquear();

    // A new entry for the open vault, with an identifier no element has.
    Entrada nuevaEntrada() const;

    // Tells every view that the state changed; the search index follows the
    // vault first.
    void anunciarCambio();

    // The message for an operation on the vault that failed, logged as
    // "[5732045872] Error <accion>: <reason>": the text of an
    // ErrorParaMostrar as it is, "[5732045872] Ocurrió un error" for anything
    // else. The one place that tag is raised.
    static QString mensajeDeFallo(const char* accion, const std::exception& error);

signals:
    void cambio();

private:
    using ClavesDeCopias = std::vector<std::pair<QString, reforzado::Claves>>;
    CopiasEnConflicto _combinarCopiasEnConflicto(const ClavesDeCopias& derivadas);

    // Keys derived on a worker for a new cipher: those that check the
    // password given for the open vault (reinforced vaults), and the new ones.
    struct ClavesNuevas {
        std::optional<reforzado::Claves> actuales;
        std::optional<reforzado::Claves> nuevas;
    };
    std::function<ClavesNuevas()> _derivarClavesNuevas(const QString& claveActual, const QString& nuevaClave,
                                                       bool reforzar) const;
    std::optional<QString> _terminarCambioDeCifrado(const char* accion, const QString& claveActual,
                                                    const QString& nuevaClave, Intento<ClavesNuevas>& intento);
    std::optional<QString> _terminarCreacion(const QString& clave, Intento<std::optional<reforzado::Claves>>& intento);
    std::optional<QString> _terminarDesbloqueo(const QString& clave,
                                               Intento<std::optional<reforzado::Claves>>& intento);
    // Sets the paths and reads the configuration; a refused data folder
    // leaves the start-up error and an empty configuration, with nothing
    // read or written.
    Configuracion _inicializarDirectorios();
    void _borrarTemporales();
    // The note of an export under way: its destination, until it is in place.
    QString _rutaDeExportacionEnCurso() const;
    // One change of the vault through BaseDeDatos::aplicarCambio. cambio
    // returns whether it changed the list; the change is announced when it
    // did or when the list was read again with another program's changes. A
    // failure is logged under accion and returned as the text the user sees.
    std::optional<QString> _cambiarBoveda(const char* accion,
                                          const std::function<bool(std::vector<Elemento>&)>& cambio);
    // At unlock: what has been in the trash too long goes now, through a
    // save; a failure is logged and left to the next save.
    void _vaciarPapeleraCaducada();

    std::optional<QString> _mensajeDeError;
    bool _primerUso = false;
    bool _avisoDeCifradoOriginal = false;
    std::optional<QString> _baseDeDatosApartada;
    QString _rutaDeDirectorioActual;
    QString _rutaDeConfiguracion;
    QString _rutaDeBaseDeDatosPrincipal;
    QString _rutaDeDirectorioDeIconos;
    Configuracion _configuracion;
    BaseDeDatos _baseDeDatosActual;
    IndiceEnSegundoPlano _indiceDeBusqueda;
    navegador::IndiceDeSitios _indiceDeSitios;
    bool _indexarEnSegundoPlano = false;
};

} // namespace arcavo
