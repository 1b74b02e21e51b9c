// ChildWin.cpp - the job window's sheets and inspectors, bound to the job,
// and the observer that keeps them in step with it.
#include "shell/ChildWin.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/Ubi.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/Ventanas.h"
#include "shell/CajaPintura.h"
#include "shell/FilasInspector.h"
#include "shell/Globales.h"
#include "shell/Guardia.h"
#include "shell/LienzoQt.h"
#include "shell/PilaDeshacer.h"
#include "reports/EditorRep.h"
#include "reports/ReporteImpreso.h"

#include "geometry/Dibujo.h"
#include "model/Cinta.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Objeto.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Reporte.h"
#include "model/Servicios.h"
#include "model/Calculo.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Totales.h"
#include "model/Unidades.h"
#include "model/UbiVix.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"
#include "optimiser/MotorVix.h"
#include "script/Teskal.h"
#include "script/TeskalNombres.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

// Binds a TVix job to the sheets, inspectors and drawing views of its window and keeps both sides
// in step. The constructor builds the widgets, makes the inspector rows, derives grid columns from
// them and then hooks the job's callbacks. Edits go through the grid and inspector callbacks into
// the job, whose notices return to VixAlModificar, which picks what to read again. Sincronizando
// stops selection echoes, ResultadosPendientes blanks the results grid until ColumnasPiezas has
// matched its columns to the pieces, and Calculando keeps readers off changing patterns.
// Desenlazar must take the hooks off before the widgets go.
const TCadenaRecurso RSTotales{"RSTotales", "Totales"};
const TCadenaRecurso RSAvisoPatrones{
    "RSAvisoPatrones", "Aquí se dibuja el patrón de corte actual.\n\nEscriba las piezas y los materiales y pulse "
                       "«Calcular patrones» (menú Solución, F4); cada patrón calculado se elige en la hoja Solución."};
const TCadenaRecurso RSAvisoUbis{
    "RSAvisoUbis", "Aquí se dibuja la ubicación de formas actual.\n\nAgregue una con «Adicionar» del menú Edición "
                   "(Ctrl+Ins) y llénela con «Ubicación...»; las que ya hay se eligen en la pestaña Ubicaciones del "
                   "inspector."};
const TCadenaRecurso RSAvisoReportes{
    "RSAvisoReportes", "Aquí se muestran los reportes del trabajo.\n\nCree uno con «Editar...» del menú Reporte o "
                       "abra uno guardado con «Abrir...»; «Patrones de Dravo», en el mismo menú, muestra los "
                       "patrones calculados."};
const TCadenaRecurso RSPiezasPatron{"RSPiezasPatron", "Piezas/Patrón"};

namespace {

// Maps an inspector row's style to that of the grid column made from it. A style without a case of
// its own, such as epSimple, becomes a plain editable column.
TEstiloCampo EstiloColumna(TEstiloProp E) {
  switch (E) {
  case epEllipsis:
    return ecEllipsis;
  case epLista:
    return ecLista;
  case epSiNo:
    return ecSiNo;
  case epSoloLectura:
    return ecSoloLectura;
  default:
    return ecSimple;
  }
}

// Property code of the quantity ordered, which the pieces grid compares with property 33 to colour
// the quantity obtained.
constexpr int32_t cCantidadPieza = 4;
// The first piece column of the results grid: the pattern's own columns come first.
constexpr int32_t cColumnasFijas = 16;
// Marks a results column as a piece column; the other bits are then the piece's number, not a
// property code. Piece 3 has the code 0x80000003, and masking the bit off gives 3 again. As an
// int32_t such a code is negative, so the tests on it are made unsigned.
constexpr uint32_t cBitPieza = 0x80000000u;

// Grid and inspector follow each other's selection; this flag breaks the circle
// and is cleared whatever happens.
struct TSincronizando {
  // The destructor clears the flag instead of restoring its former value. A second guard inside a
  // first would therefore drop the protection too early, so test the flag and return before making
  // one, as the users below do.
  bool &Bandera;
  explicit TSincronizando(bool &B) : Bandera(B) { Bandera = true; }
  ~TSincronizando() { Bandera = false; }
};

// The fixed columns of the results grid: caption, field name, category, width, style, zeros.
struct TColumnaFija {
  const char *Nombre;
  const char *NombreID;
  const char *Categoria;
  int32_t Ancho;
  TEstiloCampo Estilo;
  bool Nulos;
};
// EnlazarResultados adds these in this order as columns 0 to 15, and ColumnasPiezas counts on the
// piece columns starting right after them. A column added here needs cColumnasFijas raised with
// it. A null category means that the column opens none: "Largo" stands under the "Material" that
// the ID column before it opened.
const TColumnaFija ColumnasResultados[cColumnasFijas] = {
    {QT_TRANSLATE_NOOP("TChildWin", "ID"), "ID", QT_TRANSLATE_NOOP("TChildWin", "Patrón"), 60, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", nullptr, 70, ecEllipsis, false},
    {QT_TRANSLATE_NOOP("TChildWin", "ID"), "Material.ID", QT_TRANSLATE_NOOP("TChildWin", "Material"), 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "Material.Largo", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "Material.Ancho", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Código"), "Material.Codigo", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Descripción"), "Material.Desc", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Material"), "Material", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Grupo"), "Grupo", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Aprov"), "Aprov", QT_TRANSLATE_NOOP("TChildWin", "Resultados"), 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Sobra"), "Sobra", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Reuti"), "Reuti", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Area aprov"), "AreaAprov", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Area sobra"), "AreaSobra", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Area reuti"), "AreaReuti", nullptr, 70, ecSoloLectura, false},
    {QT_TRANSLATE_NOOP("TChildWin", "Repetición"), "Repeticion", nullptr, 70, ecEllipsis, true},
};

// Turns a dotted field name into its property code. A name that MascaraProp rejects gives 0
// instead of an exception, so one unknown name cannot stop the window from being built;
// LeerPropiedad and EscribirPropiedad do nothing for codes of 0 or less.
int32_t CodigoDe(const char *Nombre) {
  try {
    return MascaraProp(Nombre);
  } catch (const std::exception &) {
    return 0;
  }
}

} // namespace

// --- Construction ----------------------------------------------------------------------------

TChildWin::TChildWin(TVix &V, QWidget *Padre) : QWidget(Padre), Documento(V) {
  // Answers whether a view switch is on. The switches below avInspectores are stored as "hidden"
  // and the thumbnails as "without", so both are inverted here; an index that matches none of the
  // tests falls through to the thumbnails. It is set before the Aplicar methods run, which call
  // it.
  VistaMarcada = [](int32_t I) {
    const TEntorno &E = Globales().Entorno;
    if (I < avInspectores)
      return !E.GetVistaOculta(I);
    if (I == avInspectores)
      return E.GetInspectores();
    if (I == avInspDer)
      return E.GetInspectoresDerecha();
    return !E.GetSinMiniaturas();
  };
  CrearPartes();
  PilaDeshacer = std::make_unique<TPilaDeshacer>(Documento);
  // Rows and columns name their property by a dotted field name; the code is
  // asked once, before any column is made from a row.
  for (TMiInspector *Ins : Inspectores())
    Ins->AlLeerIDUsuario = [](const std::string &Nombre, int32_t &ID) { ID = CodigoDe(Nombre.c_str()); };

  // The rows must exist before EnlazarGrid, which makes the grid columns by walking the
  // inspector's rows. With the calls swapped the grids would keep only their ID column.
  CrearFilasItems();
  EnlazarGrid(InsPieza, sgPiezas, Documento.GetPiezas());
  EnlazarGrid(InsMaterial, sgMateriales, Documento.GetMateriales());
  EnlazarGrid(InsCinta, sgCintas, Documento.GetCintas());
  EnlazarGrid(InsGrupo, sgGrupos, Documento.GetGrupos());
  // Column 0 carries the number of its sheet, with which ActualizarFilas and the cell readers ask
  // whether that sheet hides its totals. It is set after EnlazarGrid because that clears the
  // columns.
  sgPiezas->Campos[0]->Tag = tbPiezas;
  sgMateriales->Campos[0]->Tag = tbMateriales;
  sgCintas->Campos[0]->Tag = tbCintas;
  sgGrupos->Campos[0]->Tag = tbGrupos;
  CrearFilasVix();
  CrearFilasPatron();
  // The design's 50 pixels were meant for a much smaller font: each
  // inspector's captions show whole, at their level, in the font in use.
  for (TMiInspector *Ins : {InsPieza, InsMaterial, InsCinta, InsGrupo, InsVix, InsPatron})
    AjustarAnchoNombres({Ins});
  EnlazarResultados();
  EnlazarUbis();
  EnlazarVix();
  for (TMiInspector *Ins : {InsPieza, InsMaterial, InsCinta, InsGrupo, InsVix, InsPatron, InsUbi})
    Ins->AlPulsarOpciones = [this, Ins](TPropiedad &P) { PulsarOpciones(Ins, P); };
  // A column of these grids holds the inspector row as its user code, so the property is fetched
  // from the inspector first. The grid's own view is handed along so that an editor opened by
  // PulsarOpciones belongs to the grid and not to the inspector.
  for (TMiGrid *G : {sgPiezas, sgMateriales, sgCintas, sgGrupos})
    G->AlPulsarEllipsis = [this, G](int32_t, TCampo &Campo) {
      if (TPropiedad *P = G->InspectorAsociado->Propiedad(Campo.GetIDUsuario()))
        PulsarOpciones(G->InspectorAsociado, *P, G->Vista());
    };
  sgResultados->AlPulsarEllipsis = [this](int32_t Fila, TCampo &Campo) {
    // The results columns hold property codes with a kind mask in the upper bits; the low byte
    // alone tells which editor to open.
    if ((Campo.GetIDUsuario() & 0xFF) == 14) {
      if (EditarRepeticion)
        EditarRepeticion();
    } else if ((Campo.GetIDUsuario() & 0xFF) == 108 && EditarOtrosDatos) {
      std::string Texto;
      // The text is read through the grid's own reader, edited in place, and written only when the
      // editor returns true. On a totals row PatronDeFila gives null and nothing is written.
      sgResultados->AlLeerCampo(Fila, Campo, Texto);
      if (EditarOtrosDatos(Texto))
        if (TPatron *P = PatronDeFila(Fila)) {
          TLoteCambios Lote(&Documento);
          EscribirPropiedad(P, Campo.GetIDUsuario(), Texto);
        }
    }
  };
  for (TMiInspector *Ins : {InsPieza, InsMaterial, InsPatron})
    Ins->AlDibujarItem = [this](TObjeto *Obj, QPainter &P, const QRect &R, bool Sel) { DibujarItem(P, R, Sel, Obj); };
  InsPieza->Tag = mpPieza;
  InsMaterial->Tag = mpMaterial;
  InsCinta->Tag = mpCinta;
  InsGrupo->Tag = mpGrupo;
  InsPatron->Tag = mpPatron;
  for (TMiGrid *G : {sgPiezas, sgMateriales, sgCintas, sgGrupos, sgResultados})
    G->AlCambiarAncho = [this, G](TCampo &C) {
      // ColumnasPiezas sets widths by program while it rebuilds. Without this test those would be
      // stored as if the user had dragged the columns.
      if (!ReconstruyendoColumnas)
        GuardarAncho(G, C);
    };

  // The job inspector has one entry with no object: its callbacks ignore the object they get and
  // read Documento directly. The entry must still exist and be selected for the inspector to have
  // something to show.
  InsVix->SetContadorObjetos(1);
  InsVix->SetObjeto(1, nullptr, "TVix");
  InsVix->SeleccionarRango(1, 1);

  // The job's device paints the pattern view; the window keeps two more,
  // one for the thumbnail and one for the inspectors' item pictures.
  DibujoPreview = std::make_unique<TDibujo>(&Documento);
  DibujoItems = std::make_unique<TDibujo>(&Documento);
  // The configuration is copied from the job's device first and the thumbnail state set
  // afterwards, so that the copy cannot undo it.
  DibujoPreview->CopiarConfig(*Documento.GetDibujo());
  DibujoPreview->Estado[odMiniatura] = true;
  DibujoItems->CopiarConfig(*Documento.GetDibujo());
  DibujoItems->Estado[odMiniatura] = true;

  // These callbacks capture this and live in the job, which may outlast the window. A hook added
  // here needs its reset in Desenlazar, or the job would call into a destroyed window. They come
  // after the widgets and the undo stack, which the handlers use.
  Documento.AlModificar = [this](TObjeto *O) { VixAlModificar(O); };
  Documento.AlCargar = [this] { VixAlCargar(); };
  Documento.AlCerrar = [this] { VixAlCerrar(); };
  Documento.AntesCalcular = [this](TMotorCalc *M) { VixAntesCalcular(M); };
  Documento.AlCalcular = [this](TMotorCalc *M) { VixAlCalcular(M); };
  Documento.AlInsertar = [this](TObjeto *O) { VixAlInsertar(O); };
  Documento.AlEliminar = [this](TObjeto *O) { VixAlEliminar(O); };
  Documento.AlAjustar = [this](TPatron *P) { VixAlAjustar(P); };
  Documento.LeeCambiaHoja = [this](int32_t &Codigo) { VixLeeCambiaHoja(Codigo); };
  Documento.LeeSeleccion = [this](TCole *Cole, TItemArray &Sel) { VixLeeSeleccion(Cole, Sel); };

  AplicarEntorno();
  AplicarMiniaturas();
  pcInspector->setCurrentIndex(tbPieza);
  MostrarHoja(tbPiezas);
  // The job may already hold items when the window is made, and their insertions were announced
  // before the hooks existed. The grids, the patterns and the report tabs are therefore filled
  // once by hand.
  for (TMiGrid *G : Grids())
    ActualizarFilas(G);
  ActualizarPatrones();
  for (int32_t I = 1; I <= Documento.GetReportes()->Contador(); ++I)
    InsertarPestana(Documento.GetReportes()->GetItem(I));
  ActualizarAvisos();
}

TChildWin::~TChildWin() {
  // The editor belongs to the frame, which ended its edit while the job
  // lived: it must not go down with this window.
  if (Acoplado)
    Acoplado->setParent(nullptr);
  CerrarSubgrupos();
  // Focus moves while the children go: the captions go with them.
  disconnect(Titulos);
  // Must come while the grids and inspectors are still alive, since it calls into them; QWidget
  // deletes the children only after this destructor body.
  Desenlazar();
  // The preview paints on the window's printer: it goes first.
  delete QRPreview1;
}

