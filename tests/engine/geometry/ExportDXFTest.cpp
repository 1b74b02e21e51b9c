// ExportDXFTest.cpp - cutting patterns written as DXF drawings, checked by an
// independent reader (python3-ezdxf): its audit, the entities per layer of
// every block and the extents; header values; failures; a round trip of a
// shaped piece through the writer and the reader.
#include "engine/model/ArbolFixture.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include "geometry/Contorno.h"
#include "geometry/ExportDXF.h"
#include "geometry/Forma.h"
#include "geometry/ImportDXF.h"
#include "geometry/Polo.h"
#include "model/UbiDravo.h"
#include "model/Salida.h"
#include "model/Unidades.h"
#include "model/VixUtils.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr double Pi = std::numbers::pi;
namespace fs = std::filesystem;

// What the independent reader saw in a file.
struct TLectura {
  int Errores = -1;
  std::map<std::string, int> Cuentas; // "bloque NAME LAYER" and "modelo KIND"
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Cuenta(const std::string &K) const {
    auto It = Cuentas.find(K);
    return It == Cuentas.end() ? 0 : It->second;
  }
};

TLectura LeerConEzdxf(const fs::path &Archivo) {
  const std::string Orden = "/usr/bin/python3 " DRAVO_DXF_PY "comprobar.py '" + Archivo.string() + "'";
  TLectura L;
  FILE *F = popen(Orden.c_str(), "r");
  if (!F)
    return L;
  char Buf[1024];
  while (fgets(Buf, sizeof Buf, F)) {
    std::istringstream S(Buf);
    std::string Tipo;
    S >> Tipo;
    if (Tipo == "errores") {
      S >> L.Errores;
    } else if (Tipo == "bloque") {
      std::string Nombre, Capa;
      int N = 0;
      S >> Nombre >> Capa >> N;
      L.Cuentas["bloque " + Nombre + " " + Capa] = N;
    } else if (Tipo == "modelo") {
      std::string Clase;
      int N = 0;
      S >> Clase >> N;
      L.Cuentas["modelo " + Clase] = N;
    } else if (Tipo == "extension") {
      S >> L.X1 >> L.Y1 >> L.X2 >> L.Y2;
    }
  }
  pclose(F);
  return L;
}

// Named by the process too: several test runs may share the temporary folder.
fs::path Temporal(const std::string &Nombre) {
  return fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + Nombre);
}

struct TArchivoTemporal {
  fs::path Ruta;
  explicit TArchivoTemporal(const std::string &Nombre) : Ruta(Temporal(Nombre)) {
    fs::remove(Ruta);
  }
  ~TArchivoTemporal() {
    if (!std::getenv("DRAVO_CONSERVAR_DXF"))
      fs::remove(Ruta);
  }
};

// 100 x 50 with a rounded corner of radius 10, and a hole of radius 10 at (30, 25).
constexpr double AreaExterior = 4900 + 25 * Pi, PerimetroExterior = 280 + 5 * Pi;

std::unique_ptr<TForma> FormaConAgujero(TVix &V) {
  auto F = std::make_unique<TForma>(&V);
  auto C = std::make_unique<TContorno>(&V);
  for (TRPoint P : {TRPoint{0, 0}, TRPoint{100, 0}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, P));
  C->GetSegmentos()->Agregar(std::make_unique<TArco>(&V, 100.0, 40.0, Pi / 2));
  for (TRPoint P : {TRPoint{90, 50}, TRPoint{0, 50}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, P));
  auto *K = static_cast<TContorno *>(F->GetContornos()->Agregar(std::move(C)));
  K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  auto *H = static_cast<TContorno *>(F->GetContornos()->Agregar(TContorno::Circulo(&V, 10)));
  H->SetTipoTopol(ttInterior);
  H->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 30.0, 25.0));
  return F;
}

// Two patterns of one 1000 x 500 material: the first with four plain pieces
// in a column and a shaped piece, the second with the plain piece turned.
struct TTrabajoDXF : arbol::TTrabajo {
  TPieza *Plana, *ConForma;
  TPatron *P2;

