// SalidaTest.cpp - placement, design and output settings: setters, side
// effects, the records of every version and the options.
#include "model/Salida.h"

#include "model/Diseno.h"
#include "model/Flujo.h"
#include "model/Tecnologia.h"
#include "model/Ubicacion.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include "Registros.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace registros;

// A job that counts the resets of its pattern filter.
class TVixFiltro : public TVix {
public:
  // Counts calls only. The override does not call the TVix version, so whatever the base does
  // there is skipped in the tests that use this class.
  int Filtros = 0;
  void QuitarFiltro() override { ++Filtros; }
};

// --- Placement settings ------------------------------------------------------------------------

TEST(Ubicacion, SetterRules) {
  // Each row pairs a setter with its getter. The getters return double so that integer and real
  // settings share one table. The expected angles equal the greatest common divisor with 360: 270
  // gives 90, 100 gives 20, and -90 gives 90 once the sign is dropped; 0 stays 0.
  const struct {
    const char *Caso;
    std::function<void(TUbicacion &)> Poner;
    std::function<double(const TUbicacion &)> Leer;
    double Esperado;
  } Casos[] = {
      {"puzzle rotation 270", [](TUbicacion &U) { U.SetRotPuzle(270); }, [](const TUbicacion &U) { return U.GetRotPuzle(); }, 90},
      {"manual rotation 0", [](TUbicacion &U) { U.SetRotManual(0); }, [](const TUbicacion &U) { return U.GetRotManual(); }, 0},
      {"repetition rotation -90", [](TUbicacion &U) { U.SetRotRepe(-90); }, [](const TUbicacion &U) { return U.GetRotRepe(); }, 90},
      {"fill rotation 100", [](TUbicacion &U) { U.SetRotRelle(100); }, [](const TUbicacion &U) { return U.GetRotRelle(); }, 20},
      {"multiplicity 0", [](TUbicacion &U) { U.SetMulFormas(0); }, [](const TUbicacion &U) { return U.GetMulFormas(); }, 1},
      {"approximation 0", [](TUbicacion &U) { U.SetAproxLin(0); }, [](const TUbicacion &U) { return U.GetAproxLin(); }, 1e-6},
      {"negative area length", [](TUbicacion &U) { U.SetLargoArea(-500); }, [](const TUbicacion &U) { return U.GetLargoArea(); }, 500},
      {"negative puzzle width", [](TUbicacion &U) { U.SetAnchoPuzle(-5); }, [](const TUbicacion &U) { return U.GetAnchoPuzle(); }, 5},
      {"fit hardness as given", [](TUbicacion &U) { U.SetEncajeParejas(70); }, [](const TUbicacion &U) { return U.GetEncajeParejas(); }, 70},
  };
  // A new job for each row keeps one setting from affecting the next, and the row's text
  // identifies a failure.
  for (const auto &C : Casos) {
    TVix Vix;
    C.Poner(*Vix.GetUbicacion());
    EXPECT_DOUBLE_EQ(C.Leer(*Vix.GetUbicacion()), C.Esperado) << C.Caso;
  }
}

TEST(Ubicacion, DefaultsAndApproximationRebuildsShapes) {
  TVix Vix;
  TUbicacion &U = *Vix.GetUbicacion();
  EXPECT_EQ(U.GetLargoArea(), 3000);
  EXPECT_EQ(U.GetAnchoArea(), 2000);
  EXPECT_EQ(U.GetFases(), 8195);
  EXPECT_EQ(U.GetRepeticion(), 1057);
  EXPECT_EQ(U.GetPuzle(), 256);
  EXPECT_EQ(U.GetRelleno(), 256);
  EXPECT_EQ(U.GetRotPuzle(), 180);
  EXPECT_DOUBLE_EQ(U.GetAproxLin(), 0.005);
  // In configuration mode the effect of a setter can be read as a bit in GetConfigPendiente, so
  // the mode has to be on before the approximation changes.
  Vix.SetModoConfig(true);
  U.SetAproxLin(0.01);
  EXPECT_TRUE(Vix.GetConfigPendiente() & cpActualizarFiguras);
}

