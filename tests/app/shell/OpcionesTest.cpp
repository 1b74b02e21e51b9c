// OpcionesTest.cpp - the options dialog as the user drives it from the main
// window: live changes, Cancel and OK, the field masks reaching the grid,
// environment files, and the pages' rules.
#include "options/ArchivoEntorno.h"
#include "options/DlgOpciones.h"

#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/Globales.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "grid/Campos.h"
#include "grid/MiGrid.h"

#include "geometry/Forma.h"
#include "model/Pieza.h"
#include "model/Calculo.h"
#include "model/Diseno.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Ubicacion.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QStyle>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace {

// Runs the whole program on a temporary folder and drives its options dialog without a user. A
// test sets Rellenar or Revisar, calls Opciones(), and looks at the job afterwards. The modal call
// is replaced by a hook that runs the callback and returns OK or Cancel, so nothing waits for
// input.
struct TPrograma {
  QTemporaryDir Carpeta;
  // Declared after Carpeta, so it is destroyed first and the folder still exists while the program
  // shuts down.
  std::unique_ptr<TArranque> Programa;
  // Rellenar answers OK (true) or Cancel; Revisar checks the dialog while
  // shown, and then the dialog closes with Aceptar.
  std::function<bool(TDlgOpciones &)> Rellenar, Revisar;
  // Aceptar is what the dialog answers after Revisar, Cancel unless a test sets it. Revisado stays
  // false if the dialog never opened, so tests check it after Opciones().
  bool Aceptar = false, Revisado = false;
  std::vector<std::string> Mensajes;
  TPrograma() {
    // Must come before TArranque is built, so that a start that looks up the configuration folder
    // finds the temporary one and not the user's.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Programa = std::make_unique<TArranque>(QStringList{});
    // Every message passing through here is recorded and answered yes. Tests can then count
    // messages, or require that there were none.
    Programa->Servicios().Responder = [this](char, const std::string &M, int, bool) {
      Mensajes.push_back(M);
      return mrYes;
    };
    // The returned bool is the dialog's answer, true for OK. A dialog of another type is answered
    // Cancel.
    Principal().MostrarModal = [this](QDialog &D) {
      auto *O = qobject_cast<TDlgOpciones *>(&D);
      if (!O)
        return false;
      // Revisar wins when both callbacks are set. Its result goes to Revisado and not to the
      // dialog, so a check can pass while the dialog is cancelled.
      if (Revisar) {
        Revisado = Revisar(*O);
        return Aceptar;
      }
      return Rellenar && Rellenar(*O);
    };
  }
  ~TPrograma() {
    // Walks a copy of the window list, and marks each job as saved before Salir() so that leaving
    // does not depend on an answer about unsaved changes.
    for (TMDIChild *H : std::vector<TMDIChild *>(Principal().Ventanas()))
      H->Vix().Incluir(eGuardado);
    Principal().Salir();
  }
  TMainForm &Principal() { return Programa->Principal(); }
  // The dialog object exists before it is shown, so tests can set its hooks ahead of Opciones().
  TDlgOpciones &Dlg() { return *Principal().DlgOpciones; }
  // Refreshes the actions first, because a disabled action ignores trigger(). The trigger runs the
  // dialog through MostrarModal, so the dialog has already closed on return. A failing QVERIFY
  // leaves this helper alone and the test goes on; the test's own checks must then notice that the
  // callback did not run.
  void Opciones() {
    Principal().ActualizarAcciones();
    QVERIFY(Principal().Accion("AHOpciones")->isEnabled());
    Principal().Accion("AHOpciones")->trigger();
  }
};

