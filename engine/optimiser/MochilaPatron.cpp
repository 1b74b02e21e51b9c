// MochilaPatron.cpp - pricing by the knapsack over guillotine cut trees.
//
// Unbounded two-dimensional guillotine knapsack by dynamic programming over a
// lattice of lengths and widths (Gilmore and Gomory's recursion on reduced
// raster points, Scheithauer): every cell holds the best arrangement of
// candidate blocks for its rectangle, from a leaf or from a vertical or
// horizontal cut into two cells already known. The best material's cell is
// rebuilt as a pattern with its cut tree.
#include "optimiser/CalcParal.h"
#include "optimiser/DescCalc.h"
#include "optimiser/Mochila.h"

#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <set>

namespace {

constexpr double SinValor = 1.7e308;

// One axis of the lattice: its maximum, the candidates' sizes, the
// materials' sizes and the points it starts with besides 0.
struct TEje {
  int32_t Maximo = 0;
  AInt32 Tamanos, TamanosMat, Iniciales;
};

class TReticulado {
public:
  TReticulado(int32_t AMaximo, int32_t ACota) : Maximo(AMaximo), Cota(ACota) {}

  // A value already present is skipped; past the bound, values are raised
  // to the next multiple of Maximo / Cota so that the lattice stops growing.
  void Insertar(int64_t Valor, bool ConMaximo) {
    if (Puntos.count(Valor))
      return;
    if (ConMaximo && static_cast<int64_t>(Puntos.size()) > Cota) {
      int64_t Paso = Maximo / Cota;
      if (Paso > 0) {
        Valor = std::min<int64_t>(Maximo, (Valor + Paso - 1) / Paso * Paso);
        if (Puntos.count(Valor))
          return;
      }
    }
    Puntos.insert(Valor);
  }

  int64_t Maximo;
  int64_t Cota;
  std::set<int64_t> Puntos;
};

AInt32 PuntosDeEje(const TEje &E, int32_t Nivel, int32_t Cota, int32_t Kerf, bool Reducir) {
  TReticulado R(E.Maximo, Cota);
  R.Puntos.insert(0);
  for (int32_t V : E.Iniciales)
    R.Insertar(V, false);
  for (int32_t V : E.Tamanos)
    R.Insertar(std::min(V, E.Maximo), true);
  std::vector<int64_t> Primeros;
  for (int64_t V : R.Puntos)
    if (V > 0)
      Primeros.push_back(V);
  if (Nivel >= 2)
    for (int64_t X : Primeros)
      if (E.Maximo - X - Kerf > 0)
        R.Insertar(E.Maximo - X - Kerf, true);
  if (Nivel >= 3 && !Primeros.empty()) {
    // Closure under addition: every sum of first-step sizes (with the kerf
    // between them) below the maximum.
    R.Insertar(E.Maximo, true);
    for (auto P = R.Puntos.upper_bound(0); P != R.Puntos.end() && *P < E.Maximo; ++P)
      for (int64_t X : Primeros)
        if (*P + X + Kerf < E.Maximo)
          R.Insertar(*P + X + Kerf, true);
  }
  std::set<int64_t> Finales;
  if (Reducir) {
    Finales.insert(0);
    for (int32_t M : E.TamanosMat)
      for (auto X = R.Puntos.upper_bound(0); X != R.Puntos.end(); ++X) {
        int64_t Resto = M - *X - Kerf;
        if (Resto <= 0)
          continue;
        auto Mayor = R.Puntos.upper_bound(Resto);
        Finales.insert(*std::prev(Mayor));
      }
  } else {
    Finales = R.Puntos;
  }
  for (int32_t M : E.TamanosMat)
    Finales.insert(M);
  AInt32 Salida;
  for (int64_t V : Finales)
    if (V >= 0 && V <= E.Maximo)
      Salida.push_back(static_cast<int32_t>(V));
  return Salida;
}

} // namespace

// --- Values -------------------------------------------------------------------------------------

void TMochila::ValorarPuzles(const ADouble &Y) {
  for (auto &P : Puzles) {
    P->Valor = 0;
    if (Tecnos.LimitarPiezas && static_cast<int64_t>(P->Piezas.size()) > Tecnos.PiezasPatron)
      continue;
    double V = 0;
    bool Nulo = false;
    for (size_t i = 0; i < P->Piezas.size() && !Nulo; ++i) {
      double Dual = Y[static_cast<size_t>(P->Piezas[i])];
      Nulo = LE(Dual, 0);
      V += P->Cants[i] * Dual;
    }
    P->Valor = Nulo ? 0 : V;
  }
}

