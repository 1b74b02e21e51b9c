// OpcionesEntorno.cpp - the pages "Entorno", "Apariencia" and "Campos" of the
// options dialog: folders, environment files, drawing widths, colours and the
// field masks of grids and inspectors. They change the program's one record
// and masks at once; the dialog's copies undo them on cancel.
#include "options/DlgOpciones.h"

#include "options/ArchivoEntorno.h"
#include "options/DlgOpcionesComun.h"

#include "shell/ChildWin.h"
#include "shell/Globales.h"
#include "shell/Guardia.h"

#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Opciones;

namespace {

// The field kinds of the page "Campos": include and exclude masks of the codes.
struct TTipoCampo {
  // A code belongs to a kind when it shares at least one bit with Incluir and none with Excluir;
  // cbCamposSelect makes that test. For example 0x600001 matches 0x400000 of row 0 but is dropped
  // there by 0x200000, and ends up in row 4, whose Excluir is 0.
  uint32_t Incluir, Excluir;
};
// The row number is the index of cbCampos, so the order has to match the items added in
// CrearCampos. Row 4 is also tested by number in cbCamposSelect.
constexpr TTipoCampo TiposCampo[5] = {
    {0x400000, 0x10200000}, {0x800000, 0x200000}, {0xF0000, 0x400000}, {0x100000, 0xE00000}, {0x200000, 0}};

// Colour rows: screen and paper indexes into the record's colours, 0 none.
struct TFilaColor {
  // Marked for translation here and translated by tr() when CrearApariencia builds the tree.
  const char *Elemento;
  int Pantalla, Papel;
};
// Each index from 1 to 18 appears once, so no two cells share a colour. The order of the rows
// matters just for display, because every tree item carries its own indexes.
constexpr TFilaColor FilasColor[11] = {
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Fondo de barra de título"), 1, 10},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Texto de barra de título"), 2, 11},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Selección en tablas"), 3, 0},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Resalte de fila actual"), 4, 0},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Fondo de patrón"), 8, 0},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Resalte de semiproducto"), 16, 0},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Dravo de semiproducto"), 5, 12},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Dravo de pieza"), 6, 13},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Relleno de forma"), 17, 18},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Relleno de sobrante"), 7, 14},
    {QT_TRANSLATE_NOOP("TDlgOpciones", "Etiqueta de patrón"), 9, 15}};

// Item data role shared by both lists: a colour index per column in lwColores, the field code in
// clbCampos.
constexpr int RolIndice = Qt::UserRole;

// Packs red into the lowest byte and blue into bits 16 to 23, the reverse of Qt's own QRgb order,
// and drops alpha. QColor(0x12, 0x34, 0x56) becomes 0x563412.
uint32_t AColorEntorno(const QColor &C) {
  return static_cast<uint32_t>(C.red()) | (static_cast<uint32_t>(C.green()) << 8) |
         (static_cast<uint32_t>(C.blue()) << 16);
}