// What the user does in a box: types, then leaves it.
void Teclear(QLineEdit *E, const QString &T) {
  // setText() clears the modified flag and does not emit editingFinished(), so both are done by
  // hand to look like real typing.
  E->setText(T);
  E->setModified(true);
  emit E->editingFinished();
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which the size
// checks of the callers notice.
std::string Leer(const QString &Archivo) {
  std::ifstream F(Archivo.toStdString(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
}

// Truncates, so a shorter text leaves no tail of the previous one when the same path is written
// again and again.
void Escribir(const QString &Archivo, const std::string &Datos) {
  std::ofstream F(Archivo.toStdString(), std::ios::binary | std::ios::trunc);
  F.write(Datos.data(), static_cast<std::streamsize>(Datos.size()));
}

// The first listed line of the kind whose mask is a grid column shown in the grid.
int LineaDeRejilla(TDlgOpciones &D) {
  for (int I = 0; I < D.clbCampos->count(); ++I) {
    // Each item carries the code of its mask under Qt::UserRole. A code without a mask is skipped,
    // and the mask must also have foInspector.
    auto *M = Globales().Mascaras.Buscar(D.clbCampos->item(I)->data(Qt::UserRole).toUInt());
    if (M && M->TieneOpciones(TFieldConfig::foRejilla) && !M->TieneOpciones(TFieldConfig::foOcultoRejilla) &&
        M->TieneOpciones(TFieldConfig::foInspector))
      return I;
  }
  // No such line: the caller must test for this before using it as a row.
  return -1;
}

} // namespace

// Qt Test runs each private slot as a test, and rotationSteps_data() feeds rotationSteps(). All
// run in one process, so static state such as MotorUbi::Procesadores outlives a test; the tests
// that accept a new count put 2 back at their end.
class OpcionesTest : public QObject {
  Q_OBJECT
private slots:
  void cancelPutsEverythingBack();
  void okKeepsAndMasksReachTheGrid();
  void environmentFilesRoundTrip();
  void damagedEnvironmentFilesChangeNothing();
  void environmentFilesAreReplacedWholeAndNeverThroughALink();
  void fieldBoxesCycleAndFilter();
  void rotationSteps_data();
  void rotationSteps();
  void calculationAndPlacementRules();
  void unitsExampleAndOutputRules();
  void aPrecisionTooFineForTheShapesIsRefused();
  void helpColoursAndTemplate();
  void pageListShowsEveryNameWhole();
};

// Takes a picture of the job, the environment, the masks and the change handler, alters something
// of each through the dialog, cancels, and compares. The job is compared as its full serialised
// text, so a setting left behind on any page shows up if it is written there.
void OpcionesTest::cancelPutsEverythingBack() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  const std::string Antes = V.WriteToHexStr();
  const auto EntornoAntes = Globales().Entorno.Bytes();
  // A copy of its own is needed, since the dialog edits the global masks in place.
  const TFieldSpace MascarasAntes(Globales().Mascaras);
  // target() gives null when the handler is not a plain function of this type, and two nulls would
  // compare equal. That is why the end of the test also checks that a handler is still set.
  auto *HandlerAntes = V.AlModificar.target<void (*)(TObjeto *)>();
  // QVERIFY returns without a value, so it does not compile in a lambda that returns bool. Checks
  // made inside the dialog leave through a flag or through the returned bool.
  bool Visto = false;
  P.Rellenar = [&](TDlgOpciones &D) {
    // Changes reach the job as they are made.
    Teclear(D.ledDP, "3");
    // Checked while the dialog is still open: the value is in the job before any OK, and the job
    // is in configuration mode.
    Visto = std::abs(V.GetTecnologia()->GetDistanciaPiezas() - 3) < 1e-6 && V.GetModoConfig();
    D.rgTipoDravo->Boton(1)->click();
    D.ckbRelleno->click();
    D.rgEstraRep->Boton(2)->click();
    Teclear(D.edEncaje, "250");
    D.udAnchoLinea->setValue(5);
    D.cbCampos->setCurrentIndex(0);
    D.clbCampos->setCurrentRow(0);
    Teclear(D.lbedTitulo, "Otro");
    // Resets the environment after the line width was changed, so Cancel has to undo a whole reset
    // as well as single edits.
    D.RestablecerEntorno();
    return false;
  };
  P.Opciones();
  QVERIFY(Visto);
  QCOMPARE(V.WriteToHexStr(), Antes);
  QVERIFY(Globales().Entorno.Bytes() == EntornoAntes);
  for (const auto &[Clave, M] : MascarasAntes.Todas()) {
    // A key is one leading character followed by the code in hexadecimal. Dropping the first
    // character leaves, say, the digits 400001, read as 0x400001.
    TFieldConfig *Ahora = Globales().Mascaras.Buscar(std::stoul(Clave.substr(1), nullptr, 16));
    QVERIFY(Ahora);
    QCOMPARE(Ahora->GetTitulo(), M->GetTitulo());
    QCOMPARE(Ahora->GetOpciones(), M->GetOpciones());
  }
  QVERIFY(!V.GetModoConfig());
  QCOMPARE(V.AlModificar.target<void (*)(TObjeto *)>(), HandlerAntes);
  QVERIFY(static_cast<bool>(V.AlModificar));
  QVERIFY(P.Mensajes.empty());
}

void OpcionesTest::okKeepsAndMasksReachTheGrid() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  TMiGrid *G = H->Cuerpo()->sgPiezas;
  // Stays 0 if the callback gives up early, which the first check after the dialog catches.
  uint32_t Codigo = 0;
  P.Rellenar = [&](TDlgOpciones &D) {
    if (D.ckbDefault->isEnabled()) // a job without a template
      return false;
    Teclear(D.ledDP, "4");
    D.ckbRepe->click();
    Teclear(D.lbedProcesadores, "3");
    D.cbCampos->setCurrentIndex(0);
    int Fila = LineaDeRejilla(D);
    if (Fila < 0)
      return false;
    D.clbCampos->setCurrentRow(Fila);
    // The code is noted because the row means something only for the list now shown; the mask is
    // looked up again by code after OK.
    Codigo = D.clbCampos->item(Fila)->data(Qt::UserRole).toUInt();
    Teclear(D.lbedTitulo, "Mi título");
    // A click toggles. LineaDeRejilla() chose a column that is shown, so this one hides it.
    D.ckbVisibleHoja->click();
    // The form keeps the text; the edited mask holds it already.
    Teclear(D.lbedTitulo, "Mi título");
    D.meNotas->setPlainText("Nota");
    return true;
  };
  // The click on ckbRepe flips one bit, so the expected value is the old word XOR fsRepeticion,
  // whichever way the bit started.
  const int32_t Fases = V.GetUbicacion()->GetFases();
  P.Opciones();
  QVERIFY(Codigo != 0);
  QCOMPARE(V.GetTecnologia()->GetDistanciaPiezas(), 4.0f);
  QCOMPARE(V.GetUbicacion()->GetFases(), Fases ^ fsRepeticion);
  QCOMPARE(V.GetNotas(), std::string("Nota"));
  QCOMPARE(MotorUbi::Procesadores.load(), 3);
  QVERIFY(!V.GetModoConfig());
  TFieldConfig *M = Globales().Mascaras.Buscar(Codigo);
  QCOMPARE(M->GetTitulo(), std::string("Mi título"));
  QCOMPARE(M->GetEstado(), TFieldConfig::emCambiado);
  // The pieces grid shows the new title, hidden.
  bool Hallado = false;
  // Looks the column up by its new title, which proves that the mask reached the grid of a window
  // already open.
  for (int32_t I = 0; I < G->Campos.Contador(); ++I)
    if (G->Campos[I]->GetNombre() == "Mi título") {
      Hallado = true;
      QVERIFY(!G->Campos[I]->GetVisible());
    }
  QVERIFY(Hallado);
  // The count is static and would otherwise carry over into the next tests.
  MotorUbi::Procesadores = 2;
}

