// TecnologiaTest.cpp - the cutting technology: bar rules, clamps, the
// optimiser's limits, the job-file record of every version and the options.
#include "model/Material.h"
#include "model/Tecnologia.h"

#include "model/Flujo.h"
#include "model/Patron.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include "Registros.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Patterns are cut from the current material, which needs a size.
void ConMaterial(TVix &Vix) {
  // The tests that clear a solution call this before Agregar on the patterns. The size, 1000 long
  // by 500 wide, only has to be non-zero, because no expectation reads it.
  TMaterial *M = Vix.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
}

using namespace registros;

// The five values every version begins with.
void Cabecera(TWriter &W, int32_t Tipo = tcPlanchas) {
  // The record carries no field names, so these five writes must stay in this order and with these
  // types. The 45 is the shape rotation that OldRecords reads back with GetRotacionFormas.
  W.WriteInteger(Tipo);
  W.WriteBoolean(true);  // HabilitarReuti
  W.WriteBoolean(false); // RotarPiezas
  W.WriteInteger(45);
  W.WriteBoolean(true); // ReflejarFormas
}

// Other cases lean on these starting values. BarJobHidesSheetValues, for example, calls sheet-only
// setters at once, which works only because a fresh job is a sheet job, and
// LengthSettersIgnoreTinyChanges needs a left margin of 0.
TEST(Tecnologia, Defaults) {
  TVix Vix;
  TTecnologia &T = *Vix.GetTecnologia();
  EXPECT_EQ(T.GetTipoDravo(), tcPlanchas);
  EXPECT_FALSE(T.GetHabilitarReuti());
  EXPECT_TRUE(T.GetRotarPiezas());
  EXPECT_EQ(T.GetRotacionFormas(), 1);
  EXPECT_FALSE(T.GetReflejarFormas());
  EXPECT_EQ(T.GetDistanciaPiezas(), 0.0f);
  EXPECT_EQ(T.GetNivelDravo(), 0);
  EXPECT_FALSE(T.GetSolaparPiezas());
}

// A bar job masks the sheet values in the getters but does not erase them. The case stores sheet
// values, switches to bars, checks that they read as zero or false, and switches back to see the
// stored values again.
TEST(Tecnologia, BarJobHidesSheetValues) {
  TVix Vix;
  TTecnologia &T = *Vix.GetTecnologia();
  T.SetNivelDravo(3);
  T.SetDravoMaximo(2000);
  T.SetAnchoReuti(150);
  T.SetMargen(mInf, 4);
  T.SetMargen(mSup, 6);
  T.SetTipoDravo(tcBarras);
  EXPECT_EQ(T.GetNivelDravo(), 0);
  EXPECT_EQ(T.GetDravoMaximo(), 0.0f);
  EXPECT_EQ(T.GetAnchoReuti(), 0.0f);
  EXPECT_FALSE(T.GetRotarPiezas());
  EXPECT_EQ(T.GetMargen(mInf), 0.0f);
  EXPECT_EQ(T.GetMargen(mSup), 0.0f);
  // Sheet-only setters are ignored in a bar job.
  T.SetDravoMaximo(10);
  T.SetMargen(mInf, 9);
  // Back in sheet mode the longest cut is 2000 and not 10, and the bottom margin is 4 and not 9.
  // The two calls made in bar mode were therefore dropped, not kept for later.
  T.SetTipoDravo(tcPlanchas);
  EXPECT_EQ(T.GetNivelDravo(), 3);
  EXPECT_EQ(T.GetDravoMaximo(), 2000.0f);
  EXPECT_EQ(T.GetAnchoReuti(), 150.0f);
  EXPECT_TRUE(T.GetRotarPiezas());
  EXPECT_EQ(T.GetMargen(mInf), 4.0f);
  EXPECT_EQ(T.GetMargen(mSup), 6.0f);
}

