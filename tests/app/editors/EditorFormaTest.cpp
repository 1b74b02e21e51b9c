// EditorFormaTest.cpp - the shape editor driven as a user drives it: commands
// from its actions, points typed on its command line, clicks on its canvas.
#include "editors/EditorForma.h"
#include "editors/DibScreen.h"
#include "shell/CajaPintura.h"
#include "shell/CmdCombo.h"
#include "../shell/CarpetasPrueba.h"
#include "shell/ServiciosQt.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Diseno.h"
#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

// A job with one piece whose new, empty shape is being edited.
struct TBanco {
  TVix V;
  TEditorForma Ed;
  std::vector<std::string> Errores;
  explicit TBanco(TEstilosCursor Estilo = 0) {
    V.GetDiseno()->EstiloCursor = Estilo;
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetForma(std::make_unique<TForma>(&V));
    Ed.resize(640, 480);
    Ed.show();
    Ed.Editar(P->GetForma());
    QVERIFY(QTest::qWaitForWindowExposed(&Ed));
  }
  TForma *F() const { return Ed.GetFormaEditada(); }
  void Ordenar(const char *Accion) {
    QAction *A = Ed.Accion(Accion);
    QVERIFY2(A, Accion);
    Ed.ActualizarAcciones();
    QVERIFY2(A->isEnabled(), Accion);
    A->trigger();
  }
  // A line typed on the command line and entered.
  void Teclear(const QString &Linea) {
    Ed.Entrada()->lineEdit()->setText(Linea);
    QTest::keyClick(Ed.Entrada()->lineEdit(), Qt::Key_Return);
  }
  void Teclear(std::initializer_list<const char *> Lineas) {
    for (const char *L : Lineas)
      Teclear(QString::fromUtf8(L));
  }
  // A click on the canvas at a world point.
  void Pulsar(const TRPoint &P, Qt::KeyboardModifiers M = {}) {
    const TPoint C = Ed.GetDib()->CanvasPoint(P);
    QTest::mouseMove(Ed.Lienzo(), QPoint(C.X, C.Y));
    QTest::mouseClick(Ed.Lienzo(), Qt::LeftButton, M, QPoint(C.X, C.Y));
  }
  TContorno *Con(int32_t I) const { return F()->GetCon(I); }
  // The interval of a curve for a quarter of a circle of radius 10 about
  // (-10, 0), drawn from (0, 0): points at 30, 60 and 90 degrees, three
  // lines, then the trailing segment.
  void CuartoDeCirculo() {
    Teclear("0 90 30");
    QCOMPARE(Ed.GetEstado(), uint8_t(TEditorForma::esLinea));
    TContorno *C = Ed.GetContornoEnCurso();
    QVERIFY(C);
    QCOMPARE(C->GetSegmentos()->Contador(), 4);
    const TRPoint Fin = C->GetSeg(4)->GetVec();
    QVERIFY2(std::fabs(Fin.X + 10) < 1e-4 && std::fabs(Fin.Y - 10) < 1e-4,
             qPrintable(QString("%1 %2").arg(Fin.X).arg(Fin.Y)));
  }
};

double Area(TContorno *C) { return std::fabs(C->GetAreaMed()); }

// Pixels of one colour in a rectangle of a picture.
int Pixeles(const QImage &I, const QRect &R, QRgb Color) {
  int N = 0;
  for (int Y = std::max(0, R.top()); Y <= std::min(I.height() - 1, R.bottom()); ++Y)
    for (int X = std::max(0, R.left()); X <= std::min(I.width() - 1, R.right()); ++X)
      N += I.pixel(X, Y) == Color;
  return N;
}

// The centre of a scroll bar's handle, where a user grabs it.
QPoint Asa(QScrollBar *B) {
  QStyleOptionSlider O;
  O.initFrom(B);
  O.orientation = B->orientation();
  O.minimum = B->minimum();
  O.maximum = B->maximum();
  O.sliderPosition = B->sliderPosition();
  O.sliderValue = B->value();
  O.pageStep = B->pageStep();
  O.singleStep = B->singleStep();
  return B->style()->subControlRect(QStyle::CC_ScrollBar, &O, QStyle::SC_ScrollBarSlider, B).center();
}

} // namespace

class EditorFormaTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;
  std::vector<std::string> Mensajes;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, false);
    Servicios->Responder = [this](char, const std::string &M, int Defecto, bool) {
      Mensajes.push_back(M);
      return Defecto;
    };
  }
  void init() { Mensajes.clear(); }
  void rectangleByTypedCorners();
  void contourOfLinesClosesOnItsFirstVertex();
  void escapeClosesAndCableLeavesItOpen();
  void arcThroughThreePoints();
  void undoWhileDrawingTakesBackSegments();
  void typedInputForms_data();
  void typedInputForms();
  void badInputChangesNothing();
  void moveWithTheCentreGripUndoAndRedo();
  void mirrorKeepsTheOriginalAndTurnsTheCopy();
  void rotateAndScaleReplaceTheSelection();
  void copyAndPasteThroughTheClipboard();
  void curveScriptGivesItsPolyline();
  void aCurveFromAChosenFileKeepsTheUsersRights();
  void stretchingAVertexChangesEveryCopy();
  void endingTheEditOfAnEmptyShapeDropsIt();
  void pictureOfASelectedShape();
  void rectangularAndPolarMatrices();
  void moreFiguresAndTheSymmetricClose();
  void scrollBarsFollowTheViewAndMoveIt();
  void gridShowsAndATooDenseGridSwitchesOff();
  void originIconAndTheExtentsFollowItsToggle();
  void breakingOpenAtAGripRedrawsThatSide();
  void leavingABrokenContourRestoresIt_data();
  void leavingABrokenContourRestoresIt();
};

void EditorFormaTest::rectangleByTypedCorners() {
  TBanco B;
  B.Ordenar("ADRect");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esRect1));
  B.Teclear({"10,10", "40,30"});
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esInactivo));
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  QCOMPARE(B.Con(1)->GetRefs()->Contador(), 1);
  QCOMPARE(Area(B.Con(1)), 600.0);
  // The figure's reference is its centre.
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().X, 25.0);
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().Y, 20.0);
  // One undo step for the figure.
  B.Ed.ActualizarAcciones();
  QVERIFY(B.Ed.Accion("AEUndo")->isEnabled());
  B.Ordenar("AEUndo");
  QCOMPARE(B.F()->GetContornos()->Contador(), 0);
}

void EditorFormaTest::contourOfLinesClosesOnItsFirstVertex() {
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear({"0,0", "30,0", "30,40"});
  QVERIFY(B.Ed.GetContornoEnCurso());
  B.Teclear("0,0"); // the first vertex again
  QVERIFY(!B.Ed.GetContornoEnCurso());
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  TContorno *C = B.Con(1);
  QCOMPARE(C->GetSegmentos()->Contador(), 3);
  QCOMPARE(C->GetRefs()->Contador(), 1);
  QCOMPARE(C->GetRef(1)->GetVec().X, 0.0);
  QCOMPARE(Area(C), 600.0);
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esInactivo));
}

void EditorFormaTest::escapeClosesAndCableLeavesItOpen() {
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear({"0,0", "30,0", "30,40"});
  QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  // Two lines and Esc: a closed triangle, its closing side straight.
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  QCOMPARE(B.Con(1)->GetSegmentos()->Contador(), 3);
  QCOMPARE(B.Con(1)->GetTipoTopol(), ttExterior);
  QCOMPARE(Area(B.Con(1)), 600.0);

  B.Ordenar("ADContor");
  B.Teclear({"100,0", "130,0", "130,40"});
  B.Ordenar("ADCable");
  QCOMPARE(B.F()->GetContornos()->Contador(), 2);
  QCOMPARE(B.Con(2)->GetTipoTopol(), ttCable);
  QCOMPARE(B.Con(2)->GetUltimo(), 2); // two segments, the third item only an end point
}

void EditorFormaTest::arcThroughThreePoints() {
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear("0,0");
  B.Ordenar("ADArco2Puntos");
  B.Teclear({"10,10", "20,0"});
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esArco2Puntos));
  B.Ordenar("ADCerrar");
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  TContorno *C = B.Con(1);
  QCOMPARE(C->GetSegmentos()->Contador(), 2);
  auto *A = dynamic_cast<TArco *>(C->GetSeg(1));
  QVERIFY(A);
  QVERIFY(std::fabs(A->GetRadio() - 10) < 1e-4);
  QVERIFY(std::fabs(std::fabs(A->GetAngInc()) - std::numbers::pi) < 1e-6);
  // Half a disc of radius 10 between the arc and its chord.
  QVERIFY(std::fabs(Area(C) - std::numbers::pi * 50) < 1e-3);
}

