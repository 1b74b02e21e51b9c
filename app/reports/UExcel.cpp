// UExcel.cpp - the spreadsheet import form and the job window's import hook.
#include "reports/UExcel.h"

#include "reports/Excel.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/ChildWin.h"
#include "shell/Guardia.h"
#include "shell/ServiciosQt.h"

#include "model/Objeto.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const TCadenaRecurso RSXlsConfirmarImportar{"RSXlsConfirmarImportar", "¿OK para importar?"};
const TCadenaRecurso RSXlsImportando{"RSXlsImportando", "Importando datos..."};
// ImportarFilas fills these in order: rows read, total, accepted and failed. A changed text must
// keep that order.
const TCadenaRecurso RSXlsContador{"RSXlsContador", "Transferidos %d de %d OK %d Erróneos %d"};
const TCadenaRecurso RSXlsImportacionTerminada{"RSXlsImportacionTerminada", "Importación terminada."};
const TCadenaRecurso RSXlsRegistrosErroneos{"RSXlsRegistrosErroneos",
                                           "%d registros erróneos se copiaron en la hoja de Excel \"%s\"."};
const TCadenaRecurso RSXlsSiNoHayColumna{"RSXlsSiNoHayColumna",
                                        "Si no hay columna para \"%s\" importar el valor:"};
const TCadenaRecurso RSXlsHojaErrores{"RSXlsHojaErrores", "Errores"};
const TCadenaRecurso RSXlsDetenido{"RSXlsDetenido", "Importación detenida"};
// A cell naming an edge band or group the job lacks: the field, then the value.
const TCadenaRecurso RSXlsNoExiste{"RSXlsNoExiste", "%s %s no existe"};

QString Q(const std::string &S) { return QString::fromStdString(S); }

// A cell's value as the grid would have it typed: numbers with '.', no thousands.
std::string TextoCelda(const Variant &V) {
  // Empty and null cells give the same empty text, which the job window's hook tests for.
  if (V.EsVacio() || V.EsNulo())
    return {};
  if (V.GetTipo() == TTipoVar::Boolean)
    return V.RawInt() ? "1" : "0";
  if (V.EsNumero())
    return FloatToString(V.ComoDouble());
  return V.ComoTexto();
}

} // namespace

// The form is built on the first call, which must come after the QApplication exists, as for any
// widget.
TFRMExcel &FRMExcel() {
  static TFRMExcel *Forma = new TFRMExcel; // lives with the program, as every shared dialog
  return *Forma;
}

