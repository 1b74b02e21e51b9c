// VixorioFiltro.cpp - which patterns are visible, the remnants list, and totals by kind.
#include "model/Vixorio.h"

#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/VixUtils.h"

// Decides which patterns are visible, numbers them, and draws the remnants list and the totals
// from the job. Both FiltrarPatrones overloads hand a test to AplicarFiltro, which sets each
// visited pattern's active flag and filter index and rebuilds the shared counters ContadorVisibles
// and ContadorNulos. When IndsFiltroViejos marks those numbers as stale, ActualizarIndsFiltro
// rebuilds them from the flags. GetContadorFiltro refreshes before it answers, while
// GetFiltroAplicado is const and reads the counters as they stand.
void TVix::ReiniciarCuentasFiltro(bool Ambas) {
  ContadorNulos = 0;
  if (Ambas)
    ContadorVisibles = 0;
}

bool TVix::QuitarFiltroFunc(TPatron *P) const {
  // Old text files from version 600 on keep the visibility they stored.
  if (Tiene(eLeyendo) && VersionTexto >= 600)
    return P->GetActivo();
  return true;
}

void TVix::QuitarFiltro() {
  // In configuration mode the request is only queued, so the visibility does not change until the
  // pending change is carried out.
  if (GetModoConfig()) {
    AgregarPendiente(cpQuitarFiltro);
    return;
  }
  FiltrarPatrones([this](TPatron *P) { return QuitarFiltroFunc(P); });
}

void TVix::AplicarFiltro(bool SoloVisibles, const std::function<bool(TPatron *)> &Decidir) {
  TLoteCambios Lote(this);
  // Declared after Lote and so destroyed before it: the totals are updated while the batch is
  // still open, even when Decidir throws.
  struct TFin {
    TVix *V;
    ~TFin() { V->ActualizarTotales(); }
  } Fin{this};
  Patrones->NotificarCambio();
  ContadorNulos = ContadorVisibles = 0;
  // Visible patterns get consecutive indices from 1, and 0 means hidden. With four patterns, the
  // second null and the third refused by Decidir, the indices are 1, 0, 0, 2, with
  // ContadorVisibles at 2 and ContadorNulos at 1.
  auto Tratar = [&](TPatron *P) {
    P->SetIndFiltro(0);
    // A pattern that fails NuloOK is hidden before Decidir is asked, so a filter test never
    // receives one.
    if (!P->NuloOK()) {
      P->FijarActivo(false);
      ++ContadorNulos;
      return;
    }
    bool Visible = Decidir(P);
    P->FijarActivo(Visible);
    if (Visible) {
      P->SetIndFiltro(++ContadorVisibles);
      P->NotificarCambio();
    }
  };
  if (SoloVisibles) {
    // Patterns hidden before stay hidden; the walk moves on before P may hide.
    for (TPatron *P = PrimerPatron(), *Sig = nullptr; P; P = Sig) {
      Sig = P->Proximo();
      Tratar(P);
    }
  } else {
    for (int32_t I = 1; I <= Patrones->Contador(); ++I)
      if (TPatron *P = Patrones->GetItem(I))
        Tratar(P);
  }
  IndsFiltroViejos = false;
  // Reassigned once all the flags are final, because the current pattern must be a visible one.
  Patrones->SetIDActual(Patrones->GetIDActual());
}

// Visits all patterns, so hidden ones can come back. The overload with conditions starts from the
// visible ones and can only narrow them, so successive calls add up until QuitarFiltro runs.
void TVix::FiltrarPatrones(const std::function<bool(TPatron *)> &Func) {
  if (Tiene(eCalculando))
    return;
  AplicarFiltro(false, Func);
}

namespace {

// The cut-tree test of the filter: every (or some) piece of the subtree active,
// by the piece itself or by its group.
bool PruebaArbol(const TDravo *N, bool PorGrupo, bool Todos) {
  // Both halves are evaluated and then joined, with AND when every piece must pass and OR when one
  // is enough.
  if (N->GetEsDravo()) {
    bool A = PruebaArbol(N->GetIzq(), PorGrupo, Todos);
    bool B = PruebaArbol(N->GetDer(), PorGrupo, Todos);
    return Todos ? A && B : A || B;
  }
  auto Activa = [PorGrupo](const TPieza *P) {
    if (!P)
      return true;
    // A piece without a group counts as active, since no group can switch it off.
    if (PorGrupo)
      return !P->GetGrupo() || P->GetGrupo()->GetActivo();
    return P->GetActivo();
  };
  if (N->GetPieza())
    return Activa(N->GetPieza());
  if (N->GetUbi()) {
    for (auto &[P, Q] : N->GetUbi()->PiezasColocadas())
      if (!Activa(P))
        return false;
    return true;
  }
  return true;
}

} // namespace

