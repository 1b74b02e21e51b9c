// Mochila.cpp - the optimiser's records, its set-up from the job, the tests
// shared by pricing, rounding and completion, and the blocks of plain pieces.
#include "optimiser/Mochila.h"

#include "optimiser/CalcParal.h"
#include "optimiser/DescCalc.h"

#include "geometry/Forma.h"
#include "model/Calculo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/VixUtilsFiguras.h"
#include "model/Vixorio.h"
#include "nesting/BaseHods.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <functional>
#include <set>

// --- Records ----------------------------------------------------------------------------------

double TRedravo::Valor() const { return Cant * Ubi->Puzle->Valor; }
int64_t TRedravo::AreaPiezas() const { return Cant * Ubi->Puzle->AreaPiezas; }
double TRedravo::Aprov() const { return static_cast<double>(AreaPiezas()) / static_cast<double>(Area()); }

// Higher value wins; values equal within the tolerance fall to the better yield, and then to the
// arrangement with fewer placements. The sorts and the dominance filter below lean on this order.
bool operator>(const TRedravo &A, const TRedravo &B) {
  double VA = A.Valor(), VB = B.Valor();
  if (!EQ(VA, VB, 1e-9))
    return VA > VB;
  double AA = A.Aprov(), AB = B.Aprov();
  if (!EQ(AA, AB, 1e-9))
    return AA > AB;
  return A.Ubi->Colocaciones() < B.Ubi->Colocaciones();
}

double TPuzle::Aprov() const { return static_cast<double>(AreaPiezas) / static_cast<double>(Rect.Area()); }

// --- Set-up -----------------------------------------------------------------------------------

TMochila::TMochila(TVix *AVix, TProgresoCalculo *AProgreso) : Vix(AVix), Progreso(AProgreso) {
  // ElegirPiezas and ElegirMateriales each throw when the job leaves them nothing to work with, so
  // a finished constructor means at least one piece and one material.
  Vix->GetTecnologia()->ParametrosCalculo(Tecnos);
  ElegirPiezas();
  ElegirMateriales();
  ElegirPuzlesUser();
  // Copies of the opening counts, taken once the pieces, materials and user blocks are chosen, so
  // that later changes to Faltan and Disponibles do not touch them.
  Pedido = Faltan;
  DisponiblesPedido = Disponibles;
}

// Drops what the engine keeps under the ids that ElegirPiezas recorded for its shape figures.
TMochila::~TMochila() {
  for (int32_t Id : IdsPropios)
    MotorUbi::EliminarHods(Id);
}

