// ScriptsTest.cpp - whole scripts through teskal-run's code path, against their stored output.
//
// Every FILE.tesk or FILE.teskc under scripts/ runs as teskal-run runs it;
// FILE.out holds the exact console output and the "=> " line.
#include "script/Teskal.h"
#include "script/TeskalConsola.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// __FILE__ is relative to the build folder when the compiler ran there (a
// shared compiler cache does that), and the tests run from another folder.
fs::path Carpeta() {
  fs::path Fuente(__FILE__);
  if (Fuente.is_relative())
    Fuente = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / Fuente;
  return Fuente.parent_path() / "scripts";
}

std::string Leer(const fs::path &P) {
  std::ifstream F(P, std::ios::binary);
  std::ostringstream S;
  S << F.rdbuf();
  return S.str();
}

std::vector<fs::path> ScriptsDe(const fs::path &Dir) {
  std::vector<fs::path> Scripts;
  for (const auto &E : fs::directory_iterator(Dir))
    if (E.path().extension() == ".tesk" || E.path().extension() == ".teskc")
      Scripts.push_back(E.path());
  std::sort(Scripts.begin(), Scripts.end());
  return Scripts;
}

// Each script's output against the FILE.out beside it.
void ComprobarSalidas(const std::vector<fs::path> &Scripts) {
  for (const fs::path &S : Scripts) {
    fs::path Esperado = S;
    Esperado.replace_extension(".out");
    ASSERT_TRUE(fs::exists(Esperado)) << Esperado;
    EXPECT_EQ(TeskalConsola::EjecutarArchivo(S.string()), Leer(Esperado)) << S.filename();
  }
}

TEST(scriptScripts, EveryScriptGivesItsStoredOutput) {
  TTeskal::FCarpetasBusqueda = {Carpeta().string()};
  std::vector<fs::path> Scripts = ScriptsDe(Carpeta());
  ASSERT_GE(Scripts.size(), 10u);
  ComprobarSalidas(Scripts);
  TTeskal::FCarpetasBusqueda.clear();
}

// Scripts that make jobs: CREA answers without a window, as teskal-run runs
// them. Kept apart since a job loads the program's words (yes and no) for
// the rest of the process.
TEST(scriptScripts, ScriptsThatMakeJobsGiveTheirStoredOutput) {
  std::vector<fs::path> Scripts = ScriptsDe(Carpeta() / "trabajos");
  ASSERT_GE(Scripts.size(), 1u);
  ComprobarSalidas(Scripts);
  EXPECT_EQ(TTeskal::FAplicacion, nullptr) << "the run's own application object ends with it";
}

TEST(scriptScripts, AScriptThatPrintsWithoutEndKeepsItsLastOutput) {
  // 1 MiB a round, 40 rounds, then a last line: the output keeps 4 MiB.
  const std::string Salida = TeskalConsola::EjecutarTexto(
      "(SEA S \"0123456789abcdef\")(REPITE 16 (SEA S (STRCAT S S)))"
      "(REPITE 40 (WRITE S))(WRITE \"fin\")",
      false);
  EXPECT_LT(Salida.size(), 4u * 1024 * 1024 + 200);
  EXPECT_EQ(Salida.rfind("... (37748739 bytes anteriores de la salida omitidos) ...\n", 0), 0u)
      << Salida.substr(0, 80);
  EXPECT_NE(Salida.find("abcdeffin\n=> fin\n"), std::string::npos) << "the end is kept";
  const std::string Corto = TeskalConsola::EjecutarTexto("(WRITE \"a\")", false);
  EXPECT_EQ(Corto, "a\n=> a\n") << "a short output as it was";
}

} // namespace
