// TeskalGeometriaTest.cpp - geometry constructors and transforms in scripts,
// on a real job.
#include "script/Teskal.h"

#include "geometry/Forma.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"

#include <filesystem>
#include <numbers>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Error(const std::string &Mensaje, const std::string &Funciones) {
  return "Error de ejecución en Teskal:\r\n" + Mensaje + "\r\n\r\nFunciones en ejecución:\r\n" + Funciones;
}

class scriptGeometria : public ::testing::Test {
protected:
  std::string Correr(const std::string &Fuente) {
    TTeskal T(&V);
    try {
      return T.TextoResultado(T.Run(Fuente, false));
    } catch (const std::exception &E) {
      return E.what();
    }
  }
  void Comprobar(const std::vector<std::pair<const char *, std::string>> &Casos) {
    for (const auto &[Fuente, Esperado] : Casos)
      EXPECT_EQ(Correr(Fuente), Esperado) << Fuente;
  }

  TVix V;
};

// A 100 x 50 rectangle with a hole of radius 10 at (20, 0), as the shape of piece A.
const char *RectanguloConHueco = "(SEA FG (FORMA)) "
                                 "(SEA RC (CONSTD 2 100 50)) (INSERTA (REFCON 0 0) (LEE_REFSCON RC)) "
                                 "(INSERTA RC (LEE_CONTORNOS FG)) "
                                 "(SEA HU (CONSTD 1 10)) (PON_TIPOTOPOL 1 HU) (INSERTA (REFCON 20 0) (LEE_REFSCON HU)) "
                                 "(INSERTA HU (LEE_CONTORNOS FG)) "
                                 "(SEA P (PIEZA)) (PON_CODIGO \"A\" P) (INSERTA P (LEE_PIEZAS)) (PON_FORMA FG P) ";

TEST_F(scriptGeometria, AShapeWithAHoleIsTransformedAndSavedWithItsJob) {
  EXPECT_EQ(Correr(std::string(RectanguloConHueco) +
                   "(CONCAD (LEE_LARGO P) \" \" (LEE_ANCHO P) \" \" (LEE_CONTADOR (LEE_CONTORNOS (LEE_FORMA P))))"),
            "100 50 2");
  // Turned a quarter, doubled, moved and mirrored in the X axis: the hole's
  // centre goes (20, 0) -> (0, 20) -> (0, 40) -> (5, 45) -> (5, -45).
  EXPECT_EQ(Correr("(SEA G (LEE_FORMA (LEE_ITEM 1 (LEE_PIEZAS)))) "
                   "(ROTA (/ PI 2) G) (ESCALA 2 G) (TRASLADA 5 5 G) (SUBTIPO (REFLEJA 0 G))"),
            "TForma");
  TForma *F = V.GetPieza(1)->GetForma();
  ASSERT_NE(F, nullptr);
  EXPECT_NEAR(V.GetPieza(1)->GetLargo(), 100, 1e-3);
  EXPECT_NEAR(V.GetPieza(1)->GetAncho(), 200, 1e-3);
  EXPECT_NEAR(F->GetAreaMed(), 100 * 200 - std::numbers::pi * 20 * 20, 0.5);
  TRRect Hueco = F->GetCon(2)->GetRefs()->GetItem(1)->GetRect();
  EXPECT_NEAR((Hueco.X1 + Hueco.X2) / 2, 5, 1e-3);
  EXPECT_NEAR((Hueco.Y1 + Hueco.Y2) / 2, -45, 1e-3);

  fs::path Archivo = fs::temp_directory_path() / ("dravo-geometria-" + std::to_string(::getpid()) + ".vix");
  V.Guardar(Archivo.string());
  TVix Leido;
  Leido.Abrir(Archivo.string());
  fs::remove(Archivo);
  ASSERT_EQ(Leido.GetPiezas()->Contador(), 1);
  TForma *G = Leido.GetPieza(1)->GetForma();
  ASSERT_NE(G, nullptr);
  EXPECT_TRUE(G->IgualGeom(*F));
  EXPECT_EQ(G->GetContornos()->Contador(), 2);
  EXPECT_EQ(G->GetCon(2)->GetTipoTopol(), ttInterior);
  EXPECT_NEAR(G->GetAreaMed(), F->GetAreaMed(), 1e-6);
}

TEST_F(scriptGeometria, ConstructorsMakeTheJobModelsObjects) {
  Comprobar({
      {"(SUBTIPO (CONTORNO))", "TContorno"},
      {"(SUBTIPO (CONTOUR V))", Error("Tipo de dato incorrecto", "SUBTIPO CONTOUR ")},
      {"(SEA C (CONSTD 2 100 50)) (CONCAD (LEE_LARGO C) \"x\" (LEE_ANCHO C) \" \" (LEE_TIPOSTD C))", "100x50 2"},
      {"(SEA C (STDCON 1 5)) (CONCAD (LEE_LARGO C) \" \" (LEE_TIPOSTD C))", "10 1"},
      {"(LEE_TIPOSTD (CONSTD 3 40 20 5))", "3"},
      {"(LEE_TIPOSTD (CONSTD 4 40 10 0))", "4"},
      {"(LEE_TIPOSTD (CONSTD 5 50 30 0 (/ PI 2)))", "5"},
      {"(CONSTD 9 1)", Error("No esperado \"9\"", "CONSTD ")},
      {"(CONSTD 2 100)", Error("Faltan argumentos", "CONSTD ")},
      {"(SUBTIPO (FORMA))", "TForma"},
      {"(SUBTIPO (UBIDRAVO))", "TUbiDravo"},
      {"(SUBTIPO (VIXPLACY))", "TUbiVix"},
      {"(SEA A (LINEA 10 20)) (SEA B (LINE (VECTOR 10 20))) (CONCAD (LEE_X A) (LEE_Y A) \" \" (LEE_X B) (LEE_Y B))",
       "1020 1020"},
      {"(SUBTIPO (LINEA \"a\"))", Error("Tipo de dato incorrecto", "SUBTIPO LINEA ")},
      {"(SEA A (ARCO 1 2 (/ PI 2))) (CONCAD (SUBTIPO A) (LEE_X A))", "TArco1"},
      {"(SUBTIPO (REFCON 3 4))", "TRefCon"},
      {"(SEA M (MATRECT 0 0 10 20 3 2 0)) (CONCAD (SUBTIPO M) (LEE_TIPORCON M))", "TMatrizRect1"},
      {"(MATRECT 0 0 1 1 101 100 0)", Error("Excedido el máximo de 10000 instancias de contorno (10100)", "MATRECT ")},
      {"(SEA M (MATPOLAR 0 0 50 0 (/ PI 4) 8 T)) (CONCAD (SUBTIPO M) (LEE_TIPORCON M))", "TMatrizPolar2"},
      {"(MATPOLAR 0 0 50 0 0.1 10001 F)", Error("Excedido el máximo de 10000 instancias de contorno (10001)", "MATPOLAR ")},
  });
}