// Indices are 1-based: slot 0 of each array is a filler. A chosen piece's Tag is its index here,
// and a Tag of 0 marks a piece left out, which is how patterns are mapped back to pieces.
void TMochila::ElegirPiezas() {
  Piezas.assign(1, nullptr);
  Faltan.assign(1, 0);
  PiezasRect.clear();
  PiezasForma.clear();
  TPiezas *Todas = Vix->GetPiezas();
  for (int32_t iItem = 1; iItem <= Todas->Contador(); ++iItem) {
    TPieza *P = Todas->GetItem(iItem);
    P->Tag = 0;
    // The balance is negative while copies are missing: -3 gives 3 to cut, while 0 or more leaves
    // the piece out.
    int64_t Pendiente = -Rtl::Round(P->GetRealVsOrden().ComoDouble());
    if (!P->GetActivo() || Pendiente < 1)
      continue;
    Piezas.push_back(P);
    P->Tag = GetCantPiezas();
    // Capped before the narrowing, so a huge order cannot overflow the 32-bit count.
    Faltan.push_back(static_cast<int32_t>(std::min<int64_t>(Pendiente, SinLimite)));
  }
  if (GetCantPiezas() == 0)
    throw ENoPiezasCalculo();
  // A shape that can be placed is nested by the engine; any other piece is
  // cut as the rectangle of its size.
  LargoPza.assign(Piezas.size(), 0);
  AnchoPza.assign(Piezas.size(), 0);
  FigsPza.assign(Piezas.size(), MotorUbi::TFigura());
  for (int32_t iPieza = 1; iPieza <= GetCantPiezas(); ++iPieza) {
    TForma *Forma = Piezas[iPieza]->GetForma();
    if (Forma && Forma->GetPuedeUbicarse() && !Vix->GetEsBarras()) {
      MotorUbi::AFigura Fig;
      CrearFigsCalc({Forma}, Fig, 1);
      IdentidadesPropias(Fig);
      IdsPropios.push_back(Fig.front().GetId());
      // A reference into the array, already at its full size, so the calls below prepare the
      // stored figure and not a copy of it.
      MotorUbi::TFigura &F = FigsPza[iPieza] = Fig.front();
      F.Dueno = iPieza;
      F.Calcular();
      F.GetRects();
      PiezasForma.push_back(iPieza);
      // A nested shape takes its size from its figure's rectangle, in whole internal units, not
      // from the piece's own length and width.
      LargoPza[iPieza] = static_cast<int32_t>(F.GetRect().Largo());
      AnchoPza[iPieza] = static_cast<int32_t>(F.GetRect().Ancho());
      continue;
    }
    PiezasRect.push_back(iPieza);
    LargoPza[iPieza] = Vix->InternalDim(Piezas[iPieza]->GetLargo());
    AnchoPza[iPieza] = Vix->InternalDim(Piezas[iPieza]->GetAncho());
  }
  // Largest rectangle first; being stable, the sort leaves shapes of equal area in the job's
  // order.
  std::stable_sort(PiezasForma.begin(), PiezasForma.end(), [this](int32_t A, int32_t B) {
    return FigsPza[A].GetRect().Area() > FigsPza[B].GetRect().Area();
  });
}

// Follows the scheme of ElegirPiezas: slot 0 is a filler, Tag is the index or 0, and Disponibles,
// LargoMat and AnchoMat run parallel to Materiales.
void TMochila::ElegirMateriales() {
  CostoMax = 0;
  Materiales.assign(1, nullptr);
  Disponibles.assign(1, 0);
  LargoMat.assign(1, 0);
  AnchoMat.assign(1, 0);
  double Escala = Progreso ? Progreso->Escala : 1.0;
  TMateriales *Todos = Vix->GetMateriales();
  for (int32_t iItem = 1; iItem <= Todos->Contador(); ++iItem) {
    TMaterial *M = Todos->GetItem(iItem);
    M->Tag = 0;
    int64_t Disponible = -Rtl::Round(M->GetRealVsDisp().ComoDouble());
    if (!M->GetActivo() || Disponible < 1)
      continue;
    Materiales.push_back(M);
    M->Tag = GetCantMats();
    Disponibles.push_back(static_cast<int32_t>(std::min<int64_t>(Disponible, SinLimite)));
    LargoMat.push_back(Vix->InternalDim(M->GetLargoSM()));
    AnchoMat.push_back(Vix->InternalDim(M->GetAnchoSM()));
    CostoMax = std::max(CostoMax, M->GetCostoCalculo(Escala));
  }
  MinMaxInArray(LargoMat, GetCantMats(), LargoMin, LargoMax);
  MinMaxInArray(AnchoMat, GetCantMats(), AnchoMin, AnchoMax);
  if (GetCantMats() == 0)
    throw ENoMatsCalculo();
  // The weighting of costs divides by CostoMax, so a job whose dearest material costs nothing is
  // refused here.
  if (EQ(CostoMax, 0, 1e-9))
    throw ECostosNulos();
  // The set sorts as well as removing repeats, which the binary searches of EsLargoMat and
  // EsAnchoMat need; the filler at index 0 is skipped, or 0 would pass for a size.
  auto Distintos = [](const AInt32 &Valores) {
    std::set<int32_t> S(Valores.begin() + 1, Valores.end());
    return AInt32(S.begin(), S.end());
  };
  LargosMat = Distintos(LargoMat);
  AnchosMat = Distintos(AnchoMat);
}