// Saves and loads through the dialog's buttons, first a file with defaults and then one with
// changes. The dialog is cancelled in the end, yet the files written meanwhile stay and are
// measured afterwards.
void OpcionesTest::environmentFilesRoundTrip() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  const QString Archivo = P.Carpeta.filePath("uno.enq"), Vacio = P.Carpeta.filePath("vacio.enq");
  QString Elegido;
  // Replaces the file chooser for both loading and saving. It reads Elegido at the moment of the
  // click, so the path must be set before each button.
  P.Dlg().ElegirArchivoEntorno = [&](bool, const QString &, const QString &) { return Elegido; };
  P.Revisar = [&](TDlgOpciones &D) {
    // Right after the defaults: the magic, 768 and the record, no fields.
    D.RestablecerEntorno();
    Elegido = Vacio;
    D.btGuardarEntorno->click();
    const std::string Solo = Leer(Vacio);
    // The header is a length byte 17, the 17 letters of the name, and the record size with its low
    // byte first: 0 + 3 * 256 = 768. That makes 1 + 17 + 2 + 768 = 788 bytes when no field
    // follows.
    if (Solo.size() != 20u + 768u || Solo[0] != 17 || Solo.substr(1, 17) != "EntornoDeDravo700" ||
        static_cast<uint8_t>(Solo[18]) != 0 || static_cast<uint8_t>(Solo[19]) != 3)
      return false;
    // A title with a semicolon, a width and a colour.
    D.cbCampos->setCurrentIndex(0);
    D.clbCampos->setCurrentRow(0);
    const uint32_t Codigo = D.clbCampos->item(0)->data(Qt::UserRole).toUInt();
    Teclear(D.lbedTitulo, "Largo;total");
    D.udAnchoLinea->setValue(3);
    Globales().Entorno.SetColor(5, 0x123456);
    // Taken after the last change and before saving: this is what loading the file must bring
    // back, byte for byte.
    const auto Guardado = Globales().Entorno.Bytes();
    Elegido = Archivo;
    D.btGuardarEntorno->click();
    // Everything changed again, then the file brings it back.
    D.RestablecerEntorno();
    // 6 differs from the saved 3, so the load has something visible to undo. The width box must
    // follow the loaded value too.
    Globales().Entorno.SetAnchoLinea(6);
    D.btCargarEntorno->click();
    if (Globales().Entorno.Bytes() != Guardado || D.udAnchoLinea->value() != 3 || !D.EntornoCambiado())
      return false;
    TFieldConfig *M = Globales().Mascaras.Buscar(Codigo);
    // The semicolon separates the parts of a field's entry, so the one in the title comes back as
    // a space.
    if (!M || M->GetTitulo() != "Largo total" || M->GetEstado() != TFieldConfig::emCambiado)
      return false;
    // Masks that the file does not name go back to their defaults.
    TFieldConfig *Otra = Globales().Mascaras.Buscar(D.clbCampos->item(1)->data(Qt::UserRole).toUInt());
    // M is changed by the file just loaded and Otra by hand. The file without fields must reset
    // both. The two pointers are kept across the load, so this relies on the masks being reset in
    // place and not replaced by new objects.
    Otra->SetTitulo("Cambiada");
    Elegido = Vacio;
    D.btCargarEntorno->click();
    return Otra->GetEstado() == TFieldConfig::emDefecto && M->GetEstado() == TFieldConfig::emDefecto;
  };
  P.Opciones();
  QVERIFY(P.Revisado);
  QVERIFY(P.Mensajes.empty());
  QCOMPARE(Leer(Vacio).size(), size_t(788));
  QVERIFY(Leer(Archivo).size() > 788);
  QVERIFY(H);
}

