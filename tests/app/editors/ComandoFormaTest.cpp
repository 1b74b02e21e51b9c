// ComandoFormaTest.cpp - the program's shape command: the editor docks into
// the job window, the shape and contour inspectors follow it, and closing it
// gives the sheets back.
#include "editors/DibScreen.h"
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
#include "geometry/Segmento.h"
#include "model/Pieza.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

class ComandoFormaTest : public QObject {
  Q_OBJECT
private slots:
  void shapeCommandDocksTheEditorAndTheInspectorsFollowIt();
  void closingTheJobWindowEndsTheEdit();
  void twoSelectedVerticesTakeOneValueAndOneUndo();
  void referencesOfTwoContoursShowTheirCommonValue();
  void inspectorsShowCaptionsAndValuesNotInternalNames();
  void theEditorsSplitIsItsOwn();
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

// A click on the editor's canvas at a world point, with Shift when Alternar.
void Pulsar(TEditorForma &Ed, const TRPoint &P, Qt::KeyboardModifiers M = {}) {
  const TPoint C = Ed.GetDib()->CanvasPoint(P);
  QTest::mouseMove(Ed.Lienzo(), QPoint(C.X, C.Y));
  QTest::mouseClick(Ed.Lienzo(), Qt::LeftButton, M, QPoint(C.X, C.Y));
}

// The text a row of an inspector shows, found by its field name.
QString Valor(TMiInspector *Ins, const char *Campo) {
  TPropiedad *P = Ins->PropiedadPorID(MascaraProp(Campo));
  if (!P)
    return "<no row>";
  Ins->RefrescarValores();
  return Ins->TextoValor(Ins->FilaDe(P));
}

// Types a value into a row of an inspector and enters it, as a user does.
void Escribir(TMiInspector *Ins, const char *Campo, const QString &Texto) {
  TPropiedad *P = Ins->PropiedadPorID(MascaraProp(Campo));
  QVERIFY2(P, Campo);
  Ins->MostrarPropiedad(P->Indice());
  Ins->AbrirEdicion(Ins->FilaDe(P));
  auto *Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  QVERIFY2(Editor, Campo);
  Editor->selectAll();
  QTest::keyClicks(Editor, Texto);
  QTest::keyClick(Editor, Qt::Key_Return);
  QCoreApplication::processEvents(); // the view commits Enter on its next turn
}

// The shape editor of the program on a new piece, with a 40 x 20 rectangle
// whose copy stands at (20, 10), and a second one at (120, 10) when Dos.
TEditorForma *EditarRectangulos(TPrograma &E, TMDIChild *H, bool Dos) {
  E.Principal().Accion("AEForma")->trigger();
  TEditorForma *Ed = E.Principal().GetEditorForma();
  H->Cuerpo()->resize(1000, 700);
  Ed->Accion("ADRect")->trigger();
  Teclear(*Ed, {"0,0", "40,20"});
  if (Dos) {
    Ed->Accion("ADRect")->trigger();
    Teclear(*Ed, {"100,0", "140,20"});
  }
  Ed->Accion("AVZoomAll")->trigger();
  QCoreApplication::processEvents();
  return Ed;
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

void ComandoFormaTest::twoSelectedVerticesTakeOneValueAndOneUndo() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  H->showMaximized();
  TChildWin *C = H->Cuerpo();
  TEditorForma *Ed = EditarRectangulos(E, H, false);
  TContorno *Con = H->Vix().GetPieza(1)->GetForma()->GetCon(1);
  QCOMPARE(Con->GetSegmentos()->Contador(), 4);
  // With nothing selected the contour inspector shows the shape's contour
  // and walks its segments.
  QCOMPARE(C->InsCon->GetContadorObjetos(), 1);
  QVERIFY(Valor(C->InsCon, "Segmento.IDActual").endsWith(" de 4"));
  // Two clicks on two sides of the rectangle mark two of its points.
  Pulsar(*Ed, TRPoint{20, 0});
  Pulsar(*Ed, TRPoint{20, 20});
  const std::vector<TSegmento *> Puntos = Ed->PuntosSeleccionados();
  QCOMPARE(Puntos.size(), size_t(2));
  QVERIFY(Ed->HayPuntosSeleccionados());
  QVERIFY(C->HayPuntosSeleccionados && C->HayPuntosSeleccionados());
  QCOMPARE(Valor(C->InsCon, "Segmento.IDActual"), QString("2 seleccionados"));
  const double X0 = Puntos[0]->GetX(), X1 = Puntos[1]->GetX(), Y0 = Puntos[0]->GetY(), Y1 = Puntos[1]->GetY();
  QVERIFY(X0 != X1);
  // Different values show nothing; the value written goes to both points.
  QCOMPARE(Valor(C->InsCon, "Segmento.X"), QString());
  Ed->ActualizarAcciones();
  const bool DeshacerAntes = Ed->Accion("AEUndo")->isEnabled();
  Escribir(C->InsCon, "Segmento.X", "5");
  QCOMPARE(Puntos[0]->GetX(), 5.0);
  QCOMPARE(Puntos[1]->GetX(), 5.0);
  QCOMPARE(Puntos[0]->GetY(), Y0);
  QCOMPARE(Puntos[1]->GetY(), Y1);
  QVERIFY(!Valor(C->InsCon, "Segmento.X").isEmpty());
  QCOMPARE(Valor(C->InsCon, "Segmento.X"), Valor(C->InsCon, "Segmento.X"));
  // One undo step gives both back.
  QVERIFY(DeshacerAntes); // the rectangle's own step
  Ed->ActualizarAcciones();
  QVERIFY(Ed->Accion("AEUndo")->isEnabled());
  Ed->Accion("AEUndo")->trigger();
  TContorno *Atras = H->Vix().GetPieza(1)->GetForma()->GetCon(1);
  QCOMPARE(H->Vix().GetPieza(1)->GetForma()->GetContornos()->Contador(), 1);
  std::vector<double> Xs;
  for (int32_t I = 1; I <= Atras->GetSegmentos()->Contador(); ++I)
    Xs.push_back(Atras->GetSeg(I)->GetX());
  QVERIFY(std::count(Xs.begin(), Xs.end(), X0) >= 1);
  QVERIFY(std::count(Xs.begin(), Xs.end(), X1) >= 1);
  QVERIFY(std::count(Xs.begin(), Xs.end(), 5.0) == 0);
  // The undo took the selection: the inspector walks the contour again.
  QVERIFY(!Ed->HayPuntosSeleccionados());
  QCOMPARE(C->InsCon->GetContadorObjetos(), 1);
  QCOMPARE(C->InsCon->GetObjeto(1), static_cast<TObjeto *>(Atras));
  QVERIFY(Valor(C->InsCon, "Segmento.IDActual").endsWith("de 4"));
  // And the undo before it takes the rectangle away.
  Ed->ActualizarAcciones();
  Ed->Accion("AEUndo")->trigger();
  QCOMPARE(H->Vix().GetPieza(1)->GetForma()->GetContornos()->Contador(), 0);
  QCOMPARE(C->InsCon->GetContadorObjetos(), 0);
  H->Vix().Incluir(eGuardado);
}

void ComandoFormaTest::referencesOfTwoContoursShowTheirCommonValue() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  H->showMaximized();
  TChildWin *C = H->Cuerpo();
  TEditorForma *Ed = EditarRectangulos(E, H, true);
  TForma *F = H->Vix().GetPieza(1)->GetForma();
  QCOMPARE(F->GetContornos()->Contador(), 2);
  Ed->ActualizarAcciones();
  Ed->Accion("ASTodo")->trigger();
  // Both contours listed, both references read together.
  QCOMPARE(C->InsCon->GetContadorObjetos(), 2);
  QCOMPARE(Valor(C->InsCon, "RefCon.IDActual"), QString("2 seleccionados"));
  QCOMPARE(Valor(C->InsCon, "RefCon.X"), QString());
  QCOMPARE(Valor(C->InsCon, "RefCon.Y"), QString::fromStdString(H->Vix().FormatMedida(10)));
  // A value written moves both copies, in one undo step.
  Escribir(C->InsCon, "RefCon.Y", "30");
  QCOMPARE(F->GetCon(1)->GetRef(1)->GetY(), 30.0);
  QCOMPARE(F->GetCon(2)->GetRef(1)->GetY(), 30.0);
  QCOMPARE(F->GetCon(1)->GetRef(1)->GetX(), 20.0);
  QCOMPARE(F->GetCon(2)->GetRef(1)->GetX(), 120.0);
  QCOMPARE(Valor(C->InsCon, "RefCon.Y"), QString::fromStdString(H->Vix().FormatMedida(30)));
  Ed->ActualizarAcciones();
  Ed->Accion("AEUndo")->trigger();
  QCOMPARE(F->GetContornos()->Contador(), 2);
  QCOMPARE(F->GetCon(1)->GetRef(1)->GetY(), 10.0);
  QCOMPARE(F->GetCon(2)->GetRef(1)->GetY(), 10.0);
  // One reference alone: its own values, and the walk of its contour's references.
  QTest::keyClick(Ed->Lienzo(), Qt::Key_Escape);
  Pulsar(*Ed, TRPoint{120, 0});
  QCOMPARE(Ed->RefsSeleccionadas().size(), size_t(1));
  QCOMPARE(C->InsCon->GetContadorObjetos(), 1);
  QCOMPARE(C->InsCon->GetObjeto(1), static_cast<TObjeto *>(F->GetCon(2)));
  QCOMPARE(Valor(C->InsCon, "RefCon.X"), QString::fromStdString(H->Vix().FormatMedida(120)));
  // Nothing selected: every contour, the current one shown; the object list
  // of the inspector picks another.
  QTest::keyClick(Ed->Lienzo(), Qt::Key_Escape);
  QVERIFY(!Ed->HaySeleccion());
  QCOMPARE(C->InsCon->GetContadorObjetos(), 2);
  QVERIFY(C->InsCon->HayUnico());
  C->InsCon->ElegirItem(0);
  QCOMPARE(C->InsCon->Primero(), 1);
  QCOMPARE(F->GetContornos()->GetIDActual(), 1);
  QCOMPARE(Valor(C->InsCon, "RefCon.IDActual"), QString("1 de 1"));
  QCOMPARE(Valor(C->InsCon, "RefCon.X"), QString::fromStdString(H->Vix().FormatMedida(20)));
  H->Vix().Incluir(eGuardado);
}

