// ChildWinPatron.cpp - the patterns sheet of the job window: the pattern
// view (paint, fit, zoom, scroll, mouse gestures, hit tests), the cut-tree
// view beside it, the placement view and the thumbnail.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/CajaPintura.h"
#include "shell/Globales.h"
#include "shell/LienzoQt.h"

#include "geometry/Contorno.h"
#include "geometry/Dibujo.h"
#include "geometry/Forma.h"
#include "geometry/Segmento.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/UbiVix.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

const TCadenaRecurso RSNoSeGuardaImagen{"RSNoSeGuardaImagen", "No se puede guardar la imagen %s"};

namespace {

TRRect RectMaterial(const TPatron *P) {
  const TMaterial *M = P->GetMaterial();
  return M ? TRRect{0, 0, M->GetLargo(), M->GetAncho()} : TRRect{};
}

TDravo *NodoDe(const QTreeWidgetItem *T) {
  return T ? static_cast<TDravo *>(T->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// The device draws on the painter for the time of one paint.
struct TLienzoPrestado {
  TDibujo *D;
  TLienzoQt Lienzo;
  TLienzoPrestado(TDibujo *Dib, QPainter &P) : D(Dib), Lienzo(P) { D->SetCanvas(&Lienzo); }
  ~TLienzoPrestado() { D->SetCanvas(nullptr); }
};

} // namespace

TPatron *TChildWin::PatronActual() const {
  return Calculando() ? nullptr : Documento.GetPatrones()->GetActual();
}

// --- Painting and fitting ---------------------------------------------------------------------

void TChildWin::Encajar() {
  EncajarPendiente = true;
  pbPatron->update();
}

void TChildWin::AjustarVistaCanvas() {
  TDibujo *D = Documento.GetDibujo();
  TRect Cliente{0, 0, pbPatron->width() - 1, pbPatron->height() - 1};
  TRect Vista{10, 10, Cliente.Right - 10, Cliente.Bottom - 10};
  if (D->GetCanvasView() == Vista)
    return;
  D->SetCanvasView(Vista);
  D->SetCanvasClip(Cliente);
  // The same world view on the new canvas: only the scales change.
  D->SetRealView(D->GetRealView());
}

void TChildWin::AlCambiarTamanoPatron() {
  // The same world view on the new size: zoom and scroll stay.
  AjustarVistaCanvas();
  AjustarBarras();
}

void TChildWin::PintarPatron(QPainter &P) {
  TPatron *Pat = PatronActual();
  if (!Pat || !Pat->GetMaterial())
    return;
  TDibujo *D = Documento.GetDibujo();
  P.fillRect(pbPatron->rect(), TLienzoQt::Color(D->GetColor(clFondo)));
  TLienzoPrestado Prestado(D, P);
  AjustarVistaCanvas();
  if (EncajarPendiente) {
    // The material with room for its labels.
    D->Encajar(Pat);
    EncajarPendiente = false;
    AjustarBarras();
  }
  D->CopyMode();
  D->Patron(Pat);
  MostrarErroresEtiquetas(*D);
  if (TDravo *Nodo = NodoDe(twDravos->currentItem())) {
    ResaltarNodo(P, Nodo);
    D->EnmarcarDravo(Nodo, static_cast<TColor>(Globales().Entorno.GetColor(16)));
  }
  if (BandaActiva)
    DibujarBanda(P);
  // The thumbnail's view frame follows every zoom and scroll of this view.
  if (!Documento.GetEsBarras() && pcInspector->currentIndex() == tbPatron)
    pbPreview->update();
}

// A label that fails shows "<error>" in the drawing; the view's tooltip says
// why, with the first message of each failing format. Painting never opens
// a dialog.
void TChildWin::MostrarErroresEtiquetas(const TDibujo &Dibujo) {
  QString Texto;
  for (const TDibujo::TErrorEtiqueta &E : Dibujo.GetErroresEtiquetas()) {
    if (!Texto.isEmpty())
      Texto += "\n\n";
    Texto += tr("Etiqueta con error: %1").arg(QString::fromStdString(E.Mensaje).replace("\r\n", "\n").trimmed());
  }
  if (pbPatron->toolTip() != Texto)
    pbPatron->setToolTip(Texto);
}

// The frame of the selected node alone is a hairline that is easy to miss on
// a busy pattern: the node is also tinted, and ringed a little inside its border,
// in the selection colour; the tint lets labels and lines show through.
void TChildWin::ResaltarNodo(QPainter &P, TDravo *Nodo) {
  const TRect R = Documento.GetDibujo()->GetDravoRect(Nodo);
  QRect Q = QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)).normalized();
  QColor C = pbPatron->palette().color(QPalette::Highlight);
  P.save();
  P.setCompositionMode(QPainter::CompositionMode_SourceOver);
  QColor Tinte = C;
  Tinte.setAlpha(80);
  P.fillRect(Q, Tinte);
  if (Q.width() > 8 && Q.height() > 8) {
    P.setPen(QPen(C, 3));
    P.setBrush(Qt::NoBrush);
    P.drawRect(Q.adjusted(3, 3, -3, -3));
  }
  P.restore();
}