// Loads several broken files one after another and requires the same message, the same environment
// and the same mask states after each. The last part reads an undamaged entry, which shows that it
// was the damage that caused the refusal.
void OpcionesTest::damagedEnvironmentFilesChangeNothing() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  const std::string Bueno = TextoArchivoEntorno(Globales().Entorno, Globales().Mascaras);
  // A good file of one changed mask to damage.
  TFieldSpace Una;
  // The title must differ from the "A" given at construction: a mask still at its defaults is not
  // written.
  Una.Agregar(0x400001, std::make_unique<TFieldConfig>("A", 10, 3))->SetTitulo("B");
  const std::string ConCampo = TextoArchivoEntorno(Globales().Entorno, Una);
  // One entry is a 4-byte code, a 2-byte length and the text, here 4 + 2 + 7 = 13 more bytes. The
  // sum also needs Bueno to hold no entries, so it is built before any mask is changed.
  QCOMPARE(ConCampo.size(), Bueno.size() + 4 + 2 + std::string("B;$3;10").size());
  std::string Largo = Bueno;
  // Low byte first: 1 + 3 * 256 = 769, one more than the 768 bytes of the record that follows.
  Largo[18] = char(0x01);
  Largo[19] = char(0x03); // 769 bytes
  // In order: the leading length byte missing, a cut inside the record, the wrong record size, an
  // entry two bytes short, and a complete entry whose text has one semicolon where two are needed.
  // The explicit 6 keeps the zero bytes, at which a plain literal would end.
  const std::vector<std::string> Danados = {
      "EntornoDeDravo700" + Bueno.substr(18), Bueno.substr(0, 100), Largo, ConCampo.substr(0, ConCampo.size() - 2),
      Bueno + std::string("\x01\x00\x40\x00\x05\x00", 6) + "sin;x"};
  const QString Archivo = P.Carpeta.filePath("malo.enq");
  P.Dlg().ElegirArchivoEntorno = [&](bool, const QString &, const QString &) { return Archivo; };
  int Caso = 0;
  P.Revisar = [&](TDlgOpciones &D) {
    // A width set beforehand lets the test tell "nothing changed" from "fell back to the
    // defaults". It is set directly on the environment, so EntornoCambiado() must still be false
    // after each refused load.
    Globales().Entorno.SetAnchoLinea(4);
    const auto Antes = Globales().Entorno.Bytes();
    const TFieldSpace MascarasAntes(Globales().Mascaras);
    for (const std::string &Datos : Danados) {
      Escribir(Archivo, Datos);
      // Cleared for each file, so the comparison demands exactly one message per load.
      P.Mensajes.clear();
      D.btCargarEntorno->click();
      if (P.Mensajes != std::vector<std::string>{"El archivo no contiene un entorno válido"})
        return false;
      if (Globales().Entorno.Bytes() != Antes || D.EntornoCambiado())
        return false;
      for (const auto &[Clave, M] : MascarasAntes.Todas())
        if (Globales().Mascaras.Buscar(std::stoul(Clave.substr(1), nullptr, 16))->GetEstado() != M->GetEstado())
          return false;
      // Counts the files refused correctly; if the loop stops early, the final comparison tells
      // which one failed.
      ++Caso;
    }
    return true;
  };
  P.Opciones();
  QVERIFY(P.Revisado);
  QCOMPARE(Caso, int(Danados.size()));
  // A whole entry with a readable text loads.
  TEntorno E;
  TFieldSpace M;
  LeerTextoEntorno(ConCampo, E, M);
  QCOMPARE(M.Buscar(0x400001)->GetTitulo(), std::string("B"));
  QVERIFY(H);
}

