// ImportDXFTest.cpp - drawings read into shapes: entities, blocks and their
// inserts, polylines with bulges, damage and absurd counts; drawings written
// by an independent DXF writer (python3-ezdxf).
#include "Geometria.h"

#include "geometry/Forma.h"
#include "geometry/ImportDXF.h"
#include "model/Pieza.h"
#include "model/Unidades.h"
#include "model/Vixorio.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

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

TPares Linea(double X1, double Y1, double X2, double Y2) {
  return {{0, "LINE"}, {8, "0"}, {10, std::to_string(X1)}, {20, std::to_string(Y1)}, {30, "0"},
          {11, std::to_string(X2)}, {21, std::to_string(Y2)}, {31, "0"}};
}
TPares Circulo(double X, double Y, double R) {
  return {{0, "CIRCLE"}, {10, std::to_string(X)}, {20, std::to_string(Y)}, {40, std::to_string(R)}};
}
TPares Cuadrado(double X, double Y, double L) {
  TPares P;
  for (const TPares &S : {Linea(X, Y, X + L, Y), Linea(X + L, Y, X + L, Y + L), Linea(X + L, Y + L, X, Y + L),
                          Linea(X, Y + L, X, Y)})
    P.insert(P.end(), S.begin(), S.end());
  return P;
}
TPares operator+(TPares A, const TPares &B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// A job whose piece holds the shape the drawing is read into.
struct TImportacion {
  TVix Vix;
  TPieza *Pieza = Vix.GetPiezas()->Agregar();
  TForma *Forma;
  TImportacion() {
    Pieza->SetForma(std::make_unique<TForma>(&Vix));
    Forma = Pieza->GetForma();
  }
  void Leer(const std::string &T) { ImportarDXFTexto(*Forma, T); }
  int32_t Contornos() const { return Forma->GetContornos()->Contador(); }
  TContorno *Con(int32_t I) const { return Forma->GetCon(I); }
  // Copies placed by all contours.
  int32_t Copias() const {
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
  for (const char *Tipo : {"LWPOLYLINE", "POLYLINE"}) {
    TImportacion J;
    TPares P{{0, Tipo}, {8, "0"}, {70, "1"}};
    if (std::string(Tipo) == "POLYLINE")
      P = P + TPares{{10, "0"}, {20, "0"}}; // the header's own point is no vertex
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
    EXPECT_NEAR(A->GetAngInc(), Pi, 1e-9);
    EXPECT_EQ(dynamic_cast<TArco *>(C->GetSeg(1)), nullptr);
    EXPECT_NEAR(J.Forma->GetAreaMed(), 200 + 25 * Pi, 1e-6) << Tipo;
  }
}

TEST(ImportDXF, EqualCirclesShareOneContour) {
  TImportacion J;
  J.Leer(Entidades(Circulo(10, 20, 5) + Circulo(100, 20, 5)));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetStd().Tipo, stdCirculo);
  ASSERT_EQ(J.Con(1)->GetRefs()->Contador(), 2);
  EXPECT_EQ(J.Con(1)->GetRefs()->GetItem(1)->GetVec(), (TRPoint{10, 20}));
}

TEST(ImportDXF, ArcIsAnOpenChainWithItsBulge) {
  TImportacion J;
  J.Leer(Entidades({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}));
  ASSERT_EQ(J.Contornos(), 1);
  TContorno *C = J.Con(1);
  EXPECT_EQ(C->GetTipoTopol(), ttCable);
  ASSERT_EQ(C->GetSegmentos()->Contador(), 2);
  EXPECT_EQ(C->GetSeg(1)->GetVec(), (TRPoint{1, 0}));
  auto *A = dynamic_cast<TArco *>(C->GetSeg(1));
  ASSERT_NE(A, nullptr);
  EXPECT_NEAR(A->GetAngInc(), Pi / 2, 1e-9);
}

TEST(ImportDXF, DecimalCommaReads) {
  TImportacion J;
  J.Leer(Entidades({{0, "CIRCLE"}, {10, "2,5"}, {20, " 0 "}, {40, "1,25"}}));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetRefs()->GetItem(1)->GetVec(), (TRPoint{2.5, 0}));
  EXPECT_NEAR(J.Con(1)->GetStd().Radio, 1.25, 1e-9);
}

