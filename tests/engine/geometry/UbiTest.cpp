// UbiTest.cpp - poles and placements: rectangles, turns, counts, measures,
// records and drawing.
#include "Geometria.h"

#include "geometry/Polo.h"
#include "geometry/Ubi.h"
#include "model/Flujo.h"
#include "model/Pieza.h"
#include "model/Totales.h"
#include "model/UbiVix.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/VixUtils.h"
#include "nesting/BaseHods.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

using namespace prueba;

namespace {

// A job whose first piece holds a 10 by 20 rectangle with its lower-left
// corner at (3, 4), so that the shape's centre is (8, 14).
struct TJobUbi {
  // Must stay the first member: members are initialised in declaration order, and the constructor
  // takes Pieza from this job.
  TVix Vix;
  // Pieza and Forma only point into the job, which owns them; they are of no use once the piece
  // has been removed.
  TPieza *Pieza;
  TForma *Forma;

  TJobUbi() : Pieza(Vix.GetPiezas()->Agregar()) {
    Pieza->SetForma(std::make_unique<TForma>(&Vix));
    Forma = Pieza->GetForma();
    auto C = std::make_unique<TContorno>(&Vix);
    for (TRPoint P : {TRPoint{3, 4}, TRPoint{13, 4}, TRPoint{13, 24}, TRPoint{3, 24}})
      C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&Vix, P));
    // The contour is moved into the shape, so from here on it is reached through the pointer
    // Agregar returns, which needs a cast to its real type.
    auto *K = static_cast<TContorno *>(Forma->GetContornos()->Agregar(std::move(C)));
    K->GetRefs()->Agregar(std::make_unique<TRefCon>(&Vix, 0.0, 0.0));
  }

  // Each call adds one more placement to the same job, so the order of the calls decides a
  // placement's number.
  TUbiVix *Ubi() { return static_cast<TUbiVix *>(Vix.GetUbisVix()->Agregar()); }
};

void ExpectRect(const TRRect &R, double X1, double Y1, double X2, double Y2, const std::string &Caso) {
  EXPECT_NEAR(R.X1, X1, 1e-4) << Caso;
  EXPECT_NEAR(R.Y1, Y1, 1e-4) << Caso;
  EXPECT_NEAR(R.X2, X2, 1e-4) << Caso;
  EXPECT_NEAR(R.Y2, Y2, 1e-4) << Caso;
}

// Two objects can be compared byte by byte through this. The bytes are copied into a string
// because the writer dies on return.
std::string Registro(const TObjeto &O) {
  TWriter W;
  O.Write(W);
  return std::string(W.Datos());
}

// Records the rectangles besides the world primitives.
class TDibujoUbi : public TDibujoGrabador {
public:
  using TDibujo::Rectangulo;
  // The pen width is noted at the moment of drawing, since the pen is changed back afterwards.
  // Anchos gets an entry for rectangles alone, so its indices do not match those of Trazos.
  void Rectangulo(double X1, double Y1, double X2, double Y2) override {
    Trazos.push_back({"Rectangulo", {X1, Y1, X2, Y2}});
    Anchos.push_back(GetPluma().Ancho);
  }
  // Every point of a figure polygon as a "Punto".
  using TDibujo::Poligono;
  // The points arrive untransformed; the matrix is applied first and the offset after it, so what
  // is recorded are world coordinates.
  void Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &, bool,
                TTipoTopol) override {
    ++Poligonos;
    for (const TRPoint &P : Puntos) {
      const TRPoint Q = P * M + Offset;
      Trazos.push_back({"Punto", {Q.X, Q.Y}});
    }
  }
  std::vector<int32_t> Anchos;
  int Poligonos = 0;
};

} // namespace

