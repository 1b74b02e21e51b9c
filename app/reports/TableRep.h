// TableRep.h - TQRTableRep: an executed report definition printed as a table.
//
// The bands of a table report, from the top of a page: the page header
// (the report title and the page number), the title block (first page
// only), the column headers (every page), one detail band per row of the
// executed table, the summaries (kept together on one page), and the page
// footer with the print date. Every label is built from the definition when
// the report is prepared; sizes are report pixels.
#pragma once

#include "reports/ReporteImpreso.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

class TReporte;
class TRepFormato;

// One text on a band.
struct TEtiquetaRep {
  QRectF Rect; // on its band
  QString Texto;
  const TRepFormato *Formato = nullptr;
  bool Marco = false;
  int32_t Columna = -1; // detail labels: the column's index in the report
};

struct TBandaRep {
  double Ancho = 0, Alto = 0;
  std::vector<TEtiquetaRep> Etiquetas;
};

// Flags of AgregarEtiqueta.
enum TOpcionEtiqueta : uint8_t {
  oeOmitirVacia = 1,    // no label for an empty text
  oeAnchoDado = 2,      // the given width is the label's
  oeSinExtender = 4     // an extending width type keeps the label's own width
};

class TQRTableRep : public TReporteImpreso {
public:
  // The report must stay alive while this one does; it is not owned. The
  // page comes from the report's printer settings (SetPagina).
  TQRTableRep(TReporte *Reporte, const QString &NombreTrabajo, const TPedirPapel &PedirPapel = nullptr);

  TReporte *GetReporte() const { return Reporte; }

  // Builds every band from the definition (Reporte must be executed).
  void ConstruirReporte();
  void Preparar() override;
  void PintarPagina(QPainter &P, int Indice) override;

  // The bands as built; the shaded background of the detail rows.
  const TBandaRep &GetBandaTitulo() const { return BTitulo; }
  const TBandaRep &GetColumnas() const { return BColumnas; }
  const TBandaRep &GetDetalles() const { return BDetalles; }
  const TBandaRep &GetResumen() const { return BResumen; }
  const QRectF &GetFondo() const { return Fondo; }
  // The table rows printed on page Indice (1-based rows, none for a page
  // without detail rows).
  std::vector<int32_t> FilasDePagina(int Indice) const;
  bool ResumenEnPagina(int Indice) const;

  // One label from a format; none (null) for an empty text with oeOmitirVacia.
  TEtiquetaRep *AgregarEtiqueta(TBandaRep &Banda, const QString &Texto, uint8_t Opciones, double Ancho,
                                double Izquierda, double Arriba, const TRepFormato *Formato);

  // The text of a detail label in row Fila.
  QString TextoCelda(const TEtiquetaRep &E, int32_t Fila) const;

private:
  // One band placed on a page.
  struct TColocacion {
    enum TTipo : uint8_t { cTitulo, cColumnas, cDetalle, cResumen } Tipo;
    double Y;
    int32_t Fila = 0;
    double Alto = 0;
  };
  double AltoFila(int32_t Fila) const;
  void PintarBanda(QPainter &P, const TBandaRep &B, double Y) const;
  void PintarFila(QPainter &P, int32_t Fila, double Y, double Alto) const;
  void PintarEtiqueta(QPainter &P, const TEtiquetaRep &E, const QRectF &R, const QString &Texto) const;

  TReporte *Reporte;
  QString NombreTrabajo;
  TBandaRep BTitulo, BColumnas, BDetalles, BResumen;
  QRectF Fondo;
  bool FondoVisible = true;
  std::vector<std::vector<TColocacion>> Paginas;
};