// Calls the file functions directly, without the program or the dialog, since it is about what
// happens on disk.
void OpcionesTest::environmentFilesAreReplacedWholeAndNeverThroughALink() {
  namespace fs = std::filesystem;
  QTemporaryDir Carpeta;
  const std::string Archivo = Carpeta.filePath("entorno.enq").toStdString();
  const std::string Victima = Carpeta.filePath("victima").toStdString();
  Escribir(QString::fromStdString(Victima), "victim");
  // A link planted where the file goes is replaced, its target untouched.
  fs::create_symlink(Victima, Archivo);
  EscribirArchivoEntorno(Archivo, Globales().Entorno, Globales().Mascaras);
  // symlink_status() looks at the link itself. Plain status() would follow it and report a regular
  // file even if the link were still there.
  QVERIFY(fs::is_regular_file(fs::symlink_status(Archivo)));
  QCOMPARE(Leer(QString::fromStdString(Victima)), std::string("victim"));
  // An existing file keeps its mode and gets the whole new content.
  ::chmod(Archivo.c_str(), 0640);
  EscribirArchivoEntorno(Archivo, Globales().Entorno, Globales().Mascaras);
  struct stat Info;
  QCOMPARE(::stat(Archivo.c_str(), &Info), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions to compare.
  QCOMPARE(Info.st_mode & 07777, 0640u);
  QCOMPARE(Leer(QString::fromStdString(Archivo)), TextoArchivoEntorno(Globales().Entorno, Globales().Mascaras));
  // Just entorno.enq and victima: a temporary file left behind by the replacement would make it
  // three.
  QCOMPARE(std::distance(fs::directory_iterator(Carpeta.path().toStdString()), fs::directory_iterator()), 2);
  // A FIFO is refused at once, in both directions.
  const std::string Fifo = Carpeta.filePath("fifo.enq").toStdString();
  QCOMPARE(::mkfifo(Fifo.c_str(), 0600), 0);
  // Opening a FIFO with nobody at the other end can block for good, so the refusal has to come
  // before a plain open. Returning normally counts as a failure in both directions.
  for (bool Guardar : {false, true})
    try {
      TEntorno E;
      TFieldSpace M;
      if (Guardar)
        EscribirArchivoEntorno(Fifo, E, M);
      else
        LeerArchivoEntorno(Fifo, E, M);
      QFAIL("a FIFO was used");
    } catch (const EVix &E) {
      QVERIFY2(std::string(E.what()).find("no es un archivo regular") != std::string::npos, E.what());
    }
}

void OpcionesTest::fieldBoxesCycleAndFilter() {
  TPrograma P;
  P.Principal().AbrirDocumento({});
  TFieldSpace &Ms = Globales().Mascaras;
  // Our own masks: one both grid and inspector, one with flags 4 and 32, one
  // with the pattern bit as well as the piece bit.
  const uint32_t Ambos = 0x4000FD, SinCero = 0x4000FE, Mixto = 0x6000FD;
  // Adds a mask only where its code is free. Mixto has 0x200000 on top of the 0x400000 that all
  // three carry, and this decides which list shows it.
  for (auto [C, F] : {std::pair{Ambos, 3u}, std::pair{SinCero, 3u | 4u | 32u}, std::pair{Mixto, 3u}})
    if (!Ms.Buscar(C))
      Ms.Agregar(C, std::make_unique<TFieldConfig>("Prueba", 50, F));
  P.Revisar = [&](TDlgOpciones &D) {
    // Searches the list as it is now, so a row is valid only until cbCampos changes; -1 means the
    // code is not listed.
    auto Fila = [&](uint32_t Codigo) {
      for (int I = 0; I < D.clbCampos->count(); ++I)
        if (D.clbCampos->item(I)->data(Qt::UserRole).toUInt() == Codigo)
          return I;
      return -1;
    };
    D.cbCampos->setCurrentIndex(0);
    if (Fila(Mixto) >= 0 || Fila(Ambos) < 0)
      return false;
    const int F = Fila(Ambos);
    auto *Item = D.clbCampos->item(F);
    TFieldConfig *M = Ms.Buscar(Ambos);
    const uint32_t Ocultos = TFieldConfig::foOcultoRejilla | TFieldConfig::foOcultoInspector;
    if (Item->checkState() != Qt::Checked)
      return false;
    // The three clicks go round the cycle: from checked, with nothing hidden, to unchecked, hidden
    // in both places; then to partial, hidden in the grid but shown in the inspector; then back to
    // checked.
    D.ClicCampo(F);
    if (Item->checkState() != Qt::Unchecked || !M->TieneOpciones(Ocultos))
      return false;
    D.ClicCampo(F);
    if (Item->checkState() != Qt::PartiallyChecked || !M->TieneOpciones(TFieldConfig::foOcultoRejilla) ||
        M->TieneOpciones(TFieldConfig::foOcultoInspector) || D.ckbVisibleHoja->isChecked() ||
        !D.ckbVisibleInspector->isChecked())
      return false;
    D.ClicCampo(F);
    if (Item->checkState() != Qt::Checked || (M->GetOpciones() & Ocultos) != 0)
      return false;
    // "Mostrar ceros" is not offered for a mask with flag 4.
    D.clbCampos->setCurrentRow(Fila(SinCero));
    // This mask has flag 32 as well, and the box must still read unchecked while it is disabled.
    if (D.ckbMostrarCeros->isEnabled() || D.ckbMostrarCeros->isChecked())
      return false;
    // "Restablecer" of the field brings the defaults back.
    D.clbCampos->setCurrentRow(F);
    // The box and the reset button act on the current row, so the row is selected first. Hiding
    // the column gives the reset something to undo.
    D.ckbVisibleHoja->click();
    D.btRestablecerCampo->click();
    if (M->GetEstado() != TFieldConfig::emDefecto || Item->checkState() != Qt::Checked)
      return false;
    // The patterns list the mixed code; only there are the two switches shown.
    D.cbCampos->setCurrentIndex(4);
    // isHidden() reports what was asked of the widget itself. The dialog is not on screen here, so
    // isVisible() would be false for every control.
    if (Fila(Mixto) < 0 || D.cbRealVsOrden->isHidden() || D.ckbPiezasAnuladas->isHidden())
      return false;
    D.ckbOcultarTotales->click();
    // The totals switch is kept per list, under the same index as cbCampos, here 4.
    if (Globales().Entorno.GetOcultarTotales(4) != D.ckbOcultarTotales->isChecked())
      return false;
    D.cbCampos->setCurrentIndex(1);
    return D.cbRealVsOrden->isHidden();
  };
  P.Opciones();
  QVERIFY(P.Revisado);
}

// The nonzero values here all divide 180, and a step goes to the next divisor: 6 up gives 9
// because 7 and 8 do not divide it, and 90 up gives 180. At the ends 0 and 180 the value stays.
void OpcionesTest::rotationSteps_data() {
  QTest::addColumn<int>("Desde");
  QTest::addColumn<bool>("Arriba");
  QTest::addColumn<int>("Hasta");
  QTest::newRow("6 up") << 6 << true << 9;
  QTest::newRow("9 down") << 9 << false << 6;
  QTest::newRow("90 up") << 90 << true << 180;
  QTest::newRow("180 up") << 180 << true << 180;
  QTest::newRow("0 up") << 0 << true << 1;
  QTest::newRow("1 down") << 1 << false << 0;
  QTest::newRow("0 down") << 0 << false << 0;
  QTest::newRow("12 up") << 12 << true << 15;
}

void OpcionesTest::rotationSteps() {
  QFETCH(int, Desde);
  QFETCH(bool, Arriba);
  QFETCH(int, Hasta);
  QCOMPARE(TPasoRotacion::Siguiente(Desde, Arriba), Hasta);
  TPasoRotacion R;
  // The rule is tested twice, as a function and through the box. No range is set here, so the box
  // must come with one that holds 0 to 180.
  R.setValue(Desde);
  R.stepBy(Arriba ? 1 : -1);
  QCOMPARE(R.value(), Hasta);
}

// Goes through the pages' rules in one visit to the dialog. Later steps build on earlier ones, so
// their order matters. OK is answered at the end, and the last checks confirm that the job keeps
// the values.
void OpcionesTest::calculationAndPlacementRules() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  P.Aceptar = true;
  P.Revisar = [&](TDlgOpciones &D) {
    TCalculo *C = V.GetCalculo();
    TUbicacion *U = V.GetUbicacion();
    // Levels: the initial one follows a lower final one and cannot pass it.
    D.udNivelFinal->setValue(3);
    D.udNivelInicial->setValue(3);
    if (C->GetNivelInicial() != 3)
      return false;
    D.udNivelFinal->setValue(2);
    if (C->GetNivelFinal() != 2 || C->GetNivelInicial() != 2 || D.udNivelInicial->value() != 2 ||
        D.lbNota->text() != "Optimización superior, Rendimiento eficiente (recomendado)")
      return false;
    D.udNivelInicial->setValue(3);
    if (C->GetNivelInicial() != 2)
      return false;
    // "Procesadores": at least 1, the previous count for no number.
    for (const char *T : {"0", "-3"}) {
      Teclear(D.lbedProcesadores, T);
      if (D.lbedProcesadores->text() != "1")
        return false;
    }
    // The 4 gives the box a known count to return to when "x" is not a number.
    Teclear(D.lbedProcesadores, "4");
    Teclear(D.lbedProcesadores, "x");
    if (D.lbedProcesadores->text() != "4")
      return false;
    // A bound that is no integer: the error shown, nothing stored, the box keeps it.
    const int32_t Cota = C->GetCotaRed();
    P.Mensajes.clear();
    Teclear(D.ledCotaRed, "mucho");
    // The modified flag staying on shows that the text was not taken; compare a committed box,
    // where it goes off.
    if (P.Mensajes.size() != 1 || C->GetCotaRed() != Cota || !D.ledCotaRed->isModified())
      return false;
    // Theoretical phase off disables its groups.
    D.ckbCalculoST->click();
    if (D.gbCriterio->isEnabled() || D.gbTeorica->isEnabled())
      return false;
    // Strategy "Voraz" after "Incre": only those bits change.
    U->SetRepeticion(rpIncre | rpEmparejar | crRadioMin);
    D.rgEstraRep->Boton(2)->click();
    if (U->GetRepeticion() != (rpVoraz | rpEmparejar | crRadioMin) || !D.rgCriteREP->isEnabled() ||
        D.ckbEmpa->isEnabled())
      return false;
    // A word without a criterion shows none; "Radio min" sets $400.
    U->SetRelleno(0);
    if (D.rgCriteRelle->Indice() != -1)
      return false;
    D.ckbRelleno->click();
    D.rgCriteRelle->Boton(2)->click();
    if (U->GetRelleno() != crRadioMin)
      return false;
    // Clamped values are shown back.
    Teclear(D.edEncaje, "250");
    Teclear(D.edCopiasFig, "0");
    if (U->GetEncajeParejas() != 100 || D.edEncaje->text() != "100" || U->GetMulFormas() != 1 ||
        D.edCopiasFig->text() != "1")
      return false;
    // Bars: the sheet-only controls go.
    D.rgTipoDravo->Boton(1)->click();
    if (V.GetTecnologia()->GetTipoDravo() != tcBarras)
      return false;
    // The controls have different classes, and a braced list in a for loop needs one common type,
    // hence the casts.
    for (QWidget *W : {static_cast<QWidget *>(D.lbedRots), static_cast<QWidget *>(D.ckbVoltear),
                       static_cast<QWidget *>(D.ckbRotar), static_cast<QWidget *>(D.ledCM),
                       static_cast<QWidget *>(D.ledNC), static_cast<QWidget *>(D.ledAF)})
      if (W->isEnabled())
        return false;
    if (!D.edAnchoSob->isHidden())
      return false;
    // Grid interval Y alone.
    const double X = V.GetDiseno()->GetPasoRejilla().X;
    Teclear(D.edIntYReji, "7");
    return V.GetDiseno()->GetPasoRejilla().X == X && V.GetDiseno()->GetPasoRejilla().Y == 7;
  };
  P.Opciones();
  QVERIFY(P.Revisado);
  QCOMPARE(V.GetCalculo()->GetNivelFinal(), 2);
  QCOMPARE(V.GetDiseno()->GetPasoRejilla().Y, 7.0);
  QCOMPARE(MotorUbi::Procesadores.load(), 4);
  MotorUbi::Procesadores = 2;
}