// Estilo indexes the table directly, so it must lie in 0..7.
QIcon IconoRelleno(int Estilo) {
  // The position in this table is the number stored by SetRellenoSobrante. Reordering it would
  // make an existing record show a different pattern in the combo.
  static const Qt::BrushStyle Estilos[8] = {Qt::SolidPattern, Qt::NoBrush,     Qt::HorPattern,   Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  QPixmap P(40, 14);
  P.fill(Qt::white);
  QPainter Pintor(&P);
  Pintor.setPen(Qt::black);
  Pintor.setBrush(QBrush(QColor(0x80, 0x80, 0x80), Estilos[Estilo]));
  // The one-pixel pen adds a pixel to the right and at the bottom, so 39 by 13 outlines the whole
  // 40 by 14 pixmap.
  Pintor.drawRect(0, 0, 39, 13);
  return QIcon(P);
}

// Check state of a mask's line: how many of its two places show it.
Qt::CheckState EstadoLinea(const TFieldConfig &M) {
  bool Rejilla = M.TieneOpciones(TFieldConfig::foRejilla), Inspector = M.TieneOpciones(TFieldConfig::foInspector);
  // A hidden bit counts only together with the bit of its own place, so a leftover hidden bit for
  // a place the field lacks has no effect.
  int N = (Inspector && !M.TieneOpciones(TFieldConfig::foOcultoInspector) ? 1 : 0) +
          (Rejilla && !M.TieneOpciones(TFieldConfig::foOcultoRejilla) ? 1 : 0);
  // Grey exists only for fields that have both places: hidden in one of them gives N = 1 and a
  // partial tick. With a single place N = 1 already means fully ticked, and with none N stays 0
  // and the line is unticked.
  if (Rejilla && Inspector)
    return N == 2 ? Qt::Checked : N == 1 ? Qt::PartiallyChecked : Qt::Unchecked;
  return N >= 1 ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// --- "Entorno" -------------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearEntorno() {
  edVixFolder = new QLineEdit;
  edTeskFolder = new QLineEdit;
  btExaVix = new QPushButton("...");
  btExaTesk = new QPushButton("...");
  // Ties an edit box to one setter of the record through a member pointer, so both folders share
  // the same code.
  auto Carpeta = [this](QLineEdit *E, void (TEntorno::*Poner)(const std::string &)) {
    // textChanged also fires on setText, which is how a folder picked with the browse button
    // reaches the record. For the same reason Cargando must block it while MostrarEntorno fills
    // the box. At most the first 255 characters are stored.
    connect(E, &QLineEdit::textChanged, this, [this, Poner](const QString &T) {
      if (!Cargando)
        (Globales().Entorno.*Poner)(S(T.left(255)));
    });
  };
  Carpeta(edVixFolder, &TEntorno::SetCarpetaVixorios);
  Carpeta(edTeskFolder, &TEntorno::SetCarpetaTeskal);
  auto Examinar = [this](QPushButton *B, QLineEdit *E, const QString &Titulo) {
    connect(B, &QPushButton::clicked, this, [this, E, Titulo] {
      Proteger([&] {
        // C goes in as the starting folder and comes back as the chosen one. The box is left alone
        // if the chooser is unset or reports no choice.
        QString C = E->text();
        if (ElegirCarpeta && ElegirCarpeta(Titulo, C))
          E->setText(C);
      });
    });
  };
  Examinar(btExaVix, edVixFolder, tr("Vixorios:"));
  Examinar(btExaTesk, edTeskFolder, tr("Teskal:"));
  btGuardarEntorno = new QPushButton(tr("&Guardar..."));
  btCargarEntorno = new QPushButton(tr("&Cargar..."));
  btRestablecerEntorno = new QPushButton(tr("&Restablecer"));
  connect(btGuardarEntorno, &QPushButton::clicked, this, [this] { Proteger([this] { GuardarArchivoEntorno(); }); });
  connect(btCargarEntorno, &QPushButton::clicked, this, [this] { Proteger([this] { CargarArchivoEntorno(); }); });
  connect(btRestablecerEntorno, &QPushButton::clicked, this, [this] { Proteger([this] { RestablecerEntorno(); }); });

  auto *GD = new QGroupBox(tr("Directorios"));
  auto *LD = new QGridLayout(GD);
  LD->addWidget(new QLabel(tr("Vixorios:")), 0, 0);
  LD->addWidget(edVixFolder, 0, 1);
  LD->addWidget(btExaVix, 0, 2);
  LD->addWidget(new QLabel(tr("Teskal:")), 1, 0);
  LD->addWidget(edTeskFolder, 1, 1);
  LD->addWidget(btExaTesk, 1, 2);
  auto *Sugerencia = new QLabel(tr("Sugerencia: Deje el cuadro de carpeta en blanco para utilizar la carpeta "
                                   "actual del sistema al abrir o guardar archivos."));
  Sugerencia->setWordWrap(true);
  LD->addWidget(Sugerencia, 2, 0, 1, 3);
  auto *GE = new QGroupBox(tr("Configuración del Entorno"));
  auto *LE = new QHBoxLayout(GE);
  LE->addWidget(btGuardarEntorno);
  LE->addWidget(btCargarEntorno);
  LE->addWidget(btRestablecerEntorno);
  auto *P = new QWidget;
  auto *L = new QVBoxLayout(P);
  L->addWidget(GD);
  L->addWidget(GE);
  L->addStretch();
  return P;
}

// Fills widgets of all three pages, so CrearEntorno, CrearApariencia and CrearCampos must have run
// before it.
void TDlgOpciones::MostrarEntorno() {
  const TEntorno &E = Globales().Entorno;
  // Cargando is a counter and not a flag, because the functions that raise it call one another.
  // Handlers write to the record only while it is zero.
  ++Cargando;
  // The combo has eight entries. The clamp affects just what is shown; the record keeps its value.
  cbPatSob->setCurrentIndex(std::clamp(E.GetRellenoSobrante(), 0, 7));
  udAnchoLinea->setValue(E.GetAnchoLinea());
  // The record holds a fraction and the box a percentage. Rounding matters: 0.29 * 100 is slightly
  // below 29 in floating point, and plain truncation would show 28.
  udAnchoBarra->setValue(static_cast<int>(std::lround(E.GetAnchoBarra() * 100)));
  edVixFolder->setText(Q(E.GetCarpetaVixorios()));
  edTeskFolder->setText(Q(E.GetCarpetaTeskal()));
  cbRealVsOrden->setChecked(E.GetRealVsOrden());
  ckbPiezasAnuladas->setChecked(E.GetOcultarAnuladas());
  --Cargando;
  PintarColores();
  // The masks may have been replaced along with the record, so the field list is rebuilt too, for
  // the kind currently chosen.
  cbCamposSelect();
}

void TDlgOpciones::GuardarArchivoEntorno() {
  // The first argument tells the chooser whether to save (true) or load (false). A missing chooser
  // and a cancelled one both end as an empty path, which leaves everything as it was.
  QString Archivo = ElegirArchivoEntorno
                        ? ElegirArchivoEntorno(true, Vix ? Q(Vix->GetNombre()) : QString(),
                                               Q(Globales().Entorno.GetCarpetaVixorios()))
                        : QString();
  if (Archivo.isEmpty())
    return;
  EscribirArchivoEntorno(S(Archivo), Globales().Entorno, Globales().Mascaras);
}

void TDlgOpciones::CargarArchivoEntorno() {
  QString Archivo = ElegirArchivoEntorno
                        ? ElegirArchivoEntorno(false, Vix ? Q(Vix->GetNombre()) : QString(),
                                               Q(Globales().Entorno.GetCarpetaVixorios()))
                        : QString();
  if (Archivo.isEmpty())
    return;
  TGlobales &G = Globales();
  // Reads straight into the live record and masks. If it throws, neither the refresh nor
  // CambioEntorno below is reached.
  LeerArchivoEntorno(S(Archivo), G.Entorno, G.Mascaras);
  // A record from elsewhere still gets the ranges the program can use.
  G.Entorno.Sanear(G.Contexto);
  // Comes after Sanear so that the widgets show the adjusted values and not the raw ones from the
  // file.
  MostrarEntorno();
  CambioEntorno = true;
}

// The widest of the reset buttons: it covers the whole record and all masks. The one beside the
// colours restores colours alone, and those on "Campos" restore masks alone.
void TDlgOpciones::RestablecerEntorno() {
  TGlobales &G = Globales();
  G.Entorno.EntornoPorDefecto(G.Contexto);
  G.Mascaras.Restablecer();
  MostrarEntorno();
  CambioEntorno = true;
}

// --- "Apariencia" ----------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearApariencia() {
  cbPatSob = new QComboBox;
  cbPatSob->setIconSize(QSize(40, 14));
  for (int I = 0; I < 8; ++I)
    cbPatSob->addItem(IconoRelleno(I), QString());
  // Connected after the items are added, because the first addItem selects index 0 and would
  // otherwise overwrite the record's fill. An index of -1 means no selection and is ignored.
  connect(cbPatSob, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (!Cargando && I >= 0)
      Globales().Entorno.SetRellenoSobrante(I);
  });
  udAnchoLinea = ArribaAbajo(0, 6);
  connect(udAnchoLinea, &QSpinBox::valueChanged, this, [this](int N) {
    if (!Cargando)
      Globales().Entorno.SetAnchoLinea(N);
  });
  udAnchoBarra = ArribaAbajo(1, 50);
  // The percentage goes back to a fraction, 25 to 0.25. The divisor must be floating point, since
  // integer division would give 0 over the whole range of 1 to 50.
  connect(udAnchoBarra, &QSpinBox::valueChanged, this, [this](int N) {
    if (!Cargando)
      Globales().Entorno.SetAnchoBarra(N / 100.0);
  });

  lwColores = new QTreeWidget;
  lwColores->setRootIsDecorated(false);
  // Several rows can be selected, so one click on a column heading colours them together in
  // ClicEncabezadoColor.
  lwColores->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lwColores->setHeaderLabels({tr("Elemento"), tr("Pantalla"), tr("Papel")});
  lwColores->header()->setSectionsClickable(true);
  for (const TFilaColor &F : FilasColor) {
    auto *Item = new QTreeWidgetItem(lwColores, QStringList{tr(F.Elemento)});
    Item->setData(1, RolIndice, F.Pantalla);
    Item->setData(2, RolIndice, F.Papel);
  }
  connect(lwColores->header(), &QHeaderView::sectionClicked, this,
          [this](int C) { Proteger([&] { ClicEncabezadoColor(C); }); });
  btRestablecerColores = new QPushButton(tr("&Restablecer"));
  connect(btRestablecerColores, &QPushButton::clicked, this, [this] {
    // A temporary record supplies the default colours, so widths, folders and the other settings
    // keep their current values. Colour indexes start at 1.
    TEntorno Defecto;
    Defecto.EntornoPorDefecto(Globales().Contexto);
    for (int I = 1; I <= TEntorno::NumColores; ++I)
      Globales().Entorno.SetColor(I, Defecto.GetColor(I));
    PintarColores();
  });

  auto *GG = new QGroupBox(tr("Gráficos"));
  auto *LG = new QFormLayout(GG);
  LG->addRow(tr("Relleno del sobrante:"), cbPatSob);
  LG->addRow(tr("Grosor de los dravos"), udAnchoLinea);
  LG->addRow(tr("Ancho de las barras (% del largo)"), udAnchoBarra);
  auto *GC = new QGroupBox(tr("Colores"));
  auto *LC = new QVBoxLayout(GC);
  auto *Pista = new QLabel(
      tr("Pulse Pantalla o Papel en el encabezamiento para modificar el color de los elementos seleccionados."));
  Pista->setWordWrap(true);
  LC->addWidget(Pista);
  LC->addWidget(lwColores, 1);
  LC->addWidget(btRestablecerColores, 0, Qt::AlignRight);
  auto *P = new QWidget;
  auto *L = new QVBoxLayout(P);
  L->addWidget(GG);
  L->addWidget(GC, 1);
  return P;
}

