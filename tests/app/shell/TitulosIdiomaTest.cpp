// TitulosIdiomaTest.cpp - the job window's column titles and inspector row
// captions in the interface language, with their Spanish kept as the keys.
#include "shell/ChildWin.h"
#include "shell/ServiciosQt.h"
#include "shell/TraduccionPrograma.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Cadenas.h"
#include "model/Inicio.h"
#include "model/Vixorio.h"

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

} // namespace

class TitulosIdiomaTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    IniciarMotor();
    Servicios = std::make_unique<TServiciosQt>();
    Servicios->Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
    CarpetaIdiomas = (QCoreApplication::applicationDirPath() + "/lang/").toStdString();
  }
  void cleanupTestCase() { CargarTraduccionPrograma(0); }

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
