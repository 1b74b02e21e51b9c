// ContornoStd.cpp - recognition of circles, rectangles, rounded rectangles,
// slots and curved slots in any contour, and their generators.
#include "geometry/Contorno.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
// The margin is absolute and serves lengths and radians alike, so it does not scale with the size
// of the contour.
constexpr double Tol = 1e-4;

bool Igual(double A, double B) { return std::fabs(A - B) < Tol; }

// The recognition of one contour: cyclic access to its segments.
class TReconocedor {
public:
  // N is read once, so the segment list must stay unchanged while the recogniser lives. It must
  // also be non-zero, because the cyclic index divides by it: with N = 4, segment 3 plus 2 gives
  // (3 + 2 - 1) % 4 + 1 = 1.
  explicit TReconocedor(TContorno &C) : C(C), N(C.GetSegmentos()->Contador()) {}

  // Segment S + K, cyclically (S 1-based).
  TSegmento *Seg(int32_t S, int32_t K = 0) const { return C.GetSeg((S + K - 1) % N + 1); }
  // Null for a line, so one call both tests the kind and gives the typed segment.
  TArco *Arco(int32_t S, int32_t K = 0) const {
    TSegmento *G = Seg(S, K);
    return G->GetTipo() == tsArco ? static_cast<TArco *>(G) : nullptr;
  }
  bool EsLinea(int32_t S, int32_t K) const { return Seg(S, K)->GetTipo() == tsLinea; }
  double Largo(int32_t S, int32_t K = 0) const { return Seg(S, K)->GetLongitud(); }
  // The joint after segment S + K.
  bool Tangente(int32_t S, int32_t K) const {
    return Igual(Seg(S, K)->GetTanFin().AnguloCon(Seg(S, K + 1)->GetTanIni()), 0);
  }
  // K runs to N - 1, so the joint from the last segment back to the first is tested too.
  bool Tangentes(int32_t S) const {
    for (int32_t K = 0; K < N; ++K)
      if (!Tangente(S, K))
        return false;
    return true;
  }
  // A line keeps its direction, so between two lines this measures the turn made by the arc that
  // joins them.
  double AnguloIni(int32_t S, int32_t K1, int32_t K2) const {
    return Seg(S, K1)->GetTanIni().AnguloCon(Seg(S, K2)->GetTanIni());
  }
  TRPoint Centro() const { return C.GetRect().Centro(); }

  bool Circulo(TContornoStd &R) const {
    if (N != 2)
      return false;
    TArco *A = Arco(1), *B = Arco(2);
    // Two arcs of equal radius and sense through the same end points may still form a lens.
    // Tangency at one joint puts both on the same centre, and the other joint then follows; the
    // arcs need not be halves.
    if (!A || !B || A->GetOrientacion() != B->GetOrientacion() || !Igual(A->GetRadio(), B->GetRadio()) ||
        !Tangente(1, 0))
      return false;
    R = TContornoStd::Create(stdCirculo, 2 * A->GetRadio(), 0, A->GetRadio(), 0, 0, A->GetCentro());
    return true;
  }

  bool Rectangulo(TContornoStd &R) const {
    if (N != 4)
      return false;
    for (int32_t K = 0; K < 4; ++K)
      if (!EsLinea(1, K))
        return false;
    if (!Igual(Largo(1), Largo(3)) || !Igual(Largo(2), Largo(4)) || !Igual(AnguloIni(1, 0, 1), Pi / 2))
      return false;
    const double L1 = Largo(1), L2 = Largo(2);
    // The direction follows the longer side. A 40 by 20 rectangle from the generator starts with a
    // side of 20, so segment 2 gives the direction, 0. Sides within 1e-9 of each other also take
    // segment 2.
    const double Dir = (L1 - L2 > 1e-9 ? Seg(1) : Seg(2))->GetTanIni().GetAngulo();
    R = TContornoStd::Create(stdRectangulo, std::max(L1, L2), std::min(L1, L2), 0, Dir, 0, Centro());
    return true;
  }

