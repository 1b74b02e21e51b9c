// LecturaSeguraTest.cpp - files handed to the program are read only when they are regular files of a bounded size.
#include "model/LecturaSegura.h"

#include "model/Reporte.h"
#include "model/Vixorio.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Returns the message of what F throws. When F throws nothing the result is "(no error)", so a
// search for the expected text fails and prints a clear cause.
std::string MensajeDe(const std::function<void()> &F) {
  try {
    F();
  } catch (const std::exception &E) {
    return E.what();
  }
  return "(no error)";
}

TEST(LecturaSegura, OnlyRegularFilesAreRead) {
  const fs::path Carpeta = fs::path(::testing::TempDir()) / "lectura-segura";
  fs::remove_all(Carpeta);
  fs::create_directories(Carpeta);
  const fs::path Fifo = Carpeta / "trabajo.vix";
  // ASSERT and not EXPECT: without the FIFO the loop below would be testing a missing file.
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // Both ways into the reader go through the same checks, so a new one needs just another row
  // here.
  struct TLector {
    const char *Que;
    std::function<void(const std::string &)> Leer;
  } Lectores[] = {
      {"job", [](const std::string &A) { TVix().Abrir(A); }},
      {"report file", [](const std::string &A) { TVix().GetReportes()->Agregar()->Leer(A); }},
  };
  // A FIFO with no writer would block the open for ever; a device never ends.
  for (const TLector &L : Lectores)
    for (const std::string &Archivo : {Fifo.string(), std::string("/dev/zero"), Carpeta.string()}) {
      // The three paths are a FIFO, a device and a folder, each an existing path that is no
      // regular file.
      const std::string M = MensajeDe([&] { L.Leer(Archivo); });
      EXPECT_NE(M.find("no es un archivo regular"), std::string::npos) << L.Que << ", " << Archivo << ": " << M;
      EXPECT_NE(M.find(Archivo), std::string::npos) << L.Que << ": the message names the file";
    }
  fs::remove_all(Carpeta);
}

TEST(LecturaSegura, FilesBeyondTheBoundAreRefused) {
  const fs::path Archivo = fs::path(::testing::TempDir()) / "lectura-segura-grande.txt";
  // The stream is a temporary, so it is closed at the end of this statement and the 1000 bytes are
  // written before the file is read.
  std::ofstream(Archivo, std::ios::binary) << std::string(1000, 'x');
  // The limit itself is allowed: 1000 bytes pass with a limit of 1000 and are refused with 999.
  EXPECT_EQ(LeerArchivoSeguro(Archivo.string(), "%s", 1000).size(), 1000u);
  EXPECT_NE(MensajeDe([&] { LeerArchivoSeguro(Archivo.string(), "%s", 999); }).find("supera el límite de 999 bytes"),
            std::string::npos);
  fs::remove(Archivo);
}

} // namespace