// Makes the widgets and puts them together, then connects their signals. The members created here
// have no usable value before this runs, so it has to come first among the constructor's building
// steps.
void TChildWin::CrearPartes() {
  auto Grid = [](const char *Nombre) {
    auto *G = new TMiGrid;
    G->setObjectName(Nombre);
    // The same context as in the QT_TRANSLATE_NOOP marks of the column and row tables. Those marks
    // leave the Spanish text untouched, so the translation has to be looked up later under this
    // name.
    G->ContextoTitulos = "TChildWin";
    return G;
  };
  auto Inspector = [](const char *Nombre) {
    auto *I = new TMiInspector;
    I->setObjectName(Nombre);
    I->ContextoTitulos = "TChildWin";
    return I;
  };
  auto Aviso = [](const char *Nombre, const TCadenaRecurso &Texto) {
    auto *L = new QLabel(QString::fromStdString(Texto.Texto()));
    L->setObjectName(Nombre);
    L->setAlignment(Qt::AlignCenter);
    L->setWordWrap(true);
    L->setMargin(24);
    // The notice lies over the paint box as its child. Clicks and drags must pass through it to
    // the view below.
    L->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The sheet's size is the drawing's: the notice takes what room there is.
    L->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return L;
  };
  auto PanelTitulo = [](const char *Nombre) {
    auto *L = new QLabel;
    L->setObjectName(Nombre);
    L->setFrameShape(QFrame::StyledPanel);
    L->setContentsMargins(4, 2, 4, 2);
    L->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return L;
  };

  spInspector = new QSplitter(Qt::Horizontal, this);
  spInspector->setObjectName("spInspector");
  pcVistas = new QTabWidget;
  pcVistas->setObjectName("pcVistas");
  sgPiezas = Grid("sgPiezas");
  sgMateriales = Grid("sgMateriales");
  sgCintas = Grid("sgCintas");
  sgGrupos = Grid("sgGrupos");
  sgResultados = Grid("sgResultados");
  sgReporte = Grid("sgReporte");
  // A report's columns carry the titles its design gives them.
  sgReporte->ContextoTitulos = nullptr;
  sgUbis = Grid("sgUbis");

  // Patterns: the view with its scroll bars under the pattern's caption.
  pnGrafico = new QWidget;
  pnGrafico->setObjectName("pnGrafico");
  pnTituloPatrones = PanelTitulo("pnTituloPatrones");
  pbPatron = new TCajaPintura;
  pbPatron->setObjectName("pbPatron");
  pbPatron->setCursor(Qt::PointingHandCursor);
  // A click gives the view the keys, which walk its cut tree or patterns.
  pbPatron->setFocusPolicy(Qt::ClickFocus);
  sbh = new QScrollBar(Qt::Horizontal);
  sbv = new QScrollBar(Qt::Vertical);
  sbh->setObjectName("sbh");
  sbv->setObjectName("sbv");
  auto *LG = new QGridLayout(pnGrafico);
  // The caption spans both columns of the grid layout; the view and the vertical bar share the row
  // below, and the horizontal bar takes the last row under the view only.
  LG->setContentsMargins(0, 0, 0, 0);
  LG->setSpacing(0);
  LG->addWidget(pnTituloPatrones, 0, 0, 1, 2);
  LG->addWidget(pbPatron, 1, 0);
  lbAvisoPatrones = Aviso("lbAvisoPatrones", RSAvisoPatrones);
  (new QVBoxLayout(pbPatron))->addWidget(lbAvisoPatrones);
  LG->addWidget(sbv, 1, 1);
  LG->addWidget(sbh, 2, 0);

  // Reports: one tab per report over its rows and the preview.
  auto *PaginaReportes = new QWidget;
  dtbReportes = new QTabBar;
  dtbReportes->setObjectName("dtbReportes");
  dtbReportes->setShape(QTabBar::RoundedSouth);
  pnTituloReportes = PanelTitulo("pnTituloReportes");
  CrearVistaPreliminar();
  auto *LR = new QVBoxLayout(PaginaReportes);
  LR->setContentsMargins(0, 0, 0, 0);
  LR->setSpacing(0);
  // Grid, preview and notice share the page with equal stretch, and showing or hiding them decides
  // which one fills it. ActualizarAvisos handles the notice and the tab bar, CargarHojaReporte and
  // QuitarReporte the grid.
  LR->addWidget(pnTituloReportes);
  LR->addWidget(sgReporte, 1);
  LR->addWidget(QRPreview1, 1);
  lbAvisoReportes = Aviso("lbAvisoReportes", RSAvisoReportes);
  LR->addWidget(lbAvisoReportes, 1);
  LR->addWidget(dtbReportes);

  // Placements: the view of the current placement.
  pnUbi = new QWidget;
  pnUbi->setObjectName("pnUbi");
  pnTituloUbis = PanelTitulo("pnTituloUbis");
  pbUbi = new TCajaPintura;
  pbUbi->setObjectName("pbUbi");
  pbUbi->setFocusPolicy(Qt::ClickFocus);
  auto *LU = new QVBoxLayout(pnUbi);
  LU->setContentsMargins(0, 0, 0, 0);
  LU->setSpacing(0);
  LU->addWidget(pnTituloUbis);
  LU->addWidget(pbUbi, 1);
  lbAvisoUbis = Aviso("lbAvisoUbis", RSAvisoUbis);
  (new QVBoxLayout(pbUbi))->addWidget(lbAvisoUbis);

  // Each grid sheet: its caption strip over the grid.
  auto HojaGrid = [&](TMiGrid *G, QLabel *&T, const char *Nombre, const QString &Titulo) {
    auto *Pagina = new QWidget;
    T = PanelTitulo(Nombre);
    T->setText(Titulo);
    auto *LH = new QVBoxLayout(Pagina);
    LH->setContentsMargins(0, 0, 0, 0);
    LH->setSpacing(0);
    LH->addWidget(T);
    LH->addWidget(G, 1);
    pcVistas->addTab(Pagina, Titulo);
  };
  // The order of the addTab calls is the numbering of the sheets: MostrarHoja passes a sheet
  // number straight to setCurrentIndex, and AplicarHojas to setTabVisible. A sheet moved or
  // inserted here must move in those constants and in the table of MostrarHoja as well.
  HojaGrid(sgPiezas, pnTituloPiezas, "pnTituloPiezas", tr("Piezas"));
  HojaGrid(sgMateriales, pnTituloMateriales, "pnTituloMateriales", tr("Materiales"));
  HojaGrid(sgCintas, pnTituloCintas, "pnTituloCintas", tr("Cintas"));
  HojaGrid(sgGrupos, pnTituloGrupos, "pnTituloGrupos", tr("Grupos"));
  HojaGrid(sgResultados, pnTituloSolucion, "pnTituloSolucion", tr("Solución"));
  pcVistas->addTab(pnGrafico, tr("Patrones"));
  pcVistas->addTab(PaginaReportes, tr("Reportes"));
  pcVistas->addTab(pnUbi, tr("Ubicaciones"));

  // The inspectors, with the thumbnail under them.
  pnInspector = new QWidget;
  pnInspector->setObjectName("pnInspector");
  Splitter1 = new QSplitter(Qt::Vertical, pnInspector);
  Splitter1->setObjectName("Splitter1");
  pcInspector = new QTabWidget;
  pcInspector->setObjectName("pcInspector");
  InsPieza = Inspector("InsPieza");
  InsMaterial = Inspector("InsMaterial");
  InsCinta = Inspector("InsCinta");
  InsGrupo = Inspector("InsGrupo");
  InsVix = Inspector("InsVix");
  InsPatron = Inspector("InsPatron");
  InsUbi = Inspector("InsUbi");
  InsForma = Inspector("InsForma");
  InsCon = Inspector("InsCon");
  twDravos = new QTreeWidget;
  twDravos->setObjectName("twDravos");
  twDravos->setHeaderHidden(true);
  twDravos->setColumnCount(1);
  // As with the sheets, the position of a tab is its number in the code that compares currentIndex
  // with tbPieza, tbMaterial and the others. AplicarInspectores also derives the view switch from
  // it.
  pcInspector->addTab(InsPieza, tr("Pieza"));
  pcInspector->addTab(InsMaterial, tr("Material"));
  pcInspector->addTab(InsCinta, tr("Cinta"));
  pcInspector->addTab(InsGrupo, tr("Grupo"));
  pcInspector->addTab(InsVix, tr("Vixorio"));
  pcInspector->addTab(InsPatron, tr("Patrón"));
  pcInspector->addTab(twDravos, tr("Dravos"));
  pcInspector->addTab(sgUbis, tr("Ubicaciones"));
  pcInspector->addTab(InsUbi, tr("Ubicación"));
  pcInspector->addTab(InsForma, tr("Forma"));
  pcInspector->addTab(InsCon, tr("Contorno"));
  pnPreview = new QWidget;
  pnPreview->setObjectName("pnPreview");
  pbPreview = new TCajaPintura;
  pbPreview->setObjectName("pbPreview");
  auto *LP = new QVBoxLayout(pnPreview);
  LP->setContentsMargins(0, 0, 0, 0);
  LP->addWidget(pbPreview);
  Splitter1->addWidget(pcInspector);
  Splitter1->addWidget(pnPreview);
  Splitter1->setStretchFactor(0, 3);
  Splitter1->setStretchFactor(1, 1);
  pnPreview->setMinimumHeight(80);
  auto *LI = new QVBoxLayout(pnInspector);
  LI->setContentsMargins(0, 0, 0, 0);
  LI->addWidget(Splitter1);

  spInspector->addWidget(pcVistas);
  spInspector->addWidget(pnInspector);
  spInspector->setStretchFactor(0, 3);
  spInspector->setStretchFactor(1, 1);
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(spInspector);
  int32_t Ancho = Globales().Entorno.GetAnchoInspector();
  // A stored width of 0 or less leaves the splitter to share the room by its stretch factors,
  // three parts to one.
  if (Ancho > 0)
    pnInspector->resize(Ancho, pnInspector->height());

  // Connected after the tabs were added, because QTabWidget announces a current tab as soon as the
  // first one goes in, when half of the widgets were still missing. MostrarHoja sets Hoja before
  // it moves the tab, so the test against Hoja keeps its own change from calling it again.
  connect(pcVistas, &QTabWidget::currentChanged, this, [this](int I) {
    if (I >= 0 && I != Hoja)
      MostrarHoja(I);
  });
  connect(pcInspector, &QTabWidget::currentChanged, this, [this](int) { pcInspectorChange(); });
  connect(dtbReportes, &QTabBar::tabBarClicked, this, [this](int I) { dtbReportesClick(I); });
  connect(twDravos, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Nuevo, QTreeWidgetItem *) {
    if (Sincronizando)
      return;
    TPatron *P = Documento.GetPatrones()->GetActual();
    if (!P)
      return;
    // A tree item keeps the address of its node as user data. PosicionDe turns it into the place
    // within the pattern's nodes; without a current item, 0 leaves the pattern with no current
    // node. The flag is up meanwhile, so a tree selection made in reply is ignored here.
    auto *Nodo = Nuevo ? static_cast<TDravo *>(Nuevo->data(0, Qt::UserRole).value<void *>()) : nullptr;
    TSincronizando Guardia(Sincronizando);
    TAutoCole *Nodos = P->GetDravos();
    Nodos->SetIDActual(Nodo ? Nodos->PosicionDe(Nodo) : 0);
    pbPatron->update();
  });
  // The sheet that holds the focus shows its caption in bold.
  Titulos = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Nuevo) { ActivarTitulos(Nuevo); });
  pbPatron->AlPintar = [this](QPainter &P) { PintarPatron(P); };
  pbPatron->AlCambiarTamano = [this] { AlCambiarTamanoPatron(); };
  pbPreview->AlPintar = [this](QPainter &P) { PintarPreview(P); };
  pbUbi->AlPintar = [this](QPainter &P) { PintarUbi(P); };
  pbUbi->AlPulsar = [this](QMouseEvent *) { pbUbi->setFocus(Qt::MouseFocusReason); };
  pbPreview->AlPulsar = [this](QMouseEvent *E) { pbPreviewMouseDown(E); };
  pbPreview->AlMover = [this](QMouseEvent *E) { pbPreviewMouseMove(E); };
  pbPatron->setAcceptDrops(true);
  pbPatron->AceptaSoltar = [this](const QMimeData *M) { return AceptaSoltar(M); };
  // Guarded so that a drop which fails shows its message instead of throwing through the paint
  // box's event handler.
  pbPatron->AlDejarCaer = [this](const QMimeData *M) { Proteger([&] { Soltar(M); }); };
  connect(sbh, &QScrollBar::valueChanged, this, [this](int Pos) { sbhScroll(Pos); });
  connect(sbv, &QScrollBar::valueChanged, this, [this](int Pos) { sbvScroll(Pos); });
  pbPatron->AlPulsar = [this](QMouseEvent *E) { pbPatronMouseDown(E); };
  pbPatron->AlMover = [this](QMouseEvent *E) { pbPatronMouseMove(E); };
  pbPatron->AlSoltar = [this](QMouseEvent *E) { pbPatronMouseUp(E); };
  pbPatron->AlEntrar = [this] { RatonDentro = true; };
  // Leaving the view also ends a press in progress, so that coming back with the button released
  // does not go on with an old drag.
  pbPatron->AlSalir = [this] {
    BotonPulsado = false;
    RatonDentro = false;
  };
  pbPatron->AlRueda = [this](QWheelEvent *E) { pbPatronWheel(E); };
}

// The list that the constructor, Desenlazar and RefrescarTodo walk. An inspector left out of it
// would keep its callbacks and object addresses after the window has let go of the job.
std::vector<TMiInspector *> TChildWin::Inspectores() const {
  return {InsVix, InsPieza, InsMaterial, InsCinta, InsGrupo, InsPatron, InsForma, InsCon, InsUbi};
}

