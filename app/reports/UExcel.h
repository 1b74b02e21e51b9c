// UExcel.h - TFRMExcel, "Importar de Excel": rows of a worksheet handed to
// the caller's callback, failed rows copied with their reason to an error
// sheet of the same book; and the job window's hook that imports pieces,
// materials and edge bands.
#pragma once

#include "model/Variant.h"
#include "model/VixExcepciones.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TChildWin;
class TExcel;
class TLibroXls;
class THojaXls;

// The user's stop of an import; never reported.
class EUserAbortImport : public EVix {
public:
  using EVix::EVix;
};

class TFRMExcel : public QDialog {
  Q_OBJECT
public:
  explicit TFRMExcel(QWidget *Padre = nullptr);

  // The books come from here; set before use.
  TExcel *Excel = nullptr;

  void AgregarCampoImportar(const std::string &Nombre, const std::string &Columna, const std::string &Defecto);
  // Character i of Texto is the column letter of field i.
  void AsignarColumnas(const std::string &Texto);
  // Each field whose name is a title of row 1 takes that title's column.
  void EnlazarColumnas();
  // Opens the workbook file and shows it; EExcel when it does not read.
  void AbrirLibro(const std::string &Archivo);
  // Lists the book's sheets (none: forgets the book).
  void CargarLibro(TLibroXls *Libro);
  // A sheet by name or 1-based number.
  void ActivarHoja(const Variant &NombreIndice);
  void ImportarFilas(bool Silencioso);
  // Empties the fields and clears the callbacks, as closing the form does.
  void Olvidar();

  int32_t ContadorCampos() const;
  std::string Columna(int32_t Campo) const; // 1-based
  std::string Defecto(int32_t Campo) const;
  int32_t Leidas() const { return FilasLeidas; }
  int32_t Aceptadas() const { return FilasAceptadas; }
  int32_t Fallidas() const { return FilasFallidas; }
  THojaXls *GetHojaErrores() const { return HojaErrores; }

  // The row's values, one per field; an exception fails the row only.
  std::function<void(std::vector<Variant> &Valores)> AlImportarFila;
  std::function<void()> AntesImportar, DespuesImportar;
  // The open dialog of btnSeleccionarLibro; empty when cancelled. Tests answer it.
  std::function<QString()> ElegirArchivo;

  QLineEdit *edLibro, *edDefault;
  QPushButton *btnSeleccionarLibro, *btnTransfer, *btnStop, *btnCerrar, *btnExcel;
  QComboBox *cbHojas;
  QTableWidget *vlwCampos;
  QLabel *lbDefault, *lbProgress, *lbCount;
  QCheckBox *ckbFirstRow;
  bool Detener = false;

protected:
  void showEvent(QShowEvent *E) override;
  void done(int R) override;

private:
  void RegistrarFilaErronea(int32_t Fila, const std::string &Mensaje);
  void MostrarDefecto();
  void GuardarDefecto();
  THojaXls *HojaActiva() const;

  std::vector<std::string> Defectos;
  int32_t FilasLeidas = 0, FilasAceptadas = 0, FilasFallidas = 0;
  THojaXls *HojaErrores = nullptr;
  TLibroXls *LibroCargado = nullptr;
};

// The one import form of the program.
TFRMExcel &FRMExcel();

// The job window's import hook: the fields of its current sheet (pieces,
// materials or edge bands) and the callbacks that append one item per row.
// A row that fails leaves no item behind. Other sheets add no fields.
void PrepararImportacion(TChildWin &Ventana, TFRMExcel &Forma);