// Builds the controls and connects them; no book is touched until the form is shown or one is
// opened. Defectos starts with 50 places and AgregarCampoImportar enlarges it when needed.
TFRMExcel::TFRMExcel(QWidget *Padre) : QDialog(Padre), Defectos(50) {
  setObjectName("FRMExcel");
  setWindowTitle(tr("Importar de Excel"));
  auto *L = new QVBoxLayout(this);
  auto *Fila = new QHBoxLayout;
  edLibro = new QLineEdit;
  edLibro->setObjectName("edLibro");
  edLibro->setReadOnly(true);
  btnSeleccionarLibro = new QPushButton(tr("&Abrir Libro ..."));
  btnSeleccionarLibro->setObjectName("btnSeleccionarLibro");
  Fila->addWidget(edLibro, 1);
  Fila->addWidget(btnSeleccionarLibro);
  L->addLayout(Fila);
  cbHojas = new QComboBox;
  cbHojas->setObjectName("cbHojas");
  cbHojas->setEnabled(false);
  L->addWidget(cbHojas);
  // One row per field, with its name in column 0 and its Excel letters in column 1. Table rows
  // count from 0, while Columna and Defecto count fields from 1.
  vlwCampos = new QTableWidget(0, 2);
  vlwCampos->setObjectName("vlwCampos");
  vlwCampos->setHorizontalHeaderLabels({tr("Campo a importar"), tr("Columna de Excel")});
  vlwCampos->horizontalHeader()->setStretchLastSection(true);
  // The fields' names and the header show whole, in the font in use.
  vlwCampos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  vlwCampos->verticalHeader()->hide();
  L->addWidget(vlwCampos, 1);
  lbDefault = new QLabel;
  lbDefault->setObjectName("lbDefault");
  edDefault = new QLineEdit;
  edDefault->setObjectName("edDefault");
  L->addWidget(lbDefault);
  L->addWidget(edDefault);
  ckbFirstRow = new QCheckBox(tr("La primera fila de Excel contiene los nombres de los campos"));
  ckbFirstRow->setObjectName("ckbFirstRow");
  L->addWidget(ckbFirstRow);
  lbProgress = new QLabel;
  lbProgress->setObjectName("lbProgress");
  lbCount = new QLabel;
  lbCount->setObjectName("lbCount");
  lbProgress->hide();
  lbCount->hide();
  L->addWidget(lbProgress);
  L->addWidget(lbCount);
  auto *Botones = new QHBoxLayout;
  btnTransfer = new QPushButton(tr("&Importar"));
  btnTransfer->setObjectName("btnTransfer");
  btnStop = new QPushButton(tr("&Detener"));
  btnStop->setObjectName("btnStop");
  btnStop->setEnabled(false);
  btnExcel = new QPushButton(tr("Ir a &Excel"));
  btnExcel->setObjectName("btnExcel");
  btnCerrar = new QPushButton(tr("&Cerrar"));
  btnCerrar->setObjectName("btnCerrar");
  for (QPushButton *B : {btnTransfer, btnStop, btnExcel, btnCerrar})
    Botones->addWidget(B);
  L->addLayout(Botones);

  // The click handler below treats an unset function like a cancelled dialog: nothing is opened.
  ElegirArchivo = [this] { return QFileDialog::getOpenFileName(this, windowTitle(), {}, FiltroQt(RSXlsFiltroLibro.Texto())); };
  connect(btnSeleccionarLibro, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      QString A = ElegirArchivo ? ElegirArchivo() : QString();
      if (A.isEmpty())
        return;
      // Pending repaints run here, before opening the book keeps the event loop busy.
      QCoreApplication::processEvents();
      AbrirLibro(A.toStdString());
      if (ckbFirstRow->isChecked())
        EnlazarColumnas();
    });
  });
  // The activated signal comes only from the user's choice, so CargarLibro and ActivarHoja can set
  // the combo without coming back here. The combo counts from 0 and the sheets from 1.
  connect(cbHojas, &QComboBox::activated, this, [this](int I) {
    Proteger([&] {
      ActivarHoja(Variant(I + 1));
      if (ckbFirstRow->isChecked())
        EnlazarColumnas();
    });
  });
  connect(vlwCampos, &QTableWidget::currentCellChanged, this, [this] { MostrarDefecto(); });
  // The default is stored on Enter or when the box loses focus, under the row that is current
  // then.
  connect(edDefault, &QLineEdit::editingFinished, this, [this] { GuardarDefecto(); });
  // EnlazarColumnas ticks this box itself. If it was clear, that call comes through here once
  // more; the nested call finds it ticked and raises no further signal.
  connect(ckbFirstRow, &QCheckBox::toggled, this, [this](bool Marcado) {
    if (Marcado && HojaActiva())
      EnlazarColumnas();
  });
  connect(btnTransfer, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      if (Host().MsgConfirmar(RSXlsConfirmarImportar.Texto(), mrNo, false) == mrYes)
        ImportarFilas(false);
    });
  });
  // This only raises a flag. ImportarFilas looks at it after a row, and the click itself arrives
  // when that loop processes events.
  connect(btnStop, &QPushButton::clicked, this, [this] { Detener = true; });
  connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnExcel, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      if (Excel && LibroCargado)
        Excel->Mostrar(*LibroCargado);
    });
  });
}

// The active book is read again at each showing, since it may have changed while the form was
// closed; without Excel the form is left with no book.
void TFRMExcel::showEvent(QShowEvent *E) {
  QDialog::showEvent(E);
  CargarLibro(Excel ? Excel->LibroActivo() : nullptr);
  // The caller gave the fields their default columns: with the titles box
  // still ticked they follow the sheet's titles again.
  if (ckbFirstRow->isChecked() && HojaActiva())
    EnlazarColumnas();
}

// Accepting and rejecting both end here, so the fields and hooks are dropped whichever way the
// dialog closes, and each use must prepare the form again.
void TFRMExcel::done(int R) {
  Olvidar();
  QDialog::done(R);
}

