// ComandoFormaTest.cpp - the program's shape command: the editor docks into
// the job window, the shape and contour inspectors follow it, and closing it
// gives the sheets back.
#include "editors/EditorForma.h"
#include "grid/Inspector.h"
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/CajaPintura.h"
#include "shell/CmdCombo.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

class ComandoFormaTest : public QObject {
  Q_OBJECT
private slots:
  void shapeCommandDocksTheEditorAndTheInspectorsFollowIt();
  void closingTheJobWindowEndsTheEdit();
};

namespace {

struct TPrograma {
  QTemporaryDir Carpeta;
  std::unique_ptr<TArranque> Programa;
  TPrograma() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    Programa->Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  }
  TMainForm &Principal() { return Programa->Principal(); }
  bool Activa(const char *N) {
    Principal().ActualizarAcciones();
    return Principal().Accion(N)->isEnabled();
  }
  // A sheets job with one current piece, on its pieces sheet.
  TMDIChild *Trabajo() {
    TMDIChild *H = Principal().AbrirDocumento({});
    TVix &V = H->Vix();
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetLargo(100);
    P->SetAncho(50);
    V.GetPiezas()->SetIDActual(1);
    H->Cuerpo()->MostrarHoja(TChildWin::tbPiezas);
    return H;
  }
};

void Teclear(TEditorForma &Ed, std::initializer_list<const char *> Lineas) {
  for (const char *L : Lineas) {
    Ed.Entrada()->lineEdit()->setText(L);
    QTest::keyClick(Ed.Entrada()->lineEdit(), Qt::Key_Return);
  }
}

} // namespace

void ComandoFormaTest::shapeCommandDocksTheEditorAndTheInspectorsFollowIt() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  TChildWin *C = H->Cuerpo();
  TPieza *P = H->Vix().GetPieza(1);
  QVERIFY(!P->GetForma());
  QVERIFY(E.Activa("AEForma"));
  E.Principal().Accion("AEForma")->trigger();
  // The piece got an empty shape, which the docked editor edits.
  QVERIFY(P->GetForma());
  TEditorForma *Ed = E.Principal().GetEditorForma();
  QVERIFY(Ed->Editando());
  QCOMPARE(Ed->GetFormaEditada(), P->GetForma());
  QCOMPARE(C->EditorAcoplado(), static_cast<QWidget *>(Ed));
  QVERIFY(C->pcVistas->isHidden());
  QVERIFY(C->pcInspector->isTabVisible(TChildWin::tbForma));
  QVERIFY(C->pcInspector->isTabVisible(TChildWin::tbContorno));
  QVERIFY(!C->pcInspector->isTabVisible(TChildWin::tbPieza));
  QCOMPARE(C->pcInspector->currentIndex(), int(TChildWin::tbForma));
  QCOMPARE(C->InsForma->GetContadorObjetos(), 1);
  QCOMPARE(C->InsForma->GetObjeto(1), static_cast<TObjeto *>(P->GetForma()));
  // A second edit waits until this one ends.
  QVERIFY(!E.Activa("AEForma"));

  Ed->Accion("ADRect")->trigger();
  Teclear(*Ed, {"0,0", "40,20"});
  Ed->Accion("ASTodo")->trigger();
  QCOMPARE(C->InsCon->GetContadorObjetos(), 1);
  QCOMPARE(C->InsCon->GetObjeto(1), static_cast<TObjeto *>(P->GetForma()->GetCon(1)));

  // An inspector edit of the shape is one more undo step of the editor.
  QTest::keyClick(Ed->Lienzo(), Qt::Key_Escape);
  Ed->ActualizarAcciones();
  C->AntesEscribirForma();
  Ed->ActualizarAcciones();
  QVERIFY(Ed->Accion("AEUndo")->isEnabled());

  Ed->Accion("AMCerrar")->trigger();
  QVERIFY(!Ed->Editando());
  QVERIFY(!C->EditorAcoplado());
  QVERIFY(!C->pcVistas->isHidden());
  QVERIFY(C->pcInspector->isTabVisible(TChildWin::tbPieza));
  QVERIFY(!C->pcInspector->isTabVisible(TChildWin::tbForma));
  QCOMPARE(P->GetForma()->GetContornos()->Contador(), 1);
  QVERIFY(E.Activa("AEForma"));
}

void ComandoFormaTest::closingTheJobWindowEndsTheEdit() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  E.Principal().Accion("AEForma")->trigger();
  TEditorForma *Ed = E.Principal().GetEditorForma();
  QVERIFY(Ed->Editando());
  H->Vix().Guardar((E.Carpeta.filePath("uno.vix")).toStdString()); // nothing to ask on closing
  E.Principal().Accion("AFCerrar")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!Ed->Editando());
  // The editor outlives the window and edits the next job.
  TMDIChild *Otro = E.Trabajo();
  QVERIFY(E.Activa("AEForma"));
  E.Principal().Accion("AEForma")->trigger();
  QVERIFY(Ed->Editando());
  QCOMPARE(Ed->GetFormaEditada(), Otro->Vix().GetPieza(1)->GetForma());
}

QTEST_MAIN(ComandoFormaTest)
#include "ComandoFormaTest.moc"
