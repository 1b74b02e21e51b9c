// GuardadoSeguroTest.cpp - every whole-file save either replaces the file or leaves it as it was.
#include "model/GuardadoSeguro.h"

#include "model/Registro.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Saves a job, a report file and a settings store through one table of savers, then inspects the
// folder to see what the save did to the target and to its neighbours. The tests cover failing
// writes, planted links, mode and owner, targets that must be refused, and temporaries left by a
// killed save. A test builds a TCarpeta, prepares the target in it, runs the saver and compares
// content, file type and the list of names. The small helpers here read, write and stat files
// independently of the code under test.
std::string Leer(const fs::path &P) {
  std::ifstream F(P, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

void Escribir(const fs::path &P, const std::string &Datos) { std::ofstream(P, std::ios::binary) << Datos; }

// lstat reports on the path itself, so a link is not mistaken for its target. The mask keeps the
// permission bits and drops the file type; a missing file gives 0.
mode_t Modo(const fs::path &P) {
  struct stat Info;
  return ::lstat(P.c_str(), &Info) == 0 ? Info.st_mode & 07777 : 0;
}

// One saver per kind of file: a job, a report file and the settings store,
// each writing a fresh content to the given path.
struct TGuardador {
  const char *Nombre;
  const char *Extension;
  std::function<void(const std::string &)> Guardar;
};

const TGuardador Guardadores[] = {
    {"job", ".vix",
     [](const std::string &A) {
       TVix V;
       V.GetPiezas()->Agregar();
       V.Guardar(A);
     }},
    {"report file", ".rpz",
     [](const std::string &A) {
       TVix V;
       V.GetReportes()->Agregar()->Guardar(A);
     }},
    {"settings store", ".ini",
     [](const std::string &A) {
       // There is no separate save call: the new value must have reached the file by the time the
       // lambda ends.
       TRegistro R(A);
       R.EscribirTexto("Prueba", "Valor", "nuevo");
     }},
};

// Without an exception the placeholder text is returned. It contains none of the expected causes,
// so a save that wrongly succeeds fails the search and shows up in the output.
std::string MensajeDe(const std::function<void()> &F) {
  try {
    F();
  } catch (const std::exception &E) {
    return E.what();
  }
  return "(no error)";
}

// The path depends on the test's name alone, so two of these must not be alive at once within a
// test. Loops therefore create one per round, and it is destroyed before the next begins.
struct TCarpeta {
  fs::path Ruta = fs::path(::testing::TempDir()) / ("guardado-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  TCarpeta() {
    fs::remove_all(Ruta);
    fs::create_directories(Ruta);
  }
  ~TCarpeta() {
    // A test may have taken away the write permission of the folder, and without it the files
    // inside could not be deleted.
    fs::permissions(Ruta, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Ruta);
  }
  // Nothing but the named files is left in the folder.
  std::vector<std::string> Archivos() const {
    std::vector<std::string> R;
    for (const auto &E : fs::directory_iterator(Ruta))
      R.push_back(E.path().filename().string());
    // The directory iterator gives no particular order, so the names are sorted to be comparable.
    std::sort(R.begin(), R.end());
    return R;
  }
};

const std::string Viejo = "the old content, which a failed save must keep";

TEST(GuardadoSeguro, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  struct TCaso {
    const char *Que;
    std::function<bool(const fs::path &Carpeta)> Preparar; // false: the case cannot be made here
    std::function<void()> Deshacer;
    const char *Causa;
  } Casos[] = {
      {"full disk",
       [](const fs::path &) {
         std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing the process
         // Just the soft limit drops to 8 bytes. The hard limit stays open, because an ordinary
         // process could not raise it again afterwards.
         rlimit L{8, RLIM_INFINITY};
         return ::setrlimit(RLIMIT_FSIZE, &L) == 0;
       },
       [] {
         rlimit L{RLIM_INFINITY, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &L);
       },
       "File too large"},
      {"read-only folder",
       [](const fs::path &C) {
         // Listing and entering the folder still work, but no new file can be created in it, which
         // stops a save that goes through a temporary.
         fs::permissions(C, fs::perms::owner_read | fs::perms::owner_exec);
         return ::geteuid() != 0; // the superuser writes anyway
       },
       [] {}, "Permission denied"},
  };
  for (const TGuardador &G : Guardadores)
    for (const TCaso &C : Casos) {
      TCarpeta Carpeta;
      const fs::path Archivo = Carpeta.Ruta / (std::string("old") + G.Extension);
      // The old content is longer than 8 bytes, so it has to be on disk before Preparar lowers the
      // size limit.
      Escribir(Archivo, Viejo);
      if (!C.Preparar(Carpeta.Ruta)) {
        // Preparar may have changed the process before it gave up, so the undo step runs for
        // skipped cases too.
        C.Deshacer();
        continue;
      }
      const std::string Mensaje = MensajeDe([&] { G.Guardar(Archivo.string()); });
      // The limit holds for every file this process writes, so it is lifted before the checks can
      // produce output.
      C.Deshacer();
      fs::permissions(Carpeta.Ruta, fs::perms::owner_all);
      EXPECT_NE(Mensaje.find(C.Causa), std::string::npos) << G.Nombre << ", " << C.Que << ": " << Mensaje;
      EXPECT_NE(Mensaje.find(Archivo.string()), std::string::npos) << G.Nombre << ", " << C.Que;
      EXPECT_EQ(Leer(Archivo), Viejo) << G.Nombre << ", " << C.Que;
      EXPECT_EQ(Carpeta.Archivos(), std::vector<std::string>{Archivo.filename().string()})
          << G.Nombre << ", " << C.Que << ": no temporary file is left";
    }
}

TEST(GuardadoSeguro, PlantedLinksAreNeverFollowed) {
  for (const TGuardador &G : Guardadores) {
    TCarpeta Carpeta;
    const fs::path Archivo = Carpeta.Ruta / (std::string("job") + G.Extension);
    const fs::path Victima = Carpeta.Ruta / "victim";
    Escribir(Archivo, Viejo);
    Escribir(Victima, "victim");
    // The names earlier saves used, and a dangling link among them.
    for (const char *Sufijo : {".tmp~", ".tmp"})
      fs::create_symlink(Victima, Archivo.string() + Sufijo);
    // If a save opened this link for writing, the missing target would be created. Its absence
    // afterwards proves the link was not followed.
    fs::create_symlink(Carpeta.Ruta / "nowhere", Archivo.string() + ".new");
    G.Guardar(Archivo.string());
    EXPECT_EQ(Leer(Victima), "victim") << G.Nombre;
    EXPECT_FALSE(fs::exists(Carpeta.Ruta / "nowhere")) << G.Nombre;
    // symlink_status does not follow links, so a link moved onto the target's name would be
    // noticed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Archivo))) << G.Nombre << ": the file is no link";
    EXPECT_NE(Leer(Archivo), Viejo) << G.Nombre << ": saved";
  }
}

TEST(GuardadoSeguro, TheFileKeepsItsMode) {
  for (const TGuardador &G : Guardadores)
    for (mode_t M : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
      TCarpeta Carpeta;
      const fs::path Archivo = Carpeta.Ruta / (std::string("job") + G.Extension);
      // The mode is set by chmod after creation, since the process's umask can remove bits from a
      // new file. With a umask of 022, 0664 would become 0644, so a save that just creates a new
      // file would fail that round.
      Escribir(Archivo, Viejo);
      ::chmod(Archivo.c_str(), M);
      G.Guardar(Archivo.string());
      EXPECT_EQ(Modo(Archivo), M) << G.Nombre;
      EXPECT_EQ(Carpeta.Archivos().size(), 1u) << G.Nombre << ": no temporary file is left";
    }
}

} // namespace

namespace {

// Sets a file's modification time Segundos into the past.
void Envejecer(const fs::path &P, int Segundos) {
  // The first entry is the access time and the second the modification time. The nofollow flag
  // ages a link itself and leaves its target alone.
  timespec Tiempos[2];
  ::clock_gettime(CLOCK_REALTIME, &Tiempos[0]);
  Tiempos[0].tv_sec -= Segundos;
  Tiempos[1] = Tiempos[0];
  ::utimensat(AT_FDCWD, P.c_str(), Tiempos, AT_SYMLINK_NOFOLLOW);
}

TEST(GuardadoSeguro, TargetsASaveMustNotReplaceAreRefused) {
  struct TCaso {
    const char *Que;
    std::function<void(const fs::path &Archivo)> Preparar;
    const char *Causa;
  } Casos[] = {
      // Refused even for the superuser, whom the permission bits do not stop.
      {"read-only file", [](const fs::path &A) { Escribir(A, Viejo), ::chmod(A.c_str(), 0444); },
       "el archivo es de sólo lectura"},
      {"FIFO", [](const fs::path &A) { ::mkfifo(A.c_str(), 0600); }, "no es un archivo regular"},
      {"folder", [](const fs::path &A) { fs::create_directory(A); }, "no es un archivo regular"},
  };
  for (const TGuardador &G : Guardadores)
    for (const TCaso &C : Casos) {
      TCarpeta Carpeta;
      const fs::path Archivo = Carpeta.Ruta / (std::string("job") + G.Extension);
      C.Preparar(Archivo);
      const auto Antes = fs::status(Archivo).type();
      const std::string Mensaje = MensajeDe([&] { G.Guardar(Archivo.string()); });
      EXPECT_NE(Mensaje.find(C.Causa), std::string::npos) << G.Nombre << ", " << C.Que << ": " << Mensaje;
      EXPECT_NE(Mensaje.find(Archivo.string()), std::string::npos) << G.Nombre << ", " << C.Que;
      EXPECT_EQ(fs::status(Archivo).type(), Antes) << G.Nombre << ", " << C.Que;
      // Reading is limited to regular files: opening a FIFO with no writer would block the test
      // for good.
      if (fs::is_regular_file(Archivo)) {
        EXPECT_EQ(Leer(Archivo), Viejo) << G.Nombre << ", " << C.Que;
        EXPECT_EQ(Modo(Archivo), 0444u) << G.Nombre << ", " << C.Que;
      }
      EXPECT_EQ(Carpeta.Archivos().size(), 1u) << G.Nombre << ", " << C.Que << ": no temporary file is left";
    }
}

TEST(GuardadoSeguro, TheFileKeepsItsOwnerAndGroup) {
  // The superuser gives the file to anyone; another user only to a group of
  // their own other than their first one, when they have such a group.
  uid_t Dueno = ::geteuid();
  gid_t Grupo = ::getegid();
  if (::geteuid() == 0) {
    Dueno = 65534;
    Grupo = 65534;
  } else {
    gid_t Grupos[64];
    // getgroups returns -1 on failure, for instance with more than 64 groups. The loop then does
    // not run and the user's first group stays, which still gives a valid if weaker check.
    int N = ::getgroups(64, Grupos);
    for (int I = 0; I < N; ++I)
      if (Grupos[I] != Grupo) {
        Grupo = Grupos[I];
        break;
      }
  }
  for (const TGuardador &G : Guardadores) {
    TCarpeta Carpeta;
    const fs::path Archivo = Carpeta.Ruta / (std::string("job") + G.Extension);
    Escribir(Archivo, Viejo);
    ::chmod(Archivo.c_str(), 0664);
    // The chown comes before the save, so a replacement file created with the process's own ids
    // would differ from the expected ones wherever another id could be chosen.
    ASSERT_EQ(::chown(Archivo.c_str(), Dueno, Grupo), 0) << std::strerror(errno);
    G.Guardar(Archivo.string());
    struct stat Info;
    ASSERT_EQ(::stat(Archivo.c_str(), &Info), 0);
    EXPECT_NE(Leer(Archivo), Viejo) << G.Nombre << ": saved";
    EXPECT_EQ(Info.st_uid, Dueno) << G.Nombre;
    EXPECT_EQ(Info.st_gid, Grupo) << G.Nombre;
    EXPECT_EQ(Info.st_mode & 07777, 0664u) << G.Nombre;
  }
}

TEST(GuardadoSeguro, StaleTemporariesOfAKilledSaveGoWhenTheJobIsOpenedOrSaved) {
  for (bool Abrir : {false, true}) {
    TCarpeta Carpeta;
    const fs::path Archivo = Carpeta.Ruta / "job.vix";
    {
      // A real job is saved first, because the opening round needs a readable file under this
      // name.
      TVix V;
      V.GetPiezas()->Agregar();
      V.Guardar(Archivo.string());
    }
    const std::string Job = Archivo.string();
    const fs::path Otra = Carpeta.Ruta / "victim";
    Escribir(Otra, "victim");
    // A temporary goes when it is a regular file named after the job, a dot, 16 hex digits and a
    // tilde, and is old enough. The other rows break one of these conditions each. The ages of 120
    // and 5 seconds lie on either side of the age limit.
    struct TTemporal {
      std::string Nombre;
      std::function<void(const fs::path &)> Crear;
      int Edad;
      bool Queda;
    } Temporales[] = {
        {Job + ".0123456789abcdef~", [](const fs::path &P) { Escribir(P, "torn"); }, 120, false},
        {Job + ".fedcba9876543210~", [](const fs::path &P) { Escribir(P, "torn"); }, 5, true}, // a save running now
        {Job + ".00000000000000aa~", [&](const fs::path &P) { fs::create_symlink(Otra, P); }, 120, true},
        {Job + ".00000000000000bb~", [](const fs::path &P) { fs::create_directory(P); }, 120, true},
        {Job + ".0123456789abcde~", [](const fs::path &P) { Escribir(P, "x"); }, 120, true},    // 15 digits
        {Job + ".0123456789abcdeg~", [](const fs::path &P) { Escribir(P, "x"); }, 120, true},   // no hex digit
        {Job + "x.0123456789abcdef~", [](const fs::path &P) { Escribir(P, "x"); }, 120, true},  // another file's
        {Job + ".0123456789abcdef", [](const fs::path &P) { Escribir(P, "x"); }, 120, true},    // no tilde
    };
    for (const TTemporal &T : Temporales) {
      T.Crear(T.Nombre);
      // Ageing follows creation, since writing the file sets its time to now.
      Envejecer(T.Nombre, T.Edad);
    }
    // Another user's temporary stays too, where this user can make one.
    const std::string Ajeno = Job + ".00000000000000cc~";
    Escribir(Ajeno, "x");
    Envejecer(Ajeno, 120);
    // Only the superuser can give the file away. Otherwise it stays the user's own stale temporary
    // and must be removed, so the flag doubles as the expected result.
    const bool HayAjeno = ::geteuid() == 0 && ::chown(Ajeno.c_str(), 65534, 65534) == 0;
    TVix V;
    if (Abrir)
      V.Abrir(Job);
    else
      V.Guardar(Job);
    for (const TTemporal &T : Temporales)
      EXPECT_EQ(fs::exists(fs::symlink_status(T.Nombre)), T.Queda) << (Abrir ? "open: " : "save: ") << T.Nombre;
    EXPECT_EQ(fs::exists(Ajeno), HayAjeno) << "another user's";
    // The link among the temporaries points to this file, so its content shows that the cleanup
    // did not reach through the link.
    EXPECT_EQ(Leer(Otra), "victim");
  }
}

} // namespace