double TMochila::ValorarFase(double V, int32_t Fase, int32_t iMaterial, const ADouble &Y) const {
  double DualMat = Y[static_cast<size_t>(GetCantPiezas() + iMaterial)];
  if (Fase == 0)
    return V;
  if (Fase == 1)
    return -(DualMat + V);
  double Escala = Progreso ? Progreso->Escala : 1.0;
  return Materiales[static_cast<size_t>(iMaterial)]->GetCostoCalculo(Escala) - (DualMat + V);
}

TMochila::AMulPiezas TMochila::MulPiezas(TPatron *Patron) const {
  AMulPiezas L;
  for (TPieza *P : Patron->GetPiezas())
    if (P->Tag > 0)
      L.emplace_back(P->Tag, Patron->GetMulPieza(P->GetID()));
  return L;
}

double TMochila::ValorarPiezas(const AMulPiezas &Piezas, int32_t iMaterial, int32_t Fase, const ADouble &Y) const {
  double V = 0;
  for (const auto &[iPieza, N] : Piezas)
    V += Y[static_cast<size_t>(iPieza)] * N;
  return ValorarFase(V, Fase, iMaterial, Y);
}

double TMochila::ValorarPatron(TPatron *Patron, int32_t Fase, const ADouble &Y) const {
  return ValorarPiezas(MulPiezas(Patron), Patron->GetMaterial()->Tag, Fase, Y);
}

bool TMochila::RedondeaCero(const AMulPiezas &Piezas) const {
  for (const auto &[iPieza, N] : Piezas)
    if (N > Faltan[static_cast<size_t>(iPieza)])
      return true;
  return false;
}

bool TMochila::RedondeaCero(TPatron *Patron) const { return RedondeaCero(MulPiezas(Patron)); }

// --- Lattice ------------------------------------------------------------------------------------

void TMochila::PuntosReticulados(const APRedravo &Cands, AInt32 &X, AInt32 &Y, bool Reducir) const {
  const TCalculo *C = Vix->GetCalculo();
  int32_t Nivel = std::min(Progreso ? Progreso->Nivel : C->GetNivelFinal(), C->GetNivelFinal());
  int32_t Acel = Progreso ? std::max(0, Progreso->GetNivelAcel()) : 0;
  int32_t Cota = std::max<int32_t>(50, static_cast<int32_t>(Rtl::Round((1 - Acel / 10.0) * C->GetCotaRet())));
  TEje EX, EY;
  EX.Maximo = LargoMax;
  EY.Maximo = AnchoMax;
  EX.TamanosMat = LargosMat;
  EY.TamanosMat = AnchosMat;
  if (Tecnos.ConAgarreFormas)
    EY.Iniciales.push_back(std::min(Tecnos.AgarreFormas, AnchoMax));
  for (const TRedravo *R : Cands) {
    EX.Tamanos.push_back(R->Largo);
    EY.Tamanos.push_back(R->Ancho);
  }
  X = PuntosDeEje(EX, Nivel, Cota, Tecnos.DistanciaPiezas, Reducir);
  Y = PuntosDeEje(EY, Nivel, Cota, Tecnos.DistanciaPiezas, Reducir);
}

// --- Table ----------------------------------------------------------------------------------------

void TMochila::PrepararCandidatos(APRedravo &Cands) const {
  Cands.clear();
  for (TRedravo *R : Redravos)
    if (R->Valor() > 1e-9)
      Cands.push_back(R);
  QuickSort(Cands, AntesPorTamano, 0, static_cast<int64_t>(Cands.size()) - 1);
  FiltrarDominados(Cands);
  QuickSort(
      Cands, [](const TRedravo *A, const TRedravo *B) { return *A > *B; }, 0,
      static_cast<int64_t>(Cands.size()) - 1);
}