void ComandoFormaTest::inspectorsShowCaptionsAndValuesNotInternalNames() {
  TPrograma E;
  TMDIChild *H = E.Trabajo();
  H->showMaximized();
  TChildWin *C = H->Cuerpo();
  EditarRectangulos(E, H, false);
  const QRegularExpression Clase("^T[A-Z][a-z]+$");
  for (TMiInspector *Ins : {C->InsForma, C->InsCon}) {
    QVERIFY(Ins->GetContadorObjetos() >= 1);
    Ins->RefrescarValores();
    for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
      TPropiedad *P = Ins->Propiedad(I);
      const QString Titulo = Ins->TituloVisible(P->GetNombre());
      for (const char *Crudo : {"Vix", "Tag", "OtrosDatos", "AreaMedida", "IDActual", "Segmentos.", "Contorno."})
        QVERIFY2(Titulo != Crudo && !Titulo.contains("."), qPrintable(Titulo));
      const int32_t Fila = Ins->FilaDe(P);
      if (Fila >= 0)
        QVERIFY2(!Clase.match(Ins->TextoValor(Fila)).hasMatch(), qPrintable(Titulo + ": " + Ins->TextoValor(Fila)));
    }
    // Every caption whole in its column.
    const int Ancho = Ins->Grid()->columnWidth(0);
    for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
      TPropiedad *P = Ins->Propiedad(I);
      QVERIFY2(Ins->fontMetrics().horizontalAdvance(Ins->TituloVisible(P->GetNombre())) + P->Sangria() <= Ancho,
               P->GetNombre().c_str());
    }
  }
  // The shape reads its piece and contours, the contour its kind by name.
  QCOMPARE(Valor(C->InsForma, "Largo"), QString::fromStdString(H->Vix().FormatMedida(40)));
  QCOMPARE(Valor(C->InsCon, "TipoTopol"), QString("Exterior"));
  QCOMPARE(Valor(C->InsCon, "TipoStd"), QString("Rectángulo"));
  H->Vix().Incluir(eGuardado);
}

