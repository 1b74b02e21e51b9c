// ImportDXFTest.cpp - drawings read into shapes: entities, blocks and their
// inserts, polylines with bulges, damage and absurd counts; drawings written
// by an independent DXF writer (python3-ezdxf).
#include "Geometria.h"

#include "geometry/Forma.h"
#include "geometry/ImportDXF.h"
#include "model/Pieza.h"
#include "model/Unidades.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace prueba;

namespace {

using TPares = std::vector<std::pair<int, std::string>>;

std::string Texto(const TPares &Pares) {
  std::string T;
  for (const auto &[Codigo, Valor] : Pares)
    T += "  " + std::to_string(Codigo) + "\r\n" + Valor + "\r\n";
  return T;
}

// An ENTITIES section of the pairs, closed and ended.
std::string Entidades(const TPares &Pares) {
  TPares P{{0, "SECTION"}, {2, "ENTITIES"}};
  P.insert(P.end(), Pares.begin(), Pares.end());
  P.insert(P.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  return Texto(P);
}

// std::to_string writes six decimals, so 10 becomes "10.000000". Equal coordinates give equal
// text, which lets the ends of neighbouring lines meet exactly.
TPares Linea(double X1, double Y1, double X2, double Y2) {
  return {{0, "LINE"}, {8, "0"}, {10, std::to_string(X1)}, {20, std::to_string(Y1)}, {30, "0"},
          {11, std::to_string(X2)}, {21, std::to_string(Y2)}, {31, "0"}};
}
TPares Circulo(double X, double Y, double R) {
  return {{0, "CIRCLE"}, {10, std::to_string(X)}, {20, std::to_string(Y)}, {40, std::to_string(R)}};
}
// Four separate LINE entities, counter-clockwise, each starting where the one before it ends. The
// importer has to join them, unlike the closed polylines used elsewhere in these tests.
TPares Cuadrado(double X, double Y, double L) {
  TPares P;
  for (const TPares &S : {Linea(X, Y, X + L, Y), Linea(X + L, Y, X + L, Y + L), Linea(X + L, Y + L, X, Y + L),
                          Linea(X, Y + L, X, Y)})
    P.insert(P.end(), S.begin(), S.end());
  return P;
}
// The left operand is taken by value, so appending changes a copy and the caller's list stays as
// it was. A bare braced list cannot be an operand, hence the explicit TPares{...} at the uses.
TPares operator+(TPares A, const TPares &B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The checks are EXPECT and not ASSERT, so one wrong corner still lets the others, and the later
// cases of a table, be reported under the case's name.
void EsperarRect(const TRRect &R, const TRRect &Esperado, const std::string &Caso) {
  EXPECT_NEAR(R.X1, Esperado.X1, 1e-6) << Caso;
  EXPECT_NEAR(R.Y1, Esperado.Y1, 1e-6) << Caso;
  EXPECT_NEAR(R.X2, Esperado.X2, 1e-6) << Caso;
  EXPECT_NEAR(R.Y2, Esperado.Y2, 1e-6) << Caso;
}

// A job whose piece holds the shape the drawing is read into.
struct TImportacion {
  // Declared before Pieza, whose initializer already uses it; members are initialized in
  // declaration order.
  TVix Vix;
  TPieza *Pieza = Vix.GetPiezas()->Agregar();
  TForma *Forma;
  TImportacion() {
    // SetForma takes the unique_ptr, so the raw pointer kept for the tests is fetched back from
    // the piece.
    Pieza->SetForma(std::make_unique<TForma>(&Vix));
    Forma = Pieza->GetForma();
  }
  // Reads straight into the shape from text, without a file or the job's own import. It may be
  // called again on the same shape, as the damage test does to compare before and after.
  void Leer(const std::string &T) { ImportarDXFTexto(*Forma, T); }
  int32_t Contornos() const { return Forma->GetContornos()->Contador(); }
  // Contours are numbered from 1, as are segments and references in these tests.
  TContorno *Con(int32_t I) const { return Forma->GetCon(I); }
  // Copies placed by all contours.
  int32_t Copias() const {
    // One contour can stand for many copies, through several references or through an array, so
    // this sum differs from Contornos(): a 3 x 2 array gives one contour and 6 copies.
    int32_t N = 0;
    for (int32_t I = 1; I <= Contornos(); ++I)
      N += Con(I)->GetInstancias();
    return N;
  }
};

TEST(ImportDXF, FourLinesMakeOneClosedOuterContour) {
  TImportacion J;
  J.Leer(Entidades(Cuadrado(0, 0, 10)));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetTipoTopol(), ttExterior);
  EXPECT_EQ(J.Con(1)->GetSegmentos()->Contador(), 4);
  ASSERT_EQ(J.Con(1)->GetRefs()->Contador(), 1);
  EXPECT_NEAR(J.Forma->GetAreaMed(), 100, 1e-9);
}

TEST(ImportDXF, PolylineBulgesBecomeArcs) {
  // Both polyline forms must give the same contour: LWPOLYLINE carries its points inline, POLYLINE
  // opens a VERTEX entity for each and closes the list with SEQEND.
  for (const char *Tipo : {"LWPOLYLINE", "POLYLINE"}) {
    TImportacion J;
    TPares P{{0, Tipo}, {8, "0"}, {70, "1"}};
    if (std::string(Tipo) == "POLYLINE")
      P = P + TPares{{10, "0"}, {20, "0"}}; // the header's own point is no vertex
    // Each row is X, Y and bulge, the tangent of a quarter of the arc's angle, so 1 is a half
    // circle. The bulge belongs to the segment leaving its vertex: the second row bends the side
    // from (20, 0) to (20, 10).
    const double V[4][3] = {{0, 0, 0}, {20, 0, 1}, {20, 10, 0}, {0, 10, 1}};
    for (const auto &W : V) {
      if (std::string(Tipo) == "POLYLINE")
        P.push_back({0, "VERTEX"});
      P = P + TPares{{10, std::to_string(W[0])}, {20, std::to_string(W[1])}, {42, std::to_string(W[2])}};
    }
    if (std::string(Tipo) == "POLYLINE")
      P.push_back({0, "SEQEND"});
    J.Leer(Entidades(P));
    ASSERT_EQ(J.Contornos(), 1) << Tipo;
    TContorno *C = J.Con(1);
    ASSERT_EQ(C->GetSegmentos()->Contador(), 4) << Tipo;
    EXPECT_EQ(C->GetTipoTopol(), ttExterior);
    auto *A = dynamic_cast<TArco *>(C->GetSeg(2));
    ASSERT_NE(A, nullptr) << Tipo;
    // A positive bulge turns counter-clockwise: 4 * atan(1) is Pi, with the sign kept.
    EXPECT_NEAR(A->GetAngInc(), Pi, 1e-9);
    EXPECT_EQ(dynamic_cast<TArco *>(C->GetSeg(1)), nullptr);
    // The 20 x 10 rectangle gives 200 and the two outward half circles of radius 5 make one full
    // circle, 25 * Pi.
    EXPECT_NEAR(J.Forma->GetAreaMed(), 200 + 25 * Pi, 1e-6) << Tipo;
  }
}

TEST(ImportDXF, EqualCirclesShareOneContour) {
  TImportacion J;
  // The radius is the same and just the centres differ, so the second circle becomes another
  // reference of the first one's contour.
  J.Leer(Entidades(Circulo(10, 20, 5) + Circulo(100, 20, 5)));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetStd().Tipo, stdCirculo);
  ASSERT_EQ(J.Con(1)->GetRefs()->Contador(), 2);
  // The centre lives in the reference, not in the contour's own geometry. That is what lets
  // circles at different places share a contour.
  EXPECT_EQ(J.Con(1)->GetRefs()->GetItem(1)->GetVec(), (TRPoint{10, 20}));
}

TEST(ImportDXF, ArcIsAnOpenChainWithItsBulge) {
  TImportacion J;
  // The angles are in degrees, from 0 to 90, so the arc runs from (1, 0) to (0, 1).
  J.Leer(Entidades({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}));
  ASSERT_EQ(J.Contornos(), 1);
  TContorno *C = J.Con(1);
  EXPECT_EQ(C->GetTipoTopol(), ttCable);
  // A segment stores its start point, and in an open chain the end point needs an entry of its
  // own. One arc therefore gives two entries, the first of them the arc.
  ASSERT_EQ(C->GetSegmentos()->Contador(), 2);
  EXPECT_EQ(C->GetSeg(1)->GetVec(), (TRPoint{1, 0}));
  auto *A = dynamic_cast<TArco *>(C->GetSeg(1));
  ASSERT_NE(A, nullptr);
  EXPECT_NEAR(A->GetAngInc(), Pi / 2, 1e-9);
}

TEST(ImportDXF, DecimalCommaReads) {
  TImportacion J;
  // Covers a comma as decimal sign and blanks around a number: "2,5" reads as 2.5 and " 0 " as 0.
  J.Leer(Entidades({{0, "CIRCLE"}, {10, "2,5"}, {20, " 0 "}, {40, "1,25"}}));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetRefs()->GetItem(1)->GetVec(), (TRPoint{2.5, 0}));
  EXPECT_NEAR(J.Con(1)->GetStd().Radio, 1.25, 1e-9);
}

