// EtiquetasDeArchivoTest.cpp - label formats that come with a job file are drawn without side effects.
#include "geometry/Dibujo.h"

#include "engine/model/ArbolFixture.h"
#include "model/Etiqueta.h"
#include "model/Salida.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"
#include "script/TeskalClientes.h"
#include "script/TeskalPresupuesto.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps the text of every label the device draws.
class TDibujoEtiquetas : public TDibujo {
public:
  using TDibujo::TDibujo;
  std::vector<std::string> Textos;
  std::vector<size_t> Lineas;
  std::function<void()> AlEtiquetar;
  void Etiqueta(TEtiqueta *Eti, const AString &Lineas) override {
    if (AlEtiquetar)
      AlEtiquetar();
    this->Lineas.push_back(Lineas.size());
    std::string T;
    for (const std::string &L : Lineas)
      T += L;
    Textos.push_back(T);
    TDibujo::Etiqueta(Eti, Lineas);
  }
};

struct TCarpeta {
  fs::path Ruta = fs::path(::testing::TempDir()) / ("etiquetas-" + std::to_string(::getpid()) + "-" +
                                                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  TCarpeta() {
    fs::remove_all(Ruta);
    fs::create_directories(Ruta);
  }
  ~TCarpeta() { fs::remove_all(Ruta); }
  std::vector<std::string> Archivos() const {
    std::vector<std::string> R;
    for (const auto &E : fs::directory_iterator(Ruta))
      R.push_back(E.path().filename().string());
    return R;
  }
};

// A job of one pattern whose root is a block of one piece, saved with the
// format as the node's own label or as the job's general label format, then
// opened as a user opens a file handed to them and drawn. Returns the label texts.
std::vector<std::string> DibujarGuardado(const TCarpeta &C, const std::string &Formato, bool General,
                                         std::string &Arbol) {
  const std::string Archivo = (C.Ruta / "trabajo.vix").string();
  {
    arbol::TTrabajo T;
    TPieza *Q = T.Pieza(400, 200);
    Q->SetCodigo("P-7");
    T.Arbol(T.Bloque(Q, 1, 1, 400, 200));
    if (General)
      T.V.GetSalida()->SetFormatoSal(fsEtiGeneral, Formato);
    else
      T.Raiz()->FijarFmtEtiqueta(Formato);
    T.V.Guardar(Archivo);
  }
  TVix V;
  V.Abrir(Archivo);
  TDibujoEtiquetas Dib(&V);
  Dib.SetCanvasView({0, 0, 200, 100});
  Dib.SetCanvasClip({0, 0, 200, 100});
  Dib.SetRealView({0, 0, 1000, 500});
  for (int32_t I = 1; I <= V.GetPatrones()->Contador(); ++I)
    Dib.Patron(V.GetPatrones()->GetItem(I));
  EXPECT_EQ(V.GetPatrones()->Contador(), 1) << Formato;
  Arbol = V.GetPatrones()->Contador() ? arbol::Texto(V.GetPatrones()->GetItem(1)->GetRaiz()) : "";
  EXPECT_EQ(V.GetArchivo(), Archivo) << "the job is still the one opened";
  fs::remove(Archivo);
  return Dib.Textos;
}

TEST(EtiquetasDeArchivo, HostileFormatsShowTheirErrorAndChangeNothing) {
  TCarpeta C;
  const std::string Escrito = (C.Ruta / "escrito.txt").string();
  const std::string Formatos[] = {
      "(GUARDAENFICH \"x\" \"" + Escrito + "\")X",
      "(ABREFICH \"" + Escrito + "\" \"w\")",
      "(GUARDA \"" + Escrito + "\")",
      "(CARGADEFICH \"/etc/hostname\")",
      "(CIERRA)",
      "(REINICIA)",
      "(CARGA \"" + Escrito + "\")",
      "(MSJ \"x\")",
      "(PON_FMTETIQUETA \"otro\")",
      "(WHILE T 1)",
      "(SEA S \"ab\")(WHILE T (SEA S (STRCAT S S)))",
  };
  for (const std::string &F : Formatos)
    for (bool General : {false, true}) {
      std::string Arbol;
      const std::vector<std::string> Textos = DibujarGuardado(C, F, General, Arbol);
      EXPECT_EQ(Textos, std::vector<std::string>{"<error>"}) << F << (General ? " (general format)" : "");
      EXPECT_EQ(Arbol, "B1:1x1") << "the pattern is intact: " << F;
      EXPECT_TRUE(C.Archivos().empty()) << "nothing is written: " << F;
    }
}

TEST(EtiquetasDeArchivo, FormatsThatReadTheJobStillWork) {
  TCarpeta C;
  std::string Arbol;
  EXPECT_EQ(DibujarGuardado(C, "(PRINT (LEE_CODIGO (LEE_PIEZA)))/(PRINT (FORMATO 2.5 \"0.00\"))/"
                            "(PRINT (LEE_CANTIDAD (LEE_PIEZA)))",
                            false, Arbol),
            std::vector<std::string>{"P-7/2.50/100"});
}

// Even a script with every right (the console's, run from a paint) may not
// close or reload the job while one of its patterns is drawn.
TEST(EtiquetasDeArchivo, TheJobBeingDrawnCannotBeClosedOrReloaded) {
  TCarpeta C;
  const std::string Otro = (C.Ruta / "otro.vix").string();
  {
    TVix V;
    V.Guardar(Otro);
  }
  for (const std::string &Fuente : {std::string("(CIERRA)"), std::string("(REINICIA)"), "(CARGA \"" + Otro + "\")",
                                    std::string("(CARGAHEX (GUARDAHEX))")}) {
    arbol::TTrabajo T;
    T.Arbol(T.Bloque(T.Pieza(400, 200), 1, 1, 400, 200));
    TDibujoEtiquetas Dib(&T.V);
    Dib.SetCanvasView({0, 0, 200, 100});
    Dib.SetCanvasClip({0, 0, 200, 100});
    Dib.SetRealView({0, 0, 1000, 500});
    std::string Mensaje = "(no error)";
    Dib.AlEtiquetar = [&] {
      TTeskal Consola(&T.V);
      try {
        Consola.Run(Fuente, false);
      } catch (const std::exception &E) {
        Mensaje = E.what();
      }
    };
    Dib.Patron(T.P);
    EXPECT_NE(Mensaje.find("mientras se dibuja"), std::string::npos) << Fuente << ": " << Mensaje;
    ASSERT_EQ(T.V.GetPatrones()->Contador(), 1) << Fuente;
    EXPECT_EQ(arbol::Texto(T.Raiz()), "B1:1x1") << Fuente;
    TTeskal Despues(&T.V);
    EXPECT_NO_THROW(Despues.Run(Fuente, false)) << "allowed again once the drawing is over: " << Fuente;
  }
}

// A drawing device over the whole pattern of an arbol::TTrabajo.
void Vista(TDibujo &Dib) {
  Dib.SetCanvasView({0, 0, 1000, 500});
  Dib.SetCanvasClip({0, 0, 1000, 500});
  Dib.SetRealView({0, 0, 1000, 500});
}

// A pattern of 2 * Hojas - 1 nodes: a row of vertical cuts, each with a
// block of one piece on its left, and a remnant at the end.
void Peine(arbol::TTrabajo &T, int Hojas) {
  TPieza *Q = T.Pieza(20, 100);
  std::unique_ptr<TDravo> N = T.Resto();
  for (int I = 1; I < Hojas; ++I)
    N = T.Corte(ddVertical, 20, T.Bloque(Q, 1, 1, 20, 100), std::move(N));
  T.Arbol(std::move(N));
}

TEST(EtiquetasDeArchivo, LabelsThatReadEachOtherShareTheDrawingsBudget) {
  // Every label prints the label of every node of its pattern: a run starts
  // one run for each other node, so the work grows factorially with them
  // (169 s for nine nodes when each nested run had a budget of its own).
  const std::string Formato = "(PORCADA N (PRINT (LEE_REF N)) (LEE_DRAVOS (LEE_PATRON)))";
  for (int Hojas : {2, 3, 4, 5, 7}) {
    const int Nodos = 2 * Hojas - 1;
    arbol::TTrabajo T;
    Peine(T, Hojas);
    T.V.GetSalida()->SetFormatoSal(fsEtiGeneral, Formato);
    const std::string Antes = arbol::Texto(T.Raiz());
    TDibujoEtiquetas Dib(&T.V);
    Vista(Dib);
    // The drawing would start the same budget; this one can be read afterwards.
    TAmbitoPresupuesto Ambito(TTeskalCliente::MaxPasosCalculo, TTeskalCliente::MaxBytesCalculo);
    Dib.Patron(T.P);
    const TPresupuestoTeskal &P = Ambito.Presupuesto();
    EXPECT_EQ(Dib.Textos.size(), static_cast<size_t>(Nodos)) << Nodos << " nodes: every label is drawn";
    EXPECT_LE(P.GetPasos(), P.GetLimitePasos() + 20 * Nodos) << Nodos << " nodes";
    EXPECT_LE(P.GetBytes(), P.GetLimiteBytes()) << Nodos << " nodes";
    EXPECT_EQ(arbol::Texto(T.Raiz()), Antes) << Nodos << " nodes";
    const bool Agotado = P.GetPasos() > P.GetLimitePasos();
    EXPECT_EQ(Agotado, Nodos >= 7) << Nodos << " nodes";
    if (Agotado) {
      ASSERT_EQ(Dib.GetErroresEtiquetas().size(), 1u) << "one format, one message";
      EXPECT_EQ(Dib.GetErroresEtiquetas()[0].Mensaje, "Se excede el límite de 1000000 pasos de cálculo");
    } else {
      EXPECT_TRUE(Dib.GetErroresEtiquetas().empty()) << Nodos << " nodes";
    }
  }
}

TEST(EtiquetasDeArchivo, TheDrawingKeepsTheFirstErrorOfEachFormat) {
  arbol::TTrabajo T;
  Peine(T, 4);
  TDravo *Bloque = T.Raiz()->GetIzq(), *Segundo = T.Raiz()->GetDer()->GetIzq();
  T.V.GetSalida()->SetFormatoSal(fsEtiGeneral, "ok");
  Bloque->FijarFmtEtiqueta("(/ 1 0)");
  Segundo->FijarFmtEtiqueta("(/ 1 0)");
  T.Raiz()->GetDer()->FijarFmtEtiqueta("(GUARDA \"x\")");
  TDibujoEtiquetas Dib(&T.V);
  Vista(Dib);
  Dib.Patron(T.P);
  const auto &Errores = Dib.GetErroresEtiquetas();
  ASSERT_EQ(Errores.size(), 2u) << "two formats fail, one of them twice";
  EXPECT_EQ(Errores[0].Formato, "(/ 1 0)") << "in the order the labels are drawn";
  EXPECT_NE(Errores[0].Mensaje.find("División por cero"), std::string::npos) << Errores[0].Mensaje;
  EXPECT_EQ(Errores[1].Formato, "(GUARDA \"x\")");
  EXPECT_NE(Errores[1].Mensaje.find("no permitida en etiquetas"), std::string::npos) << Errores[1].Mensaje;
  T.Raiz()->GetDer()->FijarFmtEtiqueta("");
  Bloque->FijarFmtEtiqueta("");
  Segundo->FijarFmtEtiqueta("");
  Dib.Patron(T.P);
  EXPECT_TRUE(Dib.GetErroresEtiquetas().empty()) << "each drawing starts afresh";
}

TEST(EtiquetasDeArchivo, AHugeLabelIsCutBeforeItIsMeasured) {
  struct TCaso {
    std::string Formato;
    size_t Lineas;
    const char *Por;
  } Casos[] = {
      {"(SEA S \"a\\n\")(REPITE 20 (SEA S (STRCAT S S)))(PRINT S)", TEtiqueta::MaxLineasDibujo, "a million lines"},
      {"(SEA S \"abcd\")(REPITE 16 (SEA S (STRCAT S S)))(PRINT S)", 1, "a quarter of a million characters"},
  };
  for (const TCaso &C : Casos) {
    arbol::TTrabajo T;
    T.Arbol(T.Bloque(T.Pieza(400, 200), 1, 1, 400, 200));
    T.V.GetSalida()->SetFormatoSal(fsEtiGeneral, C.Formato);
    TDibujoEtiquetas Dib(&T.V);
    Vista(Dib);
    Dib.Patron(T.P);
    ASSERT_EQ(Dib.Textos.size(), 1u) << C.Por;
    EXPECT_EQ(Dib.Lineas[0], C.Lineas) << C.Por;
    EXPECT_LE(Dib.Textos[0].size(), 4 * TEtiqueta::MaxCaracteresDibujo) << C.Por;
    EXPECT_TRUE(Dib.Textos[0].ends_with("…")) << C.Por;
    EXPECT_TRUE(Dib.GetErroresEtiquetas().empty()) << C.Por;
  }
}

} // namespace
