// ExcelExport.cpp - the spreadsheet export of a job window.
#include "reports/ExcelExport.h"

#include "reports/Excel.h"
#include "reports/ExcelDib.h"
#include "reports/NumerosLibro.h"

#include "grid/MiGrid.h"
#include "shell/ChildWin.h"
#include "shell/Guardia.h"
#include "shell/LienzoQt.h"
#include "shell/ServiciosQt.h"

#include "geometry/Ubi.h"
#include "model/AplDravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Recursos.h"
#include "model/Reporte.h"
#include "model/UbiVix.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Runs the dialog that writes a job window's grids, reports and drawings into a workbook. Preparar
// has to come first, because it sets the window and the Excel object that the export dereferences;
// the ticks in the list then decide what ExportarHojas writes. A new sheet goes through
// AgregarHoja, which leaves it in the shared Hoja pointer for the title, grid and drawing code to
// fill. Saving and showing come after the sheets are written, and a guard object closes the
// progress even when a step throws.
const TCadenaRecurso RSXlsExportando{"RSXlsExportando", "Exportando libro de Excel. Por favor, espere..."};
const TCadenaRecurso RSXlsGeneradoCon{"RSXlsGeneradoCon", "Libro de Excel generado con"};
const TCadenaRecurso RSXlsPatron{"RSXlsPatron", "Patrón"};

// Same order as TElemento, which indexes this table; the entries are both the list's rows and, for
// the five grids, the sheet names.
const char *const Elementos[] = {"Piezas", "Materiales", "Cintas", "Grupos", "Solución", "Patrones", "Reportes",
                                 "Ubicaciones"};

// Restores the progress, the cursor and the book's visibility whatever happens.
struct TFinExportacion {
  TExcel &Excel;
  // A reference to the pointer, because the guard is built while it is still null; if creating the
  // book throws, it stays null and nothing is shown.
  TLibroXls *&Libro;
  bool Mostrar;
  std::string &Mostrado;
  ~TFinExportacion() {
    if (AplDravo)
      AplDravo->Progreso('F', 0, {}, false);
    // An exception leaving a destructor ends the program, so a failure to show the book is
    // reported here instead.
    try {
      if (Mostrar && Libro)
        Mostrado = Excel.Mostrar(*Libro);
    } catch (const std::exception &E) {
      Host().MsgError(E.what());
    }
  }
};

} // namespace

// The form is built on the first call, so the QApplication must exist by then.
TFrmExportXL &FrmExportXL() {
  static TFrmExportXL *Forma = new TFrmExportXL; // lives with the program, as every shared dialog
  return *Forma;
}