// Takes the window off the job and the callbacks off the controls, leaving widgets that no longer
// read anything. The first call clears Enlazado, so later calls do nothing, and VixAlModificar
// tests the same flag. The job's hooks go first, so that nothing done below can come back as a
// notice.
void TChildWin::Desenlazar() {
  if (!Enlazado)
    return;
  Enlazado = false;
  Documento.AlModificar = nullptr;
  Documento.AlCargar = nullptr;
  Documento.AlCerrar = nullptr;
  Documento.AntesCalcular = nullptr;
  Documento.AlCalcular = nullptr;
  Documento.AlInsertar = nullptr;
  Documento.AlEliminar = nullptr;
  Documento.AlAjustar = nullptr;
  Documento.LeeCambiaHoja = nullptr;
  Documento.LeeSeleccion = nullptr;
  // An editor still open would commit into this window while it is being
  // destroyed: it closes unwritten, and the controls stop calling back.
  for (TMiGrid *G : {sgPiezas, sgMateriales, sgCintas, sgGrupos, sgResultados, sgReporte, sgUbis}) {
    G->CerrarEdicion();
    G->AlLeerCampo = nullptr;
    G->AlEscribirCampo = nullptr;
    G->ComienzaEscritura = nullptr;
    G->FinalizaEscritura = nullptr;
    G->AlCambiarSeleccion = nullptr;
    G->AlQuererAdicionar = nullptr;
    G->AlDibujarCampo = nullptr;
  }
  // The inspectors keep object addresses only for reading; none may be read now.
  for (TMiInspector *Ins : Inspectores()) {
    Ins->AlLeerProp = nullptr;
    Ins->AlEscribirProp = nullptr;
    Ins->ComienzaEscritura = nullptr;
    Ins->FinalizaEscritura = nullptr;
    Ins->AlSeleccionarObj = nullptr;
    Ins->AlActualizar = nullptr;
    // Emptied only after the callbacks are gone: dropping the entries can change the selection,
    // which would otherwise be reported to the job.
    Ins->SetContadorObjetos(0);
  }
  pbPatron->AlPintar = nullptr;
  pbPreview->AlPintar = nullptr;
  pbUbi->AlPintar = nullptr;
  // The tree items hold raw node addresses, just as the inspectors hold those of objects.
  twDravos->clear();
}

// --- Binding ---------------------------------------------------------------------------

void TChildWin::CrearFilasVix() {
  CrearFilasInspector(InsVix, {
                         {QT_TRANSLATE_NOOP("TChildWin", "Unidades"), nullptr, epCategoria, 0, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Medida"), nullptr, epCategoria, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Tipo"), "Config.oTipoUM", epLista, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Precisión"), "Config.oPrecisionUM", epLista, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Símbolo"), "Config.oSimboloUM", epLista, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Valor máximo"), "Config.oValorMaxUM", epSoloLectura, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Consumo"), nullptr, epCategoria, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Equivalencia uM"), "Config.oRazonEscalaUC", epSimple, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Símbolo UC"), "Config.oSimboloUC", epLista, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "CNC"), nullptr, epCategoria, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Equivalencia uM"), "Config.oFactorEscalaUG", epSimple, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Precisión UG"), "Config.oPrecisionUG", epLista, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Tecnología"), nullptr, epCategoria, 0, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Forma material"), "Config.oTipoDravo", epLista, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Distancia piezas"), "Config.oDistanciaPiezas", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Solapar piezas"), "Config.oSolaparPiezas", epSimple, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Sobrante mínimo"), "Config.oSobranteMin", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Dravo máximo"), "Config.oDravoMax", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Longitud de agarre"), "Config.oLongitudAgarre", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Niveles de dravo"), "Config.oNivelDravo", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Piezas por patrón"), "Config.oPiezasPatron", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Dravos por patrón"), "Config.oDravosPatron", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Rotar piezas"), "Config.oRotarPiezas", epSimple, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Reflejar formas"), "Config.oReflejarFormas", epSimple, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Rotación formas"), "Config.oRotacionFormas", epLista, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Agarre formas"), "Config.oAgarreFormas", epSimple, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Margen piezas"), "Config.oMargenPiezas", epLista, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Márgenes material"), nullptr, epCategoria, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Izquierdo"), "Config.oMargenIzq", epSimple, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Derecho"), "Config.oMargenDer", epSimple, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Inferior"), "Config.oMargenInf", epSimple, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Superior"), "Config.oMargenSup", epSimple, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Sobrante reutilizable"), nullptr, epCategoria, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Habilitar"), "Config.oSobranteReuti", epSimple, 2, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Largo mínimo"), "Config.oLargoReuti", epSimple, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Ancho mínimo"), "Config.oAnchoReuti", epSimple, 2, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Optimización"), nullptr, epCategoria, 0, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Minimizar"), "Config.oCriteOpt", epLista, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Nivel "), "Config.oNivelFinal", epSimple, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Mantener patrones"), "Config.oMantenerPatrones", epSimple, 1, true},
                         {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Resultados"), nullptr, epCategoria, 0, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Patrones"), "CantPatrones", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Area sobra"), "AreaSobra", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Area reuti"), "AreaReuti", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Aprov"), "Aprov", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Sobra"), "Sobra", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Reuti"), "Reuti", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Costo materiales"), "CostoMats", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Costo cintas"), "CostoCintas", epSoloLectura, 1, false},
                         {QT_TRANSLATE_NOOP("TChildWin", "Costo total"), "CostoTotal", epSoloLectura, 1, false},
                     });
}

// Makes the rows of the pattern inspector. Two kinds go beyond plain properties: names starting
// with "Dravo." are read from a node instead of the pattern, and rows ending in a negative number
// have no property at all, their text being computed by TextoNodo under that number. A new
// negative code needs its case there.
void TChildWin::CrearFilasPatron() {
  // The rows after "Semiproducto" are about the current node of the pattern,
  // or its root when no node is current.
  CrearFilasInspector(InsPatron, {
                            {QT_TRANSLATE_NOOP("TChildWin", "Repetición"), "Repeticion", epEllipsis, 0, true},
                            {QT_TRANSLATE_NOOP("TChildWin", "Material"), "Material", epSoloLectura, 0, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Grupo"), "Grupo", epSoloLectura, 0, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Ancho de dravo"), "AnchoDravo", epSoloLectura, 0, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Márgenes"), "Margenes", epSoloLectura, 0, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "OtrosDatos", epEllipsis, 0, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Semiproducto"), nullptr, epCategoria, 0, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Dravos"), nullptr, epSoloLectura, 1, false, -3},
                            {QT_TRANSLATE_NOOP("TChildWin", "Piezas"), nullptr, epSoloLectura, 1, false, -2},
                            {QT_TRANSLATE_NOOP("TChildWin", "Sobrantes reutilizables"), nullptr, epSoloLectura, 1, false, -34},
                            {QT_TRANSLATE_NOOP("TChildWin", "Dravo"), nullptr, epCategoria, 1, false, -4},
                            {QT_TRANSLATE_NOOP("TChildWin", "Dirección"), "Dravo.Dir", epLista, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Dimensión"), "Dravo.Dim", epSimple, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Opuesta"), "Dravo.DimO", epSoloLectura, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "ID Pieza"), "Dravo.IDPieza", epLista, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Rotar90"), "Dravo.Rotar90", epSiNo, 2, true},
                            {QT_TRANSLATE_NOOP("TChildWin", "CX"), "Dravo.CX", epSimple, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "CY"), "Dravo.CY", epSimple, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "IX"), "Dravo.IX", epSimple, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "IY"), "Dravo.IY", epSimple, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Margen"), "Dravo.Margen", epSimple, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Sobrante"), nullptr, epCategoria, 1, false, -16},
                            {QT_TRANSLATE_NOOP("TChildWin", "SX"), "Dravo.SX", epSoloLectura, 2, true},
                            {QT_TRANSLATE_NOOP("TChildWin", "SY"), "Dravo.SY", epSoloLectura, 2, true},
                            {QT_TRANSLATE_NOOP("TChildWin", "Origen"), nullptr, epCategoria, 1, false, -19},
                            {QT_TRANSLATE_NOOP("TChildWin", "OX"), "Dravo.OX", epSoloLectura, 2, true},
                            {QT_TRANSLATE_NOOP("TChildWin", "OY"), "Dravo.OY", epSoloLectura, 2, true},
                            {QT_TRANSLATE_NOOP("TChildWin", "Dimensiones"), nullptr, epCategoria, 1, false, -22},
                            {QT_TRANSLATE_NOOP("TChildWin", "Largo"), "Dravo.Largo", epSoloLectura, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Ancho"), "Dravo.Ancho", epSoloLectura, 2, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Area"), "Dravo.Area", epSoloLectura, 1, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Otros datos"), "Dravo.OtrosDatos", epEllipsis, 1, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Resultados"), nullptr, epCategoria, 0, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Area aprov"), "AreaAprov", epSoloLectura, 1, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Area sobra"), "AreaSobra", epSoloLectura, 1, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Area reuti"), "AreaReuti", epSoloLectura, 1, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Aprov"), "Aprov", epSoloLectura, 1, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Sobra"), "Sobra", epSoloLectura, 1, false},
                            {QT_TRANSLATE_NOOP("TChildWin", "Reuti"), "Reuti", epSoloLectura, 1, false},
                        });
}

// The texts of the pattern inspector's computed rows, for a node.
std::string TChildWin::TextoNodo(TDravo *N, int32_t Codigo) const {
  const TVix &V = Documento;
  bool Barras = V.GetEsBarras();
  switch (Codigo) {
  // Count, area, perimeter and list of pieces, joined by " / ". For bar jobs the perimeter is left
  // out, so the line has three parts instead of four.
  case -2: {
    std::string T = std::to_string(N->GetTotalPiezas()) + " / " + V.FormatArea(N->GetAreaAprov(), false);
    if (!Barras)
      T += " / " + V.FormatArea(N->GetPerimPiezas(), true);
    return T + " / " + N->GetListaPiezas();
  }
  case -3: return std::to_string(N->GetCantDravos()) + " / " + V.FormatArea(N->GetLongDravos(), true);
  // A node that is cut shows its cut list. Otherwise the text names what it is, tested in this
  // order: a piece, a placement, and failing both, a remainder.
  case -4:
    if (N->GetEsDravo())
      return N->GetListaDravo();
    return N->GetEsPieza() ? RSPieza.Texto() : N->GetEsUbi() ? RSUbicacion.Texto() : RSSobrante.Texto();
  case -16: return N->GetListaSobrantes();
  case -19: return N->GetListaOrigen();
  case -22: return N->GetListaDims();
  case -34: return std::to_string(N->GetCantReuti()) + " / " + V.FormatArea(N->GetAreaReuti(), false);
  default: return {};
  }
}

// Finds the heading row of the node by its computed code, so that rows can be added or moved in
// CrearFilasPatron without changing this. Gives -1 when there is no such row.
int32_t TChildWin::FilaDravo() const {
  for (int32_t I = 0; I < InsPatron->ContadorPropiedades(); ++I)
    if (InsPatron->Propiedad(I)->GetIDUsuario() == -4)
      return I;
  return -1;
}

// Ties an inspector, its grid and a collection together and rebuilds the grid's columns from the
// inspector's rows. Column 0 is the ID, made here; the others follow the order of the rows. The
// changes lie between ComenzarActualizacion and FinalizarActualizacion, so the grid is not laid
// out for each column.
void TChildWin::EnlazarGrid(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole) {
  Grid->InspectorAsociado = Ins;
  Grid->ColeccionAsociada = Cole;
  Ins->GridAsociado = Grid;
  Grid->Campos.ComenzarActualizacion();
  Grid->Campos.Limpiar();
  Grid->SetCategorizar(false);
  Grid->SetCamposFijos(1);
  TCampo *Id = Grid->Campos.Agregar();
  Id->SetNombre(TTeskal::NombreProp(0));
  Id->SetAncho(50);
  Grid->AnchoParaTitulo(*Id);
  Id->GuardarDefecto();
  std::string Categoria;
  // A heading row makes no column: its caption is kept and given to the next column made, then
  // cleared, so only the first column under a heading carries the category. Of two headings in a
  // row the later one wins. Rows whose code is 0 or less have no property and make no column
  // either.
  for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
    TPropiedad *P = Ins->Propiedad(I);
    if (P->GetContenedor()) {
      Categoria = P->GetNombre();
      continue;
    }
    if (P->GetIDUsuario() <= 0)
      continue;
    TCampo *C = Grid->Campos.Agregar();
    if (!Categoria.empty()) {
      C->SetCategoria(Categoria);
      Categoria.clear();
    }
    C->SetNombre(P->GetNombre());
    C->SetIDUsuario(I); // the inspector row, not the property code
    C->SetNulos(P->GetNulos());
    C->SetVisible(!OcultoPorDefecto(P->GetIDUsuario()));
    C->SetEstilo(EstiloColumna(P->GetEstilo()));
    Grid->AnchoParaTitulo(*C);
    C->GuardarDefecto();
  }
  Grid->Campos.FinalizarActualizacion();
  Grid->SetCategorizar(true);
  EnlazarEventos(Ins, Grid, Cole);
}