TEST(Polo, TheShapeCentreSitsOnThePointTurnedAndMirrored) {
  TJobUbi J;
  // The shape's centre (8, 14) is brought onto (100, 50). With half sizes of 5 and 10 this gives X
  // from 95 to 105 and Y from 40 to 60.
  TPolo P(J.Forma, 100, 50, false, 0);
  ExpectRect(P.GetRect(), 95, 40, 105, 60, "unturned: 10 by 20 about the point");
  P.SetRotacion(90);
  // The point (100, 50) goes to (-50, 100) and the sizes become 20 by 10, hence X from -60 to -40
  // and Y from 95 to 105.
  ExpectRect(P.GetRect(), -60, 95, -40, 105, "a quarter turn swaps the sizes; the point turns about the origin");
  EXPECT_EQ(P.GetRotacion(), 90);

  TPolo Q(J.Forma, 0, 0, true, 90);
  ExpectRect(Q.GetRect(), -10, -5, 10, 5, "mirrored then turned by 90");
  const float G = J.Forma->GetSangria();
  ExpectRect(Q.GetRectDib(), -10 - G, -5 - G, 10 + G, 5 + G, "the drawing rectangle adds the gap");
  EXPECT_THROW(TPolo(nullptr, 0, 0, false, 0), EAccionInvalida);
  // This shape belongs to the job but was never given to a piece, which is enough for the
  // constructor to refuse it.
  TForma Suelta(&J.Vix);
  EXPECT_THROW(TPolo(&Suelta, 0, 0, false, 0), EAccionInvalida) << "a shape without piece places nothing";
}

TEST(Polo, TurnsAndMirrorsKeepWholeDegrees) {
  TJobUbi J;
  TPolo P(J.Forma, 10, 0, false, 300);
  // 300 + 90 = 390, which is brought back to 30. The angle comes in as radians and is stored as
  // whole degrees.
  P.Rotar(Pi / 2);
  EXPECT_EQ(P.GetRotacion(), 30);
  ExpectPunto(P.GetVec(), {0, 10}, "the point turns about the origin", 1e-5);

  TPolo R(J.Forma, 0, 0, false, 90);
  // Mirroring in the X axis negates the rotation and switches the reflection on; both have to
  // change together to describe the mirrored shape.
  R.Reflejar(0);
  EXPECT_EQ(R.GetRotacion(), -90);
  EXPECT_TRUE(R.GetReflexion());

  TPolo S(J.Forma, 1, 0, false, 0);
  S.SetRotacion(360);
  EXPECT_EQ(S.GetRotacion(), 0);
  ExpectPunto(S.GetVec(), {1, 0}, "360 is no turn");
  // The value is first reduced, 450 - 360 = 90, and the point then turns by the difference from
  // the present rotation of 0.
  S.SetRotacion(450);
  EXPECT_EQ(S.GetRotacion(), 90);
  ExpectPunto(S.GetVec(), {0, 1}, "450 turns by 90", 1e-5);

  S.SetIDPuzle(-3);
  EXPECT_EQ(S.GetIDPuzle(), 3);
  // S now stands at (0, 1) with rotation 90, so T differs from it in position alone until its
  // reflection is set.
  TPolo T(J.Forma, 7, 7, false, 90);
  EXPECT_TRUE(S.IgualGeom(T)) << "same shape, rotation and reflection at another point";
  T.SetReflexion(true);
  EXPECT_FALSE(S.IgualGeom(T));
}

TEST(PoloMatriz, CopiesCountsAndRectangle) {
  TJobUbi J;
  // The last four arguments are the steps along X and Y, 30 and -40, and then the counts, 3 and 2.
  TPoloMatriz M(J.Forma, 100, 50, false, 0, 30, -40, 3, 2);
  EXPECT_EQ(M.GetTipo(), tpMatriz);
  EXPECT_EQ(M.GetContador(), 6);
  ExpectPunto(M.GetPunto(4), {130, 10}, "copy 4 is one step along X and one along Y");
  // The last copy stands at (100 + 2 * 30, 50 - 40) = (160, 10) and covers 155 to 165 by 0 to 20.
  // Joined to the first, that gives 95, 0, 165, 60.
  ExpectRect(M.GetRect(), 95, 0, 165, 60, "the first copy joined to the last one (negative Y step)");
  // A count below 1 is raised to 1, leaving 1 * 2 = 2 copies. The rectangle was already read
  // above, so it must be worked out again and not reused.
  M.SetCX(0);
  EXPECT_EQ(M.GetCX(), 1);
  EXPECT_EQ(M.GetContador(), 2);
  ExpectRect(M.GetRect(), 95, 0, 105, 60, "the rectangle follows the count");
  M.Escalar(2);
  EXPECT_FLOAT_EQ(M.GetIY(), -80);
  ExpectPunto(M.GetVec(), {200, 100}, "the point scales with the steps");
}