  // The first line of greatest length, or 0 when an arc turns against the
  // contour, the scan passes Limite segments or there is no line.
  int32_t InicioLineas(int32_t Limite) const {
    double Mejor = -1.7e308;
    int32_t Inicio = 0;
    const int32_t Orientacion = C.GetOrientacion();
    for (int32_t I = 1; I <= N; ++I) {
      // A later line must be longer by more than 1e-9 to win, so of two equal sides the first is
      // kept and rounding does not move the start.
      if (EsLinea(I, 0) && Largo(I) > Mejor + 1e-9) {
        Mejor = Largo(I);
        Inicio = I;
        continue;
      }
      if (TArco *A = Arco(I); A && A->GetOrientacion() != Orientacion)
        return 0;
      // A line that improves the maximum skips this test, so callers still have to check N
      // themselves.
      if (I > Limite)
        return 0;
    }
    return Inicio;
  }

  bool RectanguloRed(TContornoStd &R) const {
    const int32_t S = InicioLineas(8);
    if (S == 0 || N != 8)
      return false;
    for (int32_t K : {1, 3, 5, 7})
      if (!Arco(S, K))
        return false;
    for (int32_t K : {2, 4, 6})
      if (!EsLinea(S, K))
        return false;
    // S is the longest line, so lines lie at even offsets and corner arcs at odd ones.
    if (!Igual(Largo(S), Largo(S, 4)) || !Igual(Largo(S, 2), Largo(S, 6)) || !Igual(AnguloIni(S, 0, 2), Pi / 2) ||
        !Tangentes(S))
      return false;
    const double Radio = Arco(S, 1)->GetRadio();
    // The straight sides stop where the corners begin, so a radius is added at each end: lines of
    // 30 and 10 with radius 5 give 40 by 20.
    R = TContornoStd::Create(stdRectanguloRed, Largo(S) + 2 * Radio, Largo(S, 2) + 2 * Radio, Radio,
                             Seg(S)->GetTanIni().GetAngulo(), 0, Centro());
    return true;
  }

  bool Elongado(TContornoStd &R) const {
    const int32_t S = InicioLineas(4);
    if (S == 0 || N != 4 || !Arco(S, 1) || !Arco(S, 3) || !EsLinea(S, 2))
      return false;
    if (!Igual(Largo(S), Largo(S, 2)) || !Igual(AnguloIni(S, 0, 2), Pi) || !Tangentes(S))
      return false;
    const double Radio = Arco(S, 1)->GetRadio();
    // The half-turn ends add one radius each to the length: lines of 20 with radius 10 give 40 by
    // 20.
    R = TContornoStd::Create(stdElongado, Largo(S) + 2 * Radio, 2 * Radio, Radio, Seg(S)->GetTanIni().GetAngulo(),
                             0, Centro());
    return true;
  }

  bool ElongadoCurvo(TContornoStd &R) const {
    int32_t S = 0;
    const int32_t Orientacion = C.GetOrientacion();
    for (int32_t I = 1; I <= N; ++I) {
      if (I > 4)
        return false;
      TArco *A = Arco(I);
      if (!A)
        return false;
      // Exactly one arc may turn against the contour: the inner one. It becomes the start S, which
      // puts the outer arc at offset 2 and the end caps at 1 and 3.
      if (A->GetOrientacion() == -Orientacion) {
        if (S != 0)
          return false;
        S = I;
      }
    }
    if (S == 0 || N != 4 || !Tangentes(S))
      return false;
    TArco *Interior = Arco(S);
    const double Exterior = Arco(S, 2)->GetRadio();
    // Here Largo holds the outer radius and Ancho the radial width: radii 30 and 20 give 30, 10
    // and a Radio of 20. The angles are the inner arc's own start and signed sweep.
    R = TContornoStd::Create(stdElongadoCurvo, Exterior, Exterior - Interior->GetRadio(), Interior->GetRadio(),
                             Interior->GetAngIni(), Interior->GetAngInc(), Interior->GetCentro());
    return true;
  }

private:
  TContorno &C;
  int32_t N;
};

// The point is where the segment starts; it ends at the start of the next step, and the last step
// closes on the first.
struct TPaso {
  double X, Y, AngInc; // AngInc 0: a line
};

