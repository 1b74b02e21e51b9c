// EtiquetasDeArchivoTest.cpp - label formats that come with a job file are drawn without side effects.
#include "geometry/Dibujo.h"

#include "engine/model/ArbolFixture.h"
#include "model/Etiqueta.h"
#include "model/Salida.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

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
  std::function<void()> AlEtiquetar;
  void Etiqueta(TEtiqueta *Eti, const AString &Lineas) override {
    if (AlEtiquetar)
      AlEtiquetar();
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

} // namespace