// --- Shared tests -----------------------------------------------------------------------------

bool TMochila::EsLargoMat(int32_t N) const {
  return N >= LargoMin && N <= LargoMax && std::binary_search(LargosMat.begin(), LargosMat.end(), N);
}

bool TMochila::EsAnchoMat(int32_t N) const {
  // With the shapes' grip on, the sheet widths no longer count: the one width accepted is the
  // grip's.
  if (Tecnos.ConAgarreFormas)
    return N == Tecnos.AgarreFormas;
  return N >= AnchoMin && N <= AnchoMax && std::binary_search(AnchosMat.begin(), AnchosMat.end(), N);
}

// Tells whether R may leave DX and DY of extra spare beside its own. Only blocks of type
// tpPiezaStd are tested; the others pass whatever the spare.
bool TMochila::SobOK(const TRedravo &R, int32_t DX, int32_t DY) const {
  const TPuzle &P = *R.Ubi->Puzle;
  if (P.Tipo != tpPiezaStd)
    return true;
  int32_t SX = DX + R.SobLargo, SY = DY + R.SobAncho;
  // A strip is either absent or wide enough to keep: with a minimum of 50, spares of 0 and 50 pass
  // and 30 fails.
  auto RestoOK = [this](int32_t S) { return S == 0 || S >= Tecnos.SobranteMinimo; };
  if (!RestoOK(SX) || !RestoOK(SY))
    return false;
  if (Tecnos.LongitudAgarre <= 0)
    return true;
  // A piece shorter than the grip cannot be held by itself: the strip left
  // beside it must be long enough to hold.
  const TUbicacionPieza &U = R.Ubi->Ubicaciones.front();
  auto AgarreOK = [&](int32_t S, int32_t Paso) {
    if (S == 0 && R.Cant == 1)
      return true;
    // The step is the piece's size plus the block's distance, so taking the distance off gives the
    // piece's size along this axis.
    if (Paso - P.Distancia >= Tecnos.LongitudAgarre)
      return true;
    // The cut that frees the strip uses up one kerf: with a grip of 100 and a kerf of 4, a strip
    // of 104 holds and one of 103 does not.
    return S > 0 && S - Tecnos.DistanciaPiezas >= Tecnos.LongitudAgarre;
  };
  return AgarreOK(SX, U.PasoX) && AgarreOK(SY, U.PasoY);
}

bool TMochila::AgaOK(const TRedravo &R, int32_t W) const {
  return !Tecnos.ConAgarreFormas || R.Ubi->Puzle->Tipo == tpPiezaStd || W >= Tecnos.AgarreFormas;
}

// Finds how much of two parts' spares can be taken as common to both. With a minimum of 50, spares
// of 120 and 40 give 40, leaving 80 and 0; 100 and 80 give 30, leaving 70 and 50; 70 and 40 give
// 0. With a grip length set nothing is shared.
int32_t TMochila::ReducirSob(int32_t A, int32_t B) const {
  if (Tecnos.LongitudAgarre > 0)
    return 0;
  if (A == B)
    return A;
  int32_t SM = Tecnos.SobranteMinimo;
  if (std::abs(static_cast<int64_t>(A) - B) >= SM)
    return std::min(A, B);
  return std::min(std::max(0, A - SM), std::max(0, B - SM));
}

// True when the missing pieces cover one use of the candidate; the product is taken in 64 bits so
// that it cannot overflow.
bool TMochila::CantsOK(const TRedravo &R) const {
  const TPuzle &P = *R.Ubi->Puzle;
  for (size_t i = 0; i < P.Piezas.size(); ++i)
    if (Faltan[P.Piezas[i]] < static_cast<int64_t>(P.Cants[i]) * R.Cant)
      return false;
  return true;
}

