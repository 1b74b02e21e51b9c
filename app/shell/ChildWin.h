// ChildWin.h - the body of a job window: the eight sheets, the inspectors,
// the cut-tree view, the thumbnails, and the observer of the job's events.
//
// Neither the grids nor the inspectors hold data: every cell and value is
// read and written here, through the job objects' numbered properties, and
// every change comes back as the job's change event at the end of a batch.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "model/VixTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class TReporteImpreso;
class TFrmEditorRep;
class QDialog;
class QMimeData;
class QMouseEvent;
class QWheelEvent;


class QPainter;
class QRect;
class QScrollBar;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QAbstractItemView;
class QListWidget;
class TCajaPintura;
class TCampo;
class TCole;
class TContorno;
class TForma;
class TSegmento;
class TDibujo;
class TDravo;
class TItem;
class TMiGrid;
class TMiInspector;
class TMotorCalc;
class TObjeto;
class TPatron;
class TPilaDeshacer;
class TPropiedad;
class TReporte;
class TUbiVix;
class TUbi;
class TPolo;
class TVix;
class Variant;
class QColor;

// A colour of the settings record; system colours take the platform's colour of that role.
QColor ColorEntorno(uint32_t Color);

class TChildWin : public QWidget {
  Q_OBJECT
public:
  // Sheets (pcVistas) and inspector tabs (pcInspector), by index.
  enum THoja : int32_t {
    tbPiezas, tbMateriales, tbCintas, tbGrupos, tbSolucion, tbPatrones, tbReportes, tbUbicaciones, NumHojas
  };
  enum TPestana : int32_t {
    tbPieza, tbMaterial, tbCinta, tbGrupo, tbVix, tbPatron, tbDravos, tbUbis, tbUbi, tbForma, tbContorno,
    NumPestanas
  };
  // The main window's view switches this window follows: the sixteen sheet
  // and inspector views in their stored order, then these three.
  enum TVista : int32_t { avInspectores = 16, avInspDer, avMiniaturas, NumVistas };

  // Binds itself to the job's events; the job must outlive the binding
  // (Desenlazar, or the destructor, undoes it).
  TChildWin(TVix &Vix, QWidget *Padre = nullptr);
  ~TChildWin() override;
  // Leaves the job's events alone from now on.
  void Desenlazar();

  TVix &Vix() const { return Documento; }

  // --- Parts of the window ---------------------------------------------------------
  TMiGrid *sgPiezas = nullptr, *sgMateriales = nullptr, *sgCintas = nullptr, *sgGrupos = nullptr;
  TMiGrid *sgResultados = nullptr, *sgReporte = nullptr, *sgUbis = nullptr;
  TMiInspector *InsPieza = nullptr, *InsMaterial = nullptr, *InsCinta = nullptr, *InsGrupo = nullptr;
  TMiInspector *InsVix = nullptr, *InsPatron = nullptr, *InsUbi = nullptr, *InsForma = nullptr, *InsCon = nullptr;
  QTabWidget *pcVistas = nullptr, *pcInspector = nullptr;
  QWidget *pnInspector = nullptr, *pnGrafico = nullptr, *pnUbi = nullptr, *pnPreview = nullptr;
  QPrintPreviewWidget *QRPreview1 = nullptr;
  QSplitter *spInspector = nullptr, *Splitter1 = nullptr;
  TCajaPintura *pbPatron = nullptr, *pbUbi = nullptr, *pbPreview = nullptr;
  QScrollBar *sbh = nullptr, *sbv = nullptr;
  QTreeWidget *twDravos = nullptr;
  QTabBar *dtbReportes = nullptr;
  QLabel *pnTituloPatrones = nullptr, *pnTituloUbis = nullptr, *pnTituloReportes = nullptr;
  QLabel *pnTituloPiezas = nullptr, *pnTituloMateriales = nullptr, *pnTituloCintas = nullptr,
         *pnTituloGrupos = nullptr, *pnTituloSolucion = nullptr;
  // The caption of the sheet whose control holds the focus is bold, the others regular.
  void ActivarTitulos(QWidget *Foco);
  QMetaObject::Connection Titulos;
  // What an empty sheet will show and how to get there, in place of its drawing.
  QLabel *lbAvisoPatrones = nullptr, *lbAvisoUbis = nullptr, *lbAvisoReportes = nullptr;
  // Shows each sheet's notice exactly while the sheet has nothing to show, and
  // its caption strip only with a caption.
  void ActualizarAvisos();

