// NotificacionFormasTest.cpp - the end of a change batch with observers that
// read shapes: a shape's length builds its nesting figure in a batch of its
// own, opened while the queue of the outer batch is being delivered; and
// drawings of lines are joined by deleting the contours of single segments,
// whose queued collections outlive them until the batch ends.
#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/Segmento.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Pares(const std::vector<std::string> &Lineas) {
  std::string T = "0\nSECTION\n2\nENTITIES\n";
  for (const std::string &L : Lineas)
    T += L;
  return T + "0\nENDSEC\n0\nEOF\n";
}
std::string Linea(double X1, double Y1, double X2, double Y2) {
  return "0\nLINE\n8\n0\n10\n" + std::to_string(X1) + "\n20\n" + std::to_string(Y1) + "\n11\n" +
         std::to_string(X2) + "\n21\n" + std::to_string(Y2) + "\n";
}
std::string Arco(double X, double Y, double R, double A1, double A2) {
  return "0\nARC\n8\n0\n10\n" + std::to_string(X) + "\n20\n" + std::to_string(Y) + "\n40\n" + std::to_string(R) +
         "\n50\n" + std::to_string(A1) + "\n51\n" + std::to_string(A2) + "\n";
}

// A triangle of three lines; a slot 20 x 10 of two lines and two half arcs.
const std::string Triangulo = Pares({Linea(0, 0, 40, 0), Linea(40, 0, 0, 30), Linea(0, 30, 0, 0)});
const std::string Ranura =
    Pares({Linea(0, 0, 20, 0), Arco(20, 5, 5, 270, 90), Linea(20, 10, 0, 10), Arco(0, 5, 5, 90, 270)});

struct TArchivo {
  std::filesystem::path Ruta;
  TArchivo(const std::string &Nombre, const std::string &Texto)
      : Ruta(std::filesystem::temp_directory_path() / (Nombre + std::to_string(::getpid()) + ".dxf")) {
    std::ofstream(Ruta, std::ios::binary) << Texto;
  }
  ~TArchivo() { std::filesystem::remove(Ruta); }
};

// An observer like the job window's inspector: on every notification it
// reads every piece's length, which builds a shaped piece's figure.
struct TObservador {
  TVix &Vix;
  int32_t Avisos = 0;
  double Largo = 0;
  explicit TObservador(TVix &V) : Vix(V) {
    Vix.AlModificar = [this](TObjeto *) {
      ++Avisos;
      for (int32_t I = 1; I <= Vix.GetPiezas()->Contador(); ++I)
        Largo = Vix.GetPieza(I)->GetLargo();
    };
  }
};

} // namespace

TEST(NotificacionFormas, ImportOfLinesWithAnObserverThatReadsTheLength) {
  struct TCaso {
    const char *Nombre;
    const std::string &Texto;
    double Largo, Area;
  } Casos[] = {
      {"triangulo", Triangulo, 40, 600},
      {"ranura", Ranura, 30, 200 + 25 * std::numbers::pi},
  };
  for (const TCaso &C : Casos) {
    SCOPED_TRACE(C.Nombre);
    TVix Vix;
    TObservador Obs(Vix);
    TArchivo A(C.Nombre, C.Texto);
    Vix.ImportarDXF(A.Ruta.string());
    ASSERT_EQ(Vix.GetPiezas()->Contador(), 1);
    TForma *F = Vix.GetPieza(1)->GetForma();
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->GetContornos()->Contador(), 1) << "the lines are joined into one contour";
    EXPECT_GT(Obs.Avisos, 0);
    EXPECT_NEAR(Obs.Largo, C.Largo, 1e-6) << "the observer read the shaped piece while it was notified";
    EXPECT_NEAR(F->GetAreaMed(), C.Area, 1e-3);
  }
}

// A batch closed by an observer during the delivery leaves its queue to the
// delivery under way: every change is delivered once, after the observer
// returns, and an object deleted in the inner batch is freed but never
// notified.
TEST(NotificacionFormas, BatchClosedInsideANotificationIsDeliveredByTheOuterOne) {
  TVix Vix;
  TPieza *A = Vix.GetPiezas()->Agregar();
  TPieza *B = Vix.GetPiezas()->Agregar();
  TPieza *C = Vix.GetPiezas()->Agregar();
  std::vector<TObjeto *> Avisados;
  bool Dentro = false, Reentrada = false;
  Vix.AlModificar = [&](TObjeto *O) {
    Reentrada = Reentrada || Dentro;
    Dentro = true;
    Avisados.push_back(O);
    if (O == A) {
      TLoteCambios Lote(&Vix);
      B->SetDesc("cambiada dentro");
      Vix.GetPiezas()->Eliminar(C->GetID());
    }
    Dentro = false;
  };
  {
    TLoteCambios Lote(&Vix);
    A->SetDesc("a");
    C->SetDesc("c");
  }
  EXPECT_FALSE(Reentrada) << "no notification runs inside another one";
  EXPECT_EQ(std::count(Avisados.begin(), Avisados.end(), A), 1);
  EXPECT_EQ(std::count(Avisados.begin(), Avisados.end(), B), 1) << "the inner change is delivered afterwards";
  EXPECT_EQ(std::count(Avisados.begin(), Avisados.end(), C), 0) << "C was deleted before its turn came";
  EXPECT_EQ(Vix.GetPiezas()->Contador(), 2);
  // Nothing is left waiting for the next batch.
  Avisados.clear();
  { TLoteCambios Lote(&Vix); }
  EXPECT_TRUE(Avisados.empty());
}

// A contour of no collection (a working copy) is freed at once, while its
// collection of queued segments waits for the end of the batch: the segments
// neither reach the observer nor ask their freed contour.
TEST(NotificacionFormas, SegmentsOfAFreedContourAreNotNotified) {
  TVix Vix;
  std::vector<TObjeto *> Avisados;
  Vix.AlModificar = [&](TObjeto *O) { Avisados.push_back(O); };
  std::vector<TObjeto *> Segmentos;
  {
    TLoteCambios Lote(&Vix);
    auto K = std::make_unique<TContorno>(&Vix);
    for (const TRPoint &Q : {TRPoint{0, 0}, TRPoint{10, 0}, TRPoint{0, 10}})
      Segmentos.push_back(K->GetSegmentos()->Agregar(std::make_unique<TLinea>(&Vix, Q)));
    for (int32_t I = 1; I <= K->GetSegmentos()->Contador(); ++I)
      K->GetSeg(I)->Trasladar({5, 5});
  }
  for (TObjeto *S : Segmentos)
    EXPECT_EQ(std::count(Avisados.begin(), Avisados.end(), S), 0);
}