void TMochila::PrepararTabla(TDescCalc &D, const APRedravo &Cands) const {
  D.CantX = static_cast<int32_t>(D.PuntosX.size());
  D.CantY = static_cast<int32_t>(D.PuntosY.size());
  if (D.CantX > MaximoPuntosRet || D.CantY > MaximoPuntosRet)
    throw ECalculo(Rtl::Fmt("El reticulado del cálculo de patrones tiene %d puntos, más de los %d posibles",
                            std::max(D.CantX, D.CantY), MaximoPuntosRet));
  int64_t Celdas = static_cast<int64_t>(D.CantX) * D.CantY;
  D.PalabrasTipos = Tecnos.LimitarPiezas ? (GetCantPiezas() + 64) / 64 : 0;
  int64_t PorCelda = static_cast<int64_t>(sizeof(TCeldaMoc)) + 2 + (Tecnos.LimitarNivel ? 1 : 0) +
                     8 * static_cast<int64_t>(D.PalabrasTipos) + 2 * static_cast<int64_t>(sizeof(uint16_t));
  int64_t Bytes = Celdas * PorCelda + 2 * (static_cast<int64_t>(LargoMax) + AnchoMax + 2);
  constexpr int64_t MB = int64_t(1) << 20;
  if (Bytes > MaximoBytesTabla)
    throw ECalculo(Rtl::Fmt("El cálculo de patrones necesita %d MB de memoria para %d x %d puntos, más de los %d MB "
                            "permitidos; aumente la aceleración o reduzca la cota del reticulado",
                            (Bytes + MB - 1) / MB, D.CantX, D.CantY, MaximoBytesTabla / MB));
  try {
    IndicesRet(D.PuntosX, D.IndX);
    IndicesRet(D.PuntosY, D.IndY);
    // The table's arrays keep their room from one call to the next: memory
    // handed back and asked for again would be faulted in and cleared anew
    // at every call.
    // An empty cell is all zero bytes: cleared as one block.
    D.Celdas.resize(static_cast<size_t>(Celdas));
    std::memset(static_cast<void *>(D.Celdas.data()), 0, D.Celdas.size() * sizeof(TCeldaMoc));
    // The copies only speed the cuts up: they are left out where they
    // would take the table past its bound, or memory is short. Every entry
    // a cut reads is written before (the cells of the lists and the second
    // parts are finished ones), so they need no clearing.
    if (Bytes + Celdas * 2 * static_cast<int64_t>(sizeof(TCeldaValor) + sizeof(double) + 2 * sizeof(int32_t)) >
        MaximoBytesTabla) {
      D.SoltarCopias();
    } else {
      try {
        D.Columnas.resize(static_cast<size_t>(Celdas));
        D.Filas.resize(static_cast<size_t>(Celdas));
        D.ValoresX.resize(static_cast<size_t>(Celdas));
        D.ValoresY.resize(static_cast<size_t>(Celdas));
        D.UsosX.resize(static_cast<size_t>(Celdas));
        D.UsosY.resize(static_cast<size_t>(Celdas));
        D.SobrasX.resize(static_cast<size_t>(Celdas));
        D.SobrasY.resize(static_cast<size_t>(Celdas));
      } catch (const std::bad_alloc &) {
        D.SoltarCopias();
      }
    }
    if (Tecnos.LimitarNivel)
      D.Niveles.assign(static_cast<size_t>(Celdas), 0);
    if (D.PalabrasTipos > 0)
      D.Tipos.assign(static_cast<size_t>(Celdas * D.PalabrasTipos), 0);
    // Lists are 1-based: entry 1 is the end mark of an empty list.
    D.ListaX.resize(static_cast<size_t>(D.CantY) * TDescCalc::PasoLista(D.CantX));
    D.ListaY.resize(static_cast<size_t>(D.CantX) * TDescCalc::PasoLista(D.CantY));
  } catch (const std::bad_alloc &) {
    throw ECalculo(Rtl::Fmt("No hay memoria suficiente para el cálculo de patrones (%d MB para %d x %d puntos)",
                            (Bytes + MB - 1) / MB, D.CantX, D.CantY));
  }
  for (int32_t iY = 0; iY < D.CantY; ++iY) {
    D.ListaXDe(iY)[0] = 1;
    D.ListaXDe(iY)[1] = FinLista;
    D.ListaXDe(iY)[D.CantX + 1] = 0;
  }
  for (int32_t iX = 0; iX < D.CantX; ++iX) {
    D.ListaYDe(iX)[0] = 1;
    D.ListaYDe(iX)[1] = FinLista;
    D.ListaYDe(iX)[D.CantY + 1] = 0;
  }

  // Leaves: each candidate, best first, in every empty cell where it may
  // stand; a cell already holding something with spare both ways is better
  // than this candidate for all larger cells of its row. What a row's cells
  // hold so far is kept by row in one byte each (0 nothing, 1 a leaf, 2 a
  // leaf with spare both ways), which the scans read instead of the table,
  // whose cells of one row lie a table's width apart.
  D.Hojas.assign(static_cast<size_t>(Celdas), 0);
  for (size_t iCand = 0; iCand < Cands.size(); ++iCand) {
    const TRedravo &R = *Cands[iCand];
    const double Valor = R.Valor();
    int32_t iX0 = static_cast<int32_t>(std::lower_bound(D.PuntosX.begin(), D.PuntosX.end(), R.Largo) - D.PuntosX.begin());
    int32_t iY0 = static_cast<int32_t>(std::lower_bound(D.PuntosY.begin(), D.PuntosY.end(), R.Ancho) - D.PuntosY.begin());
    for (int32_t iY = iY0; iY < D.CantY; ++iY) {
      uint8_t *Hojas = D.Hojas.data() + static_cast<size_t>(iY) * D.CantX;
      int32_t iXFin = -1;
      for (int32_t iX = iX0; iX < D.CantX; ++iX) {
        if (Hojas[iX] != 0) {
          if (Hojas[iX] == 2) {
            iXFin = iX;
            break;
          }
          continue;
        }
        if (!SobOK(R, D.PuntosX[iX] - R.Largo, D.PuntosY[iY] - R.Ancho))
          continue;
        TCeldaMoc &C = D.Celda(iX, iY);
        C.Valor = Valor;
        C.Primera = static_cast<int32_t>(iCand) + 1;
        C.Direccion = 0;
        C.SobLargo = R.SobLargo + D.PuntosX[iX] - R.Largo;
        C.SobAncho = R.SobAncho + D.PuntosY[iY] - R.Ancho;
        Hojas[iX] = C.SobLargo > 0 && C.SobAncho > 0 ? 2 : 1;
        if (D.PalabrasTipos > 0) {
          uint64_t *T = D.TiposDe(iX, iY);
          for (int32_t iPieza : R.Ubi->Puzle->Piezas)
            T[iPieza / 64] |= uint64_t(1) << (iPieza % 64);
        }
      }
      if (iXFin == iX0)
        break;
    }
  }
}