void LlenarUbicacion(TUbicacion &U) {
  U.SetLargoArea(2440);
  U.SetAnchoArea(1220);
  U.SetLargoPuzle(600);
  U.SetAnchoPuzle(400);
  U.SetMulFormas(3);
  U.SetEncajeParejas(20);
  U.SetRotPuzle(90);
  U.SetRotRepe(45);
  U.SetRotRelle(30);
  U.SetRotManual(15);
  U.SetFases(fsPuzle | fsRelleno);
  U.SetRepeticion(rpVoraz | crInterMax);
  U.SetPuzle(pzExtenderLargo | crRadioMin);
  U.SetRelleno(crInterMax);
  U.SetAproxLin(0.002);
}

TEST(Ubicacion, RecordRoundTrip) {
  TVix A, B;
  LlenarUbicacion(*A.GetUbicacion());
  std::string Datos = Registro(*A.GetUbicacion());
  Leer(*B.GetUbicacion(), Datos, VersionActual);
  // Comparing the bytes of a second record covers every written field at once, without one check
  // per getter.
  EXPECT_EQ(Registro(*B.GetUbicacion()), Datos);
  EXPECT_EQ(Registro(*A.GetUbicacion()->Copia()), Datos);
}

TEST(Ubicacion, OldRecords) {
  // The ten integers are common to both old layouts. The first is the multiplicity, the third to
  // sixth are the angles and the last is the fill setting, which is why 2 and 8 are checked below.
  auto Enteros = [](TWriter &W) {
    for (int32_t N : {2, 60, 90, 45, 30, 15, 1, 2, 4, 8})
      W.WriteInteger(N);
  };
  {
    // Before 701 the record begins with the puzzle sizes; the area keeps its default.
    TVix Vix;
    TUbicacion &U = *Vix.GetUbicacion();
    Leer(U, Bytes([&](TWriter &W) {
           W.WriteDouble(600);
           W.WriteDouble(400);
           Enteros(W);
         }),
         700);
    // If the reader took the area from this record, the 600 meant for the puzzle length would land
    // here.
    EXPECT_EQ(U.GetLargoArea(), 3000);
    EXPECT_EQ(U.GetAnchoArea(), 2000);
    EXPECT_EQ(U.GetLargoPuzle(), 600);
    EXPECT_EQ(U.GetAnchoPuzle(), 400);
    EXPECT_EQ(U.GetMulFormas(), 2);
    EXPECT_EQ(U.GetRelleno(), 8);
    EXPECT_DOUBLE_EQ(U.GetAproxLin(), 0.005);
  }
  {
    // 701 to 719: the area, but no arc approximation yet.
    TVix Vix;
    TUbicacion &U = *Vix.GetUbicacion();
    // The doubles go in the order area length, area width, puzzle length, puzzle width. Checking
    // the first and the fourth catches a shift by one value.
    Leer(U, Bytes([&](TWriter &W) {
           for (double D : {2440.0, 1220.0, 600.0, 400.0})
             W.WriteDouble(D);
           Enteros(W);
         }),
         719);
    EXPECT_EQ(U.GetLargoArea(), 2440);
    EXPECT_EQ(U.GetAnchoPuzle(), 400);
    EXPECT_DOUBLE_EQ(U.GetAproxLin(), 0.005);
  }
}