void TDlgOpciones::PintarColores() {
  const TEntorno &E = Globales().Entorno;
  for (int I = 0; I < lwColores->topLevelItemCount(); ++I) {
    QTreeWidgetItem *Item = lwColores->topLevelItem(I);
    for (int C = 1; C <= 2; ++C) {
      int Indice = Item->data(C, RolIndice).toInt();
      // An empty brush clears the background of a cell that has no colour, index 0.
      Item->setBackground(C, Indice > 0 ? QBrush(ColorEntorno(E.GetColor(Indice))) : QBrush());
    }
  }
}

void TDlgOpciones::ClicEncabezadoColor(int Columna) {
  // Column 0 holds the element names and has no colour to change.
  if (Columna < 1 || Columna > 2)
    return;
  const QList<QTreeWidgetItem *> Elegidas = lwColores->selectedItems();
  if (Elegidas.isEmpty())
    return;
  // The first selected item supplies the colour the chooser starts with; if it has none in this
  // column, the chooser starts with white.
  int Primero = Elegidas.first()->data(Columna, RolIndice).toInt();
  QColor Color = Primero > 0 ? ColorEntorno(Globales().Entorno.GetColor(Primero)) : QColor(Qt::white);
  if (!ElegirColor || !ElegirColor(Color))
    return;
  // Rows without a colour in this column are skipped. With "Fondo de patrón" (8, 0) and "Dravo de
  // pieza" (6, 13) selected, a click on Papel changes colour 13 alone.
  for (QTreeWidgetItem *Item : Elegidas) {
    int Indice = Item->data(Columna, RolIndice).toInt();
    if (Indice > 0)
      Globales().Entorno.SetColor(Indice, AColorEntorno(Color));
  }
  PintarColores();
}