TEST_F(scriptGeometria, PolesPlaceTheShapeOfAPiece) {
  ASSERT_EQ(Correr(std::string(RectanguloConHueco) + "(LEE_CONTADOR (LEE_PIEZAS))"), "1");
  Comprobar({
      {"(SEA Q (POLO 0 0 90 F (LEE_FORMA (LEE_ITEM 1 (LEE_PIEZAS))))) "
       "(CONCAD (SUBTIPO Q) (LEE_ROTACION Q) (SI (LEE_REFLEXION Q) \" mirrored\" \" as drawn\"))",
       "TPolo90 as drawn"},
      {"(SEA Q (POLOMAT 1 2 0 T 110 60 3 2 (LEE_FORMA (LEE_ITEM 1 (LEE_PIEZAS))))) "
       "(CONCAD (SUBTIPO Q) (SI (LEE_REFLEXION Q) \" mirrored \" \" as drawn \") (LEE_TIPOPOLO Q) (LEE_CX Q))",
       "TPoloMatriz mirrored 13"},
      {"(POLO 0 0 90 F (FORMA))", Error("Acción no permitida para objeto TPolo", "POLO ")},
      {"(POLE 0 0 90 F (PIEZA))", Error("Tipo de dato incorrecto", "POLE ")},
  });
  // A pole kept by the script outlives its piece: it then has no shape.
  EXPECT_EQ(Correr("(SEA Q (POLO 0 0 90 F (LEE_FORMA (LEE_ITEM 1 (LEE_PIEZAS))))) (ELIMINA (LEE_ITEM 1 (LEE_PIEZAS))) "
                   "(CONCAD (LEE_CONTADOR (LEE_PIEZAS)) \" \" (LEE_ROTACION Q) \" \" (SI (LEE_FORMA Q) \"con\" \"sin\") "
                   "\" forma \" (LEE_X (TRASLADA (VECTOR 1 1) Q)))"),
            "0 90 sin forma 1");
}

TEST_F(scriptGeometria, TransformsChangeGeometricItemsOnly) {
  Comprobar({
      {"(SEA L (LINEA 10 0)) (ROTA PI L) (CONCAD (SUBTIPO (ROTA PI L)) (REDON (LEE_X L)))", "TLinea10"},
      {"(SEA L (LINEA 10 0)) (ROTA PI L) (REDON (LEE_X L))", "-10"},
      {"(SEA L (LINEA 3 4)) (ESCALA 2 L) (CONCAD (LEE_X L) \",\" (LEE_Y L))", "6,8"},
      {"(SEA L (LINEA 3 4)) (TRASLADA (VECTOR 1 1) L) (CONCAD (LEE_X L) \",\" (LEE_Y L))", "4,5"},
      {"(SEA L (LINEA 3 4)) (REFLEJA 0 L) (CONCAD (LEE_X L) \",\" (LEE_Y L))", "3,-4"},
      {"(ROTA 1 (PIEZA))", Error("Tipo de dato incorrecto", "ROTA ")},
      {"(MOVE 1 1 5)", Error("Tipo de dato incorrecto", "MOVE ")},
      {"(ESCALA 2)", Error("Tipo de dato incorrecto", "ESCALA ")},
      {"(RECTIFICA (CONTORNO))", Error("Tipo de dato incorrecto", "RECTIFICA ")},
      {"(SUBTIPO (RECTIFY (FORMA)))", "TForma"},
      {"(SUBTIPO (JOINCABLES (FORMA)))", "TForma"},
  });
}

// A transform of a piece's shape reaches the job's observer at the end of
// one batch, not in the middle of it.
TEST_F(scriptGeometria, ATransformIsReportedThroughTheJobsBatch) {
  ASSERT_EQ(Correr(std::string(RectanguloConHueco) + "(LEE_CONTADOR (LEE_PIEZAS))"), "1");
  int Avisos = 0;
  bool EnLote = false;
  V.AlModificar = [&](TObjeto *) {
    ++Avisos;
    EnLote = EnLote || V.GetUpdateCount() > 0;
  };
  EXPECT_EQ(Correr("(SUBTIPO (ESCALA 2 (LEE_FORMA (LEE_ITEM 1 (LEE_PIEZAS)))))"), "TForma");
  EXPECT_GT(Avisos, 0);
  EXPECT_FALSE(EnLote);
  EXPECT_NEAR(V.GetPieza(1)->GetLargo(), 200, 1e-3);
}

} // namespace