namespace {

void Agregar(uint16_t *Lista, uint16_t &Libre, int32_t Indice) {
  Lista[Libre] = static_cast<uint16_t>(Indice);
  ++Libre;
  Lista[Libre] = FinLista;
}

// What the cuts along the length (a column's cells) and along the width (a
// row's cells) read of a cell.
TCeldaValor CopiaLargo(const TCeldaMoc &C) { return TCeldaValor{C.Valor, C.SobLargo, C.CantDravos, C.Direccion, 0}; }
TCeldaValor CopiaAncho(const TCeldaMoc &C) { return TCeldaValor{C.Valor, C.SobAncho, C.CantDravos, C.Direccion, 0}; }

// What a first part at Punto with spare Sob takes of the size it is cut
// from, the kerf included, as the cuts test it: a use of 0 or less leaves a
// rest as long as the cell, one as large as the cell leaves none, so uses
// beyond 32 bits are clipped to 0 and to the largest value.
int32_t UsoDe(int32_t Punto, int32_t Sob, int32_t Kerf) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(Punto) - Sob + Kerf, 0, 2147483647));
}

// Below this no try can pass the value test against Mejor (V > Mejor + 1e-9
// or |V - Mejor| < 1e-9): a margin of twice the tolerance and more than any
// rounding of the test's subtraction.
double UmbralDe(double Mejor) { return Mejor - (2e-9 + std::fabs(Mejor) * 1e-14); }

int32_t ContarPiezas(const TDescCalc &D, const uint64_t *A, const uint64_t *B) {
  int32_t N = 0;
  for (int32_t iPalabra = 0; iPalabra < D.PalabrasTipos; ++iPalabra)
    N += std::popcount(A[iPalabra] | B[iPalabra]);
  return N;
}

// The cell being filled and what limits its cuts.
struct TCeldaEnCurso {
  TDescCalc &D;
  const TTecnos &T;
  int32_t iX, iY, Kerf;
  int32_t Permitidos; // cut levels allowed
  // Limits beyond the cuts per pattern and the smallest remnant: the grip,
  // the levels, the distinct pieces.
  bool ConLimites;
  // The best cut so far: the cell's value and cuts until one is taken.
  double Valor;
  int32_t Cortes;
  int8_t Dir = 0;
  int32_t K = 0, J = 0, Sobra = 0;
};

// One direction's cuts of the cell: Dir 1 the vertical ones across the
// length (first parts from its column's list, X as Medida), -1 the
// horizontal ones across the width (its row's list, Y). Lista holds the
// first parts' lattice indices (ascending), Fin of them at most half the
// size, so that mirrored pairs are tried once. A first part's use is what
// it takes of the size (its point less its spare, plus the kerf); a try's
// second part is the largest point not above the rest (Medida less the
// use), taken when the rest is below Medida and holds a point above 0:
// exactly when the use lies in 1..Rango = Medida - Puntos[1]. Every part is
// a finished cell of this column or row.
struct TEjeCortes {
  int32_t Dir, Medida;
  const int32_t *Puntos;
  const uint16_t *Ind;
  int64_t Rango;
  const uint16_t *Lista;
  int32_t Fin;
};

