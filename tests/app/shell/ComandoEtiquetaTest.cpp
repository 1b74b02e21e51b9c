// ComandoEtiquetaTest.cpp - the label command of the main window: the label
// dialog on the current node, and its format extended to the subtree.
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/DlgEtiqueta.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives the label command through the main window's action. A job with one material and one cut
// pattern is built by code, the command is shown to depend on the current sheet, and the dialog is
// answered by a function in place of a user.
class ComandoEtiquetaTest : public QObject {
  Q_OBJECT
private slots:
  void labelCommandLaysOutTheCurrentNodesLabel();
};

void ComandoEtiquetaTest::labelCommandLaysOutTheCurrentNodesLabel() {
  QTemporaryDir Carpeta;
  // Must be set before TArranque is built, so that the program keeps its settings in the temporary
  // folder.
  qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
  TArranque Programa{QStringList{}};
  Programa.Servicios().Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  TMainForm &M = Programa.Principal();
  TMDIChild *H = M.AbrirDocumento({});
  TVix &V = H->Vix();
  TMaterial *Mat = V.GetMateriales()->Agregar();
  Mat->SetLargo(1000);
  Mat->SetAncho(500);
  V.GetMateriales()->SetIDActual(1);
  TPatron *P = V.GetPatrones()->Agregar();
  // Cuts the 1000 long sheet at 400, which gives the root the left and right children that the
  // format must reach.
  P->GetRaiz()->DoCutVertical(400);
  V.GetPatrones()->SetIDActual(1);
  // The actions are brought up to date by hand before asking, or the answer would describe the
  // previous sheet.
  auto Activa = [&] {
    M.ActualizarAcciones();
    return M.Accion("AAEtiqueta")->isEnabled();
  };
  QVERIFY(!Activa()); // the pieces sheet
  H->Cuerpo()->MostrarHoja(TChildWin::tbPatrones);
  QVERIFY(Activa());
  // The user types a format, asks for it at the bottom, extends it and confirms.
  M.MostrarModal = [](QDialog &D) {
    auto *E = qobject_cast<TDlgEtiqueta *>(&D);
    if (!E)
      return false;
    E->meFormato->setPlainText("#LAR");
    // Text set by code leaves the document unmodified, unlike typing, so the mark is set here.
    E->meFormato->document()->setModified(true);
    E->meFormato->setFocus();
    E->ckbPropagar->setChecked(true);
    E->btOK->click();
    return D.result() == QDialog::Accepted;
  };
  M.Accion("AAEtiqueta")->trigger();
  TDravo *R = V.GetPatron(1)->GetRaiz();
  QCOMPARE(R->GetFormatoEtiqueta(), std::string("#LAR"));
  QCOMPARE(R->GetIzq()->GetFormatoEtiqueta(), std::string("#LAR"));
  QCOMPARE(R->GetDer()->GetFormatoEtiqueta(), std::string("#LAR"));
  // Cancelled, nothing changes.
  M.MostrarModal = [](QDialog &D) {
    if (auto *E = qobject_cast<TDlgEtiqueta *>(&D))
      E->Radio(eaBottom)->click();
    return false;
  };
  M.Accion("AAEtiqueta")->trigger();
  QCOMPARE(R->GetFormatoEtiqueta(), std::string("#LAR"));
  H->Vix().Guardar(Carpeta.filePath("e.vix").toStdString());
}

QTEST_MAIN(ComandoEtiquetaTest)
#include "ComandoEtiquetaTest.moc"
