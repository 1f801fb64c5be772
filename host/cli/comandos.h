// The commands of arcavo-cli. Each checks its own arguments before it starts
// the core, so that a usage error touches no file; it writes its output into
// the context and stops with Fallo or ErrorDeUso.
#pragma once

#include "cli/argumentos.h"
#include "cli/sesion.h"

#include <QByteArray>

#include <memory>

namespace arcavo::cli {

class FuenteDeSecretos;

class Contexto {
public:
    Contexto(const Orden& orden, FuenteDeSecretos& secretos) : orden(orden), secretos(secretos) {}
    ~Contexto();

    // The core, started the first time a command asks for it.
    Sesion& sesion();
    // The core with a readable vault: start-up checked, a vault registered,
    // and the master password asked for and tried.
    EstadoGeneral& estadoDesbloqueado();
    // The same for a command that hands the master password to the core
    // again (a change of cipher or of password): asked for with that prompt,
    // it is given back once it has opened the vault.
    QString claveMaestraComprobada(const QString& indicacion);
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

private:
    std::unique_ptr<Sesion> _sesion;
};

void crear(Contexto& contexto);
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
void generar(Contexto& contexto);

// One line of listar for the element at index i: position from 1,
// identifier, kind and title, tab-separated.
void anexarLineaDeListado(QByteArray& salida, std::size_t i, const Elemento& elemento);

} // namespace arcavo::cli
