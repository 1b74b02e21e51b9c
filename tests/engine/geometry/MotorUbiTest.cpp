// MotorUbiTest.cpp - the placement calculation of a job's placement, run
// headless: what it places, what it keeps, and what a cancel leaves.
#include "Geometria.h"

#include "geometry/Polo.h"
#include "geometry/Ubi.h"
#include "model/Diseno.h"
#include "model/Flujo.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "nesting/Excepciones.h"
#include "nesting/MotorUbi.h"
#include "model/Tecnologia.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"

#include "SolapeIndependiente.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Builds small jobs in memory, runs the placement calculation or a pole operation on them without
// a screen, and checks where the poles end up. A calculation test fills a job, picks the phases,
// calls Calcular or CalcularSeleccion and then pumps the host's events until neither eOptimizando
// nor eCalculando is set; only then are the poles read. The snap and repeat tests call the
// placement directly and need no pumping. Rectangular jobs are judged by bounding boxes, slanted
// ones by an exact outline test in internal units. The host must be a TServiciosSinPantalla, since
// the reference cast here throws for another type.
TServiciosSinPantalla &Servicios() { return dynamic_cast<TServiciosSinPantalla &>(Host()); }

// A job whose pieces each hold one rectangle of the given size.
struct TJobRects {
  TVix Vix;
  // Raw pointers into shapes that the pieces of Vix own, so they are valid only while the job
  // lives.
  std::vector<TForma *> Formas;

  // Each size becomes its own piece, with one corner at the origin and the area 100 x 100 unless
  // the test asks otherwise.
  explicit TJobRects(const std::vector<TRPoint> &Tamanos, double Largo = 100, double Ancho = 100) {
    Vix.GetUbicacion()->SetLargoArea(Largo);
    Vix.GetUbicacion()->SetAnchoArea(Ancho);
    for (const TRPoint &T : Tamanos) {
      TPieza *P = Vix.GetPiezas()->Agregar();
      P->SetForma(std::make_unique<TForma>(&Vix));
      TForma *F = P->GetForma();
      auto C = std::make_unique<TContorno>(&Vix);
      // The four corners are listed once each, without repeating the first to close the outline.
      for (TRPoint Q : {TRPoint{0, 0}, TRPoint{T.X, 0}, TRPoint{T.X, T.Y}, TRPoint{0, T.Y}})
        C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&Vix, Q));
      auto *K = static_cast<TContorno *>(F->GetContornos()->Agregar(std::move(C)));
      // A contour is placed through its references; this one puts a single copy at the origin.
      K->GetRefs()->Agregar(std::make_unique<TRefCon>(&Vix, 0.0, 0.0));
      F->SetRotacion(90);
      Formas.push_back(F);
    }
  }

  TUbiVix *Ubi() { return static_cast<TUbiVix *>(Vix.GetUbisVix()->Agregar()); }

  // ASSERT_TRUE leaves only this method when the wait fails, so the calling test still runs on,
  // including any cleanup it does afterwards.
  void Esperar() {
    ASSERT_TRUE(Servicios().BombearHasta([&] { return !Vix.Tiene(eOptimizando | eCalculando); }));
  }
};

// Compares bounding boxes and takes 1e-6 off each side, so shapes that merely touch do not count:
// with one box ending at X = 50 and the next starting there, 50 < 50 - 1e-6 is false.
bool Solapan(const TRRect &A, const TRRect &B) {
  return A.X1 < B.X2 - 1e-6 && B.X1 < A.X2 - 1e-6 && A.Y1 < B.Y2 - 1e-6 && B.Y1 < A.Y2 - 1e-6;
}

// Checks the area alone, for slanted shapes: their bounding boxes may overlap although the
// outlines do not, so ExpectSinSolapes would reject valid layouts. Poles are numbered from 1.
void ExpectDentro(TUbi *U) {
  for (int32_t I = 1; I <= U->GetPolos()->Contador(); ++I) {
    const TRRect A = U->GetPolo(I)->GetRect();
    EXPECT_TRUE(A.X1 >= -1e-6 && A.Y1 >= -1e-6 && A.X2 <= U->GetLargoArea() + 1e-6 &&
                A.Y2 <= U->GetAnchoArea() + 1e-6)
        << I;
  }
}