TFrmExportXL::TFrmExportXL(QWidget *Padre) : QDialog(Padre) {
  setObjectName("FrmExportXL");
  setWindowTitle(tr("Exportar a Excel"));
  auto *L = new QVBoxLayout(this);
  auto *Grupo = new QGroupBox(tr("Archivo de libro de Excel"));
  auto *LG = new QVBoxLayout(Grupo);
  auto *Fila = new QHBoxLayout;
  edBook = new QLineEdit;
  edBook->setObjectName("edBook");
  btExaminar = new QPushButton(tr("&Examinar..."));
  btExaminar->setObjectName("btExaminar");
  Fila->addWidget(edBook);
  Fila->addWidget(btExaminar);
  LG->addLayout(Fila);
  LG->addWidget(new QLabel(tr("Deje este cuadro en blanco para crear un libro nuevo")));
  L->addWidget(Grupo);
  ckbSelElementos = new QCheckBox(tr("Seleccione las hojas a exportar"));
  ckbSelElementos->setObjectName("ckbSelElementos");
  // With three states a click goes from unchecked to grey to checked, which is why
  // ckbSelElementosClick has to resolve the grey one.
  ckbSelElementos->setTristate(true);
  L->addWidget(ckbSelElementos);
  lbElementos = new QListWidget;
  lbElementos->setObjectName("lbElementos");
  for (const char *E : Elementos) {
    auto *I = new QListWidgetItem(QString::fromUtf8(E), lbElementos);
    I->setFlags(I->flags() | Qt::ItemIsUserCheckable);
    I->setCheckState(Qt::Checked);
  }
  ckbSelElementos->setCheckState(Qt::Checked);
  L->addWidget(lbElementos);
  auto *Botones = new QHBoxLayout;
  btExportar = new QPushButton(tr("Ex&portar"));
  btExportar->setObjectName("btExportar");
  btExportar->setDefault(true);
  btCancelar = new QPushButton(tr("&Cancelar"));
  btCancelar->setObjectName("btCancelar");
  Botones->addStretch();
  Botones->addWidget(btExportar);
  Botones->addWidget(btCancelar);
  L->addLayout(Botones);

  connect(btExportar, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btExaminar, &QPushButton::clicked, this, [this] { Proteger([this] { btExaminarClick(); }); });
  // Bound to clicked, not to a state change, so that lbElementosClickCheck can turn the box grey
  // without rewriting every row.
  connect(ckbSelElementos, &QCheckBox::clicked, this, [this] { ckbSelElementosClick(); });
  // Connected after the list is filled, so the initial ticks do not reach the handler.
  connect(lbElementos, &QListWidget::itemChanged, this,
          [this](QListWidgetItem *I) { lbElementosClickCheck(lbElementos->row(I)); });
  ElegirArchivo = [this](const QString &Propuesto) {
    return QFileDialog::getSaveFileName(this, windowTitle(), Propuesto, FiltroQt(RSXlsFiltroLibro.Texto()));
  };
}

bool TFrmExportXL::Marcado(int32_t I) const { return lbElementos->item(I)->checkState() == Qt::Checked; }

void TFrmExportXL::Marcar(int32_t I, bool Valor) {
  lbElementos->item(I)->setCheckState(Valor ? Qt::Checked : Qt::Unchecked);
}

void TFrmExportXL::btExaminarClick() {
  QString Propuesto = Ventana ? QString::fromStdString(Ventana->Vix().GetNombre()) : QString();
  if (AplDravo && !AplDravo->VixFolder().empty())
    Propuesto = QString::fromStdString(AplDravo->VixFolder()) + Propuesto;
  // A missing ElegirArchivo counts as a cancelled dialog, and edBook keeps its text.
  QString Archivo = ElegirArchivo ? ElegirArchivo(Propuesto) : QString();
  if (Archivo.isEmpty())
    return;
  if (!Archivo.contains('.'))
    Archivo += ".xlsx";
  edBook->setText(QString::fromStdString(NombreXlsx(Archivo.toStdString())));
}

void TFrmExportXL::ckbSelElementosClick() {
  // A click on the grey state ticks everything, as the box then reads checked.
  if (ckbSelElementos->checkState() == Qt::PartiallyChecked)
    ckbSelElementos->setCheckState(Qt::Checked);
  // Each Marcar fires itemChanged; the flag makes lbElementosClickCheck ignore it, or the first
  // changed row could turn the box grey halfway through the loop.
  Cambiando = true;
  for (int32_t I = 0; I < lbElementos->count(); ++I)
    Marcar(I, ckbSelElementos->checkState() == Qt::Checked);
  Cambiando = false;
}

void TFrmExportXL::lbElementosClickCheck(int32_t Indice) {
  if (Cambiando || Indice < 0)
    return;
  // Grey reads as not checked here, so with a grey box a ticked row sets it grey again and an
  // unticked one leaves it alone: this handler never takes the box out of grey.
  bool Caja = ckbSelElementos->checkState() == Qt::Checked;
  if (Marcado(Indice) != Caja)
    ckbSelElementos->setCheckState(Qt::PartiallyChecked);
}

// Only the addresses of X and V are kept, so both must outlive the export.
void TFrmExportXL::Preparar(TExcel &X, TChildWin &V, const std::string &NombreLibro, int32_t Texto, int32_t Fondo,
                            bool Mostrar) {
  Excel = &X;
  Ventana = &V;
  ColorTexto = Texto;
  ColorFondo = Fondo;
  MostrarExcel = Mostrar;
  edBook->setText(QString::fromStdString(NombreLibro));
}