void TChildWin::DibujarBanda(QPainter &P) {
  P.save();
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.setPen(QPen(Qt::white, 2));
  P.setBrush(Qt::NoBrush);
  P.drawRect(RectBanda.normalized());
  P.restore();
}

void TChildWin::PintarPreview(QPainter &P) {
  TDibujo *D = DibujoPreview.get();
  MarcoVistaMostrado = false;
  P.fillRect(pbPreview->rect(), TLienzoQt::Color(D->GetColor(clFondo)));
  TLienzoPrestado Prestado(D, P);
  TRect Cliente{0, 0, pbPreview->width() - 1, pbPreview->height() - 1};
  D->SetCanvasView(TRect{5, 5, Cliente.Right - 5, Cliente.Bottom - 5});
  D->SetCanvasClip(Cliente);
  switch (pcInspector->currentIndex()) {
  case tbPieza:
    if (TPieza *Pz = Documento.GetPiezas()->GetActual())
      D->Pieza(Pz);
    break;
  case tbMaterial:
    if (TMaterial *M = Documento.GetMateriales()->GetActual();
        M && std::fabs(M->GetLargo()) > 1e-9 && std::fabs(M->GetAncho()) > 1e-9) {
      D->SetRealView(TRRect{0, 0, M->GetLargo(), M->GetAncho()});
      if (M->GetColor() != 0) {
        D->SetBrocha({static_cast<TColor>(M->GetColor()), ebSolido});
        D->SetPluma({static_cast<TColor>(M->GetColor()), 0, epSolido, mpCopiar});
        D->Rectangulo(0.0, 0.0, double(M->GetLargo()), double(M->GetAncho()));
      }
      D->Material(M, nullptr);
    }
    break;
  case tbPatron:
    if (TPatron *Pat = PatronActual(); Pat && Pat->GetMaterial()) {
      D->SetRealView(RectMaterial(Pat));
      D->Estado[odMiniatura] = true;
      D->Patron(Pat);
      if (!Documento.GetEsBarras())
        MostrarMarcoVista(P, RectMaterial(Pat));
    }
    break;
  case tbForma:
    if (auto *F = InsForma->HaySeleccion() ? dynamic_cast<TForma *>(InsForma->GetObjeto(InsForma->Primero())) : nullptr) {
      if (F->GetPieza()) {
        D->Pieza(F->GetPieza());
      } else if (TRRect R = F->GetRectDib(); !R.EsVacio()) {
        // No piece lends it a colour: the drawing's colour of shapes.
        D->SetRealView(R);
        D->SetPluma({D->GetColor(clForma), 0, epSolido, mpCopiar});
        D->SetBrocha({D->GetColor(clForma), ebNinguno});
        D->Forma(F, TRPoint{0, 0}, TTrMat{});
      }
    }
    break;
  case tbContorno:
    if (auto *C = InsCon->HaySeleccion() ? dynamic_cast<TContorno *>(InsCon->GetObjeto(InsCon->Primero())) : nullptr) {
      D->SetRealView(C->GetRect());
      D->SetPluma(D->PlumaResaltado);
      D->SetBrocha({D->GetBrocha().Color, ebNinguno});
      D->Contorno(C, TRPoint{0, 0}, TTrMat{});
      // Only a segment of the contour shown stays highlighted.
      // Compared, never followed: the segment may have gone since.
      bool Presente = false;
      for (int32_t I = 1; SegmentoResaltado && I <= C->GetSegmentos()->Contador(); ++I)
        Presente = Presente || C->GetSeg(I) == SegmentoResaltado;
      if (Presente)
        DibujarSegmentoResaltado();
      else
        SegmentoResaltado = nullptr;
    }
    break;
  default:
    PintarPreviewEditor(P);
    break;
  }
}