// --- "Campos" --------------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearCampos() {
  cbCampos = new QComboBox;
  cbCampos->addItems({tr("Piezas"), tr("Materiales"), tr("Cintas"), tr("Grupos"), tr("Patrones")});
  // Must be connected after addItems: adding the first item changes the index, and cbCamposSelect
  // would then run before clbCampos and the boxes below exist.
  connect(cbCampos, &QComboBox::currentIndexChanged, this, [this] {
    if (!Cargando)
      Proteger([this] { cbCamposSelect(); });
  });
  clbCampos = new QListWidget;
  connect(clbCampos, &QListWidget::currentRowChanged, this, [this] {
    if (!Cargando)
      Proteger([this] { MostrarCampo(); });
  });
  // itemChanged fires for a change of text, font or flags as well as of the tick, so code that
  // updates a line has to raise Cargando first.
  connect(clbCampos, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
    if (Cargando)
      return;
    Proteger([&] {
      TFieldConfig *M = Globales().Mascaras.Buscar(Item->data(RolIndice).toUInt());
      if (!M)
        return;
      // Unticking sets both hidden bits, even for a place the field does not have; EstadoLinea and
      // MostrarCampo ignore the superfluous one.
      const uint32_t Ocultos = TFieldConfig::foOcultoRejilla | TFieldConfig::foOcultoInspector;
      switch (Item->checkState()) {
      case Qt::Unchecked: M->CambiarOpcion(Ocultos, true); break;
      case Qt::Checked: M->CambiarOpcion(Ocultos, false); break;
      // Grey follows unticked in the click cycle, so both places are hidden at this point and one
      // is to be shown. The inspector is preferred. A field that has just the grid gets that shown
      // instead, and MarcarLinea then turns its grey into a full tick.
      case Qt::PartiallyChecked:
        if (M->TieneOpciones(TFieldConfig::foInspector))
          M->CambiarOpcion(TFieldConfig::foOcultoInspector, false);
        else
          M->CambiarOpcion(TFieldConfig::foOcultoRejilla, false);
        break;
      }
      // Recomputes the tick from the mask, so the line shows what was stored and not merely what
      // was clicked.
      MarcarLinea(Item);
      // Ticking a box need not move the current row, yet the panel describes the current row.
      // MostrarCampo is still called afterwards, because no row change is signalled when the item
      // was already current.
      clbCampos->setCurrentItem(Item);
      MostrarCampo();
    });
  });
  lbedTituloO = new QLineEdit;
  lbedTituloO->setReadOnly(true);
  lbedTitulo = Caja([this](const std::string &X) {
    if (TFieldConfig *M = MascaraActual()) {
      M->SetTitulo(X);
      // Without this, setText would raise itemChanged and run the tick handler for a mere change
      // of title. The line takes its text from GetTitulo, so it shows what the mask holds.
      ++Cargando;
      clbCampos->currentItem()->setText(Q(M->GetTitulo()));
      --Cargando;
    }
  });
  // Builds the callback for a box bound to one mask bit. Inverso is for boxes that say "visible"
  // while the mask stores "hidden": ticking them clears the bit.
  auto Bandera = [this](uint32_t Bit, bool Inverso) {
    return [this, Bit, Inverso](bool Si) {
      TFieldConfig *M = MascaraActual();
      if (!M)
        return;
      M->CambiarOpcion(Bit, Inverso ? !Si : Si);
      // The hidden bits decide the tick of the list line, so it is redrawn after the change. The
      // current item exists here, since MascaraActual found a mask through it.
      MarcarLinea(clbCampos->currentItem());
    };
  };
  ckbMostrarCeros = Casilla(tr("Mostrar ceros"), Bandera(TFieldConfig::foMostrarCeros, false));
  ckbVisibleHoja = Casilla(tr("Visible en Hoja"), Bandera(TFieldConfig::foOcultoRejilla, true));
  ckbVisibleInspector = Casilla(tr("Visible en Inspector"), Bandera(TFieldConfig::foOcultoInspector, true));
  // These two settings are kept per field kind. The kind is read when the box is toggled and not
  // when the callback is made, so one box serves all five; max turns the index -1 of an empty
  // selection into 0.
  auto Rejilla = [this](void (TEntorno::*Poner)(int, bool)) {
    return [this, Poner](bool Si) { (Globales().Entorno.*Poner)(std::max(0, cbCampos->currentIndex()), Si); };
  };
  ckbOcultarCategorias = Casilla(tr("Ocultar categorías"), Rejilla(&TEntorno::SetOcultarCategorias));
  ckbOcultarTotales = Casilla(tr("Ocultar totales"), Rejilla(&TEntorno::SetOcultarTotales));
  cbRealVsOrden = Casilla(tr("Mostrar total como  Real vs Orden"),
                          [](bool Si) { Globales().Entorno.SetRealVsOrden(Si); });
  ckbPiezasAnuladas = Casilla(tr("Ocultar piezas anuladas"), [](bool Si) { Globales().Entorno.SetOcultarAnuladas(Si); });
  btRestablecerCampo = new QPushButton(tr("&Restablecer"));
  connect(btRestablecerCampo, &QPushButton::clicked, this, [this] {
    TFieldConfig *M = MascaraActual();
    if (!M)
      return;
    M->Restablecer();
    MarcarLinea(clbCampos->currentItem());
    MostrarCampo();
  });
  btRestablecerCampos = new QPushButton(tr("&Restablecer"));
  // Resets just the fields listed, that is, the kind chosen in cbCampos. Each line is redrawn in
  // the loop, and the panel once at the end because it shows a single field.
  connect(btRestablecerCampos, &QPushButton::clicked, this, [this] {
    for (int I = 0; I < clbCampos->count(); ++I)
      if (TFieldConfig *M = Globales().Mascaras.Buscar(clbCampos->item(I)->data(RolIndice).toUInt())) {
        M->Restablecer();
        MarcarLinea(clbCampos->item(I));
      }
    MostrarCampo();
  });

  auto *GC = new QGroupBox(tr("Campo"));
  auto *LC = new QFormLayout(GC);
  LC->addRow(tr("Propiedad:"), lbedTituloO);
  LC->addRow(tr("Nombre personalizado:"), lbedTitulo);
  LC->addRow(ckbMostrarCeros);
  LC->addRow(ckbVisibleHoja);
  LC->addRow(ckbVisibleInspector);
  LC->addRow(btRestablecerCampo);
  auto *GH = new QGroupBox(tr("Hoja"));
  auto *LH = new QVBoxLayout(GH);
  for (QWidget *W : {ckbOcultarCategorias, ckbOcultarTotales, cbRealVsOrden, ckbPiezasAnuladas})
    LH->addWidget(W);
  auto *P = new QWidget;
  auto *L = new QGridLayout(P);
  L->addWidget(cbCampos, 0, 0);
  L->addWidget(clbCampos, 1, 0, 3, 1);
  L->addWidget(GC, 1, 1);
  L->addWidget(GH, 2, 1);
  L->addWidget(Fila({btRestablecerCampos, new QLabel(tr("todos los campos en esta categoría"))}), 4, 0, 1, 2);
  return P;
}