TEST(Tecnologia, MarginsText) {
  TVix Vix;
  TTecnologia &T = *Vix.GetTecnologia();
  // The order is left, right, bottom, top. A comma separates values even without a space after it,
  // so "2,5" is not two and a half: it gives 2 to the right and 5 to the bottom. The top then
  // takes 3, and the fifth value, -4, is ignored.
  T.SetMargenes("1, 2,5, 3, -4");
  EXPECT_EQ(T.GetMargen(mIzq), 1.0f);
  EXPECT_EQ(T.GetMargen(mDer), 2.0f);
  EXPECT_EQ(T.GetMargen(mInf), 5.0f);
  EXPECT_EQ(T.GetMargen(mSup), 3.0f);
  T.SetMargenes("1, 2, 3, 4");
  EXPECT_EQ(T.GetMargenes(), "1, 2, 3, 4");
  // Bars have only the left and right margins, so the text shrinks to two values.
  T.SetTipoDravo(tcBarras);
  EXPECT_EQ(T.GetMargenes(), "1, 2");
  // Four values given to a bar job change just the first two. The stored 3 and 4 for bottom and
  // top reappear once the job is a sheet job again, which gives "7, 8, 3, 4".
  T.SetMargenes("7, 8, 9, 10");
  T.SetTipoDravo(tcPlanchas);
  EXPECT_EQ(T.GetMargenes(), "7, 8, 3, 4");
}

// The stored step matches the greatest common divisor of the given angle and 180: 270 gives 90,
// 100 gives 20 and 7 gives 1. The sign is dropped, so -90 gives 90. A full turn of 360 is stored
// as 0, the same as no rotation, while 180 stays 180.
TEST(Tecnologia, RotationStepsAreDivisorsOf180) {
  const struct {
    int32_t Dado, Guardado;
  } Casos[] = {{270, 90}, {7, 1}, {360, 0}, {-90, 90}, {100, 20}, {0, 0}, {180, 180}};
  for (const auto &C : Casos) {
    TVix Vix;
    Vix.GetTecnologia()->SetRotacionFormas(C.Dado);
    EXPECT_EQ(Vix.GetTecnologia()->GetRotacionFormas(), C.Guardado) << C.Dado;
  }
}

TEST(Tecnologia, SetterClamps) {
  // Each row pairs a setter with the getter that shows its effect. The getters return floats and
  // integers, and the common double return type lets one loop check both.
  const struct {
    const char *Caso;
    std::function<void(TTecnologia &)> Poner;
    std::function<double(const TTecnologia &)> Leer;
    double Esperado;
  } Casos[] = {
      {"negative smallest remnant", [](TTecnologia &T) { T.SetSobranteMinimo(-5); },
       [](const TTecnologia &T) { return T.GetSobranteMinimo(); }, 0},
      {"negative grip", [](TTecnologia &T) { T.SetLongitudAgarre(-1); },
       [](const TTecnologia &T) { return T.GetLongitudAgarre(); }, 0},
      {"negative kerf is its size", [](TTecnologia &T) { T.SetDistanciaPiezas(-4); },
       [](const TTecnologia &T) { return T.GetDistanciaPiezas(); }, 4},
      {"stages above 255", [](TTecnologia &T) { T.SetNivelDravo(300); },
       [](const TTecnologia &T) { return T.GetNivelDravo(); }, 255},
      {"negative stages", [](TTecnologia &T) { T.SetNivelDravo(-3); },
       [](const TTecnologia &T) { return T.GetNivelDravo(); }, 0},
      {"cuts per pattern above 65535", [](TTecnologia &T) { T.SetDravosPatron(70000); },
       [](const TTecnologia &T) { return T.GetDravosPatron(); }, 65535},
      {"negative pieces per pattern", [](TTecnologia &T) { T.SetPiezasPatron(-2); },
       [](const TTecnologia &T) { return T.GetPiezasPatron(); }, 0},
      {"negative margin", [](TTecnologia &T) { T.SetMargen(mDer, -3); },
       [](const TTecnologia &T) { return T.GetMargen(mDer); }, 0},
      {"lengths snap to the unit grid", [](TTecnologia &T) { T.SetLargoReuti(12.3449); },
       [](const TTecnologia &T) { return T.GetLargoReuti(); }, 12.34f},
  };
  // A new job for each row keeps one setter's effect out of the next row. The comparison is made
  // in single precision because a value such as 12.34 has no exact binary form and the expected
  // value is itself a float.
  for (const auto &C : Casos) {
    TVix Vix;
    C.Poner(*Vix.GetTecnologia());
    EXPECT_FLOAT_EQ(C.Leer(*Vix.GetTecnologia()), C.Esperado) << C.Caso;
  }
}