void TChildWin::ResaltarSegmento(TSegmento *Segmento) {
  if (pcInspector->currentIndex() != tbContorno || (HayPuntosSeleccionados && HayPuntosSeleccionados()))
    return;
  // Like an exclusive-or mark: highlighting the same segment again removes it.
  SegmentoResaltado = Segmento == SegmentoResaltado ? nullptr : Segmento;
  pbPreview->update();
}

// The highlighted segment, dotted in the button-text colour. Each paint
// draws the thumbnail anew, so the mark is drawn over it plainly: an
// exclusive-or of a black pen would leave no trace.
void TChildWin::DibujarSegmentoResaltado() {
  TDibujo *D = DibujoPreview.get();
  const TPluma Antes = D->GetPluma();
  const QColor Texto = pbPreview->palette().color(QPalette::ButtonText);
  D->SetPluma({static_cast<TColor>(Texto.red() | Texto.green() << 8 | Texto.blue() << 16), 1, epPuntos, mpCopiar});
  D->Segmento(SegmentoResaltado, TRPoint{0, 0}, TTrMat{});
  D->SetPluma({Antes.Color, Antes.Ancho, epSolido, mpCopiar});
}

// The part of the material that the pattern view shows, framed in the
// thumbnail when the view does not show it all.
void TChildWin::MostrarMarcoVista(QPainter &P, const TRRect &Area, const TDibujo *Vista) {
  const TRRect V = (Vista ? Vista : Documento.GetDibujo())->GetRealView();
  if (V.X1 <= Area.X1 && V.Y1 <= Area.Y1 && V.X2 >= Area.X2 && V.Y2 >= Area.Y2)
    return;
  TDibujo *D = DibujoPreview.get();
  MarcoVista = V;
  MarcoVistaMostrado = true;
  TRect R = D->CanvasRect(V);
  P.save();
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  P.setPen(QPen(pbPreview->palette().color(QPalette::Base), 2));
  P.setBrush(Qt::NoBrush);
  P.drawRect(QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)));
  P.restore();
}

// --- Dragging from the thumbnail ------------------------------------------------------------

namespace {
constexpr const char *MimePieza = "application/x-dravo-pieza";
constexpr const char *MimeMaterial = "application/x-dravo-material";
} // namespace

QMimeData *TChildWin::DatosArrastre() const {
  auto *M = new QMimeData;
  // The window's own address: only this window takes the drop.
  QByteArray Dueno = QByteArray::number(reinterpret_cast<quintptr>(this));
  if (pcInspector->currentIndex() == tbPieza && Documento.GetPiezas()->GetActual())
    M->setData(MimePieza, Dueno + ":" + QByteArray::number(Documento.GetPiezas()->GetIDActual()));
  else if (pcInspector->currentIndex() == tbMaterial && Documento.GetMateriales()->GetActual())
    M->setData(MimeMaterial, Dueno + ":" + QByteArray::number(Documento.GetMateriales()->GetIDActual()));
  else if (!DatosArrastreForma(*M, Dueno)) {
    delete M;
    return nullptr;
  }
  return M;
}

bool TChildWin::AceptaSoltar(const QMimeData *M) const {
  QByteArray Dueno = QByteArray::number(reinterpret_cast<quintptr>(this)) + ":";
  if (Calculando() || !PatronActual())
    return false;
  if (M->hasFormat(MimePieza))
    return M->data(MimePieza).startsWith(Dueno) && NodoActual() && NodoActual()->GetEsFinal();
  if (M->hasFormat(MimeMaterial))
    return M->data(MimeMaterial).startsWith(Dueno);
  return false;
}

void TChildWin::Soltar(const QMimeData *M) {
  if (!AceptaSoltar(M))
    return;
  ComprobarEdicion();
  if (M->hasFormat(MimePieza)) {
    int32_t ID = M->data(MimePieza).split(':').value(1).toInt();
    if (ID >= 1 && ID <= Documento.GetPiezas()->Contador())
      NodoActual()->DistribuirPieza(ID);
  } else {
    // A new pattern of the job's current material.
    Documento.GetPatrones()->Agregar();
  }
}

void TChildWin::pbPreviewMouseDown(QMouseEvent *E) {
  PuntoPreview = E->position().toPoint();
  ArrastrandoMarco = MarcoVistaMostrado && ((pcInspector->currentIndex() == tbPatron && Hoja == tbPatrones) ||
                                            (pcInspector->currentIndex() == tbUbi && EditorDelPreview()));
}

