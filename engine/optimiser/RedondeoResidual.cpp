// RedondeoResidual.cpp - after the one-copy search, what the rounded-down
// patterns leave is priced again: column generation over the residual demand
// and diving on its solution.
//
// The one-copy search only moves each pattern around its truncated value and
// never looks at the pieces it leaves over, so the completion packs those on
// its own and often needs more bars or sheets than the linear programme's
// bound. Here the rounded-down copies are the first fixings; the residual
// demand is re-solved by the linear programme (warm-started with every
// pattern known), the copies it uses whole are fixed, or else one copy of
// its largest fractional pattern (diving), until nothing is left. When the
// fixed copies and the residual programme's ceiling pass the root's ceiling,
// a bounded backtrack takes back the last fixing and tries another column.
// What cannot be fixed (a pattern that would cut more than is wanted) is
// left to the completion.
#include "optimiser/Mochila.h"

#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"
#include "optimiser/Reempaque.h"
#include "optimiser/Simplex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <map>
#include <set>

namespace {

// Backtracks of one dive, pricing calls of one residual programme and of
// one dive (past it, the programmes use the columns known). A sheet's
// pricing is a whole two-dimensional knapsack, and its programme is not
// exact, so the root's ceiling is often out of reach: sheets get less.
constexpr int32_t MaximoRetrocesos = 100, MaximoRetrocesosPlanchas = 10;
constexpr int32_t MaximoPrecios = 400;
constexpr int64_t MaximoPreciosBuceo = 1500, MaximoPreciosBuceoPlanchas = 150;
// Columns tried at one depth before the fixing above it is taken back.
constexpr size_t MaximoIntentos = 2;
// Bars' dives whose first fixing is not the best choice.
constexpr int32_t BuceosConSalto = 3;
// The exact packing of a dive's last pieces: the most pieces left, its
// steps in one search and in one dive.
constexpr int64_t PiezasRemate = 60;
constexpr int64_t PasosRemateLlamada = 200'000, PasosRemateBuceo = 5'000'000;
// Rebuilds of one residual programme's table.
constexpr int32_t MaximoReinicios = 20;

struct TColumnaRes {
  TMochila::AMulPiezas Piezas; // ascending pieces, copies > 0
  int32_t Material = 0;
  TPatron *Existente = nullptr;   // a computed pattern with exactly these pieces
  std::unique_ptr<TPatron> Nuevo; // sheets: the pattern the pricing built
  int32_t Fijas = 0;
  double Costo = 0;
  double Uso = 0;         // the pieces' area, over the material's
  double MayorPieza = 0;  // the largest piece's area
};

class TResiduo {
public:
  TResiduo(TMochila &AM) : M(AM), P(*AM.Progreso), nP(AM.GetCantPiezas()), nM(AM.GetCantMats()) {}

