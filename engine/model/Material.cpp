// Material.cpp - stock materials: margins, availability, costs, statistics, ideal consumption.
#include "model/Material.h"

#include "model/Calculo.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "script/TeskalNombres.h"

#include <cmath>

namespace {
// Refreshes stale totals before a statistic is read.
void AlDia(TVix *V) {
  if (V && V->Tiene(eActualizarTotales))
    V->CalcularTotales();
}
} // namespace

// Margins are copied raw, so a negative one stays automatic in the copy.
TMaterial::TMaterial(const TMaterial &Source) : TFormato(Source), Costo(Source.Costo) {
  for (int K = 0; K < 4; ++K)
    Margenes[K] = Source.Margenes[K];
}

float TMaterial::GetMargen(TMargen M) const {
  if (!Vix)
    return Margenes[M];
  // A negative margin means automatic and takes the technology's value. Without a job the raw
  // number comes back, which may be that negative mark.
  if (Margenes[M] >= 0)
    return Vix->GetMargen(Margenes, M);
  return Vix->GetTecnologia()->GetMargen(M);
}

void TMaterial::SetMargen(TMargen M, float Value) {
  if (Vix && Vix->TrySetMargen(Margenes, M, Value))
    NotificarCambio();
}

std::string TMaterial::GetMargenes() const { return Vix ? Vix->GetListaMargenes(Margenes) : std::string(); }

void TMaterial::SetMargenes(const std::string &Text) {
  TMargenes Nuevos;
  // The whole text is parsed before the first margin is set, so a parse that raises leaves the old
  // margins in place.
  Vix->GetValorMargenes(Text, Nuevos);
  TLoteCambios Lote(Vix);
  for (TMargen M : {mIzq, mDer, mInf, mSup})
    SetMargen(M, Nuevos[M]);
}

// Usable length after both end margins: 2440 with margins of 10 and 10 leaves 2420.
float TMaterial::GetLargoSM() const { return GetLargo() - GetMargen(mIzq) - GetMargen(mDer); }
float TMaterial::GetAnchoSM() const { return GetAncho() - GetMargen(mInf) - GetMargen(mSup); }

Variant TMaterial::GetRealVsDisp() const { return GetReal() - Variant(GetDisponibilidad()); }

void TMaterial::SetCosto(int64_t Value) {
  if (Value == Costo)
    return;
  Costo = Value;
  // The cost enters the totals multiplied by the quantity used, so an unused material leaves them
  // valid.
  if (Vix && RealComoDouble() > 0)
    Vix->ActualizarTotales();
  NotificarCambio();
}

int64_t TMaterial::GetCostoUA() const {
  double A = GetArea();
  if (EQ(A, 0, 1e-9))
    return 0;
  // Costo is held in ten-thousandths: 100.00 is 1000000, and over an area of 4 it gives 250000,
  // that is 25.00.
  return static_cast<int64_t>(Rtl::RoundDouble(static_cast<double>(Costo) / A));
}

void TMaterial::SetCostoUA(int64_t Value) {
  // The material stores only its total cost, so rounding can lose a tiny unit cost: 1
  // ten-thousandth over an area of 0.3 rounds to 0 and reads back as 0.
  SetCosto(static_cast<int64_t>(Rtl::RoundDouble(GetArea() * static_cast<double>(Value))));
}

double TMaterial::GetCostoCalculo(double Escala) const {
  // Only when minimizing cost does money decide; otherwise, or without a job, the material weighs
  // by its area.
  double V = Vix && Vix->GetCalculo()->GetCriteOpt() == coMinimizarCosto
                 ? static_cast<double>(Costo) / 10000.0
                 : GetAreaMed();
  return V * Escala;
}

bool TMaterial::GetPuedeCortar(const TPieza *P) const {
  // The piece is tried as it lies, then turned if it allows that. With 2000 x 1000 usable, a 900 x
  // 2000 piece fits only turned. Whether the piece is active is left to the caller.
  double L = GetLargoSM(), A = GetAnchoSM();
  if (LE(P->GetLargo(), L) && LE(P->GetAncho(), A))
    return true;
  return P->GetRotar90() && LE(P->GetLargo(), A) && LE(P->GetAncho(), L);
}