TEST(Ubi, CountsFollowThePolesAndTheirCopies) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  auto *M = static_cast<TPoloMatriz *>(
      U->GetPolos()->Agregar(std::make_unique<TPoloMatriz>(J.Forma, 0, 0, false, 0, 12, 22, 3, 2)));
  EXPECT_EQ(U->GetMulForma(J.Forma), 6);
  EXPECT_EQ(U->GetTotalFormas(), 6);
  // The change is made on the pole, after it joined the placement. The placement's own totals must
  // follow from 6 to 2 without being told separately.
  M->SetCX(1);
  EXPECT_EQ(U->GetMulForma(J.Forma), 2);
  EXPECT_EQ(U->GetTotalFormas(), 2);
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 50, 50, false, 0));
  EXPECT_EQ(U->GetTotalFormas(), 3);
  // This counts distinct shapes, not copies: three copies of one shape still make 1.
  EXPECT_EQ(U->GetCantFormas(), 1);
  EXPECT_EQ(U->GetListaFormas(), J.Forma->Referencia() + " x3");
  // The matrix pole now has copies at (0, 0) and (0, 22), covering -5 to 5 by -10 to 32. The
  // simple pole covers 45 to 55 by 40 to 60.
  ExpectRect(U->GetRect(), -5, -10, 55, 60, "both poles");
  // Removing a pole can shrink the rectangle, so growing a stored union would not be enough. M
  // pointed to this pole and is not used from here on.
  U->GetPolos()->Eliminar(1);
  EXPECT_EQ(U->GetTotalFormas(), 1);
  ExpectRect(U->GetRect(), 45, 40, 55, 60, "a deleted pole leaves the rectangle");
  U->EliminaForma(J.Forma);
  EXPECT_EQ(U->GetPolos()->Contador(), 0);
  EXPECT_EQ(U->GetCantFormas(), 0);
  EXPECT_EQ(U->GetListaFormas(), "");
}

TEST(Ubi, AreaExtentAndYield) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  U->SetDesc("");
  const TRRect A = U->GetRectArea();
  EXPECT_EQ(A.X1, 0);
  EXPECT_EQ(A.Y1, 0);
  ExpectRect(U->GetRect(), 0, 0, U->GetLargoArea(), U->GetAnchoArea(), "no pole: the area");
  EXPECT_EQ(U->GetAprov(), 0) << "nothing placed";

  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 5, 10, false, 0));
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 25, 10, false, 0));
  // The centres (5, 10) and (25, 10) put the copies at X 0 to 10 and 20 to 30, leaving a gap 10
  // wide that the yield below counts as waste.
  ExpectRect(U->GetRect(), 0, 0, 30, 20, "the union of the poles");
  ExpectRect(U->GetRectExt(), 0, 0, std::max(30.0, U->GetLargoArea()), std::max(20.0, U->GetAnchoArea()),
             "poles and area");
  EXPECT_NEAR(U->GetOX(), 0, 1e-6);
  // Two 10 x 20 copies fill the 30 x 20 rectangle by two thirds.
  EXPECT_NEAR(U->GetAprov(), 400.0 / 600.0, 1e-6);
  EXPECT_NEAR(U->GetAreaMed(), 400, 1e-6);
}

TEST(Ubi, ReferenceOfAJobPlacement) {
  TJobUbi J;
  J.Ubi();
  J.Ubi();
  TUbiVix *U = J.Ubi();
  // Without a description the name is built from the placement's position in the job, here the
  // third; a description takes its place.
  EXPECT_EQ(U->Referencia(), "Ubicación 3");
  U->SetDesc("Chapa");
  EXPECT_EQ(U->Referencia(), "Chapa");
}

