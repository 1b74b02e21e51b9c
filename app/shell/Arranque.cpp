// Arranque.cpp - start-up and shut-down of the program.
#include "shell/Arranque.h"

#include "shell/ChildWin.h"
#include "shell/MDIChild.h"

#include "shell/AboutWin.h"
#include "shell/Apagado.h"
#include "shell/Globales.h"
#include "shell/Guardia.h"
#include "shell/MainForm.h"
#include "shell/MiDclGlobals.h"
#include "shell/TraduccionPrograma.h"

#include "geometry/ExportDXF.h"
#include "model/Inicio.h"
#include "model/VixTypes.h"
#include "script/Teskal.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {
// Texts of Qt's dialogs that its Spanish translation lacks.
class TComplementoQtEs : public QTranslator {
public:
  bool isEmpty() const override { return false; }
  QString translate(const char *Contexto, const char *Texto, const char *, int) const override {
    if (Contexto && Texto && qstrcmp(Contexto, "QPrintSettingsOutput") == 0 && qstrcmp(Texto, "Pages") == 0)
      return QString::fromUtf8("Páginas");
    return {};
  }
};

// Qt's own dialogs and buttons in the interface language: the program's
// texts are Spanish, or a language module's; Qt's are English unless its
// translations (Debian's qt6-translations-l10n) are loaded.
void CargarTraduccionesQt(uint32_t LCID) {
  static QTranslator *Cargada = nullptr;
  static QTranslator *Complemento = nullptr;
  const char *Codigo = "es";
  switch (LCID) {
  case 1033: Codigo = nullptr; break; // Qt's own language
  case 1036: Codigo = "fr"; break;
  case 1031: Codigo = "de"; break;
  case 1040: Codigo = "it"; break;
  case 1049: Codigo = "ru"; break;
  default: break;
  }
  for (QTranslator **T : {&Cargada, &Complemento})
    if (*T) {
      QCoreApplication::removeTranslator(*T);
      delete *T;
      *T = nullptr;
    }
  // What Qt reads from the locale rather than from its translations (the
  // types of files and their dates in file lists, the units of page set-up)
  // speaks the interface language too; the system's region stays when it
  // speaks the same. The program's own numbers never go through a locale.
  const QLocale Idioma(Codigo ? Codigo : "en");
  if (QLocale::system().language() != Idioma.language())
    QLocale::setDefault(Idioma);
  else
    QLocale::setDefault(QLocale::system());
  if (!Codigo)
    return;
  auto T = std::make_unique<QTranslator>();
  if (T->load(QString("qt_") + Codigo, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(T.get()))
    Cargada = T.release();
  if (qstrcmp(Codigo, "es") == 0) {
    Complemento = new TComplementoQtEs;
    QCoreApplication::installTranslator(Complemento);
  }
}
} // namespace

TAplicacionQt::TAplicacionQt(int &argc, char **argv) : QApplication(argc, argv) {}

bool TAplicacionQt::notify(QObject *Receptor, QEvent *Evento) {
  bool Resultado = false;
  Proteger([&] { Resultado = QApplication::notify(Receptor, Evento); });
  return Resultado;
}

TArranque::TArranque(const QStringList &Argumentos) {
  IniciarMotor();
  HintGrids();
  CargarHtmlHelp();
  IniciarGlobales();
  CargarTraduccionesQt(Globales().IdiomaInterfaz);
  CargarTraduccionPrograma(Globales().IdiomaInterfaz);
  // The name only, no display name: the desktop would add it to every title
  // that already carries it ("Dravo 7 - [muestra] — Dravo 7").
  QApplication::setApplicationName("Dravo 7");
  // The DXF drawings name the program that made them.
  CreditoDXF = NombreYVersion().toStdString();
  QApplication::setQuitOnLastWindowClosed(false);
  Ventana = std::make_unique<TMainForm>();
  Ventana->Argumentos = Argumentos;
  // PARAMCMD of the scripts: the whole command line, the program first.
  TTeskal::FArgumentos.clear();
  for (const QString &A : QCoreApplication::arguments())
    TTeskal::FArgumentos.push_back(A.toStdString());
  Host.Padre = Ventana.get();

  // The about box stands as the splash while the plug-ins load.
  TAboutBox *Splash = Ventana->AboutBox();
  Splash->SetAutorizo(QString::fromStdString(RSCargandoPlugins.Texto()));
  Splash->show();
  QCoreApplication::processEvents();
  Proteger([this] { Ventana->CargarPlugIns(); });
  Splash->hide();
  Splash->SetAutorizo(QString());

  switch (Globales().Entorno.GetEstadoPrincipal()) {
  case evMaximizado:
    Ventana->showMaximized();
    break;
  case evMinimizado:
    Ventana->showMinimized();
    break;
  default:
    Ventana->show();
    break;
  }
  // The splash had the keys: without a window manager nobody else gives them
  // to the main window.
  Ventana->activateWindow();
}

TArranque::~TArranque() { Terminar(); }

int TArranque::Ejecutar() {
  Ventana->AlTerminar = [] { QCoreApplication::exit(0); };
  // The screenshot script: once the start-up file has been handled, the main
  // window is saved as a picture and the program ends without saving its
  // settings, so a capture never changes the user's configuration.
  QString Captura = qEnvironmentVariable("DRAVO_CAPTURA");
  if (!Captura.isEmpty()) {
    auto *Reloj = new QTimer(Ventana.get());
    QObject::connect(Reloj, &QTimer::timeout, Ventana.get(), [this, Captura, Reloj] {
      if (!Ventana->InicioEjecutado)
        return;
      Reloj->stop();
      // DRAVO_CAPTURA_HOJA picks the sheet of the job window shown.
      bool Hay = false;
      int Hoja = qEnvironmentVariableIntValue("DRAVO_CAPTURA_HOJA", &Hay);
      if (Hay && Ventana->VentanaActual())
        Ventana->VentanaActual()->Cuerpo()->MostrarHoja(Hoja);
      QTimer::singleShot(1500, Ventana.get(), [this, Captura] {
        Ventana->grab().save(Captura);
        Terminado = true;
        QCoreApplication::exit(0);
      });
    });
    Reloj->start(100);
  }
  return QApplication::exec();
}

void TArranque::Terminar() {
  if (Terminado)
    return;
  Terminado = true;
  FinalizarGlobales();
}

int EjecutarDravo(int argc, char **argv) {
  TAplicacionQt Aplicacion(argc, argv);
  QStringList Argumentos = QCoreApplication::arguments().mid(1);
  TArranque Arranque(Argumentos);
  Arranque.Principal().ApagarSistema = ShutDownSystem;
  int R = Arranque.Ejecutar();
  Arranque.Terminar();
  return R;
}