int32_t TFrmExportXL::ContarFilas() const {
  // Indexed by TElemento, hxPiezas to hxSolucion, so the order must follow the enum.
  TMiGrid *Grids[] = {Ventana->sgPiezas, Ventana->sgMateriales, Ventana->sgCintas, Ventana->sgGrupos,
                      Ventana->sgResultados};
  int32_t N = 0;
  for (int32_t I = 0; I < NumElementos; ++I) {
    if (!Marcado(I))
      continue;
    // A grid of 20 rows counts 21.
    if (I <= hxSolucion)
      N += Grids[I]->GetContadorFilas() + 1;
    else if (I == hxPatrones)
      N += 1;
    else if (I == hxReportes)
      for (int32_t R = 1; R <= Ventana->Vix().GetReportes()->Contador(); ++R)
        N += dynamic_cast<TReporte *>(Ventana->Vix().GetReportes()->GetItem(R))->GetContadorFila();
    else
      N += Ventana->Vix().GetUbisVix()->Contador();
  }
  return N;
}

void TFrmExportXL::Paso() {
  if (AplDravo)
    AplDravo->Progreso('P', 0, {}, false);
}

TLibroXls &TFrmExportXL::ExportarLibro() {
  TCursorEspera Cursor;
  // The 2 covers the two steps around NuevoLibro. Progress opens here with the total, advances in
  // Paso and is closed by the guard.
  if (AplDravo)
    AplDravo->Progreso('I', ContarFilas() + 2, RSXlsExportando.Texto(), false);
  // Cleared before the guard exists, so a failed export cannot show the book of an earlier one.
  Libro = nullptr;
  ArchivoMostrado.clear();
  {
    TFinExportacion Fin{*Excel, Libro, MostrarExcel, ArchivoMostrado};
    Paso();
    Libro = &Excel->NuevoLibro();
    Paso();
    ExportarHojas();
    // Two empty rows above the leftmost exported sheet, the note in A1.
    // The title block spans its row, so its whole rows move, and the drawing with them.
    THojaXls &Activa = *Libro->HojaActiva();
    for (int32_t F : {1, 2})
      Activa.InsertarAbajo(F, 1, MaxColumnasXls);
    // Figures hold their own coordinates and do not follow the inserted cells. A point at the top
    // of the drawing area, 4 row heights down, moves to 6.
    for (TFiguraXls &Fig : Activa.Figuras)
      for (auto &P : Fig.Puntos)
        P.second += 2 * AltoFilaXls;
    Activa.PonerValor(1, 1, Variant(RSXlsGeneradoCon.Texto() + " Dravo"));
    TEstiloCeldaXls Nota;
    Nota.Cursiva = true;
    Activa.PonerEstilo({1, 1, 1, 1}, Nota);
    // Trimmed, so a name of spaces alone counts as blank and the book is left unsaved.
    std::string Archivo = edBook->text().trimmed().toStdString();
    if (!Archivo.empty()) {
      try {
        Excel->GuardarLibro(*Libro, Archivo);
      } catch (const std::exception &E) {
        // The book stays open, unsaved; the user is told instead of being left to believe it saved.
        Host().MsgError(E.what());
      }
    }
  }
  // Returned outside the guard's block, so ArchivoMostrado is already filled when the caller gets
  // the book.
  return *Libro;
}

// NombreLibre may change the requested name, so later code reads it back from the sheet. Hoja now
// points here, and every writer below uses it until the next call.
THojaXls &TFrmExportXL::AgregarHoja(const std::string &Nombre) {
  Hoja = &Libro->AgregarHoja(Libro->NombreLibre(Nombre), Libro->GetActiva());
  return *Hoja;
}

