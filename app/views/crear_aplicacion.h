// The QApplication both entry points start, with the development log set up
// the same way on every system.
#pragma once

#include <QApplication>

#include <memory>

namespace arcavo {

// The application, seen by Qt as a program called "arcavo" without
// arguments. The development log stays off unless ARCAVO_REGISTRO=1 asks for
// it, and then goes to standard error. When Qt cannot reach the display or
// load its platform plugin, the process ends with exit code 1 and the reason
// on standard error.
std::unique_ptr<QApplication> crearAplicacion();

} // namespace arcavo
