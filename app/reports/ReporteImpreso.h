// ReporteImpreso.h - TReporteImpreso: what the table and graphic reports share:
// their page, their pages laid out once and painted on any paged device.
//
// A report lays its pages out in report pixels (96 per inch, the origin at
// the top left of the printable area) and paints each page on a QPainter
// in those units, so that the preview, the printer and the PDF file show
// one and the same drawing.
#pragma once

#include "reports/PaginaRep.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <string>

class QColor;
class QPainter;
class QPen;
class QPagedPaintDevice;
class TRepFormato;
class QFont;
class QRectF;

// The progress of laying a report out, through the application object:
// started with the item count, one step per item, ended when it goes. It
// cannot be cancelled.
class TProgresoReporte {
public:
  TProgresoReporte(int32_t Maximo, bool Exportando);
  ~TProgresoReporte();
  void Paso();
  TProgresoReporte(const TProgresoReporte &) = delete;
  TProgresoReporte &operator=(const TProgresoReporte &) = delete;
};

class TReporteImpreso {
public:
  // Report pixels per inch.
  static constexpr double PixelesPulgada = 96;

  virtual ~TReporteImpreso() = default;

  TPaginaRep Pagina;
  // Set while the report is produced for an export filter: labels get no
  // frames, and the progress says the report is being exported.
  bool ParaExportar = false;
  // Set while the pages are painted for the print preview, which shows them
  // at any zoom: lines are then at least one pixel of the screen wide.
  bool ParaPantalla = false;
  // A pen of Ancho report pixels for a painter at Escala units to the report
  // pixel; for the preview, a pen of the screen's pixels, one at least.
  QPen Pluma(const QColor &Color, double Ancho, double Escala = 1, Qt::PenStyle Estilo = Qt::SolidLine) const;

  // Lays the pages out for the current page; run again after a page change.
  virtual void Preparar() = 0;
  int GetContadorPaginas() const { return ContadorPaginas; }
  // Page Indice (0-based) in report pixels.
  virtual void PintarPagina(QPainter &P, int Indice) = 0;
  // The title shown in the page header.
  const QString &GetTitulo() const { return Titulo; }

  // Prepares the report and paints every page on the device, whose page
  // layout becomes the report's.
  void Imprimir(QPagedPaintDevice &Dispositivo);
  // Paints the pages prepared already on a device set up by its owner (the
  // preview's printer).
  void Pintar(QPagedPaintDevice &Dispositivo);
  // Writes the report as a PDF document, safely: a failure leaves the file
  // that was there. Raises EVix naming the file.
  void ExportarPDF(const std::string &Archivo);

  // The printable area of the page in report pixels.
  QSizeF GetAreaPagina() const;

  // A report format's font in report pixels.
  static QFont FuenteDe(const TRepFormato &Formato);
  // The common page header (title left, page number right) and footer
  // (print date right); the header's height.
  static double AltoEncabezado();
  static double AltoPie();
  void PintarEncabezado(QPainter &P, int Indice, bool ConNumero) const;
  void PintarPie(QPainter &P) const;

protected:
  int ContadorPaginas = 0;
  QString Titulo;
};
