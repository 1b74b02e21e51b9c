// EditorRep.cpp - the report editor's pages, their loading and every edit.
#include "reports/EditorRep.h"

#include "reports/FormatoRep.h"
#include "shell/Guardia.h"

#include "model/Cinta.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const TCadenaRecurso RSEditorReportes{"RSEditorReportes", "Editor de Reportes - %s"};
const TCadenaRecurso RSRepModificado{"RSRepModificado", "El reporte %s\r\nha sido modificado. ¿Desea guardarlo?"};
const TCadenaRecurso RSRepCalculado{"RSRepCalculado", "Calculado"};
const TCadenaRecurso RSRepAuto{"RSRepAuto", "auto"};

// The field list ends with the calculated column and the object itself.
constexpr uint8_t PropObjeto = 49;

// The report model works with std::string and the widgets with QString; these two convert between
// them as UTF-8.
QString Q(const std::string &S) { return QString::fromStdString(S); }
std::string S(const QString &T) { return T.toStdString(); }

// The relations of a source's item class, from a temporary item of it.
TRelaciones RelacionesDe(int32_t Origen, TVix *Vix) {
  std::unique_ptr<TItem> Item;
  // The numbers follow the order of the entries in cbOrigen. An unknown one gives an empty list,
  // which leaves cbRelacion without entries.
  switch (Origen) {
  case 0: Item = std::make_unique<TPieza>(Vix); break;
  case 1: Item = std::make_unique<TMaterial>(Vix); break;
  case 2: Item = std::make_unique<TCinta>(Vix); break;
  case 3: Item = std::make_unique<TGrupo>(Vix); break;
  case 4: Item = std::make_unique<TPatron>(Vix); break;
  default: return {};
  }
  TRelaciones R;
  Item->Relaciones(R);
  return R;
}

// The position in this list is cast straight to TRepFuncionDominio, and the stored value is used
// as the position when a column is shown, so the order must stay that of the enumeration.
const QStringList &Funciones() {
  static const QStringList L = {QObject::tr("Ninguno"),  QObject::tr("Contar"), QObject::tr("Sumar"),
                                QObject::tr("Promedio"), QObject::tr("Mínimo"), QObject::tr("Máximo"),
                                QObject::tr("Desv. Estándar")};
  return L;
}

// Negative positions mean automatic placement: -1 shows the word from RSRepAuto, while 0 is a real
// position and shows "0".
QString TextoPosicion(int32_t V) { return V < 0 ? Q(RSRepAuto.Texto()) : QString::number(V); }

} // namespace

// The order matters: CrearAcciones puts its menu bar into the layout that CrearControles makes,
// and the focus connection comes last, when the boxes and actions FocoCambiado uses exist.
TFrmEditorRep::TFrmEditorRep(QWidget *Padre) : QDialog(Padre) {
  setObjectName("FrmEditorRep");
  setWindowTitle(tr("Editor de Reportes"));
  DlgFormatoRep = new TDlgFormatoRep(this);
  CrearControles();
  CrearAcciones();
  // The dialogs are reached through replaceable functions. Those for choosing files and showing
  // the format get a default here; EditarGuion, EditarOtrosDatos and ConsolaVisible do not, and
  // are tested before use.
  ElegirGuardar = [this](const QString &Propuesto) {
    return QFileDialog::getSaveFileName(this, tr("Guardar como"), Propuesto,
                                        tr("Reporte de Dravo (*.rpz);;Cualquier archivo (*)"));
  };
  ElegirAbrir = [this] {
    return QFileDialog::getOpenFileName(this, tr("Abrir"), Q(MyAppDataPath),
                                        tr("Reporte de Dravo (*.rpz);;Cualquier archivo (*)"));
  };
  MostrarFormato = [](TDlgFormatoRep &D) { return D.exec() == QDialog::Accepted; };
  // This signal reports focus changes of the whole application; FocoCambiado filters out the other
  // windows. The connection is kept so that the destructor can cut it first.
  Foco = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Nuevo) { FocoCambiado(Nuevo); });
}

// The focus moves while the children go: no handler may run on a half-destroyed editor.
TFrmEditorRep::~TFrmEditorRep() {
  disconnect(Foco);
  // Child widgets are destroyed after this class's own members, and may still emit signals while
  // they go. Cutting each connection to this object keeps the lambdas from reading dead members.
  for (QObject *O : findChildren<QObject *>())
    O->disconnect(this);
}

// --- Controls -----------------------------------------------------------------------------------

