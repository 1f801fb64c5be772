// Runs part of a test in a forked child, where a real fault can be set up
// without touching the test process: a file size limit, a private mount
// namespace with a small or read-only file system, a kill at any moment.
#pragma once

#include <QString>

#include <functional>
#include <sys/types.h>

namespace arcavo::pruebas {

// Runs trabajo in a child process and gives back the text it returned, or
// a description of how the child ended without returning one (an exception,
// a signal). The child ends with _exit, so it never runs the parent's tests.
QString enProcesoHijo(const std::function<QString()>& trabajo);

// Starts trabajo in a child process and returns its id at once; the child
// ends with _exit(0) when trabajo returns.
pid_t iniciarProcesoHijo(const std::function<void()>& trabajo);

// Waits for the child and gives its wait status.
int esperarProcesoHijo(pid_t hijo);

// In a child: a private mount namespace, so mounts made next are seen by no
// other process and vanish with it. Gives an empty text, or why it could not
// be had (not root, no namespaces), for GTEST_SKIP.
QString espacioDeMontajePrivado();

// In a child: a private mount namespace with a 64 KiB tmpfs on the folder.
// Gives an empty text, or why it could not be had, for GTEST_SKIP.
QString sistemaDeArchivosPequeno(const QString& carpeta);

// Takes every block left on the file system of the folder with one file.
void llenarSistemaDeArchivos(const QString& carpeta);

} // namespace arcavo::pruebas