// The try of first part K and second part J (A and B as the cuts read
// them, the value V), taken when the limits allow it and it beats the
// cell's best: above it by more than the tolerance, or equal within it
// with fewer cuts. The conditions are independent of each other, so they
// are tested cheapest first.
[[gnu::noinline]] void Intentar(TCeldaEnCurso &Cx, const TEjeCortes &E, int32_t K, int32_t J, const TCeldaValor &A,
                                const TCeldaValor &B, double V, int32_t Resto) {
  const bool Mayor = V > Cx.Valor + 1e-9;
  if (!Mayor && !EQ(V, Cx.Valor, 1e-9))
    return;
  const int32_t Cortes = A.CantDravos + B.CantDravos + 1;
  if (!Mayor && Cx.Cortes <= Cortes)
    return;
  if (Cortes > Cx.T.DravosPatron || Cortes > 65535)
    return;
  const int32_t Sobra = E.Medida - E.Puntos[K] - Cx.Kerf - E.Puntos[J] + B.Sob;
  if (Sobra != 0 && Sobra < Cx.T.SobranteMinimo)
    return;
  if (Cx.ConLimites) {
    if (Cx.T.LongitudAgarre > 0 && Resto < Cx.T.LongitudAgarre)
      return;
    const int32_t iX1 = E.Dir == 1 ? K : Cx.iX, iY1 = E.Dir == 1 ? Cx.iY : K;
    const int32_t iX2 = E.Dir == 1 ? J : Cx.iX, iY2 = E.Dir == 1 ? Cx.iY : J;
    const int32_t Niveles = std::max((A.Direccion != E.Dir ? 1 : 0) + Cx.D.NivelesDe(iX1, iY1),
                                     (B.Direccion != E.Dir ? 1 : 0) + Cx.D.NivelesDe(iX2, iY2));
    if (Niveles > Cx.Permitidos)
      return;
    if (Cx.D.PalabrasTipos > 0 &&
        ContarPiezas(Cx.D, Cx.D.TiposDe(iX1, iY1), Cx.D.TiposDe(iX2, iY2)) > Cx.T.PiezasPatron)
      return;
  }
  Cx.Valor = V;
  Cx.Cortes = Cortes;
  Cx.Dir = static_cast<int8_t>(E.Dir);
  Cx.K = K;
  Cx.J = J;
  Cx.Sobra = Sobra;
}

// The cuts of one direction from the copies of its list (Valores, Usos)
// and of its cells (Segundas): nearly every try loses on its value, so the
// loop tests that alone against a threshold below which no try can win, and
// works out the others. Apart from the cell's work, so that its loop keeps
// everything in registers.
[[gnu::noinline]] void CortarCopias(TCeldaEnCurso &Cx, const TEjeCortes &E, const double *Valores,
                                    const int32_t *Usos, const TCeldaValor *Segundas) {
  const uint32_t Rango = static_cast<uint32_t>(E.Rango);
  const int32_t Medida = E.Medida, Fin = E.Fin;
  const uint16_t *Ind = E.Ind;
  double Umbral = UmbralDe(Cx.Valor);
  for (int32_t i = 0; i < Fin; ++i) {
    const int32_t C = Usos[i];
    if (static_cast<uint32_t>(C - 1) >= Rango)
      continue;
    const int32_t Resto = Medida - C;
    const int32_t J = Ind[Resto];
    const double V = Valores[i] + Segundas[J].Valor;
    if (V < Umbral)
      continue;
    const int32_t K = E.Lista[i];
    Intentar(Cx, E, K, J, Segundas[K], Segundas[J], V, Resto);
    Umbral = UmbralDe(Cx.Valor);
  }
}

// The same from the table's cells (Segunda(J) the cell of index J as the
// cuts read it), when the copies did not fit.
template <class FSegunda> void CortarCeldas(TCeldaEnCurso &Cx, const TEjeCortes &E, FSegunda &&Segunda) {
  for (int32_t i = 0; i < E.Fin; ++i) {
    const int32_t K = E.Lista[i];
    const TCeldaValor A = Segunda(K);
    const int32_t C = UsoDe(E.Puntos[K], A.Sob, Cx.Kerf);
    if (static_cast<uint32_t>(C - 1) >= static_cast<uint32_t>(E.Rango))
      continue;
    const int32_t Resto = E.Medida - C;
    const int32_t J = E.Ind[Resto];
    const TCeldaValor B = Segunda(J);
    Intentar(Cx, E, K, J, A, B, A.Valor + B.Valor, Resto);
  }
}

// The direction's first parts at most half the size: a list's entries
// only grow, and half the size only grows along a column or a row, so the
// count of the previous cell (kept after the list) goes on from there.
TEjeCortes Eje(int32_t Dir, int32_t Medida, const AInt32 &Puntos, const std::vector<uint16_t> &Ind, uint16_t *Lista,
               int32_t Libre) {
  TEjeCortes E{Dir, Medida, Puntos.data(), Ind.data(), 0, Lista + 1, 0};
  if (Puntos.size() < 2)
    return E;
  E.Rango = int64_t(Medida) - Puntos[1];
  const uint16_t KLimite = Ind[static_cast<size_t>(Medida / 2)];
  const int32_t Cant = Lista[0] - 1;
  uint16_t &Hasta = Lista[Libre];
  int32_t Fin = Hasta;
  while (Fin < Cant && E.Lista[Fin] <= KLimite)
    ++Fin;
  Hasta = static_cast<uint16_t>(Fin);
  E.Fin = Fin;
  return E;
}

} // namespace

