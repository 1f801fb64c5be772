// The home view's overflow menu ("Más opciones"): "Importar…" and
// "Exportar…" with their file dialogs, the warning that an export is not
// encrypted and the notice bar that tells how it went; "Reforzar cifrado…"
// while the open vault is not reinforced, and "Cambiar contraseña
// maestra…", each opening its sheet; "Combinar con otra copia…", which
// merges a copy of the vault the user picks, asking for that copy's password
// when the vault's does not open it; "Papelera", which opens the trash;
// "Preferencias", this machine's settings.
#pragma once

#include "transfer/exportacion.h"
#include "views/material/icon_label.h"

#include <QString>

#include <functional>
#include <optional>

namespace arcavo {

namespace material {
class Dialog;
}

class EstadoGeneral;

class MenuDeOpciones : public material::IconButton {
    Q_OBJECT

public:
    using Formato = FormatoDeExportacion;
    struct ArchivoDeExportacion {
        QString ruta;
        Formato formato = Formato::csv;
    };
    // The questions the menu asks; each may be answered by a test instead of
    // a dialog. An empty path or nothing means the user cancelled.
    struct Dialogos {
        std::function<QString(QWidget*)> archivoParaImportar;
        std::function<std::optional<ArchivoDeExportacion>(QWidget*)> archivoParaExportar;
        std::function<bool(QWidget*)> confirmarExportacion;
        std::function<QString(QWidget*)> archivoParaCombinar = {};
        // The password of the copy named, when the master password does not
        // open it; empty when the user cancelled.
        std::function<QString(QWidget*, const QString& nombre)> claveDeLaCopia = {};
    };

    explicit MenuDeOpciones(EstadoGeneral& estado, QWidget* padre = nullptr);

    // The warning shown before an export is written, a Material dialog over
    // the window of padre: alResponder(true) for "Exportar", false for
    // "Cancelar" (which has the focus), Esc or the scrim.
    static material::Dialog* avisoDeExportacion(QWidget* padre, std::function<void(bool)> alResponder);

    void setDialogos(Dialogos dialogos) { _dialogos = std::move(dialogos); }
    const Dialogos& dialogos() const { return _dialogos; }

    // Opens the menu below the button.
    void abrirMenu();
    // What the rows do.
    void importar();
    void exportar();
    void reforzarCifrado();
    void cambiarClaveMaestra();
    void combinar();

    // Whether one of the questions is on screen. Each runs its own event
    // loop and returns here: the home view must outlive it, so a lock due
    // meanwhile waits for respondida().
    bool preguntando() const { return _preguntas > 0; }

signals:
    // A question was answered (or cancelled) and has returned here.
    void respondida();

private:
    // Asks, as a copy of the question (the dialogs may be replaced while it
    // runs). Nothing when the vault was locked meanwhile: what was asked for
    // is not done then.
    template <typename Respuesta>
    std::optional<Respuesta> preguntar(std::function<Respuesta(QWidget*)> pregunta);
    void avisar(const QString& texto, bool error);
    // Merges the copy, with its own password when one is given; asks for it
    // when the master password does not open the copy.
    void combinarCopia(const QString& ruta, const std::optional<QString>& clave);

    EstadoGeneral& _estado;
    Dialogos _dialogos;
    int _preguntas = 0;
};

} // namespace arcavo