// Meaningful only for rectangles lying square to the axes, where the bounding box is the shape
// itself.
void ExpectSinSolapes(TUbi *U) {
  for (int32_t I = 1; I <= U->GetPolos()->Contador(); ++I) {
    const TRRect A = U->GetPolo(I)->GetRect();
    EXPECT_TRUE(A.X1 >= -1e-6 && A.Y1 >= -1e-6 && A.X2 <= U->GetLargoArea() + 1e-6 &&
                A.Y2 <= U->GetAnchoArea() + 1e-6);
    // Starting at I + 1 visits each pair once and never compares a pole with itself.
    for (int32_t J = I + 1; J <= U->GetPolos()->Contador(); ++J)
      EXPECT_FALSE(Solapan(A, U->GetPolo(J)->GetRect())) << I << " and " << J;
  }
}

// Returns the exact bytes the job would have on disk. The stream is binary so that no line-end
// translation can hide or invent a difference.
std::string Guardado(TVix &Vix, const std::string &Nombre) {
  const std::string Archivo = (std::filesystem::temp_directory_path() / Nombre).string();
  Vix.Guardar(Archivo);
  std::ifstream F(Archivo, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  std::filesystem::remove(Archivo);
  return S.str();
}

// A view that asks the engine to stop once a stage of the given text reports.
class TVistaCancelar : public TVistaCalculoNula {
public:
  explicit TVistaCancelar(std::string ATexto) : Texto(std::move(ATexto)) {}
  bool Visible() const override { return true; }
  // The engine must be handed over here before any progress arrives, because SynProgresoUbicacion
  // uses Motor without testing it.
  void InitForm(TMotorCalc *M) override { Motor = M; }
  void SynProgresoUbicacion(int32_t Estado, int32_t, int32_t, int32_t, const std::string &T) override {
    // Both the state and the whole text must match, so reports of other stages let the run
    // continue.
    if (Estado == 1 && T == Texto) Motor->Terminate();
  }
  std::string Texto;
  TMotorCalc *Motor = nullptr;
};

// The three shapes cover 2500 + 2500 + 5000 = 10000, the whole of the 100 x 100 area, so only a
// layout without gaps can hold all of them inside it and clear of each other.
TEST(TMotorUbi, WithoutPolesItNestsEveryPlaceableShape) {
  TJobRects J({{50, 50}, {50, 50}, {100, 50}});
  TUbiVix *U = J.Ubi();
  J.Vix.GetUbicacion()->SetFases(fsPuzle);
  U->Calcular(true);
  J.Esperar();
  EXPECT_EQ(U->GetPolos()->Contador(), 3);
  EXPECT_EQ(U->GetTotalFormas(), 3);
  ExpectSinSolapes(U);
}

// Repetition needs poles to repeat, and here there are none. The error comes out of Calcular
// itself, so there is nothing to wait for, and the job must show no running state and no engine
// afterwards.
TEST(TMotorUbi, WithoutPolesOrPuzzlePhaseItRaisesAndStartsNothing) {
  TJobRects J({{50, 50}});
  TUbiVix *U = J.Ubi();
  J.Vix.GetUbicacion()->SetFases(fsRepeticion);
  try {
    U->Calcular(true);
    // FAIL returns from the test; it raises no exception that the handler below could swallow.
    FAIL() << "no exception";
  } catch (const MotorUbi::EUbica &E) {
    EXPECT_STREQ(E.what(), "No hay formas para calcular el puzle manual");
  }
  EXPECT_FALSE(J.Vix.Tiene(eOptimizando | eCalculando));
  EXPECT_EQ(U->GetMotor(), nullptr);
}

// The pole point is the centre of the shape, so (10, 5) puts the 20 x 10 rectangle in the corner
// of the area. Repeated, it fits 100 / 20 = 5 times along and 100 / 10 = 10 times across, which
// gives the 50 expected.
TEST(TMotorUbi, PolesBecomeThePuzzleThatIsRepeatedOverTheArea) {
  TJobRects J({{20, 10}});
  TUbiVix *U = J.Ubi();
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], 10.0, 5.0, false, 0));
  J.Vix.GetUbicacion()->SetFases(fsRepeticion);
  J.Vix.GetUbicacion()->SetRepeticion(rpIncre | crRadioMin);
  U->Calcular(true);
  J.Esperar();
  // Counts shapes and not poles, since one matrix pole can stand for many copies.
  EXPECT_EQ(U->GetTotalFormas(), 50);
  ExpectSinSolapes(U);
}