void EditorFormaTest::undoWhileDrawingTakesBackSegments() {
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear("0,0");
  B.Ed.ActualizarAcciones();
  QVERIFY(!B.Ed.Accion("AEUndo")->isEnabled()); // nothing drawn yet
  B.Teclear({"30,0", "30,40"});
  B.Ordenar("AEUndo");
  // Drawing goes on from the second point.
  B.Teclear({"0,40", "0,0"});
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  QCOMPARE(B.Con(1)->GetSegmentos()->Contador(), 3);
  QCOMPARE(Area(B.Con(1)), 600.0); // (0,0) (30,0) (0,40)
  // Undo after the centre of an arc only asks for the centre again.
  B.Ordenar("ADContor");
  B.Teclear("100,0");
  B.Ordenar("ADArcoCen");
  B.Teclear("110,0");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esArcoAngulo));
  B.Ordenar("AEUndo");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esArcoCentro));
}

void EditorFormaTest::typedInputForms_data() {
  QTest::addColumn<QString>("Linea");
  QTest::addColumn<double>("X");
  QTest::addColumn<double>("Y");
  // The step's reference point is the contour's last point (20, 10).
  QTest::newRow("absolute") << "10,5" << 10.0 << 5.0;
  QTest::newRow("relative") << "*10,5" << 30.0 << 15.0;
  QTest::newRow("polar") << "10<90" << 0.0 << 10.0;
  QTest::newRow("relative polar") << "*10<90" << 20.0 << 20.0;
  QTest::newRow("script groups") << "(* 2 5),(+ 1 1)" << 10.0 << 2.0;
  QTest::newRow("lower case and blanks") << "  *(- 5 15) , 0 " << 10.0 << 10.0;
}

void EditorFormaTest::typedInputForms() {
  QFETCH(QString, Linea);
  QFETCH(double, X);
  QFETCH(double, Y);
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear({"0,0", "20,10"});
  B.Teclear(Linea);
  const TRPoint P = B.Ed.GetPuntoReal();
  QVERIFY2(std::fabs(P.X - X) < 1e-6 && std::fabs(P.Y - Y) < 1e-6, qPrintable(QString("%1 %2").arg(P.X).arg(P.Y)));
  // The point was accepted: it is the new end of the contour.
  TContorno *C = B.Ed.GetContornoEnCurso();
  QVERIFY(C);
  QCOMPARE(C->GetSegmentos()->Contador(), 3);
}

void EditorFormaTest::badInputChangesNothing() {
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear({"0,0", "20,10"});
  for (const char *Malo : {"abc,3", "1,2x", "(+ 1", "(ERROR_NO_EXISTE 1),2", "5"}) {
    B.Teclear(Malo);
    QCOMPARE(B.Ed.GetContornoEnCurso()->GetSegmentos()->Contador(), 2);
    QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esLinea));
  }
  QVERIFY(!Mensajes.empty());
  QCOMPARE(Mensajes.front(), std::string("Entrada incorrecta"));
}

void EditorFormaTest::moveWithTheCentreGripUndoAndRedo() {
  TBanco B;
  B.Ordenar("ADRect");
  B.Teclear({"0,0", "40,20"});
  // A click on the rectangle's lower side selects its reference.
  B.Pulsar(TRPoint{20, 0});
  QCOMPARE(int(B.Ed.GetSeleccion().size()), 1);
  QVERIFY(B.Con(1)->GetRef(1)->GetSeleccionado());
  // Four vertex grips and the centre grip.
  QCOMPARE(int(B.Ed.GetPinzas().size()), 5);
  QCOMPARE(B.Ed.GetPinzas().back().Tipo, TEditorForma::tpCentro);
  // A click on the centre grip starts Mover with the grip as its base point.
  B.Pulsar(B.Ed.GetPinzas().back().Punto);
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esMover2));
  B.Teclear("*15,5");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esInactivo));
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().X, 35.0);
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().Y, 15.0);
  B.Ordenar("AEUndo");
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().X, 20.0);
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().Y, 10.0);
  B.Ordenar("AERedo");
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().X, 35.0);
  // Undo, a new edit, then redo gives the state before that undo.
  B.Ordenar("AEUndo");
  B.Ordenar("ADCenRad");
  B.Teclear({"200,200", "5"});
  B.Ordenar("AERedo");
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  QCOMPARE(B.Con(1)->GetRef(1)->GetVec().X, 35.0);
}

