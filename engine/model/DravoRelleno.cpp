// DravoRelleno.cpp - filling the placement leaves of a cut tree with free
// shapes, and fitting two neighbouring placements together.
//
// Both hand the leaves back to the nesting engine: filling runs its fill
// phase alone over each leaf, with the leaf's shapes fixed; fitting slides
// the second leaf's shapes, as one group, along the cut axis to the nearest
// position outside their hodograph around the first leaf's shapes.
#include "model/Dravo.h"

#include "geometry/Forma.h"
#include "model/AplDravo.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Ubicacion.h"
#include "model/VixUtils.h"
#include "model/VixUtilsFiguras.h"
#include "model/Vixorio.h"
#include "nesting/BaseHods.h"
#include "nesting/DescriptorUbi.h"
#include "nesting/Solape.h"

#include <algorithm>
#include <set>

namespace {

thread_local MotorUbi::TCallBackProgreso ProgresoCalculo;

// The engine's reporter: the calculation's while one runs, else the
// application object's.
MotorUbi::TCallBackProgreso ProgresoMotor(const TVix *Vix) {
  if (Vix && Vix->Tiene(eCalculando))
    return ProgresoCalculo;
  return ProgresoAplicacion();
}

struct TCursorEspera {
  TCursorEspera() { Host().CursorEspera(true); }
  ~TCursorEspera() { Host().CursorEspera(false); }
};

std::vector<TPolo *> PolosDe(const TUbi &U) {
  std::vector<TPolo *> L;
  for (int32_t I = 1; I <= U.GetPolos()->Contador(); ++I)
    L.push_back(U.GetPolo(I));
  return L;
}

// The engine needs every pole's shape; a pole without one is left alone,
// and so is its placement.
bool TodosConForma(const std::vector<TPolo *> &Polos) {
  return std::all_of(Polos.begin(), Polos.end(), [](const TPolo *P) { return P->GetForma() != nullptr; });
}

// A placement without shapes gives the fill phase nothing to grow from: one
// copy of the first candidate that fits the area starts it, at the corner.
// Its index, or -1 when none fits.
int32_t Semilla(const MotorUbi::AFigura &Figs, size_t Candidatos, int32_t Largo, int32_t Ancho) {
  for (size_t I = 0; I < Candidatos; ++I) {
    const MotorUbi::TFigura &F = Figs[I];
    if (!F.Relleno || F.MulRelleno < 1)
      continue;
    const MotorUbi::TRectangulo R = F.GetRectRot(0, 0);
    if (R.Largo() <= Largo && R.Ancho() <= Ancho)
      return int32_t(I);
  }
  return -1;
}

// Nests leaf L's placement again with the candidates, in their order.
bool RellenarUbi(TDravo &L, const APRelleno &Orden, const MotorUbi::TCallBackProgreso &Progreso) {
  TUbiDravo *P = L.GetUbi();
  TVix *Vix = L.GetVix();
  const TUbicacion *U = Vix->GetUbicacion();
  MotorUbi::TDescriptorUbi Desc;
  Desc.Create();
  Desc.Fases = fsRelleno;
  Desc.Relleno = U->GetRelleno();
  Desc.RotRelle = U->GetRotRelle();
  Desc.LargoArea = Vix->InternalDim(L.GetLargo() - 2.0 * L.GetMargenNodo());
  Desc.AnchoArea = Vix->InternalDim(L.GetAncho() - 2.0 * L.GetMargenNodo());

  const std::vector<TPolo *> Colocados = PolosDe(*P);
  if (!TodosConForma(Colocados))
    return false;
  TListaFormas Formas;
  for (const TRelleno *R : Orden)
    Formas.push_back(R->Pieza->GetForma());
  CrearPolosCalc(Formas, Colocados, Desc.Fijas);
  MotorUbi::AFigura Figs;
  MotorUbi::TLimpiarHods Limpiar{Figs};
  CrearFigsCalc(Formas, Figs, 1);
  IdentidadesPropias(Figs);
  // The engine names its results by owner: the index, turned into the piece's ID below.
  for (size_t I = 0; I < Figs.size(); ++I) {
    MotorUbi::TFigura &F = Figs[I];
    F.Dueno = int32_t(I);
    F.MulPuzle = 1;
    if (I < Orden.size()) {
      F.Relleno = F.Relleno && Orden[I]->Cantidad > 0 && LE(Orden[I]->Pieza->GetMargen(), L.GetMargenNodo());
      F.MulRelleno = Orden[I]->Cantidad;
    } else {
      F.Relleno = false;
    }
  }
  int32_t Inicial = -1;
  if (Desc.Fijas.empty()) {
    Inicial = Semilla(Figs, Orden.size(), Desc.LargoArea, Desc.AnchoArea);
    if (Inicial < 0)
      return false;
    // Without fixed placements every figure flagged for the puzzle would be laid at the origin.
    for (MotorUbi::TFigura &F : Figs)
      F.Puzle = false;
    MotorUbi::TFigura &S = Figs[size_t(Inicial)];
    S.Puzle = true;
    S.MulRelleno = S.MulRelleno - 1;
    S.Relleno = S.MulRelleno > 0;
  }

  MotorUbi::CalcularUbi(Figs, Desc, Progreso);
  if (Desc.UbisRelle.empty() && Inicial < 0)
    return false;
  if (Inicial >= 0)
    --Orden[size_t(Inicial)]->Cantidad;
  for (const MotorUbi::TUbicacion &R : Desc.UbisRelle)
    if (size_t(R.Figura) < Orden.size())
      --Orden[size_t(R.Figura)]->Cantidad;
  MotorUbi::AUbicacion Res = Desc.Ubis;
  for (MotorUbi::TUbicacion &R : Res)
    R.Figura = Formas[size_t(R.Figura)]->GetPieza()->GetID();
  TPolos *Polos = P->GetPolos();
  while (Polos->Contador() > 0)
    Polos->Eliminar(Polos->Contador());
  P->AsignarPolosCalc(Res);
  return true;
}

} // namespace

