// Figura.cpp - the nesting figure of a shape and its contours.
#include "geometry/Figura.h"

#include "geometry/Forma.h"
#include "model/Salida.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <cmath>

namespace {
// Turns a shape's placed contours into one merged outline and measures it. The TFigura constructor
// moves the active copies around the centre of the shape's rectangle, rounds them to integers and
// hands them to Motor; Actualizar then takes the union or grown union back as TContorFig objects
// in user units and sums their measures. AInterno and AUsuario convert on the way in and out, and
// work one to one without a job. Contours must be in Motor before Actualizar runs, since it reads
// nothing from the shape but the gap.
bool CrecerFiguras(const TVix *Vix) {
  return Vix && Vix->GetSalida() && Vix->GetSalida()->GetOpcion(osCrecerFiguras);
}

double AUsuario(const TVix *Vix, int32_t N) { return Vix ? Vix->UserDim(N) : N; }
// The job does the conversion and its own range check when there is one. Without it the value is
// rounded to the nearest integer, with halves going to the even side in the default rounding mode:
// 2.5 gives 2 and 3.5 gives 4.
int32_t AInterno(const TVix *Vix, double D) {
  if (Vix)
    return Vix->InternalDim(D);
  // The finite test has to stand apart, because a comparison with NaN is false and would let it
  // through. Casting a double that does not fit an int32_t is undefined, so the check comes before
  // the cast.
  if (!std::isfinite(D) || std::fabs(D) > MaxInternalDim)
    throw EOverflowDim(std::string());
  return static_cast<int32_t>(std::nearbyint(D));
}
} // namespace

// --- TContorFig -------------------------------------------------------------------------------

TContorFig::TContorFig(TFigura *F, const MotorUbi::TContorno &E) : TItemTopol(F->GetVix()), Figura(F) {
  TipoTopol = E.Lineal ? ttCable : (E.Hueco ? ttInterior : ttExterior);
  size_t N = E.Puntos.size();
  // A cable a b c arrives as a b c b a: 5 / 2 + 1 = 3 points make up the outward half.
  if (TipoTopol == ttCable)
    N = N / 2 + 1;
  // An empty cable list gives 0 / 2 + 1 = 1 above; the cap brings it back to 0 so that no missing
  // point is read.
  N = std::min(N, E.Puntos.size());
  Rect = EMPTYRECT;
  PoliLinea.reserve(N);
  for (size_t I = 0; I < N; ++I) {
    const TRPoint P{AUsuario(Vix, E.Puntos[I].X), AUsuario(Vix, E.Puntos[I].Y)};
    PoliLinea.push_back(P);
    Rect = Rect | P;
  }
  // S gathers twice the signed area by trapezoids. The square (0,0) (2,0) (2,2) (0,2) (0,0) gives
  // 0 + 0 - 8 + 0 = -8, hence an area of 4 whatever the direction. No closing edge is added, so
  // the list must repeat its first point at the end. A cable adds length, one way, and no area.
  double S = 0;
  for (size_t J = 1; J < N; ++J) {
    const TRPoint &A = PoliLinea[J - 1], &B = PoliLinea[J];
    Longitud += std::hypot(B.X - A.X, B.Y - A.Y);
    if (TipoTopol != ttCable)
      S += (B.Y + A.Y) * (B.X - A.X);
  }
  AreaMed = std::fabs(S / 2);
}

Variant TContorFig::GetProp(int32_t Code) {
  Code &= ~mpContorFig;
  switch (NumeroProp(Code)) {
  case 145: return Variant(static_cast<int32_t>(TipoTopol));
  case 158: {
    Variant V;
    SafePoly(PoliLinea, static_cast<int32_t>(PoliLinea.size()) - 1, V);
    return V;
  }
  case 156: return Variant::Objeto(Figura);
  default: return TItemTopol::GetProp(Code);
  }
}

void TContorFig::Props(AByte &Codes) const {
  TItemTopol::Props(Codes);
  for (uint8_t N : {145, 158, 156})
    Codes.push_back(N);
}

void TContorFig::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {1, 97, 107, 156});
  Propia.Mascara = mpContorFig;
  Propia.Nombre = TTeskal::NombreObj(opContorFig);
  Rel.push_back(Propia);
}

// --- TFigura ----------------------------------------------------------------------------------