void EditorFormaTest::mirrorKeepsTheOriginalAndTurnsTheCopy() {
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear({"10,0", "40,0", "10,20", "10,0"});
  const int32_t Orientacion = B.Con(1)->GetOrientacion();
  B.Ordenar("ASTodo");
  B.Ordenar("AEReflejar");
  B.Teclear({"0,0", "0,10"}); // the Y axis
  QCOMPARE(B.F()->GetContornos()->Contador(), 2);
  QCOMPARE(B.Con(1)->GetRefs()->Contador(), 1); // the original stays
  TContorno *Espejo = B.Con(2);
  QCOMPARE(Espejo->GetOrientacion(), -Orientacion);
  const TRRect R = B.F()->GetRect();
  QCOMPARE(R.X1, -40.0);
  QCOMPARE(R.X2, 40.0);
  QCOMPARE(Area(Espejo), 300.0);
}

void EditorFormaTest::rotateAndScaleReplaceTheSelection() {
  TBanco B;
  B.Ordenar("ADRect");
  B.Teclear({"0,0", "40,20"});
  B.Ordenar("ASTodo");
  B.Ordenar("AERotar");
  B.Teclear({"0,0", "90"});
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  TRRect R = B.F()->GetRect();
  QVERIFY(std::fabs(R.X1 + 20) < 1e-4 && std::fabs(R.X2) < 1e-4 && std::fabs(R.Y2 - 40) < 1e-4);
  B.Ordenar("ASTodo");
  B.Ordenar("AEEscalar");
  B.Teclear({"0,0", "10", "20"});
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  QVERIFY(std::fabs(Area(B.Con(1)) - 3200) < 1e-3);
}

void EditorFormaTest::copyAndPasteThroughTheClipboard() {
  TBanco B;
  B.Ordenar("ADCenRad");
  B.Teclear({"50,50", "10"});
  B.Ordenar("ASTodo");
  B.Ordenar("AECopy");
  const QString Texto = QApplication::clipboard()->text();
  QVERIFY(Texto.startsWith("%FORMA%"));
  B.Ordenar("AEPaste");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorGra::esPegar));
  B.Teclear("100,100");
  QCOMPARE(B.F()->GetContornos()->Contador(), 2);
  // Exactly the pasted reference is selected, centred on the point given.
  QCOMPARE(int(B.Ed.GetSeleccion().size()), 1);
  QVERIFY(B.Con(2)->GetRef(1)->GetSeleccionado());
  QVERIFY(!B.Con(1)->GetRef(1)->GetSeleccionado());
  const TRPoint C = B.Con(2)->GetRef(1)->GetRect().Centro();
  QVERIFY(std::fabs(C.X - 100) < 1e-4 && std::fabs(C.Y - 100) < 1e-4);
  // Undo removes it again.
  B.Ordenar("AEUndo");
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  // A placement editor's text never pastes here.
  QApplication::clipboard()->setText("%POLOS%00");
  B.Ed.ActualizarAcciones();
  QVERIFY(!B.Ed.Accion("AEPaste")->isEnabled());
}

void EditorFormaTest::curveScriptGivesItsPolyline() {
  TBanco B;
  B.Ordenar("ADContor");
  B.Teclear("0,0");
  B.Ordenar("ADCurva");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esCurvaCodigo));
  // A quarter of a circle of radius 10 about (-10, 0), from (0, 0).
  B.Teclear("(VECTOR (* 10 (COS (RADIAN @))) (* 10 (SIN (RADIAN @))))");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esCurvaIntervalo));
  B.CuartoDeCirculo();
}

void EditorFormaTest::aCurveFromAChosenFileKeepsTheUsersRights() {
  // The user picks a script file: the curve's code includes it, which no
  // curve stored in a file could do.
  const QString Archivo = Carpeta.filePath("cuarto.tesk");
  QFile F(Archivo);
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write("(VECTOR (* 10 (COS (RADIAN @))) (* 10 (SIN (RADIAN @))))");
  F.close();
  TBanco B;
  B.Ed.PedirArchivoCurva = [&] { return Archivo; };
  B.Ordenar("ADContor");
  B.Teclear("0,0");
  B.Ordenar("ADCurva");
  B.Teclear("");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esCurvaIntervalo));
  B.CuartoDeCirculo();
}