TProgresoRellenoCalculo::TProgresoRellenoCalculo(MotorUbi::TCallBackProgreso Progreso)
    : Anterior(std::move(ProgresoCalculo)) {
  ProgresoCalculo = std::move(Progreso);
}

TProgresoRellenoCalculo::~TProgresoRellenoCalculo() { ProgresoCalculo = std::move(Anterior); }

const MotorUbi::TCallBackProgreso &TProgresoRellenoCalculo::Actual() { return ProgresoCalculo; }

// --- Filling ----------------------------------------------------------------------------------------

bool TDravo::ComparaRelleno(const TRelleno *X, const TRelleno *Y) {
  if ((X->Cantidad > 0) != (Y->Cantidad > 0))
    return X->Cantidad > 0;
  return GT(X->Area, Y->Area);
}

bool TDravo::Rellenar() {
  if (!Patron || !Vix || Vix->GetFormas()->Contador() == 0)
    return false;
  // A theoretical repetition rounds to the nearest whole number; at most one
  // half leaves no copy to share the missing pieces among.
  const int64_t Repeticion = Rtl::Round(Patron->RepeticionActual());
  if (Repeticion <= 0)
    return false;
  ARelleno Relleno;
  TAutoCole *Formas = Vix->GetFormas();
  for (int32_t I = 1; I <= Formas->Contador(); ++I) {
    auto *F = static_cast<TForma *>(Formas->GetItem(I));
    TPieza *Q = F->GetPieza();
    if (!Q || !F->GetPuedeUbicarse())
      continue;
    const Variant Sobra = Q->GetRealVsOrden();
    const int64_t Faltan = Sobra.EsNumero() ? -Rtl::Trunc(Sobra.ComoDouble()) : 0;
    Relleno.push_back({Q, double(Q->AreaCalc()), int32_t(std::clamp<int64_t>(Faltan / Repeticion, 0, INT32_MAX))});
  }
  if (Relleno.empty())
    return false;
  TCursorEspera Espera;
  TCambioDravo Cambio(*this);
  return DoRellenar(Relleno);
}

