// GuardadoSeguro.cpp - the one routine that saves whole files.
//
// The new content goes to a temporary file of a unique name beside the
// target, created exclusively and without following links, so that a link
// planted there cannot redirect the write. It takes the old file's mode, is
// flushed to disk, renamed over the target, and the folder is flushed so the
// rename itself survives a crash. Until the rename the old file is untouched.
#include "model/GuardadoSeguro.h"

#include "model/Rtl.h"
#include "model/VixExcepciones.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fallar(const std::string &Archivo, const std::string &Mensaje, int Error) {
  throw EVix(Rtl::Fmt(Mensaje, Archivo) + ": " + std::strerror(Error));
}

// A name no other save uses at the same time; the exclusive creation below
// still refuses one that exists.
std::string NombreTemporal(const std::string &Archivo) {
  static thread_local std::mt19937_64 Azar{std::random_device{}()};
  char Sufijo[24];
  std::snprintf(Sufijo, sizeof Sufijo, ".%016llx~", static_cast<unsigned long long>(Azar()));
  return Archivo + Sufijo;
}

bool EscribirTodo(int Fd, std::string_view Datos) {
  while (!Datos.empty()) {
    ssize_t N = ::write(Fd, Datos.data(), Datos.size());
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      return false;
    Datos.remove_prefix(static_cast<size_t>(N));
  }
  return true;
}

void SincronizarCarpeta(const std::string &Archivo) {
  std::string Carpeta = std::filesystem::path(Archivo).parent_path().string();
  int Fd = ::open(Carpeta.empty() ? "." : Carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0)
    return; // the file is saved; only its durability across a crash is not assured
  ::fsync(Fd);
  ::close(Fd);
}

} // namespace

void GuardarArchivoSeguro(const std::string &Archivo, std::string_view Datos,
                          const std::string &Mensaje) {
  // A new file takes the umask's mode; an existing one keeps its own.
  mode_t Modo = 0666;
  bool Existe = false;
  struct stat Info;
  if (::stat(Archivo.c_str(), &Info) == 0) {
    Modo = Info.st_mode & 07777;
    Existe = true;
  }
  std::string Temporal;
  int Fd = -1;
  for (int Intento = 0; Intento < 16 && Fd < 0; ++Intento) {
    Temporal = NombreTemporal(Archivo);
    Fd = ::open(Temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Existe ? 0600 : Modo);
    if (Fd < 0 && errno != EEXIST)
      Fallar(Archivo, Mensaje, errno);
  }
  if (Fd < 0)
    Fallar(Archivo, Mensaje, EEXIST);
  auto Abandonar = [&](int Error) {
    ::close(Fd);
    ::unlink(Temporal.c_str());
    Fallar(Archivo, Mensaje, Error);
  };
  if (Existe && ::fchmod(Fd, Modo) != 0)
    Abandonar(errno);
  if (!EscribirTodo(Fd, Datos))
    Abandonar(errno ? errno : ENOSPC);
  if (::fsync(Fd) != 0)
    Abandonar(errno);
  if (::close(Fd) != 0) {
    int Error = errno;
    ::unlink(Temporal.c_str());
    Fallar(Archivo, Mensaje, Error);
  }
  if (::rename(Temporal.c_str(), Archivo.c_str()) != 0) {
    int Error = errno;
    ::unlink(Temporal.c_str());
    Fallar(Archivo, Mensaje, Error);
  }
  SincronizarCarpeta(Archivo);
}
