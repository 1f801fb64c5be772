// The one state object of the application: data paths, configuration, the
// vault, which first view applies, and the two operations that change the
// vault. Views subscribe to cambio() and redraw when it fires.
#pragma once

#include "base_de_datos.h"
#include "configuracion.h"

#include <QObject>
#include <QString>

#include <optional>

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
    // typed, reads it back and announces the change. Errors are thrown on.
    void crearBaseDeDatosPrincipal(const QString& clave);

    // The file that the last creation set aside because a vault file was
    // already at the vault's path, so the home view can name it.
    const std::optional<QString>& baseDeDatosApartada() const { return _baseDeDatosApartada; }

    // Adds or replaces the entry and rewrites the vault, onto what the file
    // holds now when another program changed it. Returns nothing on success;
    // on failure the message for the user: the text of an ErrorParaMostrar
    // (lock wait, vault changed elsewhere and unreadable) as it is, otherwise
    // "[5732045872] Ocurrió un error". Never throws.
    std::optional<QString> guardarEntrada(const Entrada& entrada);

    // Removes the entry with that identifier and rewrites the vault; the same
    // results as guardarEntrada. An identifier no entry has changes nothing.
    std::optional<QString> eliminarEntrada(const QString& identificador);

    // Puts a removed entry back at its old position (at the end when the list
    // has become shorter) and rewrites the vault; an entry whose identifier is
    // back already is left alone. The same results as guardarEntrada.
    std::optional<QString> restaurarEntrada(const Entrada& entrada, std::size_t posicion);

    // Locks the open vault: the elements and the master password are
    // overwritten and dropped, the vault is unread again, and the change is
    // announced, so the unlock view shows.
    void bloquear();

    // A new entry for the open vault, with an identifier no element has.
    Entrada nuevaEntrada() const;

    // Tells every view that the state changed (also used by the unlock view).
    void anunciarCambio();

signals:
    void cambio();

private:
    void _inicializarDirectorios();
    // One change of the vault through BaseDeDatos::aplicarCambio. cambio
    // returns whether it changed the list; the change is announced when it
    // did or when the list was read again with another program's changes. A
    // failure is logged under accion and returned as the text the user sees.
    std::optional<QString> _cambiarBoveda(const char* accion,
                                          const std::function<bool(std::vector<Elemento>&)>& cambio);

    std::optional<QString> _mensajeDeError;
    bool _primerUso = false;
    std::optional<QString> _baseDeDatosApartada;
    QString _rutaDeDirectorioActual;
    QString _rutaDeConfiguracion;
    QString _rutaDeBaseDeDatosPrincipal;
    QString _rutaDeDirectorioDeIconos;
    Configuracion _configuracion;
    BaseDeDatos _baseDeDatosActual;
};

} // namespace arcavo
