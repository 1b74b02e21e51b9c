// PuntoTest.cpp - points: change reports, rectangles, comparison, selection,
// transformations, properties and the record.
#include "Geometria.h"

#include "geometry/Punto.h"
#include "model/Flujo.h"
#include "model/VixExcepciones.h"

#include <string>

using namespace prueba;

namespace {

// Checks how points report changes and selection, and how they compare, transform, expose
// properties and pass through a record. The job below is built anew in each test and counts what
// its Vix announces: Avisos rises only for notifications about points, Selecciones for every
// selection event. Points added to Puntos can notify, while points made on the stack belong to no
// collection and stay silent. Tests that count therefore use the collection, and most checks of
// plain values use loose points.
struct TJobPuntos {
  TVix Vix;
  TColeDe<TPunto> Puntos{&Vix};
  int Avisos = 0;
  int Selecciones = 0;
  TJobPuntos() {
    Vix.AlModificar = [this](TObjeto *O) { Avisos += dynamic_cast<TPunto *>(O) != nullptr; };
    Vix.AlSeleccionar = [this](TObjeto *) { ++Selecciones; };
  }
};

TEST(Punto, AChangeIsReportedOnceUntilTheRectangleIsRead) {
  TJobPuntos J;
  TPunto *P = J.Puntos.Agregar(std::make_unique<TPunto>(&J.Vix, 2.0, 3.0));
  // Adding the point may itself report, so the rectangle is read to arm the next report and the
  // counter is cleared after that.
  P->GetRect();
  J.Avisos = 0;
  P->SetX(4);
  P->SetX(5);
  EXPECT_EQ(J.Avisos, 1) << "the second change waits for the rectangle to be read";
  EXPECT_EQ(P->GetRect().X1, 5) << "the rectangle still follows every change";
  P->SetX(6);
  EXPECT_EQ(J.Avisos, 2) << "reading the rectangle re-arms the report";
}

// The value still changes, (7, 8) + (1, 1) = (8, 9), and so does the rectangle; just the
// notification is missing, and the point does not count as enabled.
TEST(Punto, APointOutsideACollectionNeverNotifies) {
  TJobPuntos J;
  TPunto P(&J.Vix, 1.0, 1.0);
  P.SetVec({7, 8});
  P.Trasladar({1, 1});
  EXPECT_EQ(J.Avisos, 0);
  EXPECT_TRUE(P.GetRect() == (TRRect{8, 9, 8, 9}));
  EXPECT_FALSE(P.Habilitado());
}

TEST(Punto, RectangleOfAPointAndOfNothing) {
  TJobPuntos J;
  TPunto P(&J.Vix, 2.0, 3.0);
  TRRect R = P.GetRect();
  EXPECT_EQ(R.X1, 2);
  EXPECT_EQ(R.Y1, 3);
  EXPECT_EQ(R.X2, 2);
  EXPECT_EQ(R.Y2, 3);
  TContorno Vacio(&J.Vix);
  R = Vacio.GetRect();
  EXPECT_TRUE(R.X1 == 0 && R.Y1 == 0 && R.X2 == 0 && R.Y2 == 0) << "an empty result reads as a zero rectangle";
}

// The cases bracket the tolerance between 0.00005 and 0.0002. Coordinates are stored as singles,
// whose spacing near 10 is about 0.000001, so rounding cannot move a case to the other side.
TEST(Punto, ComparisonToleratesAHundredthOfAThousandth) {
  TJobPuntos J;
  struct {
    const char *Nombre;
    double DX;
    bool Igual;
  } Casos[] = {{"0.00005 apart", 0.00005, true}, {"0.0002 apart", 0.0002, false}, {"same", 0, true}};
  for (const auto &C : Casos) {
    TPunto A(&J.Vix, 10.0, 1.0), B(&J.Vix, 10.0 + C.DX, 1.0);
    EXPECT_EQ(A.IgualGeom(B), C.Igual) << C.Nombre;
  }
  TItemGeom Otro(&J.Vix);
  TPunto A(&J.Vix, 0.0, 0.0);
  EXPECT_FALSE(A.IgualGeom(Otro)) << "a point is never equal to something that is not a point";
}

TEST(Punto, CoordinatesAreSingles) {
  TJobPuntos J;
  TPunto P(&J.Vix);
  // 0.1f widened to double is not 0.1, so the checks compare with the widened single. SetVec takes
  // doubles and has to narrow them in the same way.
  P.SetX(0.1f);
  EXPECT_EQ(P.GetVec().X, static_cast<double>(0.1f));
  P.SetVec({0.1, 0.2});
  EXPECT_EQ(P.GetVec().Y, static_cast<double>(0.2f));
  EXPECT_EQ(P.GetProp(128).GetTipo(), TTipoVar::Single);
}

TEST(Punto, SelectionFiresOnlyOnRealChanges) {
  TJobPuntos J;
  TPunto *P = J.Puntos.Agregar(std::make_unique<TPunto>(&J.Vix, 0.0, 0.0));
  P->SetSeleccionado(false);
  EXPECT_EQ(J.Selecciones, 0) << "deselecting an unselected point";
  P->SetSeleccionado(true);
  P->SetSeleccionado(true);
  EXPECT_EQ(J.Selecciones, 1);
  // Deleting a selected point fires the selection event once more, which takes the count from 1 to
  // 2. P is dangling from here on.
  J.Puntos.Eliminar(1);
  EXPECT_EQ(J.Selecciones, 2) << "a deleted point is deselected first";
  TPunto Q(&J.Vix);
  Q.SetSeleccionado(true);
  std::unique_ptr<TObjeto> C = Q.Copia();
  EXPECT_FALSE(static_cast<TPunto *>(C.get())->GetSeleccionado()) << "a copy is not selected";
}

// Reflejar takes the angle of the mirror line through the origin: at Pi / 4 the coordinates of (2,
// 1) swap to (1, 2). The 1e-6 margin absorbs the rounding to singles.
TEST(Punto, TransformationsAboutTheOrigin) {
  TJobPuntos J;
  struct {
    const char *Nombre;
    void (*Aplicar)(TPunto &);
    TRPoint Esperado;
  } Casos[] = {
      {"rotate a quarter turn", [](TPunto &P) { P.Rotar(Pi / 2); }, {-1, 2}},
      {"scale by 2", [](TPunto &P) { P.Escalar(2); }, {4, 2}},
      {"scale by -1", [](TPunto &P) { P.Escalar(-1); }, {-2, -1}},
      {"mirror in the X axis", [](TPunto &P) { P.Reflejar(0); }, {2, -1}},
      {"mirror in the diagonal", [](TPunto &P) { P.Reflejar(Pi / 4); }, {1, 2}},
      {"mirror in the Y axis", [](TPunto &P) { P.Reflejar(Pi / 2); }, {-2, 1}},
      {"translate", [](TPunto &P) { P.Trasladar({1, 1}); }, {3, 2}},
  };
  for (const auto &C : Casos) {
    // A new point for each case, so the transformations do not build on each other.
    TPunto P(&J.Vix, 2.0, 1.0);
    C.Aplicar(P);
    ExpectPunto(P.GetVec(), C.Esperado, C.Nombre, 1e-6);
  }
}

// The base item raises for each operation and names its class in the message. A point overrides
// Dibujar to do nothing instead, so a drawing can visit it without an exception.
TEST(Punto, ItemsWithoutGeometryRefuseTransformations) {
  TJobPuntos J;
  TItemGeom G(&J.Vix);
  TDibujoGrabador D;
  try {
    G.Rotar(1);
    FAIL() << "Rotar should raise";
  } catch (const EAccionInvalida &E) {
    EXPECT_EQ(E.Message(), "Acción no permitida para objeto TItemGeom");
  }
  EXPECT_THROW(G.Escalar(2), EAccionInvalida);
  EXPECT_THROW(G.Reflejar(0), EAccionInvalida);
  EXPECT_THROW(G.Trasladar({1, 1}), EAccionInvalida);
  EXPECT_THROW(G.Dibujar(D), EAccionInvalida);
  TPunto P(&J.Vix);
  P.Dibujar(D);
  EXPECT_TRUE(D.Trazos.empty()) << "a point draws nothing";
}

TEST(Punto, Properties) {
  TJobPuntos J;
  TPunto *P = J.Puntos.Agregar(std::make_unique<TPunto>(&J.Vix, 2.0, 3.0));
  // Property 128 is X and 129 is Y. Text is converted to a number, and a failed conversion must
  // throw before anything is stored.
  P->SetProp(128, Variant("12.5"));
  P->SetProp(129 | mpSegmento, Variant(4.0));
  EXPECT_EQ(P->GetX(), 12.5f);
  EXPECT_EQ(P->GetY(), 4.0f) << "the segment bit is ignored";
  EXPECT_ANY_THROW(P->SetProp(128, Variant("doce")));
  EXPECT_EQ(P->GetX(), 12.5f) << "an unreadable value leaves the point";
  // Property 149 sets both coordinates at once; 141 and 159 are derived from the rectangle, and
  // 159 refuses to be written.
  P->SetProp(149, Variant::Vector(1, 2));
  Variant V = P->GetProp(149);
  EXPECT_TRUE(V.EsVector());
  EXPECT_EQ(V.VecX(), 1);
  EXPECT_EQ(V.VecY(), 2);
  EXPECT_EQ(P->GetProp(141).VecY(), 2) << "the centre of the rectangle";
  EXPECT_EQ(P->GetProp(159).HighBound(1), 2) << "the rectangle as a 2 x 2 array";
  EXPECT_THROW(P->GetProp(28), EPropInvalida);
  EXPECT_THROW(P->SetProp(159, Variant(1)), EPropInvalida);
  AByte Codes;
  P->Props(Codes);
  // Guards the iterator end() - 5 below. Just the last five codes are compared, because others may
  // come before them.
  ASSERT_GE(Codes.size(), 5u);
  EXPECT_EQ(std::vector<uint8_t>(Codes.end() - 5, Codes.end()), (std::vector<uint8_t>{159, 141, 149, 128, 129}));
  EXPECT_EQ(P->Referencia().front(), '(');
}

// Both values are exact in a single, so the round trip loses nothing, and the reader must end
// precisely where the writer stopped.
TEST(Punto, RecordRoundTripAndDamage) {
  TJobPuntos J;
  TPunto P(&J.Vix, 1.25, -7.5);
  TWriter W;
  P.Write(W);
  std::string Bytes(W.Datos());
  TReader R(Bytes);
  TPunto Q(&J.Vix);
  Q.Read(R, TVix::IDVERSION);
  EXPECT_TRUE(R.FinDeDatos());
  EXPECT_TRUE(Q.IgualGeom(P));

  TWriter Malo;
  // Writes the base item's part first so that the reader reaches the coordinates, where the NaN
  // must be rejected.
  TItem(&J.Vix).Write(Malo);
  Malo.WriteSingle(std::nanf(""));
  Malo.WriteSingle(0);
  std::string MalosBytes(Malo.Datos());
  TReader RM(MalosBytes);
  EXPECT_THROW(Q.Read(RM, TVix::IDVERSION), EArchivoCorrupto) << "a coordinate that is no number";
}

} // namespace
