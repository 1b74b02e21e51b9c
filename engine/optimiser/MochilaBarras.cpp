// MochilaBarras.cpp - bar patterns piece by piece: the exact bounded knapsack
// over a bar's length and the pattern that cuts a list of pieces in a row.
//
// A bar is cut by vertical cuts only, so a pattern is a multiset of pieces
// whose lengths and kerfs fit the bar. The lattice of the sheets' knapsack
// only reaches the sums its points can express, and it does not bound a
// piece's copies by its demand; here every sum of lengths is a point and no
// piece is taken more often than it is still wanted, so the linear programme
// priced this way is the exact one and its value a lower bound.
#include "optimiser/Mochila.h"

#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>

namespace {

constexpr double SinValor = 1.7e308;

} // namespace

void TMochila::PrepararBarras() {
  UnaPieza.assign(Piezas.size(), nullptr);
  PorPiezaBarras = false;
  if (!Vix->GetEsBarras() || Tecnos.LimitarPiezas || Tecnos.LimitarNivel || Tecnos.LimitarDravos ||
      Tecnos.LongitudAgarre > 0 || Tecnos.DistanciaPiezas < 0 || Tecnos.ConAgarreFormas)
    return;
  for (int32_t iMat = 1; iMat <= GetCantMats(); ++iMat)
    if (Tecnos.DravoMaximo < AnchoMat[static_cast<size_t>(iMat)])
      return;
  for (const auto &P : Puzles) {
    if (P->Tipo != tpPiezaStd || P->Piezas.size() != 1)
      return;
    for (const TRedravo &R : P->Redravos)
      if (R.Cant == 1 && !R.Descartado) {
        const TRedravo *&U = UnaPieza[static_cast<size_t>(P->Piezas.front())];
        if (!U || R.Largo < U->Largo)
          U = &R;
      }
  }
  PorPiezaBarras = true;
}

bool TMochila::MochilaBarra(const ADouble &Y, const AInt32 &Cotas, int32_t Fase, int32_t &iMaterial, AInt32 &Cants,
                            double &Valor) const {
  const int32_t nP = GetCantPiezas();
  const int32_t Kerf = Tecnos.DistanciaPiezas;
  iMaterial = 0;
  Valor = SinValor;
  Cants.assign(static_cast<size_t>(nP) + 1, 0);
  int32_t Capacidad = 0;
  for (int32_t iMat = 1; iMat <= GetCantMats(); ++iMat)
    Capacidad = std::max(Capacidad, LargoMat[static_cast<size_t>(iMat)] + Kerf);

  // Each piece's copies split into chunks of 1, 2, 4, ... copies (the last
  // one what is left), so that a 0/1 knapsack over the chunks reaches every
  // count up to the bound. A piece whose value is not positive is left out,
  // as the lattice leaves it out.
  struct TTrozo {
    int32_t Pieza, Copias, Largo;
    double Valor;
  };
  std::vector<TTrozo> Trozos;
  for (int32_t iPieza = 1; iPieza <= nP; ++iPieza) {
    const TRedravo *R = UnaPieza[static_cast<size_t>(iPieza)];
    double V = Y[static_cast<size_t>(iPieza)];
    if (!R || LE(V, 0))
      continue;
    int64_t Paso = static_cast<int64_t>(R->Largo) + Kerf;
    if (Paso <= 0)
      continue;
    int64_t Cota = std::min<int64_t>(Cotas[static_cast<size_t>(iPieza)], Capacidad / Paso);
    for (int64_t Copias = 1; Cota > 0; Copias *= 2) {
      int64_t K = std::min(Copias, Cota);
      Trozos.push_back({iPieza, static_cast<int32_t>(K), static_cast<int32_t>(K * Paso), static_cast<double>(K) * V});
      Cota -= K;
    }
  }

  // Valores[c]: the best value of pieces whose lengths with one kerf each
  // sum exactly to c; Tomado marks, per chunk, the sums it improved.
  const size_t Ancho = static_cast<size_t>(Capacidad) + 1;
  const size_t Palabras = (Ancho + 63) / 64;
  std::vector<double> Valores(Ancho, -SinValor);
  std::vector<uint64_t> Tomado(Trozos.size() * Palabras, 0);
  Valores[0] = 0;
  int32_t Alcanzado = 0;
  for (size_t iTrozo = 0; iTrozo < Trozos.size(); ++iTrozo) {
    const TTrozo &T = Trozos[iTrozo];
    uint64_t *Marcas = Tomado.data() + iTrozo * Palabras;
    for (int32_t c = std::min(Capacidad, Alcanzado + T.Largo); c >= T.Largo; --c) {
      double Antes = Valores[static_cast<size_t>(c - T.Largo)];
      if (Antes <= -SinValor)
        continue;
      double V = Antes + T.Valor;
      if (V > Valores[static_cast<size_t>(c)] + 1e-12) {
        Valores[static_cast<size_t>(c)] = V;
        Marcas[static_cast<size_t>(c) / 64] |= uint64_t(1) << (c % 64);
      }
    }
    Alcanzado = std::min(Capacidad, Alcanzado + T.Largo);
  }

  // Mejor[c]: the sum up to c of the best value, the longer one on a tie.
  std::vector<int32_t> Mejor(Ancho, 0);
  for (size_t c = 1; c < Ancho; ++c) {
    size_t Previo = static_cast<size_t>(Mejor[c - 1]);
    Mejor[c] = Valores[c] > -SinValor && Valores[c] >= Valores[Previo] - 1e-9 ? static_cast<int32_t>(c) : Mejor[c - 1];
  }
  // The material as the lattice chooses it: the least reduced cost, then
  // the better yield.
  int32_t Suma = 0;
  double MejorAprov = 0;
  for (int32_t iMat = 1; iMat <= GetCantMats(); ++iMat) {
    int32_t Largo = LargoMat[static_cast<size_t>(iMat)];
    int32_t c = Mejor[static_cast<size_t>(Largo + Kerf)];
    double V = ValorarFase(Valores[static_cast<size_t>(c)], Fase, iMat, Y);
    double Aprov = Largo > 0 ? static_cast<double>(c) / Largo : 0;
    if (V < Valor - 1e-9 || (EQ(V, Valor, 1e-9) && Aprov > MejorAprov + 1e-9)) {
      Valor = V;
      MejorAprov = Aprov;
      iMaterial = iMat;
      Suma = c;
    }
  }
  if (iMaterial == 0)
    return false;
  for (size_t iTrozo = Trozos.size(); iTrozo-- > 0 && Suma > 0;) {
    const uint64_t *Marcas = Tomado.data() + iTrozo * Palabras;
    if (Marcas[static_cast<size_t>(Suma) / 64] >> (Suma % 64) & 1) {
      Cants[static_cast<size_t>(Trozos[iTrozo].Pieza)] += Trozos[iTrozo].Copias;
      Suma -= Trozos[iTrozo].Largo;
    }
  }
  return true;
}

