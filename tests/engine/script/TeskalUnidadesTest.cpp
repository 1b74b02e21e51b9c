// TeskalUnidadesTest.cpp - unit conversions and the job's display formats in
// scripts, against the readers and formatters the grids use.
#include "script/Teskal.h"

#include "model/Unidades.h"
#include "model/Vixorio.h"

#include <gtest/gtest.h>

namespace {

// Builds the whole message a failed script gives, so a case matches it character by character. The
// CRLF breaks count, and so does the space after the function name, as in "CONVMD ".
std::string Error(const std::string &Mensaje, const std::string &Funciones) {
  return "Error de ejecución en Teskal:\r\n" + Mensaje + "\r\n\r\nFunciones en ejecución:\r\n" + Funciones;
}

enum TTrabajo { Metrico, PulgadaDecimal, PiesFraccion, PiesDecimal };

// Metric: millimetres to 0.01, metres for consumption, centimetres for CNC.
// Decimal inch: 0.001 with the inch mark. Feet and inches: to 1/16 or 0.01.
// A script literal holds no double quote: the inch mark is (CAR 34).
void Preparar(TVix &V, TTrabajo Tipo) {
  // A reference to the job's own units object, so each setter below takes effect in V itself.
  // Settings a case leaves out keep the defaults of a new job: Metrico sets nothing for
  // consumption, yet CONVMC 2500 must give 2.5.
  TUnidades &U = *V.GetUnidades();
  switch (Tipo) {
  case Metrico:
    U.SetTipoUM(uDecimal);
    U.SetPrecisionUM(2);
    // CONVMG multiplies by this factor and CONVGM divides by it: 35 becomes 3.5 and back.
    U.SetFactorEscalaUG(0.1);
    break;
  case PulgadaDecimal:
    U.SetTipoUM(uDecimal);
    U.SetPrecisionUM(3);
    U.SetSimboloUM("\"");
    // Twelve inches to one consumption unit: CONVMC 18 gives 1.5 and CONVCM 2 gives 24.
    U.SetRazonEscalaUC(12);
    U.SetSimboloUC(" ft");
    break;
  case PiesFraccion:
    U.SetTipoUM(uPiePulgadaFra);
    // The precision depends on the unit type: 4 goes with sixteenths here, while 2 goes with
    // hundredths in PiesDecimal.
    U.SetPrecisionUM(4);
    break;
  case PiesDecimal:
    U.SetTipoUM(uPiePulgadaDec);
    U.SetPrecisionUM(2);
    break;
  }
}

// Runs the source in a new engine with V as its host and returns either the result as text or the
// exception's message. Cases that succeed and cases that fail can therefore share one string
// comparison.
std::string Correr(TVix &V, const std::string &Fuente) {
  TTeskal T(&V);
  try {
    return T.TextoResultado(T.Run(Fuente, false));
  } catch (const std::exception &E) {
    return E.what();
  }
}

struct TCasoUnidad {
  TTrabajo Trabajo;
  const char *Fuente;
  // A std::string rather than a literal pointer, because Error() builds some of the expected texts
  // at run time.
  std::string Esperado;
};

TEST(scriptUnidades, ConversionsReadAndShowLengthsAsTheGridsDo) {
  const TCasoUnidad Casos[] = {
      {Metrico, "(CONVMD \"12,5\")", "12.5"},
      {Metrico, "(CONVMD 3)", "3"},
      {Metrico, "(CONVMD \"7.25\")", "7.25"},
      {Metrico, "(CONVDM 12.3456)", "12.35"},
      {Metrico, "(CONVDM 0)", "0"},
      {Metrico, "(CONVMC 2500)", "2.5"},
      {Metrico, "(CONVMC \"1250,5\")", "1.2505"},
      {Metrico, "(CONVCM 2.5)", "2500"},
      {Metrico, "(CONVMG 35)", "3.5"},
      {Metrico, "(CONVGM 3.5)", "35"},
      {Metrico, "(CONVMD \"doce\")", Error("El valor de dimensión \"doce\" es incorrecto", "CONVMD ")},
      {PulgadaDecimal, "(CONVMD (CONCAD \"1.5\" (CAR 34)))", "1.5"},
      {PulgadaDecimal, "(CONVDM 2.25)", "2.25\""},
      {PulgadaDecimal, "(CONVMC 18)", "1.5"},
      {PulgadaDecimal, "(CONVCM 2)", "24"},
      {PulgadaDecimal, "(CONVMG 4)", "4"},
      {PiesFraccion, "(CONVMD (CONCAD \"1'6\" (CAR 34)))", "18"},
      {PiesFraccion, "(CONVMD \"1'6\")", "18"},
      {PiesFraccion, "(CONVMD \"3 1/2\")", "3.5"},
      {PiesFraccion, "(CONVMD (CONCAD \"2' 1/4\" (CAR 34)))", "24.25"},
      {PiesFraccion, "(CONVMD \"12,5\")", "12.5"},
      {PiesFraccion, "(CONVDM 18.5)", "1' 6 1/2\""},
      {PiesFraccion, "(CONVMD \"1'x\")", Error("El valor de dimensión \"1'x\" es incorrecto", "CONVMD ")},
      {PiesDecimal, "(CONVMD \"1'6.25\")", "18.25"},
      {PiesDecimal, "(CONVDM 18.25)", "1' 6.25\""},
  };
  for (const TCasoUnidad &C : Casos) {
    // A new job for each case, since Preparar sets only part of the units: the inch mark set for
    // PulgadaDecimal would otherwise stay on in later cases.
    TVix V;
    Preparar(V, C.Trabajo);
    // The preset prints as its enum number, 0 for Metrico to 3 for PiesDecimal.
    EXPECT_EQ(Correr(V, C.Fuente), C.Esperado) << C.Trabajo << " " << C.Fuente;
  }
}

// FORMATO with one letter is exactly the job's display of that kind.
TEST(scriptUnidades, OneLetterFormatsAreTheJobsDisplayFormats) {
  TVix V;
  Preparar(V, PiesFraccion);
  // Most expected texts come from V's own formatters, so these rows check which formatter a letter
  // selects, not the text itself. The "$" row passes 3.5 to the script but 35000 to FormatMone,
  // which takes ten-thousandths.
  struct TCaso {
    const char *Fuente;
    std::string Esperado;
  } Casos[] = {
      {"(FORMATO 18.5 \"M\")", V.FormatMedida(18.5)},
      {"(FORMATO 18.5 \"m\")", V.FormatMedida(18.5)},
      {"(FORMATO 2.5 \"A\")", V.FormatArea(2.5, false)},
      {"(FORMATO 2.5 \"l\")", V.FormatArea(2.5, true)},
      {"(FORMATO 0.25 \"%\")", V.FormatPorc(0.25)},
      {"(FORMATO 1234.5 \"#\")", V.FormatNum(1234.5)},
      {"(FORMATO 3.5 \"$\")", V.FormatMone(35000)},
      {"(FORMATO 1.23456 \"G\")", V.FormatCNC(1.23456)},
      {"(FORMATO 0.25)", V.Formato(0, Variant(0.25), true)},
      {"(FORMATO 1.5 \"0.00\")", "1.50"},
      {"(FORMATO 1 \"Z\")", Error("No esperado \"Z\"", "FORMATO ")},
      {"(FORMATO 1 \"M\" 5)", Error("Tipo de dato incorrecto", "FORMATO ")},
  };
  for (const TCaso &C : Casos)
    EXPECT_EQ(Correr(V, C.Fuente), C.Esperado) << C.Fuente;
  // What the formats give in a metric job, spelt out once.
  TVix M;
  Preparar(M, Metrico);
  EXPECT_EQ(Correr(M, "(FORMATO 2.5 \"A\")"), M.FormatNum(2.5) + " m2");
  EXPECT_EQ(Correr(M, "(FORMATO 1.256 \"g\")"), "1.26");
}

// The job argument chooses whose units; without a job there are none.
TEST(scriptUnidades, TheJobArgumentChoosesTheUnits) {
  // Both jobs are declared before the engine and so outlive it, as it holds pointers to them.
  TVix Pies, Metros;
  Preparar(Pies, PiesFraccion);
  Preparar(Metros, Metrico);
  TTeskal T(&Metros);
  // Compiling a fragment that names P comes first, so that Slot(1) can be given the job before Run
  // uses P in the same engine.
  T.Compila("(+ P)", true);
  T.Slot(1) = Variant::Objeto(&Pies);
  // Without a job argument CONVDM uses the host's metric units, giving 18.5; with P the same
  // length reads as 12 + 6 1/2 inches.
  EXPECT_EQ(T.TextoResultado(T.Run("(CONCAD (CONVDM 18.5) \"|\" (CONVDM 18.5 P))", false)), "18.5|1' 6 1/2\"");
  TTeskal SinTrabajo;
  // Run is called directly because Correr needs a job and would turn the exception into text,
  // losing the type checked here.
  EXPECT_THROW(SinTrabajo.Run("(CONVMD 1)", false), ETeskal);
  EXPECT_THROW(SinTrabajo.Run("(FORMATO 1 \"M\")", false), ETeskal);
}

} // namespace