TEST(ImportDXF, HoleInsideOuterOutline) {
  TImportacion J;
  J.Leer(Entidades(Cuadrado(0, 0, 100) + Cuadrado(40, 40, 10)));
  ASSERT_EQ(J.Contornos(), 2);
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
  TPares B{{0, "SECTION"}, {2, "BLOCKS"}};
  for (const auto &[Nombre, Flags, Contenido] : Bloques)
    B = B + TPares{{0, "BLOCK"}, {8, "0"}, {2, Nombre}, {70, std::to_string(Flags)}, {10, "0"}, {20, "0"}} +
        Contenido + TPares{{0, "ENDBLK"}};
  B.push_back({0, "ENDSEC"});
  TPares E = TPares{{0, "SECTION"}, {2, "ENTITIES"}} + Ents + TPares{{0, "ENDSEC"}};
  return BloquesDespues ? Texto(E + B + TPares{{0, "EOF"}}) : Texto(B + E + TPares{{0, "EOF"}});
}

TPares Insert(const std::string &Bloque, double X, double Y, const TPares &Mas = {}) {
  return TPares{{0, "INSERT"}, {2, Bloque}, {10, std::to_string(X)}, {20, std::to_string(Y)}} + Mas;
}

TEST(ImportDXF, InsertsExpandWithTheirTransforms) {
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
    J.Leer(ConBloques({{"Cuadro", 0, Cuadro}}, Insert("CUADRO", 100, 0, K.Mas), true));
    ASSERT_EQ(J.Contornos(), 1) << K.Nombre;
    EXPECT_EQ(J.Copias(), K.Copias) << K.Nombre;
    const TRRect R = J.Forma->GetRect();
    EXPECT_NEAR(R.X1, K.Rect.X1, 1e-6) << K.Nombre;
    EXPECT_NEAR(R.Y1, K.Rect.Y1, 1e-6) << K.Nombre;
    EXPECT_NEAR(R.X2, K.Rect.X2, 1e-6) << K.Nombre;
    EXPECT_NEAR(R.Y2, K.Rect.Y2, 1e-6) << K.Nombre;
  }
}

TEST(ImportDXF, MirrorTurnsArcsAndMovesCircles) {
  TImportacion J;
  const TPares Gota{{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"}, {20, "0"}};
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
      EXPECT_NEAR(A->GetAngInc(), -Pi, 1e-9);
    }
  }
  EXPECT_TRUE(Circ && Arco);
}

TEST(ImportDXF, SpaceBlocksAndExternalReferencesBringNothing) {
  TImportacion J;
  J.Leer(ConBloques({{"*Model_Space", 0, Cuadrado(0, 0, 5)}, {"XREF", 4, Cuadrado(0, 0, 5)},
                     {"SOLO", 0, Cuadrado(0, 0, 5)}},
                    Insert("*MODEL_SPACE", 0, 0) + Insert("XREF", 0, 0) + Insert("FALTA", 0, 0) +
                        Circulo(50, 50, 1)));
  ASSERT_EQ(J.Contornos(), 1);
  EXPECT_EQ(J.Con(1)->GetStd().Tipo, stdCirculo);
}

TEST(ImportDXF, BlockThatInsertsItselfContributesItsOwnEntities) {
  TImportacion J;
  J.Leer(ConBloques({{"A", 0, Circulo(0, 0, 1) + Insert("B", 10, 0)}, {"B", 0, Circulo(0, 0, 2) + Insert("A", 0, 10)}},
                    Insert("A", 0, 0)));
  EXPECT_EQ(J.Copias(), 2); // A's circle and B's; B's insert of A is left out
}

TEST(ImportDXF, FileEndingInsideAnEntityKeepsWhatWasRead) {
  TImportacion J;
  std::string T = Texto({{0, "SECTION"}, {2, "ENTITIES"}}) + Texto(Circulo(0, 0, 3)) + Texto({{0, "LINE"}, {10, "5"}});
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
    J.Leer(Entidades(Cuadrado(0, 0, 1)));
    const double Area = J.Forma->GetAreaMed();
    try {
      J.Leer(K.Texto);
      ADD_FAILURE() << K.Nombre;
    } catch (const EDXF &E) {
      EXPECT_NE(std::string(E.what()).find(K.Mensaje), std::string::npos) << K.Nombre << ": " << E.what();
    }
    EXPECT_EQ(J.Contornos(), 1) << K.Nombre;
    EXPECT_EQ(J.Forma->GetAreaMed(), Area) << K.Nombre;
  }
}

TEST(ImportDXF, AbsurdCountsAreRefused) {
  // An array past the copy limit, and blocks that multiply each other a
  // hundredfold per level.
  TImportacion J;
  EXPECT_THROW(J.Leer(ConBloques({{"A", 0, Circulo(0, 0, 1)}}, Insert("A", 0, 0, {{70, "100000"}, {71, "100000"}}))),
               EUbi);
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
  EXPECT_THROW(K.Leer(ConBloques({{"N0", 0, Circulo(0, 0, 1)}, {"N1", 0, Nivel("N0")}, {"N2", 0, Nivel("N1")},
                                  {"N3", 0, Nivel("N2")}},
                                 Insert("N3", 0, 0))),
               EDXF);
  EXPECT_EQ(K.Contornos(), 0);
}