TEST(Ubicacion, DamagedRecords) {
  // Builds a full record of the current layout: four doubles, ten integers and the approximation.
  // The parameters are what the cases vary; the -600, the -90 and the 7 are out of rule in every
  // record built here.
  auto Con = [](double Largo, int32_t Rot, int32_t Mul, double Aprox) {
    return Bytes([=](TWriter &W) {
      for (double D : {Largo, 1220.0, -600.0, 400.0})
        W.WriteDouble(D);
      for (int32_t N : {Mul, 50, Rot, -90, 0, 7, 1, 2, 4, 8})
        W.WriteInteger(N);
      W.WriteDouble(Aprox);
    });
  };
  TVix Vix;
  TUbicacion &U = *Vix.GetUbicacion();
  // Reading must apply the same rules as the setters: -2440 becomes 2440, the angle 7 becomes 1
  // because it shares no larger divisor with 360, multiplicity -3 becomes 1 and approximation 0
  // becomes 1e-6.
  Leer(U, Con(-2440, 7, -3, 0), VersionActual);
  EXPECT_EQ(U.GetLargoArea(), 2440);
  EXPECT_EQ(U.GetLargoPuzle(), 600);
  EXPECT_EQ(U.GetRotPuzle(), 1);
  EXPECT_EQ(U.GetRotRepe(), 90);
  EXPECT_EQ(U.GetRotManual(), 1);
  EXPECT_EQ(U.GetMulFormas(), 1);
  EXPECT_DOUBLE_EQ(U.GetAproxLin(), 1e-6);
  // NaN and infinity have no usable value to fall back to by dropping a sign or applying a
  // minimum, so the read must throw. One case spoils the first double of the record, the other the
  // last.
  for (const std::string &D : {Con(NAN, 90, 1, 0.005), Con(100, 90, 1, INFINITY)}) {
    TReader R(D);
    EXPECT_THROW(U.Read(R, VersionActual), EArchivoCorrupto);
  }
}

TEST(Ubicacion, Escalar) {
  TVix Vix;
  TUbicacion &U = *Vix.GetUbicacion();
  LlenarUbicacion(U);
  int Avisos = 0;
  // Connected after LlenarUbicacion, so that the notices of its setters are not counted and only
  // those of Escalar would be.
  Vix.AlModificar = [&](TObjeto *) { ++Avisos; };
  // Scaling touches the four lengths, 2440 to 244 and so on, and leaves the angle at 90. It must
  // do so without announcing a change.
  U.Escalar(0.1);
  EXPECT_EQ(Avisos, 0);
  EXPECT_DOUBLE_EQ(U.GetLargoArea(), 244);
  EXPECT_DOUBLE_EQ(U.GetAnchoArea(), 122);
  EXPECT_DOUBLE_EQ(U.GetLargoPuzle(), 60);
  EXPECT_DOUBLE_EQ(U.GetAnchoPuzle(), 40);
  EXPECT_EQ(U.GetRotPuzle(), 90);
}

TEST(Ubicacion, ConfigurationOptions) {
  // Valor is what is written and Leido what must come back under the same number. Text is accepted
  // with a decimal comma, so "12,5" reads as 12.5, and the setter rules still apply: "270" reads
  // as 90, 360 as 0 and a multiplicity-like 0 in option 84 as 1.
  const struct {
    int32_t N;
    Variant Valor;
    Variant Leido;
  } Casos[] = {
      {73, Variant("12,5"), Variant(12.5)},
      {74, Variant(-40.0), Variant(40.0)},
      {75, Variant(int32_t(7)), Variant(int32_t(7))},
      {76, Variant("4096"), Variant(int32_t(4096))},
      {77, Variant(int32_t(2)), Variant(int32_t(2))},
      {78, Variant(int32_t(512)), Variant(int32_t(512))},
      {79, Variant("270"), Variant(int32_t(90))},
      {80, Variant(int32_t(7)), Variant(int32_t(1))},
      {81, Variant(int32_t(360)), Variant(int32_t(0))},
      {82, Variant(int32_t(-90)), Variant(int32_t(90))},
      {83, Variant(int32_t(80)), Variant(int32_t(80))},
      {84, Variant(int32_t(0)), Variant(int32_t(1))},
      {85, Variant("2440"), Variant(2440.0)},
      {86, Variant("1220,5"), Variant(1220.5)},
  };
  for (const auto &C : Casos) {
    TVix Vix;
    Vix.SetAProp(96, C.N, C.Valor);
    // The variants are compared with their own operator, so the message adds the number and the
    // value read, which EXPECT_TRUE alone would not show.
    EXPECT_TRUE(Vix.GetAProp(96, C.N) == C.Leido) << "option " << C.N << " read " << Vix.GetAProp(96, C.N).ComoTexto();
  }
}

// --- Design settings ---------------------------------------------------------------------------

