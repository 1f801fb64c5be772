// What the icon tests share: a working folder, a local HTTP server, the
// captured log, a clock standing still, and helpers to make and look at icons.
#pragma once

#include "directorio_temporal.h"
#include "icons/icono_de_entrada.h"
#include "registro_capturado.h"
#include "servidor_http_de_prueba.h"
#include "storage/entrada.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace arcavo::pruebas {

class IconosTest : public ::testing::Test {
protected:
    // 2023-11-14 22:13:20 UTC.
    static constexpr qint64 ahora = 1'700'000'000'000;

    IconosTest();
    ~IconosTest() override;

    QString directorio() const;
    QString archivoDeIcono(const QString& origen) const;
    QString archivoDeMarca(const QString& origen) const { return archivoDeIcono(origen) + QLatin1Char('f'); }
    // The names in the icon folder.
    QStringList archivosEnCache() const;
    // A new entry of a vault in the test folder, with that address.
    Entrada entrada(const QString& url) const;

    DirectorioTemporal dir;
    RegistroCapturado registro;
    std::unique_ptr<ServidorHttpDePrueba> servidor = std::make_unique<ServidorHttpDePrueba>();
};

// An ICO file of one image of that size and colour, as Qt writes it.
QByteArray icoDeColor(const QColor& color, int ancho = 16, int alto = 16);

// Runs the event loop until the view's task has delivered; false after a minute.
bool esperarResultado(const IconoDeEntrada& vista);

// The view painted into a transparent image of that size.
QImage pintar(const IconoDeEntrada& vista, const QSize& area = QSize(32, 32));

// How many pixels of the image have this colour, and how many are not transparent.
int pixelesDeColor(const QImage& imagen, const QColor& color);
int pixelesPintados(const QImage& imagen);

} // namespace arcavo::pruebas