  // --- Job events ----------------------------------------------------------------------
  // The change observer, for the job's AlModificar.
  void VixAlModificar(TObjeto *Obj);
  void VixAlCargar();
  void VixAlCerrar();
  void VixAntesCalcular(TMotorCalc *Motor);
  void VixAlCalcular(TMotorCalc *Motor);
  // The end of a calculation once the engine has let go of the job: every view reads the results.
  void TrasCalcular(bool Optimizador);
  void VixAlInsertar(TObjeto *Obj);
  void VixAlEliminar(TObjeto *Obj);
  void VixAlAjustar(TPatron *Patron);
  // Codigo 0 asks for the current sheet (one bit per sheet); any other code
  // shows the sheet of its lowest bit among 0 to 7.
  void VixLeeCambiaHoja(int32_t &Codigo);
  void VixLeeSeleccion(TCole *Cole, std::vector<TItem *> &Seleccion);
  // What the frame does on top: caption, status, recent files.
  std::function<void()> AlCambiarEstado;
  std::function<void()> AlCargarVix, AlCerrarVix;
  // The program's dialogs that the window's rows open: the other-data editor
  // and the colour dialog (true on OK, the value in and out), the repetition
  // of the selected patterns; and the pattern filter's ties to this window.
  std::function<bool(std::string &)> EditarOtrosDatos;
  std::function<bool(uint32_t &)> ElegirColor;
  std::function<void()> EditarRepeticion;
  std::function<void()> AlCerrarFiltro, AlColumnasResultados;
  // The ellipsis of a row: colour, repetition, sub-groups or other data, by its
  // property. Control is the view whose current cell opened it (the inspector's own by default).
  void PulsarOpciones(TMiInspector *Ins, TPropiedad &Prop, QAbstractItemView *Control = nullptr);
  // The sub-group list of a group row over the control's current cell: the
  // checked groups, in the order they were checked, end up as the row's value
  // when the list loses the focus.
  void EditarSubgrupos(QAbstractItemView *Control, TMiInspector *Ins, TPropiedad &Prop);
  QListWidget *cklGrupos = nullptr;
  // Marks a segment of the contour in the thumbnail of the contours page
  // (the same segment again removes the mark); not while the shape editor has
  // points selected, as HayPuntosSeleccionados tells.
  void ResaltarSegmento(TSegmento *Segmento);
  TSegmento *SegmentoResaltado = nullptr;
  std::function<bool()> HayPuntosSeleccionados;

  // --- Editing -------------------------------------------------------------------------
  // Enables or disables the inspector panel and the sheets together.
  void HabilitarEdicion(bool Habilitar);
  bool EdicionHabilitada() const;
  // Deletes the items of the selected rows of a grid, in one change batch.
  void EliminarFilas(TMiGrid *Grid);
  // Sorts the grid's collection by its current column (Direccion 1 or -1).
  void Ordenar(TMiGrid *Grid, int32_t Direccion);
  // The text to the object's property: the model converts and validates.
  void EscribirPropiedad(TObjeto *Obj, int32_t Codigo, const std::string &Texto);