TEST(Diseno, StepsStayPositive) {
  TVix Vix;
  TDiseno &D = *Vix.GetDiseno();
  EXPECT_EQ(D.GetPasoOrto(), 5);
  D.SetPasoOrto(0);
  EXPECT_EQ(D.GetPasoOrto(), 5);
  // A step this close to zero is treated like zero: the previous 5 stays.
  D.SetPasoOrto(1e-10);
  EXPECT_EQ(D.GetPasoOrto(), 5);
  // Each axis is judged separately. The zero in X keeps the 20 there was, while the 5 in Y is
  // taken.
  D.SetPasoRejilla(TRPoint{0, 5});
  EXPECT_EQ(D.GetPasoRejilla().X, 20);
  EXPECT_EQ(D.GetPasoRejilla().Y, 5);
  // A negative step would run the grid loops away from their bound.
  D.SetPasoRejilla(TRPoint{-10, -2});
  EXPECT_EQ(D.GetPasoRejilla().X, 10);
  EXPECT_EQ(D.GetPasoRejilla().Y, 2);
  D.SetPasoRadio(-3);
  D.SetPasoAng(-15);
  EXPECT_EQ(D.GetPasoRadio(), 3);
  EXPECT_EQ(D.GetPasoAng(), 15);
  D.SetPasoOrto(2.5);
  // The orthogonal step is given for both axes here, although the grid step was left at 10 by 2.
  EXPECT_EQ(D.PasoXY().X, 2.5);
  EXPECT_EQ(D.PasoXY().Y, 2.5);
}

TEST(Diseno, ChangesLeaveTheJobUnmodified) {
  TVix Vix;
  // Stops the test if a new job does not start as saved, since the checks that follow would then
  // prove nothing.
  ASSERT_TRUE(Vix.Tiene(eGuardado));
  TDiseno Copia(*Vix.GetDiseno());
  Copia.SCU = false;
  Vix.SetDiseno(Copia);
  EXPECT_FALSE(Vix.GetDiseno()->SCU);
  EXPECT_TRUE(Vix.Tiene(eGuardado));
  // The counter-check: a technology change does clear eGuardado, so the flag staying set after
  // SetDiseno is not just a flag that never moves.
  Vix.GetTecnologia()->SetSobranteMinimo(3);
  EXPECT_FALSE(Vix.Tiene(eGuardado));
}

void LlenarDiseno(TDiseno &D) {
  D.Limites = TRRect{-5, -6, 2000, 3000};
  D.SetPasoOrto(2);
  D.SetPasoRadio(3);
  D.SetPasoAng(15);
  D.SetPasoRejilla(TRPoint{10, 12});
  D.CentroInterior = true;
  D.DirArco = -1;
  // The enumerators are bit positions, so each one is shifted into the mask. EstiloManual below is
  // built the same way.
  D.EstiloCursor = (1 << cForzar) | (1 << cOrto);
  D.EstiloCoord = ecRelPolar;
  D.EstiloManual = (1 << umExacta) | (1 << umDentro);
  D.AperturaSel = 6;
  D.CentroBase = true;
  D.SCU = false;
  // Must be the opposite of the default, true, so that the old-record test can tell a value that
  // was read from one that was kept.
  D.Pinzas = false;
}

TEST(Diseno, RecordRoundTripAndOldRecords) {
  TVix A, B;
  LlenarDiseno(*A.GetDiseno());
  std::string Datos = Registro(*A.GetDiseno());
  Leer(*B.GetDiseno(), Datos, VersionActual);
  EXPECT_EQ(Registro(*B.GetDiseno()), Datos);
  EXPECT_EQ(Registro(*A.GetDiseno()->Copia()), Datos);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(B.GetDiseno()->Limites, (TRRect{-5, -6, 2000, 3000}));
  EXPECT_EQ(B.GetDiseno()->EstiloCoord, ecRelPolar);

  // Before 721 there is no grips switch: it keeps its default.
  TVix C;
  // The grips switch is the last byte of the record, so cutting one byte gives the older layout.
  // Pinzas was written as false, and reading true shows that the default stayed; SCU and
  // AperturaSel show that the fields before it were still read.
  Leer(*C.GetDiseno(), Datos.substr(0, Datos.size() - 1), 720);
  EXPECT_TRUE(C.GetDiseno()->Pinzas);
  EXPECT_FALSE(C.GetDiseno()->SCU);
  EXPECT_EQ(C.GetDiseno()->AperturaSel, 6);
}