bool TDravo::DoRellenar(ARelleno &Relleno) {
  if (!Vix || Relleno.empty())
    return false;
  const MotorUbi::TCallBackProgreso Progreso = ProgresoMotor(Vix);
  const int32_t Limite = Vix->GetTecnologia()->GetPiezasPatron();
  std::set<const TPieza *> Piezas;
  if (Limite > 0 && Patron)
    for (TPieza *Q : Patron->GetPiezas())
      Piezas.insert(Q);

  APRelleno Orden;
  for (TRelleno &R : Relleno)
    Orden.push_back(&R);
  QuickSort(Orden, &TDravo::ComparaRelleno, 0, int64_t(Orden.size()) - 1);
  size_t Utiles = Orden.size();
  for (TRelleno *R : Orden) {
    if (!R->Pieza || !R->Pieza->GetForma() || R->Cantidad <= 0) {
      --Utiles;
      continue;
    }
    if (Limite <= 0 || Piezas.count(R->Pieza))
      continue;
    if (int32_t(Piezas.size()) >= Limite) {
      R->Cantidad = 0;
      --Utiles;
      continue;
    }
    Piezas.insert(R->Pieza);
  }
  if (Utiles == 0)
    return false;
  // Candidates without a shape cannot be nested: they drop out of the run.
  Orden.erase(std::remove_if(Orden.begin(), Orden.end(), [](const TRelleno *R) {
                return !R->Pieza || !R->Pieza->GetForma();
              }),
              Orden.end());

  if (Vix->GetSalida()->GetOpcion(osAjustarDravos))
    DoAjustarDravos();
  UnirSobrante(true);
  std::vector<TDravo *> Hojas;
  const std::function<void(TDravo *)> Juntar = [&](TDravo *N) {
    if (N->GetEsUbi())
      Hojas.push_back(N);
    if (N->GetEsDravo()) {
      Juntar(N->GetIzq());
      Juntar(N->GetDer());
    }
  };
  Juntar(this);
  bool Lleno = false;
  for (TDravo *L : Hojas)
    if (RellenarUbi(*L, Orden, Progreso))
      Lleno = true;
  CortarSobrante(false);
  return Lleno;
}

bool TPatron::Rellenar() { return Raiz->Rellenar(); }

bool TVix::Rellenar() {
  if (GetFormas()->Contador() == 0)
    return false;
  bool Lleno = false;
  for (TPatron *P = PrimerPatron(); P; P = P->Proximo()) {
    if (P->Rellenar())
      Lleno = true;
    GetPatrones()->SetActual(P);
  }
  return Lleno;
}

// --- Fitting ---------------------------------------------------------------------------------------

bool TDravo::CanFitChildren() const {
  if (!Patron || !GetEsDravo())
    return false;
  return Izq->GetEsUbi() && Der->GetEsUbi() && EQ(Izq->Margen, Der->Margen, 1e-9);
}

bool TDravo::FitChildren() { return Ejecutar(CanFitChildren(), &TDravo::DoFitChildren); }

