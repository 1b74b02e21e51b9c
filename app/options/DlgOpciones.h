// DlgOpciones.h - TDlgOpciones, the options dialog: the settings of one job
// and the program-wide settings.
//
// The dialog edits the job's live settings objects: every control writes into
// the job at once and the job's notifications refresh what depends on them.
// Copies taken on opening are what "Cancelar" puts back. The program-wide
// pages change the one settings record and the field masks in memory.
#pragma once

#include "shell/Entorno.h"
#include "shell/Mascaras.h"

#include "model/Salida.h"

#include <QDialog>
#include <QSpinBox>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TCalculo;
class TDiseno;
class TObjeto;
class TTecnologia;
class TUbicacion;
class TUnidades;
class TVix;

// A rotation step: 0 or a divisor of 180. The arrows skip the other values.
class TPasoRotacion : public QSpinBox {
  Q_OBJECT
public:
  explicit TPasoRotacion(QWidget *Padre = nullptr);
  void stepBy(int Pasos) override;
  // The value an arrow gives from Desde, upwards or downwards.
  static int Siguiente(int Desde, bool Arriba);
};

// A titled group of radio buttons whose choice is an index (-1 none).
class TGrupoRadio : public QWidget {
  Q_OBJECT
public:
  TGrupoRadio(const QString &Titulo, const QStringList &Opciones, QWidget *Padre = nullptr);
  int Indice() const;
  void SetIndice(int I);
  QRadioButton *Boton(int I) const { return Botones[I]; }
  std::function<void(int)> AlElegir;

private:
  QButtonGroup *Grupo;
  std::vector<QRadioButton *> Botones;
};

class TDlgOpciones : public QDialog {
  Q_OBJECT
public:
  explicit TDlgOpciones(QWidget *Padre = nullptr);
  ~TDlgOpciones() override;

  enum TPagina { pgVixorio, pgUnidades, pgTecnologia, pgSalida, pgCalculo, pgUbicacion, pgDiseno, pgEntorno,
                 pgApariencia, pgCampos, NumPaginas };

  // The job being edited: set before showing.
  TVix *Vix = nullptr;

  // Loads, shows through Mostrar and closes: true on OK.
  bool Ejecutar(TVix &Job, const std::function<bool(QDialog &)> &Mostrar);
  void CargarOpciones();
  // The closing step, whatever the result: OK keeps, anything else undoes.
  void Cerrar(bool Aceptado);
  void AplicarOpciones();
  void AlCambiarConfig(TObjeto *Obj);
  // An environment file was loaded or the defaults restored while shown.
  bool EntornoCambiado() const { return CambioEntorno; }

  void MostrarMedida(QLineEdit *Caja, double Valor, bool MostrarCero = false);
  void MostrarMedidas();
  void MostrarConfig(QLineEdit *Caja, int32_t Codigo);
  void MostrarEntorno();
  void GuardarArchivoEntorno();
  void CargarArchivoEntorno();
  void RestablecerEntorno();
  // Commits every box whose text was typed and not yet taken.
  void ConfirmarPendientes();

  // --- Dialogs the pages ask; tests answer them --------------------------------------
  // An environment file to save (Guardar) or open; empty when cancelled.
  std::function<QString(bool Guardar, const QString &Propuesto, const QString &Carpeta)> ElegirArchivoEntorno;
  std::function<bool(QColor &Color)> ElegirColor;
  std::function<bool(const QString &Titulo, QString &Carpeta)> ElegirCarpeta;
  // The label and parameter editors of the output formats; the buttons
  // stay disabled while these are not given.
  std::function<bool(TFormatoSalida Tipo, QString &Texto)> EditarEtiqueta;
  std::function<bool(TFormatoSalida Tipo, const QString &Texto, QString &Insertar)> ElegirParametros;
  std::function<void(TVix &Vix, TFormatoSalida Tipo)> ConfigurarEtiqueta;
  std::function<bool()> ConsolaVisible;