// The scarcest piece sets the limit: 25 missing, 2 per block and 4 copies give 25 / 8 = 3 uses.
// Cant must not be 0, as it divides; CandidatosExactos discards such candidates before calling.
void TMochila::CalcRepe(TRedravo &R) const {
  const TPuzle &P = *R.Ubi->Puzle;
  int64_t Repe = SinLimite;
  for (size_t i = 0; i < P.Piezas.size(); ++i)
    Repe = std::min<int64_t>(Repe, Faltan[P.Piezas[i]] / (static_cast<int64_t>(P.Cants[i]) * R.Cant));
  R.MaxRepe = static_cast<int32_t>(Repe);
}

// Maps each length from 0 to the last point to the index of the largest point not above it. For
// points 0, 30, 50, lengths 0 to 29 give 0, 30 to 49 give 1 and 50 gives 2. P must be ascending
// and not empty; the index only moves forward, so one pass is enough.
void TMochila::IndicesRet(const AInt32 &P, std::vector<uint16_t> &I) {
  I.assign(static_cast<size_t>(P.back()) + 1, 0);
  size_t iPunto = 0;
  for (int32_t V = 0; V <= P.back(); ++V) {
    while (iPunto + 1 < P.size() && P[iPunto + 1] <= V)
      ++iPunto;
    I[static_cast<size_t>(V)] = static_cast<uint16_t>(iPunto);
  }
}

// --- Dominance ----------------------------------------------------------------------------------

void FiltrarDominados(APRedravo &Cands) {
  // Prefix maxima of value over widths (a Fenwick tree over the distinct
  // widths): a candidate is dropped when one kept before it, so no longer,
  // is no wider and worth at least as much.
  AInt32 Anchos;
  // Cands must come by ascending length, as AntesPorTamano leaves them: length is never compared
  // here, only width and value.
  for (const TRedravo *R : Cands)
    Anchos.push_back(R->Ancho);
  std::sort(Anchos.begin(), Anchos.end());
  Anchos.erase(std::unique(Anchos.begin(), Anchos.end()), Anchos.end());
  std::vector<double> Arbol(Anchos.size() + 1, -1.7e308);
  auto Posicion = [&](int32_t Ancho) {
    return static_cast<size_t>(std::lower_bound(Anchos.begin(), Anchos.end(), Ancho) - Anchos.begin()) + 1;
  };
  APRedravo Quedan;
  for (TRedravo *R : Cands) {
    size_t Pos = Posicion(R->Ancho);
    double Mejor = -1.7e308;
    // Each step clears the lowest set bit: position 6 reads cells 6 and 4, which together cover
    // widths 1 to 6.
    for (size_t i = Pos; i > 0; i -= i & (~i + 1))
      Mejor = std::max(Mejor, Arbol[i]);
    double V = R->Valor();
    // Equal value is enough to drop: after 100 x 50 worth 5, a 120 x 60 worth 5 goes, while a 120
    // x 40 worth 5 stays for being narrower.
    if (GE(Mejor, V))
      continue;
    Quedan.push_back(R);
    // The update climbs by the lowest set bit: with 8 widths, position 3 writes cells 3, 4 and 8,
    // the ones whose ranges include it.
    for (size_t i = Pos; i < Arbol.size(); i += i & (~i + 1))
      Arbol[i] = std::max(Arbol[i], V);
  }
  Cands.swap(Quedan);
}

// Among equal sizes the better candidate comes first, so FiltrarDominados keeps it and drops the
// rest.
bool AntesPorTamano(const TRedravo *A, const TRedravo *B) {
  if (A->Largo != B->Largo)
    return A->Largo < B->Largo;
  if (A->Ancho != B->Ancho)
    return A->Ancho < B->Ancho;
  return *A > *B;
}

// Indice settles what size and merit leave tied, so the result does not depend on how the sort
// treats equal elements.
bool AntesPorTamanoYLlegada(const TRedravo *A, const TRedravo *B) {
  if (AntesPorTamano(A, B))
    return true;
  if (AntesPorTamano(B, A))
    return false;
  return A->Indice < B->Indice;
}

// --- Blocks of plain pieces -----------------------------------------------------------------------

