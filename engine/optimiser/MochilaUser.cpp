// MochilaUser.cpp - what the user drew on the job's placement sheets for the
// optimiser: blocks of shapes kept in the user's relative positions, and
// shapes drawn in the holes of a host shape (layouts the nesting into holes
// uses before its own).
#include "optimiser/Mochila.h"

#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "model/Calculo.h"
#include "model/Pieza.h"
#include "model/UbiVix.h"
#include "model/VixUtilsFiguras.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

enum class TClaseGrupo { Puzle, Anidado, Ignorado };

} // namespace

void TMochila::ElegirPuzlesUser() {
  PuzlesUser.clear();
  AnidUser.assign(PiezasForma.size(), {});
  // Without placeable shapes (bar jobs among them) nothing drawn can be cut.
  if (PiezasForma.empty())
    return;
  const bool Anidar = Vix->GetCalculo()->GetOpcion(ocAnidarFormas);
  // Position in PiezasForma by optimiser index, -1 for pieces cut as rectangles.
  AInt32 EnFormas(Piezas.size(), -1);
  for (size_t I = 0; I < PiezasForma.size(); ++I)
    EnFormas[static_cast<size_t>(PiezasForma[I])] = static_cast<int32_t>(I);
  // U.Figura is an optimiser index here.
  const auto EnHuecoDe = [&](const MotorUbi::TUbicacion &H, const MotorUbi::TUbicacion &U) {
    return EnFormas[static_cast<size_t>(H.Figura)] >= 0 && EnFormas[static_cast<size_t>(U.Figura)] >= 0 &&
           EnHueco(FigsPza[static_cast<size_t>(H.Figura)], UbiEnMarco(H, U).Pos);
  };
  const std::function<TClaseGrupo(const MotorUbi::AUbicacion &, size_t)> Clasificar =
      [&](const MotorUbi::AUbicacion &G, size_t Desde) {
        if (!Anidar || G.size() - Desde < 2)
          return TClaseGrupo::Puzle;
        size_t Dentro = 0;
        for (size_t I = Desde + 1; I < G.size(); ++I)
          Dentro += EnHuecoDe(G[Desde], G[I]);
        if (Dentro == G.size() - Desde - 1)
          return TClaseGrupo::Anidado;
        if (Dentro > 0)
          return TClaseGrupo::Ignorado;
        // A nesting drawn among the others would be cut apart by the block.
        return Clasificar(G, Desde + 1) == TClaseGrupo::Puzle ? TClaseGrupo::Puzle : TClaseGrupo::Ignorado;
      };

  TUbisVix *Hojas = Vix->GetUbisVix();
  for (int32_t iHoja = 1; iHoja <= Hojas->Contador(); ++iHoja) {
    TUbiVix *Hoja = Hojas->GetItem(iHoja);
    if (!Hoja->GetActivo() || Hoja->GetPolos()->Contador() == 0)
      continue;
    std::vector<TPolo *> Polos;
    for (int32_t I = 1; I <= Hoja->GetPolos()->Contador(); ++I) {
      TPolo *P = Hoja->GetPolo(I);
      if (P->GetActivo() && P->GetForma()->GetPieza() && P->GetForma()->GetPieza()->Tag > 0)
        Polos.push_back(P);
    }
    // By puzzle number; within one, the larger shape first (a host before
    // what it holds).
    std::stable_sort(Polos.begin(), Polos.end(), [](TPolo *A, TPolo *B) {
      if (A->GetIDPuzle() != B->GetIDPuzle())
        return A->GetIDPuzle() < B->GetIDPuzle();
      return A->GetForma()->GetRect().Area() > B->GetForma()->GetRect().Area();
    });
    for (size_t Inicio = 0; Inicio < Polos.size();) {
      size_t Fin = Inicio;
      while (Fin < Polos.size() && Polos[Fin]->GetIDPuzle() == Polos[Inicio]->GetIDPuzle())
        ++Fin;
      TListaFormas Formas;
      MotorUbi::AUbicacion Grupo, Sueltas;
      CrearPolosCalc(Formas, std::vector<TPolo *>(Polos.begin() + Inicio, Polos.begin() + Fin), Grupo);
      MotorUbi::DesglosarMatrices(Grupo, Sueltas);
      for (MotorUbi::TUbicacion &U : Sueltas)
        U.Figura = Formas[static_cast<size_t>(U.Figura)]->GetPieza()->Tag;
      switch (Clasificar(Sueltas, 0)) {
      case TClaseGrupo::Anidado: {
        const int32_t Huesped = EnFormas[static_cast<size_t>(Sueltas.front().Figura)];
        for (MotorUbi::TUbicacion &U : Sueltas)
          U.Figura = EnFormas[static_cast<size_t>(U.Figura)];
        AnidUser[static_cast<size_t>(Huesped)].push_back(std::move(Sueltas));
        break;
      }
      case TClaseGrupo::Puzle:
        for (MotorUbi::TUbicacion &U : Sueltas)
          U.Figura = Piezas[static_cast<size_t>(U.Figura)]->GetID();
        PuzlesUser.push_back(std::move(Sueltas));
        break;
      case TClaseGrupo::Ignorado:
        break;
      }
      Inicio = Fin;
    }
  }
}

void TMochila::CrearPuzlesUser() {
  std::map<int32_t, int32_t> PorID; // piece ID -> optimiser index of a placeable shape
  for (int32_t iPieza : PiezasForma)
    PorID[Piezas[static_cast<size_t>(iPieza)]->GetID()] = iPieza;
  for (const MotorUbi::AUbicacion &Bloque : PuzlesUser) {
    auto P = std::make_unique<TPuzle>();
    P->Tipo = Bloque.front().IDPuzle > 0 ? tpUser : tpUbi;
    P->Formas = Bloque;
    bool Valido = true;
    AInt32 Distintas;
    for (MotorUbi::TUbicacion &U : P->Formas) {
      // A piece that no longer takes part (nested into holes, say) or is cut
      // as a rectangle: the block cannot be cut as drawn.
      auto Pieza = PorID.find(U.Figura);
      if (Pieza == PorID.end()) {
        Valido = false;
        break;
      }
      U.Figura = Pieza->second;
      // The copies of a user puzzle in a leaf form one new puzzle there.
      U.IDPuzle = P->Tipo == tpUser ? -1 : 0;
      U.Rect = FigsPza[static_cast<size_t>(U.Figura)].GetRectRot(U.Reflexion, U.Rotacion) + U.Pos;
      if (std::find(Distintas.begin(), Distintas.end(), U.Figura) == Distintas.end())
        Distintas.push_back(U.Figura);
    }
    if (!Valido || (Tecnos.LimitarPiezas && static_cast<int64_t>(Distintas.size()) > Tecnos.PiezasPatron))
      continue;
    // Drawn anywhere on the sheet: the block starts at the origin.
    P->Rect = MotorUbi::NormalizarUbi(P->Formas);
    Puzles.push_back(std::move(P));
  }
}