TEST(ImportDXF, HoleInsideOuterOutline) {
  TImportacion J;
  // The second square spans (40, 40) to (50, 50), wholly inside the first, so it must be classed
  // as a hole and its 100 taken off the area.
  J.Leer(Entidades(Cuadrado(0, 0, 100) + Cuadrado(40, 40, 10)));
  ASSERT_EQ(J.Contornos(), 2);
  // The kinds are counted instead of tested by index, so the test does not depend on the order of
  // the contours.
  int Exteriores = 0, Interiores = 0;
  for (int32_t I = 1; I <= 2; ++I)
    (J.Con(I)->GetTipoTopol() == ttExterior ? Exteriores : Interiores)++;
  EXPECT_EQ(Exteriores, 1);
  EXPECT_EQ(Interiores, 1);
  EXPECT_NEAR(J.Forma->GetAreaMed(), 10000 - 100, 1e-6);
}

// Blocks: a section of the given blocks (name, flags, entities) before or after the entities.
std::string ConBloques(const std::vector<std::tuple<std::string, int, TPares>> &Bloques, const TPares &Ents,
                       bool BloquesDespues = false) {
  // The blocks get base point (0, 0), so their contents are not shifted before the insert's own
  // transform applies.
  TPares B{{0, "SECTION"}, {2, "BLOCKS"}};
  for (const auto &[Nombre, Flags, Contenido] : Bloques)
    B = B + TPares{{0, "BLOCK"}, {8, "0"}, {2, Nombre}, {70, std::to_string(Flags)}, {10, "0"}, {20, "0"}} +
        Contenido + TPares{{0, "ENDBLK"}};
  B.push_back({0, "ENDSEC"});
  TPares E = TPares{{0, "SECTION"}, {2, "ENTITIES"}} + Ents + TPares{{0, "ENDSEC"}};
  return BloquesDespues ? Texto(E + B + TPares{{0, "EOF"}}) : Texto(B + E + TPares{{0, "EOF"}});
}