// The hooks set by PrepararImportacion hold plain pointers to a job window and its grid, which
// must not be kept past this use. Defectos is not emptied: AgregarCampoImportar overwrites each
// place as it adds the field.
void TFRMExcel::Olvidar() {
  vlwCampos->setRowCount(0);
  AlImportarFila = nullptr;
  AntesImportar = nullptr;
  DespuesImportar = nullptr;
}

int32_t TFRMExcel::ContadorCampos() const { return vlwCampos->rowCount(); }

std::string TFRMExcel::Columna(int32_t Campo) const {
  QTableWidgetItem *I = vlwCampos->item(Campo - 1, 1);
  return I ? I->text().toStdString() : std::string();
}

// Fields count from 1; a number out of range gives an empty default.
std::string TFRMExcel::Defecto(int32_t Campo) const {
  return Campo >= 1 && static_cast<size_t>(Campo) <= Defectos.size() ? Defectos[static_cast<size_t>(Campo - 1)]
                                                                      : std::string();
}

void TFRMExcel::AgregarCampoImportar(const std::string &Nombre, const std::string &Columna,
                                     const std::string &Valor) {
  int32_t Fila = vlwCampos->rowCount();
  vlwCampos->insertRow(Fila);
  auto *Clave = new QTableWidgetItem(Q(Nombre));
  // The name is locked because EnlazarColumnas compares it with the sheet's titles.
  Clave->setFlags(Clave->flags() & ~Qt::ItemIsEditable);
  vlwCampos->setItem(Fila, 0, Clave);
  vlwCampos->setItem(Fila, 1, new QTableWidgetItem(Q(Columna)));
  // Grows in blocks: adding the 51st field, at row 50, makes room for 100.
  if (static_cast<size_t>(Fila) >= Defectos.size())
    Defectos.resize(static_cast<size_t>(Fila) + 50);
  Defectos[static_cast<size_t>(Fila)] = Valor;
  if (vlwCampos->currentRow() >= 0)
    MostrarDefecto();
}

// Setting the text from code does not raise editingFinished, so showing a default does not store
// it again.
void TFRMExcel::MostrarDefecto() {
  int32_t Fila = vlwCampos->currentRow();
  if (Fila < 0)
    return;
  edDefault->setText(Q(Defecto(Fila + 1)));
  lbDefault->setText(Q(Rtl::Fmt(RSXlsSiNoHayColumna.Texto(), vlwCampos->item(Fila, 0)->text().toStdString())));
}

void TFRMExcel::GuardarDefecto() {
  int32_t Fila = vlwCampos->currentRow();
  if (Fila >= 0 && static_cast<size_t>(Fila) < Defectos.size())
    Defectos[static_cast<size_t>(Fila)] = edDefault->text().toStdString();
}

// Each character is the column of the field in the same position, so only columns A to Z can be
// given. "A C" gives A to the first field, none to the second and C to the third. Fields beyond
// the text keep what they had.
void TFRMExcel::AsignarColumnas(const std::string &Texto) {
  for (int32_t I = 0; I < static_cast<int32_t>(Texto.size()) && I < ContadorCampos(); ++I)
    vlwCampos->item(I, 1)->setText(QString(QChar(Texto[static_cast<size_t>(I)])).trimmed());
}

THojaXls *TFRMExcel::HojaActiva() const { return LibroCargado ? LibroCargado->HojaActiva() : nullptr; }

// Replaces the whole mapping with what row 1 says. Titles are trimmed and must then equal the
// field name exactly, case included; a field without a match is left with no column and will
// import its default.
void TFRMExcel::EnlazarColumnas() {
  ckbFirstRow->setChecked(true);
  THojaXls *H = HojaActiva();
  if (!H)
    return;
  TCursorEspera Cursor;
  for (int32_t I = 0; I < ContadorCampos(); ++I)
    vlwCampos->item(I, 1)->setText({});
  int32_t N = H->FinDerecha(1, 1);
  for (int32_t C = 1; C <= N; ++C) {
    std::string Titulo = Texto::Recortar(TextoCelda(H->Valor(1, C)));
    // The search goes on after a match, and later columns overwrite earlier ones: a title repeated
    // in B and D leaves the field on D.
    for (int32_t I = 0; I < ContadorCampos(); ++I)
      if (vlwCampos->item(I, 0)->text().toStdString() == Titulo)
        vlwCampos->item(I, 1)->setText(Q(LetrasDeColumna(C)));
  }
}

