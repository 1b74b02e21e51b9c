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
  int64_t PorCelda = static_cast<int64_t>(sizeof(TCeldaMoc)) + 1 + (Tecnos.LimitarNivel ? 1 : 0) +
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
    D.Celdas.assign(static_cast<size_t>(Celdas), TCeldaMoc{});
    // The copies only speed the cuts up: they are left out where they
    // would take the table past its bound, or memory is short. Every entry
    // a cut reads is written before (the cells of the lists and the second
    // parts are finished ones), so they need no clearing.
    if (Bytes + Celdas * 2 * static_cast<int64_t>(sizeof(TCeldaValor) + sizeof(TParteCorte)) > MaximoBytesTabla) {
      D.Columnas = {};
      D.Filas = {};
      D.PartesX = {};
      D.PartesY = {};
    } else {
      try {
        D.Columnas.resize(static_cast<size_t>(Celdas));
        D.Filas.resize(static_cast<size_t>(Celdas));
        D.PartesX.resize(static_cast<size_t>(Celdas));
        D.PartesY.resize(static_cast<size_t>(Celdas));
      } catch (const std::bad_alloc &) {
        D.Columnas = {};
        D.Filas = {};
        D.PartesX = {};
        D.PartesY = {};
      }
    }
    if (Tecnos.LimitarNivel)
      D.Niveles.assign(static_cast<size_t>(Celdas), 0);
    if (D.PalabrasTipos > 0)
      D.Tipos.assign(static_cast<size_t>(Celdas * D.PalabrasTipos), 0);
    // Lists are 1-based: entry 1 is the end mark of an empty list.
    D.ListaX.resize(static_cast<size_t>(D.CantY) * (D.CantX + 1));
    D.ListaY.resize(static_cast<size_t>(D.CantX) * (D.CantY + 1));
  } catch (const std::bad_alloc &) {
    throw ECalculo(Rtl::Fmt("No hay memoria suficiente para el cálculo de patrones (%d MB para %d x %d puntos)",
                            (Bytes + MB - 1) / MB, D.CantX, D.CantY));
  }
  D.CantListaX.assign(static_cast<size_t>(D.CantY), 1);
  D.CantListaY.assign(static_cast<size_t>(D.CantX), 1);
  for (int32_t iY = 0; iY < D.CantY; ++iY)
    D.ListaXDe(iY)[1] = FinLista;
  for (int32_t iX = 0; iX < D.CantX; ++iX)
    D.ListaYDe(iX)[1] = FinLista;

  // Leaves: each candidate, best first, in every empty cell where it may
  // stand; a cell already holding something with spare both ways is better
  // than this candidate for all larger cells of its row.
  for (size_t iCand = 0; iCand < Cands.size(); ++iCand) {
    const TRedravo &R = *Cands[iCand];
    int32_t iX0 = static_cast<int32_t>(std::lower_bound(D.PuntosX.begin(), D.PuntosX.end(), R.Largo) - D.PuntosX.begin());
    int32_t iY0 = static_cast<int32_t>(std::lower_bound(D.PuntosY.begin(), D.PuntosY.end(), R.Ancho) - D.PuntosY.begin());
    for (int32_t iY = iY0; iY < D.CantY; ++iY) {
      int32_t iXFin = -1;
      for (int32_t iX = iX0; iX < D.CantX; ++iX) {
        TCeldaMoc &C = D.Celda(iX, iY);
        if (!EQ(C.Valor, 0, 1e-9)) {
          if (C.SobLargo > 0 && C.SobAncho > 0) {
            iXFin = iX;
            break;
          }
          continue;
        }
        if (!SobOK(R, D.PuntosX[iX] - R.Largo, D.PuntosY[iY] - R.Ancho))
          continue;
        C.Valor = R.Valor();
        C.Primera = static_cast<int32_t>(iCand) + 1;
        C.Direccion = 0;
        C.SobLargo = R.SobLargo + D.PuntosX[iX] - R.Largo;
        C.SobAncho = R.SobAncho + D.PuntosY[iY] - R.Ancho;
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

int32_t ContarPiezas(const TDescCalc &D, const uint64_t *A, const uint64_t *B) {
  int32_t N = 0;
  for (int32_t iPalabra = 0; iPalabra < D.PalabrasTipos; ++iPalabra)
    N += std::popcount(A[iPalabra] | B[iPalabra]);
  return N;
}

} // namespace

void LlenarCelda(TDescCalc &D, int32_t iX, int32_t iY) {
  const TMochila &M = *D.Mochila;
  const TTecnos &T = M.Tecnos;
  const int32_t X = D.PuntosX[iX], Y = D.PuntosY[iY];
  const int32_t Kerf = T.DistanciaPiezas;
  TCeldaMoc &Celda = D.Celda(iX, iY);

  int32_t Permitidos = SinLimite;
  if (T.LimitarNivel) {
    bool EsLargo = M.EsLargoMat(X), EsAncho = M.EsAnchoMat(Y);
    int32_t L = T.NivelDravo;
    Permitidos = EsLargo && EsAncho ? L : (EsLargo || EsAncho ? std::max(0, L - 1) : std::max(0, L - 2));
  }
  // The cell's best so far, kept apart from the table: no part of a cut is
  // the cell itself, and most tries lose on their value alone. The winning
  // cut is written into the cell once, at the end (the last one taken is
  // what a cell written at every take would hold).
  double MejorValor = Celda.Valor;
  int32_t MejorCortes = Celda.CantDravos;
  int8_t MejorDir = 0;
  int32_t MejorK = 0, MejorJ = 0, MejorSobra = 0, MejorNiveles = 0;
  // Combines the first part K and the second part J of this column
  // (Dir 1) or row (Dir -1), A and B as the cuts read them, when the limits
  // allow it and it beats the cell. The value is compared first (the limits
  // only take tries away).
  auto Probar = [&](int32_t Dir, int32_t K, int32_t J, const TCeldaValor &A, const TCeldaValor &B, int32_t Resto,
                    int32_t Sobra) {
    double V = A.Valor + B.Valor;
    bool Mayor = V > MejorValor + 1e-9;
    if (!Mayor && !EQ(V, MejorValor, 1e-9))
      return;
    if (T.LongitudAgarre > 0 && Resto < T.LongitudAgarre)
      return;
    if (Sobra != 0 && Sobra < T.SobranteMinimo)
      return;
    const int32_t iX1 = Dir == 1 ? K : iX, iY1 = Dir == 1 ? iY : K;
    const int32_t iX2 = Dir == 1 ? J : iX, iY2 = Dir == 1 ? iY : J;
    int32_t Niveles = std::max((A.Direccion != Dir ? 1 : 0) + D.NivelesDe(iX1, iY1),
                               (B.Direccion != Dir ? 1 : 0) + D.NivelesDe(iX2, iY2));
    if (Niveles > Permitidos)
      return;
    if (D.PalabrasTipos > 0 &&
        ContarPiezas(D, D.TiposDe(iX1, iY1), D.TiposDe(iX2, iY2)) > T.PiezasPatron)
      return;
    int32_t Cortes = A.CantDravos + B.CantDravos + 1;
    if (Cortes > T.DravosPatron || Cortes > 65535)
      return;
    if (!Mayor && MejorCortes <= Cortes)
      return;
    MejorValor = V;
    MejorCortes = Cortes;
    MejorDir = static_cast<int8_t>(Dir);
    MejorK = K;
    MejorJ = J;
    MejorSobra = Sobra;
    MejorNiveles = Niveles;
  };

  // The cuts of one direction across Medida (X for the vertical ones, Y for
  // the horizontal ones): first parts from the list of this column (vertical)
  // or row (horizontal), at most half the size, so that mirrored pairs are
  // tried once. Partes(i) is the list's i-th first part, Parte(K) and
  // Segunda(J) the first part of lattice index K and the second part of
  // index J as the cuts read them; all are finished cells of this column or
  // row, read from their copies when there are some.
  auto Cortar = [&](int32_t Dir, int32_t Medida, const AInt32 &Puntos, const std::vector<uint16_t> &Ind,
                    int32_t CantPartes, auto &&Partes, auto &&Segunda) {
    int32_t PuntoLimite = Puntos[Ind[static_cast<size_t>(Medida / 2)]];
    for (int32_t iParte = 0; iParte < CantPartes; ++iParte) {
      const TParteCorte Primera = Partes(iParte);
      if (Primera.Punto > PuntoLimite)
        break;
      int64_t Resto = std::max<int64_t>(0, int64_t(Medida) - Primera.Punto - Kerf + Primera.Sob);
      // Overlapping pieces (a negative kerf) can leave a rest as long as the
      // cell itself: its cell is this one or one not filled yet.
      if (Resto >= Medida)
        continue;
      int32_t J = Ind[static_cast<size_t>(Resto)];
      if (J == 0)
        continue;
      const TCeldaValor Otra = Segunda(J);
      // Probar's own first test, before the rest of the try is worked out.
      double V = Primera.Valor + Otra.Valor;
      if (!(V > MejorValor + 1e-9) && !EQ(V, MejorValor, 1e-9))
        continue;
      int32_t K = Ind[static_cast<size_t>(Primera.Punto)];
      int32_t Sobra = Medida - Primera.Punto - Kerf - Puntos[J] + Otra.Sob;
      Probar(Dir, K, J, Segunda(K), Otra, static_cast<int32_t>(Resto), Sobra);
    }
  };
  const bool ConCopias = !D.Columnas.empty();
  if (T.DravoMaximo >= Y) {
    int32_t Cant = D.CantListaX[static_cast<size_t>(iY)] - 1;
    if (ConCopias) {
      const TCeldaValor *Columna = D.Columnas.data() + static_cast<size_t>(iY) * D.CantX;
      const TParteCorte *Partes = D.PartesX.data() + static_cast<size_t>(iY) * D.CantX;
      Cortar(
          1, X, D.PuntosX, D.IndX, Cant, [Partes](int32_t i) { return Partes[i]; },
          [Columna](int32_t J) { return Columna[J]; });
    } else {
      const uint16_t *Lista = D.ListaXDe(iY);
      auto DeCelda = [&D, iY](int32_t K) {
        const TCeldaMoc &C = D.Celda(K, iY);
        return TParteCorte{C.Valor, D.PuntosX[static_cast<size_t>(K)], C.SobLargo};
      };
      Cortar(
          1, X, D.PuntosX, D.IndX, Cant, [&](int32_t i) { return DeCelda(Lista[static_cast<size_t>(i) + 1]); },
          [&D, iY](int32_t J) { return CopiaLargo(D.Celda(J, iY)); });
    }
  }
  if (T.DravoMaximo >= X) {
    int32_t Cant = D.CantListaY[static_cast<size_t>(iX)] - 1;
    if (ConCopias) {
      const TCeldaValor *Fila = D.Filas.data() + static_cast<size_t>(iX) * D.CantY;
      const TParteCorte *Partes = D.PartesY.data() + static_cast<size_t>(iX) * D.CantY;
      Cortar(
          -1, Y, D.PuntosY, D.IndY, Cant, [Partes](int32_t i) { return Partes[i]; },
          [Fila](int32_t J) { return Fila[J]; });
    } else {
      const uint16_t *Lista = D.ListaYDe(iX);
      auto DeCelda = [&D, iX](int32_t K) {
        const TCeldaMoc &C = D.Celda(iX, K);
        return TParteCorte{C.Valor, D.PuntosY[static_cast<size_t>(K)], C.SobAncho};
      };
      Cortar(
          -1, Y, D.PuntosY, D.IndY, Cant, [&](int32_t i) { return DeCelda(Lista[static_cast<size_t>(i) + 1]); },
          [&D, iX](int32_t J) { return CopiaAncho(D.Celda(iX, J)); });
    }
  }

  if (MejorDir != 0) {
    const bool Vertical = MejorDir == 1;
    const TCeldaMoc &A = Vertical ? D.Celda(MejorK, iY) : D.Celda(iX, MejorK);
    const TCeldaMoc &B = Vertical ? D.Celda(MejorJ, iY) : D.Celda(iX, MejorJ);
    Celda.Valor = MejorValor;
    Celda.Direccion = MejorDir;
    Celda.Primera = MejorK;
    Celda.CantDravos = static_cast<uint16_t>(MejorCortes);
    // The spare across the cut.
    if (Vertical) {
      Celda.SobLargo = MejorSobra;
      Celda.SobAncho = M.ReducirSob(A.SobAncho, B.SobAncho);
    } else {
      Celda.SobAncho = MejorSobra;
      Celda.SobLargo = M.ReducirSob(A.SobLargo, B.SobLargo);
    }
    if (!D.Niveles.empty())
      D.Niveles[static_cast<size_t>(iX) * D.CantY + iY] = static_cast<uint8_t>(std::min(MejorNiveles, 255));
    if (D.PalabrasTipos > 0) {
      const int32_t iX1 = Vertical ? MejorK : iX, iY1 = Vertical ? iY : MejorK;
      const int32_t iX2 = Vertical ? MejorJ : iX, iY2 = Vertical ? iY : MejorJ;
      uint64_t *Destino = D.TiposDe(iX, iY);
      const uint64_t *TA = D.TiposDe(iX1, iY1), *TB = D.TiposDe(iX2, iY2);
      for (int32_t iPalabra = 0; iPalabra < D.PalabrasTipos; ++iPalabra)
        Destino[iPalabra] = TA[iPalabra] | TB[iPalabra];
    }
  }

  if (ConCopias) {
    D.Columnas[static_cast<size_t>(iY) * D.CantX + iX] = CopiaLargo(Celda);
    D.Filas[static_cast<size_t>(iX) * D.CantY + iY] = CopiaAncho(Celda);
  }
  if (Celda.Valor > D.Celda(iX - 1, iY).Valor + 1e-9) {
    uint16_t &Cant = D.CantListaX[static_cast<size_t>(iY)];
    if (ConCopias)
      D.PartesX[static_cast<size_t>(iY) * D.CantX + Cant - 1] = TParteCorte{Celda.Valor, X, Celda.SobLargo};
    Agregar(D.ListaXDe(iY), Cant, iX);
  }
  if (Celda.Valor > D.Celda(iX, iY - 1).Valor + 1e-9 || (T.ConAgarreFormas && M.EsAnchoMat(Y))) {
    uint16_t &Cant = D.CantListaY[static_cast<size_t>(iX)];
    if (ConCopias)
      D.PartesY[static_cast<size_t>(iX) * D.CantY + Cant - 1] = TParteCorte{Celda.Valor, Y, Celda.SobAncho};
    Agregar(D.ListaYDe(iX), Cant, iY);
  }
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