  // --- Row commands of the current sheet ---------------------------------------------------------
  // The grid of the current sheet: the item grids, the results grid for the
  // results and patterns sheets, the placement list; none for reports.
  TMiGrid *RejillaActual() const;
  TCole *ColeccionActual() const;
  bool HayActual() const;
  bool PuedeAdicionar() const;
  bool HaySeleccion() const;
  bool EnRejillaOPatron() const;
  bool FilasCompletas() const;
  bool HaySiguiente() const;
  bool HayAnterior() const;
  bool HayElementos() const;
  bool HayPatrones() const;
  bool PuedeRepetir() const;
  bool PuedeSubir() const;
  bool PuedeBajar() const;
  bool PuedeMultiplicar() const;
  void Siguiente() { Navegar(1); }
  void Anterior() { Navegar(-1); }
  void Primero() { Navegar(0); }
  void Ultimo() { Navegar(2); }
  void OrdenarAsc() { OrdenarHoja(1); }
  void OrdenarDes() { OrdenarHoja(-1); }
  void Subir() { Mover(-1); }
  void Bajar() { Mover(1); }
  // Every selected value times the factor typed; whole-number fields rounded.
  void Multiplicar(const std::string &Factor);
  // The selected patterns' repetition: their largest, or the value typed.
  void Repetir(bool Automatica, const std::string &Valor);
  // Label kinds 0 to 7 drawn by the job's device.
  void MarcarEtiquetas(int32_t Tipo, bool Mostrar);
  bool EtiquetaMarcada(int32_t Tipo) const;
  // The object a pasted row goes to: a new one inserted at the row, or the row's.
  TItem *ObjetoDeFila(int32_t Fila, bool Insertar);
  // The window's status text, by sheet.
  std::string TextoEstado() const;

  // --- Item commands and clipboard ---------------------------------------------------------
  void Adicionar();
  void Insertar();
  // Deletes the selected rows' items, asking first when Preguntar.
  void Eliminar(bool Preguntar);
  // Grid cells as tab-separated text, or the current cut node as a subtree.
  void Copiar();
  void Cortar();
  void Pegar();
  bool PuedePegar() const;
  // The current node as clipboard text ("%DRAVO%" and the hexadecimal job).
  std::string CopiarDravo() const;

  // --- Pattern undo ---------------------------------------------------------------------
  void ApilarDeshacer(TPatron *Patron, int32_t Tipo);
  void VaciarDeshacer();
  bool PuedeDeshacer() const;
  // The undo command's rule: something to undo, on a sheet that shows the patterns.
  bool PuedeDeshacerALaVista() const;
  void PasoAtras();
  TPilaDeshacer &Deshacer() const { return *PilaDeshacer; }

  // --- Sheets and views ---------------------------------------------------------------------
  int32_t HojaActual() const { return Hoja; }
  void MostrarHoja(int32_t Indice);
  // Follow the main window's view switches (VistaMarcada) and the job's kind.
  void AplicarHojas();
  void AplicarInspectores();
  void AplicarMiniaturas();
  // The view switch I as the main window holds it; by default the settings record.
  std::function<bool(int32_t)> VistaMarcada;

  // End, Home and the arrow keys over the focused view Foco: the pattern view
  // walks the cut tree while a node is selected (last, first, previous, next
  // in the tree's order); otherwise the pattern view, the placement view and
  // the report preview walk the sheet's items as the navigation commands do.
  // Nothing moves at an end. False when the key or the widget is not a view's.
  bool TeclaVista(QWidget *Foco, int Tecla);
  // Whether TeclaVista takes that key over that widget.
  bool EsTeclaVista(QWidget *Foco, int Tecla) const;
  // The current pattern's cut tree in twDravos; the pattern view repaints.
  void MostrarPatron(TPatron *Patron);
  QTreeWidgetItem *AgregarNodo(QTreeWidgetItem *Padre, TDravo *Nodo);
  void SeleccionarNodo(TDravo *Nodo);
  void MostrarUbi(TUbiVix *Ubi);
  // Fits the pattern view to the current pattern at its next paint.
  void Encajar();
  bool GetEncajarPendiente() const { return EncajarPendiente; }
  // Zoom of the pattern view: allowed only on the patterns sheet with a
  // pattern, between a thousandth and ten times the material's larger side.
  bool PuedeZoom(double Factor) const;
  void Zoom(double Factor);
  // About a point of the view: the world point under it stays under it.
  void ZoomEn(const QPoint &Punto, double Factor);
  // To the rubber band RectBanda.
  void ZoomVentana();
  void AjustarBarras();
  // Hit tests of a click, from a node of the cut-tree view down.
  bool NodoEnEtiqueta(int X, int Y, QTreeWidgetItem *Nodo);
  bool HojaEnPunto(int X, int Y, QTreeWidgetItem *Nodo);
  // The mouse state of the pattern view.
  bool RatonDentro = false, BotonPulsado = false, BandaActiva = false, ArrastreVista = false;
  QPoint PuntoPulsado;
  QRect RectBanda;