  void Ejecutar() {
    Escala = P.Escala;
    Barras = M.GetPorPiezaBarras();
    // The residual programme is priced in units of the dearest material:
    // the calculation's own scale puts costs near 1e8, and the big cost of
    // an uncovered piece at that scale leaves the table's steps to rounding.
    Norma = 0;
    for (int32_t iMat = 1; iMat <= nM; ++iMat)
      Norma = std::max(Norma, M.Materiales[static_cast<size_t>(iMat)]->GetCostoCalculo(Escala));
    if (!(Norma > 0))
      Norma = 1;
    Unidad = M.Materiales[1]->GetCostoCalculo(Escala);
    PorUnidades = Unidad > 0;
    for (int32_t iMat = 2; iMat <= nM; ++iMat)
      PorUnidades = PorUnidades && EQ(M.Materiales[static_cast<size_t>(iMat)]->GetCostoCalculo(Escala), Unidad, 1e-9);

    // The residual demand without any computed pattern: what the set-up
    // found (the rounded-down copies are fixed below).
    Resto.assign(static_cast<size_t>(nP) + 1, 0);
    for (int32_t i = 1; i <= nP; ++i)
      Resto[static_cast<size_t>(i)] = std::max(0, M.Pedido[static_cast<size_t>(i)]);
    Disp.assign(M.DisponiblesPedido.begin(), M.DisponiblesPedido.end());
    // The computed patterns: columns of the pool, their rounded-down copies
    // the first fixings of the dives that start from them.
    double Teorica = 0;
    std::vector<std::pair<size_t, int32_t>> Iniciales;
    for (int32_t i = 1; i <= P.GetContadorPatrones(); ++i) {
      TPatron *Pat = P.GetPatronCalculado(i);
      if (!Pat)
        continue;
      Teorica += Pat->GetRepTeorica();
      Patrones.push_back(Pat);
      TMochila::AMulPiezas Piezas = M.MulPiezas(Pat);
      std::sort(Piezas.begin(), Piezas.end());
      // A second pattern with the same pieces gives its copies to the first.
      size_t j = AgregarColumna(std::move(Piezas), Pat->GetMaterial()->Tag, Pat, nullptr);
      if (int32_t k = Pat->GetRepDefecto(); k > 0)
        Iniciales.emplace_back(j, k);
    }
    Raiz = static_cast<int64_t>(std::ceil(Teorica - 1e-6));
    // The waste a solution at the root's ceiling may have, in units of
    // material, when all materials have one area and one cost.
    double AreaMat = M.Materiales[1]->GetAreaMed();
    PodarDesperdicio = PorUnidades && AreaMat > 0;
    for (int32_t iMat = 2; iMat <= nM; ++iMat)
      PodarDesperdicio = PodarDesperdicio && EQ(M.Materiales[static_cast<size_t>(iMat)]->GetAreaMed(), AreaMat, 1e-9);
    if (PodarDesperdicio) {
      double Piezas = 0;
      for (int32_t i = 1; i <= nP; ++i)
        Piezas += Resto[static_cast<size_t>(i)] * M.Piezas[static_cast<size_t>(i)]->GetAreaMed();
      Holgura = static_cast<double>(Raiz) - Piezas / AreaMat;
    }

    struct TBuceo {
      bool Completo = false;
      int64_t Unidades = 0;
      AInt32 Fijas;
    };
    auto Uno = [&](bool DesdeRedondeo) {
      while (!Fijadas.empty())
        Deshacer();
      if (DesdeRedondeo)
        for (auto [j, k] : Iniciales)
          if (int32_t c = std::min(k, Copias(Columnas[j])); c > 0)
            Fijar(j, c);
      bool Forzado = false;
      PreciosBuceo = 0;
      try {
        Bucear();
      } catch (const ECalculoForzado &) {
        P.SetForced(false);
        Forzado = true;
      }
      TBuceo B;
      B.Completo = !QuedaAlgo();
      B.Unidades = Unidades;
      for (const TColumnaRes &C : Columnas)
        B.Fijas.push_back(C.Fijas);
      return std::make_pair(B, Forzado);
    };
    // Dives until one reaches the root's ceiling: from the rounded-down
    // copies and from nothing, following the programme's values, then
    // the fullest columns first; for bars, then from nothing with the
    // first fixing the second, third... choice (a discrepancy at the top,
    // where a dive's early mistakes lie).
    TBuceo Elegido;
    bool Hay = false;
    const int32_t Buceos = Barras ? 4 + BuceosConSalto : 4;
    for (int32_t iBuceo = 0; iBuceo < Buceos; ++iBuceo) {
      LlenosPrimero = iBuceo >= 2;
      Salto = std::max(0, iBuceo - 3);
      auto [B, Forzado] = Uno(iBuceo < 4 && iBuceo % 2 == 0);
      if (!Hay || (B.Completo && (!Elegido.Completo || B.Unidades < Elegido.Unidades))) {
        Elegido = B;
        Hay = true;
      }
      if (Forzado || (Elegido.Completo && (!PorUnidades || Elegido.Unidades <= Raiz)))
        break;
    }
    Elegido.Fijas.resize(Columnas.size(), 0);
    for (size_t j = 0; j < Columnas.size(); ++j)
      Columnas[j].Fijas = Elegido.Fijas[j];
    Escribir();
  }

private:
  // Copies of the column that the residual demand and the material allow.
  int32_t Copias(const TColumnaRes &C) const {
    int64_t K = Disp[static_cast<size_t>(C.Material)];
    for (const auto &[iPieza, N] : C.Piezas)
      K = std::min<int64_t>(K, Resto[static_cast<size_t>(iPieza)] / N);
    return static_cast<int32_t>(std::clamp<int64_t>(K, 0, SinLimite));
  }
  bool Cabe(const TColumnaRes &C) const { return Copias(C) > 0; }
  // Whether one more copy of the column wastes more than the root's ceiling
  // leaves to waste: with every unit of material alike, a solution of Raiz
  // units wastes exactly Raiz less the pieces' area, whatever its patterns.
  bool Derrocha(const TColumnaRes &C) const {
    return PodarDesperdicio && Desperdicio + (1 - C.Uso) > Holgura + 1e-9;
  }