std::unique_ptr<TPatron> TMochila::PatronBarra(int32_t iMaterial, const AInt32 &Cants) const {
  // The longest pieces first, each its own leaf, one cut after each.
  std::vector<int32_t> Orden;
  for (int32_t iPieza = 1; iPieza <= GetCantPiezas(); ++iPieza)
    if (Cants[static_cast<size_t>(iPieza)] > 0 && UnaPieza[static_cast<size_t>(iPieza)])
      Orden.push_back(iPieza);
  std::stable_sort(Orden.begin(), Orden.end(), [this](int32_t A, int32_t B) {
    return UnaPieza[static_cast<size_t>(A)]->Largo > UnaPieza[static_cast<size_t>(B)]->Largo;
  });
  auto Patron = std::make_unique<TPatron>(Vix, Materiales[static_cast<size_t>(iMaterial)]);
  const int32_t Kerf = Tecnos.DistanciaPiezas;
  int32_t Resto = LargoMat[static_cast<size_t>(iMaterial)];
  TDravo *Nodo = Patron->GetRaiz();
  for (int32_t iPieza : Orden) {
    const TRedravo &R = *UnaPieza[static_cast<size_t>(iPieza)];
    for (int32_t k = 0; k < Cants[static_cast<size_t>(iPieza)] && R.Largo <= Resto; ++k) {
      // A piece that leaves no room for a kerf and another piece takes the
      // rest of the bar as its own leaf, as the lattice places it.
      if (Resto - R.Largo - Kerf <= 0) {
        AsignarRedravo(R, Nodo);
        Resto = 0;
        break;
      }
      Nodo->InternalData(1, static_cast<float>(Vix->UserDim(R.Largo)), 0, 0, 0, 0, nullptr, false, nullptr, 0);
      auto Izq = std::make_unique<TDravo>(Nodo->GetPatron());
      auto Der = std::make_unique<TDravo>(Nodo->GetPatron());
      TDravo *PIzq = Izq.get(), *PDer = Der.get();
      Nodo->SetHijos(std::move(Izq), std::move(Der));
      AsignarRedravo(R, PIzq);
      Nodo = PDer;
      Resto -= R.Largo + Kerf;
    }
  }
  Patron->InvalidarCaches();
  return Patron;
}

int32_t TMochila::LargoBarra(int32_t iPieza) const {
  const TRedravo *R = static_cast<size_t>(iPieza) < UnaPieza.size() ? UnaPieza[static_cast<size_t>(iPieza)] : nullptr;
  return R ? R->Largo : 0;
}
