// ExcelExport.h - TFrmExportXL, "Exportar a Excel": a job window's grids,
// reports, patterns and placements written into a new workbook, one sheet
// each, patterns and placements as drawings.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TChildWin;
class TExcel;
class TLibroXls;
class THojaXls;
class TMiGrid;
struct TAfijosNumero;

class TFrmExportXL : public QDialog {
  Q_OBJECT
public:
  // Items of the list, in order; the index is the bit of the script's mask.
  enum TElemento : int32_t { hxPiezas, hxMateriales, hxCintas, hxGrupos, hxSolucion, hxPatrones, hxReportes,
                             hxUbicaciones, NumElementos };

  explicit TFrmExportXL(QWidget *Padre = nullptr);

  // Keeps the ticks; puts the book's name into edBook. Colours are 0x00BBGGRR.
  void Preparar(TExcel &Excel, TChildWin &Ventana, const std::string &Libro, int32_t ColorTexto,
                int32_t ColorFondo, bool MostrarExcel);
  // Writes the book; it stays open in Excel, saved when edBook names a file.
  // Returns the book written.
  TLibroXls &ExportarLibro();
  // Progress steps of the ticked items.
  int32_t ContarFilas() const;
  // After an export: the file the book was shown from (its own or a copy), empty when not shown.
  const std::string &GetArchivoMostrado() const { return ArchivoMostrado; }

  bool Marcado(int32_t I) const;
  void Marcar(int32_t I, bool Valor);

  QLineEdit *edBook;
  QPushButton *btExaminar, *btExportar, *btCancelar;
  QCheckBox *ckbSelElementos;
  QListWidget *lbElementos;
  // The save dialog of btExaminar; empty when cancelled. Tests answer it.
  std::function<QString(const QString &Propuesto)> ElegirArchivo;

  void btExaminarClick();
  void ckbSelElementosClick();
  void lbElementosClickCheck(int32_t Indice);

private:
  void ExportarHojas();
  THojaXls &AgregarHoja(const std::string &Nombre);
  // Texts that read as the job's numbers become numbers (Afijos: the job's units and signs).
  void ExportarHojaGrid(TMiGrid *Grid, const TAfijosNumero &Afijos);
  void EscribirTitulo(const std::string &Texto, int32_t Fila, bool SinColores, int32_t Columna1,
                      int32_t Columna2);
  void EscribirTitulos(const std::vector<std::string> &Valores, int32_t Fila, int32_t Columna1);
  void DibujarHojas(bool Ubicaciones);
  void Paso();

  TExcel *Excel = nullptr;
  TChildWin *Ventana = nullptr;
  int32_t ColorTexto = 0x800000, ColorFondo = 0xF0CAA6;
  bool MostrarExcel = false;
  TLibroXls *Libro = nullptr;
  THojaXls *Hoja = nullptr;
  bool Cambiando = false;
  std::string ArchivoMostrado;
};

// The one export form of the program.
TFrmExportXL &FrmExportXL();