  size_t AgregarColumna(TMochila::AMulPiezas Piezas, int32_t iMat, TPatron *Existente, std::unique_ptr<TPatron> Nuevo) {
    auto Clave = std::make_pair(iMat, Piezas);
    auto Pos = Indice.find(Clave);
    if (Pos != Indice.end())
      return Pos->second;
    TColumnaRes C;
    C.Piezas = std::move(Piezas);
    C.Material = iMat;
    C.Existente = Existente;
    C.Nuevo = std::move(Nuevo);
    C.Costo = M.Materiales[static_cast<size_t>(iMat)]->GetCostoCalculo(Escala) / Norma;
    for (const auto &[iPieza, N] : C.Piezas) {
      double Area = M.Piezas[static_cast<size_t>(iPieza)]->GetAreaMed();
      C.Uso += N * Area;
      C.MayorPieza = std::max(C.MayorPieza, Area);
    }
    if (double A = M.Materiales[static_cast<size_t>(iMat)]->GetAreaMed(); A > 0)
      C.Uso /= A;
    // The pieces again in one flat list, for the scans of the warm start.
    for (const auto &[iPieza, N] : C.Piezas)
      Planas.push_back({iPieza, N});
    Desde.push_back(static_cast<uint32_t>(Planas.size()));
    Columnas.push_back(std::move(C));
    Indice.emplace(std::move(Clave), Columnas.size() - 1);
    return Columnas.size() - 1;
  }

  void Fijar(size_t j, int32_t k) {
    TColumnaRes &C = Columnas[j];
    for (const auto &[iPieza, N] : C.Piezas)
      Resto[static_cast<size_t>(iPieza)] -= N * k;
    Disp[static_cast<size_t>(C.Material)] -= k;
    Desperdicio += k * (1 - C.Uso);
    C.Fijas += k;
    Fijadas.push_back({j, k});
    Unidades += k;
  }

  void Deshacer() {
    auto [j, k] = Fijadas.back();
    Fijadas.pop_back();
    TColumnaRes &C = Columnas[j];
    for (const auto &[iPieza, N] : C.Piezas)
      Resto[static_cast<size_t>(iPieza)] += N * k;
    Disp[static_cast<size_t>(C.Material)] += k;
    Desperdicio -= k * (1 - C.Uso);
    C.Fijas -= k;
    Unidades -= k;
    Deshecha = j;
  }

  bool QuedaAlgo() const {
    for (int32_t i = 1; i <= nP; ++i)
      if (Resto[static_cast<size_t>(i)] > 0)
        return true;
    return false;
  }

  // For bars, a pool column cut down to what is still wanted is another
  // valid bar; for sheets a column must fit as it is.
  size_t Recortada(size_t j) {
    if (!Barras)
      return j;
    TMochila::AMulPiezas Piezas;
    bool Cambio = false;
    for (const auto &[iPieza, N] : Columnas[j].Piezas) {
      int32_t K = std::min(N, Resto[static_cast<size_t>(iPieza)]);
      Cambio = Cambio || K != N;
      if (K > 0)
        Piezas.emplace_back(iPieza, K);
    }
    if (!Cambio)
      return j;
    if (Piezas.empty())
      return SIZE_MAX;
    return AgregarColumna(std::move(Piezas), Columnas[j].Material, nullptr, nullptr);
  }

  // The residual programme: its value in units of material (when the
  // materials cost the same), whether it covers the residual demand, and
  // the columns' values.
  struct TSolucion {
    bool Cubre = false;
    bool Optimo = false; // priced out: its value bounds the residual demand
    double Unidades = 0;
    std::vector<std::pair<size_t, double>> Valores; // column, value > 0
  };