// The fixed pole covers 0..20 by 0..10 and the selected one 10..20 by 10..20, well away from the
// target square 50..70. The selected pole therefore has to move, while the other must stay within
// 1e-9 of its old place.
TEST(TMotorUbi, InSelectionModeOnlyTheSelectedPolesAreRecomputedInsideTheRectangle) {
  TJobRects J({{20, 10}, {10, 10}});
  TUbiVix *U = J.Ubi();
  auto *Fija = U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], 10.0, 5.0, false, 0));
  auto *Movil = U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[1], 15.0, 15.0, false, 0));
  static_cast<TPolo *>(Movil)->SetSeleccionado(true);
  // Copied before the run, because the comparison needs the old position.
  const TRRect Antes = static_cast<TPolo *>(Fija)->GetRect();
  J.Vix.GetUbicacion()->SetFases(0);
  U->CalcularSeleccion(TRRect{50, 50, 70, 70});
  J.Esperar();
  ASSERT_EQ(U->GetPolos()->Contador(), 2);
  // The poles are fetched again by index, so the check does not depend on the earlier pointers
  // surviving the calculation.
  const TRRect R1 = U->GetPolo(1)->GetRect(), R2 = U->GetPolo(2)->GetRect();
  EXPECT_NEAR(R1.X1, Antes.X1, 1e-9);
  EXPECT_NEAR(R1.Y1, Antes.Y1, 1e-9);
  EXPECT_TRUE(R2.X1 >= 50 - 1e-6 && R2.X2 <= 70 + 1e-6 && R2.Y1 >= 50 - 1e-6 && R2.Y2 <= 70 + 1e-6);
  // Selection mode must not outlast the calculation, or it would still be set for the next one.
  EXPECT_FALSE(U->GetSeleccion());
}

// A grid could hold 150 * 200 = 30000 copies in this area, yet after the cancel just the original
// pole may remain. Comparing saved bytes also catches changes that the pole count would not show.
TEST(TMotorUbi, ACancelDuringRepetitionLeavesTheSavedJobByteIdentical) {
  TJobRects J({{20, 10}}, 3000, 2000);
  TUbiVix *U = J.Ubi();
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], 10.0, 5.0, false, 0));
  J.Vix.GetUbicacion()->SetFases(fsRepeticion);
  J.Vix.GetUbicacion()->SetRepeticion(rpVoraz | crUnionMin);
  // Building a shape's figure settles the type of its contours, which the
  // file records; an open job has done so as soon as it was drawn.
  J.Formas[0]->GetFig();
  const std::string Antes = Guardado(J.Vix, "dravo-motorubi-antes.vix");
  TVistaCancelar Vista(MotorUbi::TextoRepitiendo);
  // The provider is static and captures the local view by reference, so it has to be reset before
  // Vista goes out of scope.
  TMotorCalc::ProveedorVistas = [&Vista](TVix *, const std::type_info &) -> IVistaCalculo * { return &Vista; };
  // Emptied first, so that the last message read below belongs to this run.
  Servicios().Mostrados.clear();
  U->Calcular(false);
  J.Esperar();
  TMotorCalc::ProveedorVistas = nullptr;
  EXPECT_EQ(Guardado(J.Vix, "dravo-motorubi-despues.vix"), Antes);
  EXPECT_EQ(U->GetPolos()->Contador(), 1);
  // Stops the test here when nothing was shown, since back() on an empty list is undefined.
  ASSERT_FALSE(Servicios().Mostrados.empty());
  EXPECT_NE(Servicios().Mostrados.back().find("Cancelado por el usuario"), std::string::npos);
}

// A job of the ESICUP set Mao (the file's lengths taken as millimetres) at
// three decimals: its internal coordinates pass 2^20.
struct TJobInclinadas {
  TVix Vix;
  std::vector<TForma *> Formas;

