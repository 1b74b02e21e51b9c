// ComandosRellenoTest.cpp - the filling commands of the main window: the
// current node or every pattern filled with the missing shapes under the
// status-bar progress, a key press that cancels any of its stages; and the
// fitting of two placements.
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/MiStatusBar.h"

#include "../../engine/model/ArbolFixture.h"
#include "geometry/Polo.h"
#include "model/AplDravo.h"
#include "model/UbiDravo.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>

class ComandosRellenoTest : public QObject {
  Q_OBJECT
private slots:
  void fillCommandFillsTheCurrentNodeUnderTheProgress();
  void fillPatternsIsCancelledByAKeyInAnyStage();
  void fitCommandJoinsThePlacementsOfTheCurrentCut();

private:
  struct TPrograma {
    QTemporaryDir Carpeta;
    std::unique_ptr<TArranque> Programa;
    TMainForm *M = nullptr;
    TMDIChild *H = nullptr;
    TPieza *Q = nullptr;
    std::vector<std::string> Mensajes;
    std::string Progresos; // the progress states the status bar was given
    std::function<void(char)> AlProgreso;

    // A sheet job whose pattern holds one square in a placement leaf beside a
    // remnant, and misses Faltan more; the patterns sheet is shown.
    explicit TPrograma(int32_t Faltan) {
      qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
      Programa = std::make_unique<TArranque>(QStringList{});
      Programa->Servicios().Responder = [this](char, const std::string &Msg, int Defecto, bool) {
        Mensajes.push_back(Msg);
        return Defecto;
      };
      M = &Programa->Principal();
      H = M->AbrirDocumento({});
      TVix &V = H->Vix();
      TMaterial *Mat = V.GetMateriales()->Agregar();
      Mat->SetLargo(1000);
      Mat->SetAncho(500);
      V.GetMateriales()->SetIDActual(1);
      Q = arbol::PiezaConForma(V, 50, 50, 1 + Faltan);
      TPatron *P = V.GetPatrones()->Agregar();
      P->GetRaiz()->DoCutVertical(100);
      P->GetRaiz()->GetIzq()->DoSetUbi(std::make_unique<TUbiDravo>(&V));
      P->GetRaiz()->GetIzq()->GetUbi()->GetPolos()->Agregar(
          std::make_unique<TPolo>(Q->GetForma(), 25.0, 25.0, false, 0));
      V.ActualizarTotales();
      V.GetPatrones()->SetIDActual(1);
      H->Cuerpo()->MostrarHoja(TChildWin::tbPatrones);
      TEventoProgreso Barra = M->Aplicacion().MostrarProgreso;
      M->Aplicacion().MostrarProgreso = [this, Barra](char E, int32_t N, const std::string &T, bool C) {
        Progresos += E;
        if (AlProgreso)
          AlProgreso(E);
        Barra(E, N, T, C);
      };
    }
    ~TPrograma() { H->Vix().Guardar(Carpeta.filePath("e.vix").toStdString()); }
    TPatron *Patron() { return H->Vix().GetPatron(1); }
    bool Activa(const char *Nombre) {
      M->ActualizarAcciones();
      return M->Accion(Nombre)->isEnabled();
    }
  };
};

void ComandosRellenoTest::fillCommandFillsTheCurrentNodeUnderTheProgress() {
  TPrograma T(7);
  QVERIFY(T.Activa("AARellenar"));
  QVERIFY(T.Activa("ASRellenar"));
  T.M->Accion("AARellenar")->trigger();
  QVERIFY2(T.Mensajes.empty(), T.Mensajes.empty() ? "" : T.Mensajes.front().c_str());
  QCOMPARE(T.Patron()->GetMulPieza(T.Q->GetID()), 8);
  QVERIFY(T.Progresos.find('I') != std::string::npos);
  QCOMPARE(T.Progresos.back(), 'F');
  QVERIFY(!T.M->GetStatusBar()->EnProgreso());
  // Without patterns there is nothing to fill.
  T.H->Vix().GetPatrones()->Limpiar();
  QVERIFY(!T.Activa("ASRellenar"));
  QVERIFY(!T.Activa("AARellenar"));
}

void ComandosRellenoTest::fillPatternsIsCancelledByAKeyInAnyStage() {
  TPrograma T(30);
  // The user presses a key in the second stage (the filling itself, after
  // the hodographs), whose progress the status bar starts anew.
  int Inicios = 0;
  T.AlProgreso = [&](char E) {
    if (E == 'I')
      ++Inicios;
    if (E == 'P' && Inicios == 2)
      QCoreApplication::postEvent(T.M, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  };
  const int32_t Antes = T.Patron()->GetMulPieza(T.Q->GetID());
  QVERIFY(T.Activa("ASRellenar"));
  T.M->Accion("ASRellenar")->trigger();
  QCOMPARE(T.Mensajes.size(), size_t(1));
  QCOMPARE(T.Mensajes.front(), std::string("Cancelado usuario"));
  QCOMPARE(T.Patron()->ContadorCambios, 0);
  QCOMPARE(T.Patron()->GetMulPieza(T.Q->GetID()), Antes);
  QVERIFY(!T.M->GetStatusBar()->EnProgreso());
  QVERIFY(T.Activa("ASRellenar"));
}

void ComandosRellenoTest::fitCommandJoinsThePlacementsOfTheCurrentCut() {
  TPrograma T(0);
  TDravo *Raiz = T.Patron()->GetRaiz();
  QVERIFY2(!T.Activa("AAEncajar"), "a placement beside a remnant");
  Raiz->GetDer()->DoSetUbi(std::make_unique<TUbiDravo>(&T.H->Vix()));
  // Above the first square's row: it slides back over the first leaf.
  Raiz->GetDer()->GetUbi()->GetPolos()->Agregar(std::make_unique<TPolo>(T.Q->GetForma(), 25.0, 100.0, false, 0));
  T.Patron()->InvalidarCaches();
  QVERIFY(T.Activa("AAEncajar"));
  T.M->Accion("AAEncajar")->trigger();
  QVERIFY2(T.Mensajes.empty(), T.Mensajes.empty() ? "" : T.Mensajes.front().c_str());
  QVERIFY(Raiz->GetEsUbi());
  QCOMPARE(Raiz->GetUbi()->GetTotalFormas(), 2);
  QVERIFY2(Raiz->GetUbi()->GetRect().X2 < 60, "the second square slid over the first leaf");
}

QTEST_MAIN(ComandosRellenoTest)
#include "ComandosRellenoTest.moc"