void TFrmEditorRep::CrearControles() {
  auto Caja = [this](const char *Nombre) {
    auto *E = new QLineEdit;
    E->setObjectName(Nombre);
    // editingFinished comes on Enter as well as on losing the focus, so one edit can arrive twice;
    // SalirCaja ignores a box whose text was not modified.
    connect(E, &QLineEdit::editingFinished, this, [this, E] { SalirCaja(E); });
    return E;
  };
  auto Combo = [](const char *Nombre, const QStringList &Items) {
    auto *C = new QComboBox;
    C->setObjectName(Nombre);
    C->addItems(Items);
    return C;
  };
  auto Marca = [](const char *Nombre, const QString &Texto) {
    auto *C = new QCheckBox(Texto);
    C->setObjectName(Nombre);
    return C;
  };
  auto Boton = [](const char *Nombre, const QString &Texto) {
    auto *B = new QPushButton(Texto);
    B->setObjectName(Nombre);
    return B;
  };
  PageControl1 = new QTabWidget;
  PageControl1->setObjectName("PageControl1");

  // Header page.
  auto *Encabezado = new QWidget;
  auto *LE = new QFormLayout(Encabezado);
  edTitulo = Caja("edTitulo");
  LE->addRow(tr("Título"), edTitulo);
  for (int I = 0; I < 3; ++I) {
    edSubTitulo[I] = Caja(I == 0 ? "edSubTitulo1" : I == 1 ? "edSubTitulo2" : "edSubTitulo3");
    LE->addRow(tr("Subtítulo%1").arg(I + 1), edSubTitulo[I]);
  }

  // Details page.
  auto *Detalles = new QWidget;
  cbOrigen = Combo("cbOrigen", {tr("Piezas"), tr("Materiales"), tr("Cintas"), tr("Grupos"), tr("Patrones")});
  cbOrden = Combo("cbOrden", {tr("Ascendente"), tr("Descendente")});
  clbFiltro = new QListWidget;
  clbFiltro->setObjectName("clbFiltro");
  clbFiltro->setFlow(QListView::LeftToRight);
  clbFiltro->setMaximumHeight(28);
  // The position of an entry is its bit number in the report's filter, so reordering these texts
  // would change what saved filters mean.
  for (const QString &T : {tr("Consumidos"), tr("Activos"), tr("Agrupados"), tr("Canteados")}) {
    auto *It = new QListWidgetItem(T, clbFiltro);
    It->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    It->setCheckState(Qt::Unchecked);
  }
  btAlIniciar = Boton("btAlIniciar", tr("Al &Iniciar"));
  btAlSeleccionar = Boton("btAlSeleccionar", tr("Al &Seleccionar"));
  btAlTerminar = Boton("btAlTerminar", tr("Al Fi&nalizar"));
  ckbSombrear = Marca("ckbSombrear", tr("Sombrear"));
  auto *Filas = new QGroupBox(tr("Filas"));
  auto *LF = new QGridLayout(Filas);
  LF->addWidget(new QLabel(tr("Origen de Datos")), 0, 0);
  LF->addWidget(cbOrigen, 0, 1);
  LF->addWidget(new QLabel(tr("Si hay ordenación")), 0, 2);
  LF->addWidget(cbOrden, 0, 3);
  LF->addWidget(clbFiltro, 1, 0, 1, 4);
  LF->addWidget(btAlIniciar, 2, 0);
  LF->addWidget(btAlSeleccionar, 2, 1);
  LF->addWidget(btAlTerminar, 2, 2);
  LF->addWidget(ckbSombrear, 2, 3);
  cbRelacion = Combo("cbRelacion", {});
  cbCampo = Combo("cbCampo", {});
  lbColumnas = new QListWidget;
  lbColumnas->setObjectName("lbColumnas");
  // A drag moves the visible item by itself; the rowsMoved handler below repeats the move in the
  // report.
  lbColumnas->setDragDropMode(QAbstractItemView::InternalMove);
  auto *Columnas = new QGroupBox(tr("Columnas"));
  auto *LC = new QVBoxLayout(Columnas);
  LC->addWidget(cbRelacion);
  LC->addWidget(cbCampo);
  LC->addWidget(lbColumnas, 1);
  ckbVisible = Marca("ckbVisible", tr("Visible"));
  edCategoriaCampo = Caja("edCategoriaCampo");
  edTituloCampo = Caja("edTituloCampo");
  auto *EncCol = new QGroupBox(tr("Encabezamiento de Columna"));
  auto *LEC = new QFormLayout(EncCol);
  LEC->addRow(ckbVisible);
  LEC->addRow(tr("Categoría"), edCategoriaCampo);
  LEC->addRow(tr("Título"), edTituloCampo);
  edAlias = Caja("edAlias");
  edAlias->setToolTip(tr("Limpie para restaurar con el nombre original del campo"));
  ckbOrdenar = Marca("ckbOrdenar", tr("Ordenar"));
  ckbNulos = Marca("ckbNulos", tr("Mostrar ceros"));
  ckbAgrupar = Marca("ckbAgrupar", tr("Agrupar para resumen parcial"));
  ckbRepetidos = Marca("ckbRepetidos", tr("Repetir campo master en los detalles"));
  // Entries up to fsrNumero are stored by position as a TRepFormatoSal and must keep that order.
  // Later ones are taken as literal user formats.
  cbFormato = Combo("cbFormato", {tr("Implícito"), tr("Medida"), tr("Area"), tr("Longitud"), tr("Moneda"),
                                  tr("Porcentaje"), tr("Número"), QStringLiteral("0.####")});
  cbFormato->setEditable(true);
  // A typed format must not become a new entry, because positions in this list have a meaning of
  // their own.
  cbFormato->setInsertPolicy(QComboBox::NoInsert);
  // The combo is passed instead of its line edit, since SalirCaja recognises the format box by the
  // combo's address.
  connect(cbFormato->lineEdit(), &QLineEdit::editingFinished, this, [this] { SalirCaja(cbFormato); });
  // Both combos share one list, so a position means the same function for the partial and for the
  // total.
  cbFuncionGrupo = Combo("cbFuncionGrupo", Funciones());
  cbTotal = Combo("cbTotal", Funciones());
  edTeskal = Caja("edTeskal");
  btTeskal = Boton("btTeskal", tr("&Teskal..."));
  auto *DetCol = new QGroupBox(tr("Detalle de Columna"));
  auto *LDC = new QFormLayout(DetCol);
  LDC->addRow(tr("Alias"), edAlias);
  LDC->addRow(ckbOrdenar);
  LDC->addRow(ckbNulos);
  LDC->addRow(ckbAgrupar);
  LDC->addRow(ckbRepetidos);
  LDC->addRow(tr("Formato de Salida"), cbFormato);
  LDC->addRow(tr("Parcial:"), cbFuncionGrupo);
  LDC->addRow(tr("Total:"), cbTotal);
  auto *LT = new QHBoxLayout;
  LT->addWidget(edTeskal, 1);
  LT->addWidget(btTeskal);
  LDC->addRow(tr("Calcular"), LT);
  auto *LD = new QGridLayout(Detalles);
  LD->addWidget(Filas, 0, 0, 1, 2);
  LD->addWidget(Columnas, 1, 0, 2, 1);
  LD->addWidget(EncCol, 1, 1);
  LD->addWidget(DetCol, 2, 1);

  // Summary page.
  auto *PagResumen = new QWidget;
  lbResumen = new QListWidget;
  lbResumen->setObjectName("lbResumen");
  lbResumen->setDragDropMode(QAbstractItemView::InternalMove);
  auto *Etiquetas = new QGroupBox(tr("Etiquetas"));
  (new QVBoxLayout(Etiquetas))->addWidget(lbResumen);
  edPosXRes = Caja("edPosXRes");
  edPosYRes = Caja("edPosYRes");
  for (QLineEdit *E : {edPosXRes, edPosYRes})
    E->setToolTip(tr("Entre -1 para asignar automáticamente"));
  ckbResVisible = Marca("ckbResVisible", tr("Visible"));
  ckbCalcularRes = Marca("ckbCalcularRes", tr("Calcular"));
  btTeskalRes = Boton("btTeskalRes", tr("&Teskal..."));
  meEtiRes = new QPlainTextEdit;
  meEtiRes->setObjectName("meEtiRes");
  // A plain text edit has no editingFinished signal, so its events are watched through this object
  // instead.
  meEtiRes->installEventFilter(this);
  auto *Config = new QGroupBox(tr("Configuración de Etiqueta"));
  auto *LCf = new QFormLayout(Config);
  LCf->addRow(tr("Columna"), edPosXRes);
  LCf->addRow(tr("Fila"), edPosYRes);
  LCf->addRow(ckbResVisible);
  auto *LCR = new QHBoxLayout;
  LCR->addWidget(ckbCalcularRes);
  LCR->addWidget(btTeskalRes);
  LCf->addRow(LCR);
  LCf->addRow(tr("Texto/Código"), meEtiRes);
  auto *LR = new QHBoxLayout(PagResumen);
  LR->addWidget(Etiquetas, 1);
  LR->addWidget(Config, 1);

  PageControl1->addTab(Encabezado, tr("Encabezamiento"));
  PageControl1->addTab(Detalles, tr("Detalles"));
  PageControl1->addTab(PagResumen, tr("Resumen"));
  auto *L = new QVBoxLayout(this);
  L->addWidget(PageControl1);

  // Edits that take effect at once.
  connect(cbOrigen, &QComboBox::activated, this, [this](int I) {
    Protegido([&] {
      Reporte->SetOrigen(I);
      CargarFilas();
    });
  });
  connect(cbOrden, &QComboBox::activated, this, [this](int I) {
    if (Reporte)
      Reporte->DirOrden = static_cast<TRepDirOrden>(I);
  });
  connect(ckbSombrear, &QCheckBox::clicked, this, [this](bool On) {
    if (Reporte)
      Reporte->Sombrear = On;
  });
  // itemChanged is also emitted when CargarFilas sets check states and flags; Cargando keeps those
  // from being written back to the report.
  connect(clbFiltro, &QListWidget::itemChanged, this, [this](QListWidgetItem *It) {
    if (Cargando || !Reporte)
      return;
    // Row 2 gives bit 4: with a filter of 1, checking it stores 5, and clearing it again stores 1.
    const int32_t Bit = 1 << clbFiltro->row(It);
    Protegido([&] {
      Reporte->SetFiltro(It->checkState() == Qt::Checked ? (Reporte->GetFiltro() | Bit) : (Reporte->GetFiltro() & ~Bit));
    });
  });
  // The numbers 1 to 5 tell EditarScript which text to edit: the three report scripts, the
  // column's expression or the summary label's text.
  connect(btAlIniciar, &QPushButton::clicked, this, [this] { EditarScript(1); });
  connect(btAlSeleccionar, &QPushButton::clicked, this, [this] { EditarScript(2); });
  connect(btAlTerminar, &QPushButton::clicked, this, [this] { EditarScript(3); });
  connect(btTeskal, &QPushButton::clicked, this, [this] { EditarScript(4); });
  connect(btTeskalRes, &QPushButton::clicked, this, [this] { EditarScript(5); });
  // Another relation changes the fields on offer and nothing in the report.
  connect(cbRelacion, &QComboBox::activated, this, [this] { CargarCampos(); });
  // Choosing a field adds it as a column.
  connect(cbCampo, &QComboBox::activated, this, [this] { AEAgregar(); });
  // Filling or emptying the list moves the current row as well. The code that does so raises
  // Cargando and shows the final selection itself.
  connect(lbColumnas, &QListWidget::currentRowChanged, this, [this] {
    if (!Cargando)
      MostrarCampo();
  });
  connect(lbResumen, &QListWidget::currentRowChanged, this, [this] {
    if (!Cargando)
      MostrarResumen();
  });
  // A drag inside a list moves the item the button went down on.
  for (QListWidget *Lista : {lbColumnas, lbResumen})
    connect(Lista->model(), &QAbstractItemModel::rowsMoved, this,
            [this, Lista](const QModelIndex &, int De, int, const QModelIndex &, int Destino) {
              // Qt gives the destination as the row to insert before, counted while the item is
              // still in its old place. Dragging row 1 below row 3 gives Destino 4, so the item
              // ends at 3; dragging row 3 up to row 1 gives 1, which needs no correction.
              const int A = Destino > De ? Destino - 1 : Destino;
              Protegido([&] { MoverItem(Lista, De, A); });
            });
  // Joins a check box to one flag of the selected column. toggled is emitted for setChecked too,
  // so the Cargando test stops MostrarCampo from setting off further edits.
  auto Bandera = [this](QCheckBox *C, const std::function<void(TRepCampo *, bool)> &Poner) {
    connect(C, &QCheckBox::toggled, this, [this, Poner](bool On) {
      if (Cargando || !Campo())
        return;
      Protegido([&] { Poner(Campo(), On); });
      // Reading the column back shows the value it really holds and updates the controls that
      // depend on it, such as the partial function under a grouping column.
      MostrarCampo();
    });
  };
  Bandera(ckbVisible, [](TRepCampo *F, bool On) { F->SetVisible(On); });
  Bandera(ckbOrdenar, [](TRepCampo *F, bool On) { F->SetOrdenar(On); });
  Bandera(ckbNulos, [](TRepCampo *F, bool On) { F->SetMostrarNulos(On); });
  Bandera(ckbRepetidos, [](TRepCampo *F, bool On) { F->SetRepetirEnDetalles(On); });
  Bandera(ckbAgrupar, [](TRepCampo *F, bool On) {
    F->SetAgrupar(On);
    // A grouping column has no partial summary of its own.
    if (On)
      F->SetResumenParcial(fdNinguna);
  });
  connect(cbFuncionGrupo, &QComboBox::activated, this, [this](int I) {
    if (Campo())
      Protegido([&] { Campo()->SetResumenParcial(static_cast<TRepFuncionDominio>(I)); });
  });
  connect(cbTotal, &QComboBox::activated, this, [this](int I) {
    if (!Campo())
      return;
    Protegido([&] { Campo()->SetResumenTotal(static_cast<TRepFuncionDominio>(I)); });
    // Column totals appear among the summary labels, so a changed total function means that list
    // has to be rebuilt.
    CargarResumenes();
  });
  connect(ckbResVisible, &QCheckBox::toggled, this, [this](bool On) {
    if (!Cargando && Resumen())
      Protegido([&] { Resumen()->SetVisible(On); });
  });
  connect(ckbCalcularRes, &QCheckBox::toggled, this, [this](bool On) {
    if (Cargando || !Resumen())
      return;
    Resumen()->SetCalculado(On);
    // Shown again because the script button is available for calculated labels alone.
    MostrarResumen();
  });
}

