// EntornoTest.cpp - the settings record, field masks and the settings store.
#include "shell/Entorno.h"
#include "shell/Globales.h"
#include "shell/Mascaras.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Checks the settings record as a block of 768 bytes with typed getters over it, then the text
// form of field masks, and last the trip of both through a settings store. The store tests use an
// INI file in a temporary folder, so the user's own settings are not touched. Loading lays stored
// values over the defaults, and saving writes back what the globals hold, so a test that saves has
// to load first.
class EntornoTest : public QObject {
  Q_OBJECT
private slots:
  void defaultsAreTheDocumentedBytes();
  void damagedValuesAreClampedIntoRange();
  void shortStoredRecordKeepsTheTailDefaults();
  void maskTextRoundTrip();
  void maskTextThatIsNotOursIsIgnored();
  void recentListStopsAtTheFirstGap();
  void savingKeepsEveryMaskReadAtStartUp();
};

// A fixed screen size and folder, so that the defaults derived from them come out the same on
// every machine.
static TEntorno::TContexto Contexto() {
  TEntorno::TContexto C;
  C.AnchoPantalla = 1280;
  C.AltoPantalla = 1024;
  C.MyDocumentsPath = "/home/ana/Documents/Dravo 7/";
  return C;
}

void EntornoTest::defaultsAreTheDocumentedBytes() {
  TEntorno E;
  E.EntornoPorDefecto(Contexto());
  const auto &B = E.Bytes();
  QCOMPARE(B.size(), size_t(768));
  QCOMPARE(int(B[0]), 2);            // job windows maximised
  QCOMPARE(int(B[1]), 0);            // main window normal
  QCOMPARE(E.GetIzquierda(), 25);
  QCOMPARE(E.GetAncho(), 1230);
  QCOMPARE(E.GetAlto(), 949);
  // Integer division drops the fraction: 1230 * 4 / 5 is 984, and 949 * 3 / 4 is 711.
  QCOMPARE(E.GetAnchoHija(), 1230 * 4 / 5);
  QCOMPARE(E.GetAltoHija(), 949 * 3 / 4);
  const uint8_t Totales[5] = {1, 1, 1, 1, 0};
  for (int I = 0; I < 5; ++I)
    QCOMPARE(int(B[442 + I]), int(Totales[I]));
  const uint8_t Hilos[4] = {2, 0, 0, 0};
  for (int I = 0; I < 4; ++I)
    QCOMPARE(int(B[764 + I]), int(Hilos[I]));
  QCOMPARE(E.GetColor(4), 0xFF000018u);
  QCOMPARE(int(B[88 + 12]), 0x18); // colour 4, little-endian
  QCOMPARE(E.GetRellenoSobrante(), 5);
  QCOMPARE(E.GetAnchoBarra(), 0.1);
  QCOMPARE(E.GetCarpetaTeskal(), std::string("/home/ana/Documents/Dravo 7/Teskal"));
  QCOMPARE(int(B[168]), int(Contexto().MyDocumentsPath.size())); // length byte of the folder
  for (int I = 0; I < 6; ++I)
    QVERIFY(E.GetBarra(I).Visible);
}

void EntornoTest::damagedValuesAreClampedIntoRange() {
  TEntorno E;
  E.EntornoPorDefecto(Contexto());
  // The damage is done on a copy of valid bytes, so whatever Sanear changes can be traced to the
  // values set here.
  std::string B = E.ComoTexto();
  B[0] = char(9);    // no such window state
  B[28] = char(7);   // a Boolean byte other than 0 or 1
  B[160] = char(40); // fill pattern 40
  for (int I = 0; I < 4; ++I)
    B[764 + I] = char(0); // no worker thread
  E.AsignarBytes(B);
  E.Sanear(Contexto());
  QCOMPARE(int(E.GetEstadoHija()), 2);
  QCOMPARE(int(E.Bytes()[28]), 1);
  QCOMPARE(E.GetRellenoSobrante(), 7);
  QCOMPARE(E.GetProcesadores(), 1);
  E.SetProcesadores(-3);
  E.Sanear(Contexto());
  QCOMPARE(E.GetProcesadores(), 1);
}

