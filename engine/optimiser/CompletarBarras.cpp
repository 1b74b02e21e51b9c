// CompletarBarras.cpp - completion of bars piece by piece: each new bar is
// the multiset of missing pieces that fills it most (an exact bounded subset
// sum over the bar's length), and afterwards the solution's emptiest bars
// are emptied into the others' remnants, or the whole material packed again
// into one bar less, while that can be done.
//
// A bar holds pieces whose lengths plus one kerf each sum to at most its
// length plus one kerf (the last piece needs no cut after it), so every sum
// here is of length + kerf against length + kerf.
#include "optimiser/Mochila.h"
#include "optimiser/Reempaque.h"

#include "model/Calculo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace {

// The copies of each class (in the classes' order) whose steps sum to the
// most that fits Capacidad. Exact: every reachable sum is a cell, each class
// reaching the sums the earlier ones left unreached with the fewest copies;
// a sum keeps the first class that reached it, so the longest pieces win
// ties when the classes come longest first. Celdas counts the cells visited.
std::vector<int32_t> LlenarMejor(const std::vector<TClase> &Clases, int64_t Capacidad, int64_t &Celdas) {
  std::vector<int32_t> Copias(Clases.size(), 0);
  int64_t G = 0;
  for (const TClase &C : Clases)
    if (C.Cota > 0 && C.Paso > 0 && C.Paso <= Capacidad)
      G = std::gcd(G, C.Paso);
  if (G == 0)
    return Copias;
  // The sums are multiples of the steps' gcd: the table shrinks by it.
  const int64_t Tope = Capacidad / G;
  const size_t Ancho = static_cast<size_t>(Tope) + 1;
  std::vector<int32_t> Clase(Ancho, -1), Veces(Ancho, 0), Usadas(Ancho, 0);
  Clase[0] = static_cast<int32_t>(Clases.size());
  int64_t Alcanzado = 0;
  for (size_t iC = 0; iC < Clases.size() && Clase[static_cast<size_t>(Tope)] < 0; ++iC) {
    const TClase &C = Clases[iC];
    if (C.Cota <= 0 || C.Paso <= 0 || C.Paso > Capacidad)
      continue;
    const int64_t W = C.Paso / G;
    const int64_t Hasta = std::min(Tope, Alcanzado + W * C.Cota);
    std::fill(Usadas.begin(), Usadas.begin() + static_cast<std::ptrdiff_t>(Hasta) + 1, 0);
    for (int64_t c = W; c <= Hasta; ++c) {
      const size_t Previa = static_cast<size_t>(c - W);
      if (Clase[static_cast<size_t>(c)] >= 0 || Clase[Previa] < 0 || Usadas[Previa] >= C.Cota)
        continue;
      Usadas[static_cast<size_t>(c)] = Usadas[Previa] + 1;
      Clase[static_cast<size_t>(c)] = static_cast<int32_t>(iC);
      Veces[static_cast<size_t>(c)] = Usadas[static_cast<size_t>(c)];
      Alcanzado = std::max(Alcanzado, c);
    }
    Celdas += Hasta + 1;
  }
  int64_t Suma = Alcanzado;
  while (Suma > 0) {
    const size_t iC = static_cast<size_t>(Clase[static_cast<size_t>(Suma)]);
    Copias[iC] += Veces[static_cast<size_t>(Suma)];
    Suma -= Veces[static_cast<size_t>(Suma)] * (Clases[iC].Paso / G);
  }
  return Copias;
}

// One bar of the solution: its material, the pieces it cuts as (optimiser
// index, copies) by ascending index, the length they take (each with a
// kerf), and the pattern whose copy it is (-1 once changed).
struct TBarra {
  int32_t Mat = 0;
  int32_t Origen = -1;
  std::vector<std::pair<int32_t, int32_t>> Piezas;
  int64_t Usado = 0;
  bool Viva = true;
};