// Looks through the list by name and gives nullptr for a name that is not there.
// ActualizarAcciones uses the result without a test, so its names must match those in
// CrearAcciones.
QAction *TFrmEditorRep::Accion(const QString &Nombre) const {
  for (const auto &[N, A] : Acciones)
    if (N == Nombre)
      return A;
  return nullptr;
}

void TFrmEditorRep::CrearAcciones() {
  auto *Menu = new QMenuBar(this);
  layout()->setMenuBar(Menu);
  QMenu *Archivo = Menu->addMenu(tr("Archivo"));
  QMenu *Editar = Menu->addMenu(tr("Editar"));
  // Makes an action, registers it by name and returns it. With a null M the action belongs to no
  // menu, and the caller puts it directly on the menu bar.
  auto Nueva = [this](QMenu *M, const char *Nombre, const QString &Titulo, const QKeySequence &Atajo,
                      std::function<void()> Hacer) {
    QAction *A = M ? M->addAction(Titulo) : new QAction(Titulo, this);
    A->setObjectName(Nombre);
    A->setShortcut(Atajo);
    A->setShortcutContext(Qt::WindowShortcut);
    // The action is added to the dialog too, so its shortcut works in the whole window and does
    // not depend on the menu that holds it.
    addAction(A);
    // Each command runs inside Protegido, so none does anything without a report, and the enabled
    // states are brought up to date afterwards.
    connect(A, &QAction::triggered, this, [this, Hacer] { Protegido(Hacer); });
    Acciones.emplace_back(Nombre, A);
    return A;
  };
  Nueva(Archivo, "AFNuevo", tr("Nuevo"), QKeySequence("Ctrl+N"), [this] { AFNuevo(); });
  Nueva(Archivo, "AFCargar", tr("Abrir..."), QKeySequence("Ctrl+0"), [this] { AFCargar(); });
  // A shortcut leaves the focus where it is, so the text being typed has not reached the report
  // yet. Confirmar stores it before the file is written.
  Nueva(Archivo, "AFGuardar", tr("Guardar"), QKeySequence("Ctrl+S"), [this] {
    Confirmar();
    Guardar(Reporte);
  });
  Nueva(Archivo, "AFGuardarComo", tr("Guardar como..."), {}, [this] {
    Confirmar();
    GuardarComo(Reporte);
  });
  Nueva(Editar, "AEAgregar", tr("Agregar"), QKeySequence("Ctrl+Ins"), [this] { AEAgregar(); });
  Nueva(Editar, "AEEliminar", tr("Eliminar"), QKeySequence("Ctrl+Del"), [this] { AEEliminar(); });
  Nueva(Editar, "AESubir", tr("Subir"), QKeySequence("Ctrl+Up"), [this] { Mover(-1); });
  Nueva(Editar, "AEBajar", tr("Bajar"), QKeySequence("Ctrl+Down"), [this] { Mover(1); });
  QAction *Fmt = Nueva(Editar, "AEFormatoImp", tr("Formato de impresión"), QKeySequence("Ctrl+F"),
                       [this] { AEFormatoImp(); });
  Fmt->setStatusTip(tr("Para activar seleccione uno de los cuadros siguientes:  Título, Subtítulo, Categoría, "
                       "Alias, Texto/Código"));
  // A checkable action changes its state before triggered is emitted, so MostrarFormatos already
  // reads the new one.
  QAction *Mostrar = Nueva(Editar, "AEMostrarFormato", tr("Mostrar formato"), QKeySequence("Ctrl+M"),
                           [this] { MostrarFormatos(); });
  Mostrar->setCheckable(true);
  QAction *Otros = Nueva(Editar, "AEOtrosDatos", tr("Otros datos..."), {}, [this] { AEOtrosDatos(); });
  Otros->setStatusTip(tr("Añade datos extendidos al reporte con el formato <nombre>=<valor>;..."));
  Menu->addAction(Nueva(nullptr, "AFGenerar", tr("Generar"), QKeySequence("Ctrl+G"), [this] { AFGenerar(); }));
  Menu->addAction(Nueva(nullptr, "AFCerrar", tr("Cerrar"), QKeySequence("Esc"), [this] {
    Confirmar();
    // Ejecutar reads this result and takes the report out of the job.
    done(mrCerrar);
  }));
}