void TChildWin::pbPreviewMouseMove(QMouseEvent *E) {
  if (!(E->buttons() & Qt::LeftButton))
    return;
  QPoint P = E->position().toPoint();
  if (ArrastrandoMarco && pcInspector->currentIndex() == tbUbi) {
    ArrastrarMarcoEditor(PuntoPreview, P);
    PuntoPreview = P;
    pbPreview->update();
    return;
  }
  if (ArrastrandoMarco) {
    // The frame moves with the mouse; the pattern view scrolls the same
    // distance in its own scale.
    TDibujo *Pre = DibujoPreview.get(), *D = Documento.GetDibujo();
    TRPoint A = Pre->RealPoint(TPoint{PuntoPreview.x(), PuntoPreview.y()});
    TRPoint B = Pre->RealPoint(TPoint{P.x(), P.y()});
    TPoint CA = D->CanvasPoint(A), CB = D->CanvasPoint(B);
    D->ScrollView(TPoint{CA.X - CB.X, CA.Y - CB.Y});
    PuntoPreview = P;
    pbPatron->update();
    pbPreview->update();
    return;
  }
  if ((P - PuntoPreview).manhattanLength() < QApplication::startDragDistance())
    return;
  if (QMimeData *M = DatosArrastre()) {
    auto *Arrastre = new QDrag(pbPreview);
    Arrastre->setMimeData(M);
    Arrastre->exec(Qt::CopyAction);
  }
}

// --- Zoom and scroll ------------------------------------------------------------------------------

bool TChildWin::PuedeZoom(double F) const {
  TPatron *Pat = PatronActual();
  if (Hoja != tbPatrones || !Pat || !Pat->GetMaterial())
    return false;
  const TRRect &V = Documento.GetDibujo()->GetRealView();
  double S = std::max(V.Largo() * F, V.Ancho() * F);
  double E = std::max(Pat->GetMaterial()->GetLargo(), Pat->GetMaterial()->GetAncho());
  return E / 1000 <= S && S <= 10 * E;
}

void TChildWin::Zoom(double F) {
  TDibujo *D = Documento.GetDibujo();
  const TRRect V = D->GetRealView();
  double CX = (V.X1 + V.X2) / 2, CY = (V.Y1 + V.Y2) / 2;
  double HX = V.Largo() * F / 2, HY = V.Ancho() * F / 2;
  D->SetRealView(TRRect{CX - HX, CY - HY, CX + HX, CY + HY});
  AjustarBarras();
  pbPatron->update();
}

void TChildWin::ZoomEn(const QPoint &Punto, double F) {
  TDibujo *D = Documento.GetDibujo();
  TRPoint P = D->RealPoint(TPoint{Punto.x(), Punto.y()});
  double SX0 = D->GetEscalaX(), SY0 = D->GetEscalaY();
  const TRRect V = D->GetRealView();
  D->SetRealView(TRRect{0, 0, V.Largo() * F, V.Ancho() * F});
  const TRRect N = D->GetRealView();
  double SX1 = D->GetEscalaX(), SY1 = D->GetEscalaY();
  double X1 = (V.X1 - P.X) * SX0 / SX1 + P.X, Y1 = (V.Y1 - P.Y) * SY0 / SY1 + P.Y;
  D->SetRealView(TRRect{X1, Y1, X1 + N.Largo(), Y1 + N.Ancho()});
  AjustarBarras();
  pbPatron->update();
}

void TChildWin::ZoomVentana() {
  if (!PatronActual())
    return;
  RectBanda = RectBanda.normalized();
  TDibujo *D = Documento.GetDibujo();
  TRPoint A = D->RealPoint(TPoint{RectBanda.left(), RectBanda.top()});
  TRPoint B = D->RealPoint(TPoint{RectBanda.right(), RectBanda.bottom()});
  TRRect R = TRRect::Create(A, B);
  const TRRect &V = D->GetRealView();
  double AreaVista = V.Largo() * V.Ancho();
  if (AreaVista <= 0)
    return;
  double F = std::sqrt(R.Largo() * R.Ancho() / AreaVista);
  if (!PuedeZoom(F))
    return;
  D->SetRealView(R);
  AjustarBarras();
  pbPatron->update();
}

