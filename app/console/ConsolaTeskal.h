// ConsolaTeskal.h - TConsolaTeskal, the scripting console.
//
// One window for the whole run, used two ways: as the free console (kind 0),
// which runs its text in a script thread against the active job and shows
// the language's output below the editor; and as the modal editor of the
// script texts of reports (kinds 1 to 5) and label formats (kinds 6 to 9),
// which the caller prepares, shows and reads back with GetTexto.
//
// The running TTeskalAS frees itself: the console keeps its pointer only
// until the run-finished callback, and never frees it. Scripts see the
// console as the application object's script window (VenTesk).
#pragma once

#include "model/Recursos.h"
#include "model/Salida.h"
#include "model/Variant.h"
#include "script/Teskal.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class IDravo;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QWidget;
class TAboutTeskal;
class TBuscarTeskal;
class TDLGParametros;
class TTeskalAS;
class TTeskalEdit;

class TConsolaTeskal : public QDialog, public IVentanaDravo {
  Q_OBJECT
public:
  // What the editor's words are coloured by.
  enum TClaseColor : uint8_t { ccTeskal, ccReporte, ccEtiqueta };

  explicit TConsolaTeskal(QWidget *Padre = nullptr);
  ~TConsolaTeskal() override;

  std::string NombreVentana() const override { return "TConsolaTeskal"; }
  void MostrarVentana(bool Visible) override { setVisible(Visible); }
  void CerrarVentana() override { close(); }

  // --- Dialogs the commands ask; tests answer them -----------------------------------
  // A file to open or to save as, given the folder, the proposed name, the
  // default extension and the filter's index (1-based); empty when cancelled.
  std::function<QString(const QString &Carpeta, const QString &Nombre, const QString &Ext, int Filtro)>
      ElegirArchivoAbrir, ElegirArchivoGuardar;
  // Shows a dialog modally: true on OK.
  std::function<bool(QDialog &)> MostrarModal;

  // --- Use by other windows ---------------------------------------------------------------
  void Preparar(const QString &Texto, uint8_t Tipo, const QStringList *Columnas, bool Modal, const QString &Nombre);
  QString GetTexto() const;
  static uint8_t TipoEdicionEtiqueta(TFormatoSalida Formato);
  // The job runs are made against; the job window sets and clears it.
  void SetVixActivo(IDravo *Vix) { VixActivo = Vix; }
  IDravo *GetVixActivo() const { return VixActivo; }

  // --- Runs ------------------------------------------------------------------------------------
  // True when the console has no script thread.
  bool Disponible() const { return FHilo == nullptr; }
  bool Corriendo() const { return FCorriendo; }
  void Ejecutar(const std::string &Texto, bool Coded);
  void Detener();
  // A ".teskc" file runs as a compiled program, any other through the language's include.
  void EjecutarArchivo(const QString &Archivo);

  // The language's three callbacks, called in the main thread.
  void AlSalida(const std::string &Texto);
  void AlCompilar(TTeskal &Motor, int32_t Posicion);
  void AlTerminar(TTeskalAS &Hilo);

  // --- Text and files ----------------------------------------------------------------------
  bool PreguntarGuardar();
  void Guardar(const QString &Archivo);
  // Texto "%" keeps the editor's text and only records the file name.
  void CargarTexto(const QString &Texto, const QString &Archivo);
  QString TituloTexto() const;
  int TipoArchivo(const QString &Archivo) const;
  QString ExtensionPorDefecto() const;
  QString GetArchivo() const { return FArchivo; }

  // --- Commands ---------------------------------------------------------------------------------
  void AFNuevo();
  bool AFTryOpen();
  bool AFGuardar();
  bool AFGuardarComo();
  void AERun();
  void AEParametros();
  void AEAcerca();
  void AEAceptar();
  void InsertarTexto(const QString &Texto);
  void InsertarDeCombo(QComboBox *Combo);
  void AplicarIdioma(TIdiomaTeskal Idioma);
  void LlenarPropiedades(int Objeto);
  static QString MarcaAcceso(int32_t Codigo);
  QAction *Accion(const QString &Nombre) const;
  void ActualizarAcciones();

  uint8_t Tipo = 0;
  bool Guardado = true;
  TClaseColor ClaseColor = ccTeskal;

  TTeskalEdit *reTeskal;
  QLabel *stTitulo, *stLinea;
  QComboBox *cbFunciones, *cbProps, *cbCodigos, *cbCampos, *cbObj, *cbIdioma;
  QWidget *pnSalida;
  QLabel *pnTituloSalida;
  QPlainTextEdit *meSalida;
  QMenu *pmEdit;
  TDLGParametros *DLGParametros;
  TAboutTeskal *AboutTeskal;
  TBuscarTeskal *Buscar;

  void reject() override;

protected:
  void closeEvent(QCloseEvent *E) override;
  bool eventFilter(QObject *Objeto, QEvent *E) override;

private:
  QAction *NuevaAccion(const char *Nombre, const QString &Titulo, const QKeySequence &Atajo,
                       void (TConsolaTeskal::*Metodo)());
  void ColorPalabra(const std::string &Palabra, QColor &Color) const;
  void LineaActual();
  void Cambio();

  QString FArchivo;
  bool FModal = false;
  bool FCerrando = false;
  TTeskalAS *FHilo = nullptr;
  bool FCorriendo = false;
  bool FMoverCaret = false;
  IDravo *VixActivo = nullptr;
  int FObjetoElegido = 0;
  std::map<QString, QAction *> Acciones;
  QSplitter *FDivisor;
};

// The file filters of the console's dialogs and of running a script file.
extern const TCadenaRecurso RSConsolaFiltro;
extern const TCadenaRecurso RSConsolaFiltroEjecutar;

// The single console of the program; none before the main window makes it.
TConsolaTeskal *ConsolaTeskal();
