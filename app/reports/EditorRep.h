// EditorRep.h - TFrmEditorRep, the report editor: a report definition's
// title block, rows, columns, summaries, print formats and scripts, edited in
// place; the definition is created, opened, saved and generated here.
//
// Every control writes its change into the report when it is left (or on
// Enter); commands first commit the box that still holds a change.
#pragma once

#include "model/Reporte.h"
#include "model/VixProps.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDlgFormatoRep;

class TFrmEditorRep : public QDialog {
  Q_OBJECT
public:
  // Modal results: Generar, and Cerrar (also Esc and the close box).
  static constexpr int mrGenerar = 1, mrCerrar = 2;

  explicit TFrmEditorRep(QWidget *Padre = nullptr);
  ~TFrmEditorRep() override;

  // Makes R the edited report (not owned) and loads every page from it.
  void SetReporte(TReporte *R);
  TReporte *GetReporte() const { return Reporte; }
  // Asks to save a modified report; true unless the save failed.
  void PreguntarGuardar(TReporte *R);
  void Guardar(TReporte *R);
  void GuardarComo(TReporte *R);
  // Writes what the boxes still hold into the report.
  void Confirmar();
  // Shows the editor modally (through Mostrar when a test answers) and, for
  // Cerrar, removes the report from its job. The modal result.
  int Ejecutar(const std::function<bool(QDialog &)> &Mostrar = {});

  // Dialogs the editor asks; tests answer them. Empty names when cancelled.
  std::function<QString(const QString &Propuesto)> ElegirGuardar;
  std::function<QString()> ElegirAbrir;
  // Edits a script: Tipo 1 start, 2 selection, 3 end, 4 column expression,
  // 5 summary text; Columnas the column aliases for 2 and 4. False when cancelled.
  std::function<bool(QString &Texto, int Tipo, const QStringList *Columnas)> EditarGuion;
  std::function<bool(QString &Datos)> EditarOtrosDatos;
  // Shows the format dialog (prepared) modally; true on OK.
  std::function<bool(TDlgFormatoRep &)> MostrarFormato;
  // True while the Teskal console shows as the free console window.
  std::function<bool()> ConsolaVisible;

  QAction *Accion(const QString &Nombre) const;
  void ActualizarAcciones();

  QTabWidget *PageControl1;
  QLineEdit *edTitulo, *edSubTitulo[3];
  QComboBox *cbOrigen, *cbOrden, *cbRelacion, *cbCampo, *cbFormato, *cbFuncionGrupo, *cbTotal;
  QListWidget *clbFiltro, *lbColumnas, *lbResumen;
  QPushButton *btAlIniciar, *btAlSeleccionar, *btAlTerminar, *btTeskal, *btTeskalRes;
  QCheckBox *ckbSombrear, *ckbVisible, *ckbOrdenar, *ckbNulos, *ckbAgrupar, *ckbRepetidos, *ckbResVisible,
      *ckbCalcularRes;
  QLineEdit *edCategoriaCampo, *edTituloCampo, *edAlias, *edTeskal, *edPosXRes, *edPosYRes;
  QPlainTextEdit *meEtiRes;
  TDlgFormatoRep *DlgFormatoRep;

protected:
  void reject() override;

private:
  void CrearControles();
  void CrearAcciones();
  void CargarEncabezado();
  void CargarFilas();
  void CargarCampos();
  void CargarResumenes();
  void MostrarCampo();
  void MostrarResumen();
  void MostrarFormatos();
  void MarcarGuiones();
  void TextoItem(QListWidget *L, int I);
  int CampoSel() const;
  int ResumenSel() const;
  TRepCampo *Campo() const;
  TRepResumen *Resumen() const;
  void Protegido(const std::function<void()> &F);
  // Commands.
  void AFNuevo();
  void AFCargar();
  void AFGenerar();
  void AEAgregar();
  void AEEliminar();
  void Mover(int Delta);
  void MoverItem(QListWidget *L, int De, int A);
  void AEFormatoImp();
  void AEOtrosDatos();
  void EditarScript(int Tipo);
  void FocoCambiado(QWidget *Nuevo);
  // Box exits.
  void SalirCaja(QWidget *Caja);

  TReporte *Reporte = nullptr;
  TRelaciones RelacionesOrigen;
  std::vector<uint8_t> CodigosCampo;
  TRepTipoFormato TipoFormato = tfTitulo;
  int IndiceFormato = 0;
  QWidget *ControlFormato = nullptr;
  QListWidget *ListaActiva = nullptr;
  bool Cargando = false;
  std::vector<std::pair<QString, QAction *>> Acciones;
  QMetaObject::Connection Foco;
};