  // --- Frame ----------------------------------------------------------------------------
  QTreeWidget *twCategorias;
  QTabWidget *pcOpciones;
  QPushButton *btOK, *btCancelar;

  // --- "Vixorio" -------------------------------------------------------------------------
  QPlainTextEdit *meNotas;
  QCheckBox *ckbDefault;

  // --- "Unidades" ------------------------------------------------------------------------
  QComboBox *cbUnitType, *cbPrecision, *cbUnitName, *cbSimboloArea, *cbPrecisionCNC;
  QLabel *stValorMaximo, *stEjemploA;
  QLineEdit *edEqUA, *edEjemploL, *edEjemploA, *edEqUG;

  // --- "Tecnología" ----------------------------------------------------------------------
  QCheckBox *ckbRotar, *ckbSolapar, *ckbVoltear, *ckbSobrante;
  QLineEdit *ledDP, *ledSM, *ledCM, *ledLA, *ledNC, *ledPP, *ledCP, *ledMP, *ledMM, *ledAF, *edLargoSob, *edAnchoSob;
  TPasoRotacion *lbedRots;
  QLabel *lbxS, *lbParam, *lbAyudaPar, *imgParametro;
  TGrupoRadio *rgTipoDravo;

  // --- "Salida" --------------------------------------------------------------------------
  QComboBox *cbFormato;
  QLineEdit *edFormato;
  QPushButton *btRestablecerFormato, *btParametros, *btEditar, *btConfigurar;
  QSpinBox *udColsPat, *udRowsPat;
  QCheckBox *ckbActivarNulos, *ckbAjustarDravos, *ckbEtiInteligentes, *ckbColorearFigs, *ckbGeomOri, *ckbCrecerFigs,
      *ckbAjustarEncajando;

  // --- "Cálculo" -------------------------------------------------------------------------
  QCheckBox *ckbCalculoST, *ckbCalculoR, *ckbCalculoC, *ckbCalculoMPA, *ckbAutoAcel, *ckbRellePats, *ckbBufferPats,
      *ckbCombiFormas, *ckbAnidarFormas, *ckbTiempoTeo, *ckbReducirPats, *ckbAlVuelo;
  QRadioButton *rbMinArea, *rbMinCosto, *rbDesvStd, *rbDifAreas, *rbMaxAreaOcu, *rbPonCostoAprov;
  QGroupBox *gbCriterio, *gbRedondeo, *gbCompletamiento, *gbTeorica;
  QLineEdit *edCombi, *lbedAutoAcelSegs, *lbedTiempoTeo, *lbedProcesadores, *ledCotaComp, *ledCotaRed, *ledCotaRet;
  QSpinBox *udCombi, *udNivelInicial, *udNivelFinal, *udAcel;
  QLabel *lbNota;

  // --- "Ubicación" -----------------------------------------------------------------------
  QLineEdit *edLargoAU, *edAnchoAU, *edAproxLin, *edCopiasFig, *edEncaje, *edLargoRC, *edAnchoRc;
  QCheckBox *ckbOrdenarFormas, *ckbOrdenarPolos, *ckbExtPUZHor, *ckbExtPUZVer, *ckbRepe, *ckbIncrRect, *ckbEmpa,
      *ckbBestYield, *ckbCicloRot, *ckbRelleno;
  TPasoRotacion *edRotManual, *edRotPuzle, *edRotRepe, *edRotRelle;
  QRadioButton *rbPuzle, *rbPuzleDise;
  TGrupoRadio *rgCriteRC, *rgEstraRep, *rgCriteREP, *rgCriteRelle;
  QGroupBox *gbDimMaxPUZ;

  // --- "Diseño" --------------------------------------------------------------------------
  QLineEdit *edLimX1, *edLimY1, *edLimX2, *edLimY2, *edIntXReji, *edIntYReji, *edPasoOrto, *edPasoRadial, *edPasoAng;
  QCheckBox *ckbFrzc, *ckbReji, *ckbOrto, *ckbExtc, *ckbUbiExacta, *ckbUbiDentro, *ckbCentroInt, *ckbCentroBase,
      *ckbPinzas, *ckbSCU;
  QRadioButton *rbDirPos, *rbDirNeg;
  TGrupoRadio *rgEstiloCoord;
  QSpinBox *udAperSel;

