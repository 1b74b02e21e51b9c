// ComandosDXFTest.cpp - the main window's DXF commands driven as a user does:
// drawings chosen in the import dialog become shaped pieces of the active
// job; the export writes the visible patterns to a drawing that an
// independent reader (python3-ezdxf) accepts.
#include "shell/Arranque.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "geometry/Forma.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

struct TEscenario {
  QTemporaryDir Carpeta;
  QStringList Mostrados;
  std::unique_ptr<TArranque> Programa;

  TEscenario() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    Programa->Servicios().Responder = [this](char Tipo, const std::string &Msg, int Defecto, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      return Tipo == '?' ? Defecto : mrOk;
    };
  }
  TMainForm &Principal() { return Programa->Principal(); }
  QString Ruta(const QString &Nombre) const { return Carpeta.filePath(Nombre); }
  bool Habilitada(const char *Nombre) {
    Principal().ActualizarAcciones();
    QAction *A = Principal().Accion(Nombre);
    return A && A->isEnabled();
  }
  void Escribir(const QString &Nombre, const QByteArray &Texto) {
    QFile F(Ruta(Nombre));
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(Texto);
  }
};

// A 40 x 20 plate with a hole, as any CAD program writes it.
const QByteArray Placa = "0\nSECTION\n2\nENTITIES\n"
                         "0\nLWPOLYLINE\n70\n1\n10\n0\n20\n0\n10\n40\n20\n0\n10\n40\n20\n20\n10\n0\n20\n20\n"
                         "0\nCIRCLE\n10\n10\n20\n10\n40\n3\n0\nENDSEC\n0\nEOF\n";

} // namespace

class ComandosDXFTest : public QObject {
  Q_OBJECT
  QTemporaryDir Datos;
private slots:
  void initTestCase() {
    QVERIFY(Datos.isValid());
    qputenv("XDG_DATA_HOME", Datos.filePath("data").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", Datos.filePath("docs").toUtf8());
    IniciarMotor();
  }
  void importChoosesDrawingsAndAddsShapedPieces();
  void exportNeedsVisibleSheetPatternsAndWritesAReadableDrawing();
};

void ComandosDXFTest::importChoosesDrawingsAndAddsShapedPieces() {
  TEscenario E;
  TMainForm &P = E.Principal();
  QVERIFY(!E.Habilitada("AFImportarDXF")); // no job window yet
  TMDIChild *W = P.AbrirDocumento(QString());
  QVERIFY(E.Habilitada("AFImportarDXF"));
  E.Escribir("placa.dxf", Placa);
  E.Escribir("rota.dxf", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\ntres\n");
  QStringList Elegidos{E.Ruta("placa.dxf")};
  P.ElegirDXFAbrir = [&] { return Elegidos; };
  P.Accion("AFImportarDXF")->trigger();
  TVix &V = W->Vix();
  QCOMPARE(V.GetPiezas()->Contador(), 1);
  TPieza *Pieza = V.GetPiezas()->GetItem(1);
  QCOMPARE(QString::fromStdString(Pieza->GetDesc()), QString("placa"));
  QVERIFY(Pieza->GetForma());
  QVERIFY(std::fabs(Pieza->GetForma()->GetAreaMed() - (800 - 9 * 3.14159265358979)) < 1e-6);
  // A damaged drawing is reported in the program's words and adds nothing.
  Elegidos = {E.Ruta("rota.dxf")};
  E.Mostrados.clear();
  P.Accion("AFImportarDXF")->trigger();
  QCOMPARE(V.GetPiezas()->Contador(), 1);
  QCOMPARE(E.Mostrados.size(), 1);
  QVERIFY2(E.Mostrados.first().contains("línea 8 del dibujo DXF: 'tres' no es un número válido"),
           qPrintable(E.Mostrados.first()));
  // Cancelling the dialog does nothing.
  Elegidos.clear();
  P.Accion("AFImportarDXF")->trigger();
  QCOMPARE(V.GetPiezas()->Contador(), 1);
  V.Incluir(eGuardado);
}

void ComandosDXFTest::exportNeedsVisibleSheetPatternsAndWritesAReadableDrawing() {
  TEscenario E;
  TMainForm &P = E.Principal();
  TMDIChild *W = P.AbrirDocumento(QString());
  TVix &V = W->Vix();
  QVERIFY(!E.Habilitada("AFExportarDXF")); // no pattern
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
  QVERIFY(E.Habilitada("AFExportarDXF"));
  QString Propuesto;
  P.ElegirDXFGuardar = [&](const QString &Nombre) {
    Propuesto = Nombre;
    return E.Ruta("corte.dxf");
  };
  P.Accion("AFExportarDXF")->trigger();
  QCOMPARE(Propuesto, QString::fromStdString(V.GetNombre()));
  QVERIFY(E.Mostrados.contains("iLa exportación concluyó exitosamente"));
  QProcess Lector;
  Lector.start("/usr/bin/python3", {DRAVO_DXF_PY "comprobar.py", E.Ruta("corte.dxf")});
  QVERIFY(Lector.waitForFinished(60000));
  const QString Salida = QString::fromUtf8(Lector.readAllStandardOutput());
  QVERIFY2(Salida.startsWith("errores 0\n"), qPrintable(Salida + Lector.readAllStandardError()));
  QVERIFY2(Salida.contains("modelo INSERT 1\n"), qPrintable(Salida));
  V.Incluir(eGuardado);
}

QTEST_MAIN(ComandosDXFTest)
#include "ComandosDXFTest.moc"