TEST(Ubi, CrearPuzleSelGivesTheSelectionANewIdentifier) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  // The two poles with 9 are the ones selected below. Their old identifiers do not count, so the
  // new one is one above the highest of the rest: max(0, 4, 2) + 1 = 5.
  for (int32_t Id : {0, 4, 2, 9, 9}) {
    auto *P = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 0, 0, false, 0)));
    P->SetIDPuzle(Id);
  }
  U->GetPolo(4)->SetSeleccionado(true);
  U->GetPolo(5)->SetSeleccionado(true);
  U->CrearPuzleSel();
  EXPECT_EQ(U->GetPolo(4)->GetIDPuzle(), 5);
  EXPECT_EQ(U->GetPolo(5)->GetIDPuzle(), 5);
  EXPECT_EQ(U->MaxIDPuzle(), 5);
  // The new puzzle lies on the other poles: the snap takes it off them.
  TRPoint D;
  // All five poles stand on the same point, so a zero displacement would leave the selection
  // overlapping the others. D receives the displacement.
  EXPECT_TRUE(U->AjustarPolosSel(D));
  EXPECT_GT(std::max(std::abs(D.X), std::abs(D.Y)), 0);
}

TEST(UbiArchivo, WriteReadWriteGivesTheSameBytes) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  U->SetDesc("Prueba");
  // The two poles together cover a reflection, a negative rotation, a fractional step and a
  // negative one, so that a sign or a flag lost in the file would show.
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 5, 10, true, 270));
  auto *M = static_cast<TPolo *>(
      U->GetPolos()->Agregar(std::make_unique<TPoloMatriz>(J.Forma, 50, 60, false, -90, 12.5, -22, 3, 2)));
  M->SetIDPuzle(7);
  const std::string Bytes = Registro(*U);

  TUbiVix *Leido = J.Ubi();
  TReader R(Bytes);
  Leido->Read(R, TVix::IDVERSION);
  // Reading must consume exactly what was written; bytes left over would shift whatever follows
  // the placement in a larger file.
  EXPECT_TRUE(R.FinDeDatos());
  ASSERT_EQ(Leido->GetPolos()->Contador(), 2);
  EXPECT_EQ(Leido->GetPolo(2)->GetTipo(), tpMatriz);
  EXPECT_EQ(Leido->GetPolo(2)->GetIDPuzle(), 7);
  EXPECT_EQ(Leido->GetPolo(1)->GetForma(), J.Forma);
  // One copy from the simple pole and 3 * 2 from the matrix pole. The totals are right after
  // reading although no pole was added by hand.
  EXPECT_EQ(Leido->GetTotalFormas(), 7);
  EXPECT_EQ(Leido->GetDesc(), "Prueba");
  EXPECT_EQ(Registro(*Leido), Bytes) << "what is read writes back identically";

  // A copy holds copies of the poles and the same counts.
  std::unique_ptr<TObjeto> C = U->Copia();
  auto &Copia = static_cast<TUbiVix &>(*C);
  EXPECT_EQ(Copia.GetTotalFormas(), 7);
  EXPECT_NE(Copia.GetPolo(1), U->GetPolo(1));
  // Each copied pole must point back to the copy; a pointer left on the original would send later
  // changes to the wrong placement.
  EXPECT_EQ(Copia.GetPolo(1)->GetUbi(), &Copia);
}

