// Geometria.h - a job with a shape and its contours, builders of contours
// from points, and a drawing device that records world primitives.
#pragma once

#include "geometry/Contorno.h"
#include "geometry/Dibujo.h"
#include "model/Forma.h"
#include "model/Vixorio.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace prueba {

constexpr double Pi = std::numbers::pi;

// A shape whose reference text is fixed, so that texts built on it read plainly.
// Its collection stands in for a piece: it notifies while it is in one.
class TFormaPrueba : public TForma {
public:
  using TForma::TForma;
  std::string Referencia() const override { return "Forma3"; }
  bool PuedeNotificar() const override { return TItemTopol::PuedeNotificar(); }
  void CambioGeometria() override { ++Cambios; }
  int Cambios = 0;
};

// One vertex of a contour: its point and, for an arc, the included angle
// to the next vertex (0 for a straight segment).
struct TVertice {
  double X, Y, AngInc = 0;
};

// A job whose contours live in one shape; AlModificar is logged. The shape
// sits in a collection of its own, so that its contours can notify.
struct TJobGeom {
  TVix Vix;
  TColeDe<TFormaPrueba> Formas{&Vix};
  TFormaPrueba &Forma = *Formas.Agregar();
  TContornos Contornos{&Vix, &Forma};
  std::vector<TObjeto *> Avisos;

  TJobGeom() {
    Vix.AlModificar = [this](TObjeto *O) { Avisos.push_back(O); };
  }

  // A contour made of the vertices, not yet in the shape.
  std::unique_ptr<TContorno> Suelto(const std::vector<TVertice> &Vertices, TTipoTopol Tipo = ttExterior) {
    auto C = std::make_unique<TContorno>(&Vix);
    C->SetTipoTopol(Tipo);
    for (const TVertice &V : Vertices) {
      if (V.AngInc == 0)
        C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&Vix, TRPoint{V.X, V.Y}));
      else
        C->GetSegmentos()->Agregar(std::make_unique<TArco>(&Vix, TRPoint{V.X, V.Y}, V.AngInc));
    }
    return C;
  }

  // The same contour in the shape, with one simple reference at the origin.
  TContorno *Contorno(const std::vector<TVertice> &Vertices, TTipoTopol Tipo = ttExterior) {
    auto *C = static_cast<TContorno *>(Contornos.Agregar(Suelto(Vertices, Tipo)));
    C->GetRefs()->Agregar(std::make_unique<TRefCon>(&Vix, 0.0, 0.0));
    return C;
  }

  // Counts the notifications of Obj.
  int AvisosDe(const TObjeto *Obj) const {
    int N = 0;
    for (const TObjeto *O : Avisos)
      N += O == Obj;
    return N;
  }
};

// The unit square, counter-clockwise from the origin.
inline std::vector<TVertice> CuadradoAntihorario() { return {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; }
inline std::vector<TVertice> CuadradoHorario() { return {{0, 0}, {0, 1}, {1, 1}, {1, 0}}; }
// A circle of radius 1 about the origin made of two clockwise half circles.
inline std::vector<TVertice> CirculoHorario() { return {{1, 0, -Pi}, {-1, 0, -Pi}}; }

// Records the world primitives and the contour hook; draws nothing.
class TDibujoGrabador : public TDibujo {
public:
  struct TTrazo {
    std::string Op;
    std::vector<double> Args;
  };
  std::vector<TTrazo> Trazos;
  int Contornos = 0;

  TDibujoGrabador() : TDibujo(nullptr) {
    SetCanvasView({0, 0, 1000, 1000});
    SetCanvasClip({0, 0, 1000, 1000});
    SetRealView({-100, -100, 100, 100});
  }

  using TDibujo::Arco;
  using TDibujo::Circulo;
  using TDibujo::Linea;
  void Linea(double X1, double Y1, double X2, double Y2) override { Trazos.push_back({"Linea", {X1, Y1, X2, Y2}}); }
  void Arco(double Cx, double Cy, double X1, double Y1, double X2, double Y2, double Radio, double AngIni,
            double AngInc) override {
    Trazos.push_back({"Arco", {Cx, Cy, X1, Y1, X2, Y2, Radio, AngIni, AngInc}});
  }
  void Circulo(double Cx, double Cy, double Radio) override { Trazos.push_back({"Circulo", {Cx, Cy, Radio}}); }
  void Contorno(TContorno *Con, const TRPoint &Offset, const TTrMat &M) override {
    ++Contornos;
    TDibujo::Contorno(Con, Offset, M);
  }
};

inline void ExpectPunto(const TRPoint &Obtenido, const TRPoint &Esperado, const std::string &Caso,
                        double Tol = 1e-9) {
  EXPECT_NEAR(Obtenido.X, Esperado.X, Tol) << Caso;
  EXPECT_NEAR(Obtenido.Y, Esperado.Y, Tol) << Caso;
}

} // namespace prueba