// Estimates how many units of this material the active pieces that fit would need if nothing were
// wasted, as the sum of each piece's share of the usable size.
double TMaterial::GetConsumoIdeal() const {
  if (!Vix)
    return 0;
  double L = GetLargoSM(), A = GetAnchoSM();
  bool Barras = Vix->GetEsBarras();
  // Bars count by length alone: a width of 1 here and Sx = 0 below keep FA at 1.
  if (Barras)
    A = 1;
  if (LE(L * A, 0))
    return 0;
  double Suma = 0;
  TPiezas *Piezas = Vix->GetPiezas();
  for (int32_t I = 1; I <= Piezas->Contador(); ++I) {
    TPieza *P = Piezas->GetItem(I);
    if (!GetPuedeCortar(P) || !P->GetActivo())
      continue;
    double S, D;
    if (!P->GetForma()) {
      // Each piece carries one gap D, and the material is lengthened by D too, because the last
      // piece needs no gap after it. On a 3000 bar, six pieces of 995 with a gap of 5 give 6 *
      // 1000 / 3005, about 2 bars.
      D = P->GetDistancia();
      S = P->GetLargo() + D;
      if (!Barras)
        S *= P->GetAncho() + D;
    } else {
      // A shaped piece counts by the area of its figure instead of its length and width, with
      // twice GetSangria() as the gap.
      S = Vix->GetUnidades()->AreaIntToMed(P->GetForma()->AreaFiguraCrecida());
      D = 2 * P->GetForma()->GetSangria();
    }
    // The piece's own margin is taken off both ends of the material, hence twice.
    double M = 2 * P->GetMargen();
    double Sx = Barras ? 0 : 1;
    double FL = L + D - M, FA = A + Sx * (D - M);
    // A piece whose margin eats the whole material cannot be counted: its
    // share would divide by zero or change sign.
    if (FL <= 1e-9 || FA <= 1e-9)
      continue;
    Suma += P->GetCantidad() * S / (FL * FA);
  }
  return Suma;
}

// --- Statistics ------------------------------------------------------------------------------------

double TMaterial::GetAreaAprov() const { AlDia(Vix); return Estadistica.AreaAprov; }
// Reading a statistic may first recalculate the whole job's totals; the percentages below get this
// through the area getters they call.
double TMaterial::GetAreaReuti() const { AlDia(Vix); return Estadistica.AreaReuti; }
double TMaterial::GetAprov() const { return Porcentaje(GetAreaAprov(), GetAreaTotal()); }
double TMaterial::GetSobra() const { return Porcentaje(GetAreaSobra(), GetAreaTotal()); }
double TMaterial::GetReuti() const { return Porcentaje(GetAreaReuti(), GetAreaTotal()); }
Variant TMaterial::GetTotalPiezas() const { AlDia(Vix); return Estadistica.TotalPiezas; }
Variant TMaterial::GetCantDravos() const { AlDia(Vix); return Estadistica.CantDravos; }
Variant TMaterial::GetLongDravos() const { AlDia(Vix); return Estadistica.LongDravos; }
int32_t TMaterial::GetCantPatrones() const { AlDia(Vix); return Estadistica.CantPatrones; }
double TMaterial::GetPerimTotal() {
  AlDia(Vix);
  return Estadistica.PerimTotal.ComoDouble();
}

int64_t TMaterial::GetCostoTotal() {
  // The quantity may be fractional, so the product is rounded to whole ten-thousandths.
  return static_cast<int64_t>(Rtl::RoundDouble(static_cast<double>(Costo) * GetReal().ComoDouble()));
}

void TMaterial::InicializarTotales() {
  Estadistica = TEstadistica();
  Real = int32_t(0);
}

void TMaterial::Escalar(double F) {
  Largo = static_cast<float>(Largo * F);
  Ancho = static_cast<float>(Ancho * F);
  // Automatic margins are left alone, since their negative value is a mark and not a length.
  for (float &M : Margenes)
    if (M > 0)
      M = static_cast<float>(M * F);
}

void TMaterial::DoRestoreTecno() {
  // Hands all four margins back to the technology.
  for (float &M : Margenes)
    M = -1;
}