void LlenarCelda(TDescCalc &D, int32_t iX, int32_t iY) {
  const TMochila &M = *D.Mochila;
  const TTecnos &T = M.Tecnos;
  const int32_t X = D.PuntosX[iX], Y = D.PuntosY[iY];
  TCeldaMoc &Celda = D.Celda(iX, iY);

  int32_t Permitidos = SinLimite;
  if (T.LimitarNivel) {
    bool EsLargo = M.EsLargoMat(X), EsAncho = M.EsAnchoMat(Y);
    int32_t L = T.NivelDravo;
    Permitidos = EsLargo && EsAncho ? L : (EsLargo || EsAncho ? std::max(0, L - 1) : std::max(0, L - 2));
  }
  // The cell's best so far, kept apart from the table: no part of a cut is
  // the cell itself. The winning cut is written into the cell once, at the
  // end (the last one taken is what a cell written at every take would hold).
  TCeldaEnCurso Cx{D,
                   T,
                   iX,
                   iY,
                   T.DistanciaPiezas,
                   Permitidos,
                   T.LongitudAgarre > 0 || T.LimitarNivel || D.PalabrasTipos > 0,
                   Celda.Valor,
                   Celda.CantDravos};
  const bool ConCopias = !D.Columnas.empty();
  if (T.DravoMaximo >= Y) {
    const TEjeCortes E = Eje(1, X, D.PuntosX, D.IndX, D.ListaXDe(iY), D.CantX + 1);
    if (E.Rango >= 1) {
      const size_t Base = static_cast<size_t>(iY) * D.CantX;
      if (ConCopias)
        CortarCopias(Cx, E, D.ValoresX.data() + Base, D.UsosX.data() + Base, D.Columnas.data() + Base);
      else
        CortarCeldas(Cx, E, [&D, iY](int32_t J) { return CopiaLargo(D.Celda(J, iY)); });
    }
  }
  if (T.DravoMaximo >= X) {
    const TEjeCortes E = Eje(-1, Y, D.PuntosY, D.IndY, D.ListaYDe(iX), D.CantY + 1);
    if (E.Rango >= 1) {
      const size_t Base = static_cast<size_t>(iX) * D.CantY;
      if (ConCopias)
        CortarCopias(Cx, E, D.ValoresY.data() + Base, D.UsosY.data() + Base, D.Filas.data() + Base);
      else
        CortarCeldas(Cx, E, [&D, iX](int32_t J) { return CopiaAncho(D.Celda(iX, J)); });
    }
  }

  if (Cx.Dir != 0) {
    const bool Vertical = Cx.Dir == 1;
    const int32_t iX1 = Vertical ? Cx.K : iX, iY1 = Vertical ? iY : Cx.K;
    const int32_t iX2 = Vertical ? Cx.J : iX, iY2 = Vertical ? iY : Cx.J;
    Celda.Valor = Cx.Valor;
    Celda.Direccion = Cx.Dir;
    Celda.Primera = Cx.K;
    Celda.CantDravos = static_cast<uint16_t>(Cx.Cortes);
    // The spare across the cut, from the copies of the parts' spares when
    // there are some (the parts' cells lie far apart in the table).
    // The table's cells are packed: their fields are read by value.
    auto Cruzada = [&](int32_t Parte, int32_t iXP, int32_t iYP) -> int32_t {
      if (ConCopias)
        return Vertical ? D.SobrasX[static_cast<size_t>(iY) * D.CantX + static_cast<size_t>(Parte)]
                        : D.SobrasY[static_cast<size_t>(iX) * D.CantY + static_cast<size_t>(Parte)];
      const TCeldaMoc &C = D.Celda(iXP, iYP);
      return Vertical ? int32_t{C.SobAncho} : int32_t{C.SobLargo};
    };
    const int32_t SobraA = Cruzada(Cx.K, iX1, iY1), SobraB = Cruzada(Cx.J, iX2, iY2);
    if (Vertical) {
      Celda.SobLargo = Cx.Sobra;
      Celda.SobAncho = M.ReducirSob(SobraA, SobraB);
    } else {
      Celda.SobAncho = Cx.Sobra;
      Celda.SobLargo = M.ReducirSob(SobraA, SobraB);
    }
    if (!D.Niveles.empty()) {
      const TCeldaMoc &A = D.Celda(iX1, iY1), &B = D.Celda(iX2, iY2);
      const int32_t Niveles = std::max((A.Direccion != Cx.Dir ? 1 : 0) + D.NivelesDe(iX1, iY1),
                                       (B.Direccion != Cx.Dir ? 1 : 0) + D.NivelesDe(iX2, iY2));
      D.Niveles[static_cast<size_t>(iX) * D.CantY + iY] = static_cast<uint8_t>(std::min(Niveles, 255));
    }
    if (D.PalabrasTipos > 0) {
      uint64_t *Destino = D.TiposDe(iX, iY);
      const uint64_t *TA = D.TiposDe(iX1, iY1), *TB = D.TiposDe(iX2, iY2);
      for (int32_t iPalabra = 0; iPalabra < D.PalabrasTipos; ++iPalabra)
        Destino[iPalabra] = TA[iPalabra] | TB[iPalabra];
    }
  }

  const int32_t Kerf = T.DistanciaPiezas;
  if (ConCopias) {
    D.Columnas[static_cast<size_t>(iY) * D.CantX + iX] = CopiaLargo(Celda);
    D.Filas[static_cast<size_t>(iX) * D.CantY + iY] = CopiaAncho(Celda);
    D.SobrasX[static_cast<size_t>(iY) * D.CantX + iX] = Celda.SobAncho;
    D.SobrasY[static_cast<size_t>(iX) * D.CantY + iY] = Celda.SobLargo;
  }
  // A list and its copies, when there are some, take the cell.
  auto AgregarParte = [&Celda, ConCopias](uint16_t *Lista, std::vector<double> &Valores, std::vector<int32_t> &Usos,
                                          size_t Base, int32_t Uso, int32_t Indice) {
    if (ConCopias) {
      Valores[Base + Lista[0] - 1] = Celda.Valor;
      Usos[Base + Lista[0] - 1] = Uso;
    }
    Agregar(Lista, Lista[0], Indice);
  };
  if (Celda.Valor > D.Celda(iX - 1, iY).Valor + 1e-9)
    AgregarParte(D.ListaXDe(iY), D.ValoresX, D.UsosX, static_cast<size_t>(iY) * D.CantX,
                 UsoDe(X, Celda.SobLargo, Kerf), iX);
  if (Celda.Valor > D.Celda(iX, iY - 1).Valor + 1e-9 || (T.ConAgarreFormas && M.EsAnchoMat(Y)))
    AgregarParte(D.ListaYDe(iX), D.ValoresY, D.UsosY, static_cast<size_t>(iX) * D.CantY,
                 UsoDe(Y, Celda.SobAncho, Kerf), iY);
}