void TMochila::CalcularPuzles() {
  // The order matters: AsignarPiezas needs the created blocks, and the arrangements need the piece
  // lists and distances it sets. Candidates are gathered last, once the list of blocks is final.
  AnidarFormas();
  CrearPuzles();
  for (auto &P : Puzles)
    AsignarPiezas(*P);
  CantUbis = 0;
  PuzlesPendientes = 0;
  for (auto &P : Puzles)
    PuzlesPendientes += P->Tipo >= tpForma;
  if (Progreso) {
    Progreso->UbicacionesCalculadas(0, GetCantPuzles());
    Progreso->IniProceso(pcCalculandoUbicaciones);
  }
  for (auto &P : Puzles)
    if (P->Tipo < tpForma)
      CalcularArreglos(*P);
  CalcularArreglosFormas();

  // Used blocks first; the unused ones (no candidate) are dropped.
  std::vector<TPuzle *> Orden;
  for (auto &P : Puzles)
    Orden.push_back(P.get());
  QuickSort(
      Orden, [](const TPuzle *A, const TPuzle *B) { return A->Usado() && !B->Usado(); }, 0,
      static_cast<int64_t>(Orden.size()) - 1);
  // Only ownership moves, not the blocks, so the pointers that arrangements hold to their block
  // stay valid. A moved entry is left null and cannot be found twice.
  std::vector<std::unique_ptr<TPuzle>> Ordenados;
  for (TPuzle *P : Orden) {
    auto Propio = std::find_if(Puzles.begin(), Puzles.end(), [P](const auto &U) { return U.get() == P; });
    Ordenados.push_back(std::move(*Propio));
  }
  while (!Ordenados.empty() && !Ordenados.back()->Usado())
    Ordenados.pop_back();
  Puzles.swap(Ordenados);

  bool Barras = Vix->GetEsBarras();
  // These are pointers into each block's own vector, which must not grow from here on or they
  // would dangle.
  Redravos.clear();
  for (auto &P : Puzles)
    for (TRedravo &R : P->Redravos) {
      if (P->Margen > 0) {
        // The margin goes on both sides, once per candidate; a second pass would add it again. A
        // bar has it only along its length.
        R.Largo += 2 * P->Margen;
        if (!Barras)
          R.Ancho += 2 * P->Margen;
      }
      // A candidate that fitted can stop fitting with its margin: 990 plus twice 10 is 1010, too
      // long for a longest material of 1000.
      R.Descartado = R.Largo > LargoMax || (!Barras && R.Ancho > AnchoMax);
      Redravos.push_back(&R);
    }
  QuickSort(
      Redravos, [](const TRedravo *A, const TRedravo *B) { return !A->Descartado && B->Descartado; }, 0,
      static_cast<int64_t>(Redravos.size()) - 1);
  while (!Redravos.empty() && Redravos.back()->Descartado)
    Redravos.pop_back();
  // Indice becomes the position in Redravos, replacing any arrival number it held for sorting.
  for (size_t iRedravo = 0; iRedravo < Redravos.size(); ++iRedravo)
    Redravos[iRedravo]->Indice = static_cast<int32_t>(iRedravo);
  PrepararBarras();
  if (Progreso)
    Progreso->FinProceso();
}

void TMochila::CrearPuzles() {
  Puzles.clear();
  for (int32_t iPieza : PiezasRect) {
    auto P = std::make_unique<TPuzle>();
    // A piece that has a shape but is cut as its rectangle gets tpPieza, which exempts it from the
    // spare tests of SobOK.
    P->Tipo = Piezas[iPieza]->GetForma() ? tpPieza : tpPiezaStd;
    TUbicacionPieza U;
    U.Figura = iPieza; // a piece index until AsignarPiezas
    U.Largo = LargoPza[iPieza];
    U.Ancho = AnchoPza[iPieza];
    P->Ubicaciones.push_back(U);
    P->Rect = MotorUbi::TRectangulo::Create(0, 0, LargoPza[iPieza], AnchoPza[iPieza]);
    Puzles.push_back(std::move(P));
  }
  CrearPuzlesForma();
  CrearPuzlesUser();
}