TEST(UbiArchivo, DamagedRecordsAreRefused) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  U->GetPolos()->Agregar(std::make_unique<TPoloMatriz>(J.Forma, 50, 60, false, 0, 12, 22, 3, 2));
  auto Cambiado = [&](const std::function<void(TWriter &)> &Poner) {
    // The same placement written by hand with one field replaced.
    TWriter W;
    // The qualified call writes only the base part of the record. After it come the number of
    // poles and, for each, its type and its fields.
    U->TItemTopol::Write(W);
    W.WriteInteger(1);
    W.WriteInteger(tpMatriz);
    Poner(W);
    return std::string(W.Datos());
  };
  auto Polo = [&](int32_t Pieza, float IX, int32_t CX) {
    // Pieza, IX and CX are captured by value because the returned lambda runs after Polo has
    // ended; J outlives both and is taken by reference.
    return [=, &J](TWriter &W) {
      // The order and width of these writes are the file layout of a matrix pole and must match
      // what Read expects. The piece is stored by its number.
      TPunto(&J.Vix, 50, 60).Write(W);
      W.WriteInteger(0);
      W.WriteBoolean(false);
      W.WriteInteger(Pieza);
      W.WriteInteger(0);
      W.WriteSingle(IX);
      W.WriteSingle(22);
      W.WriteInteger(CX);
      W.WriteInteger(2);
    };
  };
  auto Leer = [&](const std::string &Bytes) {
    // Every attempt reads into a placement of its own, so a record refused half way leaves nothing
    // behind for the next case.
    TUbiVix L(&J.Vix);
    TReader R(Bytes);
    L.Read(R, TVix::IDVERSION);
  };
  {
    std::string Bueno = Cambiado(Polo(1, 12, 3));
    // After the poles a placement stores two doubles and a text. With them the handwritten layout
    // reads without error, which shows that the helper's field order is right.
    TWriter Resto;
    Resto.WriteDouble(100);
    Resto.WriteDouble(100);
    Resto.WriteString("");
    EXPECT_NO_THROW(Leer(Bueno + std::string(Resto.Datos()))) << "the sound record reads";
  }
  EXPECT_THROW(Leer(Cambiado(Polo(2, 12, 3))), EArchivoCorrupto) << "a piece that does not exist";
  EXPECT_THROW(Leer(Cambiado(Polo(0, 12, 3))), EArchivoCorrupto) << "no piece";
  EXPECT_THROW(Leer(Cambiado(Polo(1, 12, 0))), EArchivoCorrupto) << "a count below 1";
  EXPECT_THROW(Leer(Cambiado(Polo(1, std::numeric_limits<float>::infinity(), 3))), EArchivoCorrupto)
      << "a step that is no number";
  // The job now has a piece 2, but without a shape. The very bytes refused above for naming a
  // missing piece must now be refused for another reason.
  J.Vix.GetPiezas()->Agregar();
  EXPECT_THROW(Leer(Cambiado(Polo(2, 12, 3))), EArchivoCorrupto) << "a piece without shape";
  {
    TWriter W;
    U->TItemTopol::Write(W);
    W.WriteInteger(-1);
    EXPECT_THROW(Leer(std::string(W.Datos())), EArchivoCorrupto) << "a negative count of poles";
  }
  {
    TWriter W;
    U->TItemTopol::Write(W);
    // The count has to be checked against the data that is there, since a million poles are
    // announced and none follows.
    W.WriteInteger(1000000);
    EXPECT_THROW(Leer(std::string(W.Datos())), EArchivoCorrupto) << "more poles than data";
  }
  {
    TWriter W;
    U->TItemTopol::Write(W);
    W.WriteInteger(2);
    for (int K = 0; K < 2; ++K) {
      W.WriteInteger(tpMatriz);
      TPunto(&J.Vix, 0, 0).Write(W);
      W.WriteInteger(0);
      W.WriteBoolean(false);
      W.WriteInteger(1);
      W.WriteInteger(0);
      W.WriteSingle(1);
      W.WriteSingle(1);
      // 65536 * 32768 = 2147483648, one more than a signed 32-bit integer holds. Each factor fits
      // by itself, so only a check of the product can catch it.
      W.WriteInteger(65536);
      W.WriteInteger(32768);
    }
    EXPECT_THROW(Leer(std::string(W.Datos())), EArchivoCorrupto) << "more copies than an Integer counts";
  }
}

TEST(UbiDibujo, PolesThroughTheDeviceAndTheAreaFrameLast) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 0, 0, false, 90));
  U->GetPolos()->Agregar(std::make_unique<TPoloMatriz>(J.Forma, 50, 50, false, 0, 20, 0, 2, 1));
  TDibujoUbi D;
  // The view is wide enough to hold all the poles and the drawing of the frame around them.
  D.SetRealView({-100, -100, 200, 200});
  D.Ubicacion(U);
  ASSERT_FALSE(D.Trazos.empty());
  const auto &Marco = D.Trazos.back();
  EXPECT_EQ(Marco.Op, "Rectangulo");
  EXPECT_EQ(Marco.Args, (std::vector<double>{0, 0, U->GetLargoArea(), U->GetAnchoArea()}));
  EXPECT_EQ(D.Anchos.back(), 2) << "the frame is drawn with a pen of width 2";
  EXPECT_EQ(D.GetPluma().Ancho, 0) << "and the pen goes back to width 0";
  // Every corner of the three copies lies on the rectangle of its pole.
  int Lineas = 0;
  for (const auto &T : D.Trazos)
    if (T.Op == "Punto") {
      ++Lineas;
      // The first pole is turned by 90, so its 10 by 20 shape covers 20 by 10 about the origin.
      // The extra 0.001 allows for rounding.
      const bool EnPrimero = T.Args[0] >= -10.001 && T.Args[0] <= 10.001 && T.Args[1] >= -5.001 && T.Args[1] <= 5.001;
      // The two copies stand at X 50 and 70, so together they span 45 to 75 by 40 to 60.
      const bool EnMatriz = T.Args[0] >= 44.999 && T.Args[0] <= 75.001 && T.Args[1] >= 39.999 && T.Args[1] <= 60.001;
      EXPECT_TRUE(EnPrimero || EnMatriz) << T.Args[0] << ", " << T.Args[1];
    }
  // Lineas counts the points checked; without this the loop would also pass if nothing had been
  // drawn.
  EXPECT_GT(Lineas, 0);
  EXPECT_EQ(D.Poligonos, 3) << "one outline for each of the three copies";
}