  TSolucion Resolver() {
    const int32_t m = nP + nM;
    AInt32 b(static_cast<size_t>(m) + 1, 0);
    ADouble c(static_cast<size_t>(m) + 1, 0.0);
    for (int32_t i = 1; i <= nP; ++i) {
      b[static_cast<size_t>(i)] = Resto[static_cast<size_t>(i)];
      c[static_cast<size_t>(i)] = CostoGrande;
    }
    // No more units of a material than pieces are left: an unlimited
    // material's row stays well scaled.
    int64_t Piezas = 0;
    for (int32_t i = 1; i <= nP; ++i)
      Piezas += Resto[static_cast<size_t>(i)];
    for (int32_t iMat = 1; iMat <= nM; ++iMat)
      b[static_cast<size_t>(nP + iMat)] =
          static_cast<int32_t>(std::clamp<int64_t>(std::min(Disp[static_cast<size_t>(iMat)], Piezas + 1), 0, SinLimite));
    std::unique_ptr<TSimplex> S;
    std::vector<int64_t> Base; // column of each row, -1 artificial or slack
    ADouble Y;
    auto Nuevo = [&] {
      S = std::make_unique<TSimplex>(m, b, c, nM);
      S->SetFase(2);
      Base.assign(static_cast<size_t>(m) + 1, -1);
      S->Multiplicadores(Y);
    };
    auto ColumnaDe = [&](const TColumnaRes &C) {
      AInt32 Col(static_cast<size_t>(m) + 1, 0);
      for (const auto &[iPieza, N] : C.Piezas)
        Col[static_cast<size_t>(iPieza)] = N;
      Col[static_cast<size_t>(nP + C.Material)] = 1;
      return Col;
    };
    auto Reducido = [&](const TColumnaRes &C) { return CostoReducido(C, Y); };
    // Enters columns of Candidatas, those of the lowest reduced cost
    // first, up to Pasos steps and while one improves; answers whether any
    // entered. A scan ranks the candidates and a few of its best enter,
    // each priced again against the duals of the step before.
    std::function<bool(const AInt32 &, double, int64_t)> Entrar;
    auto Mejores = [&](const std::vector<size_t> &Candidatas, size_t Pasos) {
      constexpr size_t PorRonda = 16;
      bool Alguna = false;
      std::vector<std::pair<double, size_t>> Orden;
      for (size_t Paso = 0; Paso < Pasos;) {
        Orden.clear();
        for (size_t j : Candidatas) {
          double V = Y[static_cast<size_t>(nP + Columnas[j].Material)];
          for (uint32_t k = Desde[j]; k < Desde[j + 1]; ++k)
            V += Y[static_cast<size_t>(Planas[k].Pieza)] * Planas[k].Copias;
          if (double R = Columnas[j].Costo - V; LT(R, 0))
            Orden.emplace_back(R, j);
        }
        size_t n = std::min(PorRonda, Orden.size());
        std::partial_sort(Orden.begin(), Orden.begin() + static_cast<std::ptrdiff_t>(n), Orden.end());
        bool Entro = false;
        for (size_t k = 0; k < n && Paso < Pasos; ++k) {
          size_t j = Orden[k].second;
          double R = Reducido(Columnas[j]);
          if (LT(R, 0) && Entrar(ColumnaDe(Columnas[j]), R, static_cast<int64_t>(j))) {
            Entro = Alguna = true;
            ++Paso;
          }
        }
        if (!Entro)
          break;
      }
      return Alguna;
    };
    // The explicit inverse drifts over many degenerate steps: when a step
    // is refused or the duals grow far past any cost, the table is built
    // again from its basic columns.
    int32_t Reinicios = 0;
    bool Reiniciando = false;
    auto Reiniciar = [&] {
      std::vector<size_t> Basicas;
      for (int32_t iFila = 1; iFila <= m; ++iFila)
        if (Base[static_cast<size_t>(iFila)] >= 0 && S->GetBasica(iFila) == vbPatron)
          Basicas.push_back(static_cast<size_t>(Base[static_cast<size_t>(iFila)]));
      Reiniciando = true;
      Nuevo();
      Mejores(Basicas, 2 * Basicas.size());
      Reiniciando = false;
      ++Reinicios;
    };
    const double DualGrande = 1000 * CostoGrande;
    Entrar = [&](const AInt32 &Col, double Costo, int64_t j) {
      int32_t Fila = 0;
      // A step the table disagrees with leaves it unchanged: the column is
      // passed over, as one that cannot enter.
      try {
        if (!S->Actualiza(Col, Costo, Fila, j >= 0 ? 0 : static_cast<int32_t>(-j)))
          return false;
      } catch (const ESimplex &) {
        if (!Reiniciando && Reinicios < MaximoReinicios)
          Reiniciar();
        return false;
      }
      Base[static_cast<size_t>(Fila)] = j >= 0 ? j : -1;
      S->Multiplicadores(Y);
      if (!Reiniciando && Reinicios < MaximoReinicios &&
          std::any_of(Y.begin() + 1, Y.end(), [&](double v) { return std::fabs(v) > DualGrande; }))
        Reiniciar();
      return true;
    };
    Nuevo();
    // Warm start: the columns of the last solution cut down to what is
    // left, each once (a basis near the new one), then every pool column
    // that fits, the best first.
    std::vector<size_t> Pool;
    for (size_t j = 0, n = Columnas.size(); j < n; ++j)
      if (Cabe(Columnas[j]))
        Pool.push_back(j);
    std::vector<size_t> Previas;
    for (size_t j : Anteriores)
      if (size_t r = Recortada(j); r != SIZE_MAX && Cabe(Columnas[r])) {
        Pool.push_back(r);
        Previas.push_back(r);
      }
    for (size_t j : Previas)
      if (double R = Reducido(Columnas[j]); LT(R, 0))
        Entrar(ColumnaDe(Columnas[j]), R, static_cast<int64_t>(j));
    std::sort(Pool.begin(), Pool.end());
    Pool.erase(std::unique(Pool.begin(), Pool.end()), Pool.end());
    Mejores(Pool, 50 * static_cast<size_t>(m));
    bool Optimo = false;
    const int64_t Presupuesto = Barras ? MaximoPreciosBuceo : MaximoPreciosBuceoPlanchas;
    for (int32_t Precio = 0; Precio < MaximoPrecios && PreciosBuceo < Presupuesto; ++Precio) {
      P.IncrementarProgreso(0);
      ++PreciosBuceo;
      size_t j = SIZE_MAX;
      double R = 0;
      if (!Precio_(Y, j, R)) {
        bool Holgura = false;
        for (int32_t iMat = 1; iMat <= nM && !Holgura; ++iMat)
          if (GT(Y[static_cast<size_t>(nP + iMat)], 0)) {
            AInt32 Col(static_cast<size_t>(m) + 1, 0);
            Col[static_cast<size_t>(nP + iMat)] = 1;
            Holgura = Entrar(Col, -Y[static_cast<size_t>(nP + iMat)], -iMat);
          }
        if (!Holgura) {
          Optimo = true;
          break;
        }
        continue;
      }
      int32_t Antes = Reinicios;
      if (!Entrar(ColumnaDe(Columnas[j]), R, static_cast<int64_t>(j))) {
        if (Reinicios == Antes)
          break; // a rebuilt table prices again
      }
    }
    Tabla = std::move(S);
    BaseTabla = std::move(Base);
    return SolucionDeTabla(Optimo);
  }