// --- Choice and rebuild -------------------------------------------------------------------------------

int64_t TMochila::AreaPiezasCelda(const TDescCalc &D, int32_t iX, int32_t iY) const {
  const TCeldaMoc &C = D.Celda(iX, iY);
  int32_t Kerf = Tecnos.DistanciaPiezas;
  if (C.Direccion == 1) {
    int32_t K = C.Primera;
    int32_t J = D.IndX[static_cast<size_t>(D.PuntosX[iX] - D.PuntosX[K] - Kerf + D.Celda(K, iY).SobLargo)];
    return AreaPiezasCelda(D, K, iY) + AreaPiezasCelda(D, J, iY);
  }
  if (C.Direccion == -1) {
    int32_t K = C.Primera;
    int32_t J = D.IndY[static_cast<size_t>(D.PuntosY[iY] - D.PuntosY[K] - Kerf + D.Celda(iX, K).SobAncho)];
    return AreaPiezasCelda(D, iX, K) + AreaPiezasCelda(D, iX, J);
  }
  return C.Primera > 0 ? (*D.Cands)[static_cast<size_t>(C.Primera - 1)]->AreaPiezas() : 0;
}

void TMochila::ElegirMaterial(const TDescCalc &D, const ADouble &Y, int32_t Fase, int32_t &iMaterial,
                              double &Valor) const {
  Valor = SinValor;
  iMaterial = 0;
  double MejorAprov = 0;
  for (int32_t iMat = 1; iMat <= GetCantMats(); ++iMat) {
    int32_t iX = D.IndX[static_cast<size_t>(LargoMat[iMat])], iY = D.IndY[static_cast<size_t>(AnchoMat[iMat])];
    double V = ValorarFase(D.Celda(iX, iY).Valor, Fase, iMat, Y);
    double Area = static_cast<double>(D.PuntosX[iX]) * D.PuntosY[iY];
    double Aprov = Area > 0 ? static_cast<double>(AreaPiezasCelda(D, iX, iY)) / Area : 0;
    if (V < Valor - 1e-9 || (EQ(V, Valor, 1e-9) && Aprov > MejorAprov + 1e-9)) {
      Valor = V;
      MejorAprov = Aprov;
      iMaterial = iMat;
    }
  }
}