void TChildWin::AjustarBarras() {
  TPatron *Pat = PatronActual();
  struct TGuardia {
    bool &B;
    explicit TGuardia(bool &X) : B(X) { B = true; }
    ~TGuardia() { B = false; }
  } Guardia(AjustandoBarras);
  TDibujo *D = Documento.GetDibujo();
  const TRRect V = D->GetRealView();
  double PW = V.Largo() * D->GetEscalaX(), PH = V.Ancho() * D->GetEscalaY();
  // Without a pattern, or before the view has its first fit, nothing scrolls.
  if (!Pat || !Pat->GetMaterial() || !std::isfinite(PW) || !std::isfinite(PH)) {
    sbh->setEnabled(false);
    sbv->setEnabled(false);
    return;
  }
  TRRect M = RectMaterial(Pat);
  TRRect U{std::min(V.X1, M.X1), std::min(V.Y1, M.Y1), std::max(V.X2, M.X2), std::max(V.Y2, M.Y2)};
  // Far zoomed in, canvas positions reach the ends of the integer range:
  // the differences are taken in 64 bits and held to what a bar can take.
  auto Acotar = [](int64_t N) { return static_cast<int>(std::clamp<int64_t>(N, 0, INT32_MAX / 2)); };
  int64_t W = std::llround(std::min(PW, double(INT32_MAX)));
  int64_t H = std::llround(std::min(PH, double(INT32_MAX)));
  int64_t X0 = D->XCanvas(U.X1), Y0 = D->YCanvas(U.Y2);
  sbh->setPageStep(Acotar(W));
  sbh->setMinimum(0);
  sbh->setMaximum(Acotar(int64_t(D->XCanvas(U.X2)) - X0 - W + sbv->width()));
  sbh->setValue(Acotar(int64_t(D->XCanvas(V.X1)) - X0));
  sbv->setPageStep(static_cast<int>(std::min<int64_t>(Acotar(H), 32767)));
  sbv->setMinimum(0);
  sbv->setMaximum(Acotar(int64_t(D->YCanvas(U.Y1)) - Y0 - H + sbh->height()));
  sbv->setValue(Acotar(int64_t(D->YCanvas(V.Y2)) - Y0));
  sbh->setEnabled(sbh->maximum() > sbv->width());
  sbv->setEnabled(!Documento.GetEsBarras() && sbv->maximum() > sbh->height());
}

void TChildWin::sbhScroll(int Posicion) {
  if (AjustandoBarras || !PatronActual())
    return;
  TDibujo *D = Documento.GetDibujo();
  double X = D->XUser(D->XCanvas(0) + Posicion);
  D->ScrollView(TPoint{D->XCanvas(D->GetRealView().X1) - D->XCanvas(X), 0});
  pbPatron->update();
}

void TChildWin::sbvScroll(int Posicion) {
  TPatron *Pat = PatronActual();
  if (AjustandoBarras || !Pat || !Pat->GetMaterial())
    return;
  TDibujo *D = Documento.GetDibujo();
  double Y = D->YUser(D->YCanvas(Pat->GetMaterial()->GetAncho()) + Posicion);
  D->ScrollView(TPoint{0, D->YCanvas(D->GetRealView().Y2) - D->YCanvas(Y)});
  pbPatron->update();
}

// --- Mouse ---------------------------------------------------------------------------------------

void TChildWin::pbPatronMouseDown(QMouseEvent *E) {
  // The view takes the keys: they walk its cut tree.
  pbPatron->setFocus(Qt::MouseFocusReason);
  PuntoPulsado = E->position().toPoint();
  BotonPulsado = PatronActual() != nullptr;
}

void TChildWin::pbPatronMouseMove(QMouseEvent *E) {
  QPoint P = E->position().toPoint();
  if (BandaActiva) {
    RectBanda.setBottomRight(P);
    pbPatron->update();
    return;
  }
  if (ArrastreVista) {
    // The view follows the hand: the content moves with the mouse.
    QPoint D = P - PuntoPulsado;
    Documento.GetDibujo()->ScrollView(TPoint{D.x(), D.y()});
    PuntoPulsado = P;
    pbPatron->update();
    return;
  }
  if (!BotonPulsado || !(E->buttons() & (Qt::LeftButton | Qt::RightButton)))
    return;
  int DX = std::abs(P.x() - PuntoPulsado.x()), DY = std::abs(P.y() - PuntoPulsado.y());
  if (E->buttons() & Qt::LeftButton) {
    if (DX > 20 && DY > 20) {
      BandaActiva = true;
      RectBanda = QRect(PuntoPulsado, P);
      pbPatron->update();
    }
  } else if (!Documento.GetEsBarras() && (DX > 10 || DY > 10)) {
    ArrastreVista = true;
    pbPatron->setCursor(Qt::SizeAllCursor);
  }
}