  // --- Thumbnail and drops ------------------------------------------------------------------
  // What a drag from the thumbnail carries: the current piece or material.
  QMimeData *DatosArrastre() const;
  // A piece drops on a leaf of the current pattern, a material anywhere on it.
  bool AceptaSoltar(const QMimeData *Datos) const;
  void Soltar(const QMimeData *Datos);
  bool GetMarcoVistaMostrado() const { return MarcoVistaMostrado; }
  // The pattern view (patterns sheet) or the placement view as a picture:
  // ".bmp" asks its colour depth (PedirProfundidad: 1, 4, 8 or 24 bits are
  // written as asked, 16 as 24), any other name is written as JPEG. False
  // when the depth was not given.
  bool ExportarImagen(const std::string &Archivo);
  std::function<bool(int &Bits)> PedirProfundidad;
  // An object's thumbnail in an inspector's object list: pieces, materials, patterns.
  void DibujarItem(QPainter &Lienzo, const QRect &R, bool Seleccionado, TObjeto *Obj);

  // --- Reports sheet ------------------------------------------------------------------------
  void InsertarPestana(TReporte *Reporte);
  void QuitarReporte(TReporte *Reporte);
  void CargarHojaReporte(TReporte *Reporte);
  // The tab's caption: the report file's name, made unique among the tabs.
  void TituloPestana(TReporte *Reporte);
  // Reads, runs and appends a report file; the frame records it as recent.
  void AbrirReporte(const std::string &Archivo);
  void AbrirReportes(const std::vector<std::string> &Archivos);
  void CerrarReportes();
  TReporte *ReporteActual() const { return ReporteMostrado; }
  std::function<void(const std::string &)> AlAbrirReporte;
  void dtbReportesClick(int32_t Indice);

  // --- Printed reports (ChildWinReportes.cpp) -------------------------------------------------
  // The report shown in the preview (the table report or a graphic one), or none.
  TReporteImpreso *GetReporteMostrado() const { return Impreso.get(); }
  bool GetEsReporteGrafico() const;
  // Shows the current report's table in the preview, or closes the preview.
  void AlternarVistaPreliminar();
  void CerrarVistaPreliminar();
  // After a page change: the pages laid out and previewed again.
  void RehacerVistaPreliminar();
  // Kind 0 the patterns, 1 the current pattern's detail, 2 the placements.
  void MostrarReporteGrafico(int32_t Tipo);
  // Prints the shown report, first asking the printer when Configurar.
  void Imprimir(bool Configurar);
  // The page set-up of the shown report; on OK it is stored in the report's
  // (or, for a graphic report, the job's output) printer settings.
  void ConfigurarPagina();
  // Exports the shown report by the file's extension: ".pdf" for every
  // report, ".txt", ".csv" and ".html" for a table; false for any other.
  bool ExportarReporte(const std::string &Archivo);
  // Preview zoom: 0 the whole page, 1 the page width, 2 real size.
  void ZoomReporte(int Modo);
  // The preview's pages, 1-based: the page shown and the count (0 and 0
  // without a preview). Each move stays within the pages and asks for a
  // status refresh; the navigation commands and the keys over the preview
  // use them.
  int32_t GetPaginaPreview() const;
  int32_t GetContadorPaginasPreview() const;
  void PrimeraPagina();
  void PaginaAnterior();
  void PaginaSiguiente();
  void UltimaPagina();
  bool HayPaginaAnterior() const;
  bool HayPaginaSiguiente() const;
  int GetModoZoom() const { return ModoZoom; }
  // The dialogs of printing; tests answer them. False when cancelled.
  std::function<bool(QPrinter &)> ElegirImpresora;
  std::function<bool(QPrinter &)> ElegirPagina;
  std::function<bool(double &Largo, double &Ancho)> PedirPapel;
  // Edits the current report definition (a new one when there is none) in
  // the report editor, shown through Mostrar; after "Generar" the sheet shows
  // the new table.
  void EditarReporte(const std::function<bool(QDialog &)> &Mostrar = {});
  // The window's report editor, made on first use; AlCrearEditor binds its dialogs.
  TFrmEditorRep &Editor();
  std::function<void(TFrmEditorRep &)> AlCrearEditor;

