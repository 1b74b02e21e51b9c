// Saving a file so that a failure never harms the file already there.
#pragma once

#include <string>
#include <string_view>

// Writes Datos to Archivo through a temporary file beside it that is renamed over
// the target. On failure the old file is left as it was, the temporary file is
// removed, and EVix is raised with Mensaje (a text with one %s, the file name)
// formatted with Archivo. Every file the engine or the program writes as a whole
// (jobs, report files, settings, drawings, workbooks) saves through here.
void GuardarArchivoSeguro(const std::string &Archivo, std::string_view Datos,
                          const std::string &Mensaje);