void TMochila::AsignarRedravo(const TRedravo &R, TDravo *Nodo) const {
  const TPuzle &P = *R.Ubi->Puzle;
  if (P.Tipo >= tpForma)
    return AsignarRedravoForma(R, Nodo);
  const TUbicacionPieza &U = R.Ubi->Ubicaciones.front();
  bool Barras = Vix->GetEsBarras();
  int32_t Largo = R.Largo - R.SobLargo - 2 * P.Margen;
  int32_t Ancho = R.Ancho - R.SobAncho - (Barras ? 0 : 2 * P.Margen);
  int32_t Cols, Filas;
  MotorUbi::DistriRect(Largo, Ancho, U.Largo, U.Ancho, U.PasoX, U.PasoY, Cols, Filas);
  TPieza *Pieza = Piezas[static_cast<size_t>(P.Piezas[static_cast<size_t>(U.Figura)])];
  Nodo->InternalData(ddFinal, 0, Cols, Filas, static_cast<float>(Vix->UserDim(U.PasoX)),
                     static_cast<float>(Vix->UserDim(U.PasoY)), Pieza, U.Angulo == 90, nullptr,
                     static_cast<float>(Vix->UserDim(P.Margen)));
}

void TMochila::ReconstruirCelda(const TDescCalc &D, int32_t iX, int32_t iY, TDravo *Nodo) const {
  const TCeldaMoc &C = D.Celda(iX, iY);
  int32_t Kerf = Tecnos.DistanciaPiezas;
  if (C.Direccion == 0) {
    if (C.Primera > 0)
      AsignarRedravo(*(*D.Cands)[static_cast<size_t>(C.Primera - 1)], Nodo);
    return;
  }
  int32_t K = C.Primera;
  int32_t Posicion, iX1 = iX, iY1 = iY, iX2 = iX, iY2 = iY;
  if (C.Direccion == 1) {
    int32_t Sobra = D.Celda(K, iY).SobLargo;
    Posicion = D.PuntosX[K] - Sobra;
    iX1 = K;
    iX2 = D.IndX[static_cast<size_t>(D.PuntosX[iX] - D.PuntosX[K] - Kerf + Sobra)];
  } else {
    int32_t Sobra = D.Celda(iX, K).SobAncho;
    Posicion = D.PuntosY[K] - Sobra;
    iY1 = K;
    iY2 = D.IndY[static_cast<size_t>(D.PuntosY[iY] - D.PuntosY[K] - Kerf + Sobra)];
  }
  Nodo->InternalData(C.Direccion, static_cast<float>(Vix->UserDim(Posicion)), 0, 0, 0, 0, nullptr, false, nullptr, 0);
  auto Izq = std::make_unique<TDravo>(Nodo->GetPatron());
  auto Der = std::make_unique<TDravo>(Nodo->GetPatron());
  TDravo *PIzq = Izq.get(), *PDer = Der.get();
  Nodo->SetHijos(std::move(Izq), std::move(Der));
  ReconstruirCelda(D, iX1, iY1, PIzq);
  ReconstruirCelda(D, iX2, iY2, PDer);
}

// --- The pricing call ------------------------------------------------------------------------------

void TMochila::CalcularPatron(const ADouble &Y, std::unique_ptr<TPatron> &Patron, double &Valor, int32_t Fase,
                              bool Rellenar) {
  Patron.reset();
  Valor = SinValor;
  if (PorPiezaBarras) {
    int32_t iMaterial;
    AInt32 Cants;
    if (MochilaBarra(Y, Faltan, Fase, iMaterial, Cants, Valor))
      Patron = PatronBarra(iMaterial, Cants);
    return;
  }
  ValorarPuzles(Y);
  APRedravo Cands;
  PrepararCandidatos(Cands);
  if (!Tabla)
    Tabla = std::make_unique<TDescCalc>();
  TDescCalc &D = *Tabla;
  D.Mochila = this;
  D.Progreso = Progreso;
  D.Cands = &Cands;
  PuntosReticulados(Cands, D.PuntosX, D.PuntosY, true);
  PrepararTabla(D, Cands);
  if (!Piscina)
    Piscina = std::make_unique<TPiscinaCalc>();
  TCalcParal::Calcular(D, *Piscina);

  int32_t iMaterial;
  ElegirMaterial(D, Y, Fase, iMaterial, Valor);
  if (iMaterial == 0)
    return;
  Patron = std::make_unique<TPatron>(Vix, Materiales[static_cast<size_t>(iMaterial)]);
  ReconstruirCelda(D, D.IndX[static_cast<size_t>(LargoMat[iMaterial])],
                   D.IndY[static_cast<size_t>(AnchoMat[iMaterial])], Patron->GetRaiz());
  Patron->InvalidarCaches();
  if (Rellenar && !RedondeaCero(Patron.get()) && RellenarPatron(*Patron, Y, nullptr))
    Valor = ValorarPatron(Patron.get(), Fase, Y);
}