// Installs the callbacks that inspector and grid share. The grid reads and writes through the
// inspector's callbacks, so a value has one reader and one writer and both show the same text. The
// collection is captured by address and has to live as long as these callbacks, which Desenlazar
// removes.
void TChildWin::EnlazarEventos(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole) {
  // The check throws while a calculation runs, and it stands before ComenzarActualizacion so that
  // a refused edit leaves no update open in the job. Each write that does start is closed by
  // Finalizar.
  auto Comenzar = [this] {
    ComprobarEdicion();
    Documento.ComenzarActualizacion();
  };
  auto Finalizar = [this] { Documento.FinalizarActualizacion(); };

  Ins->AlAsignarObj = [](TObjeto *Obj, std::string &Desc) {
    if (auto *Item = dynamic_cast<TItem *>(Obj))
      Desc = Item->Referencia();
  };
  Ins->AlLeerProp = [this](TObjeto *Obj, TPropiedad &P, std::string &Valor) { Valor = LeerItem(Obj, P); };
  if (Ins == InsPieza || Ins == InsMaterial) {
    Ins->AlLeerLista = [this](TPropiedad &P, std::vector<std::string> &V) { LeerListaItem(P, V); };
    // The thumbnail draws what this inspector shows, so it follows its values.
    Ins->AlActualizar = [this, Ins] {
      if (pcInspector->currentIndex() == (Ins == InsPieza ? tbPieza : tbMaterial))
        pbPreview->update();
    };
  }
  Ins->AlColorearProp = [this](TObjeto *Obj, TPropiedad &P, QColor &F, QColor &T) { ColorearItem(Obj, P, F, T); };
  // The inspector's list callback is looked up when the grid asks. Only pieces and materials have
  // one; for edge bands and groups the list stays as it came.
  Grid->AlLeerLista = [Ins](TCampo &Campo, std::vector<std::string> &V) {
    if (Ins->AlLeerLista)
      if (TPropiedad *P = Ins->Propiedad(Campo.GetIDUsuario()))
        Ins->AlLeerLista(*P, V);
  };
  Ins->AlEscribirProp = [this](TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
    EscribirPropiedad(Obj, P.GetIDUsuario(), Valor);
  };
  Ins->ComienzaEscritura = [Comenzar](TPropiedad &) { Comenzar(); };
  Ins->FinalizaEscritura = [Finalizar](TPropiedad &) { Finalizar(); };
  // Takes the place of the constructor's resolver for this inspector. An unknown name leaves ID as
  // it came here, where CodigoDe would set it to 0.
  Ins->AlLeerIDUsuario = [](const std::string &Nombre, int32_t &ID) {
    try {
      ID = MascaraProp(Nombre);
    } catch (const std::exception &) {
    }
  };
  // From the inspector to the collection and the grid. An item's ID is its 1-based place, hence
  // also its grid row. The values are compared first so that an unchanged current item causes no
  // notice, and selecting something that is not an item leaves the collection without a current
  // one.
  Ins->AlSeleccionarObj = [this, Grid, Cole](TObjeto *Obj) {
    if (Sincronizando)
      return;
    TSincronizando Guardia(Sincronizando);
    if (auto *Item = dynamic_cast<TItem *>(Obj)) {
      if (Cole->GetIDActual() != Item->GetID())
        Cole->SetIDActual(Item->GetID());
      if (Grid->Row() != Item->GetID())
        Grid->SetRow(Item->GetID());
    } else if (Cole->GetIDActual() != 0) {
      Cole->SetIDActual(0);
    }
  };

  // Rows 1 to N are the items and the row after them serves two purposes. With N = 3, row 4 shows
  // "+" in the ID column while it is being edited as a new item, and otherwise the totals caption,
  // or nothing when this sheet hides its totals.
  Grid->AlLeerCampo = [this, Grid, Ins, Cole](int32_t Fila, TCampo &Campo, std::string &Valor) {
    int32_t N = Cole->Contador();
    bool Item = Fila >= 1 && Fila <= N;
    if (Campo.Indice() == 0) {
      if (Item)
        Valor = std::to_string(Cole->GetItem(Fila)->GetID());
      else if (Grid->EnEdicion() && Grid->Row() == Fila)
        Valor = "+"; // the row being appended
      else
        Valor = Globales().Entorno.GetOcultarTotales(Grid->Campos[0]->Tag) ? "" : RSTotales.Texto();
      return;
    }
    TPropiedad *P = Ins->Propiedad(Campo.GetIDUsuario());
    if (!P)
      return;
    if (Item) {
      // Exactly what the inspector shows.
      Ins->AlLeerProp(Cole->GetItem(Fila), *P, Valor);
      return;
    }
    // Beyond the items: the column's total, never the collection's items.
    if (N == 0)
      return;
    // Asked with the property code, not with the column's user code, which here is only the
    // inspector row. False asks for the value formatted for display.
    Variant Total;
    ValorTotal(Cole, P->GetIDUsuario(), Total, false);
    Valor = Total.ComoTexto();
  };
  // Writing below the last item appends one first. The range is then tested again, because the
  // count has changed: with 3 items a write to row 4 now finds item 4, while one to row 6 has
  // added an item but is dropped.
  Grid->AlEscribirCampo = [this, Grid, Ins, Cole](int32_t Fila, TCampo &Campo, const std::string &Valor) {
    if (Fila > Cole->Contador()) {
      TRangoCeldas S = Grid->Seleccion();
      if (S.Top != S.Bottom)
        return; // several rows reaching the append row: nothing is appended
      Cole->Agregar();
    }
    if (Fila < 1 || Fila > Cole->Contador())
      return;
    TPropiedad *P = Ins->Propiedad(Campo.GetIDUsuario());
    if (P && Ins->AlEscribirProp)
      Ins->AlEscribirProp(Cole->GetItem(Fila), *P, Valor);
  };
  Grid->ComienzaEscritura = Comenzar;
  Grid->FinalizaEscritura = Finalizar;
  Grid->AlCambiarSeleccion = [this, Grid] { SeleccionarDesdeGrid(Grid); };
  // Caught here and shown, so that a request made during a calculation gives a message and adds
  // nothing.
  Grid->AlQuererAdicionar = [this, Cole] {
    try {
      ComprobarEdicion();
      Cole->Agregar();
    } catch (const std::exception &Error) {
      Host().MsgError(Error.what());
    }
  };
  Grid->AlLeerIDUsuario = Ins->AlLeerIDUsuario;
  Grid->AlDibujarCampo = [this, Grid, Ins, Cole](int32_t Fila, TCampo &Campo, std::string &Valor, const QRect &R,
                                                  QPainter &Lienzo, bool, bool &Hecho) {
    // The totals row and the row being appended have no item behind them and keep the grid's own
    // drawing.
    if (Fila < 1 || Fila > Cole->Contador())
      return;
    TItem *Item = Cole->GetItem(Fila);
    if (!Item->GetActivo())
      Lienzo.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    TPropiedad *P = Campo.Indice() > 0 ? Ins->Propiedad(Campo.GetIDUsuario()) : nullptr;
    // The low byte drops the kind mask, so the same test serves the four collections. The ID
    // column has no property and gets -1, which matches none of the cases.
    int32_t Numero = P ? P->GetIDUsuario() & 0xFF : -1;
    if (Numero == 1 || Numero == 7) {
      DibujarCasilla(Grid, Valor, R, Lienzo, Hecho);
      return;
    }
    if (Numero == 33 && Cole == Documento.GetPiezas()) {
      // The quantity obtained against the one ordered.
      try {
        double Real = Item->GetProp(33).ComoDouble(), Orden = Item->GetProp(cCantidadPieza).ComoDouble();
        // Red when fewer were obtained than ordered, blue when more: 8 of 10 is red, 12 of 10
        // blue. The margin of 1e-9 keeps rounding from colouring an equal pair. The pen set here
        // replaces the grey of an inactive piece.
        if (Real < Orden - 1e-9)
          Lienzo.setPen(Qt::red);
        else if (Real > Orden + 1e-9)
          Lienzo.setPen(Qt::blue);
      } catch (const std::exception &) {
      }
    }
  };
}

// Binds the two inspectors that have no collection grid built from their rows: the job's own,
// which reads Documento, and the pattern's, which reads a pattern or one of its nodes. Both check
// for a running calculation before they open an update.
void TChildWin::EnlazarVix() {
  auto Resolver = [](const std::string &Nombre, int32_t &ID) { ID = CodigoDe(Nombre.c_str()); };
  InsVix->AlLeerIDUsuario = Resolver;
  InsVix->AlAsignarObj = [this](TObjeto *, std::string &Desc) { Desc = Documento.GetNombre(); };
  InsVix->AlLeerProp = [this](TObjeto *, TPropiedad &P, std::string &Valor) {
    int32_t Codigo = P.GetIDUsuario();
    Valor.clear();
    if (Codigo < 1)
      return;
    // A property that cannot be read leaves the text empty; the inspector reads its rows together,
    // and one failure must not stop the rest.
    try {
      Valor = Documento.Formato(Codigo, Documento.GetProp(Codigo), P.GetNulos());
    } catch (const std::exception &) {
    }
  };
  InsVix->AlEscribirProp = [this](TObjeto *, TPropiedad &P, const std::string &Valor) {
    ComprobarEdicion();
    // The typed text goes to the job as it is; any conversion or refusal happens in SetProp, whose
    // exception passes on to the inspector.
    Documento.SetProp(P.GetIDUsuario(), Variant(Valor));
  };
  InsVix->ComienzaEscritura = [this](TPropiedad &) {
    ComprobarEdicion();
    Documento.ComenzarActualizacion();
  };
  InsVix->FinalizaEscritura = [this](TPropiedad &) { Documento.FinalizarActualizacion(); };

  InsPatron->AlLeerIDUsuario = Resolver;
  InsPatron->AlAsignarObj = [](TObjeto *Obj, std::string &Desc) {
    if (auto *P = dynamic_cast<TPatron *>(Obj))
      Desc = P->Referencia();
  };
  InsPatron->AlLeerProp = [this](TObjeto *Obj, TPropiedad &P, std::string &Valor) {
    Valor.clear();
    auto *Pat = dynamic_cast<TPatron *>(Obj);
    int32_t Codigo = P.GetIDUsuario();
    // Patterns may be replaced during a calculation, so no row reads them then. Codes 0 and -1
    // also show nothing.
    if (!Pat || Codigo == 0 || Codigo == -1 || Calculando())
      return;
    try {
      // A node row reads the current node, or the root without one.
      TDravo *Nodo = Pat->GetActualORaiz();
      if (Codigo < 0) {
        Valor = Nodo ? TextoNodo(Nodo, Codigo) : std::string();
        return;
      }
      // The mpDravo bit sends the read to the node, with the code whole; a pattern without a node
      // gives an empty value. The bit is taken off only for Formato.
      Variant V = (Codigo & mpDravo) ? (Nodo ? Nodo->GetProp(Codigo) : Variant()) : Pat->GetProp(Codigo);
      Valor = Documento.Formato(Codigo & ~mpDravo, V, P.GetNulos());
    } catch (const std::exception &) {
    }
  };
  InsPatron->AlEscribirProp = [this](TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
    EscribirPatron(dynamic_cast<TPatron *>(Obj), P.GetIDUsuario(), Valor);
  };
  InsPatron->AlLeerLista = [this](TPropiedad &P, std::vector<std::string> &V) { LeerListaPatron(P, V); };
  InsPatron->AlColorearProp = [this](TObjeto *Obj, TPropiedad &P, QColor &F, QColor &T) { ColorearItem(Obj, P, F, T); };
  InsVix->AlLeerLista = [this](TPropiedad &P, std::vector<std::string> &V) { LeerListaVix(P, V); };
  InsPatron->ComienzaEscritura = [this](TPropiedad &) {
    ComprobarEdicion();
    Documento.ComenzarActualizacion();
  };
  InsPatron->FinalizaEscritura = [this](TPropiedad &) { Documento.FinalizarActualizacion(); };
  // Makes the selected pattern current and moves the results grid to it. The grid row is
  // GetIndFiltro, the place among the patterns shown, while the collection wants GetID, the place
  // among the whole set; the two differ once a filter hides patterns.
  InsPatron->AlSeleccionarObj = [this](TObjeto *Obj) {
    if (Sincronizando)
      return;
    TSincronizando Guardia(Sincronizando);
    auto *Pat = dynamic_cast<TPatron *>(Obj);
    if (Pat && !Pat->GetActivo())
      return; // a hidden pattern is never made current
    Documento.GetPatrones()->SetIDActual(Pat ? Pat->GetID() : 0);
    if (Pat)
      sgResultados->SetRow(Pat->GetIndFiltro());
  };
}

