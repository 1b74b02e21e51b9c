// GraphicRep.cpp - laying graphic reports out in bands and drawing their pictures.
#include "reports/GraphicRep.h"

#include "geometry/Dibujo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Recursos.h"
#include "model/Salida.h"
#include "model/UbiVix.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"
#include "shell/LienzoQt.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cmath>

namespace {

const TCadenaRecurso RSRepPatrones{"RSRepPatrones", "Patrones de Dravo"};
const TCadenaRecurso RSRepDetallePatron{"RSRepDetallePatron", "Detalle de Patrón"};
const TCadenaRecurso RSRepUbicaciones{"RSRepUbicaciones", "Ubicaciones"};

// Picture units per report pixel: the drawing device works in integers, so
// pictures are laid out at twice the report's 96 pixels per inch.
constexpr double EscalaImagen = 2;
// The margin between a picture's edge and the drawing, in report pixels.
constexpr int MargenDibujo = 10;

TRect RectCanvas(const QRect &R) { return TRect{R.left(), R.top(), R.right() + 1, R.bottom() + 1}; }
QRect Encoger(const QRect &R, int D) { return R.adjusted(D, D, -D, -D); }

// The colour of a pattern's material, white for none or black.
int32_t ColorMaterial(const TPatron *Pat) {
  const int32_t C = Pat && Pat->GetMaterial() ? Pat->GetMaterial()->GetColor() : 0;
  return C == 0 ? 0xFFFFFF : C;
}

// The drawing device on a picture for the time of one drawing, its canvas
// clip the whole picture and its view that shrunk by the margin.
struct TLienzoImagen {
  TLienzoQt Lienzo;
  TDibujo &D;
  TLienzoImagen(TDibujo &Dib, QPainter &P, const QSize &Tam, double Escala, bool Pantalla) : Lienzo(P), D(Dib) {
    Lienzo.SetPixelesPorPunto(Escala * TReporteImpreso::PixelesPulgada / 72.0);
    if (Pantalla)
      Lienzo.SetLineasPantalla(Escala);
    D.SetCanvas(&Lienzo);
    D.SetCanvasClip(RectCanvas(QRect(QPoint(0, 0), Tam)));
    D.SetCanvasView(RectCanvas(Encoger(QRect(QPoint(0, 0), Tam), static_cast<int>(MargenDibujo * Escala))));
  }
  ~TLienzoImagen() { D.SetCanvas(nullptr); }
  TLienzoImagen(const TLienzoImagen &) = delete;
  TLienzoImagen &operator=(const TLienzoImagen &) = delete;
};

} // namespace

// --- TQRGraphicRep ----------------------------------------------------------------------------

std::unique_ptr<TQRGraphicRep> TQRGraphicRep::Crear(int32_t Tipo, TVix *Documento, const TPedirPapel &PedirPapel) {
  std::unique_ptr<TQRGraphicRep> R;
  switch (Tipo) {
  case grPatrones: R = std::make_unique<TQRPatrones>(Documento, PedirPapel); break;
  case grDetallePatron: R = std::make_unique<TQRDetallePatron>(Documento, PedirPapel); break;
  case grUbicaciones: R = std::make_unique<TQRUbis>(Documento, PedirPapel); break;
  default: return R;
  }
  return R;
}

TQRGraphicRep::TQRGraphicRep(TVix *Doc, const TPedirPapel &PedirPapel) : Documento(Doc) {
  Pagina = SetPagina(Documento->GetSalida()->GetImpresora(), PedirPapel);
}

TQRGraphicRep::~TQRGraphicRep() = default;

QFont TQRGraphicRep::FuenteLeyenda() const {
  QFont F(QStringLiteral("Arial"));
  F.setPixelSize(static_cast<int>(std::lround(PuntosLeyenda() * PixelesPulgada / 72.0)));
  F.setBold(true);
  return F;
}

QRectF TQRGraphicRep::GetAreaDetalle() const {
  const QSizeF A = GetAreaPagina();
  const double Arriba = AltoEncabezado();
  return QRectF(0, Arriba, A.width(), std::max(0.0, A.height() - Arriba - AltoPie()));
}

int32_t TQRGraphicRep::ColorLeyenda(const std::vector<TItem *> &) const { return 0xFFFFFF; }