void OpcionesTest::unitsExampleAndOutputRules() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  P.Revisar = [&](TDlgOpciones &D) {
    if (D.stEjemploA->text().isEmpty())
      return false;
    // With the area box empty, the example falls back on the length example, expected here to be
    // 1000. The expected text goes through the job's own conversions, so it follows its units and
    // precision.
    D.edEjemploA->setText("");
    const QString ComoLargo = D.stEjemploA->text();
    if (ComoLargo.isEmpty() || ComoLargo != QString::fromStdString(V.FormatArea(
                                                V.GetUnidades()->IntToUC(V.GetUnidades()->UMToInt("1000")), true)))
      return false;
    // The area box is still empty, so a zero length leaves nothing to show there either.
    D.edEjemploL->setText("0");
    if (!D.stEjemploA->text().isEmpty())
      return false;
    // "Geometría de diseño" takes "Crecer figuras" away.
    D.ckbGeomOri->click();
    if (D.ckbCrecerFigs->isEnabled() || !V.GetSalida()->GetOpcion(osGeomDiseno))
      return false;
    // "Editar" only for labels, and not while the console is shown.
    D.EditarEtiqueta = [](TFormatoSalida, QString &) { return false; };
    // Captured by reference, so a later change is seen the next time the dialog asks.
    bool Consola = false;
    D.ConsolaVisible = [&] { return Consola; };
    D.cbFormato->setCurrentIndex(fsRefPieza);
    if (D.btEditar->isEnabled())
      return false;
    D.cbFormato->setCurrentIndex(fsEtiPieza);
    if (!D.btEditar->isEnabled())
      return false;
    // Set before the format changes, as that is when the button is updated. Another label format
    // is chosen because a combo box given its current index again signals no change.
    Consola = true;
    D.cbFormato->setCurrentIndex(fsEtiDravo);
    if (D.btEditar->isEnabled())
      return false;
    // A format typed live, and the page tree follows the pages.
    D.cbFormato->setCurrentIndex(fsRefPieza);
    Teclear(D.edFormato, "X");
    // Items of the tree and pages share one order, so the current item must have the index of the
    // page.
    D.pcOpciones->setCurrentIndex(TDlgOpciones::pgCampos);
    return V.GetSalida()->GetFormatoSal(fsRefPieza) == "X" &&
           D.twCategorias->indexOfTopLevelItem(D.twCategorias->currentItem()) == TDlgOpciones::pgCampos;
  };
  // The dialog is cancelled here, so the typed "X" and the design geometry option must both be
  // gone afterwards.
  const std::string Formato = V.GetSalida()->GetFormatoSal(fsRefPieza);
  P.Opciones();
  QVERIFY(P.Revisado);
  QCOMPARE(V.GetSalida()->GetFormatoSal(fsRefPieza), Formato);
  QVERIFY(!V.GetSalida()->GetOpcion(osGeomDiseno));
}

