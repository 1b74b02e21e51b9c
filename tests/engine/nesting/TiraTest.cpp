// TiraTest.cpp - nesting onto a strip: exact fits of squares, dominoes and
// half squares, with and without kerf, over the shortest strip that takes
// every piece and over one run of an unbounded length. Every result is read
// by the independent exact overlap test.
#include "Tira.h"

#include "engine/nesting/FigurasPrueba.h"

#include <gtest/gtest.h>

#include <string>

using namespace MotorUbi;
using namespace MotorUbi::Prueba;

namespace {

struct TAjuste {
  const char *Nombre;
  std::vector<TFormaPrueba> Formas;
  int32_t Ancho;
};

const std::vector<TAjuste> Ajustes{
    {"squares a quarter of the strip wide", {{{Rect(0, 0, 100, 100)}, 8, 90}}, 400},
    {"squares, dominoes and half squares three squares wide",
     {{{Rect(0, 0, 100, 100)}, 3, 90}, {{Rect(0, 0, 200, 100)}, 3, 90}, {{Rect(0, 0, 100, 50)}, 6, 90}},
     300},
};

TEST(Tira, ExactFitsFillTheStripAtKerfZeroAndNeverOverlap) {
  for (const TAjuste &A : Ajustes)
    for (const int32_t Sangria : {0, 3})
      for (const bool Minima : {true, false}) {
        const std::string Caso = std::string(A.Nombre) + ", kerf " + std::to_string(Sangria) +
                                 (Minima ? ", shortest strip" : ", unbounded length");
        std::vector<TFormaPrueba> Formas = A.Formas;
        int64_t Area = 0, Largo = 0;
        for (TFormaPrueba &F : Formas) {
          F.Sangria = Sangria;
          const TRectangulo R = TContorno(F.Contornos[0]).GetRect();
          Area += R.Area() * F.Copias;
          Largo += std::max(R.Largo(), R.Ancho()) * F.Copias;
        }
        const AFigura Figs = Figuras(Formas);
        const TDescriptorUbi D = Tira::Modelo(A.Ancho);
        Tira::TCorrida C;
        if (Minima) {
          C = Tira::TiraMinima(Figs, D, int32_t(Largo)).Corrida;
        } else {
          TDescriptorUbi L = D;
          L.LargoArea = int32_t(Largo);
          C = Tira::Correr(Figs, L);
        }
        AFigura Usadas = Figs;
        EliminarHods(Usadas);
        EXPECT_TRUE(C.Completa) << Caso << ": " << C.Colocadas << " placed " << C.Fallo;
        EXPECT_EQ(ParesSolapados(Figs, C.Desc.Ubis), 0) << Caso;
        const double Uso = double(Area) / (double(C.Desc.RectTotal.Largo()) * A.Ancho);
        // Over an unbounded length the least union builds one band as tall
        // as its first pieces; the shortest strip makes it stack.
        if (Sangria == 0 && Minima) EXPECT_DOUBLE_EQ(Uso, 1.0) << Caso << ": length " << C.Desc.RectTotal.Largo();
      }
}

} // namespace