// The common gate for edits and commands: nothing runs without a report, the work goes through
// Proteger, and the actions are updated because an edit can change what may be saved, moved or
// generated.
void TFrmEditorRep::Protegido(const std::function<void()> &F) {
  if (!Reporte)
    return;
  Proteger(F);
  ActualizarAcciones();
}

// --- Loading --------------------------------------------------------------------------------------

void TFrmEditorRep::SetReporte(TReporte *R) {
  // Also used to show the same object again after it was cleared or read from a file. R must not
  // be null, because CargarFilas uses it untested.
  Reporte = R;
  CodigosCampo.clear();
  RelacionesOrigen.clear();
  // The box that last had the focus may point at a column or label the new contents do not have,
  // so the format command is off until another box is entered.
  IndiceFormato = 0;
  ControlFormato = nullptr;
  CargarEncabezado();
  CargarFilas();
  MostrarFormatos();
  // Loaded text must not count as typed, or the next Confirmar would write it back and could mark
  // the report as modified.
  for (QLineEdit *E : findChildren<QLineEdit *>())
    E->setModified(false);
  meEtiRes->document()->setModified(false);
  ActualizarAcciones();
}

void TFrmEditorRep::CargarEncabezado() {
  if (!Reporte)
    return;
  for (int I = 0; I < 3; ++I)
    edSubTitulo[I]->setText(Q(Reporte->GetSubTitulo(I + 1)));
  ckbSombrear->setChecked(Reporte->Sombrear);
  edTitulo->setText(Q(Reporte->GetTitulo()));
  // GuardarComo calls this method as well, so the window title follows the file's new name.
  setWindowTitle(Q(Rtl::Fmt(RSEditorReportes.Texto(), SoloElNombre(Reporte->GetArchivo()))));
  edTitulo->setToolTip(Q(Reporte->GetArchivo()));
}

// Rebuilds the details page and then the summary page. Cargando silences the handlers while lists
// and checks are filled; the last calls then show the selected column and label once.
void TFrmEditorRep::CargarFilas() {
  Cargando = true;
  cbOrigen->setCurrentIndex(Reporte->GetOrigen());
  cbOrden->setCurrentIndex(Reporte->DirOrden);
  // Relations belong to the item class of the source, so they are read again here, before
  // CargarCampos and MostrarCampo look into them.
  RelacionesOrigen = RelacionesDe(Reporte->GetOrigen(), Reporte->GetVix());
  cbRelacion->clear();
  for (const TRelacion &R : RelacionesOrigen)
    cbRelacion->addItem(Q(R.Nombre));
  cbRelacion->setCurrentIndex(RelacionesOrigen.empty() ? -1 : 0);
  Cargando = false;
  CargarCampos();
  Cargando = true;
  const int32_t Origen = Reporte->GetOrigen();
  for (int I = 0; I < 4; ++I) {
    QListWidgetItem *It = clbFiltro->item(I);
    It->setCheckState((Reporte->GetFiltro() >> I) & 1 ? Qt::Checked : Qt::Unchecked);
    // Which filters make sense depends on the source: the first for all but groups (3), the second
    // for every source, the third for pieces and materials (0 and 1), the last for pieces alone.
    const bool Activo = I == 0 ? Origen != 3 : I == 1 ? true : I == 2 ? Origen <= 1 : Origen == 0;
    // An entry that does not apply is greyed but keeps its check, so its bit stays in the filter.
    It->setFlags(Activo ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable) : Qt::ItemIsUserCheckable);
  }
  lbColumnas->clear();
  for (int32_t I = 0; I < Reporte->GetContadorCampos(); ++I) {
    // The row is added empty because TextoItem writes into a row that already exists.
    lbColumnas->addItem(QString());
    TextoItem(lbColumnas, I);
  }
  lbColumnas->setCurrentRow(Reporte->GetContadorCampos() > 0 ? 0 : -1);
  Cargando = false;
  MostrarCampo();
  CargarResumenes();
  MarcarGuiones();
}

// Fills CodigosCampo and cbCampo side by side: the position in the combo is the position of the
// code. AEAgregar and MostrarCampo rely on that, so both must be changed together.
void TFrmEditorRep::CargarCampos() {
  CodigosCampo.clear();
  const int R = cbRelacion->currentIndex();
  if (R >= 0 && R < static_cast<int>(RelacionesOrigen.size()))
    CodigosCampo.assign(RelacionesOrigen[size_t(R)].Props.begin(), RelacionesOrigen[size_t(R)].Props.end());
  // These two are offered under each relation, and are all there is when the source has none.
  CodigosCampo.push_back(TRepCampo::PropCalculado);
  CodigosCampo.push_back(PropObjeto);
  cbCampo->clear();
  for (uint8_t C : CodigosCampo)
    cbCampo->addItem(C == TRepCampo::PropCalculado ? Q(RSRepCalculado.Texto()) : Q(TTeskal::NombreProp(C)));
  // No field is selected after a reload, so the add command waits on the details page until one is
  // chosen.
  cbCampo->setCurrentIndex(-1);
  ActualizarAcciones();
}