  // --- Cut-tree commands (patterns sheet) ----------------------------------------------------
  enum TComandoDravo {
    cdLimpiar, cdDravoVer, cdDravoHor, cdIntercambiar, cdUnir, cdAmpliar, cdReducir, cdRotar, cdEncajar,
    cdPiezas, cdAjustarDravos, cdAjustarSobrante, cdDeseleccionar
  };
  // The patterns sheet is shown and a pattern is current.
  bool HayPatronActual() const;
  // The current pattern's current node, or its root; none without a pattern.
  TDravo *NodoActual() const;
  bool PuedeComando(TComandoDravo C) const;
  void EjecutarComando(TComandoDravo C);
  // The pattern inspector shows, opens and focuses row Indice.
  void MostrarFilaPatron(int32_t Indice);
  // The row of the current node's category ("Dravo").
  int32_t FilaDravo() const;

  // --- Graphic editors ------------------------------------------------------------------------
  // An editor takes the place of the sheets while it edits; the inspector
  // shows only the tabs of what it edits (tbForma and tbContorno for a shape).
  void AcoplarEditor(QWidget *Editor);
  void DesacoplarEditor(QWidget *Editor);
  QWidget *EditorAcoplado() const { return Acoplado; }
  // The inspector panel beside a docked editor: wide enough for a caption and a point.
  int AnchoInspectorEditor() const;
  // The shape inspector shows that shape alone; the contour inspector the
  // distinct contours given, all selected.
  void InspeccionarForma(TForma *Forma);
  void InspeccionarContornos(const std::vector<TContorno *> &Contornos);
  // The inspector lists every item of the collection, item i at position i,
  // and shows the collection's current item (the first when none is).
  void CargarInspector(TMiInspector *Ins, TCole *Cole);
  // The contour inspector after the edited shape's contours changed: the
  // contours of the selected references, or every contour.
  void RecargarContornos();
  // The shape editor's edit: the shape, its selected points (segments) and
  // references, which the contour inspector reads and writes together.
  std::function<TForma *()> FormaEditada;
  std::function<std::vector<TSegmento *>()> PuntosEditados;
  std::function<std::vector<class TRefCon *>()> RefsEditadas;
  // For the placement editor: the shape inspector shows every shape of the
  // job, all selected; the shapes of its selected range, in its order.
  void InspeccionarFormasVix();
  std::vector<TForma *> FormasInspeccionadas() const;
  // How many shapes the shape inspector lists, selected or not.
  int32_t FormasListadas() const;
  // For the placement editor: the placement inspector shows the edited
  // placement alone, its pole rows over the editor's selected poles; the
  // shape inspector the distinct shapes of the selected poles, or every
  // shape of the job again when nothing is selected.
  void InspeccionarUbi(TUbi *Ubi);
  void InspeccionarFormasPolos(const std::vector<TPolo *> &Polos);
  void InspeccionarTodasFormas();
  std::function<std::vector<TPolo *>()> PolosEditados;
  std::function<TUbi *()> UbiEditada;
  // The placement editor painted: the one-placement preview frames its view again.
  void VistaEditorCambiada();
  // Before an inspector writes to the edited shape: the editor cancels its
  // command and records an undo step.
  std::function<void()> AntesEscribirForma;
  // Ends the docked editor's edit: the job it edits is closing.
  std::function<void()> CerrarEditor;

  // --- Inspectors by kind ---------------------------------------------------------------------
  std::string LeerItem(TObjeto *Obj, TPropiedad &Prop);
  void LeerListaItem(TPropiedad &Prop, std::vector<std::string> &Valores);
  void LeerListaVix(TPropiedad &Prop, std::vector<std::string> &Valores);
  void LeerListaPatron(TPropiedad &Prop, std::vector<std::string> &Valores);
  // A pattern row: the pattern's own, or one of its current node's.
  void EscribirPatron(TPatron *Patron, int32_t Codigo, const std::string &Texto);
  void ColorearItem(TObjeto *Obj, TPropiedad &Prop, QColor &Fondo, QColor &Texto);
  // Shows or hides the fields that a bar job has no use for.
  void AjustarVistaBarras(bool Barras);

