// ReporteImpreso.cpp - painting prepared pages on printers, previews and PDF files.
#include "reports/ReporteImpreso.h"

#include "model/AplDravo.h"
#include "model/GuardadoSeguro.h"
#include "model/Recursos.h"
#include "model/VixExcepciones.h"
#include "model/Reporte.h"
#include "model/VixTypes.h"
#include "shell/LienzoQt.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <cmath>

namespace {

// Paints a report's pages on any paged device from one drawing in report pixels. Imprimir gives
// the device its page, has the derived report lay itself out with Preparar and hands over to
// Pintar, which scales the painter and calls PintarPagina for each page. ExportarPDF runs the same
// path into memory and writes the file last. Pintar counts on ContadorPaginas, so Preparar has to
// come before it.
const TCadenaRecurso RSNoSeGuardaReporte{"RSNoSeGuardaReporte", "No se puede guardar el reporte %s"};
const TCadenaRecurso RSNoSeImprimeReporte{"RSNoSeImprimeReporte", "No se puede imprimir el reporte"};

// Fine enough for the pattern pictures, small enough to keep files light.
constexpr int ResolucionPDF = 300;

QFont FuenteArial(int Puntos, bool Negrita = false) {
  QFont F(QStringLiteral("Arial"));
  F.setPixelSize(static_cast<int>(std::lround(Puntos * TReporteImpreso::PixelesPulgada / 72.0)));
  F.setBold(Negrita);
  return F;
}

} // namespace

TProgresoReporte::TProgresoReporte(int32_t Maximo, bool Exportando) {
  if (AplDravo)
    AplDravo->Progreso('I', Maximo, Exportando ? RSExportandoReporte.Texto() : RSGenerandoReporte.Texto(), false);
}

TProgresoReporte::~TProgresoReporte() {
  if (AplDravo)
    AplDravo->Progreso('F', 0, {}, false);
}

void TProgresoReporte::Paso() {
  if (AplDravo)
    AplDravo->Progreso('P', 0, {}, false);
}

QFont TReporteImpreso::FuenteDe(const TRepFormato &Formato) {
  const TFuente &Fu = Formato.Font;
  QFont F(QString::fromStdString(Fu.Nombre));
  // Pixel sizes keep the text the same size whatever the device's resolution.
  F.setPixelSize(std::max(1, static_cast<int>(std::lround(Fu.Tamano * PixelesPulgada / 72.0))));
  F.setBold(Fu.Estilo.test(fsBold));
  F.setItalic(Fu.Estilo.test(fsItalic));
  F.setUnderline(Fu.Estilo.test(fsUnderline));
  F.setStrikeOut(Fu.Estilo.test(fsStrikeOut));
  return F;
}

// On paper the width is multiplied by Escala. The preview's pen is cosmetic, so neither Escala nor
// the zoom changes it; a width of 0.2 rounds to 0 and is raised to 1.
QPen TReporteImpreso::Pluma(const QColor &Color, double Ancho, double Escala, Qt::PenStyle Estilo) const {
  if (!ParaPantalla)
    return QPen(Color, Ancho * Escala, Estilo);
  QPen P(Color, std::max(1.0, std::round(Ancho)), Estilo);
  P.setCosmetic(true);
  return P;
}

QSizeF TReporteImpreso::GetAreaPagina() const {
  // paintRect leaves out the margins: Letter in portrait is 8.5 - 20 / 25.4 = 7.71 inches wide,
  // about 740 pixels.
  const QRectF R = Pagina.Layout().paintRect(QPageLayout::Inch);
  return R.size() * PixelesPulgada;
}

double TReporteImpreso::AltoEncabezado() { return QFontMetricsF(FuenteArial(10)).height() + 8; }
double TReporteImpreso::AltoPie() { return QFontMetricsF(FuenteArial(8)).height() + 4; }

void TReporteImpreso::PintarEncabezado(QPainter &P, int Indice, bool ConNumero) const {
  const double Ancho = GetAreaPagina().width();
  P.setFont(FuenteArial(10));
  P.setPen(Qt::black);
  const QRectF R(0, 0, Ancho, AltoEncabezado());
  P.drawText(R, Qt::AlignLeft | Qt::AlignTop, Titulo);
  if (ConNumero)
    P.drawText(R, Qt::AlignRight | Qt::AlignTop, QString::number(Indice + 1));
}

void TReporteImpreso::PintarPie(QPainter &P) const {
  const QSizeF A = GetAreaPagina();
  P.setFont(FuenteArial(8));
  P.setPen(Qt::black);
  P.drawText(QRectF(0, A.height() - AltoPie(), A.width(), AltoPie()), Qt::AlignRight | Qt::AlignBottom,
             QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd/MM/yyyy")));
}

void TReporteImpreso::Pintar(QPagedPaintDevice &Dispositivo) {
  QPainter P(&Dispositivo);
  // A printer that cannot start (none installed, a file it cannot write)
  // would otherwise print nothing and say nothing.
  if (!P.isActive())
    throw EVix(RSNoSeImprimeReporte.Texto());
  // A PDF at 300 dots per inch gives 300 / 96 = 3.125 device units to the report pixel.
  const double Escala = Dispositivo.logicalDpiX() / PixelesPulgada;
  for (int I = 0; I < ContadorPaginas; ++I) {
    // The device starts with its first page open; a newPage before it would leave a blank one.
    if (I > 0)
      Dispositivo.newPage();
    // Without save and restore the scale would multiply from page to page, 3.125 and then 9.77.
    P.save();
    P.scale(Escala, Escala);
    PintarPagina(P, I);
    P.restore();
  }
}

void TReporteImpreso::Imprimir(QPagedPaintDevice &Dispositivo) {
  Dispositivo.setPageLayout(Pagina.Layout());
  Preparar();
  Pintar(Dispositivo);
}

void TReporteImpreso::ExportarPDF(const std::string &Archivo) {
  QBuffer Datos;
  Datos.open(QIODevice::WriteOnly);
  {
    QPdfWriter Escritor(&Datos);
    Escritor.setResolution(ResolucionPDF);
    Escritor.setTitle(Titulo);
    Escritor.setCreator(QStringLiteral("Dravo 7"));
    // The earlier value comes back on both ways out, so a failed export does not leave the report
    // in export mode.
    const bool Antes = ParaExportar;
    ParaExportar = true;
    try {
      Imprimir(Escritor);
    } catch (...) {
      ParaExportar = Antes;
      throw;
    }
    ParaExportar = Antes;
  }
  // The writer is already gone, so the buffer holds the finished document. An exception while
  // painting never gets here and the file stays untouched.
  const QByteArray &B = Datos.data();
  GuardarArchivoSeguro(Archivo, std::string_view(B.constData(), static_cast<size_t>(B.size())),
                       RSNoSeGuardaReporte.Texto());
}