std::unique_ptr<TContorno> Generar(TVix *Vix, std::initializer_list<TPaso> Pasos) {
  auto C = std::make_unique<TContorno>(Vix);
  for (const TPaso &P : Pasos) {
    if (P.AngInc == 0)
      C->GetSegmentos()->Agregar(std::make_unique<TLinea>(Vix, TRPoint{P.X, P.Y}));
    else
      C->GetSegmentos()->Agregar(std::make_unique<TArco>(Vix, P.X, P.Y, P.AngInc));
  }
  return C;
}
} // namespace

void TContorno::CalcularStd() {
  // stdNinguno records that the search ran without a match, unlike the default stdNoCalculado.
  Std = TContornoStd{};
  Std.Tipo = stdNinguno;
  if (TipoTopol == ttCable || Segmentos->Contador() == 0)
    return;
  TReconocedor R(*this);
  TContornoStd Hallado;
  // The five tests demand different counts or kinds of segments, so at most one can match and
  // their order does not affect the result.
  if (R.Circulo(Hallado) || R.Rectangulo(Hallado) || R.RectanguloRed(Hallado) || R.Elongado(Hallado) ||
      R.ElongadoCurvo(Hallado))
    Std = Hallado;
}

std::unique_ptr<TContorno> TContorno::Circulo(TVix *Vix, double R) {
  // Two half turns are needed because an arc given by its end points and sweep cannot describe a
  // full circle: its chord would be zero.
  auto C = Generar(Vix, {{-R, 0, -Pi}, {R, 0, -Pi}});
  C->Orientacion = -1;
  return C;
}

std::unique_ptr<TContorno> TContorno::Rectangulo(TVix *Vix, double L, double A) {
  auto C = Generar(Vix, {{-L / 2, -A / 2, 0}, {-L / 2, A / 2, 0}, {L / 2, A / 2, 0}, {L / 2, -A / 2, 0}});
  C->Orientacion = -1;
  return C;
}

std::unique_ptr<TContorno> TContorno::RectanguloRed(TVix *Vix, double L, double A, double R) {
  const double l = L / 2, a = A / 2;
  // R must not exceed half of L or A, or the straight sides would run backwards.
  auto C = Generar(Vix, {{-l, a - R, -Pi / 2},
                         {-l + R, a, 0},
                         {l - R, a, -Pi / 2},
                         {l, a - R, 0},
                         {l, -a + R, -Pi / 2},
                         {l - R, -a, 0},
                         {-l + R, -a, -Pi / 2},
                         {-l, -a + R, 0}});
  C->Orientacion = -1;
  return C;
}

std::unique_ptr<TContorno> TContorno::Elongado(TVix *Vix, double D1, double D2, double Angulo) {
  // The order of D1 and D2 does not matter: the long axis lies along x until the turn by Angulo.
  const double Grande = D2 <= D1 ? D1 : D2, Chico = D2 <= D1 ? D2 : D1;
  const double r = Chico / 2, d = (Grande - Chico) / 2;
  auto C = Generar(Vix, {{-d, -r, -Pi}, {-d, r, 0}, {d, r, -Pi}, {d, -r, 0}});
  C->Rotar(Angulo);
  C->Orientacion = -1;
  return C;
}

std::unique_ptr<TContorno> TContorno::ElongadoCurvo(TVix *Vix, double R1, double R2, double AngIni,
                                                     double AngInc) {
  // e is the upper end of the sweep whatever its sign, so the outer arc can run clockwise from e
  // to e - w. From 0, a sweep of Pi / 2 gives e = Pi / 2, and one of -Pi / 2 gives e = 0.
  const double e = AngInc <= 0 ? AngIni : AngIni + AngInc, w = std::fabs(AngInc);
  auto P = [](double R, double T) { return TRPoint{R * std::cos(T), R * std::sin(T)}; };
  const TRPoint A = P(R2, e), B = P(R1, e), D = P(R1, e - w), E = P(R2, e - w);
  // The inner arc returns with +w, against the clockwise contour, which is the mark the recogniser
  // looks for; the caps bulge outwards beyond both ends.
  auto C = Generar(Vix, {{A.X, A.Y, -Pi}, {B.X, B.Y, -w}, {D.X, D.Y, -Pi}, {E.X, E.Y, w}});
  C->Orientacion = -1;
  return C;
}