  // Copias caps how often each outline is added: min(Cantidad, Copias), so 1 gives one of each of
  // the nine outlines. Formas follows the order of the table, which the index pairs in the snap
  // test rely on.
  TJobInclinadas(uint8_t Precision, double Largo, double Ancho, int32_t Copias) {
    Vix.GetUnidades()->SetPrecisionUM(Precision);
    Vix.GetTecnologia()->SetDistanciaPiezas(0); // no kerf: shapes may touch
    Vix.GetUbicacion()->SetLargoArea(Largo);
    Vix.GetUbicacion()->SetAnchoArea(Ancho);
    // Each entry holds the number of copies wanted, then the vertices of the outline in order.
    const std::vector<std::pair<int32_t, std::vector<TRPoint>>> Piezas{
        {2, {{10, 115}, {0, 407}, {1078, 396}, {1097, 295}, {1049, 0}, {930, 47}, {856, 44}, {727, 21}, {478, 113}}},
        {2, {{0, 0}, {0, 275}, {316, 274}, {316, 2}}},
        {4, {{0, 1}, {0, 78}, {242, 80}, {239, 0}}},
        {2, {{0, 310}, {758, 310}, {759, 69}, {384, 70}, {384, 0}, {0, 119}}},
        {2, {{0, 252}, {148, 175}, {150, 0}, {0, 75}}},
        {2, {{852, 412}, {849, 194}, {784, 3}, {736, 0}, {668, 20}, {597, 51}, {539, 38}, {407, 35}, {329, 25},
             {145, 16}, {55, 53}, {0, 154}, {0, 221}, {45, 325}, {300, 451}, {355, 505}, {387, 451}, {503, 414}}},
        {2, {{0, 232}, {0, 426}, {539, 414}, {616, 477}, {694, 544}, {732, 547}, {761, 490}, {845, 453}, {884, 463},
             {1003, 500}, {1097, 260}, {975, 258}, {894, 20}, {827, 0}}},
        {2, {{151, 427}, {926, 393}, {987, 346}, {1033, 208}, {1094, 211}, {1091, 0}, {726, 42}, {694, 75}, {442, 43},
             {436, 6}, {359, 10}, {316, 64}, {271, 50}, {191, 61}, {126, 21}, {75, 28}, {0, 259}, {97, 266}}},
        {2, {{0, 0}, {6, 282}, {522, 260}, {590, 276}, {619, 196}, {745, 24}}},
    };
    for (const auto &[Cantidad, Puntos] : Piezas)
      for (int32_t Copia = 0; Copia < std::min(Cantidad, Copias); ++Copia) {
        TPieza *P = Vix.GetPiezas()->Agregar();
        P->SetForma(std::make_unique<TForma>(&Vix));
        TForma *F = P->GetForma();
        auto C = std::make_unique<TContorno>(&Vix);
        for (const TRPoint &Q : Puntos)
          C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&Vix, Q));
        auto *K = static_cast<TContorno *>(F->GetContornos()->Agregar(std::move(C)));
        K->GetRefs()->Agregar(std::make_unique<TRefCon>(&Vix, 0.0, 0.0));
        F->SetRotacion(90);
        Formas.push_back(F);
      }
  }
};

// The placed outlines in internal units, as the engine placed the figures,
// checked by the independent exact test.
int32_t ParesSolapados(TVix &Vix, TUbi *U) {
  // One entry per pole, holding its figure's contours moved to their place. Each pole counts as
  // one copy at its own point.
  std::vector<MotorUbi::AContorno> Colocadas;
  for (int32_t I = 1; I <= U->GetPolos()->Contador(); ++I) {
    TPolo *P = U->GetPolo(I);
    const MotorUbi::TCoordenada Pos{Vix.InternalDim(P->GetX()), Vix.InternalDim(P->GetY())};
    MotorUbi::AContorno C;
    // Mirror, then turn, then move: another order would give a different outline. The inner
    // parentheses are needed because + binds tighter than <, so the offset would otherwise be
    // added to the angle.
    for (const MotorUbi::TContorno &K : P->GetForma()->GetFig()->GetMotor().GetUnion())
      C.push_back(((K > (P->GetReflexion() ? 1 : 0)) < P->GetRotacion()) + Pos);
    Colocadas.push_back(C);
  }
  // Counts pairs with A < B, so nine poles take 9 * 8 / 2 = 36 tests and an overlap is counted
  // once.
  int32_t N = 0;
  for (size_t A = 0; A < Colocadas.size(); ++A)
    for (size_t B = A + 1; B < Colocadas.size(); ++B)
      N += SolapeIndependiente::Solapan(Colocadas[A], Colocadas[B]) ? 1 : 0;
  return N;
}