void TMaterial::AlEliminar() {
  if (Vix) {
    TLoteCambios Lote(Vix);
    TPatrones *P = Vix->GetPatrones();
    // Backwards, because deleting a pattern shifts the later ones down and a forward loop would
    // skip some.
    for (int32_t I = P->Contador(); I >= 1; --I)
      if (P->GetItem(I)->GetMaterial() == this)
        P->Eliminar(I);
  }
  TFormato::AlEliminar();
}

std::string TMaterial::GetFormatoRef() const {
  return Vix ? Vix->GetSalida()->GetFormatoSal(fsRefMaterial) : std::string();
}

// --- Properties ---------------------------------------------------------------------------------------

Variant TMaterial::GetProp(int32_t Code) {
  Code &= ~mpMaterial;
  // A property of the material's group goes to the base class, since its number could otherwise
  // match a material property below.
  if (Code & mpGrupo)
    return TFormato::GetProp(Code);
  int32_t N = NumeroProp(Code);
  switch (N) {
  case 8: case 9: case 10: case 11: {
    TMargen M = static_cast<TMargen>(N - 8);
    // An automatic margin reads as "auto" only in the job's automatic mode; otherwise the
    // effective number is given.
    if (Vix && Vix->GetModoAuto() && Margenes[M] < 0)
      return Variant("auto");
    return Variant::Sencillo(GetMargen(M));
  }
  case 12: return Variant::Moneda(Costo);
  case 13: return Variant::Moneda(GetCostoUA());
  case 29: return GetCantDravos();
  case 30: return Variant(GetCantPatrones());
  case 35: return GetRealVsDisp();
  case 37: return Variant(GetAreaAprov());
  case 38: return Variant(GetAreaSobra());
  case 39: return Variant(GetAreaReuti());
  case 42: return Variant(GetAprov());
  case 43: return Variant(GetSobra());
  case 44: return Variant(GetReuti());
  case 46: return GetTotalPiezas();
  case 118: return GetLongDravos();
  case 174: return Variant(GetMargenes());
  default: return TFormato::GetProp(Code);
  }
}

void TMaterial::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpMaterial;
  if (Code & mpGrupo) {
    TFormato::SetProp(Code, Value);
    return;
  }
  int32_t N = NumeroProp(Code);
  switch (N) {
  case 8: case 9: case 10: case 11:
    SetMargen(static_cast<TMargen>(N - 8),
              AutoVarValue(Value) ? -1.0f : static_cast<float>(Vix ? Vix->UserDim(Value) : VarToDbl(Value)));
    return;
  case 12: SetCosto(VarToCurr(Value)); return;
  case 13: SetCostoUA(VarToCurr(Value)); return;
  case 174: SetMargenes(Value.ComoTexto()); return;
  default: TFormato::SetProp(Code, Value);
  }
}

void TMaterial::Props(AByte &Codes) const {
  TFormato::Props(Codes);
  for (uint8_t N : {30, 29, 118, 46, 37, 38, 39, 42, 43, 44, 12, 13, 174, 8, 9, 10, 11, 35})
    Codes.push_back(N);
}

void TMaterial::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 97, 107});
  Propia.Mascara = mpMaterial;
  Propia.Nombre = TTeskal::NombreObj(opMaterial);
  Rel.push_back(Propia);
  // A temporary group serves only to list the group properties. Its relation carries both masks,
  // so GetProp and SetProp can tell these codes from the material's own.
  TGrupo G(Vix);
  TRelaciones RG;
  G.Relaciones(RG);
  RG[0].Mascara |= mpMaterial;
  Rel.push_back(RG[0]);
}

void TMaterial::Write(TWriter &W) const {
  TFormato::Write(W);
  W.WriteCurrency(Costo);
  for (float M : Margenes)
    W.WriteSingle(M);
}

void TMaterial::Read(TReader &R, int32_t Version) {
  TFormato::Read(R, Version);
  // Must follow the order of Write: base data, cost, then the four margins.
  Costo = R.ReadCurrency();
  for (float &M : Margenes) {
    M = R.ReadSingle();
    // An infinite margin would spread into the usable size and the consumption. Negative values
    // pass, as they mean automatic.
    if (!std::isfinite(M))
      throw EArchivoCorrupto();
  }
}