void EditorFormaTest::stretchingAVertexChangesEveryCopy() {
  TBanco B;
  B.Ordenar("ADRect");
  B.Teclear({"0,0", "20,10"});
  B.Ordenar("ASTodo");
  B.Ordenar("AECopiar");
  B.Teclear({"0,0", "100,0"});
  QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  QCOMPARE(B.Con(1)->GetRefs()->Contador(), 2);
  // Select the first copy alone and stretch one of its vertices.
  QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  B.Pulsar(TRPoint{10, 0});
  QCOMPARE(int(B.Ed.GetSeleccion().size()), 1);
  const TEditorForma::TPinza G = B.Ed.GetPinzas().front();
  QCOMPARE(G.Tipo, TEditorForma::tpVertice);
  B.Pulsar(G.Punto);
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esEstirar));
  B.Teclear("*0,-10");
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esInactivo));
  // Both copies share the geometry: the shape grew downwards at both.
  QVERIFY(std::fabs(Area(B.Con(1)) - 300) < 1e-3);
  QCOMPARE(B.F()->GetRect().Y1, -10.0);
}

void EditorFormaTest::endingTheEditOfAnEmptyShapeDropsIt() {
  TBanco B;
  TPieza *P = B.F()->GetPieza();
  B.Ordenar("ADRect");
  B.Teclear({"0,0", "20,10"});
  B.Ordenar("ASTodo");
  B.Ordenar("AEEliminar");
  QCOMPARE(B.F()->GetContornos()->Contador(), 0);
  B.Ordenar("AMCerrar");
  QVERIFY(!B.Ed.Editando());
  QVERIFY(!P->GetForma());
}

void EditorFormaTest::pictureOfASelectedShape() {
  TBanco B;
  B.Ordenar("ADRect");
  B.Teclear({"0,0", "600,300"});
  B.Ordenar("ADCenRad");
  B.Teclear({"300,150", "80"});
  B.Ordenar("ADContor");
  B.Teclear({"40,40", "140,40"});
  B.Ordenar("ADArco2Puntos");
  B.Teclear({"170,110", "140,180"});
  B.Ordenar("ADLinea");
  B.Teclear({"40,180"});
  B.Ordenar("ADCerrar");
  B.Ordenar("AVZoomToFit");
  B.Pulsar(TRPoint{300, 0});
  QCOMPARE(int(B.Ed.GetSeleccion().size()), 1);
  QApplication::processEvents();
  const QImage I = B.Ed.grab().toImage();
  // The drawing is white on black, the selected copy's grips cyan.
  int Blancos = 0, Cian = 0;
  for (int Y = 0; Y < I.height(); ++Y)
    for (int X = 0; X < I.width(); ++X) {
      const QRgb C = I.pixel(X, Y);
      Blancos += C == qRgb(255, 255, 255);
      Cian += C == qRgb(0, 255, 255);
    }
  QVERIFY(Blancos > 500);
  QVERIFY(Cian > 20);
  // The screenshot script keeps the picture.
  if (const QString Archivo = qEnvironmentVariable("DRAVO_CAPTURA_EDITOR"); !Archivo.isEmpty())
    QVERIFY(I.save(Archivo));
}

void EditorFormaTest::rectangularAndPolarMatrices() {
  TBanco B;
  B.Ordenar("ADRect");
  B.Teclear({"0,0", "20,10"});
  B.Ordenar("ASTodo");
  B.Ordenar("AEMatrizRect");
  B.Teclear({"0,0", "30 20", "3 2", "0"});
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esInactivo));
  // The reference stays as the first cell; one matrix places the other five.
  TContorno *C = B.Con(1);
  QCOMPARE(C->GetRefs()->Contador(), 2);
  QCOMPARE(C->GetRef(2)->GetTipo(), rcMatrizRect);
  QCOMPARE(C->GetRef(2)->GetContador(), 5);
  QCOMPARE(C->GetInstancias(), 6);
  const TRRect R = B.F()->GetRect();
  QVERIFY(std::fabs(R.X2 - 80) < 1e-4 && std::fabs(R.Y2 - 30) < 1e-4);
  B.Ordenar("AEUndo");
  QCOMPARE(B.Con(1)->GetRefs()->Contador(), 1);

  // A polar matrix of four copies, asked whether to turn them: Enter keeps yes.
  QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  B.Ordenar("ASTodo");
  B.Ordenar("AEMatrizPol");
  B.Teclear({"0,0", "50 0", "90", "", "4"});
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esInactivo));
  C = B.Con(1);
  QCOMPARE(C->GetRefs()->Contador(), 2);
  TRefCon *M = C->GetRef(2);
  QCOMPARE(M->GetTipo(), rcMatrizPolar);
  QCOMPARE(M->GetContador(), 4);
  QVERIFY(static_cast<TMatrizPolar *>(M)->GetRotarObj());
  // The first copy is the reference moved by the radius at the first angle.
  const TRPoint P = M->GetPunto(1) - C->GetRef(1)->GetVec();
  QVERIFY2(std::fabs(P.X - 50) < 1e-4 && std::fabs(P.Y) < 1e-4, qPrintable(QString("%1 %2").arg(P.X).arg(P.Y)));
  // A single value where two are asked is refused.
  B.Ordenar("ASTodo");
  B.Ordenar("AEMatrizRect");
  B.Teclear({"0,0", "30"});
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esMatrizIncremento));
}