void TVix::FiltrarPatrones(const AInt32 &IDs, TFiltroCondicionMaterial CondMaterial,
                           TFiltroCondicionPiezas CondPiezas, TFiltroCondicionCampo CondCampo, uint8_t Negaciones,
                           uint8_t CombinacionesAnd, int32_t Code, const std::string &Text) {
  if (Tiene(eOptimizando))
    return;
  AplicarFiltro(true, [&](TPatron *P) {
    bool Material = true;
    if (CondMaterial != fcmNoConsiderar) {
      TMaterial *M = P->GetMaterial();
      // A pattern without a material fails the active test but passes the group test, as does a
      // material without a group.
      if (CondMaterial == fcmActivo)
        Material = M && M->GetActivo();
      else
        Material = !M || !M->GetGrupo() || M->GetGrupo()->GetActivo();
      if (Negaciones & fnMaterial)
        Material = !Material;
    }
    // When pieces are not considered, this copy of the material result leaves R unchanged under
    // either AND or OR.
    bool Piezas = Material;
    if (CondPiezas != fcpNoConsiderar) {
      bool PorGrupo = CondPiezas == fcpGruposActivos || CondPiezas == fcpUnGrupoActivo;
      bool Todos = CondPiezas == fcpActivas || CondPiezas == fcpGruposActivos;
      Piezas = PruebaArbol(P->GetRaiz(), PorGrupo, Todos);
      if (Negaciones & fnPiezas)
        Piezas = !Piezas;
    }
    bool Campo = Piezas;
    if (CondCampo != fccNoConsiderar) {
      Variant V = P->GetProp(Code);
      // The wildcard comparison works on the formatted text. For the three percentages the other
      // comparisons use the displayed figure: with a two-decimal format, a stored 0.45678 is
      // compared as 45.68.
      if (CondCampo == fccComo)
        V = Variant(Formato(Code, V, false));
      else if (Code == 42 || Code == 43 || Code == 44)
        V = Variant(StringToFloat(FormatPorc(V.ComoDouble())));
      try {
        Variant T(Text);
        switch (CondCampo) {
        case fccIgualA: Campo = Comparar(V, T) == TRelacionVar::Igual; break;
        case fccMenorQue: Campo = Comparar(V, T) == TRelacionVar::Menor; break;
        case fccMayorQue: Campo = Comparar(V, T) == TRelacionVar::Mayor; break;
        default: Campo = CompararConComodines(Text, V.ComoTexto()); break;
        }
        if (Negaciones & fnCampo)
          Campo = !Campo;
      } catch (const std::exception &) {
        // A failed comparison skips the negation above, so the field condition is false even with
        // fnCampo set.
        Campo = false;
      }
    }
    // The conditions combine from left to right, without precedence: material true, pieces false
    // with AND, then field true with OR gives (true AND false) OR true, which is true.
    bool R = Material;
    R = (CombinacionesAnd & fcaPiezas) ? R && Piezas : R || Piezas;
    R = (CombinacionesAnd & fcaCampo) ? R && Campo : R || Campo;
    // An empty id list places no restriction on the patterns.
    return (IDs.empty() || std::find(IDs.begin(), IDs.end(), P->GetID()) != IDs.end()) && R;
  });
}

void TVix::ActualizarIndsFiltro() {
  if (!IndsFiltroViejos)
    return;
  ContadorVisibles = ContadorNulos = 0;
  for (int32_t I = 1; I <= Patrones->Contador(); ++I) {
    TPatron *P = Patrones->GetItem(I);
    if (!P)
      continue;
    if (P->GetActivo())
      P->SetIndFiltro(++ContadorVisibles);
    else if (!P->NuloOK())
      ++ContadorNulos;
  }
  IndsFiltroViejos = false;
}

int32_t TVix::GetContadorFiltro() {
  ActualizarIndsFiltro();
  return ContadorVisibles;
}

// Null patterns are left out, so they alone do not count as a filter: with 10 patterns, 2 of them
// null, 8 visible gives false and 7 gives true.
bool TVix::GetFiltroAplicado() const { return Patrones->Contador() - ContadorNulos > ContadorVisibles; }

// --- Remnants list -----------------------------------------------------------------------------------