// Builds the fixed columns of the results grid and installs its callbacks. Unlike the grids of
// EnlazarGrid, its columns hold the property code itself, or a piece number marked with cBitPieza.
// The piece columns are not made here but by ColumnasPiezas, which may run again whenever the
// pieces change.
void TChildWin::EnlazarResultados() {
  sgResultados->InspectorAsociado = InsPatron;
  sgResultados->ColeccionAsociada = Documento.GetPatrones();
  InsPatron->GridAsociado = sgResultados;
  sgResultados->Campos.ComenzarActualizacion();
  sgResultados->Campos.Limpiar();
  sgResultados->SetCategorizar(false);
  sgResultados->SetCamposFijos(1);
  for (const TColumnaFija &F : ColumnasResultados) {
    TCampo *C = sgResultados->Campos.Agregar();
    C->SetNombre(F.Nombre);
    C->SetIDUsuario(CodigoDe(F.NombreID));
    if (F.Categoria)
      C->SetCategoria(F.Categoria);
    C->SetAncho(F.Ancho);
    C->SetEstilo(F.Estilo);
    C->SetNulos(F.Nulos);
    sgResultados->AnchoParaTitulo(*C);
    C->GuardarDefecto();
  }
  sgResultados->Campos[0]->Tag = tbSolucion;
  sgResultados->Campos.FinalizarActualizacion();
  sgResultados->SetCategorizar(true);

  sgResultados->AlLeerIDUsuario = [](const std::string &Nombre, int32_t &ID) { ID = CodigoDe(Nombre.c_str()); };
  sgResultados->AlLeerCampo = [this](int32_t Fila, TCampo &Campo, std::string &Valor) {
    Valor.clear();
    // While the columns are out of step with the pieces, a column could name a piece that is gone
    // or has another number. The cells stay empty until ColumnasPiezas has run.
    if (ResultadosPendientes || Calculando())
      return;
    // With F patterns shown, rows 1 to F are patterns, row F + 1 the totals and F + 2 the
    // percentages. For F = 5 these are rows 6 and 7.
    int32_t F = Documento.GetContadorFiltro();
    auto Codigo = static_cast<uint32_t>(Campo.GetIDUsuario());
    bool Pieza = (Codigo & cBitPieza) != 0;
    int32_t IDPieza = static_cast<int32_t>(Codigo & ~cBitPieza);
    try {
      if (TPatron *P = PatronDeFila(Fila)) {
        // The code goes to the pattern with its piece bit, which asks for the amount of that
        // piece. The result is plain text, since Formato knows property codes and not piece
        // numbers.
        Variant V = P->GetProp(static_cast<int32_t>(Codigo));
        Valor = Pieza ? V.ComoTexto() : Documento.Formato(static_cast<int32_t>(Codigo), V, Campo.GetNulos());
        return;
      }
      if (Globales().Entorno.GetOcultarTotales(tbSolucion))
        return;
      // The number is checked against the collection before use; a column of a piece that no
      // longer exists gets null and stays empty in the totals rows.
      TPieza *Pz = Pieza && IDPieza >= 1 && IDPieza <= Documento.GetPiezas()->Contador()
                       ? Documento.GetPiezas()->GetItem(IDPieza)
                       : nullptr;
      int32_t Num = static_cast<int32_t>(Codigo & 0xFF);
      if (Fila == F + 1) {
        if (Campo.Indice() == 0) {
          Valor = RSTotales.Texto();
        } else if (Pz) {
          // A setting chooses between property 34 and property 33 of the piece. AlDibujarCampo
          // below looks at the same setting, as it colours this row only when 33 is shown.
          Valor = (Globales().Entorno.GetRealVsOrden() ? Pz->GetProp(34) : Pz->GetProp(33)).ComoTexto();
        } else if (!Pieza && (Num == 14 || (Num >= 37 && Num <= 39))) {
          Variant T;
          ValorTotal(Documento.GetPatrones(), static_cast<int32_t>(Codigo), T, false);
          Valor = T.ComoTexto();
        }
      } else if (Fila == F + 2) {
        if (Campo.Indice() == 0) {
          Valor = RSTotales.Texto() + "(%)";
        } else if (Pz) {
          Valor = Documento.Formato(42, Pz->GetProp(42), false);
        } else if (!Pieza && Num >= 42 && Num <= 44) {
          Variant T;
          ValorTotal(Documento.GetPatrones(), static_cast<int32_t>(Codigo), T, false);
          Valor = T.ComoTexto();
        }
      }
    } catch (const std::exception &) {
      Valor.clear();
    }
  };
  sgResultados->AlEscribirCampo = [this](int32_t Fila, TCampo &Campo, const std::string &Valor) {
    int32_t Num = Campo.GetIDUsuario() & 0xFF;
    // Of the whole grid only codes 14 and 108 can be written. The piece bit is tested first,
    // because the number of a piece can end in the same low byte: piece 14 would otherwise pass
    // for property 14.
    if ((Campo.GetIDUsuario() & static_cast<int32_t>(cBitPieza)) || (Num != 14 && Num != 108))
      return;
    if (TPatron *P = PatronDeFila(Fila))
      EscribirPropiedad(P, Campo.GetIDUsuario(), Valor);
  };
  sgResultados->ComienzaEscritura = [this] {
    ComprobarEdicion();
    Documento.ComenzarActualizacion();
  };
  sgResultados->FinalizaEscritura = [this] { Documento.FinalizarActualizacion(); };
  sgResultados->AlCambiarSeleccion = [this] {
    if (Sincronizando)
      return;
    TRangoCeldas S = sgResultados->Seleccion();
    TSincronizando Guardia(Sincronizando);
    int32_t F = Documento.GetContadorFiltro();
    // Cut to the pattern rows, since the totals rows have no object in the inspector. With F = 5,
    // a selection of rows 4 to 7 selects 4 and 5. Only a single selected row changes the current
    // pattern.
    InsPatron->SeleccionarRango(std::max(S.Top, 1), std::min(S.Bottom, F));
    if (S.Top == S.Bottom)
      if (TPatron *P = PatronDeFila(S.Top))
        Documento.GetPatrones()->SetIDActual(P->GetID());
    // A piece column makes its piece current.
    if (TCampo *C = sgResultados->CampoVisible(sgResultados->Col()))
      if (auto Codigo = static_cast<uint32_t>(C->GetIDUsuario()); Codigo & cBitPieza) {
        int32_t ID = static_cast<int32_t>(Codigo & ~cBitPieza);
        if (ID >= 1 && ID <= Documento.GetPiezas()->Contador())
          Documento.GetPiezas()->SetIDActual(ID);
      }
  };
  sgResultados->AlDibujarCampo = [this](int32_t Fila, TCampo &Campo, std::string &, const QRect &, QPainter &Lienzo,
                                        bool, bool &) {
    if (ResultadosPendientes || Calculando())
      return;
    auto Codigo = static_cast<uint32_t>(Campo.GetIDUsuario());
    QColor Gris = palette().color(QPalette::Disabled, QPalette::Text);
    TPieza *Pz = nullptr;
    if (Codigo & cBitPieza) {
      int32_t ID = static_cast<int32_t>(Codigo & ~cBitPieza);
      if (ID >= 1 && ID <= Documento.GetPiezas()->Contador())
        Pz = Documento.GetPiezas()->GetItem(ID);
    }
    if (TPatron *P = PatronDeFila(Fila)) {
      TMaterial *M = P->GetMaterial();
      // Grey marks the material columns of a pattern whose material is inactive. Piece columns are
      // left out of the test, since their code holds a number: that of piece 52 would match the
      // low byte 52.
      if (((Codigo & mpMaterial) || (Codigo & 0xFF) == 52) && !(Codigo & cBitPieza) && M && !M->GetActivo())
        Lienzo.setPen(Gris);
      else if (Pz && !Pz->GetActivo())
        Lienzo.setPen(Gris);
      return;
    }
    if (!Pz)
      return;
    if (!Pz->GetActivo()) {
      Lienzo.setPen(Gris);
    } else if (Fila == Documento.GetContadorFiltro() + 1 && !Globales().Entorno.GetRealVsOrden()) {
      // In the first totals row property 34 decides the colour: below zero red, above zero blue.
      // The value is cut to a whole number, so -0.4 becomes 0 and keeps the normal pen. A property
      // that cannot be read counts as 0.
      int32_t Diferencia = 0;
      try {
        Diferencia = static_cast<int32_t>(Pz->GetProp(34).ComoDouble());
      } catch (const std::exception &) {
      }
      if (Diferencia < 0)
        Lienzo.setPen(Qt::red);
      else if (Diferencia > 0)
        Lienzo.setPen(Qt::blue);
    }
  };
}

// Binds the list of placements and the report grid. The list has no inspector of its own rows, so
// its columns are written out here and hold the property code directly, and its callbacks go
// straight to the collection.
void TChildWin::EnlazarUbis() {
  sgUbis->ColeccionAsociada = Documento.GetUbisVix();
  sgUbis->Campos.ComenzarActualizacion();
  sgUbis->Campos.Limpiar();
  sgUbis->SetCamposFijos(1);
  struct {
    const char *Nombre;
    int32_t Codigo, Ancho;
    TEstiloCampo Estilo;
  } const Columnas[] = {{QT_TRANSLATE_NOOP("TChildWin", "ID"), 0, 40, ecSoloLectura},
                        {QT_TRANSLATE_NOOP("TChildWin", "Descripción"), 6, 180, ecSimple},
                        {QT_TRANSLATE_NOOP("TChildWin", "Act"), 1, 40, ecSiNo}};
  for (const auto &D : Columnas) {
    TCampo *C = sgUbis->Campos.Agregar();
    C->SetNombre(D.Nombre);
    C->SetIDUsuario(D.Codigo);
    C->SetAncho(D.Ancho);
    C->SetEstilo(D.Estilo);
    // Only the yes/no column asks Formato for its null values; the others leave them blank.
    C->SetNulos(D.Codigo == 1);
    sgUbis->AnchoParaTitulo(*C);
    C->GuardarDefecto();
  }
  sgUbis->Campos.FinalizarActualizacion();
  TCole *Ubis = Documento.GetUbisVix();
  sgUbis->AlLeerCampo = [this, Ubis](int32_t Fila, TCampo &Campo, std::string &Valor) {
    Valor.clear();
    if (Fila < 1 || Fila > Ubis->Contador())
      return;
    try {
      TItem *U = Ubis->GetItem(Fila);
      Valor = Documento.Formato(Campo.GetIDUsuario(), U->GetProp(Campo.GetIDUsuario()), Campo.GetNulos());
    } catch (const std::exception &) {
    }
  };
  sgUbis->AlEscribirCampo = [this, Ubis](int32_t Fila, TCampo &Campo, const std::string &Valor) {
    if (Fila >= 1 && Fila <= Ubis->Contador())
      EscribirPropiedad(Ubis->GetItem(Fila), Campo.GetIDUsuario(), Valor);
  };
  sgUbis->ComienzaEscritura = [this] {
    ComprobarEdicion();
    Documento.ComenzarActualizacion();
  };
  sgUbis->FinalizaEscritura = [this] { Documento.FinalizarActualizacion(); };
  sgUbis->AlCambiarSeleccion = [this, Ubis] {
    TRangoCeldas S = sgUbis->Seleccion();
    // Exactly one selected row within the list becomes the current placement. Several rows, or
    // none, leave the job without a current one, and the placement view follows that.
    Ubis->SetIDActual(S.Top == S.Bottom && S.Top >= 1 && S.Top <= Ubis->Contador() ? S.Top : 0);
    if (AlCambiarEstado)
      AlCambiarEstado();
  };
  sgUbis->AlDibujarCampo = [this, Ubis](int32_t Fila, TCampo &Campo, std::string &Valor, const QRect &R,
                                        QPainter &Lienzo, bool, bool &Hecho) {
    if (Fila < 1 || Fila > Ubis->Contador())
      return;
    if (!Ubis->GetItem(Fila)->GetActivo())
      Lienzo.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    if ((Campo.GetIDUsuario() & 0xFF) == 1)
      DibujarCasilla(sgUbis, Valor, R, Lienzo, Hecho);
  };
  // This list has no associated inspector and ActualizarFilas does not serve it, so its first row
  // count is set here.
  sgUbis->SetContadorFilas(Ubis->Contador());

  // The report grid reads the current report's table.
  sgReporte->AlLeerCampo = [this](int32_t Fila, TCampo &Campo, std::string &Valor) {
    Valor.clear();
    TReporte *R = ReporteMostrado;
    // The table is read only once it has rows. ReporteMostrado is set to null when its report
    // goes, so the grid never reads through a stale address.
    if (!R || R->GetContadorFila() == 0 || Fila < 1)
      return;
    // Rows past the detail rows are read by the column's place among the visible columns.
    int32_t Col = Fila > R->GetContadorReg() ? Campo.IndiceVisible() : Campo.Indice();
    try {
      Valor = R->GetTablaF(Fila, Col);
    } catch (const std::exception &) {
    }
  };
  sgReporte->AlCambiarSeleccion = [this] {
    if (AlCambiarEstado)
      AlCambiarEstado();
  };
}

// Draws a true value as a ticked box and reports it through Hecho, so that the grid adds no text
// of its own. For a false value, or a text that is no yes or no, Hecho stays as it came and the
// emptied text makes the grid draw a blank cell.
void TChildWin::DibujarCasilla(TMiGrid *Grid, std::string &Valor, const QRect &R, QPainter &Lienzo, bool &Hecho) {
  bool Verdad = false;
  if (!TryTextoABool(Valor, Verdad) || !Verdad) {
    Valor.clear(); // a false cell is drawn empty
    return;
  }
  // A box of 11 pixels, 3 from the left edge and centred in height: in a row 21 high it starts 5
  // below the top. The tick is two lines that meet at the bottom centre.
  QRect Caja(R.left() + 3, R.top() + (R.height() - 11) / 2, 11, 11);
  Lienzo.save();
  Lienzo.setPen(Grid->isEnabled() ? palette().color(QPalette::Text) : palette().color(QPalette::Mid));
  Lienzo.drawRect(Caja);
  Lienzo.drawLine(Caja.left() + 2, Caja.center().y(), Caja.center().x(), Caja.bottom() - 2);
  Lienzo.drawLine(Caja.center().x(), Caja.bottom() - 2, Caja.right() - 2, Caja.top() + 2);
  Lienzo.restore();
  Hecho = true;
}

// --- Reading and writing -----------------------------------------------------------------

std::string TChildWin::LeerPropiedad(TObjeto *Obj, TPropiedad &Prop) {
  // A null object, or a code of 0 or less such as a heading's, reads as empty text.
  int32_t Codigo = Prop.GetIDUsuario();
  if (!Obj || Codigo <= 0)
    return {};
  try {
    return Documento.Formato(Codigo, Obj->GetProp(Codigo), Prop.GetNulos());
  } catch (const std::exception &) {
    return {}; // a value that cannot be read now shows nothing
  }
}

// The common way in for an edit. The check for a calculation comes first, so it throws even when
// there would be nothing to write. The text is passed unconverted and the object decides what it
// accepts.
void TChildWin::EscribirPropiedad(TObjeto *Obj, int32_t Codigo, const std::string &Texto) {
  ComprobarEdicion();
  if (!Obj || Codigo <= 0)
    return;
  Obj->SetProp(Codigo, Variant(Texto));
}

// While the job closes or a calculation is launched, the patterns may change
// under a reader: the results and the pattern views show nothing.
bool TChildWin::Calculando() const { return Documento.Tiene(eCerrando | eOptimizando); }

// Refuses an edit while a calculation is under way. It tests other states than Calculando, which
// asks whether the patterns may be read: a job that is closing is not refused here, and one in
// eCalculando may still be read there.
void TChildWin::ComprobarEdicion() const {
  if (Documento.Tiene(eOptimizando | eCalculando))
    throw EVix(RSFinalizarCalculo.Texto());
}

// Finds the job's total for one column. The collection gives the kind mask that turns a bare
// property code into a full one, so callers may pass the code with or without it. Valor is left
// empty when the collection has no mask here, when the property has no total, or when computing it
// fails.
void TChildWin::ValorTotal(TCole *Cole, int32_t Codigo, Variant &Valor, bool Crudo) {
  Valor = Variant();
  int32_t Mascara = Cole == Documento.GetPiezas()       ? mpPieza
                    : Cole == Documento.GetMateriales() ? mpMaterial
                    : Cole == Documento.GetGrupos()     ? mpGrupo
                    : Cole == Documento.GetPatrones()   ? mpPatron
                    : Cole == Documento.GetCintas()     ? mpCinta
                                                        : 0;
  if (Mascara == 0)
    return;
  TVix::TTotal K = TVix::TotalVix(Codigo | Mascara);
  if (K == TVix::toNinguno)
    return;
  try {
    // Crudo asks for the bare value; the job's parameter has the opposite sense, hence the
    // negation.
    Valor = Documento.Total(K, !Crudo, false);
  } catch (const std::exception &) {
    Valor = Variant();
  }
}

