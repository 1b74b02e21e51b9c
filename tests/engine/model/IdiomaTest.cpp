// IdiomaTest.cpp - the interface language: the stored choice and the translated tables.
#include "model/Cadenas.h"
#include "model/Inicio.h"
#include "model/Recursos.h"
#include "model/Registro.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

const char *Clave = "\\Software\\Tarvelo\\Dravo 7\\7.2.8";

TEST(Idioma, InstalledLanguageFromTheStore) {
  auto Archivo = std::filesystem::temp_directory_path() / "dravo-idioma-test.ini";
  std::filesystem::remove(Archivo);
  // The store is global to the process, so the test points it at a temporary file and puts the
  // earlier path back at the end.
  TRegistro &R = TRegistro::Global();
  std::string Anterior = R.GetArchivo();
  R.SetArchivo(Archivo.string());
  EXPECT_EQ(GetLCIDInst(Clave), 0u) << "no store at all";
  // Blanks around the word and its case do not matter: this still gives 1033.
  R.EscribirTexto(Clave, "Language", "  english ");
  EXPECT_EQ(GetLCIDInst(Clave), 1033u);
  R.EscribirTexto(Clave, "Language", "ESPAÑOL");
  EXPECT_EQ(GetLCIDInst(Clave), 0u);
  // An arbitrary start value; it must come through untouched while no user language is stored.
  uint32_t L = 7;
  GetLCIDUser("\\Software\\Tarvelo\\Dravo 7", L);
  EXPECT_EQ(L, 7u) << "a missing value keeps the locale";
  SetLCIDUser("\\Software\\Tarvelo\\Dravo 7", 1036);
  GetLCIDUser("\\Software\\Tarvelo\\Dravo 7", L);
  EXPECT_EQ(L, 1036u);
  R.SetArchivo(Anterior);
  std::filesystem::remove(Archivo);
}

TEST(Idioma, EnglishTablesMessagesAndWords) {
  IniciarMotor();
  CargarIdioma(1033, "dravo");
  EXPECT_EQ(Cadenas.TiposDravo[1], "bars");
  EXPECT_EQ(Cadenas.Unidades[1], "Fractional");
  EXPECT_EQ(PalabrasBool().Verdaderas.front(), "yes");
  EXPECT_STREQ(EArchivoCorrupto().what(), "Damaged file");
  EXPECT_EQ(Cadenas.ParametrosRef[0], "#ID") << "parameter codes stay as stored";
  // The tables are global, so Spanish is put back, resources first and then the strings, before
  // the checks. The last call with locale 0 must leave them in Spanish for later tests too.
  Recursos::RestaurarEspanol();
  InicializarCadenas();
  EXPECT_EQ(Cadenas.TiposDravo[1], "barras");
  EXPECT_EQ(PalabrasBool().Verdaderas.front(), "si");
  CargarIdioma(0, "dravo");
  EXPECT_EQ(Cadenas.TiposDravo[1], "barras") << "locale 0 keeps Spanish";
}

} // namespace
