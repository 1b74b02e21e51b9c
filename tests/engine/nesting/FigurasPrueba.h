// FigurasPrueba.h - small figures for the nesting tests, and the
// independent reading of results: the placed outlines themselves, tested
// pair by pair by an exact overlap test that shares nothing with the engine
// (SolapeIndependiente.h), and united by the kernel (no overlap: the
// union's area is the sum of theirs).
#pragma once

#include "nesting/Figura.h"
#include "nesting/Hodografo.h"
#include "nesting/Ubicacion.h"

#include "SolapeIndependiente.h"

#include <vector>

namespace MotorUbi::Prueba {

inline ACoordenada Rect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}, {X1, Y1}};
}

inline ACoordenada Hueco(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  ACoordenada P = Rect(X1, Y1, X2, Y2);
  InvertirPuntos(P);
  return P;
}

struct TFormaPrueba {
  std::vector<ACoordenada> Contornos;
  int32_t Copias = 1;
  int32_t Paso = 0;
  int32_t Reflexion = 0;
  bool Puzle = true;
  bool Relleno = false;
  int32_t MulRelleno = 0;
  int32_t Sangria = 0;
};

inline AFigura Figuras(const std::vector<TFormaPrueba> &Formas) {
  AFigura Figs;
  int32_t Dueno = 1;
  for (const TFormaPrueba &F : Formas) {
    TFigura G;
    for (const ACoordenada &C : F.Contornos) G.AddCon(C);
    G.MulPuzle = F.Copias;
    G.SetRotacion(F.Paso);
    G.SetReflexion(F.Reflexion);
    G.SetSangria(F.Sangria);
    G.Puzle = F.Puzle;
    G.Relleno = F.Relleno;
    G.MulRelleno = F.MulRelleno;
    G.Dueno = Dueno++;
    Figs.push_back(G);
  }
  return Figs;
}

inline const TFigura &PorDueno(const AFigura &Figs, int32_t Dueno) { return Figs[size_t(Dueno - 1)]; }

// The placed figures' own outlines (not grown), as hodographs to unite.
inline AHodografo Colocadas(const AFigura &Figs, const AUbicacion &Ubis) {
  AUbicacion Sueltas, Copia = Ubis;
  DesglosarMatrices(Copia, Sueltas);
  AHodografo Piezas;
  for (const TUbicacion &U : Sueltas) {
    THodografo H;
    for (const TContorno &C : PorDueno(Figs, U.Figura).GetUnion()) H.Contornos.push_back(((C > U.Reflexion) < U.Rotacion) + U.Pos);
    Piezas.push_back(H);
  }
  return Piezas;
}

inline int64_t Area(const THodografo &H) {
  int64_t A = 0;
  for (const TContorno &C : H.Contornos) A += C.GetArea();
  return A;
}

inline const std::vector<ACoordenada> LTromino{Rect(0, 0, 20, 10), Rect(0, 10, 10, 20)};
inline const std::vector<ACoordenada> Anillo{Rect(0, 0, 100, 100), Hueco(20, 20, 80, 80)};
inline const std::vector<ACoordenada> Disco{{{10, 0}, {0, 10}, {0, 40}, {10, 50}, {40, 50}, {50, 40}, {50, 10}, {40, 0}, {10, 0}}};

// The area the placed outlines lose when united: 0 when none overlaps.
inline int64_t AreaSolapada(const AFigura &Figs, const AUbicacion &Ubis) {
  const AHodografo Piezas = Colocadas(Figs, Ubis);
  int64_t Suma = 0;
  for (const THodografo &H : Piezas) Suma += Area(H);
  return Suma - Area(THodografo::Union(Piezas, int32_t(Piezas.size()) - 1));
}

// Pairs of placed outlines that overlap, by the independent exact test.
inline int32_t ParesSolapados(const AFigura &Figs, const AUbicacion &Ubis) {
  const AHodografo Piezas = Colocadas(Figs, Ubis);
  int32_t N = 0;
  for (size_t A = 0; A < Piezas.size(); ++A)
    for (size_t B = A + 1; B < Piezas.size(); ++B) {
      const TRectangulo I = Piezas[A].GetRect() & Piezas[B].GetRect();
      if (I.X1 < I.X2 && I.Y1 < I.Y2 && SolapeIndependiente::Solapan(Piezas[A].Contornos, Piezas[B].Contornos)) ++N;
    }
  return N;
}

} // namespace MotorUbi::Prueba