void EditorFormaTest::moreFiguresAndTheSymmetricClose() {
  TBanco B;
  // A circle through (0, 0) tangent to the X axis there, and through (0, 20).
  B.Ordenar("AD2PuntosTan");
  B.Teclear({"0,0", "10,0", "0,20"});
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  QVERIFY(std::fabs(Area(B.Con(1)) - std::numbers::pi * 100) < 1e-2);
  QVERIFY(std::fabs(B.Con(1)->GetRef(1)->GetVec().Y - 10) < 1e-4);
  // A curved slot between radii 10 and 20 over a quarter turn, typed.
  B.Ordenar("ADElonCurv");
  B.Teclear({"100,100", "10 0", "20 90"});
  QCOMPARE(B.F()->GetContornos()->Contador(), 2);
  QVERIFY(Area(B.Con(2)) > 0);
  // Two sides of a house and their mirror image about the first vertex-to-end line.
  B.Ordenar("ADContor");
  B.Teclear({"200,0", "210,0", "210,10", "200,20"});
  B.Ordenar("ADCerrarSim");
  QCOMPARE(B.F()->GetContornos()->Contador(), 3);
  TContorno *C = B.Con(3);
  QCOMPARE(C->GetSegmentos()->Contador(), 6);
  QVERIFY(std::fabs(Area(C) - 300) < 1e-3);
}

void EditorFormaTest::scrollBarsFollowTheViewAndMoveIt() {
  TBanco B;
  B.Ordenar("ADRect");
  B.Teclear({"0,0", "2000,300"});
  B.Ordenar("AVZoomIn");
  B.Ordenar("AVZoomIn");
  QScrollBar *H = B.Ed.BarraH(), *V = B.Ed.BarraV();
  TDibScreen *D = B.Ed.GetDib();
  const auto Vista = [D] { return TRRect::Create(D->GetRealView().X1, D->GetRealView().Y1, D->GetRealView().X2, D->GetRealView().Y2); };
  TRRect Antes = Vista();
  // Page = the view, position = its left (top) edge, in pixels.
  QCOMPARE(H->pageStep(), int(std::round(Antes.Largo() * D->GetEscalaX())));
  QCOMPARE(H->value(), int(std::round(Antes.X1 * D->GetEscalaX())));
  QCOMPARE(V->value(), int(std::round(-Antes.Y2 * D->GetEscalaY())));
  // The range spans the shape and the view.
  QCOMPARE(H->minimum(), 0);
  QCOMPARE(H->maximum() + H->pageStep(), int(std::round(2000 * D->GetEscalaX())));
  // A step to the right: the view follows the bar, the scale stays.
  const double Escala = D->GetEscalaX();
  H->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QVERIFY(std::fabs(Vista().X1 - (Antes.X1 + H->singleStep() / Escala)) < 1.0 / Escala);
  QCOMPARE(D->GetEscalaX(), Escala);
  // A step down moves the view towards lower Y.
  Antes = Vista();
  V->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QVERIFY(Vista().Y2 < Antes.Y2);

  // Dragging the handle: the grid is hidden while the view follows the bar.
  B.Ordenar("AFReji");
  QVERIFY(B.Ed.RejillaMostrada());
  Antes = Vista();
  const QPoint Desde = Asa(H);
  QTest::mousePress(H, Qt::LeftButton, {}, Desde);
  QVERIFY(H->isSliderDown());
  QVERIFY(!B.Ed.RejillaMostrada());
  QTest::mouseMove(H, Desde - QPoint(40, 0));
  QVERIFY(Vista().X1 < Antes.X1);
  QTest::mouseRelease(H, Qt::LeftButton, {}, Desde - QPoint(40, 0));
  QVERIFY(B.Ed.RejillaMostrada());
  QCOMPARE(H->value(), int(std::round(Vista().X1 * D->GetEscalaX())));
}