TEST(TMotorUbi, AJobWhoseCoordinatesPassTwoToTheTwentiethNestsWithoutOverlap) {
  TJobInclinadas J(3, 6000, 2550, 1);
  TUbiVix *U = static_cast<TUbiVix *>(J.Vix.GetUbisVix()->Agregar());
  J.Vix.GetUbicacion()->SetFases(fsPuzle);
  U->Calcular(true);
  ASSERT_TRUE(Servicios().BombearHasta([&] { return !J.Vix.Tiene(eOptimizando | eCalculando); }));
  ASSERT_EQ(U->GetPolos()->Contador(), 9);
  ASSERT_EQ(J.Formas[0]->GetSangria(), 0);
  // Makes sure the layout really reaches beyond 1 << 20 = 1048576 internal units; a shorter one
  // could pass the overlap test without touching the range meant here.
  EXPECT_GT(J.Vix.InternalDim(U->GetRectExt().X2), 1 << 20);
  EXPECT_EQ(ParesSolapados(J.Vix, U), 0);
  ExpectDentro(U);
}

// The limit 1677.7215 is 16777215 steps of 0.0001, that is 2^24 - 1, and a length of 6000 is far
// past it. The refusal comes before the run starts, so there is no state to wait for and no pole
// is placed.
TEST(TMotorUbi, AnAreaBeyondTheGridOfThePrecisionIsRefusedNamingTheLimit) {
  TJobInclinadas J(4, 6000, 2550, 1);
  TUbiVix *U = static_cast<TUbiVix *>(J.Vix.GetUbisVix()->Agregar());
  J.Vix.GetUbicacion()->SetFases(fsPuzle);
  try {
    U->Calcular(true);
    FAIL() << "a 6000 long area at four decimals was accepted";
  } catch (const EOverflowDim &E) {
    EXPECT_NE(std::string(E.what()).find("1677.7215"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(J.Vix.Tiene(eOptimizando | eCalculando));
  EXPECT_EQ(U->GetPolos()->Contador(), 0);
}

// The pole at X = 90 is 20 long, so towards X = 0 there is room for centres at 90, 70, 50, 30 and
// 10: five columns with a negative step.
TEST(TUbi, RepeatingTheSelectionTowardAPointLeftOfItGivesNegativeSteps) {
  TJobRects J({{20, 10}});
  TUbiVix *U = J.Ubi();
  auto *P = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], 90.0, 5.0, false, 0)));
  P->SetSeleccionado(true);
  ASSERT_TRUE(U->RepetirPolosSel(TRPoint{0, 5}));
  ASSERT_EQ(U->GetPolos()->Contador(), 1);
  // The plain pole has been replaced by a matrix, which keeps the count at 1; P must not be used
  // after the call.
  auto *M = dynamic_cast<TPoloMatriz *>(U->GetPolo(1));
  ASSERT_NE(M, nullptr);
  EXPECT_LT(M->GetIX(), 0);
  EXPECT_EQ(M->GetCX(), 5);
}

// With no selected pole the call reports false and leaves the unselected one alone.
TEST(TUbi, RepeatingWithNothingSelectedChangesNothing) {
  TJobRects J({{20, 10}});
  TUbiVix *U = J.Ubi();
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], 90.0, 5.0, false, 0));
  EXPECT_FALSE(U->RepetirPolosSel(TRPoint{0, 5}));
  EXPECT_EQ(U->GetPolos()->Contador(), 1);
}

} // namespace

// The snap of a moved group: the nearest place clear of the other poles
// (EXACTA) and of the area's edges (DENTRO).
TEST(TUbi, AdjustingTheSelectionFindsTheNearestAllowedPlace) {
  struct TCaso {
    const char *Nombre;
    // A bit set: each style is the bit 1 << its value, so styles can be combined.
    TEstilosManual Estilos;
    TRPoint Fijo, Movido; // pole points; no fixed pole when Fijo.X < 0
    bool Hallado;
    double Distancia; // Chebyshev length of the way found
  };
  // In the combined case the fixed pole covers 65..85 and the moved one 78..98. Going right by 7
  // would clear the pole but end at 105, outside the area, so the shortest way is 10 across.
  const TCaso Casos[] = {
      {"no style: nothing to avoid", 0, {50, 50}, {60, 50}, true, 0},
      {"exacta: out of the overlap", 1 << umExacta, {50, 50}, {60, 50}, true, 10},
      {"exacta: nothing near", 1 << umExacta, {10, 10}, {70, 70}, true, 0},
      {"dentro: back into the area", 1 << umDentro, {-1, 0}, {95, 50}, true, 5},
      {"both: the area and the pole", (1 << umExacta) | (1 << umDentro), {75, 50}, {88, 50}, true, 10},
      // Farther than half the group's size, still inside the search box.
      {"exacta: a deep overlap", 1 << umExacta, {50, 50}, {52, 50}, true, 10},
  };
  for (const TCaso &K : Casos) {
    SCOPED_TRACE(K.Nombre);
    TJobRects J({{20, 10}});
    J.Vix.GetDiseno()->EstiloManual = K.Estilos;
    TUbiVix *U = J.Ubi();
    if (K.Fijo.X >= 0)
      U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], K.Fijo.X, K.Fijo.Y, false, 0));
    auto *M = static_cast<TPolo *>(
        U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], K.Movido.X, K.Movido.Y, false, 0)));
    M->SetSeleccionado(true);
    // Starts away from zero so that the cases expecting a distance of 0 prove that the method
    // wrote its result.
    TRPoint D{1, 1};
    ASSERT_EQ(U->AjustarPolosSel(D), K.Hallado);
    // Only the length is compared, because several directions can be equally short: for centres 50
    // and 60, going 10 along or 10 across both clear the overlap.
    EXPECT_NEAR(std::max(std::abs(D.X), std::abs(D.Y)), K.Distancia, 1e-3);
    M->Trasladar(D);
    // Without a style the poles are allowed to stay overlapped, so there is nothing to check.
    if (K.Estilos)
      ExpectSinSolapes(U);
  }
}

