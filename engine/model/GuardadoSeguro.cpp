// GuardadoSeguro.cpp - the one routine that saves whole files.
//
// The new content goes to a temporary file of a unique name beside the
// target, created exclusively and without following links, so that a link
// planted there cannot redirect the write. It takes the old file's mode, is
// flushed to disk, renamed over the target, and the folder is flushed so the
// rename itself survives a crash. Until the rename the old file is untouched.
// A process killed between the creation and the rename leaves its temporary
// file; the next save or open of the same file removes it once it is stale.
#include "model/GuardadoSeguro.h"

#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

static const TCadenaRecurso RSArchivoSoloLectura{"RSArchivoSoloLectura", "el archivo es de sólo lectura"};

namespace {

// A temporary file untouched for this long belongs to no save still running.
constexpr time_t SegundosTemporalViejo = 60;
constexpr size_t DigitosTemporal = 16;

[[noreturn]] void FallarPor(const std::string &Archivo, const std::string &Mensaje, const std::string &Razon) {
  throw EVix(Rtl::Fmt(Mensaje, Archivo) + ": " + Razon);
}

[[noreturn]] void Fallar(const std::string &Archivo, const std::string &Mensaje, int Error) {
  FallarPor(Archivo, Mensaje, std::strerror(Error));
}

// A name no other save uses at the same time; the exclusive creation below
// still refuses one that exists.
std::string NombreTemporal(const std::string &Archivo) {
  static thread_local std::mt19937_64 Azar{std::random_device{}()};
  char Sufijo[24];
  std::snprintf(Sufijo, sizeof Sufijo, ".%016llx~", static_cast<unsigned long long>(Azar()));
  return Archivo + Sufijo;
}

// Whether Nombre is one that NombreTemporal gives for the file named Base.
bool EsNombreTemporal(std::string_view Nombre, std::string_view Base) {
  if (Nombre.size() != Base.size() + DigitosTemporal + 2 || !Nombre.starts_with(Base) ||
      Nombre[Base.size()] != '.' || Nombre.back() != '~')
    return false;
  for (char C : Nombre.substr(Base.size() + 1, DigitosTemporal))
    if (!std::isxdigit(static_cast<unsigned char>(C)))
      return false;
  return true;
}

// The owner and group of the old file, where the system lets this user give
// them (a user may give a file only to a group of their own); the mode
// follows, since a change of owner may clear the set-id bits.
void DarDueno(int Fd, const struct stat &Viejo) {
  if (::fchown(Fd, Viejo.st_uid, Viejo.st_gid) == 0)
    return;
  ::fchown(Fd, static_cast<uid_t>(-1), Viejo.st_gid);
}

// An existing target that a save must not replace, with the reason.
void ComprobarDestino(const std::string &Archivo, const std::string &Mensaje, const struct stat &Info) {
  // A FIFO or a device would be replaced by a plain file, a folder cannot be.
  if (!S_ISREG(Info.st_mode))
    FallarPor(Archivo, Mensaje, RSNoEsArchivoRegular.Texto());
  if (::faccessat(AT_FDCWD, Archivo.c_str(), W_OK, AT_EACCESS) != 0)
    Fallar(Archivo, Mensaje, errno);
  // The superuser may write anything; a file nobody may write is still meant
  // to stay as it is, as an editor would keep it.
  if ((Info.st_mode & 0222) == 0)
    FallarPor(Archivo, Mensaje, RSArchivoSoloLectura.Texto());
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
    ComprobarDestino(Archivo, Mensaje, Info);
    Modo = Info.st_mode & 07777;
    Existe = true;
  }
  BorrarTemporalesViejos(Archivo);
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
  if (Existe) {
    DarDueno(Fd, Info);
    if (::fchmod(Fd, Modo) != 0)
      Abandonar(errno);
  }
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

void BorrarTemporalesViejos(const std::string &Archivo) noexcept {
  try {
    const std::filesystem::path Ruta(Archivo);
    const std::string Base = Ruta.filename().string();
    const std::string Carpeta = Ruta.parent_path().empty() ? "." : Ruta.parent_path().string();
    if (Base.empty())
      return;
    DIR *D = ::opendir(Carpeta.c_str());
    if (!D)
      return;
    const int FdCarpeta = ::dirfd(D);
    const time_t Limite = std::time(nullptr) - SegundosTemporalViejo;
    while (const dirent *E = ::readdir(D)) {
      if (!EsNombreTemporal(E->d_name, Base))
        continue;
      struct stat Info;
      // The entry itself, never what a link names: only our own plain files go.
      if (::fstatat(FdCarpeta, E->d_name, &Info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(Info.st_mode) ||
          Info.st_uid != ::geteuid() || Info.st_mtime >= Limite)
        continue;
      ::unlinkat(FdCarpeta, E->d_name, 0);
    }
    ::closedir(D);
  } catch (...) {
  }
}