TEST(Diseno, DamagedRecords) {
  // Writes the record field by field, because the setters would correct the bad steps before they
  // could be stored. The order and the width of each write must match what TDiseno reads.
  auto Con = [](double Orto, TRPoint Rejilla, int32_t Coord) {
    return Bytes([=](TWriter &W) {
      TRRect L{0, 0, 100, 100};
      // The rectangle goes in as raw memory, as does the grid point below, so the layout of these
      // structs is part of the record format.
      W.Write(&L, sizeof L);
      W.WriteDouble(Orto);
      W.WriteDouble(-2);
      W.WriteDouble(0);
      W.Write(&Rejilla, sizeof Rejilla);
      W.WriteBoolean(false);
      W.WriteInteger(1);
      uint8_t Cero = 0;
      W.Write(&Cero, 1);
      W.WriteInteger(Coord);
      W.Write(&Cero, 1);
      W.WriteInteger(4);
      W.WriteBoolean(false);
      W.WriteBoolean(true);
      W.WriteBoolean(true);
    });
  };
  TVix Vix;
  TDiseno &D = *Vix.GetDiseno();
  // Signs are dropped, -7 to 7 and -2 to 2, and a zero grid step in X keeps the default 20 while
  // -3 in Y becomes 3.
  Leer(D, Con(-7, TRPoint{0, -3}, 1), VersionActual);
  EXPECT_EQ(D.GetPasoOrto(), 7);
  EXPECT_EQ(D.GetPasoRadio(), 2);
  EXPECT_EQ(D.GetPasoAng(), 1); // a zero step keeps the one there was
  EXPECT_EQ(D.GetPasoRejilla().X, 20);
  EXPECT_EQ(D.GetPasoRejilla().Y, 3);
  // These cannot be repaired: a coordinate style of 3, a step that is not a number and an infinite
  // grid step. Style 1 was accepted above.
  for (const std::string &Datos : {Con(5, TRPoint{1, 1}, 3), Con(NAN, TRPoint{1, 1}, 0), Con(5, TRPoint{INFINITY, 1}, 0)}) {
    TReader R(Datos);
    EXPECT_THROW(D.Read(R, VersionActual), EArchivoCorrupto);
  }
}

// --- Output settings -----------------------------------------------------------------------------

TEST(Salida, Defaults) {
  TVix Vix;
  TSalida &S = *Vix.GetSalida();
  // GetFormato gives the stored text with numeric codes, GetFormatoSal the same text with field
  // names.
  EXPECT_EQ(S.GetFormato(fsRefPieza), "P#000");
  EXPECT_EQ(S.GetFormatoSal(fsRefPieza), "P#ID");
  EXPECT_EQ(S.GetFormato(fsRefPatron), "Patrón #000 (x#007): #006 #013");
  EXPECT_EQ(S.GetFormato(fsNumero), "0.####");
  EXPECT_EQ(S.GetFormato(fsEtiGeneral), "");
  // The options are a mask with one bit per TOpcionSalida value.
  EXPECT_EQ(S.GetOpciones(), (1 << osAjustarDravos) | (1 << osEtiquetasInte) | (1 << osColorearFiguras));
  EXPECT_EQ(S.GetImpresora().FilasPagina, 1);
  EXPECT_EQ(S.GetImpresora().ColumnasPagina, 1);
  EXPECT_EQ(S.GetImpresora().PrinterIndex, -1);
  EXPECT_EQ(S.GetImpresora().PaperSize, 1);
  EXPECT_EQ(S.GetImpresora().PaperOrientation, 1);
}

