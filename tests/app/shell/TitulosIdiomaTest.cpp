// TitulosIdiomaTest.cpp - the job window's column titles and inspector row
// captions in the interface language, with their Spanish kept as the keys;
// the program in English with its own modules: one word for the job and one
// for its edge bands, the remnants plug-in's command translated too.
#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "CarpetasPrueba.h"
#include "shell/ServiciosQt.h"
#include "shell/TraduccionPrograma.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Cadenas.h"
#include "model/Inicio.h"
#include "model/Recursos.h"
#include "model/Registro.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The header text of the pieces grid's column whose field is named Campo.
QString Titulo(TMiGrid *G, const char *Campo) {
  for (int32_t I = 0; I < G->ContadorVisibles(); ++I)
    if (G->CampoVisible(I)->GetNombre() == Campo)
      return G->Vista()->model()->headerData(I, Qt::Horizontal, Qt::DisplayRole).toString();
  return QStringLiteral("<no column %1>").arg(QString::fromUtf8(Campo));
}

// The caption cell of the inspector's row named Fila, without the tree margin.
QString Rotulo(TMiInspector *Ins, const char *Fila) {
  for (int32_t I = 0; I < Ins->ContadorFilas(); ++I)
    if (Ins->PropiedadEnFila(I)->GetNombre() == Fila)
      return Ins->Grid()->model()->index(I, 0).data().toString().mid(2).trimmed();
  return QStringLiteral("<no row %1>").arg(QString::fromUtf8(Fila));
}

// Every menu command's caption, sub-menus included.
QStringList Comandos(QMenu *M) {
  QStringList L;
  for (QAction *A : M->actions()) {
    L << A->text();
    if (A->menu())
      L << Comandos(A->menu());
  }
  return L;
}

} // namespace

class TitulosIdiomaTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, false);
    CarpetaIdiomas = (QCoreApplication::applicationDirPath() + "/lang/").toStdString();
  }
  void cleanupTestCase() { CargarTraduccionPrograma(0); }

  void theModulesSayJobAndEdgeBand() {
    // The words the translations once used for a job and an edge band.
    const QRegularExpression Viejas("\\b(launch|launches|strip|strips)\\b", QRegularExpression::CaseInsensitiveOption);
    for (const char *Modulo : {"dravo.ENU", "vix7.ENU", "quasdel.ENU"}) {
      QFile F(QString::fromStdString(CarpetaIdiomas) + Modulo);
      QVERIFY2(F.open(QIODevice::ReadOnly), Modulo);
      int N = 0;
      for (const QString &Linea : QString::fromUtf8(F.readAll()).split('\n')) {
        ++N;
        const QString Texto = Linea.section('=', 1);
        QVERIFY2(!Viejas.match(Texto).hasMatch(), qPrintable(QStringLiteral("%1:%2: %3").arg(Modulo).arg(N).arg(Linea)));
      }
    }
  }

  void theProgramSpeaksItsEnglishEverywhere() {
    TRegistro::Global().SetArchivo(Carpeta.filePath("registro.ini").toStdString());
    TRegistro::Global().EscribirTexto("\\Software\\Tarvelo\\Dravo 7\\7.2.8", "Language", "ENGLISH");
    TArranque Programa{QStringList()};
    TMainForm &P = Programa.Principal();
    // The plug-in's command in the Tools menu, as the menu's own commands.
    QStringList Todos;
    for (QAction *A : P.menuBar()->actions())
      if (A->menu())
        Todos << Comandos(A->menu());
    QVERIFY2(Todos.contains("Copy offcuts"), qPrintable(Todos.join(" | ")));
    QVERIFY(!Todos.join(" ").contains("Copiar sobrantes"));
    // The job is a job; its edge bands one word, the section and its rows.
    const QString Pregunta = QCoreApplication::translate("TMainForm", "El vixorio %1\nha sido modificado ¿Desea guardarlo?");
    QVERIFY2(Pregunta.startsWith("The job %1"), qPrintable(Pregunta));
    TMDIChild *H = P.AbrirDocumento(QString());
    TMiInspector *Ins = H->Cuerpo()->InsPieza;
    QCOMPARE(Rotulo(Ins, "Tapacantos"), QStringLiteral("Edge bands"));
    QCOMPARE(Rotulo(Ins, "Cinta Izq"), QStringLiteral("Left edge band"));
    // English captions are longer: they show whole all the same.
    for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
      TPropiedad *Fila = Ins->Propiedad(I);
      QFont F = Ins->Grid()->font();
      F.setBold(Fila->GetEstilo() == epCategoria);
      const QString T = Ins->TituloVisible(Fila->GetNombre());
      QVERIFY2(QFontMetrics(F).horizontalAdvance(T) + Fila->Sangria() <= Ins->Grid()->columnWidth(0), qPrintable(T));
    }
    QCOMPARE(QString::fromStdString(Recursos::Buscar("RSVixorio")->Texto()), QStringLiteral("Job"));
    QCOMPARE(H->Cuerpo()->pcVistas->tabText(TChildWin::tbCintas), QStringLiteral("Edge bands"));
    H->Vix().Incluir(eGuardado);
    P.Salir();
  }

  void gridAndInspectorCaptionsFollowTheLanguage() {
    struct TCaso {
      const char *Espanol, *Ingles;
    };
    const TCaso Columnas[] = {{"Largo", "Length"}, {"Cantidad", "Quantity"}, {"Descripción", "Description"}};
    const TCaso Filas[] = {{"Repetición", "Repetition"},
                           {"Material", "Material"},
                           {"Grupo", "Group"},
                           {"Ancho de dravo", "Cut width"},
                           {"Semiproducto", "Stock"},
                           {"Otros datos", "Other data"}};
    for (bool Ingles : {true, false}) {
      QCOMPARE(CargarTraduccionPrograma(Ingles ? 1033 : 0), Ingles);
      TVix V;
      TChildWin W(V);
      for (const TCaso &C : Columnas)
        QCOMPARE(Titulo(W.sgPiezas, C.Espanol), QString::fromUtf8(Ingles ? C.Ingles : C.Espanol));
      for (const TCaso &C : Filas)
        QCOMPARE(Rotulo(W.InsPatron, C.Espanol), QString::fromUtf8(Ingles ? C.Ingles : C.Espanol));
      // Columns and rows are still found by their Spanish, as stored designs find them.
      QCOMPARE(QString::fromStdString(W.InsPatron->PropiedadEnFila(0)->GetNombre()), QStringLiteral("Repetición"));
    }
  }
};

QTEST_MAIN(TitulosIdiomaTest)
#include "TitulosIdiomaTest.moc"