  // --- "Entorno", "Apariencia", "Campos" ---------------------------------------------------
  QLineEdit *edVixFolder, *edTeskFolder;
  QPushButton *btExaVix, *btExaTesk, *btGuardarEntorno, *btCargarEntorno, *btRestablecerEntorno;
  QComboBox *cbPatSob;
  QSpinBox *udAnchoLinea, *udAnchoBarra;
  QTreeWidget *lwColores;
  QPushButton *btRestablecerColores;
  QComboBox *cbCampos;
  QListWidget *clbCampos;
  QLineEdit *lbedTituloO, *lbedTitulo;
  QCheckBox *ckbMostrarCeros, *ckbVisibleHoja, *ckbVisibleInspector, *ckbOcultarCategorias, *ckbOcultarTotales,
      *cbRealVsOrden, *ckbPiezasAnuladas;
  QPushButton *btRestablecerCampo, *btRestablecerCampos;

  // Page "Campos": the kind's list, a click on a line's box, the selected mask.
  void cbCamposSelect();
  void ClicCampo(int Fila);
  TFieldConfig *MascaraActual() const;
  // Page "Apariencia": a click on the header of column 1 ("Pantalla") or 2 ("Papel").
  void ClicEncabezadoColor(int Columna);

protected:
  void keyPressEvent(QKeyEvent *E) override;
  bool eventFilter(QObject *Objeto, QEvent *E) override;

private:
  QWidget *CrearVixorio();
  QWidget *CrearUnidades();
  QWidget *CrearTecnologia();
  QWidget *CrearSalida();
  QWidget *CrearCalculo();
  QWidget *CrearUbicacion();
  QWidget *CrearDiseno();
  QWidget *CrearEntorno();
  QWidget *CrearApariencia();
  QWidget *CrearCampos();

  // A text box that commits when left modified, or on Enter.
  QLineEdit *Caja(std::function<void(const std::string &)> Confirmar);
  void ConfirmarCaja(QLineEdit *E);
  void CambiarUnidades(TUnidades *U);
  void CambiarTecnologia(TTecnologia *T);
  void CambiarCalculo(TCalculo *C);
  void CambiarUbicacion(TUbicacion *U);
  void CargarTecnologia();
  void CargarSalida();
  void CargarCalculo();
  void CargarUbicacion();
  void CargarDiseno();
  void cbFormatoSelect();
  void CalcularEjemplo();
  void MostrarAyuda(int Orden);
  void MostrarCampo();
  void MarcarLinea(QListWidgetItem *Item);
  void PintarColores();
  void NivelFinalCambiado(int Nivel);
  void ActualizarPlantilla();
  TFormatoSalida FormatoActual() const;

  std::vector<std::pair<QLineEdit *, std::function<void(const std::string &)>>> Cajas;
  std::vector<QWidget *> Ayudados; // the 14 technology controls by their help number
  std::array<QString, 14> Ayudas;
  // Incremented while controls are loaded: their handlers do nothing then.
  int Cargando = 0;
  bool CambioEntorno = false;
  int TipoPrecision = -1; // the unit type cbPrecision was filled for
  uint32_t IncluirCampos = 0;
  int32_t ProcesadoresPrevios = 1;

  // What Cancel puts back.
  std::function<void(TObjeto *)> AlModificarPrevio;
  std::unique_ptr<TTecnologia> CopiaTecnologia;
  std::unique_ptr<TCalculo> CopiaCalculo;
  std::unique_ptr<TUbicacion> CopiaUbicacion;
  std::unique_ptr<TSalida> CopiaSalida;
  std::unique_ptr<TUnidades> CopiaUnidades;
  std::unique_ptr<TDiseno> CopiaDiseno;
  std::unique_ptr<TFieldSpace> CopiaMascaras;
  std::array<uint8_t, TEntorno::Tamano> CopiaEntorno{};
};
