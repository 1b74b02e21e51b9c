// LecturaSegura.h - reading a whole file that someone may have handed over.
#pragma once

#include "model/Recursos.h"

#include <cstdint>
#include <string>

// The reason given for a FIFO, a device or a folder where a file was expected.
extern const TCadenaRecurso RSNoEsArchivoRegular;

// Files a job, a script or a report may read whole: far beyond any real one,
// small enough that a wrong file cannot exhaust memory.
constexpr uint64_t MaxBytesArchivoLeido = 256ull * 1024 * 1024;

// The bytes of Archivo. Only a regular file is read (a FIFO, a device or a
// folder would block or never end), and only up to MaxBytes. On failure EVix
// is raised with Mensaje (a text with one %s, the file name) formatted with
// Archivo, followed by ": " and the reason.
std::string LeerArchivoSeguro(const std::string &Archivo, const std::string &Mensaje,
                              uint64_t MaxBytes = MaxBytesArchivoLeido);

// Raises as LeerArchivoSeguro when Archivo exists and is no regular file, so
// that a file opened for streaming never blocks on a FIFO or a device.
void ComprobarArchivoRegular(const std::string &Archivo, const std::string &Mensaje);