void OpcionesTest::aPrecisionTooFineForTheShapesIsRefused() {
  TPrograma P;
  TMDIChild *H = P.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  TPieza *Pieza = V.GetPiezas()->Agregar();
  Pieza->SetForma(std::make_unique<TForma>(&V));
  auto C = std::make_unique<TContorno>(&V);
  // Four corners of a 120 by 80 rectangle, giving the area of 9600 that the end of the test
  // expects.
  for (const TRPoint Q : {TRPoint{0, 0}, TRPoint{120, 0}, TRPoint{120, 80}, TRPoint{0, 80}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
  auto *K = static_cast<TContorno *>(Pieza->GetForma()->GetContornos()->Agregar(std::move(C)));
  K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  QCOMPARE(int(V.GetUnidades()->GetPrecisionUM()), 2);
  P.Revisar = [&](TDlgOpciones &D) {
    D.pcOpciones->setCurrentIndex(TDlgOpciones::pgUnidades);
    P.Mensajes.clear();
    // At six decimals the limit is 16.777215, and a side of 120 does not fit. The same digits at
    // four decimals make 1677.7215, which leaves room, so index 4 is accepted below.
    D.cbPrecision->setCurrentIndex(6);
    // Refused, naming the limit at that precision; the box and the job keep 2.
    if (P.Mensajes.size() != 1 || P.Mensajes[0].find("16.777215") == std::string::npos)
      return false;
    if (D.cbPrecision->currentIndex() != 2 || V.GetUnidades()->GetPrecisionUM() != 2)
      return false;
    D.cbPrecision->setCurrentIndex(4);
    // Still one message, the one from the refusal: the accepted change adds none.
    return P.Mensajes.size() == 1 && V.GetUnidades()->GetPrecisionUM() == 4;
  };
  P.Aceptar = true;
  P.Opciones();
  QVERIFY(P.Revisado);
  QCOMPARE(int(V.GetUnidades()->GetPrecisionUM()), 4);
  // 120 * 80, exactly: changing the precision must not move the corners.
  QCOMPARE(Pieza->GetAreaMed(), 9600.0);
}

void OpcionesTest::helpColoursAndTemplate() {
  TPrograma P;
  // A template whose settings the job's OK writes back.
  const QString Plantilla = P.Carpeta.filePath("base.pla");
  {
    // In a scope of its own, so the job that wrote the template is gone before the program opens
    // the file.
    TVix Base;
    Base.Guardar(Plantilla.toStdString());
  }
  TMDIChild *H = P.Principal().AbrirDocumento(Plantilla);
  QVERIFY(H);
  // Stored with red in the low byte: 0x10, 0x20 and 0x30 become 0x302010.
  QColor Elegido(0x10, 0x20, 0x30);
  P.Dlg().ElegirColor = [&](QColor &C) {
    C = Elegido;
    return true;
  };
  P.Aceptar = true;
  P.Revisar = [&](TDlgOpciones &D) {
    // The help of the technology parameter entered.
    QEvent Entrar(QEvent::Enter);
    // The event is sent straight to the box, so the help appears without moving a real pointer.
    QApplication::sendEvent(D.ledMM, &Entrar);
    if (D.lbParam->text() != "Explicación de \"Márgenes material\"" || !D.lbAyudaPar->text().startsWith("Anchos"))
      return false;
    // Enter in a box commits it.
    D.ledSM->setText("");
    // Real key events this time, unlike Teclear(): they set the modified flag themselves, and
    // Return has to commit the value and clear it.
    QTest::keyClicks(D.ledSM, "12");
    QTest::keyClick(D.ledSM, Qt::Key_Return);
    if (std::abs(H->Vix().GetTecnologia()->GetSobranteMinimo() - 12) > 1e-6 || D.ledSM->isModified())
      return false;
    // Colours: rows 3 ("Selección en tablas", no paper colour) and 7.
    D.lwColores->topLevelItem(2)->setSelected(true);
    D.lwColores->topLevelItem(6)->setSelected(true);
    const uint32_t Papel3 = Globales().Entorno.GetColor(12);
    D.ClicEncabezadoColor(2);
    if (Globales().Entorno.GetColor(12) != 0x302010 || Globales().Entorno.GetColor(3) == 0x302010)
      return false;
    D.ClicEncabezadoColor(1);
    if (Globales().Entorno.GetColor(3) != 0x302010 || Globales().Entorno.GetColor(5) != 0x302010)
      return false;
    D.btRestablecerColores->click();
    if (Globales().Entorno.GetColor(12) != Papel3)
      return false;
    if (!D.ckbDefault->isEnabled() || D.ckbDefault->isChecked())
      return false;
    // A job from a template can write its settings back on OK, but the box starts unchecked and
    // the user has to ask for it.
    D.ckbDefault->setChecked(true);
    Teclear(D.ledDP, "6");
    return true;
  };
  P.Opciones();
  QVERIFY(P.Revisado);
  // A second job reads the template from disk, so the check sees what was written and not what the
  // open job holds.
  TVix Leida;
  Leida.Abrir(Plantilla.toStdString());
  QCOMPARE(Leida.GetTecnologia()->GetDistanciaPiezas(), 6.0f);
  QCOMPARE(Leida.GetTecnologia()->GetSobranteMinimo(), 12.0f);
}

void OpcionesTest::pageListShowsEveryNameWhole() {
  TPrograma P;
  P.Principal().AbrirDocumento({});
  QStringList Cortados;
  // True from the start when no screenshot is asked for, so the last check matters only when the
  // variable is set and saving can fail.
  bool Capturada = qEnvironmentVariableIsEmpty("DRAVO_CAPTURA_OPCIONES");
  P.Revisar = [&](TDlgOpciones &D) {
    // This test really shows the dialog, because the item rectangles are known only after layout.
    // Pending events are run after each change of size so that the layout is up to date.
    D.adjustSize();
    D.show();
    QCoreApplication::processEvents();
    // The screenshot script keeps the dialog as it opens, on its technology page.
    if (const QString Archivo = qEnvironmentVariable("DRAVO_CAPTURA_OPCIONES"); !Archivo.isEmpty()) {
      D.twCategorias->setCurrentItem(D.twCategorias->topLevelItem(2));
      QCoreApplication::processEvents();
      Capturada = D.grab().save(Archivo);
    }
    D.resize(D.minimumSizeHint()); // as small as the user can make it
    QCoreApplication::processEvents();
    QTreeWidget *L = D.twCategorias;
    // The margin taken on each side of an item's text; the text has the visible width less twice
    // this.
    int Margen = L->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, L) + 1;
    for (int I = 0; I < L->topLevelItemCount(); ++I) {
      QTreeWidgetItem *Item = L->topLevelItem(I);
      QRect R = L->visualItemRect(Item);
      QString T = Item->text(0);
      // The part of the item inside the viewport. Both edges are inclusive, hence the + 1: an item
      // from 20 to 199 in a viewport 150 wide shows min(199, 149) - 20 + 1 = 130 pixels.
      int Visible = std::min(R.right(), L->viewport()->width() - 1) - std::max(R.left(), 0) + 1;
      if (L->fontMetrics().horizontalAdvance(T) > Visible - 2 * Margen)
        Cortados << T;
    }
    // Shown by hand above, so it is hidden by hand before the answer is returned.
    D.hide();
    return true;
  };
  P.Opciones();
  QVERIFY(P.Revisado);
  // The failure text lists the names that were cut.
  QVERIFY2(Cortados.isEmpty(), qPrintable(Cortados.join(", ")));
  QVERIFY(Capturada);
}

// Makes the main function with an application object for the widgets. The moc file is included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(OpcionesTest)
#include "OpcionesTest.moc"