void TChildWin::pbPatronMouseUp(QMouseEvent *E) {
  bool Pulsado = BotonPulsado;
  BotonPulsado = false;
  if (BandaActiva) {
    BandaActiva = false;
    ZoomVentana();
    pbPatron->update();
    return;
  }
  if (ArrastreVista) {
    ArrastreVista = false;
    pbPatron->setCursor(Qt::PointingHandCursor);
    AjustarBarras();
    return;
  }
  // A press released where it went down is a click: a label, else the leaf under it.
  if (!Pulsado || E->button() != Qt::LeftButton)
    return;
  QPoint P = E->position().toPoint();
  QTreeWidgetItem *Raiz = twDravos->topLevelItem(0);
  if (!NodoEnEtiqueta(P.x(), P.y(), Raiz) && !HojaEnPunto(P.x(), P.y(), Raiz) && Raiz) {
    // A click beside every node leaves none selected.
    TAutoCole *Nodos = NodoDe(Raiz)->GetPatron()->GetDravos();
    Nodos->SetIDActual(0);
  }
}

void TChildWin::pbPatronWheel(QWheelEvent *E) {
  // A turn up brings the drawing nearer, a turn down farther.
  double F = E->angleDelta().y() > 0 ? 0.90909 : 1.1;
  if (E->angleDelta().y() != 0 && PuedeZoom(F))
    ZoomEn(E->position().toPoint(), F);
}

// --- Hit tests ---------------------------------------------------------------------------------------

TRect TChildWin::RectNodo(TDravo *Nodo) const { return Documento.GetDibujo()->GetDravoRect(Nodo); }

bool TChildWin::NodoEnEtiqueta(int X, int Y, QTreeWidgetItem *T) {
  TDravo *Nodo = NodoDe(T);
  if (!Nodo)
    return false;
  const TRect &R = Nodo->RectEtiqueta;
  if (R.Right > R.Left && X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom) {
    TAutoCole *Nodos = Nodo->GetPatron()->GetDravos();
    Nodos->SetIDActual(Nodos->PosicionDe(Nodo));
    return true;
  }
  if (T->childCount() > 0)
    return NodoEnEtiqueta(X, Y, T->child(0)) || NodoEnEtiqueta(X, Y, T->child(T->childCount() - 1));
  return false;
}

bool TChildWin::HojaEnPunto(int X, int Y, QTreeWidgetItem *T) {
  TDravo *Nodo = NodoDe(T);
  if (!Nodo)
    return false;
  TRect R = RectNodo(Nodo);
  if (!(X > R.Left && X < R.Right && Y > R.Top && Y < R.Bottom))
    return false;
  if (Nodo->GetEsFinal()) {
    TAutoCole *Nodos = Nodo->GetPatron()->GetDravos();
    Nodos->SetIDActual(Nodos->PosicionDe(Nodo));
    return true;
  }
  return T->childCount() > 0 &&
         (HojaEnPunto(X, Y, T->child(0)) || HojaEnPunto(X, Y, T->child(T->childCount() - 1)));
}

// --- Cut-tree view -------------------------------------------------------------------------------

void TChildWin::MostrarPatron(TPatron *Patron) {
  if (Calculando())
    Patron = nullptr;
  {
    bool Antes = Sincronizando;
    Sincronizando = true;
    twDravos->clear();
    if (Patron) {
      twDravos->setUpdatesEnabled(false);
      AgregarNodo(nullptr, Patron->GetRaiz());
      twDravos->setUpdatesEnabled(true);
    }
    Sincronizando = Antes;
  }
  if (Patron)
    SeleccionarNodo(Patron->DravoActual());
  pbPatron->update();
  if (pcInspector->currentIndex() == tbPatron)
    pbPreview->update();
  pnTituloPatrones->setText(Patron ? QString::fromStdString(Patron->Referencia()) : QString());
  ActualizarAvisos();
  AjustarBarras();
}

QTreeWidgetItem *TChildWin::AgregarNodo(QTreeWidgetItem *Padre, TDravo *Nodo) {
  if (!Nodo)
    return nullptr;
  auto *T = new QTreeWidgetItem;
  T->setText(0, QString::fromStdString(Nodo->GetListaDims()));
  T->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(Nodo)));
  if (!Padre)
    twDravos->addTopLevelItem(T);
  else
    Padre->addChild(T); // the first child is added first, so it stands above
  AgregarNodo(T, Nodo->GetIzq());
  AgregarNodo(T, Nodo->GetDer());
  const char *Tipo = Nodo->GetEsDravoVer()   ? "V"
                     : Nodo->GetEsDravoHor() ? "H"
                     : Nodo->GetEsPieza()    ? "P"
                     : Nodo->GetEsUbi()      ? "U"
                                             : "S";
  T->setData(0, Qt::UserRole + 1, QString(Tipo));
  T->setExpanded(true);
  return T;
}

