// ComandoUbiTest.cpp - the program's placement command: the editor docks
// into the job window for a placement of the placements sheet or for the
// remnant of a pattern, and closing it gives the sheets back.
#include "editores/EditorUbi.h"
#include "grid/Inspector.h"
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/UbiDravo.h"
#include "model/UbiVix.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Starts the whole program inside the test and triggers AEUbi as a menu would, checking where the
// editor appears and what closing it leaves behind. Each test builds its own TPrograma, takes a
// job from Trabajo, shows a sheet of the job window and then drives the editor through its
// actions. One test follows a placement that gains a pole and keeps it, the other a remnant whose
// placement stays empty and is dropped.
class ComandoUbiTest : public QObject {
  Q_OBJECT
private slots:
  void placementCommandDocksTheEditorForTheCurrentPlacement();
  void aRemnantOfAPatternGetsAPlacementToEdit();
};

namespace {

struct TPrograma {
  // Declared before Programa so that it is destroyed after it: the folder still exists while the
  // program shuts down.
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  TPrograma() {
    // Has to come before TArranque is built, so that settings looked up under this variable come
    // from the temporary folder and not from the user's own.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    // Answers each question with its default, so no test waits for a user.
    Programa->Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  }
  TMainForm &Principal() { return Programa->Principal(); }
  bool Activa(const char *N) {
    // The states are refreshed first, since isEnabled could otherwise still tell of the sheet or
    // edit before.
    Principal().ActualizarAcciones();
    return Principal().Accion(N)->isEnabled();
  }
  // A sheets job with one shaped piece and one placement.
  TMDIChild *Trabajo() {
    TMDIChild *H = Principal().AbrirDocumento({});
    TVix &V = H->Vix();
    TMaterial *M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    V.GetMateriales()->SetIDActual(1);
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetLargo(100);
    P->SetAncho(50);
    P->SetForma(std::make_unique<TForma>(&V));
    auto C = std::make_unique<TContorno>(&V);
    for (TRPoint Q : {TRPoint{0, 0}, TRPoint{20, 0}, TRPoint{20, 10}, TRPoint{0, 10}})
      C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
    // The contour has been moved into the list, so from here it is reached through the pointer
    // Agregar returns.
    auto *K = static_cast<TContorno *>(P->GetForma()->GetContornos()->Agregar(std::move(C)));
    K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
    V.GetUbisVix()->Agregar();
    // The command edits the current placement; the first test compares this one with the editor's.
    V.GetUbisVix()->SetIDActual(1);
    return H;
  }
};

} // namespace

void ComandoUbiTest::placementCommandDocksTheEditorForTheCurrentPlacement() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbPiezas);
  // A current placement exists already, so the command being off here shows that it depends on the
  // visible sheet.
  QVERIFY(!E.Activa("AEUbi"));
  C->MostrarHoja(TChildWin::tbUbicaciones);
  QVERIFY(E.Activa("AEUbi"));
  E.Principal().Accion("AEUbi")->trigger();
  TEditorUbi *Ed = E.Principal().GetEditorUbi();
  QVERIFY(Ed->Editando());
  QCOMPARE(static_cast<TUbi *>(H->Vix().GetUbisVix()->GetActual()), Ed->GetUbi());
  QCOMPARE(C->EditorAcoplado(), static_cast<QWidget *>(Ed));
  QVERIFY(C->pcInspector->isTabVisible(TChildWin::tbUbi));
  QVERIFY(C->pcInspector->isTabVisible(TChildWin::tbForma));
  QVERIFY(!C->pcInspector->isTabVisible(TChildWin::tbContorno));
  QCOMPARE(C->pcInspector->currentIndex(), int(TChildWin::tbUbi));
  // The job's shapes wait in the shape inspector, all selected, to be dropped.
  QCOMPARE(C->InsForma->GetContadorObjetos(), 1);
  QCOMPARE(C->FormasInspeccionadas().size(), size_t(1));
  QVERIFY(!E.Activa("AEUbi"));
  Ed->ActualizarAcciones();
  Ed->Accion("AESoltarForma")->trigger();
  QCOMPARE(Ed->GetUbi()->GetPolos()->Contador(), 1);

  Ed->Accion("AMCerrar")->trigger();
  QVERIFY(!Ed->Editando());
  QVERIFY(!C->EditorAcoplado());
  QVERIFY(!C->pcVistas->isHidden());
  // The pole dropped in the editor must be found in the job's own placement after closing.
  QCOMPARE(H->Vix().GetUbisVix()->GetActual()->GetPolos()->Contador(), 1);
  QVERIFY(E.Activa("AEUbi"));
}

void ComandoUbiTest::aRemnantOfAPatternGetsAPlacementToEdit() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TPatron *Pat = H->Vix().GetPatrones()->Agregar();
  H->Vix().GetPatrones()->SetIDActual(1);
  TChildWin *C = H->Cuerpo();
  C->MostrarHoja(TChildWin::tbPatrones);
  TDravo *N = C->NodoActual();
  // A new pattern has no cuts yet, so its current node is a remnant; the checks below look for the
  // placement on the root.
  QVERIFY(N && N->GetEsSobrante());
  QVERIFY(E.Activa("AEUbi"));
  E.Principal().Accion("AEUbi")->trigger();
  TEditorUbi *Ed = E.Principal().GetEditorUbi();
  QVERIFY(Ed->Editando());
  QVERIFY(Pat->GetRaiz()->GetUbi());
  QCOMPARE(static_cast<TUbi *>(Pat->GetRaiz()->GetUbi()), Ed->GetUbi());
  // Left without poles, the placement leaves the node again.
  Ed->Accion("AMCerrar")->trigger();
  QVERIFY(!Ed->Editando());
  QVERIFY(!Pat->GetRaiz()->GetUbi());
}

QTEST_MAIN(ComandoUbiTest)
#include "ComandoUbiTest.moc"