TEST(UbiPropiedades, ValuesAndRelations) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  auto *M = static_cast<TPolo *>(
      U->GetPolos()->Agregar(std::make_unique<TPoloMatriz>(J.Forma, 0, 0, false, 90, 12, 22, 3, 2)));
  EXPECT_EQ(VarToInt(M->GetProp(75)), 6);
  EXPECT_EQ(VarToInt(M->GetProp(124)), 1);
  EXPECT_EQ(VarToInt(M->GetProp(88)), 90);
  EXPECT_EQ(M->GetProp(51).GetObjeto(), U);
  EXPECT_FLOAT_EQ(static_cast<float>(VarToDbl(M->GetProp(113 | mpPolo))), 12);
  TPolo Simple(J.Forma, 0, 0, false, 0);
  EXPECT_TRUE(Simple.GetProp(113).EsVacio()) << "a simple pole has no steps";
  // Property 115 is the count along X. Setting it to 1 leaves 1 * 2 copies, which the placement
  // reports as 167, while 166 stays at one distinct shape.
  M->SetProp(115, Variant(int32_t{1}));
  EXPECT_EQ(VarToInt(U->GetProp(167)), 2);
  EXPECT_EQ(VarToInt(U->GetProp(166)), 1);
  EXPECT_EQ(U->GetProp(6).ComoTexto(), "");
  U->SetProp(6, Variant("Mesa"));
  EXPECT_EQ(U->GetDesc(), "Mesa");

  TRelaciones R;
  M->Relaciones(R);
  ASSERT_GE(R.size(), 2u);
  EXPECT_EQ(R[0].Mascara, mpPolo);
  EXPECT_EQ(R[1].Mascara, mpPolo | mpPieza) << "the piece's own properties through the pole";
  TRelaciones RU;
  U->Relaciones(RU);
  // The placement lists its own properties first and then repeats the relations of its pole, each
  // marked with mpUbicacion as well.
  ASSERT_EQ(RU.size(), R.size() + 1);
  EXPECT_EQ(RU[0].Mascara, mpUbicacion);
  EXPECT_EQ(RU[1].Mascara, mpPolo | mpUbicacion);
  for (uint8_t N : RU[0].Props)
    EXPECT_TRUE(N != 73 && N != 93) << int(N);
}