TEST(Salida, FormatsAreStoredWithCodes) {
  TVix Vix;
  TSalida &S = *Vix.GetSalida();
  // Names are matched without regard to case and come back in capitals, so "#id-#Cod" is stored as
  // "#000-#004" and shown as "#ID-#COD".
  S.SetFormatoSal(fsRefPieza, "Pz #id-#Cod");
  EXPECT_EQ(S.GetFormato(fsRefPieza), "Pz #000-#004");
  EXPECT_EQ(S.GetFormatoSal(fsRefPieza), "Pz #ID-#COD");
  S.SetFormatoSal(fsEtiDravo, "#DIR #LAR");
  // The codes are relative to the kind of format: #000 is DIR here but ID in a piece reference. A
  // stored text makes sense only together with its TFormatoSalida.
  EXPECT_EQ(S.GetFormato(fsEtiDravo), "#000 #003");
  // Number formats are stored as typed.
  S.SetFormatoSal(fsNumero, "0.00#ID");
  EXPECT_EQ(S.GetFormato(fsNumero), "0.00#ID");
  S.FormatoPredeterminado(fsRefPieza);
  EXPECT_EQ(S.GetFormato(fsRefPieza), "P#000");
}

TEST(Salida, ReferenceFormatsRefreshTheReferences) {
  TVix Vix;
  Vix.SetModoConfig(true);
  TSalida &S = *Vix.GetSalida();
  // The currency format has to be tried first. Once the material format has set the pending bit,
  // its absence could no longer be checked.
  S.SetFormatoSal(fsMoneda, "0.00");
  EXPECT_FALSE(Vix.GetConfigPendiente() & cpActualizarDatos);
  S.SetFormatoSal(fsRefMaterial, "M#ID");
  EXPECT_TRUE(Vix.GetConfigPendiente() & cpActualizarDatos);
}

TEST(Salida, OptionSideEffects) {
  TVixFiltro Vix;
  TSalida &S = *Vix.GetSalida();
  // This option resets the filter and marks the totals, but must not ask for the placements to be
  // updated.
  S.SetOpcion(osPatronesNulos, true);
  EXPECT_EQ(Vix.Filtros, 1);
  EXPECT_TRUE(Vix.Tiene(eActualizarTotales));
  EXPECT_FALSE(Vix.Tiene(eActualizarUbicaciones));
  S.SetOpcion(osGeomDiseno, true);
  EXPECT_TRUE(Vix.Tiene(eActualizarUbicaciones));
  // Cleared so that finding the flag again below can only be due to osCrecerFiguras.
  Vix.Excluir(eActualizarUbicaciones);

  Vix.SetModoConfig(true);
  S.SetOpcion(osCrecerFiguras, true);
  EXPECT_TRUE(Vix.GetConfigPendiente() & cpActualizarFiguras);
  EXPECT_TRUE(Vix.Tiene(eActualizarUbicaciones));
  // Neither of the two later options may reset the filter, so the count stays at 1.
  EXPECT_EQ(Vix.Filtros, 1);
  EXPECT_FALSE(S.GetOpcion(static_cast<TOpcionSalida>(8)));
  EXPECT_TRUE(S.GetOpcion(osCrecerFiguras));
}

TEST(Salida, SecondChangeOfABatchKeepsItsSideEffects) {
  TVixFiltro Vix;
  TSalida &S = *Vix.GetSalida();
  {
    // The inner braces end the batch, so the count is checked after Lote has been destroyed.
    TLoteCambios Lote(&Vix);
    S.SetOpcion(osColorearFiguras, false); // queues the block
    // The block is already queued by a change that needs no filter reset. This second change must
    // still get its own effect, not be absorbed by the first.
    S.SetOpcion(osPatronesNulos, true);
  }
  EXPECT_EQ(Vix.Filtros, 1);
}