  TTrabajoDXF() {
    V.GetDibujo()->Opciones = 0; // no node labels: the texts are the pattern's own
    Plana = Pieza(200, 100);
    ConForma = Pieza(100, 50);
    ConForma->SetForma(FormaConAgujero(V));
    Arbol(Corte(ddVertical, 300, Bloque(Plana, 1, 4, 204, 104),
                Corte(ddVertical, 400, Bloque(ConForma, 1, 1, 104, 54), Resto())));
    P2 = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
    auto Girada = std::make_unique<TDravo>(P2);
    Girada->InternalData(0, 0, 1, 1, 104, 204, Plana, true, nullptr, 0);
    auto Raiz = std::make_unique<TDravo>(P2);
    Raiz->InternalData(ddVertical, 300, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    Raiz->SetHijos(std::move(Girada), std::make_unique<TDravo>(P2));
    std::unique_ptr<TDravo> A, B;
    Raiz->ChildrenOff(A, B);
    P2->GetRaiz()->InternalData(ddVertical, 300, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    P2->GetRaiz()->SetHijos(std::move(A), std::move(B));
    P2->InvalidarCaches();
  }
};

TEST(ExportDXF, PatternsPassTheIndependentReader) {
  TTrabajoDXF T;
  T.V.GetSalida()->SetOpcion(osGeomDiseno, true);
  TArchivoTemporal F("patrones-dxf-prueba.dxf");
  T.V.ExportarDXF(F.Ruta.string());
  const TLectura L = LeerConEzdxf(F.Ruta);
  ASSERT_EQ(L.Errores, 0) << "python3-ezdxf is needed: scripts/deps.sh installs it";
  const std::string P1 = "PATTERN-" + std::to_string(T.P->GetID()), P2 = "PATTERN-" + std::to_string(T.P2->GetID());
  const std::string Mat = "MATERIAL-" + std::to_string(T.M->GetID());
  const std::string Plana = "PART-" + std::to_string(T.Plana->GetID());
  const std::string ConForma = "PART-" + std::to_string(T.ConForma->GetID());
  const std::map<std::string, int> Esperado = {
      // Pattern 1: four plain pieces, the shaped one and the material are
      // references; one frame per leaf; the reference text and the credit.
      {"bloque " + P1 + " 0", 6},
      {"bloque " + P1 + " C", 3},
      {"bloque " + P1 + " T", 2},
      // Pattern 2: the turned piece and the material; two leaves; its reference.
      {"bloque " + P2 + " 0", 2},
      {"bloque " + P2 + " C", 2},
      {"bloque " + P2 + " T", 1},
      // One block per material, piece and contour, however often used.
      {"bloque " + Mat + " M", 1},
      {"bloque " + Plana + " P", 1},
      {"bloque " + ConForma + " 0", 2},
      {"modelo INSERT", 2},
  };
  for (const auto &[Clave, N] : Esperado)
    EXPECT_EQ(L.Cuenta(Clave), N) << Clave;
  int Contornos = 0;
  for (const auto &[Clave, N] : L.Cuentas)
    if (Clave.rfind("bloque " + ConForma + "-CONTOUR-", 0) == 0) {
      EXPECT_EQ(Clave.substr(Clave.size() - 2), " P") << Clave;
      Contornos += N;
    }
  EXPECT_EQ(Contornos, 2); // the outline as a polyline, the hole as a circle
  // Two patterns side by side, a quarter of the material apart; texts below
  // the first and above both.
  EXPECT_NEAR(L.X1, 0, 1e-6);
  EXPECT_NEAR(L.X2, 1000 + 250 + 1000, 1e-6);
  EXPECT_LT(L.Y1, -10);
  EXPECT_GT(L.Y2, 515);
  EXPECT_LT(L.Y2, 540);
}

TEST(ExportDXF, ShapeRoundTripKeepsAreaAndPerimeter) {
  TTrabajoDXF T;
  T.V.GetSalida()->SetOpcion(osGeomDiseno, true);
  TArchivoTemporal F("vuelta-dxf-prueba.dxf");
  T.V.ExportarDXF(F.Ruta.string());
  TVix Otro;
  TForma Leida(&Otro);
  ImportarDXF(Leida, F.Ruta.string());
  // Within the job's precision: two decimals.
  const double Tol = 0.005;
  int Exteriores = 0, Agujeros = 0;
  for (int32_t I = 1; I <= Leida.GetContornos()->Contador(); ++I) {
    TContorno *C = Leida.GetCon(I);
    if (std::fabs(C->GetAreaMed() - AreaExterior) < Tol && std::fabs(C->GetLongitud() - PerimetroExterior) < Tol)
      Exteriores += C->GetInstancias();
    if (C->GetStd().Tipo == stdCirculo && std::fabs(C->GetStd().Radio - 10) < Tol)
      Agujeros += C->GetInstancias();
  }
  EXPECT_EQ(Exteriores, 1);
  EXPECT_EQ(Agujeros, 1);
  EXPECT_NEAR(T.ConForma->GetForma()->GetAreaMed(), AreaExterior - 100 * Pi, 1e-6);
}

TEST(ExportDXF, HeaderFollowsTheUnits) {
  // $INSUNITS: 4 millimetres, 1 inches, 0 unitless.
  struct TCaso {
    TUnidad Tipo;
    const char *Simbolo, *Formato, *Medida, *Unidad;
  } Casos[] = {{uDecimal, "", "2", "1", "0"},          {uDecimal, " mm", "2", "1", "4"},
               {uDecimal, "MM", "2", "1", "4"},        {uDecimal, " cm", "2", "1", "0"},
               {uFraccionaria, "", "5", "1", "1"},     {uPiePulgadaDec, "\"", "3", "0", "1"},
               {uPiePulgadaFra, "\"", "4", "0", "1"}};
  for (const TCaso &K : Casos) {
    SCOPED_TRACE(std::string(K.Formato) + " '" + K.Simbolo + "'");
    TVix V;
    V.GetUnidades()->SetTipoUM(K.Tipo);
    V.GetUnidades()->SetSimboloUM(K.Simbolo);
    TDXFFile D(&V, "");
    const std::string &T = D.GetDocumento();
    EXPECT_NE(T.find(std::string("$LUNITS\r\n 70\r\n") + K.Formato + "\r\n"), std::string::npos);
    EXPECT_NE(T.find(std::string("$MEASUREMENT\r\n 70\r\n") + K.Medida + "\r\n"), std::string::npos);
    EXPECT_NE(T.find(std::string("$INSUNITS\r\n 70\r\n") + K.Unidad + "\r\n"), std::string::npos);
  }
  TVix V;
  TDXFFile D(&V, "");
  const std::string &T = D.GetDocumento();
  // The five layers take the first handles, in the order P, M, S, C, T.
  size_t Desde = 0;
  for (const char *Capa : {"AAB\r\n330\r\n2\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\nAcDbLayerTableRecord\r\n  2\r\nP",
                           "AAC", "AAD", "AAE", "AAF\r\n330\r\n2\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\nAcDbLayerTableRecord\r\n  2\r\nT"}) {
    const size_t P = T.find(Capa, Desde);
    ASSERT_NE(P, std::string::npos) << Capa;
    Desde = P;
  }
  EXPECT_EQ(D.NextID(), "AB0");
}

TEST(ExportDXF, NumbersIgnoreTheLocaleAndTextsAreSingleByte) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  TTrabajoDXF T;
  T.ConForma->SetDesc("Tapa nº 3 # \"#ENTIDADES\"\nsegunda línea");
  TArchivoTemporal F("locale-dxf-prueba.dxf");
  T.V.ExportarDXF(F.Ruta.string());
  std::setlocale(LC_ALL, "C");
  std::ifstream In(F.Ruta, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_NE(Bytes.find("Tapa n\xBA 3"), std::string::npos); // Windows-1252, not UTF-8
  EXPECT_EQ(Bytes.find("1250,"), std::string::npos);
  EXPECT_NE(Bytes.find("1250\r\n"), std::string::npos);
  EXPECT_EQ(LeerConEzdxf(F.Ruta).Errores, 0); // the description's line break and tokens keep the file whole
}

// A writer that draws some primitives of its own into each pattern, as a cut would.
class TDXFSondeo : public TDXFFile {
public:
  using TDXFFile::TDXFFile;
  std::function<void(TDXFFile &)> Dibujar;
  void Material(TMaterial *M, const float *Refilados) override {
    TDXFFile::Material(M, Refilados);
    ObjetoActual = odDravo;
    if (Dibujar)
      Dibujar(*this);
  }
};

size_t Veces(const std::string &T, const std::string &S) {
  size_t N = 0;
  for (size_t P = T.find(S); P != std::string::npos; P = T.find(S, P + 1))
    ++N;
  return N;
}

TEST(ExportDXF, PrimitivesTextsAndViewport) {
  TTrabajoDXF T;
  TArchivoTemporal F("primitivas-dxf-prueba.dxf");
  CreditoDXF = "Dravo 7";
  TDXFSondeo D(&T.V, F.Ruta.string());
  D.DibujarTodo = true;
  D.Dibujar = [](TDXFFile &X) {
    X.Rectangulo(0.0, 0.0, 100.0, 50.0);
    X.Sobrante(0, 0, 0.4, 0.3);
    X.Sobrante(0, 0, 0.6, 0.1);
    for (double Sentido : {1.0, -1.0}) {
      X.IniPolyLine(2, 0);
      X.Arco(0, 0, 1, 0, 0, Sentido, 1, 0, Sentido * Pi / 2);
      X.Linea(0.0, Sentido, 0.0, 0.0);
      X.FinPolyLine();
    }
    X.Arco(0, 0, 1, 0, 0, 1, 1, 0, Pi / 2); // outside a polyline: nothing
  };
  D.Insercion = {0, 0};
  D.Patron(T.P);
  D.Insercion = {1250, 0};
  D.Patron(T.P2);
  CreditoDXF.clear();
  D.Exportar(5000, 2000);
  // Group codes compared without the padding that the templates may give them.
  std::string Doc;
  for (const char C : D.GetDocumento())
    if (C != ' ' || (!Doc.empty() && Doc.back() != '\n'))
      Doc += C;
  auto V = [](double X, double Y, const char *B) {
    return "10\r\n" + FloatToString(X) + "\r\n20\r\n" + FloatToString(Y) + "\r\n42\r\n" + B + "\r\n";
  };
  EXPECT_EQ(Veces(Doc, "70\r\n1\r\n90\r\n4\r\n" + V(0, 50, "0") + V(100, 50, "0") + V(100, 0, "0") + V(0, 0, "0")),
            2u); // once per pattern
  EXPECT_EQ(Veces(Doc, "90\r\n2\r\n" + V(1, 0, "0.414213562373095") + V(0, 1, "0")), 2u);
  EXPECT_EQ(Veces(Doc, "90\r\n2\r\n" + V(1, 0, "-0.414213562373095") + V(0, -1, "0")), 2u);
  EXPECT_EQ(Veces(Doc, "\r\n11\r\n0.6\r\n21\r\n0\r\n"), 2u);
  EXPECT_EQ(Veces(Doc, "\r\n11\r\n0.4\r\n"), 0u);
  EXPECT_EQ(Veces(Doc, "Dibujo DXF generado con Dravo 7"), 1u);
  EXPECT_EQ(Veces(Doc, "\r\n50\r\n90\r\n"), 1u); // the turned piece
  EXPECT_NE(Doc.find("\r\n12\r\n2500\r\n22\r\n-1666.66666666667\r\n"), std::string::npos);
  EXPECT_NE(Doc.find("\r\n14\r\n50\r\n24\r\n50\r\n15\r\n50\r\n25\r\n50\r\n"), std::string::npos);
  EXPECT_NE(Doc.find("\r\n40\r\n250\r\n"), std::string::npos);
  EXPECT_EQ(LeerConEzdxf(F.Ruta).Errores, 0);
}

// What the independent reader counted in each pattern block: the parts
// inserted and the area their outlines enclose.
struct TPartesPatron {
  int Inserciones = 0;
  double Area = 0;
};
std::map<std::string, TPartesPatron> LeerAreas(const fs::path &Archivo, int &Unidades) {
  const std::string Orden = "/usr/bin/python3 " DRAVO_DXF_PY "areas.py '" + Archivo.string() + "'";
  std::map<std::string, TPartesPatron> R;
  Unidades = -2;
  FILE *F = popen(Orden.c_str(), "r");
  if (!F)
    return R;
  char Buf[1024];
  while (fgets(Buf, sizeof Buf, F)) {
    std::istringstream S(Buf);
    std::string Tipo, Nombre, Palabra;
    S >> Tipo;
    if (Tipo == "unidades") {
      S >> Unidades;
    } else if (Tipo == "patron") {
      TPartesPatron P;
      S >> Nombre >> Palabra >> P.Inserciones >> Palabra >> P.Area;
      R[Nombre] = P;
    }
  }
  pclose(F);
  return R;
}

std::string EntidadesDXF(const std::string &T) { return "0\nSECTION\n2\nENTITIES\n" + T + "0\nENDSEC\n0\nEOF\n"; }
std::string LineaDXF(double X1, double Y1, double X2, double Y2) {
  return "0\nLINE\n8\n0\n10\n" + FloatToString(X1) + "\n20\n" + FloatToString(Y1) + "\n11\n" + FloatToString(X2) +
         "\n21\n" + FloatToString(Y2) + "\n";
}
std::string ArcoDXF(double X, double Y, double R, double A1, double A2) {
  return "0\nARC\n8\n0\n10\n" + FloatToString(X) + "\n20\n" + FloatToString(Y) + "\n40\n" + FloatToString(R) +
         "\n50\n" + FloatToString(A1) + "\n51\n" + FloatToString(A2) + "\n";
}
std::string CirculoDXF(double X, double Y, double R) {
  return "0\nCIRCLE\n8\n0\n10\n" + FloatToString(X) + "\n20\n" + FloatToString(Y) + "\n40\n" + FloatToString(R) +
         "\n";
}

// A shapes job whose pieces come from drawings (lines, lines and arcs,
// circles, a polyline with a hole), calculated: every shape nested in a
// pattern is in the drawing, once per copy, with its whole outline. In the
// design geometry the outlines keep their arcs (bulges and circles), so the
// enclosed area is the drawings' exact one; in the nesting figure they are
// the figure's polygons.
TEST(ExportDXF, CalculatedShapesJobExportsEveryPlacedShape) {
  struct TDibujoPieza {
    const char *Nombre;
    std::string Texto;
    int32_t Cantidad;
    double Area; // exact
  };
  const std::vector<TDibujoPieza> Dibujos = {
      {"triangulo", EntidadesDXF(LineaDXF(0, 0, 40, 0) + LineaDXF(40, 0, 0, 30) + LineaDXF(0, 30, 0, 0)), 4, 600},
      {"ranura",
       EntidadesDXF(LineaDXF(0, 0, 30, 0) + ArcoDXF(30, 6, 6, 270, 90) + LineaDXF(30, 12, 0, 12) +
                    ArcoDXF(0, 6, 6, 90, 270)),
       3, 360 + 36 * Pi},
      {"anillo", EntidadesDXF(CirculoDXF(0, 0, 25) + CirculoDXF(0, 0, 10)), 2, 525 * Pi},
      {"placa",
       EntidadesDXF("0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n60\n20\n0\n10\n60\n20\n40\n10\n0\n20\n40\n" +
                    CirculoDXF(20, 20, 8)),
       2, 2400 - 64 * Pi},
  };
  for (bool Diseno : {true, false}) {
    SCOPED_TRACE(Diseno ? "design geometry" : "nesting figure");
    TVix V;
    V.GetTecnologia()->SetDistanciaPiezas(2);
    prueba::Material(V, 130, 100);
    std::map<const TPieza *, double> Areas;
    for (const TDibujoPieza &D : Dibujos) {
      TArchivoTemporal F(std::string(D.Nombre) + "-dxf-prueba.dxf");
      std::ofstream(F.Ruta, std::ios::binary) << D.Texto;
      V.ImportarDXF(F.Ruta.string());
      TPieza *P = V.GetPieza(V.GetPiezas()->Contador());
      ASSERT_NE(P->GetForma(), nullptr) << D.Nombre;
      P->SetCantidad(D.Cantidad);
      Areas[P] = Diseno ? D.Area : P->GetForma()->GetFig()->GetAreaMed();
      EXPECT_NEAR(P->GetForma()->GetAreaMed(), D.Area, 1e-6 * D.Area) << D.Nombre;
    }
    V.GetSalida()->SetOpcion(osGeomDiseno, Diseno);
    ASSERT_TRUE(prueba::CalcularTrabajo(V));
    // What each pattern places, from the job itself.
    std::map<std::string, TPartesPatron> Esperado;
    int32_t Colocadas = 0;
    for (TPatron *P = V.PrimerPatron(); P; P = P->Proximo()) { // the patterns shown: every one exported
      TPartesPatron &E = Esperado["PATTERN-" + std::to_string(P->GetID())];
      P->Recorrer(ocPreOrden, [&](TDravo *N) {
        if (N->GetEsPieza()) {
          E.Inserciones += N->GetCX() * N->GetCY();
          E.Area += N->GetCX() * N->GetCY() * Areas[N->GetPieza()];
        } else if (N->GetEsUbi()) {
          for (int32_t J = 1; J <= N->GetUbi()->GetPolos()->Contador(); ++J) {
            TPolo *Polo = N->GetUbi()->GetPolo(J);
            E.Inserciones += Polo->GetContador();
            E.Area += Polo->GetContador() * Areas[Polo->GetForma()->GetPieza()];
          }
        }
      });
      Colocadas += E.Inserciones * static_cast<int32_t>(std::lround(P->GetRepeticion().ComoDouble()));
    }
    EXPECT_GT(Esperado.size(), 1u);
    EXPECT_EQ(Colocadas, 11) << "every copy of every piece, counting the repetitions";
    TArchivoTemporal F("formas-calculadas-dxf-prueba.dxf");
    V.ExportarDXF(F.Ruta.string());
    EXPECT_EQ(LeerConEzdxf(F.Ruta).Errores, 0);
    int Unidades = 0;
    const std::map<std::string, TPartesPatron> Leido = LeerAreas(F.Ruta, Unidades);
    EXPECT_EQ(Unidades, 0) << "a decimal job without a unit symbol";
    ASSERT_EQ(Leido.size(), Esperado.size());
    for (const auto &[Nombre, E] : Esperado) {
      SCOPED_TRACE(Nombre);
      ASSERT_TRUE(Leido.count(Nombre));
      const TPartesPatron &L = Leido.at(Nombre);
      EXPECT_EQ(L.Inserciones, E.Inserciones) << "one insert per placed shape";
      EXPECT_NEAR(L.Area, E.Area, 1e-6 * E.Area);
    }
  }
}

TEST(ExportDXF, MissingTemplateStopsBeforeAnyFile) {
  TTrabajoDXF T; // the engine knows its folders once a job exists
  const fs::path Carpeta = Temporal("dravo-plantillas-incompletas");
  fs::create_directories(Carpeta);
  for (const auto &E : fs::directory_iterator(ExePath + "dxf/"))
    if (E.path().filename() != "PlantillaBlockRefDXF.txt")
      fs::copy_file(E.path(), Carpeta / E.path().filename(), fs::copy_options::overwrite_existing);
  CarpetaPlantillasDXF = Carpeta.string() + "/";
  TArchivoTemporal F("sin-plantilla-dxf-prueba.dxf");
  try {
    T.V.ExportarDXF(F.Ruta.string());
    ADD_FAILURE();
  } catch (const EVix &E) {
    EXPECT_STREQ(E.what(), "Ocurrió un error al leer la plantilla DXF \"PlantillaBlockRefDXF\"");
  }
  CarpetaPlantillasDXF.clear();
  fs::remove_all(Carpeta);
  EXPECT_FALSE(fs::exists(F.Ruta));
}

TEST(ExportDXF, FileThatCannotBeWrittenIsReportedAndKept) {
  TTrabajoDXF T;
  const fs::path Carpeta = Temporal("dravo-dxf-carpeta");
  fs::create_directories(Carpeta);
  // A folder in the file's place: nothing can be written there.
  try {
    T.V.ExportarDXF(Carpeta.string());
    ADD_FAILURE();
  } catch (const EVix &E) {
    EXPECT_NE(std::string(E.what()).find("Ocurrió un error al crear el fichero DXF \"" + Carpeta.string() +
                                         "\". Puede que esté en uso."),
              std::string::npos)
        << E.what();
  }
  EXPECT_TRUE(fs::is_directory(Carpeta));
  fs::remove_all(Carpeta);
}

} // namespace
