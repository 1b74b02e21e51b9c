// CalcularUbi.cpp - the placement driver: checks and normalises the request,
// runs the puzzle, repetition and filling phases, and assembles the results
// whatever way the phases end.
#include "nesting/CalculoUbi.h"

#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"

#include <algorithm>
#include <cassert>

namespace MotorUbi {

// Runs one placement request from start to finish. A local TCalculoUbi keeps references to the
// caller's figures and descriptor, so every phase works on them directly. Preparar normalises the
// request and builds the index lists, the puzzle phase or PuzleSinArmar fills UbisPuzle, and
// repetition and filling then build on that block. ArmarResultado composes the phase lists into
// Desc.Ubis on success and on failure alike, so a caller that catches an exception still finds
// what was placed. PiezasHod and RectGrupo give the regions and rectangles of whole groups of
// placements.
void CalcularUbi(AFigura &Figs, TDescriptorUbi &Desc, const TCallBackProgreso &Progreso, const TCallBackRepe &Repe) {
  TCalculoUbi Calculo(Figs, Desc, Progreso, Repe);
  Calculo.Ejecutar();
}

TCalculoUbi::TCalculoUbi(AFigura &AFigs, TDescriptorUbi &ADesc, const TCallBackProgreso &Progreso,
                         const TCallBackRepe &ARepe)
    : Figs(AFigs), Desc(ADesc), Informe(Progreso), Repe(ARepe) {}

// FigsPuzle and FigsRelleno are appended to without being cleared, so this expects a freshly built
// TCalculoUbi.
void TCalculoUbi::Preparar() {
  BaseHods.RegistrarFiguras(Figs);
  Desc.Incompleto = false;
  Desc.Ubis.clear();
  Desc.UbisPuzle.clear();
  Desc.UbisRepe.clear();
  Desc.UbisRelle.clear();
  Desc.RectPuzle = Desc.RectTotal = {0, 0, 0, 0};
  // Expanded in place first, because the copies are counted below one record at a time.
  DesglosarMatrices(Desc.Fijas, Desc.Fijas);

  Desc.EncajeParejas = std::clamp(Desc.EncajeParejas, 0, 100);
  Desc.RotPuzle = Norm180(Desc.RotPuzle);
  Desc.RotRepe = Norm180(Desc.RotRepe);
  Desc.RotRelle = Norm180(Desc.RotRelle);
  AreaTotal = int64_t(Desc.LargoArea) * Desc.AnchoArea;

  // Zero or less means the whole area. With LargoArea 3000, a LargoPuzle of 0 or 5000 ends as
  // 3000, and the flag to extend it is dropped because no length is left to gain.
  if (Desc.LargoPuzle <= 0) Desc.LargoPuzle = Desc.LargoArea;
  if (Desc.AnchoPuzle <= 0) Desc.AnchoPuzle = Desc.AnchoArea;
  Desc.LargoPuzle = std::min(Desc.LargoPuzle, Desc.LargoArea);
  Desc.AnchoPuzle = std::min(Desc.AnchoPuzle, Desc.AnchoArea);
  if (Desc.LargoPuzle == Desc.LargoArea) Desc.Puzle &= ~pzExtenderLargo;
  if (Desc.AnchoPuzle == Desc.AnchoArea) Desc.Puzle &= ~pzExtenderAncho;
  LimLargo = Desc.LargoArea;
  LimAncho = Desc.AnchoArea;

  // Fixed placements replace the caller's own selection: two records of figure 3 give it MulPuzle
  // 2, and a figure without a record leaves the puzzle.
  if (!Desc.Fijas.empty()) {
    for (TFigura &F : Figs) {
      F.MulPuzle = 0;
      F.Puzle = false;
    }
    for (const TUbicacion &U : Desc.Fijas) {
      // A record naming no figure is the caller's mistake, not the user's.
      assert(size_t(U.Figura) < Figs.size() && "fixed placement of a figure outside the array");
      TFigura &F = Figs[size_t(U.Figura)];
      F.Puzle = true;
      ++F.MulPuzle;
    }
  }

  for (size_t I = 0; I < Figs.size(); ++I) {
    TFigura &F = Figs[I];
    F.Indice = int32_t(I);
    // Worker threads read the figures' caches: fill them here, once.
    F.Calcular();
    F.GetRects();
    if (F.Puzle) {
      FigsPuzle.push_back(int32_t(I));
      SangriaMax = std::max(SangriaMax, 2 * F.GetSangria());
    }
    if ((Desc.Fases & fsRelleno) && F.Relleno) FigsRelleno.push_back(int32_t(I));
  }
  if (FigsPuzle.empty()) throw EPuzleSinFiguras();
  if (FigsRelleno.empty()) Desc.Fases &= ~fsRelleno;

  // The product stays nonzero only if every puzzle figure may be mirrored, since mirroring the
  // block mirrors them all. ReflexPuzle needs just one such figure: reflections 1, 0, 1 give
  // ReflexRepe 0 and ReflexPuzle 1.
  ReflexRepe = 1;
  for (int32_t I : FigsPuzle) {
    const TFigura &F = Figs[size_t(I)];
    Desc.RotRepe = int32_t(mcm(Desc.RotRepe, F.GetRotacion()));
    ReflexRepe *= F.GetReflexion();
    if (F.GetReflexion() % 2) ReflexPuzle = 1;
  }
  Desc.RotRepe = Norm180(Desc.RotRepe);
  // A single copy has no neighbour to be oriented against. RotRepe was worked out before this, so
  // the repetition keeps its own turns.
  if (FigsPuzle.size() == 1 && Figs[size_t(FigsPuzle[0])].GetMulPuzle() == 1) {
    Desc.RotPuzle = 0;
    ReflexPuzle = 0;
  }
  if (!(Desc.Fases & fsRepeticion) || (Desc.Repeticion & rpTrivial)) {
    Desc.RotRepe = 0;
    ReflexRepe = 0;
  } else if (Desc.RotRepe == 0 && (Desc.Repeticion & rpIncre) && (Desc.Repeticion & rpEmparejar)) {
    Desc.RotRepe = 180;
  }

  if (Desc.Fases & fsOrdenarFormas) {
    const auto PorTamano = [this](int32_t A, int32_t B) {
      return CompararFiguras(&Figs[size_t(A)], &Figs[size_t(B)]);
    };
    // Only the index lists are sorted. Figs keeps its order, so Indice and the Figura of the fixed
    // placements remain valid.
    QuickSort(FigsPuzle, PorTamano, 0, int32_t(FigsPuzle.size()) - 1);
    QuickSort(FigsRelleno, PorTamano, 0, int32_t(FigsRelleno.size()) - 1);
  }
}

void TCalculoUbi::PuzleSinArmar() {
  if (Desc.Fijas.empty())
    for (int32_t I : FigsPuzle) {
      TUbicacion U;
      U.Figura = I;
      U.IDPuzle = -1;
      Desc.UbisPuzle.push_back(U);
    }
  else
    Desc.UbisPuzle = Desc.Fijas;
  TRectangulo R;
  for (TUbicacion &U : Desc.UbisPuzle) {
    const TFigura &F = Figs[size_t(U.Figura)];
    // Recomputed from the orientation, so a Rect that came with a fixed placement is not relied
    // on.
    U.Rect = F.GetRectRot(U.Reflexion, U.Rotacion) + U.Pos;
    R = R | U.Rect;
    AreaFiguras += F.GetArea();
    AreaCrecida += F.GetAreaCreci();
  }
  Desc.RectPuzle = R;
  // With AmpliarArea the limits grow to the block, 3000 becoming 3200 for a block 3200 long, so
  // the check below passes. UbisPuzle and RectPuzle are already set if it throws.
  if (Desc.AmpliarArea) {
    LimLargo = int32_t(std::max<int64_t>(LimLargo, R.Largo()));
    LimAncho = int32_t(std::max<int64_t>(LimAncho, R.Ancho()));
  }
  if (R.Largo() > LimLargo || R.Ancho() > LimAncho) throw EPuzleNoCabe();
}

void TCalculoUbi::Ejecutar() {
  try {
    Preparar();
    if (Desc.Fases & fsPuzle)
      ArmarPuzle();
    else
      PuzleSinArmar();
    Desc.RectTotal = Desc.RectPuzle;
    TUbicacion Unica;
    Unica.Cols = Unica.Rows = 1;
    Unica.Rect = Desc.RectPuzle;
    Desc.UbisRepe = {Unica};
    if (Desc.Fases & fsRepeticion) {
      RectsRotadosPuzle();
      if (!(Desc.Repeticion & rpTrivial)) HodografosRepeticion();
      RepetirPuzle();
      AreaCrecida *= int64_t(Desc.UbisRepe.size());
    } else if (Repe) {
      Repe(Desc);
    }
    if (Desc.Fases & fsRelleno) RellenarArea();
    // Raised only after the later phases, so an incomplete puzzle is still repeated and filled. It
    // passes through the handler below, which assembles the result.
    if (Desc.Incompleto) throw EPuzleIncompleto();
  } catch (...) {
    ArmarResultado();
    Informe.Finalizar(TextoHecho, 0);
    throw;
  }
  ArmarResultado();
  Informe.Finalizar(TextoHecho, 0);
}

void TCalculoUbi::ArmarResultado() {
  // With no puzzle there is nothing to compose: a failure before the
  // puzzle leaves empty results.
  if (Desc.UbisPuzle.empty()) {
    Desc.Ubis = Desc.UbisRelle;
  } else {
    AUbicacion Copias = Desc.UbisRepe;
    // A failure during the puzzle phase comes before Ejecutar sets UbisRepe, so one copy stands in
    // for it.
    if (Copias.empty()) {
      TUbicacion Unica;
      Unica.Cols = Unica.Rows = 1;
      Copias.push_back(Unica);
    }
    ArmarUbis(Desc.UbisPuzle, Copias, Desc.UbisRelle, Desc.Ubis);
  }
  AUbicacion Sueltas;
  DesglosarMatrices(Desc.Ubis, Sueltas);
  // The union of what was really placed: a run stopped early may not have
  // reached RectTotal yet.
  TRectangulo Total = Desc.RectTotal;
  for (TUbicacion &U : Sueltas) U.Rect = Figs[size_t(U.Figura)].GetRectRot(U.Reflexion, U.Rotacion) + U.Pos;
  for (const TUbicacion &U : Sueltas) Total = Total | U.Rect;
  if (Sueltas.empty()) Total = {0, 0, 0, 0};
  // Moves the result's lowest corner to the origin: with Total starting at (50,20), a position
  // (60,20) becomes (10,0).
  const TCoordenada Base{Total.X1, Total.Y1};
  for (TUbicacion &U : Desc.Ubis) {
    const TFigura &F = Figs[size_t(U.Figura)];
    U.Pos = U.Pos - Base;
    U.Rect = F.GetRectRot(U.Reflexion, U.Rotacion) + U.Pos;
    // Must come last, as Figura indexes Figs until here and holds the figure's Dueno afterwards.
    U.Figura = F.Dueno;
  }
  Desc.RectPuzle = Desc.RectPuzle - Base;
  Desc.RectTotal = Total - Base;
  if (Desc.Fases & fsOrdenarPolos) OrdenarUbis(Desc.Ubis, CompararUbiPosicion);
}

// --- Hodographs and rectangles of groups --------------------------------------------------

void TCalculoUbi::PiezasHod(const AUbicacion &Fijas, const AUbicacion &Moviles, int32_t R, int32_t A,
                            AHodografo &Piezas) const {
  for (const TUbicacion &M : Moviles) {
    // The member's position is mirrored and turned with its group. Mirroring also reverses its own
    // angle: 90 with R = 1 and A = 180 gives -90 + 180 = 90.
    const TCoordenada PosM = (M.Pos > R) < A;
    const int32_t ReflM = (M.Reflexion + R) % 2, RotM = gn(M.Rotacion * fs(R) + A);
    for (const TUbicacion &F : Fijas) {
      THodografo H;
      BaseHods.ObtenerHodografo(Figs[size_t(M.Figura)], Figs[size_t(F.Figura)], ReflM, RotM, F.Reflexion,
                                F.Rotacion, H);
      // Shifted to speak of the group's origin instead of the member's: F.Pos (100,0) and PosM
      // (30,0) move the region by (70,0).
      Piezas.push_back(H + (F.Pos - PosM));
    }
  }
}

// Uses the same mirror-then-turn transform as PiezasHod; the two must agree for rectangles and
// hodographs to describe the same group.
TRectangulo TCalculoUbi::RectGrupo(const AUbicacion &Ubis, int32_t R, int32_t A) const {
  TRectangulo Rect;
  for (const TUbicacion &U : Ubis)
    Rect = Rect | (Figs[size_t(U.Figura)].GetRectRot((U.Reflexion + R) % 2, gn(U.Rotacion * fs(R) + A)) +
                   ((U.Pos > R) < A));
  return Rect;
}

} // namespace MotorUbi
