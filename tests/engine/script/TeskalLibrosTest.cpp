// TeskalLibrosTest.cpp - the spreadsheet built-ins hand their arguments to the
// application object's events, whose answers become their values.
#include "script/Teskal.h"

#include "model/AplDravo.h"
#include "model/Vixorio.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class scriptLibros : public ::testing::Test {
protected:
  TAplDravo Apl;
  TVix V;
  std::vector<std::string> Llamadas;
  void SetUp() override { TTeskal::FAplicacion = &Apl; }
  void TearDown() override { TTeskal::FAplicacion = nullptr; }
  std::string Correr(const std::string &Fuente) {
    TTeskal T(&V);
    try {
      return T.TextoResultado(T.Run(Fuente, false));
    } catch (const std::exception &E) {
      return E.what();
    }
  }
  static std::string Texto(const Variant &X) { return X.EsVacio() ? "-" : X.ComoTexto(); }
};

TEST_F(scriptLibros, ExportAndImportPassTheirArgumentsOn) {
  Apl.XlsExportar = [&](TVix *X, uint32_t Hojas, const std::string &Libro, bool Mostrar) {
    Llamadas.push_back("E" + std::to_string(Hojas) + " " + std::filesystem::path(Libro).filename().string() +
                       (Mostrar ? " visible" : "") + (X == &V ? "" : " ?"));
  };
  Apl.XlsImportar = [&](TVix *X, uint8_t Hoja, const std::string &Libro, const Variant &HojaXls, bool Enlazar,
                        const std::string &Columnas, bool Mostrar) {
    Llamadas.push_back("I" + std::to_string(Hoja) + " [" + Libro + "] " + Texto(HojaXls) +
                       (Enlazar ? " enlazar" : "") + " " + Columnas + (Mostrar ? " visible" : "") +
                       (X == &V ? "" : " ?"));
  };
  struct TCaso {
    const char *Fuente, *Llamada;
  } Casos[] = {
      {"(EXPORTAXLS)", "E255  visible"},
      {"(EXPORTAXLS 0 \"lista\" F)", "E255 lista.xlsx"},
      {"(EXPORTXLS 5 \"lista.xls\")", "E5 lista.xlsx"},
      {"(EXPORTAXLS 32 \"lista\" T)", "E32 lista.xlsx visible"},
      {"(IMPORTAXLS 6)", "I2 [] - "},
      {"(IMPORTAXLS 1 NIL T \"AB\" T \"Hoja2\")", "I1 [] Hoja2 enlazar AB visible"},
      {"(IMPORTXLS 4 \"no-existe\")", "I3 [] - "},
  };
  for (const TCaso &C : Casos) {
    Llamadas.clear();
    Correr(C.Fuente);
    ASSERT_EQ(Llamadas.size(), 1u) << C.Fuente;
    EXPECT_EQ(Llamadas[0], C.Llamada) << C.Fuente;
  }
  EXPECT_NE(Correr("(IMPORTAXLS 0)").find("No esperado \"0\""), std::string::npos);
  Llamadas.clear();
  Correr("(IMPORTAXLS 0)");
  EXPECT_TRUE(Llamadas.empty());
}

TEST_F(scriptLibros, BooksSheetsAndCellsAreTheProgramsAnswers) {
  Apl.XlsAddBook = [&](Variant &L) { L = Variant("Libro1"); };
  Apl.XlsOpen = [&](const std::string &A, Variant &L) { L = Variant("abierto:" + A); };
  Apl.XlsSave = [&](const Variant &L, const std::string &A) { Llamadas.push_back("S " + Texto(L) + " " + A); };
  Apl.XlsClose = [&](const Variant &L, bool G) { Llamadas.push_back("C " + Texto(L) + (G ? " guardar" : "")); };
  Apl.XlsShow = [&](bool M) { Llamadas.push_back(M ? "mostrar" : "ocultar"); };
  Apl.XlsGetCell = [&](const Variant &H, const Variant &C, const Variant &F, Variant &Valor) {
    Valor = Variant(Texto(H) + "!" + Texto(C) + Texto(F));
  };
  Apl.XlsSetCell = [&](const Variant &H, const Variant &C, const Variant &F, Variant &Valor) {
    Llamadas.push_back("P " + Texto(H) + "!" + Texto(C) + Texto(F) + "=" + Texto(Valor));
  };
  Apl.XlsActiveSheet = [&](Variant &H) { H = Variant("[Libro1]" + Texto(H)); };
  struct TCaso {
    const char *Fuente, *Resultado, *Llamada;
  } Casos[] = {
      {"(XLCREALIBRO)", "Libro1", ""},
      {"(XLABRELIBRO \"b.xls\")", "abierto:b.xlsx", ""},
      {"(XLGUARDALIBRO \"c.xls\" \"Libro1\")", "nada", "S Libro1 c.xlsx"},
      {"(XLCIERRALIBRO T)", "nada", "C - guardar"},
      {"(XLVISIBLE F)", "F", "ocultar"},
      {"(XLLEECELDA \"H\" \"B\" 3)", "H!B3", ""},
      {"(XLGETCELL NIL \"B3\")", "-!B3-", ""},
      {"(XLPONCELDA \"H\" 2 4.5 3)", "4.5", "P H!23=4.5"},
      {"(XLHOJAACT \"Hoja2\")", "[Libro1]Hoja2", ""},
  };
  for (const TCaso &C : Casos) {
    Llamadas.clear();
    EXPECT_EQ(Correr(C.Fuente), C.Resultado) << C.Fuente;
    EXPECT_EQ(Llamadas.empty() ? "" : Llamadas[0], C.Llamada) << C.Fuente;
  }
}

TEST_F(scriptLibros, UnansweredEventsGiveEmptyValues) {
  for (const char *F : {"(XLCREALIBRO)", "(XLLEEHOJA)", "(XLADIHOJA)", "(XLLEECELDA NIL \"A1\")", "(XLLIBROACT)"})
    EXPECT_EQ(Correr(F), "nada") << F;
}

} // namespace