// Work allowed to the emptying, in subset-sum cells: a count, so that the
// result depends on neither the machine nor its load.
constexpr int64_t CeldasVaciado = 300'000'000;
// Most bars emptied into the others at a time.
constexpr size_t LiberadasMaximo = 3;
// Steps of one exact repacking of a material's bars.
constexpr int64_t PasosExactos = 2'000'000;
// Most bars, the emptiest ones, that the bag refills two at a time.
constexpr size_t ParesMaximo = 24;

} // namespace

bool TMochila::CompletarBarra(std::unique_ptr<TPatron> &Patron) {
  ActualizarDispMat();
  ActualizarFaltantePzas();
  const double Escala = Progreso->Escala;
  const int32_t Kerf = Tecnos.DistanciaPiezas;
  std::vector<int32_t> ConUnidades;
  CostoMax = 0;
  for (int32_t iMat = 1; iMat <= GetCantMats(); ++iMat)
    if (Disponibles[static_cast<size_t>(iMat)] > 0) {
      ConUnidades.push_back(iMat);
      CostoMax = std::max(CostoMax, Materiales[static_cast<size_t>(iMat)]->GetCostoCalculo(Escala));
    }
  std::vector<int32_t> Faltantes;
  for (int32_t iPieza = 1; iPieza <= GetCantPiezas(); ++iPieza)
    if (Faltan[static_cast<size_t>(iPieza)] > 0 && UnaPieza[static_cast<size_t>(iPieza)])
      Faltantes.push_back(iPieza);
  if (ConUnidades.empty() || Faltantes.empty())
    return false;
  std::stable_sort(Faltantes.begin(), Faltantes.end(),
                   [this](int32_t A, int32_t B) { return LargoBarra(A) > LargoBarra(B); });

  // The material as Completar chooses it: the weighted cost per yield, or
  // the most area cut, then the better yield.
  const bool Ponderar = Vix->GetCalculo()->GetCriteComp() == ccPonderarCostoAprov;
  int32_t iElegido = 0;
  AInt32 Elegidas;
  double MejorPuntaje = 1.7e308, MejorAprov = 0;
  int64_t MejorUsada = 0, Celdas = 0;
  Progreso->IniciarProgreso(static_cast<int32_t>(ConUnidades.size()));
  try {
    for (int32_t iMat : ConUnidades) {
      const int32_t L = LargoMat[static_cast<size_t>(iMat)], W = AnchoMat[static_cast<size_t>(iMat)];
      // The longest missing piece that fits goes in, and the rest of the
      // bar is filled most: filling bars most with whatever fits leaves the
      // long pieces for last, one bar each.
      std::vector<TClase> Clases;
      for (int32_t iPieza : Faltantes) {
        const TRedravo &R = *UnaPieza[static_cast<size_t>(iPieza)];
        if (R.Largo <= L && R.Ancho <= W)
          Clases.push_back({iPieza, static_cast<int64_t>(R.Largo) + Kerf, Faltan[static_cast<size_t>(iPieza)]});
      }
      if (Clases.empty()) {
        Progreso->IncrementarProgreso(0);
        continue;
      }
      --Clases.front().Cota;
      std::vector<int32_t> Copias = LlenarMejor(Clases, static_cast<int64_t>(L) + Kerf - Clases.front().Paso, Celdas);
      ++Copias.front();
      ++Clases.front().Cota;
      int64_t Usada = 0;
      for (size_t i = 0; i < Clases.size(); ++i)
        Usada += Copias[i] * UnaPieza[static_cast<size_t>(Clases[i].Pieza)]->AreaPiezas();
      Progreso->IncrementarProgreso(0);
      if (Usada <= 0)
        continue;
      const double Aprov = static_cast<double>(Usada) / (static_cast<double>(L) * W);
      bool Tomar;
      if (Ponderar && CostoMax > 0) {
        double Puntaje = Materiales[static_cast<size_t>(iMat)]->GetCostoCalculo(Escala) / CostoMax / Aprov;
        Tomar = Puntaje < MejorPuntaje - 1e-9 || (EQ(Puntaje, MejorPuntaje, 1e-9) && Aprov > MejorAprov);
        if (Tomar)
          MejorPuntaje = Puntaje;
      } else {
        Tomar = Usada > MejorUsada || (Usada == MejorUsada && Aprov > MejorAprov);
      }
      if (!Tomar)
        continue;
      MejorUsada = Usada;
      MejorAprov = Aprov;
      iElegido = iMat;
      Elegidas.assign(Piezas.size(), 0);
      for (size_t i = 0; i < Clases.size(); ++i)
        Elegidas[static_cast<size_t>(Clases[i].Pieza)] = Copias[i];
    }
  } catch (const ECalculoForzado &) {
    // A forced end keeps the best bar found so far.
    Progreso->SetForced(false);
  } catch (...) {
    Progreso->FinalizarProgreso();
    throw;
  }
  Progreso->FinalizarProgreso();
  if (iElegido == 0)
    return false;
  Patron = PatronBarra(iElegido, Elegidas);
  return true;
}