// Excel must already be set: it is used here without a check.
void TFRMExcel::AbrirLibro(const std::string &Archivo) {
  TCursorEspera Cursor;
  CargarLibro(&Excel->AbrirLibro(NombreXlsx(Archivo)));
}

// The book is only pointed to, not owned. A null one empties and disables the sheet list.
void TFRMExcel::CargarLibro(TLibroXls *Libro) {
  LibroCargado = Libro;
  cbHojas->clear();
  edLibro->clear();
  cbHojas->setEnabled(Libro != nullptr);
  if (!Libro)
    return;
  for (int32_t I = 1; I <= Libro->ContadorHojas(); ++I)
    cbHojas->addItem(Q(Libro->Hoja(I)->GetNombre()));
  // A book with no file yet is shown by its name.
  edLibro->setText(Q(Libro->Archivo.empty() ? Libro->Nombre : Libro->Archivo));
  edLibro->setToolTip(edLibro->text());
  cbHojas->setCurrentIndex(Libro->GetActiva() - 1);
}

// The combo is set from the book's active sheet after the change, so the two agree. ImportarFilas
// reads the book's sheet, not the combo.
void TFRMExcel::ActivarHoja(const Variant &NombreIndice) {
  if (!LibroCargado)
    return;
  THojaXls &H = LibroCargado->HojaRequerida(NombreIndice);
  LibroCargado->SetHojaActiva(LibroCargado->IndiceDe(&H));
  cbHojas->setCurrentIndex(LibroCargado->GetActiva() - 1);
}

void TFRMExcel::RegistrarFilaErronea(int32_t Fila, const std::string &Mensaje) {
  ++FilasFallidas;
  // The error sheet is created at the first failure, so an import without failures adds none.
  if (!HojaErrores) {
    // The source sheet is made active again after the addition, because HojaActiva must go on
    // naming it.
    int32_t Origen = LibroCargado->GetActiva();
    HojaErrores = &LibroCargado->AgregarHoja(LibroCargado->NombreLibre(RSXlsHojaErrores.Texto()));
    HojaErrores->PonerValor(1, 1, Variant("FILA"));
    HojaErrores->PonerValor(1, 2, Variant("DESCRIPCION DEL ERROR"));
    LibroCargado->SetHojaActiva(Origen);
  }
  // FilasFallidas was already raised, so the first failure goes to row 2, under the headings.
  HojaErrores->PonerValor(FilasFallidas + 1, 1, Variant(Fila));
  HojaErrores->PonerValor(FilasFallidas + 1, 2, Variant(Texto::Reemplazar(Mensaje, "\r\n", " ")));
  LibroCargado->Modificado = true;
}

