// QuasdelTest.cpp - the remnants plug-in's window: the open jobs, their
// reusable remnants and the materials they become in the active job.
#include "FormSobrantes.h"

#include "shell/ServiciosQt.h"

#include "model/AplDravo.h"
#include "model/Calculo.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A sheet job whose one pattern leaves a reusable remnant of 600 x 500.
void ConSobrante(TVix &V) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  M->SetCantidad(3);
  V.GetMateriales()->SetIDActual(1);
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(400);
  P->SetAncho(500);
  // Remnants of at least 100 x 100 are kept.
  V.SetProp(MascaraProp("Config.oSobranteReuti"), Variant(true));
  V.SetProp(MascaraProp("Config.oLargoReuti"), Variant(100.0));
  V.SetProp(MascaraProp("Config.oAnchoReuti"), Variant(100.0));
  TPatron *Pat = V.GetPatrones()->Agregar();
  Pat->GetRaiz()->CutVertical(400);
  Pat->GetRaiz()->GetIzq()->DistribuirPieza(1);
  Pat->SetRepeticion(Variant(int32_t(2)));
}

} // namespace

class QuasdelTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TServiciosQt> Servicios;

private slots:
  void initTestCase() {
    IniciarMotor();
    Servicios = std::make_unique<TServiciosQt>();
    Servicios->Responder = [](char, const std::string &, int D, bool) { return D; };
  }
  void remnantsOfAnotherJobBecomeMaterials();
};

void QuasdelTest::remnantsOfAnotherJobBecomeMaterials() {
  TVix Origen, Destino;
  ConSobrante(Origen);
  TAplDravo A;
  std::vector<TVix *> Abiertos{&Origen, &Destino};
  A.ContarVixos = [&](int32_t &N) { N = static_cast<int32_t>(Abiertos.size()); };
  A.LeerVixo = [&](int32_t I, TVix *&V) { V = I >= 0 && I < int32_t(Abiertos.size()) ? Abiertos[I] : nullptr; };
  A.VixoActual = [&](TVix *&V) { V = &Destino; };
  QTemporaryDir Carpeta;
  Origen.Guardar(Carpeta.filePath("origen.vix").toStdString());
  Destino.Titulo = "Nuevo2";
  TForm1 F(A);
  QCOMPARE(F.cbVix->count(), 2);
  // A saved job with its folder, one never saved by its name alone.
  QCOMPARE(F.cbVix->itemText(0), "origen en " + Carpeta.path());
  QCOMPARE(F.cbVix->itemText(1), QString("Nuevo2"));
  F.cbVix->setCurrentIndex(0);
  F.cbVixSelect(0);
  TVix::TSobrantes Lista;
  int32_t N = 0;
  Variant Cantidad;
  double Area = 0;
  Origen.Sobrantes(Lista, N, Cantidad, Area);
  QCOMPARE(F.clbSobrantes->count(), N);
  QVERIFY(N >= 1);
  QVERIFY(F.cbTodos->isChecked());
  QVERIFY(F.clbSobrantes->item(0)->text().contains(" X ")); // a sheet job: length and width
  F.Button1Click();
  QCOMPARE(Destino.GetMateriales()->Contador(), N);
  QCOMPARE(double(Destino.GetMaterial(1)->GetLargo()), Lista[1].Largo.ComoDouble());
  QCOMPARE(Destino.GetMaterial(1)->GetCantidad(), static_cast<int32_t>(Lista[1].Cantidad.ComoDouble()));
  // Nothing ticked, nothing added; an empty job lists nothing.
  for (int I = 0; I < F.clbSobrantes->count(); ++I)
    F.clbSobrantes->item(I)->setCheckState(Qt::Unchecked);
  F.Button1Click();
  QCOMPARE(Destino.GetMateriales()->Contador(), N);
  F.cbVixSelect(1);
  QCOMPARE(F.clbSobrantes->count(), 0);
  // A job closed since the window opened is not touched.
  Abiertos.erase(Abiertos.begin());
  F.cbVixSelect(0);
  QCOMPARE(F.clbSobrantes->count(), 0);
}

QTEST_MAIN(QuasdelTest)
#include "QuasdelTest.moc"
