/*
 * Keeps one copy of the preferences and sends both loading and saving through aplicar. That method
 * updates the copy first and emits cambiadas() last, so a slot that reads actuales() finds the new
 * values.
 */
#include "views/preferencias_en_uso.h"

#include "icons/obtener_icono.h"
#include "storage/errores.h"
#include "storage/registro.h"

#include <QCoreApplication>

namespace arcavo {

PreferenciasEnUso& PreferenciasEnUso::instancia()
{
    static PreferenciasEnUso* unica = new PreferenciasEnUso;
    return *unica;
}

PreferenciasEnUso::PreferenciasEnUso() : QObject(QCoreApplication::instance())
{
}

std::optional<QString> PreferenciasEnUso::cargar()
{
    LecturaDePreferencias lectura = preferencias::leer();
    aplicar(lectura.preferencias);
    return lectura.aviso;
}

std::optional<QString> PreferenciasEnUso::guardar(const Preferencias& nuevas)
{
    try {
        // Written before applied: an exception here leaves the values in use as they were, and no
        // signal goes out.
        preferencias::escribir(nuevas);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[40817264] " + textoDeError(error);
        return QStringLiteral("[40817264] No se pudieron guardar las preferencias");
    }
    aplicar(nuevas);
    return std::nullopt;
}

void PreferenciasEnUso::aplicar(const Preferencias& nuevas)
{
    _actuales = nuevas;
    ponerIconosDeSitios(nuevas.iconosDeSitios);
    emit cambiadas();
}

} // namespace arcavo