// Reads the active sheet row by row, hands the values to AlImportarFila and counts the outcome. A
// hook reports a bad row by throwing: the row is logged and the import goes on. Silencioso leaves
// out the closing message only; an error that ends the import is still shown.
void TFRMExcel::ImportarFilas(bool Silencioso) {
  THojaXls *H = HojaActiva();
  if (!H)
    return;
  int32_t Primera = ckbFirstRow->isChecked() ? 2 : 1;
  int32_t Ultima = H->FinAbajo(1, 1);
  // With titles and a last row of 10, the total is 10 - 2 + 1 = 9; the floor of 0 covers a sheet
  // that holds only its titles.
  int32_t Total = std::max(0, Ultima - Primera + 1);
  FilasLeidas = FilasAceptadas = FilasFallidas = 0;
  // Forgetting the previous sheet makes failures of this run go to a new one.
  HojaErrores = nullptr;
  Detener = false;
  // The loop processes events, so without this a click could start a second import inside the
  // first, or close the form and drop the hooks in use.
  for (QPushButton *B : {btnTransfer, btnCerrar, btnExcel})
    B->setEnabled(false);
  btnStop->setEnabled(true);
  lbProgress->show();
  lbCount->show();
  // The wait cursor is for a hidden form; a visible one gives the focus to the stop button
  // instead.
  std::unique_ptr<TCursorEspera> Cursor;
  if (isVisible())
    btnStop->setFocus();
  else
    Cursor = std::make_unique<TCursorEspera>();
  const int32_t N = ContadorCampos();
  std::vector<Variant> Valores(static_cast<size_t>(N));
  // Undoes the preparations and calls DespuesImportar. It runs after the catch blocks, so a full
  // run, a stop and an error all pass through it.
  auto Fin = [&] {
    Cursor.reset();
    if (DespuesImportar)
      DespuesImportar();
    lbCount->clear();
    lbCount->hide();
    lbProgress->hide();
    for (QPushButton *B : {btnTransfer, btnCerrar, btnExcel})
      B->setEnabled(true);
    btnStop->setEnabled(false);
  };
  try {
    if (AntesImportar)
      AntesImportar();
    lbProgress->setText(Q(RSXlsImportando.Texto()));
    for (int32_t R = Primera; R <= Ultima; ++R) {
      for (int32_t I = 0; I < N; ++I) {
        std::string Letras = Texto::Recortar(Columna(I + 1));
        // The default stands only for a field with no letters. A mapped but empty cell stays
        // empty, and letters that name no column give an empty value, not the default.
        Valores[static_cast<size_t>(I)] = Variant(Defecto(I + 1));
        if (!Letras.empty()) {
          int32_t C = ColumnaDeLetras(Letras);
          Valores[static_cast<size_t>(I)] = C > 0 ? H->Valor(R, C) : Variant();
        }
      }
      // Blank rows count as read but neither as accepted nor failed: ten read may show seven
      // accepted and one failed, with two blank.
      ++FilasLeidas;
      // A blank row (every mapped cell empty) is no item.
      bool EnBlanco = true;
      for (int32_t I = 0; I < N && EnBlanco; ++I)
        EnBlanco = Texto::Recortar(Columna(I + 1)).empty() || Valores[static_cast<size_t>(I)].EsVacio();
      // With no field mapped the blank test is true for every row. This tells that case apart, so
      // that rows made only of defaults are still imported.
      bool HayColumnas = false;
      for (int32_t I = 0; I < N && !HayColumnas; ++I)
        HayColumnas = !Texto::Recortar(Columna(I + 1)).empty();
      if (EnBlanco && HayColumnas)
        continue;
      // This inner block catches one row's failure; the stop below is thrown outside it, so it
      // ends the loop instead of being logged as a bad row.
      try {
        if (AlImportarFila)
          AlImportarFila(Valores);
        ++FilasAceptadas;
      } catch (const std::exception &E) {
        RegistrarFilaErronea(R, E.what());
      }
      lbCount->setText(Q(Rtl::Fmt(RSXlsContador.Texto(), FilasLeidas, Total, FilasAceptadas, FilasFallidas)));
      // Lets the counter repaint and a click on the stop button arrive, without paying for it on
      // each row.
      if (FilasLeidas % 5 == 0)
        QCoreApplication::processEvents();
      // The rows already imported stay; stopping takes nothing back.
      if (Detener)
        throw EUserAbortImport(RSXlsDetenido.Texto());
    }
  } catch (const EUserAbortImport &) {
  } catch (const std::exception &E) {
    Host().MsgError(E.what());
  }
  // Called before the message, so the update is closed and the buttons work again by the time the
  // box appears.
  Fin();
  if (!Silencioso) {
    std::string Msg = RSXlsImportacionTerminada.Texto();
    if (FilasFallidas > 0)
      Msg += "\n" + Rtl::Fmt(RSXlsRegistrosErroneos.Texto(), FilasFallidas, HojaErrores->GetNombre());
    Host().MsgInfo(Msg);
  }
}

// --- The job window's hook ---------------------------------------------------------------------