// Turns each placement's Figura from a job piece index into a position in P.Piezas, and totals
// copies and area. It must run once per block: a second run would read positions as piece indices.
// Distance and margin end as the largest of the pieces' own.
void TMochila::AsignarPiezas(TPuzle &P) {
  P.Piezas.clear();
  P.Cants.clear();
  P.AreaPiezas = 0;
  if (P.Tipo >= tpForma) {
    MotorUbi::AUbicacion Sueltas;
    MotorUbi::DesglosarMatrices(P.Formas, Sueltas);
    // Sorting brings copies of a piece together, so comparing with the last entry is enough to
    // count them: figures 3, 3, 7 give Piezas {3, 7}, Cants {2, 1} and positions 0, 0, 1.
    std::stable_sort(Sueltas.begin(), Sueltas.end(),
                     [](const MotorUbi::TUbicacion &A, const MotorUbi::TUbicacion &B) { return A.Figura < B.Figura; });
    for (MotorUbi::TUbicacion &U : Sueltas) {
      const int32_t iPieza = U.Figura;
      if (P.Piezas.empty() || P.Piezas.back() != iPieza) {
        P.Piezas.push_back(iPieza);
        P.Cants.push_back(0);
      }
      ++P.Cants.back();
      TPieza *Pieza = Piezas[iPieza];
      P.AreaPiezas += Pieza->AreaCalc();
      P.Distancia = std::max(P.Distancia, Vix->InternalDim(Pieza->GetDistancia()));
      P.Margen = std::max(P.Margen, Vix->InternalDim(Pieza->GetMargen()));
      U.Figura = static_cast<int32_t>(P.Piezas.size()) - 1;
    }
    P.Formas = std::move(Sueltas);
    return;
  }
  for (TUbicacionPieza &U : P.Ubicaciones) {
    int32_t iPieza = U.Figura;
    // Placements are not sorted here, so the piece is looked up among those already listed.
    auto Pos = std::find(P.Piezas.begin(), P.Piezas.end(), iPieza);
    if (Pos == P.Piezas.end()) {
      P.Piezas.push_back(iPieza);
      P.Cants.push_back(0);
      Pos = P.Piezas.end() - 1;
    }
    // One placement stands for a whole grid: 3 columns by 2 rows add 6 copies.
    int32_t Copias = U.Columnas * U.Filas;
    P.Cants[static_cast<size_t>(Pos - P.Piezas.begin())] += Copias;
    TPieza *Pieza = Piezas[iPieza];
    P.AreaPiezas += Copias * Pieza->AreaCalc();
    P.Distancia = std::max(P.Distancia, Vix->InternalDim(Pieza->GetDistancia()));
    P.Margen = std::max(P.Margen, Vix->InternalDim(Pieza->GetMargen()));
    U.Figura = static_cast<int32_t>(Pos - P.Piezas.begin());
  }
}

void TMochila::CalcularArreglos(TPuzle &P) {
  int32_t L = P.Rect.Largo(), W = P.Rect.Ancho();
  auto Agregar = [&](int32_t Largo, int32_t Ancho, int32_t Angulo) {
    auto Ubi = std::make_unique<TUbiBloque>();
    Ubi->Puzle = &P;
    TUbicacionPieza U = P.Ubicaciones.front();
    U.Angulo = Angulo;
    U.Largo = Largo;
    U.Ancho = Ancho;
    U.PasoX = P.Distancia + Largo;
    U.PasoY = P.Distancia + Ancho;
    // The grid is sized for the longest length and widest width among the materials, which may
    // belong to different ones; smaller sizes come out of it as candidates.
    MotorUbi::DistriRect(LargoMax, AnchoMax, Largo, Ancho, U.PasoX, U.PasoY, U.Columnas, U.Filas);
    Ubi->Ubicaciones.push_back(U);
    P.Ubis.push_back(std::move(Ubi));
  };
  if (L <= LargoMax && W <= AnchoMax)
    Agregar(L, W, 0);
  // A square piece gets the same grid twice; the candidates that repeat a size and value fall in
  // FiltrarDominados.
  if (Piezas[P.Piezas.front()]->GetRotar90() && W <= LargoMax && L <= AnchoMax)
    Agregar(W, L, 90);
  CandidatosDeArreglos(P);
}