// Mas adds optional groups: 41 and 42 scale X and Y, 50 turns in degrees, 70 and 71 count columns
// and rows, 44 and 45 space them. Left empty, it gives one unscaled, unturned copy.
TPares Insert(const std::string &Bloque, double X, double Y, const TPares &Mas = {}) {
  return TPares{{0, "INSERT"}, {2, Bloque}, {10, std::to_string(X)}, {20, std::to_string(Y)}} + Mas;
}

TEST(ImportDXF, InsertsExpandWithTheirTransforms) {
  // The block is a 10 x 10 square inserted at (100, 0). Scaled by 2 and 3 it is 20 x 30; turned by
  // 90 degrees it spans X -30 to 0 and Y 0 to 20, which the insertion point moves to (70, 0)-(100,
  // 20). The 3 x 2 array reaches 2 * 20 + 10 = 50 across and 15 + 10 = 25 up.
  struct TCaso {
    const char *Nombre;
    TPares Mas;
    TRRect Rect;
    int32_t Copias;
  } Casos[] = {
      {"plain", {}, TRRect::Create(100, 0, 110, 10), 1},
      {"scaled and turned", {{41, "2"}, {42, "3"}, {50, "90"}}, TRRect::Create(70, 0, 100, 20), 1},
      {"mirrored", {{41, "-1"}}, TRRect::Create(90, 0, 100, 10), 1},
      {"array 3 x 2", {{70, "3"}, {71, "2"}, {44, "20"}, {45, "15"}}, TRRect::Create(100, 0, 150, 25), 6},
      {"array 1 x 1", {{70, "1"}, {71, "1"}, {44, "20"}, {45, "15"}}, TRRect::Create(100, 0, 110, 10), 1},
      // The grid turns with the insert: its columns run upward.
      {"turned array", {{50, "90"}, {70, "3"}, {71, "2"}, {44, "20"}, {45, "15"}}, TRRect::Create(75, 0, 100, 50), 6},
  };
  for (const TCaso &K : Casos) {
    TImportacion J;
    // The block is defined after the entities: expansion waits for the whole file.
    const TPares Cuadro{{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"},
                        {10, "10"},   {20, "10"},      {10, "0"}, {20, "10"}};
    // The block is defined as "Cuadro" and inserted as "CUADRO": block names match without regard
    // to case.
    J.Leer(ConBloques({{"Cuadro", 0, Cuadro}}, Insert("CUADRO", 100, 0, K.Mas), true));
    // Even the arrays must stay a single contour; the cells show in the copies, not in the number
    // of contours.
    ASSERT_EQ(J.Contornos(), 1) << K.Nombre;
    EXPECT_EQ(J.Copias(), K.Copias) << K.Nombre;
    EsperarRect(J.Forma->GetRect(), K.Rect, K.Nombre);
  }
}

TEST(ImportDXF, MirrorTurnsArcsAndMovesCircles) {
  TImportacion J;
  // Two vertices closed into a drop: a half circle from (0, 0) to (10, 0), then a straight side
  // back.
  const TPares Gota{{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"}, {20, "0"}};
  // Group 42 means a bulge inside the polyline but the Y scale inside the insert, so -1 here
  // mirrors the block about the X axis.
  J.Leer(ConBloques({{"G", 0, Gota + Circulo(3, 4, 1)}}, Insert("G", 0, 0, {{42, "-1"}})));
  ASSERT_EQ(J.Contornos(), 2);
  bool Circ = false, Arco = false;
  for (int32_t I = 1; I <= 2; ++I) {
    TContorno *C = J.Con(I);
    if (C->GetStd().Tipo == stdCirculo) {
      Circ = true;
      EXPECT_EQ(C->GetRefs()->GetItem(1)->GetVec(), (TRPoint{3, -4}));
    } else {
      Arco = true;
      auto *A = dynamic_cast<TArco *>(C->GetSeg(1));
      ASSERT_NE(A, nullptr);
      // Mirroring reverses the sense of turn: the half circle keeps its size but its angle goes
      // from Pi to -Pi.
      EXPECT_NEAR(A->GetAngInc(), -Pi, 1e-9);
    }
  }
  EXPECT_TRUE(Circ && Arco);
}

TEST(ImportDXF, SpaceBlocksAndExternalReferencesBringNothing) {
  TImportacion J;
  // Four ways to contribute nothing: a space block even when inserted, a block flagged 4 as an
  // external reference, a block that no insert names, and an insert of FALTA, which is not
  // defined. None of them is an error, and the loose circle still arrives.
  J.Leer(ConBloques({{"*Model_Space", 0, Cuadrado(0, 0, 5)}, {"XREF", 4, Cuadrado(0, 0, 5)},
                     {"SOLO", 0, Cuadrado(0, 0, 5)}},
                    Insert("*MODEL_SPACE", 0, 0) + Insert("XREF", 0, 0) + Insert("FALTA", 0, 0) +
                        Circulo(50, 50, 1)));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetStd().Tipo, stdCirculo);
}

TEST(ImportDXF, BlockThatInsertsItselfContributesItsOwnEntities) {
  TImportacion J;
  // A and B insert each other. The cycle is cut where it would re-enter A, without an exception,
  // so the import ends and keeps one circle from each block.
  J.Leer(ConBloques({{"A", 0, Circulo(0, 0, 1) + Insert("B", 10, 0)}, {"B", 0, Circulo(0, 0, 2) + Insert("A", 0, 10)}},
                    Insert("A", 0, 0)));
  EXPECT_EQ(J.Copias(), 2); // A's circle and B's; B's insert of A is left out
}

TEST(ImportDXF, FileEndingInsideAnEntityKeepsWhatWasRead) {
  TImportacion J;
  // No ENDSEC or EOF follows, and the LINE has received just its first X when the text stops.
  std::string T = Texto({{0, "SECTION"}, {2, "ENTITIES"}}) + Texto(Circulo(0, 0, 3)) + Texto({{0, "LINE"}, {10, "5"}});
  // The last group code has no value line at all. That half pair is dropped and the unfinished
  // line still counts as a contour beside the circle.
  J.Leer(T + "  20\r\n");
  EXPECT_EQ(J.Contornos(), 2);
}

TEST(ImportDXF, DamageIsRefusedWithTheLineAndLeavesTheShape) {
  struct TCaso {
    const char *Nombre;
    std::string Texto;
    const char *Mensaje;
  } Casos[] = {
      {"group code", Texto({{0, "SECTION"}, {2, "ENTITIES"}}) + "x\r\nCIRCLE\r\n", "línea 5"},
      {"number", Entidades({{0, "CIRCLE"}, {10, "1.2.3"}}), "línea 8 del dibujo DXF: '1.2.3' no es un número válido"},
      {"count", Entidades({{0, "INSERT"}, {70, "3x"}}), "línea 8"},
      {"duplicate block", ConBloques({{"A", 0, {}}, {"a", 0, {}}}, {}), "\"a\" está definido dos veces"},
  };
  for (const TCaso &K : Casos) {
    TImportacion J;
    // A valid square goes in first, so that a failed second read has something it could damage.
    J.Leer(Entidades(Cuadrado(0, 0, 1)));
    const double Area = J.Forma->GetAreaMed();
    try {
      J.Leer(K.Texto);
      ADD_FAILURE() << K.Nombre;
    } catch (const EDXF &E) {
      EXPECT_NE(std::string(E.what()).find(K.Mensaje), std::string::npos) << K.Nombre << ": " << E.what();
    }
    EXPECT_EQ(J.Contornos(), 1) << K.Nombre;
    // Compared exactly, without tolerance: a refused drawing must leave the shape untouched, not
    // merely close to what it was.
    EXPECT_EQ(J.Forma->GetAreaMed(), Area) << K.Nombre;
  }
}

TEST(ImportDXF, AbsurdCountsAreRefused) {
  // An array past the copy limit, and blocks that multiply each other a
  // hundredfold per level.
  TImportacion J;
  // The 10^10 cells are more than a 32-bit product can hold. This refusal is an EUbi, whereas the
  // multiplied blocks below give an EDXF.
  EXPECT_THROW(J.Leer(ConBloques({{"A", 0, Circulo(0, 0, 1)}}, Insert("A", 0, 0, {{70, "100000"}, {71, "100000"}}))),
               EUbi);
  // A hundred inserts side by side with "@" in place of the block name; Nivel copies the list and
  // puts in the name of the level below.
  TPares Cien;
  for (int I = 0; I < 100; ++I)
    Cien = Cien + Insert("@", I * 3, 0);
  auto Nivel = [&](const std::string &Abajo) {
    TPares P = Cien;
    for (auto &[C, V] : P)
      if (V == "@")
        V = Abajo;
    return P;
  };
  TImportacion K;
  // N3 holds 100 N2, each with 100 N1, each with 100 N0: a short text that would expand to 100^3 =
  // 1,000,000 circles.
  EXPECT_THROW(K.Leer(ConBloques({{"N0", 0, Circulo(0, 0, 1)}, {"N1", 0, Nivel("N0")}, {"N2", 0, Nivel("N1")},
                                  {"N3", 0, Nivel("N2")}},
                                 Insert("N3", 0, 0))),
               EDXF);
  // The refusal comes before anything reaches the shape, so no partial expansion is left behind.
  EXPECT_EQ(K.Contornos(), 0);
}

// --- The job's import -----------------------------------------------------------------------

struct TArchivo {
  // The file lives as long as this object, so a test must keep it in a named variable until the
  // import is done.
  std::filesystem::path Ruta;
  TArchivo(const std::string &Nombre, const std::string &Contenido)
      : Ruta(std::filesystem::temp_directory_path() / Nombre) {
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the constructor returns. Binary mode keeps the CR LF pairs as written.
    std::ofstream(Ruta, std::ios::binary) << Contenido;
  }
  ~TArchivo() { std::filesystem::remove(Ruta); }
};

// A chain of Profundidad blocks, each inserting the one below it one unit to
// the right; the deepest holds a unit square, the entities insert the top.
std::string Cadena(int Profundidad) {
  const TPares Cuadro{{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"},
                      {10, "1"},   {20, "1"},      {10, "0"}, {20, "1"}};
  std::string T = Texto({{0, "SECTION"}, {2, "BLOCKS"}});
  // A link of the longest chain takes about 70 bytes, so this reservation spares the string
  // repeated regrowth.
  T.reserve(static_cast<size_t>(Profundidad) * 100);
  for (int I = 0; I < Profundidad; ++I) {
    const std::string Nombre = std::to_string(I);
    // These links end their lines with a bare LF while Texto writes CR LF, so the reader meets
    // both endings in one drawing.
    T += "0\nBLOCK\n2\nB" + Nombre + "\n70\n0\n10\n0\n20\n0\n";
    // Block 0 holds the square and is the end of the chain; every later block holds nothing but an
    // insert of its predecessor at X = 1.
    T += I == 0 ? Texto(Cuadro) : "0\nINSERT\n2\nB" + std::to_string(I - 1) + "\n10\n1\n20\n0\n";
    T += "0\nENDBLK\n";
  }
  return T + Texto({{0, "ENDSEC"}}) +
         Texto(TPares{{0, "SECTION"}, {2, "ENTITIES"}} + Insert("B" + std::to_string(Profundidad - 1), 0, 0) +
               TPares{{0, "ENDSEC"}, {0, "EOF"}});
}

TEST(ImportDXF, DeepChainsOfBlocksExpandWithoutRecursion) {
  // At 100000 levels, one nested call per level could exhaust the call stack.
  for (int Profundidad : {10, 1000, 100000}) {
    TImportacion J;
    J.Leer(Cadena(Profundidad));
    ASSERT_EQ(J.Contornos(), 1) << Profundidad;
    EXPECT_NEAR(J.Forma->GetAreaMed(), 1, 1e-9) << Profundidad;
    // The top insert is at 0 and each of the remaining Profundidad - 1 inserts adds 1: a depth of
    // 10 puts the square's left side at 9.
    EXPECT_NEAR(J.Forma->GetRect().X1, Profundidad - 1, 1e-9) << Profundidad;
  }
}

TEST(ImportDXF, ManyLooseEntitiesJoinAndMergeInLinearTime) {
  // A polygon of lines given in a shuffled order joins into one outline;
  // circles of 500 sizes merge into 500 contours (the times at ten and a
  // hundred times these counts: bench/geometry/ImportDXFBench.cpp).
  constexpr int N = 2000;
  std::vector<int> Orden(N);
  // 7919 is prime and shares no factor with 2000, so the products modulo N visit each index
  // exactly once: a repeatable shuffle without a random generator.
  for (int I = 0; I < N; ++I)
    Orden[static_cast<size_t>(I)] = (I * 7919) % N;
  std::string T;
  // Returns the coordinates as text with nine decimals. Two lines sharing a vertex compute it from
  // the same index and so write identical digits, which is what lets them join.
  auto Vertice = [](int I) {
    const double A = 2 * Pi * I / N;
    char B[64];
    std::snprintf(B, sizeof B, "%.9f", 1000 * std::cos(A));
    std::string X = B;
    std::snprintf(B, sizeof B, "%.9f", 1000 * std::sin(A));
    return std::pair{X, std::string(B)};
  };
  for (int I : Orden) {
    const auto [X1, Y1] = Vertice(I);
    // The modulo sends the last side back to vertex 0 and closes the polygon.
    const auto [X2, Y2] = Vertice((I + 1) % N);
    T += Texto({{0, "LINE"}, {10, X1}, {20, Y1}, {11, X2}, {21, Y2}});
  }
  TImportacion J;
  J.Leer(Texto({{0, "SECTION"}, {2, "ENTITIES"}}) + T + Texto({{0, "ENDSEC"}, {0, "EOF"}}));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetTipoTopol(), ttExterior);
  // No side may be lost or fused with its neighbour, although consecutive sides turn by just 2 *
  // Pi / 2000.
  EXPECT_EQ(J.Con(1)->GetSegmentos()->Contador(), N);
  // The points are Single: the area within their precision.
  EXPECT_NEAR(J.Forma->GetAreaMed(), N / 2.0 * 1e6 * std::sin(2 * Pi / N), 10);

  TPares Circulos;
  for (int I = 0; I < N; ++I) {
    // The radii run from 1.000 to 1.499 in steps of 0.001 and repeat every 500 circles, so each
    // occurs four times; circles 0, 500, 1000 and 1500 all have radius 1. Centres 10 apart keep
    // the circles from touching or nesting.
    const TPares C = Circulo((I % 100) * 10, (I / 100) * 10, 1 + (I % 500) * 1e-3);
    Circulos.insert(Circulos.end(), C.begin(), C.end());
  }
  TImportacion K;
  K.Leer(Entidades(Circulos));
  EXPECT_EQ(K.Contornos(), 500);
  // Merging must lose no circle: 500 contours with four copies each make the 2000.
  EXPECT_EQ(K.Copias(), N);
}

TEST(ImportDXF, ArraysInsideBlocksComposeWithTheirInserts) {
  const TPares Cuadro{{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"},
                      {10, "1"},   {20, "1"},      {10, "0"}, {20, "1"}};
  const TPares Rejilla{{70, "3"}, {71, "3"}, {44, "2"}, {45, "2"}}; // 3 x 3 unit squares, 2 apart
  // The inner grid spans 2 * 2 + 1 = 5 each way. Doubled and turned it covers (-10, 0)-(0, 10)
  // with area 9 * 4 = 36. Repeated 10 to the right it reaches 15, with 18 copies. Turned first and
  // then stretched twofold in X, it covers (-10, 0)-(0, 5) with area 9 * 2 = 18.
  struct TCaso {
    const char *Nombre;
    TPares Dentro;  // the insert of the square into block B: the array
    TPares Fuera;   // the insert of B into the entities
    int32_t Copias;
    double Area;
    TRRect Rect;
  } Casos[] = {
      {"array in a plain insert", Rejilla, {}, 9, 9, TRRect::Create(0, 0, 5, 5)},
      {"array in a scaled, turned insert", Rejilla, {{41, "2"}, {42, "2"}, {50, "90"}}, 9, 36,
       TRRect::Create(-10, 0, 0, 10)},
      {"array in a mirrored insert", Rejilla, {{41, "-1"}}, 9, 9, TRRect::Create(-5, 0, 0, 5)},
      {"array in an array", Rejilla, {{70, "2"}, {71, "1"}, {44, "10"}}, 18, 18, TRRect::Create(0, 0, 15, 5)},
      // A turned grid scaled unevenly is no rectangular grid: its cells go one by one.
      {"turned array in an unevenly scaled insert", Rejilla + TPares{{50, "90"}}, {{41, "2"}}, 9, 18,
       TRRect::Create(-10, 0, 0, 5)},
      {"plain insert in an array", {}, {{70, "2"}, {71, "2"}, {44, "3"}, {45, "3"}}, 4, 4, TRRect::Create(0, 0, 4, 4)},
  };
  for (const TCaso &K : Casos) {
    TImportacion J;
    // Two levels of insert: the entities place B, and B places the square C. The two transforms
    // and the two arrays have to be combined in that order.
    J.Leer(ConBloques({{"C", 0, Cuadro}, {"B", 0, Insert("C", 0, 0, K.Dentro)}}, Insert("B", 0, 0, K.Fuera)));
    EXPECT_EQ(J.Copias(), K.Copias) << K.Nombre;
    EXPECT_NEAR(J.Forma->GetAreaMed(), K.Area, 1e-6) << K.Nombre;
    EsperarRect(J.Forma->GetRect(), K.Rect, K.Nombre);
  }
  // Circles too, and a nested grid whose cells would pass the copy limit.
  TImportacion J;
  J.Leer(ConBloques({{"C", 0, Circulo(0, 0, 1)}, {"B", 0, Insert("C", 0, 0, Rejilla)}}, Insert("B", 0, 0)));
  EXPECT_EQ(J.Copias(), 9);
  EXPECT_NEAR(J.Forma->GetAreaMed(), 9 * Pi, 1e-6);
  TImportacion K;
  try {
    // The inner grid has 200 * 200 = 40000 cells and the outer insert doubles it to 80000. The
    // error must name B, the block whose insert repeats the grid.
    K.Leer(ConBloques({{"C", 0, Circulo(0, 0, 1)}, {"B", 0, Insert("C", 0, 0, {{70, "200"}, {71, "200"}})}},
                      Insert("B", 0, 0, {{70, "2"}, {71, "1"}})));
    ADD_FAILURE() << "too many cells";
  } catch (const EDXF &E) {
    EXPECT_NE(std::string(E.what()).find("matrices anidadas del bloque \"B\""), std::string::npos) << E.what();
  }
  EXPECT_EQ(K.Contornos(), 0);
}

TEST(ImportDXF, LengthsBeyondTheJobsRangeAreRefusedWithTheirLine) {
  // The job's largest length is 167772.15 at its default precision.
  const TPares Cuadro{{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"},
                      {10, "1"},   {20, "1"},      {10, "0"}, {20, "1"}};
  // Each place puts the tested text into one length-bearing group of an otherwise small drawing,
  // so the refusal can be traced to that group or, for the scale, to its insert.
  struct TLugar {
    const char *Nombre;
    std::function<std::string(const std::string &)> Dibujo;
    bool DelInsert; // the value passes; what the insert makes of it is refused, on the insert's line
  } Lugares[] = {
      {"line end", [](const std::string &V) { return Entidades({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, V}}); }, false},
      {"circle radius", [](const std::string &V) { return Entidades({{0, "CIRCLE"}, {40, V}}); }, false},
      {"arc centre", [](const std::string &V) { return Entidades({{0, "ARC"}, {20, V}, {40, "1"}}); }, false},
      {"polyline vertex", [](const std::string &V) { return Entidades({{0, "LWPOLYLINE"}, {10, "0"}, {20, V}}); },
       false},
      {"block base", [&](const std::string &V) { return ConBloques({{"C", 0, TPares{{10, V}}}}, {}); }, false},
      {"insert spacing",
       [&](const std::string &V) { return ConBloques({{"C", 0, Cuadro}}, Insert("C", 0, 0, {{70, "2"}, {44, V}})); },
       false},
      {"insert scale", [&](const std::string &V) { return ConBloques({{"C", 0, Cuadro}}, Insert("C", 0, 0, {{41, V}})); },
       true},
  };
  // The values lie on both sides of what a float can hold: 3e38 fits, 1e39 overflows it, and 1e300
  // needs a double. The last is just one hundredth over the limit.
  for (const char *Valor : {"1e20", "3e38", "1e39", "1e300", "167772.16"})
    for (const TLugar &L : Lugares) {
      const std::string Dibujo = L.Dibujo(Valor);
      // Lines count from 1; the marker is the value's line or the insert's code line.
      const std::string Marca = L.DelInsert ? std::string("\r\nINSERT\r\n") : std::string("\r\n") + Valor + "\r\n";
      const size_t P = Dibujo.find(Marca);
      ASSERT_NE(P, std::string::npos);
      const int32_t Linea = static_cast<int32_t>(std::count(Dibujo.begin(), Dibujo.begin() + static_cast<long>(P), '\n')) +
                            (L.DelInsert ? 1 : 2);
      TVix V;
      TArchivo F("fuera-de-rango-dxf-prueba.dxf", Dibujo);
      try {
        // Goes through the job and a real file, so the test can also check that a refused drawing
        // leaves no piece in the job.
        V.ImportarDXF(F.Ruta.string());
        ADD_FAILURE() << L.Nombre << " " << Valor << ": imported";
      } catch (const EDXF &E) {
        const std::string M = E.what();
        // The blank after the number keeps a match on 8 from also accepting 80.
        EXPECT_NE(M.find("línea " + std::to_string(Linea) + " "), std::string::npos) << L.Nombre << " " << Valor << ": " << M;
        EXPECT_NE(M.find("excede el máximo permitido"), std::string::npos) << L.Nombre << " " << Valor << ": " << M;
        EXPECT_NE(M.find("167772.15"), std::string::npos) << L.Nombre << " " << Valor << ": " << M;
      }
      EXPECT_EQ(V.GetPiezas()->Contador(), 0) << L.Nombre << " " << Valor;
    }
  // At the limit itself a drawing still imports.
  TImportacion J;
  // Same drawing form as the refused line end, so the bound itself is shown to be inclusive.
  J.Leer(Entidades({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "167772.15"}}));
  EXPECT_EQ(J.Contornos(), 1);
}

TEST(ImportDXF, FilesThatAreNoDrawingToReadAreRefusedAtOnce) {
  namespace fs = std::filesystem;
  const fs::path Carpeta = fs::temp_directory_path() / "dravo-dxf-no-legibles";
  // mkfifo fails when the name exists, so remains of an interrupted run are cleared first.
  fs::remove_all(Carpeta);
  fs::create_directories(Carpeta);
  const fs::path Fifo = Carpeta / "fifo.dxf", Grande = Carpeta / "grande.dxf", Vacias = Carpeta / "vacias.dxf";
  // Opening a FIFO for reading blocks until a writer appears, and none does here; an import that
  // opened it the ordinary way would hang the test.
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // A sparse file past the bound: refused by its size, never read.
  std::ofstream(Grande, std::ios::binary) << Entidades(Circulo(0, 0, 1));
  // One byte past the bound, the smallest size that must be refused.
  fs::resize_file(Grande, MaxBytesDXF + 1);
  // Empty lines by the million: no index of lines is built, the first pair fails.
  std::ofstream(Vacias, std::ios::binary) << std::string(20 << 20, '\n');
  // Razon tells which check stopped the import: the kind of file for the FIFO, the device and the
  // folder, then the size, then the system's error for a missing path. The file of empty lines
  // passes those and fails on its first group code.
  struct TCaso {
    const char *Nombre;
    std::string Archivo;
    const char *Razon;
  } Casos[] = {
      {"FIFO", Fifo.string(), "no es un archivo regular"},
      {"device", "/dev/zero", "no es un archivo regular"},
      {"folder", Carpeta.string(), "no es un archivo regular"},
      {"oversize", Grande.string(), "supera el límite de 268435456 bytes"},
      {"missing", (Carpeta / "falta.dxf").string(), "No such file or directory"},
      {"empty lines", Vacias.string(), "línea 1 del dibujo DXF: '' no es un código de grupo válido"},
  };
  for (const TCaso &K : Casos) {
    TVix V;
    try {
      V.ImportarDXF(K.Archivo);
      ADD_FAILURE() << K.Nombre << ": imported";
    } catch (const EVix &E) {
      EXPECT_NE(std::string(E.what()).find(K.Razon), std::string::npos) << K.Nombre << ": " << E.what();
    }
    EXPECT_EQ(V.GetPiezas()->Contador(), 0) << K.Nombre;
  }
  fs::remove_all(Carpeta);
}


TEST(ImportDXF, JobImportAddsTheCurrentPieceNamedAfterTheFile) {
  TVix V;
  int Avisos = 0;
  // The callback counts into a local variable by reference, so it is valid just while this test
  // runs.
  V.AlImportar = [&] { ++Avisos; };
  TArchivo F("brida-dxf-prueba.dxf", Entidades(Cuadrado(0, 0, 10) + Circulo(5, 5, 1)));
  V.ImportarDXF(F.Ruta.string());
  ASSERT_EQ(V.GetPiezas()->Contador(), 1);
  TPieza *P = V.GetPiezas()->GetItem(1);
  // The piece takes the file's name without folder or extension.
  EXPECT_EQ(P->GetDesc(), "brida-dxf-prueba");
  EXPECT_EQ(V.GetPiezas()->GetActual(), P);
  ASSERT_NE(P->GetForma(), nullptr);
  EXPECT_EQ(P->GetForma()->GetContornos()->Contador(), 2);
  // One notification for the whole import, not one for each of the two contours.
  EXPECT_EQ(Avisos, 1);
}

TEST(ImportDXF, JobImportThatFailsOrFindsNothingChangesNothing) {
  TVix V;
  int Avisos = 0;
  V.AlImportar = [&] { ++Avisos; };
  // A well-formed drawing without entities is no error: the import returns normally, but adds no
  // piece and does not notify.
  TArchivo Vacio("vacio-dxf-prueba.dxf", Texto({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "EOF"}}));
  V.ImportarDXF(Vacio.Ruta.string());
  // The square is complete before the bad number comes, so this shows that good entities ahead of
  // the damage are not kept.
  TArchivo Roto("roto-dxf-prueba.dxf", Entidades(Cuadrado(0, 0, 10) + TPares{{0, "CIRCLE"}, {10, "abc"}}));
  EXPECT_THROW(V.ImportarDXF(Roto.Ruta.string()), EDXF);
  // A missing file is expected as the general EVix, damaged contents as EDXF.
  EXPECT_THROW(V.ImportarDXF((std::filesystem::temp_directory_path() / "no-existe-dxf.dxf").string()), EVix);
  EXPECT_EQ(V.GetPiezas()->Contador(), 0);
  EXPECT_EQ(Avisos, 0);
}

TEST(ImportDXF, JobImportBeyondTheGridOfThePrecisionIsRefusedNamingTheLimit) {
  TArchivo F("rect-120-80-dxf-prueba.dxf", Entidades(Linea(0, 0, 120, 0) + Linea(120, 0, 120, 80) +
                                                      Linea(120, 80, 0, 80) + Linea(0, 80, 0, 0)));
  for (const uint8_t Precision : {2, 4, 6}) {
    TVix V;
    // Set before importing, because the precision fixes the largest length: 167772.15 with two
    // decimals, 16.777215 with six. A side of 120 fits at 2 and 4 but not at 6.
    V.GetUnidades()->SetPrecisionUM(Precision);
    if (Precision == 6) {
      try {
        V.ImportarDXF(F.Ruta.string());
        FAIL() << "imported although 120 exceeds 16.777215";
      } catch (const EVix &E) {
        EXPECT_NE(std::string(E.what()).find("16.777215"), std::string::npos) << E.what();
      }
      EXPECT_EQ(V.GetPiezas()->Contador(), 0);
      continue;
    }
    V.ImportarDXF(F.Ruta.string());
    ASSERT_EQ(V.GetPiezas()->Contador(), 1);
    TPieza *P = V.GetPiezas()->GetItem(1);
    // The cast makes the message show a number, since a uint8_t would be streamed as a character.
    EXPECT_FLOAT_EQ(P->GetLargo(), 120) << int(Precision);
    EXPECT_FLOAT_EQ(P->GetAncho(), 80) << int(Precision);
    EXPECT_NEAR(P->GetAreaMed(), 9600, 1e-6) << int(Precision);
  }
}

// --- Drawings of an independent writer -----------------------------------------------------

TEST(ImportDXF, DrawingsWrittenByEzdxf) {
  const std::filesystem::path Carpeta = std::filesystem::temp_directory_path() / "dravo-dxf-ezdxf";
  std::filesystem::create_directories(Carpeta);
  // DRAVO_DXF_PY is joined to its neighbours as adjacent literals, so it must be a string literal
  // that ends with a path separator. The script receives the output folder as its argument.
  const std::string Orden = "/usr/bin/python3 " DRAVO_DXF_PY "dibujos.py " + Carpeta.string();
  ASSERT_EQ(std::system(Orden.c_str()), 0) << "python3-ezdxf is needed: scripts/deps.sh installs it";
  // An Area of 0 marks a case whose area and perimeter are not compared. The polyline is the 20 x
  // 10 shape with two half-circle ends of radius 5: area 200 + 25 * Pi, perimeter 2 * 20 + 10 *
  // Pi, and X from -5 to 25.
  struct TCaso {
    const char *Archivo;
    int32_t Contornos;
    double Area, Perimetro;
    TRRect Rect;
  } Casos[] = {
      {"lineas_arcos.dxf", 2, 4900 - 75 * Pi, 280 + 5 * Pi + 20 * Pi, TRRect::Create(0, 0, 100, 50)},
      {"polilinea.dxf", 1, 200 + 25 * Pi, 40 + 10 * Pi, TRRect::Create(-5, 0, 25, 10)},
      // A 20 x 15 frame turned to (85, 0)-(100, 20); the drop mirrored about
      // its base point to the left of 205; six holes of radius 1 from (300, 0).
      {"bloques.dxf", 3, 0, 0, TRRect::Create(85, -1, 321, 20)},
  };
  for (const TCaso &K : Casos) {
    TImportacion J;
    // Uses the file reader on the shape directly, so neither a new piece nor the job's
    // notification is involved.
    ImportarDXF(*J.Forma, (Carpeta / K.Archivo).string());
    EXPECT_EQ(J.Contornos(), K.Contornos) << K.Archivo;
    if (K.Area > 0) {
      EXPECT_NEAR(J.Forma->GetAreaMed(), K.Area, 1e-6) << K.Archivo;
      EXPECT_NEAR(J.Forma->GetLongitud(), K.Perimetro, 1e-6) << K.Archivo;
    }
    EsperarRect(J.Forma->GetRect(), K.Rect, K.Archivo);
  }
  std::filesystem::remove_all(Carpeta);
}

} // namespace