  // The solution the kept table holds.
  TSolucion SolucionDeTabla(bool Optimo) {
    TSolucion Sol;
    Sol.Cubre = true;
    Sol.Optimo = Optimo;
    Anteriores.clear();
    for (int32_t iFila = 1; iFila <= Tabla->GetCantFilas(); ++iFila) {
      double X = Tabla->GetMulVariable(iFila);
      if (Tabla->GetBasica(iFila) == vbArtificial && X > 1e-7)
        Sol.Cubre = false;
      int64_t j = BaseTabla[static_cast<size_t>(iFila)];
      if (j >= 0 && Tabla->GetBasica(iFila) == vbPatron && X > 1e-9) {
        Sol.Valores.emplace_back(static_cast<size_t>(j), X);
        Anteriores.push_back(static_cast<size_t>(j));
        Sol.Unidades += X * Columnas[static_cast<size_t>(j)].Costo * Norma / Unidad;
      }
    }
    return Sol;
  }

  // Fixings of copies the kept table's basis holds, each at most its value:
  // the lowered right-hand sides leave the basis feasible and its duals as
  // they were, so a table that was priced out stays optimal and needs no
  // programme of its own. Answers false (the table untouched) otherwise.
  bool FijarEnTabla(const std::vector<std::pair<size_t, int32_t>> &Fijaciones) {
    if (!Tabla)
      return false;
    std::vector<int32_t> Filas;
    for (auto [j, k] : Fijaciones) {
      int32_t Fila = 0;
      for (int32_t iFila = 1; iFila <= Tabla->GetCantFilas() && Fila == 0; ++iFila)
        if (BaseTabla[static_cast<size_t>(iFila)] == static_cast<int64_t>(j) && Tabla->GetBasica(iFila) == vbPatron)
          Fila = iFila;
      if (Fila == 0 || Tabla->GetMulVariable(Fila) < k - 1e-9)
        return false;
      Filas.push_back(Fila);
    }
    for (size_t i = 0; i < Fijaciones.size(); ++i)
      Tabla->RetirarCopias(Filas[i], Fijaciones[i].second, Columnas[Fijaciones[i].first].Costo);
    return true;
  }