TFigura::TFigura(TForma *F, bool Calcular)
    : TObjeto(F ? F->GetVix() : nullptr), Forma(F), Contornos(std::make_unique<TContorsFig>(Vix)) {
  // An empty figure is a valid state: TForma::GetFig falls back on it when the calculation fails,
  // and TForma::Relaciones makes one without a shape.
  if (!Calcular || !Forma)
    return;
  const TRPoint C = Forma->GetRect().Centro();
  for (int32_t I = 1; I <= Forma->GetContornos()->Contador(); ++I) {
    TContorno *K = Forma->GetCon(I);
    if (!K->GetActivo())
      continue;
    const ARPoint &P = K->GetPoliLinea();
    const bool Cable = K->GetTipoTopol() == ttCable;
    for (int32_t J = 1; J <= K->GetRefs()->Contador(); ++J) {
      TRefCon *R = K->GetRef(J);
      if (!R->GetActivo())
        continue;
      for (int32_t Copia = 1; Copia <= R->GetContador(); ++Copia) {
        const double A = R->GetAnguloObj(Copia);
        // D is the copy's place seen from the centre: with the centre at (50, 20), a copy at (60,
        // 25) gets (10, 5).
        const TRPoint D = R->GetPunto(Copia) - C;
        MotorUbi::ACoordenada L;
        // A cable of n points ends up with 2n - 1, because the turning point is not repeated.
        L.reserve(Cable ? 2 * P.size() : P.size());
        for (const TRPoint &Q : P) {
          // The < is an overload that yields the point turned by angle A, not a comparison.
          // Turning comes before moving, as the contour's points are relative to the copy's own
          // place.
          const TRPoint G = (Q < A) + D;
          // Rounding happens once, after turning and moving, so the errors of the steps do not add
          // up. A coordinate out of range throws from here and the half-built figure is discarded.
          L.push_back({AInterno(Vix, G.X), AInterno(Vix, G.Y)});
        }
        // A cable goes there and back: a closed list without area.
        if (Cable)
          for (size_t K2 = L.size() - (L.empty() ? 0 : 1); K2-- > 0;)
            L.push_back(L[K2]);
        if (!L.empty())
          Motor.AddCon(L);
      }
    }
  }
  Actualizar();
}

TFigura::~TFigura() { DeleteAndNil(Contornos); }

std::unique_ptr<TObjeto> TFigura::Copia() const { RaiseAccionInvalida(ClassName()); }
void TFigura::Asignar(const TObjeto &) { RaiseAccionInvalida(ClassName()); }

// Can be called again at will: contours and measures start from zero, while the contours held by
// Motor stay.
void TFigura::Actualizar() {
  Contornos->Limpiar();
  Rect = TRRect{0, 0, 0, 0};
  AreaMed = 0;
  Longitud = 0;
  if (Forma)
    Motor.SetSangria(AInterno(Vix, Forma->GetSangria()));
  // The gap has to be in Motor by now, since GetCreci grows by the stored value. E refers to
  // Motor's own list, which must not change while the loop below reads it.
  const MotorUbi::AContorno &E = CrecerFiguras(Vix) ? Motor.GetCreci() : Motor.GetUnion();
  for (const MotorUbi::TContorno &K : E)
    Contornos->Agregar(std::make_unique<TContorFig>(this, K));
  for (int32_t I = 1; I <= Contornos->Contador(); ++I) {
    TContorFig *K = GetCon(I);
    // Holes are taken off the outer area: 100 outside and 20 inside leave 80. Cables also reach
    // the subtraction, with an area of 0. The length, in contrast, adds up outlines, holes and
    // cables alike.
    if (K->GetTipoTopol() == ttExterior)
      AreaMed += K->GetAreaMed();
    else
      AreaMed -= K->GetAreaMed();
    Longitud += K->GetLongitud();
    Rect = Rect | K->GetRect();
  }
}

// With the plain union on show, a new gap alters neither contours nor measures, so storing it is
// enough: Motor drops its grown union and computes it again when next asked.
void TFigura::ActualizarCrecida() {
  if (CrecerFiguras(Vix)) {
    Actualizar();
    return;
  }
  if (Forma)
    Motor.SetSangria(AInterno(Vix, Forma->GetSangria()));
}

double TFigura::GetArea() const { return Vix ? Vix->GetUnidades()->AreaMedToArea(AreaMed) : AreaMed; }
double TFigura::GetPerimetro() const { return Vix ? Vix->GetUnidades()->DoubleToUC(Longitud) : Longitud; }

Variant TFigura::GetProp(int32_t Code) {
  Code &= ~mpFigura;
  // The contour bit sends the code on to the collection; the figure's own bit has been cleared by
  // then.
  if (Code & mpContorFig)
    return Contornos->GetProp(Code);
  switch (NumeroProp(Code)) {
  case 60: return Variant::Objeto(Forma);
  case 74: return Variant::Objeto(Contornos.get());
  case 159: {
    Variant V;
    SafeRect(Rect, V);
    return V;
  }
  case 141: {
    const TRPoint C = Rect.Centro();
    return Variant::Vector(C.X, C.Y);
  }
  case 117: return Variant(AreaMed);
  case 139: return Variant(Longitud);
  case 36: return Variant(GetArea());
  case 106: return Variant(GetPerimetro());
  default: return TObjeto::GetProp(Code);
  }
}

void TFigura::Props(AByte &Codes) const {
  TObjeto::Props(Codes);
  for (uint8_t N : {60, 74, 159, 141, 117, 139, 36, 106})
    Codes.push_back(N);
}

void TFigura::Relaciones(TRelaciones &Rel) const {
  Rel.clear();
  TRelacion Propia;
  Props(Propia.Props);
  FiltrarProps(Propia.Props, {60, 74, 97});
  Propia.Mascara = mpFigura;
  Propia.Nombre = TTeskal::NombreObj(opFigura);
  Rel.push_back(Propia);
  // A throwaway contour, made just to ask it for its relations. Adding mpFigura to their masks
  // marks them as reached through the figure, the same bits that GetProp strips level by level.
  TContorFig K(Vix);
  TRelaciones De;
  K.Relaciones(De);
  for (TRelacion &R : De) {
    R.Mascara |= mpFigura;
    Rel.push_back(R);
  }
}
