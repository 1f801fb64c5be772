// What arcavo-cli does differently on Windows: its arguments come from the
// UTF-16 command line, and its output reaches a console as UTF-16 and a pipe
// or file as the bytes themselves.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdio>

namespace arcavo::cli {

// Standard input and output in binary mode: no line-end translation and no
// Ctrl-Z as the end of a pipe.
void prepararFlujosDeWindows();

// The program's arguments, without its own name.
QStringList argumentosDeWindows();

// `bytes` (UTF-8) to standard output or error; false when they did not all
// get there.
bool escribirEnWindows(std::FILE* flujo, const QByteArray& bytes);

} // namespace arcavo::cli