TEST(Salida, RecordRoundTripAndOldRecords) {
  TVix A, B;
  TSalida &S = *A.GetSalida();
  S.SetFormatoSal(fsRefPieza, "Pz#ID");
  S.SetFormatoSal(fsPorcentaje, "0.0");
  // Sets bits 0, 2, 5 and 7, a mix that differs from the default options.
  S.SetOpciones(0xA5);
  TImpresora I = TSalida::ImpresoraDef();
  I.FilasPagina = 2;
  I.ColumnasPagina = 3;
  I.PaperLength = 297.5;
  S.SetImpresora(I);
  std::string Datos = Registro(S);
  Leer(*B.GetSalida(), Datos, VersionActual);
  EXPECT_EQ(Registro(*B.GetSalida()), Datos);
  EXPECT_EQ(B.GetSalida()->GetFormato(fsRefPieza), "Pz#000");
  EXPECT_EQ(B.GetSalida()->GetImpresora().ColumnasPagina, 3);
  EXPECT_EQ(B.GetSalida()->GetImpresora().PaperLength, 297.5);
  EXPECT_EQ(Registro(*S.Copia()), Datos);

  // Before 713 the formats are read and dropped: the defaults stay.
  TVix C;
  // The same bytes are read under an older version. The formats must still be consumed in full, or
  // the options and printer data after them would be read from the wrong place; the 0xA5 and the 2
  // rows check that.
  Leer(*C.GetSalida(), Datos, 712);
  EXPECT_EQ(C.GetSalida()->GetFormato(fsRefPieza), "P#000");
  EXPECT_EQ(C.GetSalida()->GetFormato(fsPorcentaje), "0.00");
  EXPECT_EQ(C.GetSalida()->GetOpciones(), 0xA5);
  EXPECT_EQ(C.GetSalida()->GetImpresora().FilasPagina, 2);
}

TEST(Salida, DamagedPageLayout) {
  TVix A, B;
  TImpresora I = TSalida::ImpresoraDef();
  I.FilasPagina = 0;
  I.ColumnasPagina = -4;
  A.GetSalida()->SetImpresora(I);
  // The layout is checked after a write and a read: 0 rows and -4 columns must both arrive as 1.
  Leer(*B.GetSalida(), Registro(*A.GetSalida()), VersionActual);
  EXPECT_EQ(B.GetSalida()->GetImpresora().FilasPagina, 1);
  EXPECT_EQ(B.GetSalida()->GetImpresora().ColumnasPagina, 1);
}

TEST(Salida, ConfigurationOptions) {
  TVix Vix;
  // Options 28 to 39 are the twelve formats in the order of TFormatoSalida, so the index is N -
  // 28. They are read with field names, as GetFormatoSal gives them.
  for (int32_t N = 28; N <= 39; ++N)
    EXPECT_EQ(Vix.GetAProp(96, N).ComoTexto(), Vix.GetSalida()->GetFormatoSal(static_cast<TFormatoSalida>(N - 28)));
  Vix.SetAProp(96, 28, Variant("Pieza #ID"));
  EXPECT_EQ(Vix.GetSalida()->GetFormato(fsRefPieza), "Pieza #000");
  EXPECT_TRUE(Vix.GetAProp(96, 28) == Variant("Pieza #ID"));
  // 39 - 28 = 11 is fsNumero, whose text is stored without code conversion.
  Vix.SetAProp(96, 39, Variant("0.0"));
  EXPECT_EQ(Vix.GetSalida()->GetFormato(fsNumero), "0.0");
  const struct {
    int32_t N;
    TOpcionSalida Miembro;
  } Opciones[] = {{40, osPatronesNulos}, {41, osAjustarDravos}, {42, osEtiquetasInte},
                  {43, osColorearFiguras}, {44, osGeomDiseno}, {45, osCrecerFiguras}};
  for (const auto &O : Opciones) {
    // The new value is the opposite of the current one, so each write is a real change whatever
    // the default. The text forms "0" and "1" must be accepted as booleans.
    bool Antes = Vix.GetSalida()->GetOpcion(O.Miembro);
    EXPECT_TRUE(Vix.GetAProp(96, O.N) == Variant(Antes)) << O.N;
    Vix.SetAProp(96, O.N, Variant(Antes ? "0" : "1"));
    EXPECT_EQ(Vix.GetSalida()->GetOpcion(O.Miembro), !Antes) << O.N;
  }
  // Each block answers only the options of its range.
  EXPECT_THROW(Vix.GetSalida()->GetOpcion(int32_t(27)), EConfigInvalida);
  EXPECT_THROW(Vix.GetSalida()->SetOpcion(int32_t(46), Variant(true)), EConfigInvalida);
}

} // namespace