void TMochila::CandidatosDeArreglos(TPuzle &P) {
  int32_t Lado = std::max(P.Rect.Largo(), P.Rect.Ancho());
  ARedravo Provisionales;
  for (auto &Ubi : P.Ubis) {
    const TUbicacionPieza &U = Ubi->Ubicaciones.front();
    // Each corner of the grid gives a candidate, the rectangle from the origin to that copy: a
    // length of 100 with a step of 104 gives 100, 204, 308. No distance is counted after the last
    // copy.
    for (int32_t iFila = 0; iFila < U.Filas; ++iFila)
      for (int32_t iColumna = 0; iColumna < U.Columnas; ++iColumna) {
        TRedravo R;
        R.Ubi = Ubi.get();
        R.Largo = iColumna * U.PasoX + U.Largo;
        R.Ancho = iFila * U.PasoY + U.Ancho;
        int32_t Cols, Filas;
        // A provisional count, made with squares of the longer side; it serves the test below and
        // the sorting, and CandidatosExactos then replaces it.
        MotorUbi::DistriRect(R.Largo, R.Ancho, Lado, Lado, Lado + P.Distancia, Lado + P.Distancia, Cols, Filas);
        R.Cant = Cols * Filas;
        if (CantsOK(R))
          Provisionales.push_back(R);
      }
  }
  CandidatosExactos(P, Provisionales, [](const TRedravo &R) {
    // The real copies in R: with a length of 100 and a step of 104, 204 gives (204 - 100) / 104 +
    // 1 = 2 columns, never more than the grid has.
    const TUbicacionPieza &U = R.Ubi->Ubicaciones.front();
    // A grid of one column or row may have a step of 0 or less (overlapping pieces).
    int64_t Cols = U.Columnas == 1 ? 1 : std::min<int64_t>(U.Columnas, (R.Largo - U.Largo) / U.PasoX + 1);
    int64_t Filas = U.Filas == 1 ? 1 : std::min<int64_t>(U.Filas, (R.Ancho - U.Ancho) / U.PasoY + 1);
    return static_cast<int32_t>(Cols * Filas);
  });
}

void TMochila::CandidatosExactos(TPuzle &P, ARedravo &Provisionales,
                                 const std::function<int32_t(const TRedravo &)> &Copias, bool PorLlegada) {
  APRedravo Todos;
  for (TRedravo &R : Provisionales)
    Todos.push_back(&R);
  // Sorted while Cant is still provisional, so ties in size are settled by the provisional value;
  // CantOrden keeps that count once Copias has overwritten it.
  QuickSort(Todos, PorLlegada ? AntesPorTamanoYLlegada : AntesPorTamano, 0, static_cast<int64_t>(Todos.size()) - 1);
  APRedravo Exactos;
  for (TRedravo *R : Todos) {
    R->CantOrden = R->Cant;
    R->Cant = Copias(*R);
    // Zero is ruled out before CalcRepe divides by Cant, and the stock is tested again because the
    // exact count may differ.
    if (R->Cant == 0 || !CantsOK(*R))
      continue;
    CalcRepe(*R);
    Exactos.push_back(R);
  }
  FiltrarDominados(Exactos);
  if (P.Redravos.empty())
    P.Redravos.reserve(Exactos.size());
  for (TRedravo *R : Exactos) {
    // Only arrangements with a candidate left after the dominance filter are marked. The
    // candidates are copied into the block, so the provisional list can be discarded afterwards.
    R->Ubi->Usado = true;
    P.Redravos.push_back(*R);
  }
}