void TVix::Sobrantes(TSobrantes &Lista, int32_t &Contador, Variant &Cantidad, double &Area) {
  // Entries run from 1 and slot 0 stays unused, which is why the final size is N + 1.
  Lista.assign(100, TSobrante());
  int32_t N = 0;
  Cantidad = int32_t(0);
  Area = 0;
  for (TPatron *P = PrimerPatron(); P; P = P->Proximo()) {
    TAutoCole *Nodos = P->GetDravos();
    Variant Rep = P->GetRepeticion();
    for (int32_t K = 1; K <= Nodos->Contador(); ++K) {
      auto *D = static_cast<TDravo *>(Nodos->GetItem(K));
      if (!D->GetEsReutilizable())
        continue;
      double L = D->GetLargo(), A = D->GetAncho();
      int32_t J = 0;
      // Remnants merge only with the same material and the same length and width in that order:
      // 500 x 300 and 300 x 500 stay separate.
      for (int32_t I = 1; I <= N; ++I)
        if (Lista[static_cast<size_t>(I)].Material == P->GetMaterial() &&
            EQ(Lista[static_cast<size_t>(I)].Largo.ComoDouble(), L, 1e-9) &&
            EQ(Lista[static_cast<size_t>(I)].Ancho.ComoDouble(), A, 1e-9)) {
          J = I;
          break;
        }
      if (J) {
        Lista[static_cast<size_t>(J)].Cantidad = Lista[static_cast<size_t>(J)].Cantidad + Rep;
      } else {
        // Inserting before the first entry whose material id is equal or higher keeps the list in
        // ascending id order. With ids 2, 5, 5, a new 5 goes to position 2 and the later entries
        // move up one.
        J = N + 1;
        for (int32_t I = 1; I <= N; ++I)
          if (Lista[static_cast<size_t>(I)].Material->GetID() >= P->GetMaterial()->GetID()) {
            J = I;
            break;
          }
        ++N;
        if (static_cast<size_t>(N) >= Lista.size())
          Lista.resize(static_cast<size_t>(N) + 10);
        for (int32_t I = N; I > J; --I)
          Lista[static_cast<size_t>(I)] = Lista[static_cast<size_t>(I - 1)];
        Lista[static_cast<size_t>(J)] = TSobrante{P->GetMaterial(), Variant(L), Variant(A), Rep, D->GetArea()};
      }
      // Each remnant counts once per repetition of its pattern, in the quantity as well as in the
      // area.
      Cantidad = Cantidad + Rep;
      Area += Lista[static_cast<size_t>(J)].Area * Rep.ComoDouble();
    }
  }
  Lista.resize(static_cast<size_t>(N) + 1);
  Contador = N;
}

// --- Totals by kind ---------------------------------------------------------------------------------------

TVix::TTotal TVix::TotalVix(int32_t Code) {
  // The low byte of Code is the property number and the mp flags say whose property it is. Number
  // 33 counts pieces with mpPieza, toCantos with mpCinta and materials otherwise; mpPieza wins if
  // both are set.
  bool P = Code & mpPieza, MP = Code & (mpPatron | mpMaterial), C = Code & mpCinta;
  switch (Code & 0xFF) {
  case 14: return toMateriales;
  case 29: return toDravos;
  case 31: return toCantos;
  case 32: return toLongCantos;
  case 33: return P ? toPiezas : C ? toCantos : toMateriales;
  case 37: return toAreaAprov;
  case 38: return toAreaSobra;
  case 39: return toAreaReuti;
  case 40: return P ? toAreaAprov : toArea;
  case 41: return P ? toNinguno : MP ? toCostoMateriales : C ? toCostoCintas : toCosto;
  case 42: return P ? toNinguno : toAprov;
  case 43: return toSobra;
  case 44: return toReuti;
  case 118: return toLongDravos;
  case 122: return toPerim;
  default: return toNinguno;
  }
}

Variant TVix::Total(int32_t Code) {
  TTotal K = TotalVix(Code);
  if (K == toNinguno)
    return {};
  return Total(K, false, false);
}

Variant TVix::Total(TTotal Kind, bool AsText, bool BlankZero) {
  Variant V;
  switch (Kind) {
  case toReal: case toMateriales: V = GetTotalMats(); break;
  case toPiezas: V = GetTotalPiezas(); break;
  case toDravos: V = GetCantDravos(); break;
  case toCantos: V = GetTotalCantos(); break;
  case toCosto: V = Variant::Moneda(GetCostoTotal()); break;
  case toCostoMateriales: V = Variant::Moneda(GetCostoMats()); break;
  case toCostoCintas: V = Variant::Moneda(GetCostoCintas()); break;
  case toArea: V = Variant(GetAreaTotal()); break;
  case toAreaAprov: V = Variant(GetAreaAprov()); break;
  case toAreaSobra: V = Variant(GetAreaSobra()); break;
  case toAreaReuti: V = Variant(GetAreaReuti()); break;
  case toAprov: V = Variant(GetAprov()); break;
  case toSobra: V = Variant(GetSobra()); break;
  case toReuti: V = Variant(GetReuti()); break;
  case toPerim: V = GetPerimTotal(); break;
  case toLongDravos: V = Variant(GetLongDravos()); break;
  case toLongCantos: V = Variant(GetLongCantos()); break;
  case toNinguno: return {};
  }
  if (!AsText)
    return V;
  double D = V.ComoDouble();
  // BlankZero matters only for text, and it yields an empty string rather than the empty Variant
  // that toNinguno returns.
  if (BlankZero && EQ(D, 0, 1e-9))
    return Variant(std::string());
  switch (Kind) {
  case toReal: case toPiezas: case toMateriales: case toDravos: case toCantos: return Variant(FormatNum(D));
  case toCosto: case toCostoMateriales: case toCostoCintas: return Variant(FormatMone(V.ComoMoneda()));
  case toArea: case toAreaAprov: case toAreaSobra: case toAreaReuti: return Variant(FormatArea(D, false));
  case toAprov: case toSobra: case toReuti: return Variant(FormatPorc(D));
  default: return Variant(FormatArea(D, true));
  }
}