  // A new column of negative reduced cost for the duals Y, or false.
  bool Precio_(const ADouble &Y, size_t &j, double &R) {
    if (Barras) {
      int32_t iMat;
      AInt32 Cants;
      double V;
      if (!M.MochilaBarra(EnEscala(Y), Resto, 2, iMat, Cants, V) || !LT(V, 0) || Disp[static_cast<size_t>(iMat)] <= 0)
        return false;
      TMochila::AMulPiezas Piezas;
      for (int32_t i = 1; i <= nP; ++i)
        if (Cants[static_cast<size_t>(i)] > 0)
          Piezas.emplace_back(i, Cants[static_cast<size_t>(i)]);
      if (Piezas.empty())
        return false;
      j = AgregarColumna(std::move(Piezas), iMat, nullptr, nullptr);
      R = CostoReducido(Columnas[j], Y);
      return LT(R, 0);
    }
    // Sheets: pieces no longer wanted are worth nothing to the knapsack.
    ADouble Z = EnEscala(Y);
    for (int32_t i = 1; i <= nP; ++i)
      if (Resto[static_cast<size_t>(i)] <= 0)
        Z[static_cast<size_t>(i)] = 0;
    std::unique_ptr<TPatron> Pat;
    double V;
    M.CalcularPatron(Z, Pat, V, 2, false);
    if (!Pat)
      return false;
    TMochila::AMulPiezas Piezas = M.MulPiezas(Pat.get());
    std::sort(Piezas.begin(), Piezas.end());
    int32_t iMat = Pat->GetMaterial()->Tag;
    if (Piezas.empty())
      return false;
    j = AgregarColumna(std::move(Piezas), iMat, nullptr, std::move(Pat));
    R = CostoReducido(Columnas[j], Y);
    return LT(R, 0);
  }

  double CostoReducido(const TColumnaRes &C, const ADouble &Y) const {
    double V = Y[static_cast<size_t>(nP + C.Material)];
    for (const auto &[iPieza, N] : C.Piezas)
      V += Y[static_cast<size_t>(iPieza)] * N;
    return C.Costo - V;
  }
  // Duals at the calculation's scale, for the knapsacks.
  ADouble EnEscala(const ADouble &Y) const {
    ADouble Z(Y.size());
    for (size_t i = 0; i < Y.size(); ++i)
      Z[i] = Y[i] * Norma;
    return Z;
  }

  // What is left of a bar job on one material, when it is a few pieces,
  // packed by an exact search into the bars the root's ceiling leaves.
  // True when done, their bars fixed. A search that proves it impossible
  // is not taken as a reason to backtrack: backtracks spent near the end
  // of a dive leave none for its earlier fixings, where its faults lie.
  bool Rematar() {
    if (!Barras || !PorUnidades || nM != 1)
      return false;
    const int64_t Quedan = std::min(Raiz - Unidades, Disp[1]);
    int64_t Piezas = 0;
    for (int32_t i = 1; i <= nP; ++i)
      Piezas += Resto[static_cast<size_t>(i)];
    if (Quedan <= 0 || Piezas > PiezasRemate || PasosRemate >= PasosRemateBuceo)
      return false;
    const int32_t Kerf = M.Tecnos.DistanciaPiezas;
    std::vector<TClase> Clases;
    for (int32_t i = 1; i <= nP; ++i) {
      if (Resto[static_cast<size_t>(i)] <= 0)
        continue;
      const int32_t Largo = M.LargoBarra(i);
      if (Largo <= 0)
        return false; // a piece the bar's knapsack does not place
      Clases.push_back({i, static_cast<int64_t>(Largo) + Kerf, Resto[static_cast<size_t>(i)]});
    }
    std::stable_sort(Clases.begin(), Clases.end(), [](const TClase &A, const TClase &B) { return A.Paso > B.Paso; });
    TReempaque R(Clases, static_cast<int64_t>(M.LargoMat[1]) + Kerf, PasosRemateLlamada);
    const bool Hecho = R.Buscar(static_cast<int32_t>(Quedan));
    PasosRemate += R.Pasos;
    if (!Hecho)
      return false;
    for (const std::vector<int32_t> &Barra : R.Barras()) {
      TMochila::AMulPiezas Piezas;
      for (size_t c = 0; c < Clases.size(); ++c)
        if (Barra[c] > 0)
          Piezas.emplace_back(Clases[c].Pieza, Barra[c]);
      if (Piezas.empty())
        continue;
      std::sort(Piezas.begin(), Piezas.end());
      Fijar(AgregarColumna(std::move(Piezas), 1, nullptr, nullptr), 1);
    }
    return true;
  }