// Looks the mask up by code on each call; items hold no pointers that could go stale when a file
// load or reset changes the masks. The result is null without a current row or for an unknown
// code, and it stays owned by Mascaras.
TFieldConfig *TDlgOpciones::MascaraActual() const {
  QListWidgetItem *Item = clbCampos->currentItem();
  return Item ? Globales().Mascaras.Buscar(Item->data(RolIndice).toUInt()) : nullptr;
}

void TDlgOpciones::MarcarLinea(QListWidgetItem *Item) {
  if (!Item)
    return;
  TFieldConfig *M = Globales().Mascaras.Buscar(Item->data(RolIndice).toUInt());
  if (!M)
    return;
  // The setters below raise itemChanged. Unguarded, a grey line shown in the grid but hidden in
  // the inspector would reach the PartiallyChecked case, which clears foOcultoInspector and so
  // makes the field visible in both places.
  ++Cargando;
  // A field with neither place has nothing to show or hide. It is treated as a heading: bold, and
  // without the flag that lets the user toggle it, which ClicCampo also checks.
  bool Cabecera = !M->TieneOpciones(TFieldConfig::foRejilla) && !M->TieneOpciones(TFieldConfig::foInspector);
  Item->setFlags(Cabecera ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                          : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                                Qt::ItemIsUserTristate);
  Item->setCheckState(EstadoLinea(*M));
  Item->setText(Q(M->GetTitulo()));
  QFont F = Item->font();
  F.setBold(Cabecera);
  Item->setFont(F);
  --Cargando;
}