// The change notice fires only when the stored length really changes. Going from 5 to 5 + 1e-10,
// or setting a margin of 0 to 0, counts as no change, so the counter goes to 1, stays there, and
// reaches 2 with the margin of 2.
TEST(Tecnologia, LengthSettersIgnoreTinyChanges) {
  TVix Vix;
  int Avisos = 0;
  Vix.AlModificar = [&](TObjeto *) { ++Avisos; };
  TTecnologia &T = *Vix.GetTecnologia();
  T.SetSobranteMinimo(5);
  EXPECT_EQ(Avisos, 1);
  T.SetSobranteMinimo(5 + 1e-10);
  T.SetMargen(mIzq, 0);
  EXPECT_EQ(Avisos, 1);
  T.SetMargen(mIzq, 2);
  EXPECT_EQ(Avisos, 2);
}

// The kerf keeps its size, and the overlap switch makes the getter return it negative. The sign
// carries through to the optimiser's parameters in internal units: -3 at 100 units each is -300.
TEST(Tecnologia, OverlapGivesNegativeKerf) {
  TVix Vix;
  TTecnologia &T = *Vix.GetTecnologia();
  T.SetDistanciaPiezas(3);
  T.SetSolaparPiezas(true);
  EXPECT_EQ(T.GetDistanciaPiezas(), -3.0f);
  TTecnos P;
  T.ParametrosCalculo(P);
  EXPECT_EQ(P.DistanciaPiezas, -300);
}

// Zero means "no limit" in the technology, but the optimiser receives the largest 32-bit integer
// instead, together with a Limitar flag that is false. A limit that is set turns its flag on.
TEST(Tecnologia, ParametrosCalculo) {
  TVix Vix;
  TTecnologia &T = *Vix.GetTecnologia();
  TTecnos P;
  T.ParametrosCalculo(P);
  EXPECT_EQ(P.DravoMaximo, 2147483647);
  EXPECT_EQ(P.NivelDravo, 2147483647);
  EXPECT_EQ(P.PiezasPatron, 2147483647);
  EXPECT_EQ(P.DravosPatron, 2147483647);
  EXPECT_FALSE(P.LimitarNivel);
  EXPECT_FALSE(P.LimitarPiezas);
  EXPECT_FALSE(P.LimitarDravos);
  EXPECT_FALSE(P.ConAgarreFormas);

  // Lengths are converted to internal units, 100 to one user unit at the default precision, so
  // 2500 becomes 250000 and 12.5 becomes 1250. Stage, piece and cut counts pass through unscaled.
  T.SetDravoMaximo(2500);
  T.SetNivelDravo(3);
  T.SetPiezasPatron(40);
  T.SetDravosPatron(90);
  T.SetSobranteMinimo(10);
  T.SetLongitudAgarre(12.5);
  T.SetAgarreFormas(2);
  T.ParametrosCalculo(P);
  EXPECT_EQ(P.DravoMaximo, 250000);
  EXPECT_EQ(P.NivelDravo, 3);
  EXPECT_EQ(P.PiezasPatron, 40);
  EXPECT_EQ(P.DravosPatron, 90);
  EXPECT_EQ(P.SobranteMinimo, 1000);
  EXPECT_EQ(P.LongitudAgarre, 1250);
  EXPECT_EQ(P.AgarreFormas, 200);
  EXPECT_TRUE(P.LimitarNivel && P.LimitarPiezas && P.LimitarDravos && P.ConAgarreFormas);

  // A bar job has no stages and no longest cut, whatever is stored.
  T.SetTipoDravo(tcBarras);
  // P still holds 3 stages and a longest cut of 250000 from the call before, so ParametrosCalculo
  // must overwrite both and also turn LimitarNivel off again.
  T.ParametrosCalculo(P);
  EXPECT_EQ(P.NivelDravo, 2147483647);
  EXPECT_EQ(P.DravoMaximo, 2147483647);
  EXPECT_FALSE(P.LimitarNivel);
}