void EditorFormaTest::gridShowsAndATooDenseGridSwitchesOff() {
  TBanco B;
  TDiseno *D = B.F()->GetVix()->GetDiseno();
  const QColor Linea(38, 45, 56);
  B.Ed.ActualizarAcciones();
  QVERIFY(!B.Ed.Accion("AFReji")->isChecked());
  QImage I = B.Ed.Lienzo()->grab().toImage();
  QCOMPARE(Pixeles(I, I.rect(), Linea.rgb()), 0);
  B.Ordenar("AFReji");
  QVERIFY(B.Ed.Accion("AFReji")->isChecked());
  QVERIFY(D->EstiloCursor & (1u << cRejilla));
  // A line every 20 units across the design area (about 1000 units).
  I = B.Ed.Lienzo()->grab().toImage();
  QVERIFY(Pixeles(I, I.rect(), Linea.rgb()) > 10 * I.height());
  B.Ordenar("AFReji");
  I = B.Ed.Lienzo()->grab().toImage();
  QCOMPARE(Pixeles(I, I.rect(), Linea.rgb()), 0);

  // A step of 1 over a view of 10000 units: refused, and the option stays off.
  D->SetPasoRejilla(TRPoint{1, 1});
  D->Limites = TRRect{0, 0, 10000, 10000};
  B.Ordenar("AVZoomAll");
  B.Ordenar("AFReji");
  QCOMPARE(Mensajes.size(), size_t(1));
  QCOMPARE(QString::fromStdString(Mensajes.back()), QString("Rejilla muy densa"));
  QVERIFY(!(D->EstiloCursor & (1u << cRejilla)));
  QVERIFY(!B.Ed.RejillaMostrada());
  B.Ed.ActualizarAcciones();
  QVERIFY(!B.Ed.Accion("AFReji")->isChecked());

  // Switched on before the edit, the grid shows as soon as the editor does.
  Mensajes.clear();
  TBanco Otro(1u << cRejilla);
  Otro.Ed.ActualizarAcciones();
  QVERIFY(Otro.Ed.RejillaMostrada());
  QVERIFY(Mensajes.empty());
}

void EditorFormaTest::originIconAndTheExtentsFollowItsToggle() {
  TBanco B;
  TDiseno *D = B.F()->GetVix()->GetDiseno();
  D->Limites = TRRect{500, 500, 1000, 800};
  QVERIFY(D->SCU);
  B.Ordenar("AVZoomAll");
  // Everything comes into view, the origin too.
  TRRect V = B.Ed.GetDib()->GetRealView();
  QVERIFY(std::min(V.X1, V.X2) <= 0 && std::min(V.Y1, V.Y2) <= 0);
  B.Pulsar(TRPoint{900, 700}); // the cross-hair away from the origin
  QPoint E;
  QVERIFY(B.Ed.PosicionIconoSCU(E));
  const TPoint O = B.Ed.GetDib()->CanvasPoint(TRPoint{0, 0});
  QCOMPARE(E, QPoint(O.X - 3, O.Y + 4));
  const QRect Zona(E.x(), E.y() - 25, 26, 26);
  QImage I = B.Ed.Lienzo()->grab().toImage();
  QVERIFY(Pixeles(I, Zona, qRgb(255, 255, 255)) > 20);

  B.Ordenar("AFSCU");
  QVERIFY(!D->SCU);
  QVERIFY(!B.Ed.PosicionIconoSCU(E));
  I = B.Ed.Lienzo()->grab().toImage();
  QCOMPARE(Pixeles(I, Zona, qRgb(255, 255, 255)), 0);
  B.Ordenar("AVZoomAll");
  V = B.Ed.GetDib()->GetRealView();
  QVERIFY(std::min(V.X1, V.X2) > 100);
  // Switched on again, the view takes in the origin at once.
  B.Ordenar("AFSCU");
  V = B.Ed.GetDib()->GetRealView();
  QVERIFY(std::min(V.X1, V.X2) <= 0);
}

namespace {

// A 20 x 10 rectangle placed twice, the first copy selected and one of its
// vertex grips active; the side after that vertex is about to be redrawn.
struct TRoto {
  TBanco B;
  TEditorForma::TPinza G{}, Siguiente{};
  TRoto() {
    B.F()->GetVix()->GetDiseno()->Limites = TRRect{-10, -40, 130, 20};
    B.Ordenar("ADRect");
    B.Teclear({"0,0", "20,10"});
    B.Ordenar("ASTodo");
    B.Ordenar("AECopiar");
    B.Teclear({"0,0", "100,0"});
    QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
    QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
    B.Pulsar(TRPoint{10, 0});
    G = B.Ed.GetPinzas()[0];
    Siguiente = B.Ed.GetPinzas()[1];
    B.Pulsar(G.Punto);
    B.Ordenar("AERomper");
  }
};

} // namespace

