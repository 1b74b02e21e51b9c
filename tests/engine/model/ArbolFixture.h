// ArbolFixture.h - small jobs with one pattern, and cut trees built by hand, for the cut-tree tests.
#pragma once

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Tecnologia.h"
#include "model/Vixorio.h"

#include <functional>
#include <memory>
#include <string>

namespace arbol {

// A piece of L x A whose shape is that rectangle about the origin.
inline TPieza *PiezaConForma(TVix &V, double L, double A, int32_t Cantidad) {
  TPieza *Q = V.GetPiezas()->Agregar();
  Q->SetCantidad(Cantidad);
  Q->SetForma(std::make_unique<TForma>(&V));
  auto C = std::make_unique<TContorno>(&V);
  for (TRPoint Punto : {TRPoint{-L / 2, -A / 2}, TRPoint{L / 2, -A / 2}, TRPoint{L / 2, A / 2}, TRPoint{-L / 2, A / 2}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Punto));
  auto *K = static_cast<TContorno *>(Q->GetForma()->GetContornos()->Agregar(std::move(C)));
  K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  return Q;
}

// A material of 1000 x 500 and a pattern of it whose left leaf (600 x 500,
// cut at 600) is a placement of Copias copies of Q's shape along its bottom,
// their centres at x = 100, 300, 500 ... and y = 50; the odd ones mirrored.
inline TPatron *PatronConFormas(TVix &V, TPieza *Q, int32_t Copias) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  V.GetMateriales()->SetIDActual(M->GetID());
  TPatron *Pat = V.GetPatrones()->Agregar();
  Pat->GetRaiz()->CutVertical(600);
  TDravo *Hoja = Pat->GetRaiz()->GetIzq();
  Hoja->SetUbi(std::make_unique<TUbiDravo>(&V));
  for (int32_t I = 0; I < Copias; ++I)
    Hoja->GetUbi()->GetPolos()->Agregar(std::make_unique<TPolo>(Q->GetForma(), 100 + 200 * I, 50, I % 2 == 1, 0));
  return Pat;
}

// A sheet job with a material of 1000 x 500 and one visible pattern of it.
// The technology is set before the pattern exists, so the pattern takes its kerf.
struct TTrabajo {
  TVix V;
  TMaterial *M = nullptr;
  TPatron *P = nullptr;
  int Ajustes = 0, Avisos = 0;

  explicit TTrabajo(float Kerf = 4, const std::function<void(TTecnologia &)> &Tecno = nullptr) {
    V.GetTecnologia()->SetDistanciaPiezas(Kerf);
    if (Tecno)
      Tecno(*V.GetTecnologia());
    M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    P = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
    V.AlAjustar = [this](TPatron *) { ++Ajustes; };
    V.AlModificar = [this](TObjeto *O) {
      if (O == P)
        ++Avisos;
    };
  }

  TDravo *Raiz() const { return P->GetRaiz(); }

  TPieza *Pieza(float L, float A, int32_t Cantidad = 100) {
    TPieza *Q = V.GetPiezas()->Agregar();
    Q->SetLargo(L);
    Q->SetAncho(A);
    Q->SetCantidad(Cantidad);
    return Q;
  }

  TPieza *PiezaConForma(double L, double A, int32_t Cantidad) { return arbol::PiezaConForma(V, L, A, Cantidad); }

  std::unique_ptr<TDravo> Resto() const { return std::make_unique<TDravo>(P); }

  std::unique_ptr<TDravo> Bloque(TPieza *Q, int32_t CX, int32_t CY, float IX, float IY, float Margen = 0) const {
    auto N = std::make_unique<TDravo>(P);
    N->InternalData(0, 0, CX, CY, IX, IY, Q, false, nullptr, Margen);
    return N;
  }

  std::unique_ptr<TDravo> Ubi(float Margen = 0) const {
    auto N = std::make_unique<TDravo>(P);
    N->InternalData(0, 0, 0, 0, 0, 0, nullptr, false, std::make_unique<TUbiDravo>(const_cast<TVix *>(&V)), Margen);
    return N;
  }

  std::unique_ptr<TDravo> Corte(int32_t Dir, float Dim, std::unique_ptr<TDravo> A, std::unique_ptr<TDravo> B) const {
    auto N = std::make_unique<TDravo>(P);
    N->InternalData(Dir, Dim, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    N->SetHijos(std::move(A), std::move(B));
    return N;
  }

  // Makes the root the given node's content and children.
  void Arbol(std::unique_ptr<TDravo> N) {
    std::unique_ptr<TDravo> A, B;
    N->ChildrenOff(A, B);
    Raiz()->InternalData(N->GetDir(), N->GetDim(), N->GetCX(), N->GetCY(), N->GetIX(), N->GetIY(), N->GetPieza(),
                         N->GetRotar90(), nullptr, N->GetMargenNodo());
    Raiz()->SetHijos(std::move(A), std::move(B));
    P->InvalidarCaches();
    V.ActualizarTotales(); // built outside any bracket: the totals count afresh
  }
};

// The tree as text: V300(...) / H50(...) for cuts, R for remnants, U for
// placements and B<piece ID>:<CX>x<CY> for blocks, with margins when set.
inline std::string Texto(const TDravo *N) {
  if (N->GetEsDravo())
    return std::string(N->GetDir() > 0 ? "V" : "H") + Rtl::FloatToStr(N->GetDim()) + "(" + Texto(N->GetIzq()) + "," +
           Texto(N->GetDer()) + ")";
  std::string M = N->GetMargenNodo() != 0 ? "m" + Rtl::FloatToStr(N->GetMargenNodo()) : "";
  if (N->GetEsPieza())
    return "B" + std::to_string(N->GetIDPiezaRot()) + ":" + std::to_string(N->GetCX()) + "x" +
           std::to_string(N->GetCY()) + M;
  return (N->GetEsUbi() ? "U" : "R") + M;
}

// The job's totals that the cut tree feeds.
struct TTotales {
  double Mats, Area, Aprov, Piezas, Dravos, LongDravos;
  bool operator==(const TTotales &) const = default;
};

inline TTotales Totales(TVix &V) {
  return {V.GetTotalMats().ComoDouble(),  V.GetAreaTotal(), V.GetAreaAprov(), V.GetTotalPiezas().ComoDouble(),
          V.GetCantDravos().ComoDouble(), V.GetLongDravos()};
}

} // namespace arbol