// Orders texts by the number that follows their first percent sign: for "A %45.5" and "B %30" the
// result is -1, which puts A first. When either text has no sign, or no number after it, or the
// two differ by at most 1e-9, the result is 0.
int32_t TChildWin::CompararPorcentaje(const std::string &A, const std::string &B) {
  auto Numero = [](const std::string &S, double &N) {
    size_t P = S.find('%');
    if (P == std::string::npos)
      return false;
    const char *Inicio = S.c_str() + P + 1;
    char *Fin = nullptr;
    N = std::strtod(Inicio, &Fin);
    return Fin != Inicio;
  };
  double NA = 0, NB = 0;
  if (!Numero(A, NA) || !Numero(B, NB) || std::fabs(NA - NB) <= 1e-9)
    return 0;
  return NA > NB ? -1 : 1; // the larger first
}

// Gives the pattern behind a results row, or null for the title, the totals rows and anything
// outside. It asks the inspector rather than the collection because the inspector holds just the
// patterns shown, indexed by row.
TPatron *TChildWin::PatronDeFila(int32_t Fila) const {
  if (Fila < 1 || Fila > InsPatron->GetContadorObjetos())
    return nullptr;
  return dynamic_cast<TPatron *>(InsPatron->GetObjeto(Fila));
}

// Brings the piece columns of the results grid in line with the pieces: existing columns are
// reused, missing ones added and surplus ones removed. Nothing happens while the job closes or
// optimises, nor when called again from within; ResultadosPendientes then stays set for a later
// call.
void TChildWin::ColumnasPiezas() {
  if (Documento.Tiene(eCerrando | eOptimizando) || ReconstruyendoColumnas)
    return;
  ReconstruyendoColumnas = true;
  // Clears the flag on every way out, an exception included. Left set, it would block later
  // rebuilds and the saving of column widths.
  struct TFin {
    TChildWin *W;
    ~TFin() {
      W->ReconstruyendoColumnas = false;
    }
  } Fin{this};
  TCampos &Campos = sgResultados->Campos;
  Campos.ComenzarActualizacion();
  int32_t K = 0;
  try {
    TPiezas *Piezas = Documento.GetPiezas();
    bool Ocultar = Globales().Entorno.GetOcultarAnuladas();
    TFieldConfig *Mascara = Globales().Mascaras.Buscar(0);
    for (int32_t I = 1; I <= Piezas->Contador(); ++I) {
      TPieza *P = Piezas->GetItem(I);
      // A hidden piece gets no column, and K, which counts the columns, does not advance. With
      // pieces 1 to 3 and the second hidden, column 16 shows piece 1 and column 17 piece 3.
      if (Ocultar && !(P->GetReal().ComoDouble() > 0))
        continue;
      int32_t Indice = cColumnasFijas + K;
      TCampo *C = Indice < Campos.Contador() ? Campos[Indice] : Campos.Agregar();
      auto Codigo = static_cast<int32_t>(static_cast<uint32_t>(I) | cBitPieza);
      // Only a column that names another piece, or was no piece column yet, is set up again. The
      // bit needs its own test, since a column with the plain code 3 would otherwise pass for
      // piece 3. The title is set for each one, as a piece may have changed its name.
      if ((static_cast<uint32_t>(C->GetIDUsuario()) & ~cBitPieza) != static_cast<uint32_t>(I) ||
          !(static_cast<uint32_t>(C->GetIDUsuario()) & cBitPieza)) {
        C->SetIDUsuario(Codigo);
        C->SetEstilo(ecSoloLectura);
        C->SetCategoria(K == 0 ? "-" + RSPiezasPatron.Texto() : std::string());
      }
      C->SetNombre(P->Referencia());
      if (Mascara && Mascara->GetAncho() > 0)
        C->SetAncho(Mascara->GetAncho());
      ++K;
    }
    // Removed from the end, so the indexes of the columns still in use do not shift.
    while (Campos.Contador() > cColumnasFijas + K)
      Campos.Eliminar(Campos.Contador() - 1);
  } catch (...) {
    // The update is closed on this path as well, before the exception goes on; otherwise the grid
    // would be left in the middle of an update.
    Campos.FinalizarActualizacion();
    throw;
  }
  Campos.FinalizarActualizacion();
  // Cleared before the grid is refreshed, because its cells read as empty while the mark is up.
  ResultadosPendientes = false;
  sgResultados->Refrescar();
  if (AlColumnasResultados)
    AlColumnasResultados();
}

// --- The change observer ---------------------------------------------------------------------

TMiGrid *TChildWin::GridDe(const TCole *Cole) const {
  if (!Cole)
    return nullptr;
  if (Cole == Documento.GetPiezas())
    return sgPiezas;
  if (Cole == Documento.GetMateriales())
    return sgMateriales;
  if (Cole == Documento.GetCintas())
    return sgCintas;
  if (Cole == Documento.GetGrupos())
    return sgGrupos;
  return nullptr;
}

namespace {
// The job's placement that a pole or a pole collection belongs to.
TUbiVix *UbiDe(TObjeto *Obj) {
  // A pole leads to its placement directly, a pole collection through its owner. The result is
  // null when that placement is not one of the job's kind.
  if (auto *P = dynamic_cast<TPolo *>(Obj))
    return dynamic_cast<TUbiVix *>(P->GetUbi());
  if (auto *C = dynamic_cast<TPolos *>(Obj))
    return dynamic_cast<TUbiVix *>(C->GetOwner());
  return nullptr;
}
} // namespace

// Receives the job's notices and refreshes what shows the object named. The open inspectors of
// placements and shapes are served first without ending the search. The chain after them runs from
// particular to general: a group is also an item, so its branch must stand before the one for
// items, or the grids that show its name would stay as they were.
void TChildWin::VixAlModificar(TObjeto *Obj) {
  if (!Enlazado)
    return;
  // A notice without an object concerns the job's own data, which only the job inspector and the
  // window's status show.
  if (!Obj) {
    InsVix->Actualizar(0);
    if (AlCambiarEstado)
      AlCambiarEstado();
    return;
  }
  // The placement inspector reads the edited poles: any change of them, or
  // of the current one, makes its values stale.
  if (InsUbi->GetContadorObjetos() > 0 && (dynamic_cast<TPolo *>(Obj) || dynamic_cast<TPolos *>(Obj) ||
                                           dynamic_cast<TUbi *>(Obj) || dynamic_cast<TItemActual *>(Obj)))
    InsUbi->Actualizar(0);
  // The edited shape, its contours, their segments and references: the shape
  // and contour inspectors read them again; contours come and go as a whole.
  if (InsForma->GetContadorObjetos() > 0 || InsCon->GetContadorObjetos() > 0 || FormaEditada) {
    TForma *F = FormaEditada ? FormaEditada() : nullptr;
    if (F && Obj == F->GetContornos())
      RecargarContornos();
    else if (dynamic_cast<TItemGeom *>(Obj) || dynamic_cast<TOwnedCole *>(Obj)) {
      InsForma->Actualizar(0);
      InsCon->Actualizar(0);
    }
  }
  // The object is the holder of a collection's current item, not an item: nothing has changed its
  // values, so the grids need no new reading and CambioActual moves the selection.
  if (dynamic_cast<TItemActual *>(Obj)) {
    CambioActual(Obj);
    // The status text names the current item ("Pieza 3 de 10").
    if (AlCambiarEstado)
      AlCambiarEstado();
    return;
  }
  TPatrones *Patrones = Documento.GetPatrones();
  if (Obj == Documento.GetUbisVix()) {
    sgUbis->SetContadorFilas(Documento.GetUbisVix()->Contador());
    sgUbis->Refrescar();
  } else if (auto *U = dynamic_cast<TUbiVix *>(Obj)) {
    sgUbis->RefrescarFila(U->GetID());
    if (U == Documento.GetUbisVix()->GetActual())
      MostrarUbi(U);
  } else if (TUbiVix *Duena = UbiDe(Obj)) {
    // Poles come and go (a placement calculation writes them back): the
    // placement they belong to is drawn again.
    sgUbis->RefrescarFila(Duena->GetID());
    if (Duena == Documento.GetUbisVix()->GetActual())
      MostrarUbi(Duena);
  } else if (TMiGrid *Grid = GridDe(dynamic_cast<TCole *>(Obj))) {
    ActualizarFilas(Grid);
    // The piece columns of the results no longer fit. They are rebuilt by ActualizarPatrones and
    // not here, and the cells stay blank until then.
    if (Grid == sgPiezas)
      ResultadosPendientes = true;
  } else if (Obj == Patrones) {
    ActualizarPatrones();
  } else if (Obj == static_cast<TObjeto *>(Documento.GetUpdateRect())) {
    RepintarArea();
  } else if (Obj == Documento.GetObjetoTotales() || Obj == static_cast<TObjeto *>(Documento.GetUnidades()) ||
             Obj == static_cast<TObjeto *>(Documento.GetSalida())) {
    RefrescarTodo();
  } else if (Obj == static_cast<TObjeto *>(Documento.GetTecnologia())) {
    // Whether the job cuts bars or sheets decides which tabs can be shown, so a change of
    // technology goes over both tab sets again.
    AjustarVistaBarras(Documento.GetEsBarras());
    AplicarHojas();
    AplicarInspectores();
    InsVix->Actualizar(0);
  } else if (Obj == static_cast<TObjeto *>(Documento.GetCalculo())) {
    InsVix->Actualizar(0);
  } else if (auto *P = dynamic_cast<TPatron *>(Obj)) {
    // A pattern outside the job's collection, or one hidden by the filter, has no row here and is
    // passed over.
    if (P->GetCole() == Patrones && P->GetActivo()) {
      int32_t I = P->GetIndFiltro();
      sgResultados->RefrescarFila(I);
      // The entry is set again before it is read, so that the row works with this address and not
      // with an earlier one.
      InsPatron->SetObjeto(I, P, P->ClassName());
      InsPatron->Actualizar(I);
      if (P == Patrones->GetActual())
        MostrarPatron(P);
    }
  } else if (auto *G = dynamic_cast<TGrupo *>(Obj)) {
    ActualizarItem(G, sgGrupos);
    // Pieces and materials show the group they belong to, so both are read again along with the
    // group's own row.
    InsPieza->Actualizar(0);
    InsMaterial->Actualizar(0);
    sgPiezas->Refrescar();
    sgMateriales->Refrescar();
    pbPatron->update();
    pbUbi->update();
  } else if (auto *Item = dynamic_cast<TItem *>(Obj)) {
    if (TMiGrid *Grid = GridDe(Item->GetCole()))
      ActualizarItem(Item, Grid);
  }
  if (AlCambiarEstado)
    AlCambiarEstado();
}

// A collection's current item changed: the views of that kind follow it.
void TChildWin::CambioActual(TObjeto *Holder) {
  // An unchecked cast: the caller must have made sure that the object is a TItemActual, as
  // VixAlModificar does.
  TCole *Cole = static_cast<TItemActual *>(Holder)->GetCole();
  if (!Cole)
    return;
  if (Cole == Documento.GetUbisVix()) {
    auto *U = Documento.GetUbisVix()->GetActual();
    if (U && !Sincronizando) {
      TSincronizando Guardia(Sincronizando);
      sgUbis->SetRow(U->GetID());
    }
    MostrarUbi(U);
    return;
  }
  if (Cole == Documento.GetPatrones()) {
    TPatron *P = Documento.GetPatrones()->GetActual();
    // The pattern's material becomes current as well, provided it belongs to a collection. This
    // comes back into this method for the materials, so it is done before the guard below is
    // taken; with the flag up, the material's own views would not move.
    if (P && P->GetMaterial() && !Sincronizando && P->GetMaterial()->GetCole())
      Documento.GetMateriales()->SetIDActual(P->GetMaterial()->GetID());
    if (!Sincronizando) {
      TSincronizando Guardia(Sincronizando);
      // The row among the patterns shown; without a current pattern it is 0, and the results grid
      // then stays on its row.
      int32_t I = P ? P->GetIndFiltro() : 0;
      InsPatron->SeleccionarRango(I, I);
      if (I > 0)
        sgResultados->SetRow(I);
    }
    EncajarPendiente = true;
    MostrarPatron(P);
    return;
  }
  // Only the nodes of the current pattern are on view; a change in those of another pattern does
  // not match and falls through.
  if (TPatron *P = Documento.GetPatrones()->GetActual(); P && Cole == P->GetDravos()) {
    SeleccionarNodo(P->DravoActual());
    pbPatron->update();
    return;
  }
  if (Cole == Documento.GetReportes()) {
    CargarHojaReporte(Documento.GetReportes()->GetActual());
    return;
  }
  // A new current segment of the contour the contour inspector shows alone:
  // the inspector reads it again and the thumbnail marks it instead of the last.
  if (InsCon->HayUnico())
    if (auto *C = dynamic_cast<TContorno *>(InsCon->GetObjeto(InsCon->Primero())); C && Cole == C->GetSegmentos()) {
      InsCon->Refrescar();
      SegmentoResaltado = nullptr;
      ResaltarSegmento(dynamic_cast<TSegmento *>(Cole->GetItem(Cole->GetIDActual())));
      return;
    }
  // The thumbnail shows the current piece or material.
  if ((Cole == Documento.GetPiezas() && pcInspector->currentIndex() == tbPieza) ||
      (Cole == Documento.GetMateriales() && pcInspector->currentIndex() == tbMaterial))
    pbPreview->update();
  TMiGrid *Grid = GridDe(Cole);
  TMiInspector *Ins = Grid ? Grid->InspectorAsociado : nullptr;
  if (!Ins)
    return;
  int32_t ID = Cole->GetIDActual();
  // A piece or material of a group makes that group current too.
  if (ID >= 1 && (Cole == Documento.GetPiezas() || Cole == Documento.GetMateriales()) && !Sincronizando) {
    TItem *Item = Cole->GetItem(ID);
    Variant G;
    try {
      // The property gives the group as an object inside a Variant. A failed read or a piece
      // without a group leaves it empty, the cast gives null and no group is selected. The group
      // must also be in the job's own collection for its ID to mean a place there.
      G = Item->GetProp(53);
    } catch (const std::exception &) {
    }
    if (auto *Grupo = dynamic_cast<TGrupo *>(G.GetObjeto()))
      if (Grupo->GetCole() == Documento.GetGrupos())
        Documento.GetGrupos()->SetIDActual(Grupo->GetID());
  }
  // Only a different current item moves the inspector: selecting there sets
  // the current item again, which would notify without end.
  if (Sincronizando || ID < 1 || (Ins->HayUnico() && Ins->Primero() == ID))
    return;
  TSincronizando Guardia(Sincronizando);
  Ins->SeleccionarRango(ID, ID);
  Grid->SetRow(ID);
}