void TFrmExportXL::EscribirTitulo(const std::string &Texto, int32_t Fila, bool SinColores, int32_t Columna1,
                                  int32_t Columna2) {
  // The maximum keeps the range at one cell or more when Columna2 lies left of Columna1.
  TRangoXls R{Fila, Columna1, Fila, std::max(Columna1, Columna2)};
  Hoja->Combinar(R);
  Hoja->PonerValor(Fila, Columna1, Variant(Texto));
  TEstiloCeldaXls E;
  E.Negrita = E.Bordes = E.Centrado = true;
  if (!SinColores) {
    E.ColorTexto = ColorTexto;
    E.ColorFondo = ColorFondo;
  }
  Hoja->PonerEstilo(R, E);
}

// Writing stops at the first empty title: "A", "B", "", "D" fills two cells, and the style is then
// laid over the run that FinDerecha finds.
void TFrmExportXL::EscribirTitulos(const std::vector<std::string> &Valores, int32_t Fila, int32_t Columna1) {
  int32_t C = Columna1;
  for (const std::string &V : Valores) {
    if (V.empty())
      break;
    Hoja->PonerValor(Fila, C++, Variant(V));
  }
  int32_t Fin = Hoja->FinDerecha(Fila, Columna1);
  if (Fin < Columna1)
    return;
  TEstiloCeldaXls E;
  E.Negrita = E.Bordes = E.Centrado = true;
  Hoja->PonerEstilo({Fila, Columna1, Fila, Fin}, E);
}

void TFrmExportXL::ExportarHojaGrid(TMiGrid *Grid, const TAfijosNumero &Afijos) {
  // Row 1 is the sheet's title and row 2 the category headings if there are any. Grid row 1
  // therefore lands on sheet row 4 when categorised, else on row 3.
  int32_t Primera = Grid->GetCategorizar() ? 3 : 2;
  int32_t Columnas = Grid->ContadorVisibles();
  if (Grid->GetCategorizar()) {
    int32_t C = 1;
    for (const TMiHeaderSection &S : Grid->Secciones()) {
      // Both ends are inclusive: a section from column 3 to 5 is 3 wide. Sections are laid side by
      // side from sheet column 1.
      int32_t Ancho = S.UltimaColumna - S.PrimeraColumna + 1;
      EscribirTitulo(S.Texto, 2, true, C, C + Ancho - 1);
      C += Ancho;
    }
  }
  std::vector<std::string> Titulos;
  // Grid row 0 holds the headings; grid columns count from 0 and sheet columns from 1.
  for (int32_t C = 0; C < Columnas; ++C)
    Titulos.push_back(Grid->LeerCelda(C, 0));
  EscribirTitulos(Titulos, Primera, 1);
  // Written after the headings, because its width is taken from how far they reach.
  EscribirTitulo(Hoja->GetNombre(), 1, false, 1, std::max(1, Hoja->FinDerecha(Primera, 1)));
  for (int32_t R = 1; R <= Grid->GetContadorFilas(); ++R) {
    for (int32_t C = 0; C < Columnas; ++C) {
      // Numbers stay numbers, as the spreadsheet program takes them typed.
      std::string T = Grid->LeerCelda(C, R);
      if (!T.empty())
        Hoja->PonerTexto(Primera + R, C + 1, T, Afijos);
    }
    Paso();
  }
}