  static size_t IntentosEn(const std::set<std::pair<size_t, size_t>> &Tabu, size_t Nivel) {
    auto Desde = Tabu.lower_bound({Nivel, 0});
    auto Hasta = Tabu.lower_bound({Nivel + 1, 0});
    return static_cast<size_t>(std::distance(Desde, Hasta));
  }

  void Bucear() {
    int32_t Retrocesos = 0;
    std::set<std::pair<size_t, size_t>> Tabu; // (depth, column)
    bool EnTabla = false; // the last fixings went into the kept table
    PasosRemate = 0;
    while (QuedaAlgo()) {
      // A few pieces left are packed exactly: the programme guides a dive
      // poorly at its end, where a wrong bar costs a whole unit.
      if (Rematar())
        return;
      TSolucion Sol = EnTabla ? SolucionDeTabla(true) : Resolver();
      EnTabla = false;
      // A programme that does not cover what is left (its pricing cut
      // short) still names patterns worth fixing.
      if (Sol.Valores.empty())
        return;
      auto Retroceder = [&] {
        ++Retrocesos;
        // A depth whose columns keep failing is itself taken back: the
        // fault lies in an earlier fixing.
        do {
          Deshacer();
          Tabu.emplace(Fijadas.size(), Deshecha);
          for (auto T = Tabu.begin(); T != Tabu.end();)
            T = T->first > Fijadas.size() ? Tabu.erase(T) : std::next(T);
        } while (!Fijadas.empty() && IntentosEn(Tabu, Fijadas.size()) > MaximoIntentos);
      };
      const bool PuedeRetroceder =
          PorUnidades && Retrocesos < (Barras ? MaximoRetrocesos : MaximoRetrocesosPlanchas) && !Fijadas.empty();
      // Only a programme priced out bounds what is left; one cut short by
      // the pricing budget is still a guide for the next fixing.
      if (PuedeRetroceder && ((Sol.Optimo && Unidades + static_cast<int64_t>(std::ceil(Sol.Unidades - 1e-6)) > Raiz) ||
                              Desperdicio > Holgura + 1e-9)) {
        Retroceder();
        continue;
      }
      // One column a step, the one the programme uses most: its whole
      // copies, or one copy when it is fractional.
      // On a tie, the fuller column, then the one with the largest piece:
      // large pieces are the hard ones to place later.
      auto Antes = [this](size_t A, double XA, size_t B, double XB) {
        if (B == SIZE_MAX)
          return true;
        const TColumnaRes &CA = Columnas[A], &CB = Columnas[B];
        if (LlenosPrimero && std::fabs(CA.Uso - CB.Uso) > 1e-9 * std::max(1.0, CA.Uso))
          return CA.Uso > CB.Uso;
        if (std::fabs(XA - XB) > 1e-9)
          return XA > XB;
        if (std::fabs(CA.Uso - CB.Uso) > 1e-9 * std::max(1.0, CA.Uso))
          return CA.Uso > CB.Uso;
        if (CA.MayorPieza != CB.MayorPieza)
          return CA.MayorPieza > CB.MayorPieza;
        return A < B;
      };
      size_t Mejor = SIZE_MAX, Suplente = SIZE_MAX;
      double XMejor = 0, XSuplente = 0;
      for (auto [j, X] : Sol.Valores) {
        if (!Cabe(Columnas[j]))
          continue;
        bool EsTabu = Tabu.count({Fijadas.size(), j}) > 0 || Derrocha(Columnas[j]);
        if (!EsTabu && Antes(j, X, Mejor, XMejor)) {
          Mejor = j;
          XMejor = X;
        }
        if (Antes(j, X, Suplente, XSuplente)) {
          Suplente = j;
          XSuplente = X;
        }
      }
      if (Salto > 0 && Fijadas.empty() && Mejor != SIZE_MAX) {
        // The Salto-th choice after the best, in the same order.
        std::vector<std::pair<size_t, double>> Orden;
        for (auto [j, X] : Sol.Valores)
          if (Cabe(Columnas[j]) && !Derrocha(Columnas[j]))
            Orden.emplace_back(j, X);
        std::sort(Orden.begin(), Orden.end(),
                  [&](const auto &A, const auto &B) { return Antes(A.first, A.second, B.first, B.second); });
        const auto &[j, X] = Orden[std::min<size_t>(static_cast<size_t>(Salto), Orden.size() - 1)];
        Mejor = j;
        XMejor = X;
      }
      if (Mejor == SIZE_MAX && PuedeRetroceder) {
        Retroceder();
        continue;
      }
      if (Mejor == SIZE_MAX) {
        Mejor = Suplente;
        XMejor = XSuplente;
      }
      if (Mejor == SIZE_MAX)
        return; // nothing fits whole: the completion takes the rest
      const size_t Previas = Fijadas.size();
      Fijar(Mejor, std::max(1, std::min(static_cast<int32_t>(std::floor(XMejor + 1e-9)), Copias(Columnas[Mejor]))));
      // The other columns the programme uses in whole copies go in with it:
      // one programme less for each.
      for (auto [j, X] : Sol.Valores) {
        if (j == Mejor || X < 1 - 1e-6 || std::fabs(X - std::round(X)) > 1e-6 || Tabu.count({Fijadas.size(), j}) > 0 ||
            Derrocha(Columnas[j]))
          continue;
        if (int32_t k = std::min(static_cast<int32_t>(std::round(X)), Copias(Columnas[j])); k > 0)
          Fijar(j, k);
      }
      // Whole copies of a priced-out programme's basis need no new one.
      EnTabla = Sol.Optimo && Sol.Cubre &&
                FijarEnTabla(std::vector<std::pair<size_t, int32_t>>(Fijadas.begin() + static_cast<std::ptrdiff_t>(Previas),
                                                                     Fijadas.end()));
    }
  }

