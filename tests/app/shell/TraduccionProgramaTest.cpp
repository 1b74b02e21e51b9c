// TraduccionProgramaTest.cpp - the program's texts from its language module:
// tr() answered by name, and the main window built in the chosen language.
#include "shell/Arranque.h"
#include "shell/MainForm.h"
#include "shell/TraduccionPrograma.h"

#include "model/Cadenas.h"
#include "model/Registro.h"

#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

// Checks that a language module written to a temporary folder answers translate() calls and
// reaches the main window's menus. Both tests share that folder, the global CarpetaIdiomas and the
// global registry, which initTestCase points there before either runs. Each test writes its module
// first, since the texts are read from it afterwards.
class TraduccionProgramaTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;

  // WriteOnly empties the file first, so a test never sees the entries of the one before; F closes
  // on return, which puts the text on disk before it is loaded.
  void EscribirModulo(const QByteArray &Texto) {
    QFile F(Carpeta.filePath("lang/dravo.ENU"));
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(Texto);
  }

private slots:
  void initTestCase() {
    QVERIFY(QDir(Carpeta.path()).mkpath("lang"));
    CarpetaIdiomas = Carpeta.filePath("lang/").toStdString();
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    TRegistro::Global().SetArchivo(Carpeta.filePath("registro.ini").toStdString());
  }

  void textsAreFoundByTheirSpanish() {
    // In the file a backslash before = keeps it in the key, so a\=b=a equals b has the key a=b; \n
    // stands for a line break and a doubled backslash for one.
    EscribirModulo("; the program's English\n"
                   "&Archivo=&File\n"
                   "a\\=b=a equals b\n"
                   "Uno\\nDos=One\\nTwo\n"
                   "Cota \\\\ x=Bound \\\\ x\n");
    QVERIFY(CargarTraduccionPrograma(1033));
    struct {
      const char *Espanol, *Visto;
    } Casos[] = {{"&Archivo", "&File"},   {"a=b", "a equals b"},       {"Uno\nDos", "One\nTwo"},
                 {"Cota \\ x", "Bound \\ x"}, {"Sin traducir", "Sin traducir"}};
    // The last case has no entry and must come back as its own Spanish.
    for (const auto &C : Casos)
      QCOMPARE(QCoreApplication::translate("TMainForm", C.Espanol), QString::fromUtf8(C.Visto));
    // Spanish, or a language without a module, puts the program's own texts back.
    QVERIFY(!CargarTraduccionPrograma(0));
    QCOMPARE(QCoreApplication::translate("TMainForm", "&Archivo"), QStringLiteral("&Archivo"));
    QVERIFY(!CargarTraduccionPrograma(1036));
    QCOMPARE(QCoreApplication::translate("TMainForm", "&Archivo"), QStringLiteral("&Archivo"));
  }

  void theMainWindowIsBuiltInTheInstalledLanguage() {
    EscribirModulo("&Archivo=&File\n&Edición=&Edit\n");
    // The language has to be in the registry before TArranque is built, because the menus are made
    // with their texts during construction.
    TRegistro::Global().EscribirTexto("\\Software\\Tarvelo\\Dravo 7\\7.2.8", "Language", "ENGLISH");
    TArranque Programa{QStringList()};
    const QList<QAction *> Menus = Programa.Principal().menuBar()->actions();
    QVERIFY(Menus.size() >= 2);
    QCOMPARE(Menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(Menus[1]->text(), QStringLiteral("&Edit"));
  }
};

QTEST_MAIN(TraduccionProgramaTest)
#include "TraduccionProgramaTest.moc"
