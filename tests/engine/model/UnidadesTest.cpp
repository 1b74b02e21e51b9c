// UnidadesTest.cpp - lengths in decimal, fractional and feet-and-inch units, both ways.
#include "model/Unidades.h"
#include "model/Cadenas.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include "model/Rtl.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The table type serves both directions: formatting goes from Interno to Texto, parsing from Texto
// to Interno.
struct TCasoUnidad {
  const char *Nombre;
  TUnidad Tipo;
  uint8_t Precision;
  const char *Simbolo;
  int64_t Interno;
  const char *Texto;
};

// A job whose units are set to the case's type, precision and symbol.
struct TUnidadesDe {
  TVix Vix;
  // U points into Vix, so it is valid only while this object lives, and Vix must stay declared
  // before it because members are initialised in that order.
  TUnidades *U;
  TUnidadesDe(TUnidad Tipo, uint8_t Precision, const char *Simbolo) : U(Vix.GetUnidades()) {
    // The type must come first: changing it resets the precision and can replace the symbol, which
    // would undo the two calls below.
    U->SetTipoUM(Tipo);
    U->SetPrecisionUM(Precision);
    U->SetSimboloUM(Simbolo);
  }
};

TEST(Unidades, FormatsInternalLengths) {
  // Precision means decimals in decimal units, but a power of two in fractional ones. With 4, an
  // inch has 16 units, so 40 is 2 1/2 and 6 is 3/8. In feet and inches with one decimal a foot is
  // 120 units: 1235 is ten feet and 35 tenths. In quarters, 4 * 13 + 2 is 13 1/2 inches, shown as
  // 1' 1 1/2". Zero is shown without its symbol.
  const TCasoUnidad Casos[] = {
      {"decimal", uDecimal, 2, " mm", 1234, "12.34 mm"},
      {"decimal whole", uDecimal, 2, " mm", 1200, "12 mm"},
      {"decimal small", uDecimal, 2, "", 5, "0.05"},
      {"decimal negative", uDecimal, 2, "", -5, "-0.05"},
      {"decimal tenth", uDecimal, 2, "", 50, "0.5"},
      {"zero", uDecimal, 2, " mm", 0, "0"},
      {"fraction", uFraccionaria, 4, "", 40, "2 1/2"},
      {"fraction only", uFraccionaria, 4, "", 6, "3/8"},
      {"feet and inches", uPiePulgadaDec, 1, "\"", 1235, "10' 3.5\""},
      {"whole feet", uPiePulgadaDec, 1, "\"", 1200, "10'"},
      {"feet fractions", uPiePulgadaFra, 2, "\"", 4 * 13 + 2, "1' 1 1/2\""},
  };
  for (const auto &C : Casos) {
    TUnidadesDe D(C.Tipo, C.Precision, C.Simbolo);
    EXPECT_EQ(D.U->IntToUM(C.Interno), C.Texto) << C.Nombre;
  }
}

// Digits beyond the precision are cut off, not rounded: 12.345 gives 1234 and, with precision 0,
// 1.7 gives 1. Fractions also round down, as 1/3 of 16 units is 5.33 and becomes 5. An empty text
// is zero and not an error.
TEST(Unidades, ParsesTypedLengths) {
  const TCasoUnidad Casos[] = {
      {"truncates beyond precision", uDecimal, 2, "", 1234, "12.345"},
      {"leading point", uDecimal, 2, "", 50, ".5"},
      {"comma", uDecimal, 2, "", 150, "1,5"},
      {"trailing point", uDecimal, 2, "", 700, "7."},
      {"precision 0", uDecimal, 0, "", 1, "1.7"},
      {"symbol in other case", uDecimal, 1, " mm", 125, "12.5 MM"},
      {"negative", uDecimal, 2, "", -250, " -2.5 "},
      {"empty", uDecimal, 2, "", 0, "  "},
      {"mixed fraction", uFraccionaria, 4, "", 40, "2 1/2"},
      {"fraction floors", uFraccionaria, 4, "", 5, "1/3"},
      {"whole inches", uFraccionaria, 4, "", 48, "3"},
      {"feet back", uPiePulgadaDec, 1, "\"", 1235, "10' 3.5\""},
      {"inches only", uPiePulgadaDec, 1, "\"", 35, "3.5\""},
  };
  for (const auto &C : Casos) {
    TUnidadesDe D(C.Tipo, C.Precision, C.Simbolo);
    EXPECT_EQ(D.U->UMToInt(C.Texto), C.Interno) << C.Nombre;
  }
}