void TChildWin::SeleccionarNodo(TDravo *Nodo) {
  bool Antes = Sincronizando;
  Sincronizando = true;
  if (!Nodo) {
    twDravos->setCurrentItem(nullptr);
    twDravos->clearSelection();
  } else {
    if (Nodo->GetEsPieza() && Nodo->GetPieza()->GetCole())
      Documento.GetPiezas()->SetIDActual(Nodo->GetPieza()->GetID());
    if (NodoDe(twDravos->currentItem()) != Nodo)
      for (QTreeWidgetItemIterator It(twDravos); *It; ++It)
        if (NodoDe(*It) == Nodo) {
          twDravos->setCurrentItem(*It);
          break;
        }
  }
  Sincronizando = Antes;
  InsPatron->Actualizar(0);
}

void TChildWin::MostrarUbi(TUbiVix *Ubi) {
  pbUbi->update();
  if (Ubi) {
    sgUbis->RefrescarFila(Ubi->GetID());
    pnTituloUbis->setText(QString::fromStdString(Ubi->Referencia()));
  } else {
    pnTituloUbis->clear();
  }
  ActualizarAvisos();
}

// --- Picture export --------------------------------------------------------------------------

namespace {
// The sixteen colours of the old 4-bit displays.
QList<QRgb> Paleta16() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}
} // namespace

bool TChildWin::ExportarImagen(const std::string &Archivo) {
  QString Nombre = QString::fromStdString(Archivo);
  bool Bmp = Nombre.endsWith(".bmp", Qt::CaseInsensitive);
  int Bits = 24;
  if (Bmp) {
    // The colour depth is asked; cancelling writes nothing.
    if (!PedirProfundidad || !PedirProfundidad(Bits))
      return false;
  }
  QCoreApplication::processEvents(); // the views are painted first
  QWidget *Vista = Hoja == tbPatrones ? static_cast<QWidget *>(pbPatron) : static_cast<QWidget *>(pbUbi);
  QImage Imagen = Vista->grab().toImage().convertToFormat(QImage::Format_RGB888);
  // Qt's bitmap writer keeps 1 and 8 bits, writes an 8-bit picture of at
  // most 16 colours in 4 bits, and everything else in 24 bits.
  switch (Bits) {
  case 1: Imagen = Imagen.convertToFormat(QImage::Format_Mono); break;
  case 4: Imagen = Imagen.convertToFormat(QImage::Format_Indexed8, Paleta16(), Qt::ThresholdDither); break;
  case 8:
    Imagen = Imagen.convertToFormat(QImage::Format_Indexed8);
    // A drawing of few colours still gets its 256-colour palette.
    Imagen.setColorCount(256);
    break;
  default: break;
  }
  if (!Imagen.save(Nombre, Bmp ? "BMP" : "JPG"))
    throw EVix(Rtl::Fmt(RSNoSeGuardaImagen.Texto(), Archivo));
  return true;
}

// --- Thumbnails of the inspectors' object lists --------------------------------------------

void TChildWin::DibujarItem(QPainter &P, const QRect &R, bool Seleccionado, TObjeto *Obj) {
  TDibujo *D = DibujoItems.get();
  QColor Fondo = Seleccionado ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
  P.fillRect(R, Fondo);
  D->SetColor(clFondo, static_cast<TColor>(Fondo.red() | (Fondo.green() << 8) | (Fondo.blue() << 16)));
  TLienzoPrestado Prestado(D, P);
  D->SetCanvasClip(TRect{R.left() - 1, R.top() - 1, R.right() + 1, R.bottom() + 1});
  D->SetCanvasView(TRect{R.left() + 1, R.top() + 1, R.right() - 1, R.bottom() - 1});
  auto Rellenar = [&](int32_t Color, double L, double A) {
    if (Color == 0)
      return;
    D->SetBrocha({static_cast<TColor>(Color), ebSolido});
    D->SetPluma({static_cast<TColor>(Color), 0, epSolido, mpCopiar});
    D->Rectangulo(0.0, 0.0, L, A);
  };
  if (auto *Pz = dynamic_cast<TPieza *>(Obj)) {
    D->Pieza(Pz);
  } else if (auto *M = dynamic_cast<TMaterial *>(Obj)) {
    if (std::fabs(M->GetLargo()) > 1e-9 && std::fabs(M->GetAncho()) > 1e-9) {
      D->SetRealView(TRRect{0, 0, M->GetLargo(), M->GetAncho()});
      Rellenar(M->GetColor(), M->GetLargo(), M->GetAncho());
      D->Material(M, nullptr);
    }
  } else if (auto *Pat = dynamic_cast<TPatron *>(Obj); Pat && Pat->GetMaterial() && !Calculando()) {
    D->SetRealView(RectMaterial(Pat));
    Rellenar(Pat->GetMaterial()->GetColor(), Pat->GetMaterial()->GetLargo(), Pat->GetMaterial()->GetAncho());
    D->Estado[odMiniatura] = true;
    D->Patron(Pat);
  }
  D->SetCanvasClip(EMPTYSCRRECT);
}