bool TMochila::VaciarBarras() {
  if (!PorPiezaBarras)
    return false;
  const int32_t Kerf = Tecnos.DistanciaPiezas;
  const int32_t nM = GetCantMats();
  auto Paso = [&](int32_t iPieza) { return static_cast<int64_t>(LargoBarra(iPieza)) + Kerf; };

  // The bars, one per copy of a computed pattern that cuts only plain pieces
  // of this job and fits its material as a row; any other pattern stays.
  std::vector<TPatron *> Origenes;
  std::vector<int32_t> Repes;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> PiezasOrigen;
  std::vector<TBarra> Barras;
  for (int32_t i = 1; i <= Progreso->GetContadorPatrones(); ++i) {
    TPatron *P = Progreso->GetPatronCalculado(i);
    if (!P || !P->GetMaterial())
      continue;
    const int32_t Repe = static_cast<int32_t>(P->RepeticionActual());
    const int32_t iMat = P->GetMaterial()->Tag;
    if (Repe <= 0 || iMat <= 0 || iMat > nM)
      continue;
    TBarra B;
    B.Mat = iMat;
    B.Origen = static_cast<int32_t>(Origenes.size());
    bool Valida = true;
    for (TPieza *Pieza : P->GetPiezas()) {
      const int32_t iPieza = Pieza->Tag;
      const int32_t N = P->GetMulPieza(Pieza->GetID());
      if (iPieza <= 0 || !UnaPieza[static_cast<size_t>(iPieza)] ||
          UnaPieza[static_cast<size_t>(iPieza)]->Ancho > AnchoMat[static_cast<size_t>(iMat)]) {
        Valida = false;
        break;
      }
      if (N <= 0)
        continue;
      B.Piezas.emplace_back(iPieza, N);
      B.Usado += N * Paso(iPieza);
    }
    if (!Valida || B.Piezas.empty() || B.Usado > static_cast<int64_t>(LargoMat[static_cast<size_t>(iMat)]) + Kerf)
      continue;
    std::sort(B.Piezas.begin(), B.Piezas.end());
    Origenes.push_back(P);
    Repes.push_back(Repe);
    PiezasOrigen.push_back(B.Piezas);
    for (int32_t k = 0; k < Repe; ++k)
      Barras.push_back(B);
  }

  int64_t Celdas = 0;
  bool Ahorro = false;
  using ABolsa = std::map<int32_t, int32_t>; // piece -> copies
  for (int32_t iMat = 1; iMat <= nM; ++iMat) {
    const int64_t Capacidad = static_cast<int64_t>(LargoMat[static_cast<size_t>(iMat)]) + Kerf;
    auto ClasesDe = [&](const ABolsa &Bolsa) {
      std::vector<TClase> Clases;
      for (auto [iPieza, N] : Bolsa)
        if (N > 0)
          Clases.push_back({iPieza, Paso(iPieza), N});
      // The longest pieces first: they win the ties.
      std::stable_sort(Clases.begin(), Clases.end(), [](const TClase &A, const TClase &B) { return A.Paso > B.Paso; });
      return Clases;
    };
    // Fills B most from its own pieces and the bag's, the bag taking the
    // rest; false (nothing changed) when B was already the fullest.
    auto Llenar = [&](TBarra &B, ABolsa &Bolsa) {
      ABolsa Union = Bolsa;
      for (auto [iPieza, N] : B.Piezas)
        Union[iPieza] += N;
      const std::vector<TClase> Clases = ClasesDe(Union);
      const std::vector<int32_t> Copias = LlenarMejor(Clases, Capacidad, Celdas);
      int64_t Usado = 0;
      for (size_t i = 0; i < Clases.size(); ++i)
        Usado += Copias[i] * Clases[i].Paso;
      if (Usado <= B.Usado)
        return false;
      B.Piezas.clear();
      B.Usado = Usado;
      B.Origen = -1;
      for (size_t i = 0; i < Clases.size(); ++i) {
        if (Copias[i] > 0)
          B.Piezas.emplace_back(Clases[i].Pieza, Copias[i]);
        Union[Clases[i].Pieza] -= Copias[i];
      }
      std::sort(B.Piezas.begin(), B.Piezas.end());
      Bolsa = std::move(Union);
      return true;
    };
    // The bag cut in bars, each the fullest of what is left.
    auto Empacar = [&](ABolsa Bolsa) {
      std::vector<TBarra> Nuevas;
      for (;;) {
        TBarra B;
        B.Mat = iMat;
        if (!Llenar(B, Bolsa))
          break;
        Nuevas.push_back(std::move(B));
      }
      return Nuevas;
    };

    while (Celdas < CeldasVaciado) {
      std::vector<size_t> Vivas;
      int64_t Total = 0;
      for (size_t b = 0; b < Barras.size(); ++b)
        if (Barras[b].Viva && Barras[b].Mat == iMat) {
          Vivas.push_back(b);
          Total += Barras[b].Usado;
        }
      // One bar less cannot hold it all: nothing to gain.
      if (Vivas.size() < 2 || Total > static_cast<int64_t>(Vivas.size() - 1) * Capacidad)
        break;
      // The emptiest bars first, the last one on a tie (the completion's
      // bars come last).
      std::vector<size_t> Orden(Vivas.rbegin(), Vivas.rend());
      std::stable_sort(Orden.begin(), Orden.end(),
                       [&](size_t A, size_t B) { return Barras[A].Usado < Barras[B].Usado; });
      bool Vacia = false;
      for (size_t r = 1; !Vacia && r <= std::min<size_t>(LiberadasMaximo, Vivas.size() - 1); ++r) {
        // The r emptiest bars give their pieces to a bag; the other bars
        // take from it what fills them more, until the bag fits fewer bars.
        const std::vector<TBarra> Antes = Barras;
        ABolsa Bolsa;
        for (size_t i = 0; i < r; ++i) {
          for (auto [iPieza, N] : Barras[Orden[i]].Piezas)
            Bolsa[iPieza] += N;
          Barras[Orden[i]].Viva = false;
        }
        std::vector<TBarra> Empacadas = Empacar(Bolsa);
        for (bool Mejor = true; Mejor && Empacadas.size() >= r && Celdas < CeldasVaciado;) {
          Mejor = false;
          std::vector<size_t> Otras(Orden.begin() + static_cast<std::ptrdiff_t>(r), Orden.end());
          std::stable_sort(Otras.begin(), Otras.end(),
                           [&](size_t A, size_t B) { return Barras[A].Usado < Barras[B].Usado; });
          for (size_t b : Otras)
            if (Barras[b].Usado < Capacidad && Llenar(Barras[b], Bolsa))
              Mejor = true;
          // Then two bars at a time, among those with most free length: the
          // pair and the bag refilled, kept when the pair holds more.
          const size_t Pares = std::min(Otras.size(), ParesMaximo);
          for (size_t i = 0; !Mejor && i < Pares; ++i)
            for (size_t j = i + 1; !Mejor && j < Pares && Celdas < CeldasVaciado; ++j) {
              TBarra &B = Barras[Otras[i]], &C = Barras[Otras[j]];
              const int64_t Juntas = B.Usado + C.Usado;
              TBarra NB, NC;
              NB.Mat = NC.Mat = iMat;
              ABolsa Union = Bolsa;
              for (const TBarra *X : {&B, &C})
                for (auto [iPieza, N] : X->Piezas)
                  Union[iPieza] += N;
              Llenar(NB, Union);
              Llenar(NC, Union);
              if (NB.Usado + NC.Usado <= Juntas)
                continue;
              B = std::move(NB);
              C = std::move(NC);
              Bolsa = std::move(Union);
              Mejor = true;
            }
          if (Mejor)
            Empacadas = Empacar(Bolsa);
        }
        if (Empacadas.size() < r) {
          for (size_t i = 0; i < Empacadas.size(); ++i)
            Barras[Orden[i]] = std::move(Empacadas[i]);
          Vacia = true;
        } else {
          // The moves that did not save a bar only add patterns: undone.
          Barras = Antes;
        }
      }
      if (!Vacia) {
        // The whole material's pieces packed again, one bar less.
        ABolsa Todo;
        for (size_t b : Vivas)
          for (auto [iPieza, N] : Barras[b].Piezas)
            Todo[iPieza] += N;
        const std::vector<TClase> Clases = ClasesDe(Todo);
        TReempaque R(Clases, Capacidad, PasosExactos);
        const bool Hecho = R.Buscar(static_cast<int32_t>(Vivas.size()) - 1);
        if (Hecho) {
          const std::vector<std::vector<int32_t>> Solucion = R.Barras();
          for (size_t i = 0; i < Vivas.size(); ++i) {
            TBarra &B = Barras[Vivas[i]];
            if (i >= Solucion.size()) {
              B.Viva = false;
              continue;
            }
            B.Piezas.clear();
            B.Usado = 0;
            for (size_t c = 0; c < Clases.size(); ++c)
              if (Solucion[i][c] > 0) {
                B.Piezas.emplace_back(Clases[c].Pieza, Solucion[i][c]);
                B.Usado += Solucion[i][c] * Clases[c].Paso;
              }
            std::sort(B.Piezas.begin(), B.Piezas.end());
            B.Origen = -1;
          }
          Vacia = true;
        }
      }
      if (!Vacia)
        break;
      Ahorro = true;
    }
  }
  if (!Ahorro)
    return false;

  // The copies left as they were keep their patterns; the changed bars
  // become patterns, one per distinct bar, in the order first met.
  // A changed bar the same as a pattern's copy is one copy more of it.
  using AClave = std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>;
  std::map<AClave, size_t> DeOrigen, DeNueva;
  for (size_t o = 0; o < Origenes.size(); ++o)
    DeOrigen.try_emplace({Origenes[o]->GetMaterial()->Tag, PiezasOrigen[o]}, o);
  std::vector<int32_t> Quedan(Origenes.size(), 0);
  std::vector<std::pair<const TBarra *, int32_t>> Nuevas;
  for (const TBarra &B : Barras) {
    if (!B.Viva || B.Piezas.empty())
      continue;
    if (B.Origen >= 0) {
      ++Quedan[static_cast<size_t>(B.Origen)];
      continue;
    }
    if (auto It = DeOrigen.find({B.Mat, B.Piezas}); It != DeOrigen.end()) {
      ++Quedan[It->second];
      continue;
    }
    auto [It, Nueva] = DeNueva.try_emplace({B.Mat, B.Piezas}, Nuevas.size());
    if (Nueva)
      Nuevas.emplace_back(&B, 0);
    ++Nuevas[It->second].second;
  }
  for (size_t o = 0; o < Origenes.size(); ++o)
    if (Quedan[o] != Repes[o])
      Origenes[o]->SetRepeticion(Variant(Quedan[o]));
  for (const auto &[B, Repe] : Nuevas) {
    AInt32 Cants(Piezas.size(), 0);
    for (auto [iPieza, N] : B->Piezas)
      Cants[static_cast<size_t>(iPieza)] = N;
    TPatron *P = Vix->GetPatrones()->Agregar(PatronBarra(B->Mat, Cants));
    P->FijarRepeticiones(0, 0, 0, 0, 0);
    P->SetRepeticion(Variant(Repe));
    Progreso->PatronGenerado(true);
  }
  Vix->ActualizarTotales();
  return true;
}