void EntornoTest::shortStoredRecordKeepsTheTailDefaults() {
  QTemporaryDir D;
  QSettings S(D.filePath("a.ini"), QSettings::IniFormat);
  // The length is given because the first byte is zero: read as a C string, the array would be
  // empty. Bytes 0 and 1 replace the defaults 2 and 0, while the thread count at byte 764 keeps
  // its default.
  S.setValue("Environment", QByteArray("\x00\x02", 2));
  TGlobales G;
  LeerEntorno(G, S);
  QCOMPARE(int(G.Entorno.GetEstadoHija()), 0);
  QCOMPARE(int(G.Entorno.GetEstadoPrincipal()), 2);
  QCOMPARE(G.Entorno.GetProcesadores(), 2);
  S.setValue("Environment", QByteArray(800, '\x01')); // longer than the record: all defaults
  LeerEntorno(G, S);
  QCOMPARE(int(G.Entorno.GetEstadoHija()), 2);
}

void EntornoTest::maskTextRoundTrip() {
  // The semicolon separates title, options and width, so one inside the title is written as a
  // space.
  TFieldConfig M("Lar;go", 60, 3);
  QCOMPARE(TextoCampo(M), std::string("Lar go;$3;60"));
  TFieldSpace Espacio;
  // Options are hexadecimal after the dollar sign: $2A is 2 * 16 + 10 = 42.
  QVERIFY(AsignarTextoCampo(Espacio, 0x400001, "Largo;$2A;60"));
  TFieldConfig *L = Espacio.Buscar(0x400001);
  QVERIFY(L);
  QCOMPARE(L->GetOpciones(), 42u);
  QCOMPARE(L->GetTitulo(), std::string("Largo"));
  QCOMPARE(int(L->GetEstado()), int(TFieldConfig::emCambiado));
  QCOMPARE(TFieldSpace::Clave(0x400001), std::string("$400001"));
  // A number already taken is refused with an exception; the first mask is not replaced.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, Espacio.Agregar(0x400001, std::make_unique<TFieldConfig>("", 0, 3)));
}

void EntornoTest::maskTextThatIsNotOursIsIgnored() {
  TFieldSpace Espacio;
  QVERIFY(!AsignarTextoCampo(Espacio, 5, "solo un titulo"));
  QVERIFY(!AsignarTextoCampo(Espacio, 5, "Largo;$ZZ;60"));
  // A refused text leaves no half-built mask behind.
  QVERIFY(!Espacio.Buscar(5));
}

void EntornoTest::recentListStopsAtTheFirstGap() {
  QTemporaryDir D;
  QSettings S(D.filePath("a.ini"), QSettings::IniFormat);
  S.setValue("Launch Files/File0", "/a.vix");
  S.setValue("Launch Files/File1", "/b.vix");
  // File2 is missing, so reading ends after two entries, and the save then removes the stranded
  // File3.
  S.setValue("Launch Files/File3", "/d.vix");
  TGlobales G;
  LeerEntorno(G, S);
  QCOMPARE(G.RecientesVix.size(), size_t(2));
  GuardarEntorno(G, S);
  QVERIFY(!S.contains("Launch Files/File3"));
  QCOMPARE(S.value("Launch Files/File1").toString(), QString("/b.vix"));
  QCOMPARE(S.value("Default").toString(), QString("728"));
}

void EntornoTest::savingKeepsEveryMaskReadAtStartUp() {
  // A start and an exit without any job window must not lose column settings.
  QTemporaryDir D;
  QSettings S(D.filePath("a.ini"), QSettings::IniFormat);
  S.setValue("Fields/$400001", "Largo;$3;60");
  S.setValue("Fields/$800002", "Ancho;$B;45");
  TGlobales G;
  LeerEntorno(G, S);
  // Must come before the save: the Fields group is rewritten from G.Mascaras, so masks not loaded
  // here would be lost.
  LeerTodasLasMascaras(G.Mascaras, S);
  GuardarEntorno(G, S);
  QCOMPARE(S.value("Fields/$400001").toString(), QString("Largo;$3;60"));
  QCOMPARE(S.value("Fields/$800002").toString(), QString("Ancho;$B;45"));
  // Reset masks disappear at the next save.
  G.Mascaras.Restablecer();
  GuardarEntorno(G, S);
  S.beginGroup("Fields");
  QVERIFY(S.childKeys().isEmpty());
}

QTEST_MAIN(EntornoTest)
#include "EntornoTest.moc"