// The snap of EXACTA at kerf 0 beside slanted edges: the region's rounding
// may leave its nearest vertex inside a shape, which the exact check refuses.
TEST(TUbi, AdjustingBesideSlantedShapesAtKerfZeroNeverOverlaps) {
  TJobInclinadas J(3, 6000, 2550, 1);
  J.Vix.GetDiseno()->EstiloManual = TEstilosManual(1 << umExacta);
  int32_t Ajustes = 0;
  // Indices into Formas, fixed shape first; the last pair sets a shape against itself. With 12
  // starts each, this makes 48 tries.
  for (const auto &[Fija, Movil] : {std::pair{6, 0}, std::pair{7, 8}, std::pair{5, 7}, std::pair{0, 0}})
    for (int32_t K = 0; K < 12; ++K) {
      // Every try has its own placement, so poles from earlier tries cannot get in the way.
      TUbiVix *U = static_cast<TUbiVix *>(J.Vix.GetUbisVix()->Agregar());
      U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[size_t(Fija)], 1000.0, 1000.0, false, 0));
      // K spreads the starts over a grid: K % 4 gives X offsets -60, -20, 20 and 60, K / 4 gives Y
      // offsets -50, 0 and 50, and odd K turns the shape by 180. K = 5 starts at (980, 1000),
      // turned.
      auto *M = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(
          J.Formas[size_t(Movil)], 1000.0 + 40 * (K % 4) - 60, 1000.0 + 50 * (K / 4) - 50, false, 180 * (K % 2))));
      M->SetSeleccionado(true);
      TRPoint D;
      if (U->AjustarPolosSel(D)) {
        M->Trasladar(D);
        ++Ajustes;
        EXPECT_EQ(ParesSolapados(J.Vix, U), 0) << Fija << " / " << Movil << " from " << K;
      }
    }
  // A try that finds no place is skipped, so at least 41 of the 48 must succeed for the overlap
  // check to mean something.
  EXPECT_GT(Ajustes, 40);
}

// Failure also resets the offset: D goes in as (1, 1) and must come back as the origin, so a
// caller that applies it anyway moves nothing.
TEST(TUbi, AdjustingWithNothingSelectedFindsNothing) {
  TJobRects J({{20, 10}});
  TUbiVix *U = J.Ubi();
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], 50.0, 50.0, false, 0));
  TRPoint D{1, 1};
  EXPECT_FALSE(U->AjustarPolosSel(D));
  EXPECT_EQ(D, ORIGEN);
}

// The shape is 20 long and the area only 15. Turned by a quarter it would fit, but the snap only
// moves the group, so it has to report failure.
TEST(TUbi, AdjustingFailsWhenTheGroupCannotFitTheArea) {
  TJobRects J({{20, 10}}, 15, 100);
  J.Vix.GetDiseno()->EstiloManual = 1 << umDentro;
  TUbiVix *U = J.Ubi();
  auto *M = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Formas[0], 10.0, 50.0, false, 0)));
  M->SetSeleccionado(true);
  TRPoint D;
  EXPECT_FALSE(U->AjustarPolosSel(D));
  EXPECT_EQ(D, ORIGEN);
}