  // --- Settings ---------------------------------------------------------------------------
  // Colours, drawing settings and field masks from the settings record.
  void AplicarEntorno();
  void AplicarMascarasInspector(TMiInspector *Ins);
  void AplicarMascarasGrid(TMiGrid *Grid);
  // A column's new width goes to its mask.
  void GuardarAncho(TMiGrid *Grid, TCampo &Campo);

  // --- Helpers of the sheets ----------------------------------------------------------------
  // The total of a column of a collection's grid, formatted unless Crudo.
  void ValorTotal(TCole *Cole, int32_t Codigo, Variant &Valor, bool Crudo);
  // Orders value-list texts by the number after their first "%", largest first.
  static int32_t CompararPorcentaje(const std::string &A, const std::string &B);
  // Rebuilds the results grid's piece columns when they are pending.
  void ColumnasPiezas();
  bool GetResultadosPendientes() const { return ResultadosPendientes; }
  // The pattern of a results row (filtered order), or none.
  TPatron *PatronDeFila(int32_t Fila) const;
  TDibujo *GetDibujoPreview() const { return DibujoPreview.get(); }
  TDibujo *GetDibujoItems() const { return DibujoItems.get(); }

private:
  // The row the sub-group list edits, by its inspector and index (the rows outlive the list).
  TMiInspector *InsSubgrupos = nullptr;
  int32_t FilaSubgrupos = -1;
  QObject *FiltroGrupos = nullptr;
  void CerrarSubgrupos();
  void DibujarSegmentoResaltado();
  void cklGruposClickCheck(int32_t Indice);
  void cklGruposExit();
  QWidget *Acoplado = nullptr;
  int32_t PestanaAntesEditor = -1;
  void EnlazarInspectoresForma();
  void CrearFilasFormas();
  // The inspectors' caption column takes their longest caption.
  void AjustarAnchoNombres(std::initializer_list<TMiInspector *> Inspectores);
  // The split of the sheets and the inspector before an editor docked, and
  // the inspector's width beside the editor when it last undocked.
  QList<int> TamanosVistas;
  int AnchoInspectorSuyo = 0;
  // The common text of a row over the editor's selected points or
  // references, empty when they differ; writes go to every one of them.
  std::string LeerSeleccion(TPropiedad &P, const std::vector<TObjeto *> &Objetos);
  void EscribirSeleccion(TPropiedad &P, const std::string &Texto, const std::vector<TObjeto *> &Objetos);
  // What the editor has selected that a contour row's code reads: its points
  // for segment codes, its references for reference codes; none otherwise.
  std::vector<TObjeto *> SeleccionEditor(int32_t Codigo) const;
  // A shape or contour row written: angles are typed in degrees.
  void EscribirForma(TObjeto *Obj, TPropiedad &P, const std::string &Valor);
  void EnlazarInspectorUbi();
  // The edited placement's selected poles (none between edits).
  std::vector<TPolo *> PolosSeleccionados() const { return PolosEditados ? PolosEditados() : std::vector<TPolo *>{}; }
  // The item sheets' grids, in sheet order.
  std::array<TMiGrid *, 4> Grids() const { return {sgPiezas, sgMateriales, sgCintas, sgGrupos}; }
  std::vector<TMiInspector *> Inspectores() const;
  void CrearPartes();
  void CrearFilasItems();
  void CrearFilasVix();
  void CrearFilasPatron();
  void EnlazarGrid(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole);
  void EnlazarEventos(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole);
  void EnlazarResultados();
  void EnlazarUbis();
  void EnlazarVix();
  void ActualizarFilas(TMiGrid *Grid);
  void ActualizarItem(TItem *Item, TMiGrid *Grid);
  void ActualizarPatrones();
  void RefrescarTodo();
  void SeleccionarDesdeGrid(TMiGrid *Grid);
  void CambioActual(TObjeto *Holder);
  TMiGrid *GridDe(const TCole *Cole) const;
  // Refuses any edit while a calculation runs on the job.
  void ComprobarEdicion() const;
  bool Calculando() const;
  std::string LeerPropiedad(TObjeto *Obj, TPropiedad &Prop);
  void PintarPatron(QPainter &P);
  void PintarPreview(QPainter &P);
  void PintarUbi(QPainter &P);
  // The placement view's mapping of its placement, as PintarUbi draws it.
  void VistaUbi(TDibujo &D, TUbiVix &U) const;
  // The job's pending redraw area notified: the editor that edits this job
  // repaints it in its own view; otherwise the placement view repaints it
  // and the pattern view (whose placements lie in their leaves' frames)
  // repaints whole.
  void RepintarArea();
  void DibujarBanda(QPainter &P);
  void ResaltarNodo(QPainter &P, TDravo *Nodo);
  void MostrarErroresEtiquetas(const TDibujo &Dibujo);
  void AjustarVistaCanvas();
  void AlCambiarTamanoPatron();
  void sbhScroll(int Posicion);
  void sbvScroll(int Posicion);
  void pbPatronMouseDown(QMouseEvent *E);
  void pbPatronMouseMove(QMouseEvent *E);
  void pbPatronMouseUp(QMouseEvent *E);
  void pbPatronWheel(QWheelEvent *E);
  void pbPreviewMouseDown(QMouseEvent *E);
  void pbPreviewMouseMove(QMouseEvent *E);
  // The frame of what a view shows (by default the pattern view).
  void MostrarMarcoVista(QPainter &P, const TRRect &Area, const TDibujo *Vista = nullptr);
  // The preview of the pages the editors bring: the edited placement, the first selected shape.
  void PintarPreviewEditor(QPainter &P);
  // A drag of the selected shapes toward the placement editor of this job.
  bool DatosArrastreForma(QMimeData &Datos, const QByteArray &Dueno) const;
  // The placement editor docked here, whose view the one-placement preview frames.
  class TEditorUbi *EditorDelPreview() const;
  // The frame dragged from A to B: the editor's view follows in its own scale.
  void ArrastrarMarcoEditor(const QPoint &A, const QPoint &B);
  // The current pattern, none while a calculation may change the patterns.
  TPatron *PatronActual() const;
  TRect RectNodo(TDravo *Nodo) const;
  void Navegar(int32_t Paso);
  void OrdenarHoja(int32_t Direccion);
  void Mover(int32_t Paso);
  int32_t FilasDatos() const;
  TItem *ItemDeFila(int32_t Fila) const;
  int32_t CodigoColumna(TMiGrid *Grid, TCampo *Campo) const;
  QWidget *ControlActivo() const;
  TCole *ColeccionComandos() const;
  void PegarDravo(const std::string &Texto);
  std::string TextoNodo(TDravo *Nodo, int32_t Codigo) const;
  void pcInspectorChange();
  // Boolean cells as check boxes: a false one empty, a true one ticked.
  void DibujarCasilla(TMiGrid *Grid, std::string &Valor, const QRect &R, QPainter &Lienzo, bool &Hecho);