// Loads a grid and its inspector again from their collection, as needed when items come, go or
// change places. A changed value in one item takes the shorter way through ActualizarItem.
void TChildWin::ActualizarFilas(TMiGrid *Grid) {
  TCole *Cole = Grid->ColeccionAsociada;
  TMiInspector *Ins = Grid->InspectorAsociado;
  int32_t N = Cole->Contador();
  // Every entry again, from none: after a deletion, a sort or a move the
  // inspector's addresses would otherwise name items that moved or no longer
  // exist, and its object list draws each object it holds.
  Ins->SetContadorObjetos(0);
  Ins->SetContadorObjetos(N);
  for (int32_t I = 1; I <= N; ++I) {
    TItem *Item = Cole->GetItem(I);
    Ins->SetObjeto(I, Item, Item->ClassName());
  }
  Ins->DibujarIconos(1, N);
  // One row more than there are items when the sheet shows its totals. Refreshed after the count
  // is set, so that no row is read that is about to go.
  bool Totales = !Globales().Entorno.GetOcultarTotales(Grid->Campos[0]->Tag);
  Grid->SetContadorFilas(N + (Totales ? 1 : 0));
  Grid->Refrescar();
  Ins->Actualizar(0);
  // Emptying the inspector also lost its selection; the grid has kept its own and gives it back.
  SeleccionarDesdeGrid(Grid);
}

void TChildWin::ActualizarItem(TItem *Item, TMiGrid *Grid) {
  int32_t ID = Item->GetID();
  Grid->RefrescarFila(ID);
  Grid->RefrescarFila(Grid->ColeccionAsociada->Contador() + 1); // the totals row
  TMiInspector *Ins = Grid->InspectorAsociado;
  Ins->SetObjeto(ID, Item, Item->ClassName());
  // Only when the list holds this item: other entries may wait for their collection's turn.
  if (Ins->GetContadorObjetos() == Grid->ColeccionAsociada->Contador())
    Ins->DibujarIconos(ID, ID);
  Ins->Actualizar(ID);
}

// The filtered patterns are the pattern inspector's objects and the results rows.
void TChildWin::ActualizarPatrones() {
  TPatrones *Patrones = Documento.GetPatrones();
  // During a calculation the list is emptied and not filled, so the inspector holds no address of
  // a pattern that the engine may replace.
  int32_t F = Calculando() ? 0 : Documento.GetContadorFiltro();
  InsPatron->SetContadorObjetos(0); // no entry may keep a pattern that is gone
  InsPatron->SetContadorObjetos(F);
  for (int32_t I = 1; I <= Patrones->Contador() && F > 0; ++I) {
    // Each pattern goes to the entry named by its GetIndFiltro. If patterns 1, 3 and 4 are shown
    // with the indexes 1, 2 and 3, entry 2 holds pattern 3. An index outside 1 to F is left out
    // instead of writing past the list.
    TPatron *P = Patrones->GetItem(I);
    if (P->GetActivo() && P->GetIndFiltro() >= 1 && P->GetIndFiltro() <= F)
      InsPatron->SetObjeto(P->GetIndFiltro(), P, P->ClassName());
  }
  InsPatron->DibujarIconos(1, F);
  bool Totales = !Globales().Entorno.GetOcultarTotales(tbSolucion);
  // Two rows more, totals and percentages, as the reader in EnlazarResultados expects them right
  // after the patterns.
  sgResultados->SetContadorFilas(F + (Totales ? 2 : 0));
  // The columns are settled before the refresh, which would otherwise find the mark still up and
  // draw empty cells.
  if (ResultadosPendientes)
    ColumnasPiezas();
  sgResultados->Refrescar();
  InsPatron->Actualizar(0);
  TPatron *Actual = Patrones->GetActual();
  if (Actual && Actual->GetActivo())
    InsPatron->SeleccionarRango(Actual->GetIndFiltro(), Actual->GetIndFiltro());
  MostrarPatron(Actual);
}

void TChildWin::RefrescarTodo() {
  // The whole job may have changed (a file read, a change of units): the
  // counts as well as the values.
  for (TMiGrid *G : Grids())
    ActualizarFilas(G);
  for (TMiInspector *Ins : Inspectores())
    Ins->Actualizar(0);
  sgUbis->Refrescar();
  pbPatron->update();
  pbUbi->update();
  // Set before ActualizarPatrones so that it rebuilds the piece columns too: pieces may have
  // changed in number or name.
  ResultadosPendientes = true;
  ActualizarPatrones();
  // The results' texts (a material's sizes, the totals) show whole.
  if (!Calculando())
    sgResultados->AnchoParaContenido();
}

// From the grid to its inspector. Row 0 is the title, so the range starts at 1 at the lowest. It
// does nothing while another control is leading the selection.
void TChildWin::SeleccionarDesdeGrid(TMiGrid *Grid) {
  if (Sincronizando)
    return;
  TMiInspector *Ins = Grid->InspectorAsociado;
  if (!Ins)
    return;
  TRangoCeldas S = Grid->Seleccion();
  Ins->SeleccionarRango(std::max(S.Top, 1), S.Bottom);
}

// --- Job events -------------------------------------------------------------------------------

void TChildWin::VixAlCargar() {
  ResultadosPendientes = true;
  EncajarPendiente = true;
  // The kind of job read from the file may differ from the one before, so the tabs are put right
  // before the views are filled.
  AjustarVistaBarras(Documento.GetEsBarras());
  AplicarHojas();
  AplicarInspectores();
  // The file's change notes reached the views while it was being read: every
  // view reads the job again now that it is whole, results included.
  RefrescarTodo();
  if (AlCargarVix)
    AlCargarVix();
}

void TChildWin::VixAlCerrar() {
  // The editor is closed first, while the job it works on is still whole; the undo stack goes
  // next, as its copies of patterns refer to that job.
  if (Acoplado && CerrarEditor)
    CerrarEditor();
  VaciarDeshacer();
  if (AlCerrarVix)
    AlCerrarVix();
}

void TChildWin::VixAntesCalcular(TMotorCalc *Motor) {
  // The bar and sheet optimiser replaces the patterns: no step back may
  // bring back one of the old ones.
  if (dynamic_cast<TMotorVix *>(Motor)) {
    VaciarDeshacer();
    if (AlCerrarFiltro)
      AlCerrarFiltro();
  }
  // Editing is locked for any engine, not only for the optimiser, and opened again by
  // VixAlCalcular.
  HabilitarEdicion(false);
  if (AlCambiarEstado)
    AlCambiarEstado();
}

void TChildWin::VixAlCalcular(TMotorCalc *Motor) {
  HabilitarEdicion(true);
  // The engine still holds the job here (its launch mark goes when it is
  // freed, right after this event): the views read the results once it has.
  bool Optimizador = dynamic_cast<TMotorVix *>(Motor) != nullptr;
  // The kind of engine is settled before the call is queued, since the engine no longer exists
  // when the queued call runs. Tied to this window, the call is dropped by Qt if the window is
  // destroyed first.
  QMetaObject::invokeMethod(
      this, [this, Optimizador] { TrasCalcular(Optimizador); }, Qt::QueuedConnection);
  if (AlCambiarEstado)
    AlCambiarEstado();
}

void TChildWin::TrasCalcular(bool Optimizador) {
  // Between the queuing and this call the job may have begun to close or to optimise again; the
  // results are then left alone.
  if (Calculando())
    return;
  // What the optimiser replaced is no step the user can take back.
  if (Optimizador)
    VaciarDeshacer();
  EncajarPendiente = true;
  RefrescarTodo();
  if (AlCambiarEstado)
    AlCambiarEstado();
}

void TChildWin::VixAlInsertar(TObjeto *Obj) {
  if (auto *P = dynamic_cast<TPatron *>(Obj)) {
    // Patterns made by a load or by the optimiser are not steps of the user and must not fill the
    // undo stack.
    if (!Documento.Tiene(eOptimizando | eCargando))
      ApilarDeshacer(P, TPilaDeshacer::tdInsertado);
  } else if (auto *R = dynamic_cast<TReporte *>(Obj)) {
    InsertarPestana(R);
  }
}

void TChildWin::VixAlEliminar(TObjeto *Obj) {
  if (auto *P = dynamic_cast<TPatron *>(Obj)) {
    // The same on deletion, where a closing job also removes its patterns without the user asking
    // for each.
    if (!Documento.Tiene(eOptimizando | eCerrando))
      ApilarDeshacer(P, TPilaDeshacer::tdEliminado);
  } else if (dynamic_cast<TPieza *>(Obj) || dynamic_cast<TMaterial *>(Obj)) {
    // Saved copies of patterns may refer to it.
    VaciarDeshacer();
  } else if (auto *R = dynamic_cast<TReporte *>(Obj)) {
    QuitarReporte(R);
  } else if (dynamic_cast<TForma *>(Obj) || dynamic_cast<TContorno *>(Obj)) {
    // An inspector must not keep a shape or contour that is going: it lists
    // again when the change is announced.
    // A shape takes its contours along.
    for (TMiInspector *Ins : {InsForma, InsCon})
      for (int32_t I = 1; I <= Ins->GetContadorObjetos(); ++I) {
        // The loop leaves after the first match, because the list was emptied and its former count
        // no longer holds.
        auto *C = dynamic_cast<TContorno *>(Ins->GetObjeto(I));
        if (Ins->GetObjeto(I) == Obj || (C && static_cast<TObjeto *>(C->GetForma()) == Obj)) {
          Ins->SetContadorObjetos(0);
          break;
        }
      }
  }
}

void TChildWin::VixAlAjustar(TPatron *Patron) {
  if (Patron && !Documento.Tiene(eOptimizando))
    ApilarDeshacer(Patron, TPilaDeshacer::tdCambiado);
}

// Asks or sets the sheet through one parameter. A 0 is replaced by the bit of the current sheet:
// for sheet 4 it becomes 16. Any other value is a set of bits, and the lowest one that names a
// sheet is shown: 20, with bits 2 and 4, shows sheet 2.
void TChildWin::VixLeeCambiaHoja(int32_t &Codigo) {
  if (Codigo == 0) {
    Codigo = 1 << Hoja;
    return;
  }
  for (int32_t I = 0; I < NumHojas; ++I)
    if (Codigo & (1 << I)) {
      MostrarHoja(I);
      return;
    }
}

// Fills the list with the selected items of a collection. The selection is read from the
// inspector, which follows the grid and holds the objects. For patterns this gives those on view
// only. Entries that hold no item are skipped, and a collection without an inspector here gives an
// empty list.
void TChildWin::VixLeeSeleccion(TCole *Cole, std::vector<TItem *> &Seleccion) {
  Seleccion.clear();
  TMiInspector *Ins = nullptr;
  if (Cole == Documento.GetPatrones())
    Ins = InsPatron;
  else if (TMiGrid *G = GridDe(Cole))
    Ins = G->InspectorAsociado;
  if (!Ins || !Ins->HaySeleccion())
    return;
  for (int32_t I = Ins->Primero(); I <= Ins->Ultimo(); ++I)
    if (auto *Item = dynamic_cast<TItem *>(Ins->GetObjeto(I)))
      Seleccion.push_back(Item);
}

// --- Pattern undo ---------------------------------------------------------------------------------

void TChildWin::ApilarDeshacer(TPatron *Patron, int32_t Tipo) {
  if (Patron)
    PilaDeshacer->Apilar(*Patron, static_cast<TPilaDeshacer::TTipo>(Tipo));
}

void TChildWin::VaciarDeshacer() { PilaDeshacer->Vaciar(); }

bool TChildWin::PuedeDeshacer() const { return PilaDeshacer->PuedeDeshacer(); }

// A step back typed on another sheet would change what the user cannot see.
bool TChildWin::PuedeDeshacerALaVista() const {
  return (Hoja == tbSolucion || Hoja == tbPatrones) && PuedeDeshacer();
}

void TChildWin::PasoAtras() {
  ComprobarEdicion();
  PilaDeshacer->PasoAtras();
}

// --- Calculations and commands ------------------------------------------------------------------

void TChildWin::HabilitarEdicion(bool Habilitar) {
  if (!Habilitar) {
    // Cell editors are closed before the panels are disabled, so that none is left open to write
    // into the job while it is being calculated.
    for (TMiGrid *G : {sgPiezas, sgMateriales, sgCintas, sgGrupos, sgResultados, sgReporte, sgUbis})
      G->CerrarEdicion();
  }
  pnInspector->setEnabled(Habilitar);
  pcVistas->setEnabled(Habilitar);
}

bool TChildWin::EdicionHabilitada() const { return pnInspector->isEnabled() && pcVistas->isEnabled(); }

void TChildWin::EliminarFilas(TMiGrid *Grid) {
  ComprobarEdicion();
  TCole *Cole = Grid->ColeccionAsociada;
  TRangoCeldas S = Grid->Seleccion();
  // Cut to the real items, so the totals row cannot be deleted: with 10 items, rows 9 to 11 delete
  // 9 and 10. A selection of the totals row alone gives 11 to 10, which is empty, and the method
  // returns.
  int32_t Primera = std::max(S.Top, 1), Ultima = std::min(S.Bottom, Cole->Contador());
  if (Ultima < Primera)
    return;
  // The deletions form one batch of changes, so the views are not rebuilt after each.
  TLoteCambios Lote(&Documento);
  // From the bottom up: the positions above the one deleted stay where they are.
  for (int32_t I = Ultima; I >= Primera; --I)
    Cole->Eliminar(I);
}

void TChildWin::Ordenar(TMiGrid *Grid, int32_t Direccion) {
  ComprobarEdicion();
  TCole *Cole = Grid->ColeccionAsociada;
  TCampo *Campo = Grid->CampoVisible(Grid->Col());
  if (!Campo)
    return;
  // Code 0 sorts by the ID column. For another column the user code is the inspector row, and the
  // property is taken from there.
  int32_t Codigo = 0;
  if (Campo->Indice() > 0)
    if (TPropiedad *P = Grid->InspectorAsociado->Propiedad(Campo->GetIDUsuario()))
      Codigo = P->GetIDUsuario();
  TRangoCeldas S = Grid->Seleccion();
  int32_t Primero = 0, Ultimo = 0;
  // RangoOrden turns the selected rows into the range to sort, given the number of items, and
  // returns false when there is nothing to sort.
  if (!TReglasGrid::RangoOrden(S.Top, S.Bottom, Cole->Contador(), Primero, Ultimo))
    return;
  TLoteCambios Lote(&Documento);
  Cole->OrdenarPor(Codigo, Primero, Ultimo, Direccion, 0);
}

