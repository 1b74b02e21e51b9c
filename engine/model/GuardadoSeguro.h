// Saving a file so that a failure never harms the file already there.
#pragma once

#include <string>
#include <string_view>

// Writes Datos to Archivo through a temporary file of a unique name beside it,
// created exclusively and never through a link, given the old file's mode,
// flushed to disk and renamed over the target (the folder is flushed too). On
// failure the old file is left as it was, the temporary file is removed, and
// EVix is raised with Mensaje (a text with one %s, the file name) formatted
// with Archivo, followed by ": " and the system's reason. Every file the
// engine or the program writes as a whole (jobs, report files, settings,
// drawings, workbooks) saves through here.
void GuardarArchivoSeguro(const std::string &Archivo, std::string_view Datos,
                          const std::string &Mensaje);