// --- The job's import -----------------------------------------------------------------------

struct TArchivo {
  std::filesystem::path Ruta;
  TArchivo(const std::string &Nombre, const std::string &Contenido)
      : Ruta(std::filesystem::temp_directory_path() / Nombre) {
    std::ofstream(Ruta, std::ios::binary) << Contenido;
  }
  ~TArchivo() { std::filesystem::remove(Ruta); }
};

TEST(ImportDXF, JobImportAddsTheCurrentPieceNamedAfterTheFile) {
  TVix V;
  int Avisos = 0;
  V.AlImportar = [&] { ++Avisos; };
  TArchivo F("brida-dxf-prueba.dxf", Entidades(Cuadrado(0, 0, 10) + Circulo(5, 5, 1)));
  V.ImportarDXF(F.Ruta.string());
  ASSERT_EQ(V.GetPiezas()->Contador(), 1);
  TPieza *P = V.GetPiezas()->GetItem(1);
  EXPECT_EQ(P->GetDesc(), "brida-dxf-prueba");
  EXPECT_EQ(V.GetPiezas()->GetActual(), P);
  ASSERT_NE(P->GetForma(), nullptr);
  EXPECT_EQ(P->GetForma()->GetContornos()->Contador(), 2);
  EXPECT_EQ(Avisos, 1);
}

TEST(ImportDXF, JobImportThatFailsOrFindsNothingChangesNothing) {
  TVix V;
  int Avisos = 0;
  V.AlImportar = [&] { ++Avisos; };
  TArchivo Vacio("vacio-dxf-prueba.dxf", Texto({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "EOF"}}));
  V.ImportarDXF(Vacio.Ruta.string());
  TArchivo Roto("roto-dxf-prueba.dxf", Entidades(Cuadrado(0, 0, 10) + TPares{{0, "CIRCLE"}, {10, "abc"}}));
  EXPECT_THROW(V.ImportarDXF(Roto.Ruta.string()), EDXF);
  EXPECT_THROW(V.ImportarDXF((std::filesystem::temp_directory_path() / "no-existe-dxf.dxf").string()), EVix);
  EXPECT_EQ(V.GetPiezas()->Contador(), 0);
  EXPECT_EQ(Avisos, 0);
}

TEST(ImportDXF, JobImportBeyondTheGridOfThePrecisionIsRefusedNamingTheLimit) {
  TArchivo F("rect-120-80-dxf-prueba.dxf", Entidades(Linea(0, 0, 120, 0) + Linea(120, 0, 120, 80) +
                                                      Linea(120, 80, 0, 80) + Linea(0, 80, 0, 0)));
  for (const uint8_t Precision : {2, 4, 6}) {
    TVix V;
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
    EXPECT_FLOAT_EQ(P->GetLargo(), 120) << int(Precision);
    EXPECT_FLOAT_EQ(P->GetAncho(), 80) << int(Precision);
    EXPECT_NEAR(P->GetAreaMed(), 9600, 1e-6) << int(Precision);
  }
}

// --- Drawings of an independent writer -----------------------------------------------------

TEST(ImportDXF, DrawingsWrittenByEzdxf) {
  const std::filesystem::path Carpeta = std::filesystem::temp_directory_path() / "dravo-dxf-ezdxf";
  std::filesystem::create_directories(Carpeta);
  const std::string Orden = "/usr/bin/python3 " DRAVO_DXF_PY "dibujos.py " + Carpeta.string();
  ASSERT_EQ(std::system(Orden.c_str()), 0) << "python3-ezdxf is needed: scripts/deps.sh installs it";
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
    ImportarDXF(*J.Forma, (Carpeta / K.Archivo).string());
    EXPECT_EQ(J.Contornos(), K.Contornos) << K.Archivo;
    if (K.Area > 0) {
      EXPECT_NEAR(J.Forma->GetAreaMed(), K.Area, 1e-6) << K.Archivo;
      EXPECT_NEAR(J.Forma->GetLongitud(), K.Perimetro, 1e-6) << K.Archivo;
    }
    const TRRect R = J.Forma->GetRect();
    EXPECT_NEAR(R.X1, K.Rect.X1, 1e-6) << K.Archivo;
    EXPECT_NEAR(R.Y1, K.Rect.Y1, 1e-6) << K.Archivo;
    EXPECT_NEAR(R.X2, K.Rect.X2, 1e-6) << K.Archivo;
    EXPECT_NEAR(R.Y2, K.Rect.Y2, 1e-6) << K.Archivo;
  }
  std::filesystem::remove_all(Carpeta);
}

} // namespace
