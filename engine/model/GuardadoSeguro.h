// Saving a file so that a failure never harms the file already there.
#pragma once

#include <string>
#include <string_view>

// Writes Datos to Archivo through a temporary file of a unique name beside it,
// created exclusively and never through a link, given the old file's mode,
// owner and group (as far as the system lets this user), flushed to disk and
// renamed over the target (the folder is flushed too). An existing target
// that is no regular file (a FIFO, a device, a folder) or that the user may
// not write (no write permission at all, even for the superuser) is refused
// before anything is written. On failure the old file is left as it was, the
// temporary file is removed, and EVix is raised with Mensaje (a text with one
// %s, the file name) formatted with Archivo, followed by ": " and the reason.
// Every file the engine or the program writes as a whole (jobs, report files,
// settings, drawings, workbooks) saves through here.
void GuardarArchivoSeguro(const std::string &Archivo, std::string_view Datos,
                          const std::string &Mensaje);

// Removes the temporary files that saves of Archivo left behind when the
// process was killed halfway: names of the form "<Archivo>.<16 hex digits>~"
// that are regular files (no link), owned by this user and untouched for
// more than a minute (a save running now in another process keeps its own).
// Errors are ignored: the temporaries only waste room. GuardarArchivoSeguro
// calls it on every save; opening a job calls it too.
void BorrarTemporalesViejos(const std::string &Archivo) noexcept;
