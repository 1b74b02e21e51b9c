// GraphicRep.h - the graphic reports: pictures of the job's patterns, of the
// current pattern in detail, and of its placements.
//
// A page holds the page header, the detail area between header and footer,
// and the footer with the print date. Each printed item fills one detail
// band: its caption on top and its picture below, drawn by the job's
// drawing device in the paper palette and recorded as vectors.
#pragma once

#include "reports/ReporteImpreso.h"

#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

class TVix;
class TDibujo;
class TItem;
class TPatron;
class TUbiVix;
class QSize;

class TQRGraphicRep : public TReporteImpreso {
public:
  // The kinds the job window shows, in the order of their commands.
  enum TTipo : int32_t { grPatrones = 0, grDetallePatron = 1, grUbicaciones = 2 };
  // The report of a kind, with the job's output page settings; none for an
  // unknown kind.
  static std::unique_ptr<TQRGraphicRep> Crear(int32_t Tipo, TVix *Documento, const TPedirPapel &PedirPapel = nullptr);

  explicit TQRGraphicRep(TVix *Documento, const TPedirPapel &PedirPapel = nullptr);
  ~TQRGraphicRep() override;

  void Preparar() override;
  void PintarPagina(QPainter &P, int Indice) override;

  // One printed item: the thing drawn and its band on its page.
  struct TBandaGrafica {
    TItem *Item = nullptr;
    int Pagina = 0;
    QRectF Banda;   // report pixels on the page
    QRectF Imagen;  // the picture, below the caption
    QString Leyenda;
  };
  const std::vector<TBandaGrafica> &GetBandas() const { return Bandas; }
  // The detail area's size on every page (between header and footer).
  QRectF GetAreaDetalle() const;
  // The caption's background, 0x00BBGGRR.
  int32_t GetFondoLeyenda() const { return FondoLeyenda; }

protected:
  // The items in print order, the report's title, whether pages number
  // themselves, bands down and across a page.
  virtual std::vector<TItem *> Elementos() = 0;
  virtual QString NombreReporte() const = 0;
  virtual bool NumerarPaginas() const { return true; }
  virtual int FilasPagina() const { return 1; }
  virtual int ColumnasPagina() const { return 1; }
  virtual int PuntosLeyenda() const { return 8; }
  // A caption wider than its band is cut; otherwise it wraps.
  virtual bool CortarLeyenda() const { return true; }
  // Draws Item on a white picture of Tam units, Escala of them to the report pixel.
  virtual void Dibujar(TDibujo &D, TItem *Item, QPainter &P, const QSize &Tam, double Escala) = 0;
  // Set before the items are laid out.
  virtual int32_t ColorLeyenda(const std::vector<TItem *> &Items) const;

  TVix *Documento;

private:
  QFont FuenteLeyenda() const;
  std::vector<TBandaGrafica> Bandas;
  int32_t FondoLeyenda = 0xFFFFFF;
};

// Every pattern that passes the job's filter, down by across to a page; an
// export holds them all, as the print does.
class TQRPatrones : public TQRGraphicRep {
public:
  using TQRGraphicRep::TQRGraphicRep;

protected:
  std::vector<TItem *> Elementos() override;
  QString NombreReporte() const override;
  int FilasPagina() const override;
  int ColumnasPagina() const override;
  void Dibujar(TDibujo &D, TItem *Item, QPainter &P, const QSize &Tam, double Escala) override;
  int32_t ColorLeyenda(const std::vector<TItem *> &Items) const override;
};

// The current pattern: a small overview with the part the pattern view shows
// framed on it, and that part drawn large beside or below it.
class TQRDetallePatron : public TQRGraphicRep {
public:
  using TQRGraphicRep::TQRGraphicRep;
  // The overview and the detail area in picture pixels for a picture of
  // Ancho by Alto (report pixels times the picture's scale).
  static void Areas(int Ancho, int Alto, double Escala, QRect &Vista, QRect &Detalle);

protected:
  std::vector<TItem *> Elementos() override;
  QString NombreReporte() const override;
  bool NumerarPaginas() const override { return false; }
  void Dibujar(TDibujo &D, TItem *Item, QPainter &P, const QSize &Tam, double Escala) override;
  int32_t ColorLeyenda(const std::vector<TItem *> &Items) const override;
};

// Every active placement of free shapes, one to a page.
class TQRUbis : public TQRGraphicRep {
public:
  using TQRGraphicRep::TQRGraphicRep;

protected:
  std::vector<TItem *> Elementos() override;
  QString NombreReporte() const override;
  int PuntosLeyenda() const override { return 10; }
  bool CortarLeyenda() const override { return false; }
  void Dibujar(TDibujo &D, TItem *Item, QPainter &P, const QSize &Tam, double Escala) override;
};