void TDravo::DoFitChildren() {
  if (!GetEsDravo() || !Izq->GetEsUbi() || !Der->GetEsUbi() || !Vix)
    return;
  TDravo *C1 = Izq.get(), *C2 = Der.get();
  const std::vector<TPolo *> Fijos = PolosDe(*C1->Ubi), Moviles = PolosDe(*C2->Ubi);
  if (Moviles.empty() || !TodosConForma(Fijos) || !TodosConForma(Moviles)) {
    DoJointChildren();
    return;
  }
  const bool Ver = Dir == ddVertical;
  const double M = C1->Margen, K = Kerf();
  const double LargoArea = Ver ? C1->GetLargo() + C2->GetLargo() + K - 2 * M : C1->GetLargo() - 2 * M;
  const double AnchoArea = Ver ? C1->GetAncho() - 2 * M : C1->GetAncho() + C2->GetAncho() + K - 2 * M;
  const TRPoint Offset = Ver ? TRPoint{C1->GetLargo() - C1->GetSX() + K, 0} : TRPoint{0, C1->GetAncho() - C1->GetSY() + K};

  TRRect R = EMPTYRECT;
  for (TPolo *P : Moviles)
    R = R | P->GetRect();
  const MotorUbi::TCoordenada D{Vix->InternalDim(Offset.X), Vix->InternalDim(Offset.Y)};
  const MotorUbi::TCoordenada H{Vix->InternalDim(R.Largo() / 2), Vix->InternalDim(R.Ancho() / 2)};
  const MotorUbi::TCoordenada C =
      MotorUbi::TCoordenada{Vix->InternalDim((R.X1 + R.X2) / 2), Vix->InternalDim((R.Y1 + R.Y2) / 2)} + D;
  const MotorUbi::TRectangulo Area =
      MotorUbi::TRectangulo::Create(0, 0, Vix->InternalDim(LargoArea), Vix->InternalDim(AnchoArea));

  MotorUbi::THodografo Region;
  Region.AddRect(MotorUbi::TRectangulo::Create(Area.X1 - H.X, Area.Y1 - H.Y, Area.X2 + H.X, Area.Y2 + H.Y), false);
  const bool Cabe = Area.Largo() >= 2 * int64_t(H.X) && Area.Ancho() >= 2 * int64_t(H.Y);
  if (Cabe)
    Region.AddRect(MotorUbi::TRectangulo::Create(Area.X1 + H.X, Area.Y1 + H.Y, Area.X2 - H.X, Area.Y2 - H.Y), true);
  MotorUbi::TCoordenada Q;
  bool Hallado = false;
  MotorUbi::AUbicacion UFijas, UMoviles;
  MotorUbi::AFigura Figs;
  MotorUbi::TLimpiarHods Limpiar{Figs};
  std::function<bool(MotorUbi::TCoordenada)> Libre;
  if (Cabe) {
    if (!Fijos.empty()) {
      TListaFormas Formas;
      CrearPolosCalc(Formas, Fijos, UFijas);
      CrearPolosCalc(Formas, Moviles, UMoviles);
      for (MotorUbi::TUbicacion &U : UMoviles)
        U.Pos = U.Pos + D;
      CrearFigsCalc(Formas, Figs, 1);
      IdentidadesPropias(Figs);
      MotorUbi::THodografo Hod;
      MotorUbi::CalcularHod(Figs, UFijas, UMoviles, Hod, ProgresoMotor(Vix));
      // Hod holds translations of the group; its centre's forbidden places are them plus C.
      Region = MotorUbi::THodografo::Union({Hod + C, Region}, 1);
      // A place on the region's edge passes the exact overlap check too.
      MotorUbi::DesglosarMatrices(UFijas, UFijas);
      MotorUbi::DesglosarMatrices(UMoviles, UMoviles);
      Libre = [&](MotorUbi::TCoordenada P) {
        MotorUbi::TUbicacion Paso;
        Paso.Pos = P - C;
        return !MotorUbi::SolapaAlguna(Figs, MotorUbi::ComponerUbis(UMoviles, Paso), UFijas);
      };
    }
    // Only along the cut axis, and only where the group stays inside the
    // area: the window keeps the centre within the shrunk area, so no point
    // of the region's outer edge (the group wholly outside) can be chosen.
    const MotorUbi::TCoordenada Objetivo = Ver ? MotorUbi::TCoordenada{0, C.Y} : MotorUbi::TCoordenada{C.X, 0};
    const MotorUbi::TRectangulo Ventana =
        Ver ? MotorUbi::TRectangulo::Create(Area.X1 + H.X, C.Y - 1, Area.X2 - H.X, C.Y + 1)
            : MotorUbi::TRectangulo::Create(C.X - 1, Area.Y1 + H.Y, C.X + 1, Area.Y2 - H.Y);
    // The search checks a rectangle of the window's half sizes against its
    // last argument: grown by them, that check passes everywhere in the window.
    const int32_t MX = int32_t(Ventana.Largo() / 2), MY = int32_t(Ventana.Ancho() / 2);
    const MotorUbi::TRectangulo Todo =
        MotorUbi::TRectangulo::Create(Ventana.X1 - MX, Ventana.Y1 - MY, Ventana.X2 + MX, Ventana.Y2 + MY);
    Hallado = MotorUbi::MasCercanoEnHod(Region, Objetivo, Ventana, Todo, Q, Libre);
  }
  if (Hallado) {
    const TRPoint Paso{Vix->UserDim(Q.X - C.X), Vix->UserDim(Q.Y - C.Y)};
    for (TPolo *P : Moviles)
      P->Trasladar(Paso);
  }
  DoJointChildren();
}
