// LecturaSegura.cpp - whole-file reads bounded to regular files of a reasonable size.
#include "model/LecturaSegura.h"

#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads a file whole or raises EVix with the caller's message and a reason. LeerArchivoSeguro
// opens first and then checks type and size on the open descriptor, so the file checked is the one
// read even if the path changes meanwhile. ComprobarArchivoRegular applies only the type check, by
// path, for callers that open the file themselves.
const TCadenaRecurso RSNoEsArchivoRegular{"RSNoEsArchivoRegular", "no es un archivo regular"};
static const TCadenaRecurso RSArchivoDemasiadoGrande{"RSArchivoDemasiadoGrande", "supera el límite de %d bytes"};

namespace {

[[noreturn]] void Fallar(const std::string &Archivo, const std::string &Mensaje, const std::string &Razon) {
  throw EVix(Rtl::Fmt(Mensaje, Archivo) + ": " + Razon);
}

// Closes the descriptor on every exit, including the exceptions thrown by Fallar.
struct TDescriptor {
  int Fd;
  ~TDescriptor() {
    if (Fd >= 0)
      ::close(Fd);
  }
};

} // namespace

std::string LeerArchivoSeguro(const std::string &Archivo, const std::string &Mensaje, uint64_t MaxBytes) {
  // Non-blocking, so that opening a FIFO returns at once and is refused below.
  TDescriptor D{::open(Archivo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (D.Fd < 0)
    Fallar(Archivo, Mensaje, std::strerror(errno));
  struct stat Info;
  if (::fstat(D.Fd, &Info) != 0)
    Fallar(Archivo, Mensaje, std::strerror(errno));
  if (!S_ISREG(Info.st_mode))
    Fallar(Archivo, Mensaje, RSNoEsArchivoRegular.Texto());
  if (static_cast<uint64_t>(Info.st_size) > MaxBytes)
    Fallar(Archivo, Mensaje, Rtl::Fmt(RSArchivoDemasiadoGrande.Texto(), static_cast<int64_t>(MaxBytes)));
  std::string Datos;
  char Bloque[65536];
  // Reads until end of file rather than trusting st_size, which may be out of date by now.
  while (true) {
    ssize_t N = ::read(D.Fd, Bloque, sizeof Bloque);
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0)
      Fallar(Archivo, Mensaje, std::strerror(errno));
    if (N == 0)
      break;
    // A file that grows while it is read is held to the same bound.
    if (Datos.size() + static_cast<size_t>(N) > MaxBytes)
      Fallar(Archivo, Mensaje, Rtl::Fmt(RSArchivoDemasiadoGrande.Texto(), static_cast<int64_t>(MaxBytes)));
    Datos.append(Bloque, static_cast<size_t>(N));
  }
  return Datos;
}

void ComprobarArchivoRegular(const std::string &Archivo, const std::string &Mensaje) {
  struct stat Info;
  // A missing file passes, leaving the caller's own open to report it.
  if (::stat(Archivo.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode))
    Fallar(Archivo, Mensaje, RSNoEsArchivoRegular.Texto());
}