void EditorFormaTest::breakingOpenAtAGripRedrawsThatSide() {
  TRoto R;
  TBanco &B = R.B;
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esLinea));
  // Drawing goes on from the grip's vertex; the contour's other sides are in place.
  TContorno *EnCurso = B.Ed.GetContornoEnCurso();
  QVERIFY(EnCurso);
  QCOMPARE(EnCurso->GetSegmentos()->Contador(), 4);
  QVERIFY(EnCurso->GetSeg(1)->GetVec() == R.Siguiente.Punto);
  QVERIFY(B.Ed.OrigenRelativo() == R.G.Punto);
  // A point 5 outside the middle of that side, then closing on the next vertex.
  const TRPoint Medio = (R.G.Punto + R.Siguiente.Punto) / 2, Fuera = Medio - TRPoint{10, 5};
  const TRPoint P = Medio + Fuera / Fuera.GetModulo() * 5;
  B.Teclear(QString("%1,%2").arg(P.X).arg(P.Y));
  B.Ordenar("ADCerrar");
  QVERIFY(!B.Ed.GetContornoEnCurso());
  QCOMPARE(B.Ed.GetEstado(), uint8_t(TEditorForma::esInactivo));
  // The contour itself changed, so both copies did; nothing was added.
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  TContorno *C = B.Con(1);
  QCOMPARE(C->GetRefs()->Contador(), 2);
  QCOMPARE(C->GetSegmentos()->Contador(), 5);
  const double Lado = (R.Siguiente.Punto - R.G.Punto).GetModulo();
  QVERIFY2(std::fabs(Area(C) - (200 + Lado * 5 / 2)) < 1e-3, qPrintable(QString::number(Area(C))));
  B.Ordenar("AEUndo");
  QCOMPARE(B.Con(1)->GetSegmentos()->Contador(), 4);
  QCOMPARE(Area(B.Con(1)), 200.0);
}

void EditorFormaTest::leavingABrokenContourRestoresIt_data() {
  QTest::addColumn<QString>("Salida");
  QTest::newRow("escape") << "";
  QTest::newRow("another command") << "ADRect";
  QTest::newRow("after a new vertex") << "*0,-5";
}

void EditorFormaTest::leavingABrokenContourRestoresIt() {
  QFETCH(QString, Salida);
  TRoto R;
  TBanco &B = R.B;
  QVERIFY(B.Ed.GetContornoEnCurso());
  // While it is open the copy is not drawn, the other one is.
  B.Ordenar("AVZoomAll");
  const auto Blancos = [&B](const TRPoint &P) {
    const QImage I = B.Ed.Lienzo()->grab().toImage();
    const TPoint C = B.Ed.GetDib()->CanvasPoint(P);
    return Pixeles(I, QRect(C.X - 2, C.Y - 2, 5, 5), qRgb(255, 255, 255));
  };
  // The cross-hair and the rubber band from the grip below the copies.
  B.Ed.IrAPunto(TRPoint{60, -30}, false);
  QVERIFY(Blancos(TRPoint{110, 10}) > 0);
  QCOMPARE(Blancos(TRPoint{20, 5}) + Blancos(TRPoint{10, 10}), 0);
  if (Salida.startsWith("*")) {
    B.Teclear(Salida);
    QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  } else if (Salida.isEmpty())
    QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  else
    B.Ordenar(qPrintable(Salida));
  QVERIFY(!B.Ed.GetContornoEnCurso());
  QCOMPARE(B.F()->GetContornos()->Contador(), 1);
  QCOMPARE(B.Con(1)->GetSegmentos()->Contador(), 4);
  QCOMPARE(Area(B.Con(1)), 200.0);
  QCOMPARE(B.Ed.GetPinzaActiva(), -1);
  // The copy is drawn again.
  QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  QTest::keyClick(B.Ed.Lienzo(), Qt::Key_Escape);
  B.Ed.IrAPunto(TRPoint{60, -30}, false);
  QVERIFY(Blancos(TRPoint{20, 5}) + Blancos(TRPoint{10, 10}) > 0);
}

QTEST_MAIN(EditorFormaTest)
#include "EditorFormaTest.moc"