TEST(Ubi, ResultsOfTheNestingEngineBecomePoles) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  auto *P = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 0, 0, false, 0)));
  // This pole is there before the results arrive. Its identifier sets where new ones start, and
  // the pole itself must survive the assignment.
  P->SetIDPuzle(7);
  MotorUbi::AUbicacion Res(4);
  Res[0].Figura = 1;
  // A negative identifier asks for a new puzzle. Both such results get 7 + 1 = 8, while the
  // explicit 4 further down is kept.
  Res[0].IDPuzle = -1;
  // The engine works in internal units, so the values are converted here and must come back as 10
  // and 20 in user units.
  Res[0].Pos = {J.Vix.InternalDim(10), J.Vix.InternalDim(20)};
  // Any value but zero counts as reflected; the pole keeps only yes or no.
  Res[0].Reflexion = 3;
  Res[0].Rotacion = 90;
  Res[1].Figura = 1;
  Res[1].IDPuzle = -1;
  // More than one column or row turns the result into a matrix pole of 3 * 2 = 6 copies instead of
  // a simple one.
  Res[1].Cols = 3;
  Res[1].Rows = 2;
  Res[1].DX = J.Vix.InternalDim(12);
  Res[2].Figura = 1;
  Res[2].IDPuzle = 4;
  Res[3].Figura = 99; // names no piece: skipped
  U->AsignarPolosCalc(Res);
  ASSERT_EQ(U->GetPolos()->Contador(), 4);
  EXPECT_EQ(U->GetPolo(2)->GetIDPuzle(), 8);
  EXPECT_EQ(U->GetPolo(3)->GetIDPuzle(), 8) << "new puzzles share one identifier";
  EXPECT_EQ(U->GetPolo(4)->GetIDPuzle(), 4);
  EXPECT_TRUE(U->GetPolo(2)->GetReflexion());
  EXPECT_EQ(U->GetPolo(2)->GetRotacion(), 90);
  ExpectPunto(U->GetPolo(2)->GetVec(), {10, 20}, "the position in user units", 1e-3);
  EXPECT_EQ(U->GetPolo(3)->GetTipo(), tpMatriz);
  EXPECT_NEAR(static_cast<TPoloMatriz *>(U->GetPolo(3))->GetIX(), 12, 1e-3);
  // The old pole, the first result, the six copies of the matrix and the last valid result: 9 in
  // all.
  EXPECT_EQ(U->GetTotalFormas(), 1 + 1 + 6 + 1);
}

TEST(PoloMatriz, CountsAndIdentifiersStayWithinAnInteger) {
  TJobUbi J;
  // 70000 * 70000 = 4900000000 is beyond a 32-bit integer, so the constructor has to cut the
  // counts down. The product is checked in 64 bits, as in 32 it would overflow.
  TPoloMatriz M(J.Forma, 0, 0, false, 0, 1, 1, 70000, 70000);
  EXPECT_LE(static_cast<int64_t>(M.GetCX()) * M.GetCY(), INT32_MAX);
  M.SetCX(INT32_MAX);
  EXPECT_LE(static_cast<int64_t>(M.GetCX()) * M.GetCY(), INT32_MAX);
  // The sign is dropped from identifiers, but INT32_MIN has no positive counterpart in 32 bits; it
  // becomes the largest value instead.
  M.SetIDPuzle(INT32_MIN);
  EXPECT_EQ(M.GetIDPuzle(), INT32_MAX);
}

// --- The job's pending redraw area ------------------------------------------------------

namespace {

// What the views read from the job's redraw area at each of its notifications.
struct TAreasVistas {
  // One entry for each notification, in order. An entry without a value means the whole drawing is
  // to be repainted.
  std::vector<std::optional<TRRect>> Leidas;
  explicit TAreasVistas(TVix &V) {
    // The area is read inside the notification because it is cleared once delivered. The handler
    // keeps this object's address, so the object must not be copied or moved while installed.
    V.AlModificar = [this, &V](TObjeto *O) {
      if (O == V.GetUpdateRect())
        Leidas.push_back(V.GetUpdateRect()->GetArea());
    };
  }
};

} // namespace

TEST(AreaRedibujo, TwoAreasOfOneBatchReachTheViewsOnceAsTheirUnion) {
  TVix V;
  TAreasVistas Vistas(V);
  TUpdateRect *A = V.GetUpdateRect();
  V.ComenzarActualizacion();
  A->Invalidar(TRRect{0, 0, 10, 10});
  // The union takes the lowest and highest of each side: X from 0 to 30 and Y from -5 to 10,
  // including the strip between them that neither area covers.
  A->Invalidar(TRRect{20, -5, 30, 5});
  EXPECT_TRUE(Vistas.Leidas.empty()) << "nothing goes out inside the batch";
  V.FinalizarActualizacion();
  ASSERT_EQ(Vistas.Leidas.size(), 1u);
  ASSERT_TRUE(Vistas.Leidas[0].has_value());
  ExpectRect(*Vistas.Leidas[0], 0, -5, 30, 10, "the union of both");
  EXPECT_FALSE(A->GetArea().has_value()) << "once delivered, nothing is pending";
  EXPECT_FALSE(A->GetTodo());

  // Outside a batch each area goes out alone.
  A->Invalidar(TRRect{1, 2, 3, 4});
  ASSERT_EQ(Vistas.Leidas.size(), 2u);
  ExpectRect(*Vistas.Leidas[1], 1, 2, 3, 4, "alone");
  EXPECT_FALSE(A->GetArea().has_value());
  // A whole drawing asked for in a batch stays whole whatever follows.
  V.ComenzarActualizacion();
  // The request for everything outranks the later area; if that area replaced it, the views would
  // repaint only a corner.
  A->Invalidar();
  A->Invalidar(TRRect{1, 2, 3, 4});
  V.FinalizarActualizacion();
  ASSERT_EQ(Vistas.Leidas.size(), 3u);
  EXPECT_FALSE(Vistas.Leidas[2].has_value()) << "none: the whole drawing";
  EXPECT_FALSE(A->GetTodo());
  EXPECT_TRUE(V.Tiene(eGuardado)) << "repainting never makes the job need saving";
}