// While reuse is disabled the limits are infinite, so no finite size can reach them. Once it is
// enabled, an unset length gives the smallest step, 0.01, instead of 0. In a bar job the width
// limit is 0 even though 200 is stored.
TEST(Tecnologia, ReusableRemnantLimits) {
  TVix Vix;
  TTecnologia &T = *Vix.GetTecnologia();
  EXPECT_TRUE(std::isinf(T.LSRUser()));
  EXPECT_TRUE(std::isinf(T.ASRUser()));
  EXPECT_TRUE(std::isinf(T.CMUser()));
  T.SetHabilitarReuti(true);
  EXPECT_DOUBLE_EQ(T.LSRUser(), 0.01); // one internal unit
  T.SetLargoReuti(300);
  T.SetAnchoReuti(200);
  EXPECT_DOUBLE_EQ(T.LSRUser(), 300);
  EXPECT_DOUBLE_EQ(T.ASRUser(), 200);
  T.SetTipoDravo(tcBarras);
  EXPECT_DOUBLE_EQ(T.ASRUser(), 0);
}

// Changing the cut kind would invalidate existing patterns, so the job asks first. The answer "no"
// raises ELimpiarSolucion, and both the kind and the pattern must be as before. The answer "yes"
// removes the pattern and then the change goes through.
TEST(Tecnologia, RefusedClearingLeavesTheKindUnchanged) {
  TVix Vix;
  ConMaterial(Vix);
  Vix.GetPatrones()->Agregar();
  // The replies are scripted through the host services, and the cast to a reference throws
  // std::bad_cast if the test runs with any other host.
  auto &Servicios = dynamic_cast<TServiciosSinPantalla &>(Host());
  Servicios.Respuestas = {mrNo};
  EXPECT_THROW(Vix.GetTecnologia()->SetTipoDravo(tcBarras), ELimpiarSolucion);
  EXPECT_EQ(Vix.GetTecnologia()->GetTipoDravo(), tcPlanchas);
  EXPECT_EQ(Vix.GetPatrones()->Contador(), 1);
  Servicios.Respuestas = {mrYes};
  Vix.GetTecnologia()->SetTipoDravo(tcBarras);
  EXPECT_EQ(Vix.GetTecnologia()->GetTipoDravo(), tcBarras);
  EXPECT_EQ(Vix.GetPatrones()->Contador(), 0);
}

// In configuration mode the kind changes at once, but the patterns stay and the work is noted as
// pending flags. The flags share one bit mask, so each is tested with & and not by equality.
TEST(Tecnologia, ConfigurationModeOnlyRecordsTheClearing) {
  TVix Vix;
  ConMaterial(Vix);
  Vix.GetPatrones()->Agregar();
  Vix.SetModoConfig(true);
  Vix.GetTecnologia()->SetTipoDravo(tcBarras);
  EXPECT_EQ(Vix.GetPatrones()->Contador(), 1);
  EXPECT_TRUE(Vix.GetConfigPendiente() & cpLimpiarSol);
  EXPECT_TRUE(Vix.GetConfigPendiente() & cpActualizarDatos);
}

// The kerf is still 0 here, so the overlap switch does not alter its value, yet the switch alone
// must record that grown shapes need rebuilding.
TEST(Tecnologia, KerfChangesRebuildGrownShapes) {
  TVix Vix;
  Vix.SetModoConfig(true);
  Vix.GetTecnologia()->SetSolaparPiezas(true);
  EXPECT_TRUE(Vix.GetConfigPendiente() & cpActualizarFigurasCrecidas);
}