void TFrmEditorRep::CargarResumenes() {
  Cargando = true;
  lbResumen->clear();
  // MostrarResumen returns early when there is no label, so the old text has to be removed here.
  meEtiRes->clear();
  for (int32_t I = 0; I < Reporte->GetContadorResumenes(); ++I) {
    lbResumen->addItem(QString());
    TextoItem(lbResumen, I);
  }
  lbResumen->setCurrentRow(Reporte->GetContadorResumenes() > 0 ? 0 : -1);
  Cargando = false;
  MostrarResumen();
}

void TFrmEditorRep::TextoItem(QListWidget *L, int I) {
  const std::string T = L == lbColumnas ? Reporte->GetCampo(I)->GetAlias() : Reporte->GetResumen(I)->GetNombre();
  L->item(I)->setText(QString::asprintf("%.2d ", I + 1) + Q(T));
}

// Bold type shows at a glance which of the report's three events have a script.
void TFrmEditorRep::MarcarGuiones() {
  auto Negrita = [](QPushButton *B, const std::string &Guion) {
    QFont F = B->font();
    F.setBold(!Guion.empty());
    B->setFont(F);
  };
  Negrita(btAlIniciar, Reporte->GetAlIniciar());
  Negrita(btAlSeleccionar, Reporte->GetAlSeleccionar());
  Negrita(btAlTerminar, Reporte->GetAlFinalizar());
}

int TFrmEditorRep::CampoSel() const { return lbColumnas->currentRow(); }
int TFrmEditorRep::ResumenSel() const { return lbResumen->currentRow(); }
// Looked up again at each call rather than kept, because deleting or moving columns changes what a
// row stands for. Without a report or a selection it is null, and callers test for that.
TRepCampo *TFrmEditorRep::Campo() const {
  return Reporte && CampoSel() >= 0 ? Reporte->GetCampo(CampoSel()) : nullptr;
}
TRepResumen *TFrmEditorRep::Resumen() const {
  return Reporte && ResumenSel() >= 0 ? Reporte->GetResumen(ResumenSel()) : nullptr;
}

// Copies the selected column into the controls on the right. Nothing here changes the report:
// Cargando is up while values are set, and the modified marks are cleared before it goes down.
void TFrmEditorRep::MostrarCampo() {
  TRepCampo *F = Campo();
  const bool Consola = ConsolaVisible && ConsolaVisible();
  for (QWidget *W : std::initializer_list<QWidget *>{ckbAgrupar, cbFuncionGrupo, edCategoriaCampo, edTituloCampo,
                                                     ckbNulos, cbFormato, cbTotal, edAlias, edTeskal, btTeskal,
                                                     ckbVisible, ckbRepetidos, ckbOrdenar})
    W->setEnabled(F != nullptr);
  // These scripts belong to the report and need no selected column, so they depend on the console
  // alone and are set before the early return.
  btAlIniciar->setEnabled(!Consola);
  btAlTerminar->setEnabled(!Consola);
  ActualizarAcciones();
  if (!F) {
    // Without a column the texts are emptied; the checks and combos keep their last state but are
    // disabled.
    for (QLineEdit *E : {edTituloCampo, edCategoriaCampo, edAlias, edTeskal})
      E->clear();
    return;
  }
  Cargando = true;
  // A column remembers its relation by mask. The relation combo is moved to the matching one so
  // that the field's code is among those listed; when it is already there, the fields are not
  // rebuilt.
  for (size_t I = 0; I < RelacionesOrigen.size(); ++I)
    if (RelacionesOrigen[I].Mascara == F->GetMascara() && cbRelacion->currentIndex() != static_cast<int>(I)) {
      cbRelacion->setCurrentIndex(static_cast<int>(I));
      CargarCampos();
    }
  // A code that the current relation does not offer leaves the combo without a selection; the
  // column itself is unaffected.
  auto Pos = std::find(CodigosCampo.begin(), CodigosCampo.end(), F->GetNumero());
  cbCampo->setCurrentIndex(Pos == CodigosCampo.end() ? -1 : static_cast<int>(Pos - CodigosCampo.begin()));
  edTituloCampo->setText(Q(F->GetTitulo()));
  edCategoriaCampo->setText(Q(F->GetCategoria()));
  edAlias->setText(Q(F->GetAlias()));
  ckbNulos->setChecked(F->GetMostrarNulos());
  ckbVisible->setChecked(F->GetVisible());
  btTeskal->setEnabled(!Consola);
  ckbRepetidos->setChecked(F->GetRepetirEnDetalles());
  // A user format has no entry of its own and is shown as its text. The other formats select the
  // entry whose position is their value.
  if (F->GetFormatoSal() == fsrUsuario)
    cbFormato->setEditText(Q(F->GetFormatoSalUser()));
  else
    cbFormato->setCurrentIndex(F->GetFormatoSal());
  ckbAgrupar->setChecked(F->GetAgrupar());
  cbFuncionGrupo->setCurrentIndex(F->GetResumenParcial());
  // Grouping columns have no partial function, so the choice is locked for as long as the mark is
  // set.
  cbFuncionGrupo->setEnabled(!F->GetAgrupar());
  cbTotal->setCurrentIndex(F->GetResumenTotal());
  ckbOrdenar->setChecked(F->GetOrdenar());
  edTeskal->setText(Q(F->GetExpTeskal()));
  // Hidden columns print nothing, so what shapes their cells is off.
  for (QWidget *W : std::initializer_list<QWidget *>{ckbNulos, ckbRepetidos, cbFormato})
    W->setEnabled(F->GetVisible());
  for (QLineEdit *E : {edTituloCampo, edCategoriaCampo, edAlias, edTeskal})
    E->setModified(false);
  Cargando = false;
  // The boxes imitate the formats of the selected column, so they are drawn again for the new one.
  MostrarFormatos();
}

void TFrmEditorRep::MostrarResumen() {
  TRepResumen *R = Resumen();
  const bool Consola = ConsolaVisible && ConsolaVisible();
  for (QWidget *W : std::initializer_list<QWidget *>{edPosXRes, edPosYRes, meEtiRes, ckbResVisible, btTeskalRes,
                                                     ckbCalcularRes})
    W->setEnabled(R != nullptr);
  ActualizarAcciones();
  if (!R)
    return;
  Cargando = true;
  meEtiRes->setPlainText(Q(R->GetTexto()));
  // The text of a column total is not edited by hand: the box is read-only, the calculation mark
  // is locked, and SalirCaja refuses the text as well.
  meEtiRes->setReadOnly(R->GetEsTotalColumna());
  meEtiRes->document()->setModified(false);
  ckbCalcularRes->setChecked(R->GetCalculado());
  ckbCalcularRes->setEnabled(!R->GetEsTotalColumna());
  // Set after the general enabling above, which would otherwise leave the button on for labels
  // that are not calculated.
  btTeskalRes->setEnabled(R->GetCalculado() && !Consola);
  edPosXRes->setText(TextoPosicion(R->GetXPos()));
  edPosYRes->setText(TextoPosicion(R->GetYPos()));
  edPosXRes->setModified(false);
  edPosYRes->setModified(false);
  ckbResVisible->setChecked(R->GetVisible());
  Cargando = false;
  MostrarFormatos();
}