void PrepararImportacion(TChildWin &V, TFRMExcel &F) {
  // Only the pieces, materials and tapes tabs can import; on another one the form gets no fields
  // or hooks.
  int32_t Hoja = V.HojaActual();
  TMiGrid *Grid = Hoja == TChildWin::tbPiezas       ? V.sgPiezas
                  : Hoja == TChildWin::tbMateriales ? V.sgMateriales
                  : Hoja == TChildWin::tbCintas     ? V.sgCintas
                                                    : nullptr;
  if (!Grid)
    return;
  F.setWindowTitle(V.pcVistas->tabText(Hoja));
  int32_t Campos = Hoja == TChildWin::tbCintas ? 3 : 7;
  // Visible column 0 is not offered, hence the minus one: a grid with 6 visible columns gives 5
  // fields at most.
  Campos = std::min(Campos, Grid->ContadorVisibles() - 1);
  for (int32_t I = 1; I <= Campos; ++I) {
    std::string Defecto;
    // On pieces and materials, fields 6 and 7 default to "1", except field 7 of materials, which
    // gets "0". The others have an empty default, which leaves the item's own value.
    if (Hoja != TChildWin::tbCintas && I >= 6)
      Defecto = Hoja == TChildWin::tbMateriales && I == 7 ? "0" : "1";
    // Columns are proposed in order, field 1 on A and field 3 on C; with at most 7 fields, one
    // letter is enough.
    F.AgregarCampoImportar(Grid->CampoVisible(I)->GetNombre(), std::string(1, static_cast<char>('A' + I - 1)),
                           Defecto);
  }
  // The hooks outlive this function, so they copy these pointers instead of referring to its
  // parameters. The window, its grid and the form must live until Olvidar drops the hooks.
  TChildWin *W = &V;
  TVix *Vix = &V.Vix();
  TFRMExcel *Forma = &F;
  // ComenzarActualizacion here is matched by FinalizarActualizacion in DespuesImportar, so the
  // whole import is one update.
  F.AntesImportar = [W, Vix] {
    W->Ultimo();
    Vix->ComenzarActualizacion();
  };
  F.DespuesImportar = [Vix] { Vix->FinalizarActualizacion(); };
  // Turns one row into a new item of the grid's collection. Whatever it throws reaches
  // ImportarFilas, which writes the message beside the row number on the error sheet.
  F.AlImportarFila = [W, Grid, Campos, Forma](std::vector<Variant> &Valores) {
    TCole *Cole = Grid->ColeccionAsociada;
    TMiInspector *Ins = Grid->InspectorAsociado;
    if (!Cole || !Ins)
      return;
    // Appended directly: the grid's own append shows its failure and goes on,
    // which here would write the row into the item before it.
    TItem *Item = Cole->Agregar();
    try {
      for (int32_t I = 0; I < Campos && I < static_cast<int32_t>(Valores.size()); ++I) {
        // The property is found through the visible column's identifier, so the fields follow the
        // order the grid shows.
        TPropiedad *P = Ins->Propiedad(Grid->CampoVisible(I + 1)->GetIDUsuario());
        if (!P)
          continue;
        std::string Texto = TextoCelda(Valores[static_cast<size_t>(I)]);
        // A field without a column gives its default; an empty default or one
        // that names no edge band or group leaves the item's own value.
        const bool DeColumna = !Texto::Recortar(Forma->Columna(I + 1)).empty();
        // This skips defaults only: an empty cell in a mapped column is written as empty text.
        if (!DeColumna && Texto::Recortar(Texto).empty())
          continue;
        // Blank text in a list property names nothing, so it is left out of the checks for missing
        // names.
        const bool Lista = P->GetEstilo() == epLista && !Texto::Recortar(Texto).empty();
        const std::string Campo = Grid->CampoVisible(I + 1)->GetNombre();
        try {
          W->EscribirPropiedad(Item, P->GetIDUsuario(), Texto);
        } catch (const EIDIncorrecto &) {
          // A wrong identifier in a property that is not a list fails the row with its own
          // message. In a list, a default is passed over, while a cell's value fails the row with
          // the field and value named.
          if (!Lista)
            throw;
          if (!DeColumna)
            continue;
          throw EVix(Rtl::Fmt(RSXlsNoExiste.Texto(), Campo, Texto::Recortar(Texto)));
        }
        // A name of an edge band or group that the job lacks would leave the
        // item without it unseen: a cell that names one fails its row.
        if (Lista && DeColumna && Ins->AlLeerProp) {
          // The property is read back: no text after writing a non-blank name means the name was
          // not found.
          std::string Leido;
          Ins->AlLeerProp(Item, *P, Leido);
          if (Leido.empty())
            throw EVix(Rtl::Fmt(RSXlsNoExiste.Texto(), Campo, Texto::Recortar(Texto)));
        }
      }
    } catch (...) {
      // A bad row leaves no half-filled item behind.
      Item->Eliminar();
      // Passed on so that ImportarFilas counts the row as failed; swallowed here, it would count
      // as accepted.
      throw;
    }
  };
}