  TVix &Documento;
  bool Enlazado = true, Sincronizando = false;
  uint8_t Hoja = tbPiezas;
  std::unique_ptr<TPilaDeshacer> PilaDeshacer;
  std::unique_ptr<TDibujo> DibujoPreview, DibujoItems;
  bool ResultadosPendientes = true, ReconstruyendoColumnas = false, EncajarPendiente = false;
  bool CambiandoReportes = false, CerrandoReportes = false;
  void CrearVistaPreliminar();
  void VistaPreliminar();
  void PintarVistaPreliminar(QPrinter *Impresora);
  std::unique_ptr<QPrinter> ImpresoraReportes;
  std::unique_ptr<TReporteImpreso> Impreso;
  bool AlternandoVista = false;
  // The preview's page as the commands and the user's scrolling left it.
  int32_t PaginaPreview = 0;
  bool MoviendoPagina = false;
  void IrAPagina(int32_t Pagina);
  TFrmEditorRep *EditorReportes = nullptr;
  int ModoZoom = 1;
  TReporte *ReporteMostrado = nullptr;
  bool AjustandoBarras = false;
  bool MarcoVistaMostrado = false, ArrastrandoMarco = false;
  TRRect MarcoVista;
  QPoint PuntoPreview;
  int32_t DireccionOrden = 1;
  int8_t DisposicionBarras = -1; // the layout applied: -1 none yet, 0 sheets, 1 bars
};