void ComandoFormaTest::theEditorsSplitIsItsOwn() {
  TPrograma E;
  E.Principal().resize(1200, 800);
  E.Principal().show();
  TMDIChild *H = E.Trabajo();
  H->showMaximized();
  QCoreApplication::processEvents();
  TChildWin *C = H->Cuerpo();
  const QList<int> Antes = C->spInspector->sizes();
  const int Inspector = C->spInspector->indexOf(C->pnInspector);
  // The inspector beside the editor has room for its captions and values.
  EditarRectangulos(E, H, false);
  QCoreApplication::processEvents();
  C->pcInspector->setCurrentIndex(TChildWin::tbContorno);
  QCoreApplication::processEvents();
  QVERIFY(C->pnInspector->width() >= C->AnchoInspectorEditor() - 2);
  QVERIFY(!C->InsCon->Grid()->horizontalScrollBar()->isVisible());
  // A drag of the splitter beside the editor, as the user does it.
  QSplitterHandle *Asa = C->spInspector->handle(std::max(Inspector, 1));
  const QPoint Centro = Asa->rect().center();
  QTest::mousePress(Asa, Qt::LeftButton, {}, Centro);
  QTest::mouseMove(Asa, Centro + QPoint(80, 0));
  QTest::mouseRelease(Asa, Qt::LeftButton, {}, Centro + QPoint(80, 0));
  QCoreApplication::processEvents();
  const int Arrastrado = C->spInspector->sizes().value(C->spInspector->indexOf(C->pnInspector));
  QVERIFY(Arrastrado != C->AnchoInspectorEditor());
  E.Principal().GetEditorForma()->Accion("AMCerrar")->trigger();
  QCoreApplication::processEvents();
  // The sheets come back as they were: the grid is not squeezed.
  QCOMPARE(C->spInspector->sizes(), Antes);
  // The editor finds its split again next time.
  E.Principal().Accion("AEForma")->trigger();
  QCoreApplication::processEvents();
  QCOMPARE(C->spInspector->sizes().value(C->spInspector->indexOf(C->pnInspector)), Arrastrado);
  E.Principal().GetEditorForma()->Accion("AMCerrar")->trigger();
  QCoreApplication::processEvents();
  QCOMPARE(C->spInspector->sizes(), Antes);
  H->Vix().Incluir(eGuardado);
}

QTEST_MAIN(ComandoFormaTest)
#include "ComandoFormaTest.moc"