// --- Placement view ------------------------------------------------------------------------

void TChildWin::VistaUbi(TDibujo &D, TUbiVix &U) const {
  const TRect Cliente{0, 0, pbUbi->width() - 1, pbUbi->height() - 1};
  D.SetCanvasClip(Cliente);
  D.SetCanvasView(TRect{10, 10, Cliente.Right - 10, Cliente.Bottom - 10});
  D.SetRealView(U.GetRectExt());
}

void TChildWin::PintarUbi(QPainter &P) {
  TUbiVix *U = Calculando() ? nullptr : Documento.GetUbisVix()->GetActual();
  if (!U)
    return;
  // The thumbnail's device draws here for the time of one paint.
  TDibujo *D = DibujoPreview.get();
  P.fillRect(pbUbi->rect(), pbUbi->palette().color(QPalette::Base));
  TLienzoPrestado Prestado(D, P);
  D->CopyMode();
  VistaUbi(*D, *U);
  bool Miniatura = D->Estado[odMiniatura];
  D->Estado[odMiniatura] = false;
  D->Ubicacion(U);
  D->Estado[odMiniatura] = Miniatura;
}

// --- Keys over the views -------------------------------------------------------------------

bool TChildWin::EsTeclaVista(QWidget *Foco, int Tecla) const {
  switch (Tecla) {
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_Left:
  case Qt::Key_Up:
  case Qt::Key_Right:
  case Qt::Key_Down: break;
  default: return false;
  }
  return Foco && (Foco == pbPatron || Foco == pbUbi ||
                  (QRPreview1 && !QRPreview1->isHidden() && (Foco == QRPreview1 || QRPreview1->isAncestorOf(Foco))));
}

bool TChildWin::TeclaVista(QWidget *Foco, int Tecla) {
  if (!EsTeclaVista(Foco, Tecla))
    return false;
  const bool Atras = Tecla == Qt::Key_Left || Tecla == Qt::Key_Up;
  const bool Adelante = Tecla == Qt::Key_Right || Tecla == Qt::Key_Down;
  // With a node selected, the pattern view walks the cut tree in its order:
  // each node, then its pieces and remnants, the first cut side first.
  if (Foco == pbPatron && twDravos->currentItem()) {
    std::vector<QTreeWidgetItem *> Nodos;
    for (QTreeWidgetItemIterator It(twDravos); *It; ++It)
      Nodos.push_back(*It);
    const auto N = static_cast<std::ptrdiff_t>(Nodos.size());
    const auto Actual = std::find(Nodos.begin(), Nodos.end(), twDravos->currentItem()) - Nodos.begin();
    const std::ptrdiff_t Destino = Tecla == Qt::Key_Home ? 0
                                   : Tecla == Qt::Key_End ? N - 1
                                   : Atras                ? Actual - 1
                                                          : Actual + 1;
    if (Destino >= 0 && Destino < N && Destino != Actual) {
      twDravos->setCurrentItem(Nodos[static_cast<size_t>(Destino)]);
      twDravos->scrollToItem(Nodos[static_cast<size_t>(Destino)]);
    }
    return true;
  }
  // Otherwise the sheet's items, each move only where it leads somewhere.
  if (Tecla == Qt::Key_Home && HayAnterior())
    Primero();
  else if (Atras && HayAnterior())
    Anterior();
  else if (Adelante && HaySiguiente())
    Siguiente();
  else if (Tecla == Qt::Key_End && HaySiguiente())
    Ultimo();
  return true;
}