TEST(Unidades, UnreadableTextsRaiseWithTheTextAsTyped) {
  struct {
    TUnidad Tipo;
    const char *Texto;
  } Malos[] = {{uFraccionaria, "1 2 3"}, {uFraccionaria, "1 2"},        {uFraccionaria, "1/0"},
               {uDecimal, "abc"},        {uDecimal, "99999999999999999999"}, {uDecimal, "1.2x"},
               {uFraccionaria, "999999999999999/1"}};
  for (const auto &M : Malos) {
    TUnidadesDe D(M.Tipo, 4, "");
    // The exception is caught by hand because its message is checked too: it must quote the text
    // exactly as typed. ADD_FAILURE reports a missing exception and lets the remaining rows run.
    try {
      D.U->UMToInt(M.Texto);
      ADD_FAILURE() << M.Texto;
    } catch (const EUnidades &E) {
      EXPECT_EQ(std::string(E.what()), std::string("El valor de dimensión \"") + M.Texto + "\" es incorrecto");
    }
  }
}

// The factor is two to the power of the precision in fractional units, so 3 gives 8. A new type
// sets it back to 1, so a caller has to set the precision again afterwards.
TEST(Unidades, TypeChangeResetsPrecisionAndFactor) {
  TVix Vix;
  TUnidades *U = Vix.GetUnidades();
  U->SetTipoUM(uFraccionaria);
  EXPECT_EQ(U->GetPrecisionUM(), 0);
  EXPECT_EQ(U->GetFactorUM(), 1);
  U->SetPrecisionUM(3);
  EXPECT_EQ(U->GetFactorUM(), 8);
  U->SetTipoUM(uPiePulgadaDec);
  EXPECT_EQ(U->GetFactorUM(), 1);
  EXPECT_EQ(U->GetSimboloUM(), "\"");
  // Negative scales are not stored: the ratio reads back as 1000 and the scale factor as 0.
  U->SetRazonEscalaUC(-4);
  EXPECT_EQ(U->GetRazonEscalaUC(), 1000.0);
  U->SetFactorEscalaUG(-2);
  EXPECT_EQ(U->GetFactorEscalaUG(), 0.0);
}

TEST(Unidades, AreasDoNotOverflow) {
  TVix Vix;
  Vix.GetUnidades()->SetPrecisionUM(5);
  // The cast comes before the product because the square of the largest length does not fit in 32
  // bits. Each side is divided by 1e5, hence the expected product of two quotients.
  EXPECT_DOUBLE_EQ(Vix.GetUnidades()->AreaIntToMed(int64_t(MaxInternalDim) * MaxInternalDim),
                   (MaxInternalDim / 1e5) * (MaxInternalDim / 1e5));
}

TEST(Unidades, InternalDimBoundsAndUserDim) {
  TVix Vix; // decimal, precision 2
  // The bound itself is allowed. At precision 2 it is 167772.15, and one internal unit more,
  // 167772.16, must throw with both the value and the limit in the message.
  EXPECT_EQ(Vix.InternalDim(MaxInternalDim / 100.0), MaxInternalDim);
  try {
    Vix.InternalDim(MaxInternalDim / 100.0 + 0.01);
    FAIL();
  } catch (const EOverflowDim &E) {
    EXPECT_NE(std::string(E.what()).find("167772.16"), std::string::npos);
    EXPECT_NE(std::string(E.what()).find("(167772.15)"), std::string::npos);
  }
  EXPECT_THROW(Vix.InternalDim(-1e300), EOverflowDim);
  // NaN compares false with both bounds, so it needs its own check.
  EXPECT_THROW(Vix.InternalDim(std::nan("")), EOverflowDim);
  EXPECT_EQ(Vix.InternalDim(-3), -300) << "a negative kerf converts as it is";
  EXPECT_DOUBLE_EQ(Vix.UserDim(Variant("12,5")), 12.5);
  Vix.GetUnidades()->SetSimboloUM(" mm");
  EXPECT_DOUBLE_EQ(Vix.UserDim(Variant("12.5 mm")), 12.5);
  EXPECT_THROW(Vix.UserDim(Variant("doce")), EUnidades);
  EXPECT_THROW(Vix.UserDim(Variant(std::numeric_limits<double>::infinity())), EUnidades);
}