  void Escribir() {
    TVix *V = M.Vix;
    TPatrones *Pats = V->GetPatrones();
    for (TPatron *Pat : Patrones)
      Pat->SetRepeticion(Variant(int32_t(0)));
    for (TColumnaRes &C : Columnas) {
      if (C.Fijas <= 0)
        continue;
      if (C.Existente) {
        C.Existente->SetRepeticion(Variant(C.Fijas));
        continue;
      }
      std::unique_ptr<TPatron> Nuevo;
      if (C.Nuevo) {
        Nuevo = std::move(C.Nuevo);
      } else {
        AInt32 Cants(static_cast<size_t>(nP) + 1, 0);
        for (const auto &[iPieza, N] : C.Piezas)
          Cants[static_cast<size_t>(iPieza)] = N;
        Nuevo = M.PatronBarra(C.Material, Cants);
      }
      Nuevo->FijarRepeticiones(0, C.Fijas, C.Fijas, C.Fijas, 0);
      Pats->Agregar(std::move(Nuevo));
      P.PatronGenerado(true);
    }
    V->ActualizarTotales();
  }

  TMochila &M;
  TProgresoCalculo &P;
  const int32_t nP, nM;
  bool Barras = false, PorUnidades = false;
  double Escala = 1, Norma = 1, Unidad = 1;
  static constexpr double CostoGrande = 100; // an uncovered piece, in units of the dearest material
  AInt32 Resto;
  std::vector<int64_t> Disp; // units of each material left (SinLimite and more: no limit)
  std::vector<TColumnaRes> Columnas;
  struct TPlana {
    int32_t Pieza, Copias;
  };
  std::vector<TPlana> Planas;          // every column's pieces in a row
  std::vector<uint32_t> Desde{0};      // column j's pieces: Planas[Desde[j]..Desde[j + 1])
  std::map<std::pair<int32_t, TMochila::AMulPiezas>, size_t> Indice;
  std::vector<TPatron *> Patrones;
  std::vector<std::pair<size_t, int32_t>> Fijadas;
  std::vector<size_t> Anteriores; // the columns of the last residual solution
  std::unique_ptr<TSimplex> Tabla; // the last residual programme, and each row's column
  std::vector<int64_t> BaseTabla;
  bool LlenosPrimero = false; // the dive's choice: fullest column, then its value
  int32_t Salto = 0;          // choices passed over at the dive's first fixing
  int64_t PreciosBuceo = 0; // pricing calls of this dive
  int64_t PasosRemate = 0;  // steps of this dive's exact packings
  size_t Deshecha = 0;
  int64_t Unidades = 0, Raiz = 0;
  bool PodarDesperdicio = false;
  double Desperdicio = 0, Holgura = 0; // waste of the fixed copies, and what the root's ceiling allows
};

} // namespace

void TMochila::RedondearResiduo() {
  if (!Progreso || GetCantMats() == 0 || LlevaRelleno() || GetHayAnidamiento() || Redravos.empty())
    return;
  TResiduo(*this).Ejecutar();
}
