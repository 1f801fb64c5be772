// The commands of arcavo-cli. Each checks its own arguments before it starts
// the core, so that a usage error touches no file; it writes its output into
// the context and stops with Fallo or ErrorDeUso.
#pragma once

#include "cli/argumentos.h"
#include "cli/sesion.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace arcavo::cli {

class FuenteDeSecretos;

class Contexto {
public:
    Contexto(const Orden& orden, FuenteDeSecretos& secretos) : orden(orden), secretos(secretos) {}
    ~Contexto();

    // The core, started the first time a command asks for it.
    Sesion& sesion();
    // The master password, asked for with that prompt once the start-up is
    // checked and a vault is registered, and only the first time. Nothing is
    // locked yet: a command asks for the rest of its input after this and
    // before estadoDesbloqueado.
    const QString& claveMaestra(const QString& indicacion = QStringLiteral("Contraseña de descifrado: "));
    // The core with a readable vault: the master password (asked for now if
    // the command has not yet), then the vault's lock taken, held to the
    // end of the command, and the vault read with it.
    EstadoGeneral& estadoDesbloqueado();
    // The same for a command that changes the vault: the conflict copies a
    // sync service left in the data folder are merged first (reinforced
    // vaults), and what that did goes to aviso.
    EstadoGeneral& estadoParaCambiar();
    // The session, if the command started one.
    Sesion* sesionIniciada() { return _sesion.get(); }

    const Orden& orden;
    FuenteDeSecretos& secretos;
    QByteArray salida;
    // Standard error of a command that succeeds: a warning, never a secret.
    QByteArray aviso;
    // Cleared when the process ends right after the command: the vault read
    // is then left to the operating system instead of being freed entry by
    // entry.
    bool liberarSesion = true;
    // Set by a command as soon as its change is in the vault file.
    bool cambioGuardado = false;

private:
    std::unique_ptr<Sesion> _sesion;
    std::optional<QString> _claveMaestra;
    bool _copiasCombinadas = false;
};

void crear(Contexto& contexto);
void navegador(Contexto& contexto);
void reforzar(Contexto& contexto);
void cambiarClave(Contexto& contexto);
void listar(Contexto& contexto);
void mostrar(Contexto& contexto);
void agregar(Contexto& contexto);
void editar(Contexto& contexto);
void importar(Contexto& contexto);
void exportar(Contexto& contexto);
void buscar(Contexto& contexto);
void eliminar(Contexto& contexto);
void combinar(Contexto& contexto);
void generar(Contexto& contexto);

// One line of listar for the element at index i: position from 1,
// identifier, kind and title, tab-separated.
void anexarLineaDeListado(QByteArray& salida, std::size_t i, const Elemento& elemento);

} // namespace arcavo::cli