void TDlgOpciones::cbCamposSelect() {
  int Tipo = std::max(0, cbCampos->currentIndex());
  // Held over the whole rebuild so that clear and setCurrentRow do not trigger MostrarCampo; it is
  // called once at the end.
  ++Cargando;
  clbCampos->clear();
  // Kept for MostrarCampo, which removes these bits from a code before looking up its name, so it
  // must be set before that call.
  IncluirCampos = TiposCampo[Tipo].Incluir;
  for (const auto &[Clave, M] : Globales().Mascaras.Todas()) {
    uint32_t Codigo = 0;
    if (!TFieldSpace::CodigoDeClave(Clave, Codigo))
      continue;
    if (!(Codigo & TiposCampo[Tipo].Incluir) || (Codigo & TiposCampo[Tipo].Excluir))
      continue;
    // Constructing the item with the list as parent appends it and gives the list ownership; clear
    // above deletes the earlier ones.
    auto *Item = new QListWidgetItem(clbCampos);
    // The code must be stored first, because MarcarLinea finds the mask through it.
    Item->setData(RolIndice, Codigo);
    MarcarLinea(Item);
  }
  bool Patrones = Tipo == 4;
  cbRealVsOrden->setVisible(Patrones);
  ckbPiezasAnuladas->setVisible(Patrones);
  if (clbCampos->count() > 0)
    clbCampos->setCurrentRow(0);
  ckbOcultarCategorias->setChecked(Globales().Entorno.GetOcultarCategorias(Tipo));
  ckbOcultarTotales->setChecked(Globales().Entorno.GetOcultarTotales(Tipo));
  --Cargando;
  MostrarCampo();
}

