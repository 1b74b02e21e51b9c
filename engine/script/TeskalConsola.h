// TeskalConsola.h - running a whole script with the engine alone (teskal-run and tests).
#pragma once

#include <functional>
#include <string>

namespace TeskalConsola {

// Runs F on a thread whose stack holds the language's deepest recursion, and
// waits for it; an exception of F reaches the caller.
void EjecutarConPilaGrande(const std::function<void()> &F);

// Runs source (Compilado false) or a compiled program, on a large stack, and
// returns everything the script wrote to the console, exactly as written,
// then one line "=> " with the result as the console prints results (or the
// error's message). Of more than 4 MiB written only the last 4 MiB are kept,
// after a line that says how many bytes went before them. When no application object is set, the run has one of
// its own that makes jobs without windows (TAplSinVentanas); its jobs end
// with the run.
std::string EjecutarTexto(const std::string &Codigo, bool Compilado);

// The same for a file: ".teskc" files run as compiled programs; source files
// that are not valid UTF-8 are read as Windows-1252.
std::string EjecutarArchivo(const std::string &Ruta);

} // namespace TeskalConsola