// Gives each box the font and colours of the format it edits, while the menu option is checked.
void TFrmEditorRep::MostrarFormatos() {
  const bool Mostrar = Accion("AEMostrarFormato") && Accion("AEMostrarFormato")->isChecked();
  auto Aplicar = [&](QWidget *W, const TRepFormato *F) {
    // Each box starts from the dialog's own palette and font, so switching the option off, or
    // having no format to show, restores the normal look.
    QPalette P = palette();
    QFont Fu = font();
    if (Mostrar && F) {
      Fu = FuentePantalla(F->Font);
      const int32_t C = F->ColorFondo, T = F->Font.Color;
      // The low byte of a colour is red and the third is blue: 255 is pure red, and 0xFF0000 is
      // blue.
      P.setColor(QPalette::Base, QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF));
      P.setColor(QPalette::Text, QColor(T & 0xFF, (T >> 8) & 0xFF, (T >> 16) & 0xFF));
    }
    W->setFont(Fu);
    W->setPalette(P);
  };
  TRepCampo *F = Campo();
  TRepResumen *R = Resumen();
  Aplicar(edTitulo, Reporte ? Reporte->GetFormato(tfTitulo, 0) : nullptr);
  // Subtitles are numbered from 1 in the report, so box 0 takes format 1.
  for (int I = 0; I < 3; ++I)
    Aplicar(edSubTitulo[I], Reporte ? Reporte->GetFormato(tfSubtitulo, I + 1) : nullptr);
  Aplicar(edTituloCampo, F ? F->GetFormatoTitulo() : nullptr);
  Aplicar(edCategoriaCampo, F ? F->GetFormatoCategoria() : nullptr);
  // The alias box stands in for the column's detail cells, which have no box of their own.
  Aplicar(edAlias, F ? F->GetFormatoDetalle() : nullptr);
  Aplicar(meEtiRes, R ? R->GetFormato() : nullptr);
}

void TFrmEditorRep::ActualizarAcciones() {
  // Until CrearAcciones has run there is nothing to update, and Accion would give null.
  if (Acciones.empty())
    return;
  const bool Hay = Reporte != nullptr;
  const int Pagina = PageControl1->currentIndex();
  QListWidget *L = ListaActiva;
  Accion("AFGuardar")->setEnabled(Hay && !Reporte->GetGuardado());
  // Pages count from 0. The summary page can add a label at any time, while the details page needs
  // a chosen field.
  Accion("AEAgregar")->setEnabled(Hay && (Pagina == 2 || (Pagina == 1 && cbCampo->currentIndex() >= 0)));
  Accion("AEEliminar")->setEnabled(Hay && L && L->currentRow() >= 0);
  // In a list of three rows, row 0 can go down but not up and row 2 up but not down; a single row
  // cannot move.
  Accion("AESubir")->setEnabled(Hay && L && L->count() >= 2 && L->currentRow() > 0);
  Accion("AEBajar")->setEnabled(Hay && L && L->count() >= 2 && L->currentRow() >= 0 &&
                                L->currentRow() < L->count() - 1);
  Accion("AEFormatoImp")->setEnabled(Hay && ControlFormato != nullptr);
  Accion("AFGenerar")->setEnabled(Hay && (Reporte->GetContadorCampos() > 0 || Reporte->GetContadorResumenes() > 0));
}

// --- Focus and box exits ---------------------------------------------------------------------------

void TFrmEditorRep::FocoCambiado(QWidget *Nuevo) {
  // A focus that goes nowhere or to another window changes nothing, so the active list and the box
  // being formatted survive while a dialog is open.
  if (!Nuevo || Nuevo->window() != this)
    return;
  // The delete and move commands act on the list that last had the focus. Going to the menu bar
  // keeps it; any other control of this window clears it, so those commands cannot touch a list
  // the user has left.
  if (Nuevo == lbColumnas || Nuevo == lbResumen)
    ListaActiva = static_cast<QListWidget *>(Nuevo);
  else if (!qobject_cast<QMenuBar *>(Nuevo))
    ListaActiva = nullptr;
  // The table is built at every focus change, so the indices are those of the column and label
  // selected at that moment.
  struct {
    QWidget *Caja;
    TRepTipoFormato Tipo;
    int Indice;
  } const Cajas[] = {{edTitulo, tfTitulo, 0},
                     {edSubTitulo[0], tfSubtitulo, 1},
                     {edSubTitulo[1], tfSubtitulo, 2},
                     {edSubTitulo[2], tfSubtitulo, 3},
                     {edTituloCampo, tfTituloCampo, CampoSel()},
                     {edCategoriaCampo, tfCategoriaCampo, CampoSel()},
                     {edAlias, tfDetalleCampo, CampoSel()},
                     {meEtiRes, tfEtiquetaResumen, ResumenSel()}};
  ControlFormato = nullptr;
  for (const auto &C : Cajas)
    if (C.Caja == Nuevo) {
      TipoFormato = C.Tipo;
      IndiceFormato = C.Indice;
      ControlFormato = C.Caja;
    }
  ActualizarAcciones();
}

// Sends each text still being typed through SalirCaja. Commands call it first because a shortcut
// or a menu does not necessarily take the focus out of the box.
void TFrmEditorRep::Confirmar() {
  for (QLineEdit *E : {edTitulo, edSubTitulo[0], edSubTitulo[1], edSubTitulo[2], edCategoriaCampo, edTituloCampo,
                       edAlias, edTeskal, edPosXRes, edPosYRes, cbFormato->lineEdit()})
    if (E->isModified())
      SalirCaja(E == cbFormato->lineEdit() ? static_cast<QWidget *>(cbFormato) : E);
  if (meEtiRes->document()->isModified())
    SalirCaja(meEtiRes);
}