// A technology with a distinct value in every field.
void Llenar(TTecnologia &T) {
  // Every boolean is set to the opposite of its default, so a flag lost in a copy or a record
  // shows up. Fractions such as 4.25 and 0.5 are exact in single precision, which allows plain
  // equality checks later.
  T.SetHabilitarReuti(true);
  T.SetRotarPiezas(false);
  T.SetRotacionFormas(45);
  T.SetReflejarFormas(true);
  T.SetSobranteMinimo(11);
  T.SetDravoMaximo(2500.5);
  T.SetDistanciaPiezas(4.25);
  T.SetLongitudAgarre(13);
  T.SetAgarreFormas(14);
  T.SetMargenes("1, 2, 3, 4");
  T.SetLargoReuti(300);
  T.SetAnchoReuti(200);
  T.SetNivelDravo(3);
  T.SetPiezasPatron(50);
  T.SetDravosPatron(60);
  T.SetMargenPiezas(0.5);
  T.SetSolaparPiezas(true);
}

// Comparing whole records covers the fields that have no expectation of their own. A field added
// to the record should also be set in Llenar, or its loss would go unnoticed here.
TEST(Tecnologia, RecordRoundTripAndCopy) {
  TVix A, B;
  Llenar(*A.GetTecnologia());
  std::string Datos = Registro(*A.GetTecnologia());
  Leer(*B.GetTecnologia(), Datos, VersionActual);
  EXPECT_EQ(Registro(*B.GetTecnologia()), Datos);
  EXPECT_EQ(B.GetTecnologia()->GetMargenes(), "1, 2, 3, 4");
  // Llenar stored a kerf of 4.25 with overlap on, so the reader must restore both the size and the
  // switch to give -4.25.
  EXPECT_EQ(B.GetTecnologia()->GetDistanciaPiezas(), -4.25f);

  auto Copia = A.GetTecnologia()->Copia();
  EXPECT_EQ(Registro(*Copia), Datos);
  B.SetTecnologia(*A.GetTecnologia());
  EXPECT_EQ(Registro(*B.GetTecnologia()), Datos);
}

TEST(Tecnologia, OldRecords) {
  // Before 713: ten doubles, the top margin before the bottom one, no grip for shapes.
  {
    TVix Vix;
    std::string Datos = Bytes([](TWriter &W) {
      Cabecera(W);
      // In order: smallest remnant, longest cut, kerf, grip, left, right, top and bottom margins,
      // then reusable length and width. The 30 and 40 differ so that a swap of top and bottom is
      // seen.
      for (double D : {10.0, 2000.0, 4.0, 12.0, 1.0, 2.0, 30.0, 40.0, 300.0, 200.0})
        W.WriteDouble(D);
      for (int32_t N : {3, 50, 60})
        W.WriteInteger(N);
    });
    TTecnologia &T = *Vix.GetTecnologia();
    Leer(T, Datos, 712);
    EXPECT_EQ(T.GetSobranteMinimo(), 10.0f);
    EXPECT_EQ(T.GetDravoMaximo(), 2000.0f);
    EXPECT_EQ(T.GetDistanciaPiezas(), 4.0f);
    EXPECT_EQ(T.GetLongitudAgarre(), 12.0f);
    EXPECT_EQ(T.GetAgarreFormas(), 0.0f);
    EXPECT_EQ(T.GetMargen(mSup), 30.0f);
    EXPECT_EQ(T.GetMargen(mInf), 40.0f);
    EXPECT_EQ(T.GetLargoReuti(), 300.0f);
    EXPECT_EQ(T.GetAnchoReuti(), 200.0f);
    EXPECT_EQ(T.GetDravosPatron(), 60);
    EXPECT_EQ(T.GetRotacionFormas(), 45);
    EXPECT_TRUE(T.GetHabilitarReuti());
  }
  // 713: eleven singles and the integers; 714..721 one more single, dropped;
  // from 722 the piece margin (never negative) and the overlap switch.
  const struct {
    // The versions sit on both sides of each format change. Final also serves as the expected
    // overlap switch, since older records do not carry one and must leave it off.
    int32_t Version;
    bool SingleExtra, Final;
  } Casos[] = {{713, false, false}, {714, true, false}, {720, true, false}, {721, true, false}, {722, false, true}};
  for (const auto &C : Casos) {
    TVix Vix;
    std::string Datos = Bytes([&](TWriter &W) {
      Cabecera(W);
      // The fifth single, 7, is the grip for shapes, absent from the older format. Here 40, the
      // bottom margin, comes before 30, the top one.
      for (float F : {10.0f, 2000.0f, 4.0f, 12.0f, 7.0f, 1.0f, 2.0f, 40.0f, 30.0f, 300.0f, 200.0f})
        W.WriteSingle(F);
      for (int32_t N : {3, 50, 60})
        W.WriteInteger(N);
      // The dropped 99 must still be read past, and it must not end up in the piece margin, which
      // is expected to stay 0.
      if (C.SingleExtra)
        W.WriteSingle(99);
      if (C.Final) {
        W.WriteSingle(-2);
        W.WriteBoolean(true);
      }
    });
    TTecnologia &T = *Vix.GetTecnologia();
    Leer(T, Datos, C.Version);
    EXPECT_EQ(T.GetAgarreFormas(), 7.0f) << C.Version;
    EXPECT_EQ(T.GetMargen(mInf), 40.0f) << C.Version;
    EXPECT_EQ(T.GetMargen(mSup), 30.0f) << C.Version;
    EXPECT_EQ(T.GetMargenPiezas(), 0.0f) << C.Version;
    EXPECT_EQ(T.GetSolaparPiezas(), C.Final) << C.Version;
  }
}