// --- Sheets and views --------------------------------------------------------------------------------

void TChildWin::MostrarHoja(int32_t Indice) {
  if (Indice < 0 || Indice >= NumHojas)
    return;
  // Stored before the tab is moved: setCurrentIndex emits currentChanged, whose handler would
  // otherwise see a different sheet and call this method again.
  Hoja = static_cast<uint8_t>(Indice);
  if (pcVistas->currentIndex() != Indice)
    pcVistas->setCurrentIndex(Indice);
  // The inspector tab that goes with each sheet, in sheet order. The -1 of the reports leaves the
  // inspector where it is, and so does a tab that is hidden at present.
  static const int32_t Pestanas[NumHojas] = {tbPieza, tbMaterial, tbCinta, tbGrupo, tbVix, tbPatron, -1, tbUbis};
  int32_t P = Pestanas[Indice];
  if (P >= 0 && pcInspector->isTabVisible(P))
    pcInspector->setCurrentIndex(P);
  // Called directly because the tab widget gives no signal when the tab was already the current
  // one.
  pcInspectorChange();
  if (AlCambiarEstado)
    AlCambiarEstado();
}

// Shows the sheets that the user's switches ask for. For a bar job the edge bands and the
// placements stay hidden whatever the switch says, and the switch itself keeps its value for the
// next sheet job.
void TChildWin::AplicarHojas() {
  bool Barras = Documento.GetEsBarras();
  for (int32_t I = 0; I < NumHojas; ++I) {
    bool Ver = VistaMarcada(I);
    if ((I == tbCintas || I == tbUbicaciones) && Barras)
      Ver = false;
    pcVistas->setTabVisible(I, Ver);
  }
}

void TChildWin::AplicarInspectores() {
  bool Barras = Documento.GetEsBarras();
  // View switches 8 to 15 are the inspector tabs 0 to 7.
  for (int32_t I = tbPieza; I <= tbUbis; ++I) {
    bool Ver = VistaMarcada(8 + I);
    if ((I == tbCinta || I == tbUbis) && Barras)
      Ver = false;
    pcInspector->setTabVisible(I, Ver);
  }
  // These three tabs have no switch of their own. They are hidden again whenever the switches are
  // applied, even if one was open.
  for (int32_t I : {tbUbi, tbForma, tbContorno})
    pcInspector->setTabVisible(I, false);
  // The panel docks on the chosen side of the sheets.
  bool Derecha = VistaMarcada(avInspDer);
  // Place 1 in the splitter is the right side. The panel is moved only when it stands on the wrong
  // side; insertWidget moves a widget that the splitter already holds.
  if ((spInspector->indexOf(pnInspector) == 1) != Derecha)
    spInspector->insertWidget(Derecha ? 1 : 0, pnInspector);
  pnInspector->setVisible(VistaMarcada(avInspectores));
}

void TChildWin::AplicarMiniaturas() {
  bool Ver = VistaMarcada(avMiniaturas);
  // The property "Tag" remembers the user's wish, 1 for hidden, apart from the visibility, which
  // also depends on the inspector tab. pcInspectorChange reads it and may hide the panel again
  // just after it was shown here.
  pnPreview->setProperty("Tag", Ver ? 0 : 1);
  pnPreview->setVisible(Ver);
  pcInspectorChange();
}

void TChildWin::pcInspectorChange() {
  if (pnPreview->property("Tag").toInt() == 1)
    return; // the user hid the thumbnails
  int32_t P = pcInspector->currentIndex();
  // Only tabs with something to draw keep the thumbnail; for the others its room goes to the
  // inspector.
  bool Ver = P == tbPieza || P == tbMaterial || P == tbPatron || P == tbUbi || P == tbForma || P == tbContorno;
  pnPreview->setVisible(Ver);
  if (Ver)
    pbPreview->update();
}

// --- Reports sheet ---------------------------------------------------------------------------

void TChildWin::InsertarPestana(TReporte *Reporte) {
  if (!Reporte)
    return;
  CambiandoReportes = true;
  // A report with ID n has tab n - 1, which dtbReportesClick and CargarHojaReporte rely on. The
  // place is kept between 0 and the number of tabs.
  int32_t I = std::max(0, Reporte->GetID() - 1);
  dtbReportes->insertTab(std::min(I, dtbReportes->count()), QString());
  CambiandoReportes = false;
  TituloPestana(Reporte);
  ActualizarAvisos();
}

void TChildWin::TituloPestana(TReporte *Reporte) {
  int32_t I = Reporte->GetID() - 1;
  if (I < 0 || I >= dtbReportes->count())
    return;
  // Emptied first so that the tab does not find its own old name and take it for another's.
  dtbReportes->setTabText(I, QString());
  // The file's name alone, made unique among the tabs.
  QString Nombre = QFileInfo(QString::fromStdString(Reporte->GetArchivo())).completeBaseName();
  if (Nombre.isEmpty())
    Nombre = QString::fromStdString(Reporte->Referencia());
  QString Sufijo;
  auto Existe = [&](const QString &T) {
    for (int K = 0; K < dtbReportes->count(); ++K)
      if (dtbReportes->tabText(K) == T)
        return true;
    return false;
  };
  // The first suffix tried is none, then "(2)", "(3)" and so on until no tab has the text. Two
  // files named "corte" in different folders become "corte" and "corte(2)".
  for (int N = 2; Existe(Nombre + Sufijo); ++N)
    Sufijo = "(" + QString::number(N) + ")";
  dtbReportes->setTabText(I, Nombre + Sufijo);
}

void TChildWin::QuitarReporte(TReporte *Reporte) {
  if (!Reporte)
    return;
  // Asked while the report still exists, as its editor may hold unsaved changes.
  Editor().PreguntarGuardar(Reporte);
  CerrarVistaPreliminar();
  CambiandoReportes = true;
  int32_t I = Reporte->GetID() - 1;
  if (I >= 0 && I < dtbReportes->count())
    dtbReportes->removeTab(I);
  CambiandoReportes = false;
  // The grid reads its cells through this pointer, so it is let go as soon as the report is
  // leaving.
  if (ReporteMostrado == Reporte)
    ReporteMostrado = nullptr;
  // The last report has gone: columns and rows are emptied and the grid hidden, leaving the page
  // to the notice.
  if (dtbReportes->count() == 0) {
    pnTituloReportes->setText(QString::fromStdString(RSReporte.Texto()));
    ReporteMostrado = nullptr;
    sgReporte->Campos.ComenzarActualizacion();
    sgReporte->Campos.Limpiar();
    sgReporte->Campos.FinalizarActualizacion();
    sgReporte->SetCategorizar(false);
    sgReporte->SetContadorFilas(0);
    sgReporte->hide();
  }
  ActualizarAvisos();
}

// Rebuilds the report grid for a report, or empties it for null. The rows are set to none before
// the columns change, so the grid cannot ask for cells of the new report through the columns of
// the old. During CerrarReportes it returns at once, since the current report changes with each
// one removed.
void TChildWin::CargarHojaReporte(TReporte *Reporte) {
  if (CerrandoReportes)
    return;
  sgReporte->hide();
  sgReporte->SetContadorFilas(0);
  ReporteMostrado = Reporte;
  sgReporte->Campos.ComenzarActualizacion();
  sgReporte->Campos.Limpiar();
  bool Categorias = false;
  if (Reporte)
    for (int32_t I = 0; I < Reporte->GetContadorCampos(); ++I) {
      TRepCampo *F = Reporte->GetCampo(I);
      if (!F)
        continue;
      TCampo *C = sgReporte->Campos.Agregar();
      C->SetNombre(F->GetTitulo());
      C->SetEstilo(ecSoloLectura);
      if (F->GetFormatoDetalle())
        C->SetAncho(F->GetFormatoDetalle()->Ancho);
      C->SetVisible(F->GetVisible());
      C->SetCategoria(F->GetCategoria());
      Categorias = Categorias || !F->GetCategoria().empty();
    }
  // A report without fields still shows one empty column.
  if (sgReporte->Campos.Contador() == 0)
    sgReporte->Campos.Agregar()->SetEstilo(ecSoloLectura);
  sgReporte->Campos.FinalizarActualizacion();
  sgReporte->SetCategorizar(Categorias);
  if (!Reporte) {
    pnTituloReportes->clear();
    ActualizarAvisos();
    return;
  }
  // The row count comes after the columns and ReporteMostrado are in place, because the cells are
  // read from both.
  sgReporte->SetContadorFilas(Reporte->GetContadorFila());
  MostrarHoja(tbReportes);
  CambiandoReportes = true;
  dtbReportes->setCurrentIndex(Reporte->GetID() - 1);
  CambiandoReportes = false;
  pnTituloReportes->setText(QString::fromStdString(Reporte->GetTitulo()));
  sgReporte->show();
  ActualizarAvisos();
}

// Decides what the three empty views show. A notice is visible only when its view has nothing to
// draw, and for patterns and placements only when no calculation is running, as the view is blank
// then for another reason. Captions without text are hidden so that they leave no strip.
void TChildWin::ActualizarAvisos() {
  const bool Libre = !Calculando();
  lbAvisoPatrones->setVisible(Libre && !PatronActual());
  lbAvisoUbis->setVisible(Libre && !Documento.GetUbisVix()->GetActual());
  const bool Preliminar = Impreso != nullptr;
  lbAvisoReportes->setVisible(!ReporteMostrado && !Preliminar);
  // A tab bar without tabs is only a stray strip.
  dtbReportes->setVisible(!Preliminar && dtbReportes->count() > 0);
  for (QLabel *T : {pnTituloPatrones, pnTituloUbis, pnTituloReportes})
    T->setVisible(!T->text().isEmpty());
}

void TChildWin::ActivarTitulos(QWidget *Foco) {
  const std::pair<QWidget *, QLabel *> Hojas[] = {
      {sgPiezas, pnTituloPiezas},       {sgMateriales, pnTituloMateriales}, {sgCintas, pnTituloCintas},
      {sgGrupos, pnTituloGrupos},       {sgResultados, pnTituloSolucion},   {pnGrafico, pnTituloPatrones},
      {sgReporte, pnTituloReportes},    {QRPreview1, pnTituloReportes},     {pnUbi, pnTituloUbis}};
  // Every caption is cleared first: the reports caption serves two controls.
  for (const auto &[Control, Titulo] : Hojas)
    ActivarTitulo(Titulo, false);
  // The focus may be on the control itself or on something inside it, such as a cell editor. With
  // no focus, or with the focus elsewhere, every caption stays as cleared above.
  for (const auto &[Control, Titulo] : Hojas)
    if (Foco && Control && (Control == Foco || Control->isAncestorOf(Foco)))
      ActivarTitulo(Titulo, true);
}

void TChildWin::AbrirReporte(const std::string &Archivo) {
  CerrarVistaPreliminar();
  // The report is read and run while this method alone owns it. If either step throws, it is freed
  // and the job never sees it; only a finished report is handed over to the collection.
  auto R = std::make_unique<TReporte>(&Documento);
  R->Leer(Archivo);
  R->Ejecutar();
  Documento.GetReportes()->Agregar(std::move(R));
  if (AlAbrirReporte)
    AlAbrirReporte(Archivo);
}

void TChildWin::AbrirReportes(const std::vector<std::string> &Archivos) {
  // One batch for the whole list. A file that fails ends the loop, and the reports already added
  // stay.
  TLoteCambios Lote(&Documento);
  for (const std::string &A : Archivos)
    AbrirReporte(A);
}

void TChildWin::CerrarReportes() {
  CerrarVistaPreliminar();
  CerrandoReportes = true;
  struct TFin {
    bool &B;
    ~TFin() { B = false; }
  } Fin{CerrandoReportes};
  // Made after Fin and so destroyed before it: the batch ends while CerrandoReportes is still
  // true, and a notice sent at that moment does not load a report again.
  TLoteCambios Lote(&Documento);
  // The first one is removed each time, since the others move up to take its place.
  while (Documento.GetReportes()->Contador() > 0)
    Documento.GetReportes()->Eliminar(1);
}

void TChildWin::dtbReportesClick(int32_t Indice) {
  if (CambiandoReportes || Indice < 0)
    return;
  // Tabs count from 0 and reports from 1. The sheet itself is loaded by the notice that the new
  // current report causes.
  Documento.GetReportes()->SetIDActual(Indice + 1);
}

// Opens the editor that suits a property, chosen by the low byte of its code. Editors are
// callbacks set from outside, and one that is not set makes the button do nothing. Computed rows
// have negative codes and are turned away first, because their low byte could match a case by
// chance.
void TChildWin::PulsarOpciones(TMiInspector *Ins, TPropiedad &P, QAbstractItemView *Control) {
  int32_t Codigo = P.GetIDUsuario();
  if (Codigo < 0)
    return;
  switch (Codigo & 0xFF) {
  case 14:
    if (EditarRepeticion)
      EditarRepeticion();
    return;
  case 21: {
    if (!ElegirColor)
      return;
    int32_t N = 0;
    // The colour is kept as a decimal number in text. N starts at 0, so an empty property opens
    // the chooser with 0.
    Rtl::TryStrToInt(P.GetValor(), N);
    uint32_t Color = static_cast<uint32_t>(N);
    std::string Error;
    // Written through the inspector: every selected object takes it.
    if (ElegirColor(Color) && !Ins->ConfirmarValor(P, std::to_string(Color), Error))
      Host().MsgError(Error);
    return;
  }
  case 23:
    // The list is placed on the view that was clicked: the grid's when a cell called, otherwise
    // the inspector's own.
    EditarSubgrupos(Control ? Control : Ins->Grid(), Ins, P);
    return;
  case 108: {
    if (!EditarOtrosDatos)
      return;
    std::string Texto = P.GetValor(), Error;
    // The value is written only when the editor accepted it. ConfirmarValor then reports a refusal
    // through Error, which is shown here instead of being thrown.
    if (EditarOtrosDatos(Texto) && !Ins->ConfirmarValor(P, Texto, Error))
      Host().MsgError(Error);
    return;
  }
  default:
    return;
  }
}