// Stores the text of one box in the report, column or label it belongs to. It returns at once when
// the text was not modified, so passing through a box does not mark the report as changed.
void TFrmEditorRep::SalirCaja(QWidget *Caja) {
  if (!Reporte || Cargando)
    return;
  // Null for the format combo and the label's text box, which have tests of their own below.
  auto *E = qobject_cast<QLineEdit *>(Caja);
  if (E && !E->isModified())
    return;
  if (Caja == cbFormato && !cbFormato->lineEdit()->isModified())
    return;
  if (Caja == meEtiRes && !meEtiRes->document()->isModified())
    return;
  const QString T = E ? E->text() : Caja == cbFormato ? cbFormato->currentText() : meEtiRes->toPlainText();
  Protegido([&] {
    // A box that belongs to a column or label is skipped when none is selected, since each of
    // those branches also asks for its object.
    TRepCampo *F = Campo();
    TRepResumen *R = Resumen();
    if (Caja == edTitulo) {
      Reporte->SetTitulo(S(T));
    } else if (Caja == edSubTitulo[0] || Caja == edSubTitulo[1] || Caja == edSubTitulo[2]) {
      const int I = Caja == edSubTitulo[0] ? 1 : Caja == edSubTitulo[1] ? 2 : 3;
      Reporte->SetSubTitulo(I, S(T));
    } else if (Caja == edCategoriaCampo && F) {
      F->SetCategoria(S(T));
    } else if (Caja == edTituloCampo && F) {
      F->SetTitulo(S(T));
      // Read back because the column may keep something other than what was typed. The alias box
      // depends on this: clearing it brings back the field's original name.
      edTituloCampo->setText(Q(F->GetTitulo()));
    } else if (Caja == edAlias && F) {
      F->SetAlias(S(T));
      edAlias->setText(Q(F->GetAlias()));
      TextoItem(lbColumnas, CampoSel());
    } else if (Caja == edTeskal && F) {
      F->SetExpTeskal(S(T));
    } else if (Caja == cbFormato && F) {
      // A text equal to one of the named formats stores that format; anything else, such as
      // "0.00", is stored as a user format with its text.
      const int I = cbFormato->findText(T);
      if (I >= 0 && I <= fsrNumero) {
        F->SetFormatoSal(static_cast<TRepFormatoSal>(I));
      } else {
        F->SetFormatoSal(fsrUsuario);
        F->SetFormatoSalUser(S(T));
      }
    } else if ((Caja == edPosXRes || Caja == edPosYRes) && R) {
      int32_t N = 0;
      // A text that is not a whole number counts as position 0; automatic placement is asked for
      // with a negative number.
      if (!Rtl::TryStrToInt(S(T.trimmed()), N))
        N = 0;
      if (Caja == edPosXRes)
        R->SetXPos(N);
      else
        R->SetYPos(N);
      // Both boxes are read back, so an entered -1 turns into the automatic word at once.
      edPosXRes->setText(TextoPosicion(R->GetXPos()));
      edPosYRes->setText(TextoPosicion(R->GetYPos()));
    } else if (Caja == meEtiRes && R && !R->GetEsTotalColumna()) {
      R->SetTexto(S(T));
      // The list shows the label's name, which is refreshed together with its text.
      TextoItem(lbResumen, ResumenSel());
    }
  });
  if (E)
    E->setModified(false);
  cbFormato->lineEdit()->setModified(false);
  meEtiRes->document()->setModified(false);
}

// --- Commands ----------------------------------------------------------------------------------------

void TFrmEditorRep::AFNuevo() {
  // Text still in a box is stored first, so that the question about saving takes it into account.
  Confirmar();
  PreguntarGuardar(Reporte);
  Reporte->Limpiar();
  // The object is the same one, emptied; setting it again reloads the pages and clears the
  // modified marks.
  SetReporte(Reporte);
}

void TFrmEditorRep::AFCargar() {
  Confirmar();
  PreguntarGuardar(Reporte);
  const QString Archivo = ElegirAbrir ? ElegirAbrir() : QString();
  // Cancelling the file choice leaves the current report as it was, even if the question before it
  // was answered.
  if (Archivo.isEmpty())
    return;
  Reporte->Leer(S(Archivo));
  SetReporte(Reporte);
}

void TFrmEditorRep::AFGenerar() {
  Confirmar();
  // The report runs while the editor is still open. If it throws, done is not reached and the
  // editor does not close with mrGenerar.
  Reporte->Ejecutar();
  done(mrGenerar);
}

void TFrmEditorRep::AEAgregar() {
  // On the details page a column is added, elsewhere a summary label. In both cases the item goes
  // at the end of its list, and the index the report returns has to be that same row.
  if (PageControl1->currentIndex() != 1) {
    const int I = Reporte->AgregarResumen();
    lbResumen->addItem(QString());
    TextoItem(lbResumen, I);
    // Selecting the new row shows it in the controls through currentRowChanged.
    lbResumen->setCurrentRow(I);
    return;
  }
  const int C = cbCampo->currentIndex(), R = cbRelacion->currentIndex();
  if (C < 0 || C >= static_cast<int>(CodigosCampo.size()))
    return;
  // The mask records through which relation the field is reached; MostrarCampo uses it to find the
  // relation again. Without relations it is 0.
  const int32_t Mascara = R >= 0 && R < static_cast<int>(RelacionesOrigen.size()) ? RelacionesOrigen[size_t(R)].Mascara : 0;
  const int I = Reporte->AgregarCampo(CodigosCampo[size_t(C)], Mascara);
  lbColumnas->addItem(QString());
  TextoItem(lbColumnas, I);
  lbColumnas->setCurrentRow(I);
}

void TFrmEditorRep::AEEliminar() {
  QListWidget *L = ListaActiva;
  if (!L || L->currentRow() < 0)
    return;
  const int I = L->currentRow();
  if (L == lbColumnas) {
    // Read before the column is deleted, because its total label goes with it and the summary list
    // must then be rebuilt.
    const bool ConTotal = Reporte->GetCampo(I)->GetResumenTotal() != fdNinguna;
    Reporte->EliminarCampo(I);
    if (ConTotal)
      CargarResumenes();
  } else {
    Reporte->EliminarResumen(I);
  }
  // Taking the item out moves the current row while the numbering is still the old one; the
  // handlers stay silent until both agree again.
  Cargando = true;
  // takeItem hands over the item, so it has to be deleted here. The rows after it are then
  // renumbered.
  delete L->takeItem(I);
  for (int K = 0; K < L->count(); ++K)
    TextoItem(L, K);
  // The next item takes the selection, or the previous one at the end: deleting row 3 of four
  // selects row 2. Deleting the last item left gives -1, no selection.
  L->setCurrentRow(std::min(I, L->count() - 1));
  Cargando = false;
  // The deletion can change the selection in both lists, so both sets of controls are shown again.
  MostrarCampo();
  MostrarResumen();
}

void TFrmEditorRep::Mover(int Delta) {
  QListWidget *L = ListaActiva;
  // The limits are not tested here: moving the first row up asks for row -1, which MoverItem
  // refuses.
  if (L)
    MoverItem(L, L->currentRow(), L->currentRow() + Delta);
}

// Serves the move commands and the drag. After a drag the visible item has already moved; after a
// command it has not. The report is moved in both cases.
void TFrmEditorRep::MoverItem(QListWidget *L, int De, int A) {
  if (De < 0 || A < 0 || De == A || A >= L->count())
    return;
  if (L == lbColumnas)
    Reporte->MoverCampo(De, A);
  else
    Reporte->MoverResumen(De, A);
  Cargando = true;
  // No list item is moved here: every row's text is written again from the report, which gives the
  // right order and numbers whether or not the view had moved already.
  for (int K = 0; K < L->count(); ++K)
    TextoItem(L, K);
  L->setCurrentRow(A);
  Cargando = false;
  if (L == lbColumnas)
    MostrarCampo();
  else
    MostrarResumen();
}