TEST(AreaRedibujo, SelectingAPoleAsksForItsDrawnRectangle) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  auto *P = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 100, 50, false, 0)));
  // Asking for the rectangle measures the pole before it is selected, which gives the notification
  // a known place to report.
  const TRRect Dib = P->GetRectDib();
  TAreasVistas Vistas(J.Vix);
  P->SetSeleccionado(true);
  ASSERT_EQ(Vistas.Leidas.size(), 1u);
  ASSERT_TRUE(Vistas.Leidas[0].has_value());
  ExpectRect(*Vistas.Leidas[0], Dib.X1, Dib.Y1, Dib.X2, Dib.Y2, "the pole with its gap");
  // A point never measured has no known place: the whole drawing.
  TPunto Q(&J.Vix, 1.0, 2.0);
  Vistas.Leidas.clear();
  Q.SetSeleccionado(true);
  ASSERT_EQ(Vistas.Leidas.size(), 1u);
  EXPECT_FALSE(Vistas.Leidas[0].has_value());
}

// --- Hodographs that stay with the shapes --------------------------------------------------

TEST(UbiHodografos, AMoveKeepsTheShapesRegionsUntilTheirGeometryChanges) {
  TJobUbi J;
  TUbiVix *U = J.Ubi();
  U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 50, 50, false, 0));
  // The two copies cover X 45 to 55 and 50 to 60, so they overlap and the snap has something to
  // solve.
  auto *Movil = static_cast<TPolo *>(U->GetPolos()->Agregar(std::make_unique<TPolo>(J.Forma, 55, 50, false, 0)));
  Movil->SetSeleccionado(true);
  const int32_t Id = J.Forma->GetFig()->GetMotor().GetId();
  TRPoint D;
  ASSERT_TRUE(U->AjustarPolosSel(D));
  EXPECT_TRUE(MotorUbi::BaseHods.Tiene(Id)) << "the region is kept under the shape's identity";
  // The next move is served from the base.
  const int64_t Calculados = MotorUbi::BaseHods.GetCalculados();
  ASSERT_TRUE(U->AjustarPolosSel(D));
  EXPECT_EQ(MotorUbi::BaseHods.GetCalculados(), Calculados);
  // A translation keeps the figure and its regions; a turn is new geometry.
  J.Forma->Trasladar(TRPoint{5, 0});
  EXPECT_EQ(J.Forma->GetFig()->GetMotor().GetId(), Id);
  EXPECT_TRUE(MotorUbi::BaseHods.Tiene(Id));
  // The turn gives the shape's figure a new identity, so regions kept under the old one could not
  // be found again and have to be dropped.
  J.Forma->Rotar(M_PI / 2);
  EXPECT_FALSE(MotorUbi::BaseHods.Tiene(Id)) << "the old geometry's regions are gone";
  EXPECT_NE(J.Forma->GetFig()->GetMotor().GetId(), Id);
  // So are those of a shape that goes.
  ASSERT_TRUE(U->AjustarPolosSel(D));
  // The identity is saved as a number before the piece goes, because J.Forma must not be used
  // after that.
  const int32_t Nuevo = J.Forma->GetFig()->GetMotor().GetId();
  EXPECT_TRUE(MotorUbi::BaseHods.Tiene(Nuevo));
  J.Vix.GetPiezas()->Eliminar(J.Pieza->GetID());
  EXPECT_FALSE(MotorUbi::BaseHods.Tiene(Nuevo));
}
