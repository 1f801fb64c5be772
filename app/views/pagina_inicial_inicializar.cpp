#include "pagina_inicial_inicializar.h"

#include "clave_maestra.h"
#include "columna_centrada.h"
#include "errores.h"
#include "estado_general.h"
#include "estilos.h"
#include "filled_button.h"
#include "outlined_text_field.h"
#include "registro.h"
#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace arcavo {

PaginaInicialInicializar::PaginaInicialInicializar(EstadoGeneral& estado, QWidget* padre)
    : QWidget(padre), _estado(estado)
{
    auto* centrado = new ColumnaCentrada(500, 8, true, this);
    QVBoxLayout* columna = centrado->columna();
    columna->setSpacing(16);
    columna->addWidget(estilos::encabezadoArcavo());
    columna->addWidget(estilos::texto(QStringLiteral("Contraseña de descifrado de base de datos:"), 18, QFont::Bold));
    _controladorClave = new material::OutlinedTextField(QStringLiteral("Contraseña de descifrado"), this);
    _controladorClave->setIcon(material::Icon::Lock, material::colors().onSurfaceVariant);
    _controladorClave->setObscured(true);
    columna->addWidget(_controladorClave);
    _lineaDeMensaje = estilos::lineaDeMensaje();
    columna->addWidget(_lineaDeMensaje);
    _botonDescifrar = new material::FilledButton(QStringLiteral("Descifrar"));
    columna->addWidget(_botonDescifrar, 0, Qt::AlignHCenter);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(centrado);

    connect(_controladorClave, &material::OutlinedTextField::submitted, this, &PaginaInicialInicializar::_descifrar);
    connect(_botonDescifrar, &QAbstractButton::clicked, this, &PaginaInicialInicializar::_descifrar);
}

void PaginaInicialInicializar::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (!_mostrada) {
        _mostrada = true;
        _controladorClave->setFocus(Qt::OtherFocusReason);
    }
}

void PaginaInicialInicializar::ponerMensaje(const QString& mensaje)
{
    _mensajeDeError = mensaje;
    _lineaDeMensaje->setText(mensaje);
}

void PaginaInicialInicializar::_descifrar()
{
    ponerMensaje(QString());
    try {
        // Exactly as typed: only the key derivation trims.
        claveMaestra = _controladorClave->text();
        _estado.baseDeDatosActual().inicializar(_estado.rutaDeDirectorioDeIconos());
        // The start page now shows the home view and lets this one go.
        _estado.anunciarCambio();
    } catch (const ErrorDeClave& error) {
        ponerMensaje(error.texto());
    } catch (const std::exception& error) {
        // Told apart by kind, never by words in the text: a damaged file's
        // own message ("... no válida: 33") is no wrong password.
        qCDebug(registroArcavo).noquote() << "[84579436] " + textoDeError(error);
        ponerMensaje(QStringLiteral("[84579436] No se pudo descifrar"));
    }
}

} // namespace arcavo