TEST(Tecnologia, DamagedRecords) {
  // Builds a complete record in the current layout with chosen bad values. The kerf is the third
  // single, hence K == 2. The other ten lengths are -1 and the pieces per pattern are -5, so the
  // last block can check that they come back as 0.
  auto Con = [](int32_t Tipo, int32_t Rotacion, int32_t Nivel, int32_t Dravos, float Kerf) {
    return Bytes([=](TWriter &W) {
      W.WriteInteger(Tipo);
      W.WriteBoolean(false);
      W.WriteBoolean(true);
      W.WriteInteger(Rotacion);
      W.WriteBoolean(false);
      for (int K = 0; K < 11; ++K)
        W.WriteSingle(K == 2 ? Kerf : -1.0f);
      for (int32_t N : {Nivel, -5, Dravos})
        W.WriteInteger(N);
      W.WriteSingle(0);
      W.WriteBoolean(false);
    });
  };
  {
    // An unknown cut kind is refused.
    TVix Vix;
    std::string D = Con(5, 1, 0, 0, 0);
    TReader R(D);
    EXPECT_THROW(Vix.GetTecnologia()->Read(R, VersionActual), EArchivoCorrupto);
  }
  {
    // A length that is no number is refused.
    TVix Vix;
    // NaN compares false with every number, so a clamp made of comparisons may let it through. It
    // needs a check of its own, and the reader must throw.
    std::string D = Con(0, 1, 0, 0, NAN);
    TReader R(D);
    EXPECT_THROW(Vix.GetTecnologia()->Read(R, VersionActual), EArchivoCorrupto);
  }
  {
    // Values the setters would refuse are brought into their ranges.
    TVix Vix;
    TTecnologia &T = *Vix.GetTecnologia();
    // The results are those of the setters: rotation 7 becomes 1, stages 999 become 255, cuts
    // 100000 become 65535, and the kerf of -3 becomes its size, 3.
    Leer(T, Con(0, 7, 999, 100000, -3), VersionActual);
    EXPECT_EQ(T.GetRotacionFormas(), 1);
    EXPECT_EQ(T.GetNivelDravo(), 255);
    EXPECT_EQ(T.GetDravosPatron(), 65535);
    EXPECT_EQ(T.GetPiezasPatron(), 0);
    EXPECT_EQ(T.GetDistanciaPiezas(), 3.0f);
    EXPECT_EQ(T.GetSobranteMinimo(), 0.0f);
    EXPECT_EQ(T.GetMargen(mIzq), 0.0f);
  }
}