void TFrmExportXL::DibujarHojas(bool Ubicaciones) {
  TVix &V = Ventana->Vix();
  TExcelDib D(&V);
  // Text is measured as on the export form's own surface.
  QImage Superficie(8, 8, QImage::Format_RGB32);
  QPainter Pintor(&Superficie);
  TLienzoQt Lienzo(Pintor);
  D.SetCanvas(&Lienzo);
  D.PixelesPorPulgada = Superficie.logicalDpiX() > 0 ? Superficie.logicalDpiX() : 96;
  if (TDibujo *Propio = V.GetDibujo())
    D.CopiarConfig(*Propio);
  // Set after CopiarConfig, so the paper palette stands whatever the job's own drawing uses.
  D.SetPaleta(pPapel);
  // A5 to J40 of a sheet of default cells, shifted 25 points right.
  const TRect Area{25, static_cast<int32_t>(4 * AltoFilaXls), static_cast<int32_t>(25 + 10 * AnchoColumnaXls),
                   static_cast<int32_t>(40 * AltoFilaXls)};
  auto Dibujar = [&](const std::string &Nombre, const std::string &Titulo, const TRRect &Mundo,
                     const std::function<void()> &Pintar) {
    AgregarHoja(Nombre);
    // Ten columns plus the 25 point shift end beyond the tenth column, so the title spans eleven.
    EscribirTitulo(Titulo, 1, false, 1, 11);
    D.Hoja = Hoja;
    D.SetCanvasView(Area);
    D.SetCanvasClip(Area);
    D.SetRealView(Mundo);
    Pintar();
    // A group needs at least two shapes.
    Hoja->Agrupada = Hoja->Figuras.size() > 1;
    Paso();
  };
  if (Ubicaciones) {
    TUbisVix *U = V.GetUbisVix();
    for (int32_t I = U->Contador(); I >= 1; --I) {
      auto *Ubi = dynamic_cast<TUbiVix *>(U->GetItem(I));
      if (!Ubi || !Ubi->GetActivo())
        continue;
      Dibujar(Ubi->Referencia(), Ubi->Referencia(), Ubi->GetRectExt(), [&] { D.Ubicacion(Ubi); });
    }
  } else {
    for (TPatron *P = V.UltimoPatron(); P; P = P->Anterior()) {
      std::string Nombre = RSXlsPatron.Texto() + " " + std::to_string(P->GetID());
      TMaterial *M = P->GetMaterial();
      // A pattern without material gets a 0 by 0 extent and a title without reference.
      TRRect Mundo{0, 0, M ? M->GetLargo() : 0.0, M ? M->GetAncho() : 0.0};
      Dibujar(Nombre, Nombre + (M ? " - " + M->Referencia() : std::string()), Mundo, [&] { D.Patron(P); });
    }
  }
  // D is declared before Lienzo and so outlives it; the pointer is dropped before the canvas goes.
  D.SetCanvas(nullptr);
}

// Kinds are added from last to first, as each sheet is placed by the active one and the leftmost
// must end up as the first ticked kind.
void TFrmExportXL::ExportarHojas() {
  if (Marcado(hxUbicaciones))
    DibujarHojas(true);
  if (Marcado(hxPatrones))
    DibujarHojas(false);
  if (Marcado(hxReportes)) {
    TReportes *Reportes = Ventana->Vix().GetReportes();
    for (int32_t I = 1; I <= Reportes->Contador(); ++I) {
      auto *R = dynamic_cast<TReporte *>(Reportes->GetItem(I));
      // All reports share sgReporte, so each must be loaded and written before the next one
      // replaces it.
      Ventana->CargarHojaReporte(R);
      QCoreApplication::processEvents();
      // Reports count from 1 and tabs from 0; a missing or unnamed tab falls back to the report's
      // reference.
      QString Pestana = I - 1 < Ventana->dtbReportes->count() ? Ventana->dtbReportes->tabText(I - 1) : QString();
      AgregarHoja(Pestana.isEmpty() ? R->Referencia() : Pestana.toStdString());
      ExportarHojaGrid(Ventana->sgReporte, AfijosDe(*R));
    }
  }
  if (Marcado(hxSolucion)) {
    // Lets the results grid refresh before its cells are read; the callback may be unset.
    if (Ventana->sgResultados->AlActualizar)
      Ventana->sgResultados->AlActualizar();
    AgregarHoja(Elementos[hxSolucion]);
    ExportarHojaGrid(Ventana->sgResultados, AfijosDe(Ventana->Vix()));
  }
  TMiGrid *Grids[] = {Ventana->sgPiezas, Ventana->sgMateriales, Ventana->sgCintas, Ventana->sgGrupos};
  for (int32_t I = hxGrupos; I >= hxPiezas; --I)
    if (Marcado(I)) {
      AgregarHoja(Elementos[I]);
      ExportarHojaGrid(Grids[I], AfijosDe(Ventana->Vix()));
    }
}