// Edits the format of the box that last had the focus, and copies it to its neighbours if asked.
// The changes are made on the dialog's copy, so cancelling leaves the report untouched.
void TFrmEditorRep::AEFormatoImp() {
  if (!ControlFormato)
    return;
  TRepFormato *F = Reporte->GetFormato(TipoFormato, IndiceFormato);
  if (!F)
    return;
  DlgFormatoRep->Preparar(*F, TReporte::NombresFmt[TipoFormato]);
  // Categories and detail cells have no width setting of their own here, so those controls are
  // disabled.
  const bool SinAncho = TipoFormato == tfCategoriaCampo || TipoFormato == tfDetalleCampo;
  for (QWidget *W : std::initializer_list<QWidget *>{DlgFormatoRep->rbAuto, DlgFormatoRep->rbManual,
                                                     DlgFormatoRep->rbExtender, DlgFormatoRep->edAncho})
    W->setEnabled(!SinAncho);
  // Switched both ways at each use, since the same dialog serves every kind of format.
  DlgFormatoRep->ckbCopiarEn->setEnabled(TipoFormato != tfTitulo && TipoFormato != tfCategoriaCampo);
  // Kept aside because ControlFormato follows the focus and may be different by the time the focus
  // is given back.
  QWidget *Destino = ControlFormato;
  if (!MostrarFormato || !MostrarFormato(*DlgFormatoRep))
    return;
  Reporte->Modificado();
  const TRepFormato &E = DlgFormatoRep->FormatoEdicion();
  F->CopiarDe(E);
  const int Copia = DlgFormatoRep->GetCopiarEn();
  const int Primero = TipoFormato == tfSubtitulo ? 1 : 0;
  // Walks from Desde in steps of Paso and stops at a negative index or at the first one GetFormato
  // has no format for, so no count is needed for the different kinds.
  auto Copiar = [&](int Desde, int Paso) {
    for (int I = Desde;; I += Paso) {
      TRepFormato *Otro = I >= 0 ? Reporte->GetFormato(TipoFormato, I) : nullptr;
      if (!Otro)
        break;
      Otro->CopiarDe(E);
    }
  };
  // 0 copies to all, 1 to those after and 2 to those before; any other value copies nothing. From
  // column 2 of five, 1 reaches columns 3 and 4, and 2 reaches 1 and then 0.
  if (Copia == 0)
    Copiar(Primero, 1);
  else if (Copia == 1)
    Copiar(IndiceFormato + 1, 1);
  else if (Copia == 2)
    Copiar(IndiceFormato - 1, -1);
  MostrarFormatos();
  // Returning to the box makes it the format target again, so the command can be repeated.
  Destino->setFocus();
}

void TFrmEditorRep::AEOtrosDatos() {
  QString Datos = Q(Reporte->GetOtrosDatos());
  if (!EditarOtrosDatos || !EditarOtrosDatos(Datos))
    return;
  Reporte->SetOtrosDatos(S(Datos));
  // Marked as modified after the editor accepted the text; a cancelled edit returns before this.
  Reporte->Modificado();
}

void TFrmEditorRep::EditarScript(int Tipo) {
  if (!Reporte || !EditarGuion)
    return;
  // The expression or label text may still be unsaved in its box, and the script editor must start
  // from what the user sees.
  Confirmar();
  TRepCampo *F = Campo();
  TRepResumen *R = Resumen();
  QString Texto;
  switch (Tipo) {
  case 1: Texto = Q(Reporte->GetAlIniciar()); break;
  case 2: Texto = Q(Reporte->GetAlSeleccionar()); break;
  case 3: Texto = Q(Reporte->GetAlFinalizar()); break;
  // An expression needs a selected column, and a label's text a selected label; without it there
  // is nothing to edit.
  case 4: if (!F) return; Texto = Q(F->GetExpTeskal()); break;
  default: if (!R) return; Texto = Q(R->GetTexto()); break;
  }
  QStringList Columnas;
  for (int I = 0; I < lbColumnas->count(); ++I)
    Columnas << Q(Reporte->GetCampo(I)->GetAlias());
  // The column aliases go to the selection script and the column expression; the other scripts get
  // no list.
  if (!EditarGuion(Texto, Tipo, Tipo == 2 || Tipo == 4 ? &Columnas : nullptr))
    return;
  Protegido([&] {
    switch (Tipo) {
    case 1: Reporte->SetAlIniciar(S(Texto)); break;
    case 2: Reporte->SetAlSeleccionar(S(Texto)); break;
    case 3: Reporte->SetAlFinalizar(S(Texto)); break;
    case 4:
      F->SetExpTeskal(S(Texto));
      // The box is filled from what the column kept, so it agrees with the report and does not
      // count as typed text.
      edTeskal->setText(Q(F->GetExpTeskal()));
      break;
    default:
      R->SetTexto(S(Texto));
      meEtiRes->setPlainText(Q(R->GetTexto()));
      TextoItem(lbResumen, ResumenSel());
      break;
    }
  });
  MarcarGuiones();
}

// --- Saving and closing ----------------------------------------------------------------------------

void TFrmEditorRep::PreguntarGuardar(TReporte *R) {
  if (!R || R->GetGuardado())
    return;
  // Any answer but yes goes on without saving, so the callers continue in either case.
  if (Host().MsgConfirmar(Rtl::Fmt(RSRepModificado.Texto(), R->GetArchivo()), mrYes, false) == mrYes)
    Guardar(R);
}

void TFrmEditorRep::Guardar(TReporte *R) {
  if (!R)
    return;
  // A new report has no file of its own yet, so its first save asks for one.
  if (!R->GetEsNuevo())
    R->Guardar(R->GetArchivo());
  else
    GuardarComo(R);
  ActualizarAcciones();
}

void TFrmEditorRep::GuardarComo(TReporte *R) {
  if (!R || !ElegirGuardar)
    return;
  // A report never saved proposes its title in the documents folder.
  const QString Carpeta = R->GetEsNuevo() ? Q(MyDocumentsPath) : QFileInfo(Q(R->GetArchivo())).absolutePath();
  const QString Propuesto = QDir(Carpeta).filePath(Q(SoloElNombre(R->GetArchivo())));
  QString Archivo = ElegirGuardar(Propuesto);
  // Cancelling the choice returns before anything is written, and the report stays unsaved.
  if (Archivo.isEmpty())
    return;
  // The extension is added when the name has none: "ventas" becomes "ventas.rpz", while a name
  // with another suffix is kept as typed.
  if (QFileInfo(Archivo).suffix().isEmpty())
    Archivo += QStringLiteral(".rpz");
  R->Guardar(S(Archivo));
  if (R == Reporte)
    CargarEncabezado();
  ActualizarAcciones();
}

// Closing the dialog from its window frame arrives here, so it stores pending text and ends with
// the same result as the close command.
void TFrmEditorRep::reject() {
  Confirmar();
  done(mrCerrar);
}

int TFrmEditorRep::Ejecutar(const std::function<bool(QDialog &)> &Mostrar) {
  PageControl1->setCurrentIndex(PageControl1->currentIndex());
  if (Mostrar)
    Mostrar(*this);
  else
    exec();
  // What Mostrar returns is ignored; the dialog's own result decides, and anything other than
  // mrGenerar counts as closing.
  const int Resultado = result() == mrGenerar ? mrGenerar : mrCerrar;
  // Closed without generating, the report leaves the job; its window asks
  // to save it when it was modified.
  if (Resultado == mrCerrar && Reporte) {
    TReporte *R = Reporte;
    // Dropped before the report is removed, so a late signal from a control finds no report
    // instead of one that is going away.
    Reporte = nullptr;
    Proteger([&] { R->Eliminar(); });
  }
  return Resultado;
}
