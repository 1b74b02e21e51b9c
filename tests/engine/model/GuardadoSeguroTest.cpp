// GuardadoSeguroTest.cpp - every whole-file save either replaces the file or leaves it as it was.
#include "model/GuardadoSeguro.h"

#include "model/Registro.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <csignal>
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

std::string Leer(const fs::path &P) {
  std::ifstream F(P, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

void Escribir(const fs::path &P, const std::string &Datos) { std::ofstream(P, std::ios::binary) << Datos; }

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
       TRegistro R(A);
       R.EscribirTexto("Prueba", "Valor", "nuevo");
     }},
};

std::string MensajeDe(const std::function<void()> &F) {
  try {
    F();
  } catch (const std::exception &E) {
    return E.what();
  }
  return "(no error)";
}

struct TCarpeta {
  fs::path Ruta = fs::path(::testing::TempDir()) / ("guardado-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  TCarpeta() {
    fs::remove_all(Ruta);
    fs::create_directories(Ruta);
  }
  ~TCarpeta() {
    fs::permissions(Ruta, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Ruta);
  }
  // Nothing but the named files is left in the folder.
  std::vector<std::string> Archivos() const {
    std::vector<std::string> R;
    for (const auto &E : fs::directory_iterator(Ruta))
      R.push_back(E.path().filename().string());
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
         fs::permissions(C, fs::perms::owner_read | fs::perms::owner_exec);
         return ::geteuid() != 0; // the superuser writes anyway
       },
       [] {}, "Permission denied"},
  };
  for (const TGuardador &G : Guardadores)
    for (const TCaso &C : Casos) {
      TCarpeta Carpeta;
      const fs::path Archivo = Carpeta.Ruta / (std::string("old") + G.Extension);
      Escribir(Archivo, Viejo);
      if (!C.Preparar(Carpeta.Ruta)) {
        C.Deshacer();
        continue;
      }
      const std::string Mensaje = MensajeDe([&] { G.Guardar(Archivo.string()); });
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
    fs::create_symlink(Carpeta.Ruta / "nowhere", Archivo.string() + ".new");
    G.Guardar(Archivo.string());
    EXPECT_EQ(Leer(Victima), "victim") << G.Nombre;
    EXPECT_FALSE(fs::exists(Carpeta.Ruta / "nowhere")) << G.Nombre;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Archivo))) << G.Nombre << ": the file is no link";
    EXPECT_NE(Leer(Archivo), Viejo) << G.Nombre << ": saved";
  }
}

TEST(GuardadoSeguro, TheFileKeepsItsMode) {
  for (const TGuardador &G : Guardadores)
    for (mode_t M : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
      TCarpeta Carpeta;
      const fs::path Archivo = Carpeta.Ruta / (std::string("job") + G.Extension);
      Escribir(Archivo, Viejo);
      ::chmod(Archivo.c_str(), M);
      G.Guardar(Archivo.string());
      EXPECT_EQ(Modo(Archivo), M) << G.Nombre;
      EXPECT_EQ(Carpeta.Archivos().size(), 1u) << G.Nombre << ": no temporary file is left";
    }
}

} // namespace