void TQRGraphicRep::Preparar() {
  Titulo = QString::fromStdString(Documento->GetNombre()) + QStringLiteral(" - ") + NombreReporte();
  const std::vector<TItem *> Items = Elementos();
  TProgresoReporte Progreso(static_cast<int32_t>(Items.size()), ParaExportar);
  FondoLeyenda = ColorLeyenda(Items);
  const QRectF Area = GetAreaDetalle();
  const int Filas = std::max(1, FilasPagina()), Columnas = std::max(1, ColumnasPagina());
  const double AltoBanda = std::floor(Area.height() / Filas), AnchoBanda = Area.width() / Columnas;
  const QFont F = FuenteLeyenda();
  Bandas.clear();
  for (size_t I = 0; I < Items.size(); ++I) {
    const int EnPagina = static_cast<int>(I) % (Filas * Columnas);
    // Bands fill a page down each column, then the next column.
    const int Fila = EnPagina % Filas, Columna = EnPagina / Filas;
    TBandaGrafica B;
    B.Item = Items[I];
    B.Pagina = static_cast<int>(I) / (Filas * Columnas);
    B.Banda = QRectF(Area.left() + Columna * AnchoBanda, Area.top() + Fila * AltoBanda, AnchoBanda, AltoBanda);
    B.Leyenda = QStringLiteral(" ") + QString::fromStdString(B.Item->Referencia());
    QFontMetricsF M(F);
    const double AltoLeyenda = CortarLeyenda()
                                   ? M.height()
                                   : M.boundingRect(QRectF(0, 0, B.Banda.width(), 1e6), Qt::TextWordWrap, B.Leyenda)
                                         .height();
    B.Imagen = QRectF(B.Banda.left(), B.Banda.top() + AltoLeyenda, B.Banda.width(),
                      std::max(0.0, B.Banda.height() - AltoLeyenda));
    Bandas.push_back(B);
    Progreso.Paso();
  }
  // The report prints even without items: header and footer alone.
  ContadorPaginas = Bandas.empty() ? 1 : Bandas.back().Pagina + 1;
}

void TQRGraphicRep::PintarPagina(QPainter &P, int Indice) {
  PintarEncabezado(P, Indice, NumerarPaginas());
  TDibujo D(Documento);
  D.CopiarConfig(*Documento->GetDibujo());
  D.SetPaleta(pPapel);
  const QFont F = FuenteLeyenda();
  for (const TBandaGrafica &B : Bandas) {
    if (B.Pagina != Indice)
      continue;
    const QRectF Leyenda(B.Banda.left(), B.Banda.top(), B.Banda.width(), B.Imagen.top() - B.Banda.top());
    P.fillRect(Leyenda, TLienzoQt::Color(static_cast<TColor>(FondoLeyenda)));
    P.setFont(F);
    P.setPen(Qt::black);
    P.save();
    P.setClipRect(Leyenda);
    P.drawText(Leyenda, Qt::AlignLeft | Qt::AlignTop | (CortarLeyenda() ? 0 : Qt::TextWordWrap), B.Leyenda);
    P.restore();
    const QSize Tam(static_cast<int>(B.Imagen.width() * EscalaImagen), static_cast<int>(B.Imagen.height() * EscalaImagen));
    if (Tam.isEmpty())
      continue;
    // Recorded as lines, shapes and texts, not pixels: whatever the zoom of
    // the preview or the resolution of the printer, every line of the
    // drawing is at least one pixel of the device, and none is sampled away.
    QPicture Dibujo;
    {
      QPainter PD(&Dibujo);
      Dibujar(D, B.Item, PD, Tam, EscalaImagen);
    }
    P.save();
    P.translate(B.Imagen.topLeft());
    P.scale(1 / EscalaImagen, 1 / EscalaImagen);
    const QRect Area(QPoint(0, 0), Tam);
    P.fillRect(Area, Qt::white);
    P.setClipRect(Area, Qt::IntersectClip);
    // A picture plays itself scaled from its own resolution to the device's.
    if (const QPaintDevice *Disp = P.device(); Disp && Disp->logicalDpiX() > 0 && Disp->logicalDpiY() > 0)
      P.scale(double(Dibujo.logicalDpiX()) / Disp->logicalDpiX(), double(Dibujo.logicalDpiY()) / Disp->logicalDpiY());
    P.drawPicture(0, 0, Dibujo);
    P.restore();
  }
  PintarPie(P);
}

// --- TQRPatrones --------------------------------------------------------------------------------

std::vector<TItem *> TQRPatrones::Elementos() {
  std::vector<TItem *> L;
  // A PDF export holds every page that the print holds.
  for (TPatron *Pat = Documento->PrimerPatron(); Pat; Pat = Pat->Proximo())
    L.push_back(Pat);
  return L;
}

QString TQRPatrones::NombreReporte() const { return QString::fromStdString(RSRepPatrones.Texto()); }
int TQRPatrones::FilasPagina() const { return std::max(1, Documento->GetSalida()->GetImpresora().FilasPagina); }
int TQRPatrones::ColumnasPagina() const {
  return std::max(1, Documento->GetSalida()->GetImpresora().ColumnasPagina);
}

int32_t TQRPatrones::ColorLeyenda(const std::vector<TItem *> &Items) const {
  return Items.empty() ? 0xFFFFFF : ColorMaterial(static_cast<TPatron *>(Items.front()));
}

