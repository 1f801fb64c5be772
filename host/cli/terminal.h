// Reading a line from the terminal with its echo turned off.
#pragma once

#include <QByteArray>

#include <optional>

namespace arcavo::cli {

// Whether standard input is a terminal.
bool entradaEsTerminal();

// Shows the prompt on standard error, reads one line from standard input
// with the echo off, and turns the echo back on, also when the process is
// interrupted meanwhile. Stopped (Ctrl-Z), it gives the shell its echo back
// and, continued, turns it off again and shows the prompt anew. Gives the
// line without its end, or nothing at the end of the input.
std::optional<QByteArray> leerSinEco(const QByteArray& indicacion);

} // namespace arcavo::cli