TEST(Tecnologia, Escalar) {
  TVix Vix;
  TTecnologia &T = *Vix.GetTecnologia();
  Llenar(T);
  int Avisos = 0;
  // Installed after Llenar, so the notices of its setters are not counted and the expected total
  // for Escalar is zero.
  Vix.AlModificar = [&](TObjeto *) { ++Avisos; };
  // Each length is multiplied by ten: 11 becomes 110, and the kerf of 4.25 becomes 42.5, still
  // shown negative because overlap is on. Counts such as the 3 stages are not lengths and stay as
  // they are.
  T.Escalar(10);
  EXPECT_EQ(Avisos, 0);
  EXPECT_EQ(T.GetSobranteMinimo(), 110.0f);
  EXPECT_EQ(T.GetDistanciaPiezas(), -42.5f);
  EXPECT_EQ(T.GetMargen(mSup), 40.0f);
  EXPECT_EQ(T.GetMargenPiezas(), 5.0f);
  EXPECT_EQ(T.GetAgarreFormas(), 140.0f);
  EXPECT_EQ(T.GetNivelDravo(), 3);
}

// The options are reached as property 96 with the option number as index. Written values go
// through the same limits as the setters, so 14 turns 300 into 255, 16 turns 70000 into 65535 and
// 18 turns 270 into 90. Option 9 accepts a name or a number, and an unknown word reads as 0.
TEST(Tecnologia, ConfigurationOptions) {
  const struct {
    int32_t N;
    Variant Valor;
    Variant Leido;
  } Casos[] = {
      {9, Variant("BARRAS"), Variant(int32_t(1))},
      {9, Variant("0"), Variant(int32_t(0))},
      {9, Variant("nada"), Variant(int32_t(0))},
      {10, Variant("12,5"), Variant(12.5)},
      {10, Variant(-3.0), Variant(3.0)},
      {11, Variant("7"), Variant(7.0)},
      {12, Variant(2500.0), Variant(2500.0)},
      {13, Variant("3,25"), Variant(3.25)},
      {14, Variant("300"), Variant(int32_t(255))},
      {15, Variant(int32_t(8)), Variant(int32_t(8))},
      {16, Variant(int32_t(70000)), Variant(int32_t(65535))},
      {17, Variant(false), Variant(false)},
      {18, Variant("270"), Variant(int32_t(90))},
      {19, Variant(true), Variant(true)},
      {20, Variant("1, 2, 3, 4"), Variant("1, 2, 3, 4")},
      {21, Variant(int32_t(1)), Variant(true)},
      {22, Variant("300"), Variant(300.0)},
      {23, Variant("200"), Variant(200.0)},
      {24, Variant("1,5"), Variant(1.5)},
      {25, Variant(2.0), Variant(2.0)},
      {26, Variant(3.0), Variant(3.0)},
      {27, Variant(4.0), Variant(4.0)},
      {87, Variant("6"), Variant(6.0)},
      {88, Variant("0,5"), Variant(0.5)},
      {91, Variant(true), Variant(true)},
  };
  for (const auto &C : Casos) {
    TVix Vix;
    Vix.SetAProp(96, C.N, C.Valor);
    // Variants of different kinds can be equal, as 1 and 1.0 are, so this comparison does not
    // prove the kind of the value read. The GetTipo checks at the end do that.
    EXPECT_TRUE(Vix.GetAProp(96, C.N) == C.Leido) << "option " << C.N << " read " << Vix.GetAProp(96, C.N).ComoTexto();
  }
  TVix Vix;
  // Option numbers 89 and 90 lie between valid ones and are refused, on reading as well as on
  // writing. A length that cannot be read raises EUnidades instead.
  EXPECT_THROW(Vix.GetAProp(96, 89), EConfigInvalida);
  EXPECT_THROW(Vix.SetAProp(96, 90, Variant(1.0)), EConfigInvalida);
  EXPECT_THROW(Vix.SetAProp(96, 10, Variant("doce")), EUnidades);
  // Reading gives the getters' values: the cut type as an integer, lengths as doubles.
  EXPECT_EQ(Vix.GetAProp(96, 9).GetTipo(), TTipoVar::Integer);
  EXPECT_EQ(Vix.GetAProp(96, 10).GetTipo(), TTipoVar::Double);
  EXPECT_EQ(Vix.GetAProp(96, 17).GetTipo(), TTipoVar::Boolean);
}

} // namespace