void TQRPatrones::Dibujar(TDibujo &D, TItem *Item, QPainter &P, const QSize &Tam, double Escala) {
  auto *Pat = static_cast<TPatron *>(Item);
  TLienzoImagen Lienzo(D, P, Tam, Escala, ParaPantalla);
  D.Encajar(Pat);
  D.Patron(Pat);
}

// --- TQRDetallePatron -----------------------------------------------------------------------------

std::vector<TItem *> TQRDetallePatron::Elementos() {
  if (TPatron *Pat = Documento->GetPatrones()->GetActual())
    return {Pat};
  return {};
}

QString TQRDetallePatron::NombreReporte() const { return QString::fromStdString(RSRepDetallePatron.Texto()); }

int32_t TQRDetallePatron::ColorLeyenda(const std::vector<TItem *> &Items) const {
  return Items.empty() ? 0xFFFFFF : ColorMaterial(static_cast<TPatron *>(Items.front()));
}

void TQRDetallePatron::Areas(int W, int H, double Escala, QRect &Vista, QRect &Detalle) {
  const int E10 = static_cast<int>(MargenDibujo * Escala);
  const int M = std::min(W, H) / 8;
  Vista = QRect(QPoint(E10, E10), QPoint(E10 + M, E10 + M));
  // A band taller than wide puts the detail below the overview, else beside it.
  if (H > W)
    Detalle = QRect(QPoint(E10, E10 + M + E10), QPoint(W - E10, H - E10));
  else
    Detalle = QRect(QPoint(E10 + M + E10, E10), QPoint(W - E10, H - E10));
}

void TQRDetallePatron::Dibujar(TDibujo &D, TItem *Item, QPainter &P, const QSize &Tam, double Escala) {
  auto *Pat = static_cast<TPatron *>(Item);
  if (!Pat->GetMaterial())
    return;
  QRect Vista, Detalle;
  Areas(Tam.width(), Tam.height(), Escala, Vista, Detalle);
  TLienzoQt Lienzo(P);
  Lienzo.SetPixelesPorPunto(Escala * PixelesPulgada / 72.0);
  if (ParaPantalla)
    Lienzo.SetLineasPantalla(Escala);
  D.SetCanvas(&Lienzo);
  TMaterial *M = Pat->GetMaterial();
  // Overview: the whole material, in thin lines.
  D.SetCanvasClip(RectCanvas(Vista));
  D.SetCanvasView(RectCanvas(Encoger(Vista, static_cast<int>(5 * Escala))));
  D.SetRealView(TRRect{0, 0, M->GetLargo(), M->GetAncho()});
  D.Estado[odMiniatura] = true;
  D.Patron(Pat);
  D.Estado[odMiniatura] = false;
  // The part the job's pattern view shows, framed on the overview.
  const TRRect Mostrada = Documento->GetDibujo()->GetRealView();
  const TRRect Marco = Documento->GetEsBarras() ? TRRect{Mostrada.X1, 0, Mostrada.X2, 1} : Mostrada;
  const TRect R = D.CanvasRect(Marco);
  Lienzo.QuitarRecorte();
  P.setPen(Pluma(Qt::black, 2, Escala));
  P.setBrush(Qt::NoBrush);
  P.drawRect(QRect(QPoint(std::min(R.Left, R.Right), std::min(R.Top, R.Bottom)),
                   QPoint(std::max(R.Left, R.Right), std::max(R.Top, R.Bottom))));
  // That part drawn large.
  D.SetCanvasClip(RectCanvas(Detalle));
  D.SetCanvasView(RectCanvas(Detalle));
  D.SetRealView(Mostrada);
  D.Patron(Pat);
  Lienzo.QuitarRecorte();
  P.setBrush(Qt::NoBrush);
  P.setPen(Pluma(Qt::white, 1, Escala));
  P.drawRect(Detalle.adjusted(-1, -1, 1, 1));
  P.setPen(Pluma(Qt::black, 1, Escala, Qt::DashLine));
  P.drawRect(Detalle);
  D.SetCanvas(nullptr);
}

// --- TQRUbis ------------------------------------------------------------------------------------

std::vector<TItem *> TQRUbis::Elementos() {
  std::vector<TItem *> L;
  TUbisVix *U = Documento->GetUbisVix();
  for (int32_t I = 1; I <= U->Contador(); ++I)
    if (TUbiVix *Ubi = U->GetItem(I); Ubi->GetActivo())
      L.push_back(Ubi);
  return L;
}

QString TQRUbis::NombreReporte() const { return QString::fromStdString(RSRepUbicaciones.Texto()); }

void TQRUbis::Dibujar(TDibujo &D, TItem *Item, QPainter &P, const QSize &Tam, double Escala) {
  auto *Ubi = static_cast<TUbiVix *>(Item);
  TLienzoImagen Lienzo(D, P, Tam, Escala, ParaPantalla);
  D.SetRealView(Ubi->GetRectExt());
  D.Ubicacion(Ubi);
}