void TDlgOpciones::ClicCampo(int Fila) {
  // item returns null for a row outside the list. Headings are skipped because they are not
  // checkable.
  QListWidgetItem *Item = clbCampos->item(Fila);
  if (!Item || !(Item->flags() & Qt::ItemIsUserCheckable))
    return;
  // The box cycles unticked, grey, ticked.
  const Qt::CheckState Siguiente = Item->checkState() == Qt::Unchecked        ? Qt::PartiallyChecked
                                   : Item->checkState() == Qt::PartiallyChecked ? Qt::Checked
                                                                                : Qt::Unchecked;
  // Raises itemChanged, whose handler in CrearCampos changes the mask. A field with both places
  // goes from hidden to inspector only, then to both, then back to hidden; one with a single place
  // just alternates between hidden and shown.
  Item->setCheckState(Siguiente);
}

void TDlgOpciones::MostrarCampo() {
  TFieldConfig *M = MascaraActual();
  ++Cargando;
  // Lowers Cargando on every way out, including the early return below and exceptions, so the
  // counter stays balanced.
  struct TFin {
    int &C;
    ~TFin() { --C; }
  } Fin{Cargando};
  // Sets the general state first; the finer setEnabled calls further down depend on the field's
  // options and would be undone if this ran after them.
  for (QWidget *W : {static_cast<QWidget *>(lbedTitulo), static_cast<QWidget *>(ckbMostrarCeros),
                     static_cast<QWidget *>(ckbVisibleHoja), static_cast<QWidget *>(ckbVisibleInspector),
                     static_cast<QWidget *>(btRestablecerCampo)})
    W->setEnabled(M != nullptr);
  if (!M) {
    lbedTituloO->clear();
    lbedTitulo->clear();
    return;
  }
  uint32_t Codigo = clbCampos->currentItem()->data(RolIndice).toUInt();
  std::string Nombre;
  try {
    // The kind's include bits are stripped to get the property number: with Piezas, 0x400012
    // becomes 0x12. For Cintas all four bits of 0xF0000 go, whichever of them were set.
    Nombre = NombreCampo(static_cast<int32_t>(Codigo & ~IncluirCampos));
  } catch (const std::exception &) {
    // A code the property tables do not know has no name to show.
  }
  lbedTituloO->setText(Q(Nombre));
  lbedTitulo->setText(Q(M->GetTitulo()));
  lbedTitulo->setModified(false);
  // A field with foSinCero offers no choice about zeros: the box is disabled and unticked even if
  // foMostrarCeros is set in the mask.
  bool SinCero = M->TieneOpciones(TFieldConfig::foSinCero);
  ckbMostrarCeros->setEnabled(!SinCero);
  ckbMostrarCeros->setChecked(!SinCero && M->TieneOpciones(TFieldConfig::foMostrarCeros));
  bool Rejilla = M->TieneOpciones(TFieldConfig::foRejilla), Inspector = M->TieneOpciones(TFieldConfig::foInspector);
  // A place the field does not have gives a disabled, unticked box, whatever its hidden bit says.
  ckbVisibleHoja->setEnabled(Rejilla);
  ckbVisibleHoja->setChecked(Rejilla && !M->TieneOpciones(TFieldConfig::foOcultoRejilla));
  ckbVisibleInspector->setEnabled(Inspector);
  ckbVisibleInspector->setChecked(Inspector && !M->TieneOpciones(TFieldConfig::foOcultoInspector));
}
