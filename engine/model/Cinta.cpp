// Cinta.cpp - edge bands: cost, banded length and count, record.
#include "model/Cinta.h"

#include "model/Flujo.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Totales.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <cmath>

// Only the cost is copied. Length and count start from zero, because no piece has yet added its
// sides to the copy.
TCinta::TCinta(const TCinta &Source) : TDato(Source), Costo(Source.Costo) {}

double TCinta::GetLongCantos() const { return Vix ? Vix->GetUnidades()->DoubleToUC(LongCantos) : LongCantos; }

int64_t TCinta::GetCostoTotal() const {
  // Costo is a whole number of Currency units per consumption unit of length, so the product is
  // rounded back to a whole number: 2.5 units at 1000 give 2500.
  double C = GetLongCantos() * static_cast<double>(Costo);
  return static_cast<int64_t>(Rtl::RoundDouble(C));
}

void TCinta::SetCosto(int64_t Value) {
  if (Value == Costo)
    return;
  bool Usada = GetTotalCantos().ComoDouble() > 0;
  if (Usada && Vix) {
    // The old share must be taken out before Costo changes, because GetCostoTotal reads Costo. For
    // 10 units going from 200 to 300, the job's total loses 2000 and then gains 3000.
    Vix->Totales.CostoCintas -= GetCostoTotal();
    Costo = Value;
    Vix->Totales.CostoCintas += GetCostoTotal();
    NotificarCambio();
    Vix->GetObjetoTotales()->NotificarCambio();
    return;
  }
  Costo = Value;
  NotificarCambio();
}

void TCinta::AgregarCantos(double Longitud, const Variant &Cantidad) {
  LongCantos += Longitud;
  TotalCantos = TotalCantos + Cantidad;
}

void TCinta::InicializarTotales() {
  LongCantos = 0;
  TotalCantos = int32_t(0);
}

std::string TCinta::GetFormatoRef() const { return Vix ? Vix->GetSalida()->GetFormatoSal(fsRefCinta) : std::string(); }

std::string TCinta::Referencia() const {
  std::string R = TDato::Referencia();
  return R.empty() ? RSCinta.Texto() + Rtl::IntToStr(ID) : R;
}

void TCinta::AlEliminar() {
  // Each side that holds this band is cleared before the base class runs its own step. Pieces are
  // numbered from 1.
  if (Vix) {
    TLoteCambios Lote(Vix);
    TPiezas *P = Vix->GetPiezas();
    for (int32_t I = 1; I <= P->Contador(); ++I)
      for (TCanto C : {cIzq, cDer, cInf, cSup})
        if (P->GetItem(I)->GetCinta(C) == this)
          P->GetItem(I)->SetCinta(C, nullptr);
  }
  TDato::AlEliminar();
}

Variant TCinta::GetProp(int32_t Code) {
  Code &= ~mpCinta;
  switch (NumeroProp(Code)) {
  case 12: return Variant::Moneda(Costo);
  case 31: return GetTotalCantos();
  case 32: return Variant(GetLongCantos());
  case 41: return Variant::Moneda(GetCostoTotal());
  default: return TDato::GetProp(Code);
  }
}

void TCinta::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpCinta;
  // The cost is the one property written here, and only when no bits remain above the low byte;
  // other codes go to the base class.
  if (NumeroProp(Code) == 12 && !(Code & ~0xFF)) {
    SetCosto(VarToCurr(Value));
    return;
  }
  TDato::SetProp(Code, Value);
}

void TCinta::Props(AByte &Codes) const {
  TDato::Props(Codes);
  // Each number listed here needs its case in GetProp.
  for (uint8_t N : {12, 31, 32, 41})
    Codes.push_back(N);
}

void TCinta::Relaciones(TRelaciones &Rel) const {
  TRelacion R;
  Props(R.Props);
  FiltrarProps(R.Props, {1, 97, 107});
  R.Mascara = mpCinta;
  R.Nombre = TTeskal::NombreObj(opCinta);
  Rel = {R};
}

void TCinta::Write(TWriter &W) const {
  TDato::Write(W);
  // The banded length and count are not stored: they are sums that the pieces add up again.
  W.WriteCurrency(Costo);
}

void TCinta::Read(TReader &R, int32_t Version) {
  TDato::Read(R, Version);
  Costo = R.ReadCurrency();
}