// The first argument picks the property, and with it the way the value is shown. The last one
// decides whether zero appears: property 2 gives an empty text with false and "0" with true.
TEST(Formato, ValuesShownByTheirProperty) {
  TVix Vix;
  EXPECT_EQ(Vix.Formato(84, int32_t(-1), true), "Horizontal");
  EXPECT_EQ(Vix.Formato(2, 0.0, false), "");
  EXPECT_EQ(Vix.Formato(2, 0.0, true), "0");
  EXPECT_EQ(Vix.Formato(2, 12.346, true), "12.35");
  EXPECT_EQ(Vix.Formato(42, 0.5, true), "50.00");
  // Currency holds ten-thousandths, so 123456 is shown as 12.3456.
  EXPECT_EQ(Vix.Formato(12, Variant::Moneda(123456), true), "$12.3456");
  EXPECT_EQ(Vix.Formato(36, 2.5, true), "2.5 m2");
  EXPECT_EQ(Vix.Formato(118, 2.5, true), "2.5 m");
  EXPECT_EQ(Vix.Formato(128, Variant::Vector(1, 2), true), "(1, 2)");
  EXPECT_EQ(Vix.Formato(137, Variant::Vector(0, 1), true), "(0, 1) ang 90");
  EXPECT_EQ(Vix.Formato(MASCARA_CONFIG | 9, int32_t(1), true), "barras");
  EXPECT_EQ(Vix.Formato(MASCARA_CONFIG | 2, int32_t(3), true), "Pies y pulgadas fraccionarias");
  // Bars have no width, so the same value of property 36 now shows in metres instead of square
  // metres, and property 3 shows nothing.
  Vix.GetTecnologia()->SetTipoDravo(tcBarras);
  EXPECT_EQ(Vix.Formato(3, 5.0, true), "");
  EXPECT_EQ(Vix.Formato(36, 2.5, true), "2.5 m");
  Vix.SetModoAuto(true);
  EXPECT_EQ(Vix.Formato(8, Variant("auto"), true), "auto");
}

TEST(Formato, CncAndPictureFormats) {
  TVix Vix;
  Vix.GetUnidades()->SetPrecisionUG(0);
  EXPECT_EQ(Vix.FormatCNC(1.5), "2");
  Vix.GetUnidades()->SetPrecisionUG(3);
  EXPECT_EQ(Vix.FormatCNC(1.5), "1.5");
  // The percent sign is only appended, with no multiplication by 100, and the comma in "#,##0.00"
  // adds no separator. Sections after semicolons serve negative values and zero. The section
  // follows the rounded value, so 0.01 under "0.0" shows "cero", and -0.001 loses its minus sign.
  struct {
    const char *Formato;
    double X;
    const char *Texto;
  } Casos[] = {{"0.00", 3.14159, "3.14"},      {"0.####", 2.5, "2.5"},       {"0.####", 2.0, "2"},
               {"$0.0000", 12.5, "$12.5000"}, {"0.00%", 12.345, "12.35%"},  {"#,##0.00", 1234567.891, "1234567.89"},
               {"000", 7, "007"},             {"0.00;(0.00)", -2.5, "(2.50)"}, {"0.0;-0.0;cero", 0.01, "cero"},
               {"0.00", -0.001, "0.00"},      {"0.00E+00", 12345, "1.23E+04"}, {"\"x\"0", 5, "x5"},
               {"", 0.1, "0.1"},              {"0.0", 0.25, "0.3"}};
  for (const auto &C : Casos)
    EXPECT_EQ(Rtl::FormatFloat(C.Formato, C.X), C.Texto) << C.Formato;
}

TEST(Cadenas, TablesAndBooleanWords) {
  TVix Vix; // starts the engine
  EXPECT_EQ(Cadenas.DirsDravo[0], "Horizontal");
  // The index is the precision itself, counted from 0, so entry 4 is 1/16, or one over two to the
  // fourth.
  EXPECT_EQ(Cadenas.Precisiones[uPiePulgadaFra][4], "1/16");
  EXPECT_EQ(Cadenas.ProcesosCal[16], "Comprobando faltante de piezas");
  EXPECT_FALSE(Variant("").ComoBool());
  EXPECT_TRUE(Variant("Y").ComoBool());
  EXPECT_EQ(TSalida::FormatosDef()[fsRefPatron], "Patrón #000 (x#007): #006 #013");
}

} // namespace
