// IconosAcciones.cpp - theme icons for standard commands, drawn ones for cutting commands.
#include "shell/IconosAcciones.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>

#include <functional>
#include <map>

namespace {

using TDibujo = std::function<void(QPainter &)>; // on a 24 by 24 canvas

// The palette of the drawings: Tinta outlines, Corte marks cut lines, Marcha the running triangle,
// and Plancha fills both the sheet and the badge.
const QColor Tinta(0x2e, 0x34, 0x36), Corte(0xcc, 0x00, 0x00), Marcha(0x2e, 0x8b, 0x22), Plancha(0xf4, 0xe4, 0xc1);

// The sheet that most drawings start from. It spans 2.5 to 21.5 across and 4.5 to 19.5 down, and
// whatever is drawn after it lies on top.
void DibujarPlancha(QPainter &P) {
  P.setPen(QPen(Tinta, 1.5));
  P.setBrush(Plancha);
  P.drawRect(QRectF(2.5, 4.5, 19, 15));
}
// The triangle in the lower right corner means that the command calculates. It comes last in its
// drawings, over the other figures, and has no outline.
void DibujarMarcha(QPainter &P) {
  P.setPen(Qt::NoPen);
  P.setBrush(Marcha);
  P.drawPolygon(QPolygonF({QPointF(14, 12), QPointF(23, 17.5), QPointF(14, 23)}));
}
// The outline is built from fractions of R, so one figure serves at several sizes. For R at 3, 5
// with 18 by 15, the curve runs from (3, 9.5) to (21, 9.5) with its control point at (12, 2). That
// point lies above R, but the curve itself peaks at y 5.75 and stays inside.
void DibujarForma(QPainter &P, const QRectF &R) {
  QPainterPath C;
  C.moveTo(R.left(), R.bottom());
  C.lineTo(R.left(), R.top() + R.height() * 0.3);
  C.quadTo(R.center().x(), R.top() - R.height() * 0.2, R.right(), R.top() + R.height() * 0.3);
  C.lineTo(R.right() - R.width() * 0.3, R.bottom());
  C.closeSubpath();
  P.setPen(QPen(Tinta, 1.5));
  P.setBrush(QColor(0x72, 0x9f, 0xcf));
  P.drawPath(C);
}
// Three rectangles that share their edges and fit inside the sheet of DibujarPlancha, which has to
// be drawn first.
void DibujarPiezas(QPainter &P) {
  P.setPen(QPen(Tinta, 1));
  P.setBrush(QColor(0x72, 0x9f, 0xcf));
  P.drawRect(QRectF(4.5, 6.5, 8, 6));
  P.drawRect(QRectF(4.5, 12.5, 8, 5));
  P.drawRect(QRectF(12.5, 6.5, 5, 11));
}
void DibujarLinea(QPainter &P, QPointF A, QPointF B, Qt::PenStyle Estilo = Qt::SolidLine) {
  P.setPen(QPen(Corte, 2, Estilo));
  P.drawLine(A, B);
}

// The cutting commands: what each does, drawn small.
const std::map<QString, TDibujo> &Dibujos() {
  // Built at the first call and kept. The keys are object names of actions, so renaming an action
  // without its key here sends it to the theme or the badge.
  static const std::map<QString, TDibujo> D = {
      {"AEForma", [](QPainter &P) { DibujarForma(P, QRectF(3, 5, 18, 15)); }},
      {"AEUbi",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarForma(P, QRectF(5, 8, 10, 9));
       }},
      {"ASCalcularPuzles",
       [](QPainter &P) {
         DibujarForma(P, QRectF(2, 3, 10, 9));
         DibujarForma(P, QRectF(8, 8, 8, 7));
         DibujarMarcha(P);
       }},
      {"AMCalcular",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarForma(P, QRectF(4, 7, 9, 9));
         DibujarMarcha(P);
       }},
      {"ASOptimizar",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarPiezas(P);
         DibujarMarcha(P);
       }},
      {"ASFiltrar",
       [](QPainter &P) {
         P.setPen(QPen(Tinta, 1.5));
         P.setBrush(QColor(0x72, 0x9f, 0xcf));
         P.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(21, 4), QPointF(14, 12), QPointF(14, 20), QPointF(10, 18),
                                  QPointF(10, 12)}));
       }},
      {"ASCicloRed",
       [](QPainter &P) {
         DibujarPlancha(P);
         P.setPen(QPen(Tinta, 1));
         QFont F = P.font();
         // A size in canvas units, which the painter's scale enlarges with the rest: 11 here is 22
         // pixels in the 48 pixel icon.
         F.setPixelSize(11);
         F.setBold(true);
         P.setFont(F);
         P.drawText(QRectF(2.5, 4.5, 19, 15), Qt::AlignCenter, "x1");
       }},
      {"ASAjustarPatrones",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarPiezas(P);
         DibujarLinea(P, QPointF(21, 2), QPointF(18, 5));
       }},
      {"AALimpiar",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarLinea(P, QPointF(7, 8), QPointF(17, 16));
         DibujarLinea(P, QPointF(17, 8), QPointF(7, 16));
       }},
      {"AADravoVer",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarLinea(P, QPointF(12, 2), QPointF(12, 22));
       }},
      {"AADravoHor",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarLinea(P, QPointF(0.5, 12), QPointF(23.5, 12));
       }},
      {"AAUnir",
       [](QPainter &P) {
         DibujarPlancha(P);
         DibujarLinea(P, QPointF(12, 4.5), QPointF(12, 19.5), Qt::DotLine);
         P.setPen(QPen(Marcha, 2));
         P.drawLine(QPointF(5, 12), QPointF(10, 12));
         P.drawLine(QPointF(14, 12), QPointF(19, 12));
       }},
  };
  return D;
}

// Standard commands and the theme's names for them.
const std::map<QString, const char *> &NombresTema() {
  // IconoAccion looks here after Dibujos, so a name present in both maps would get the drawing.
  static const std::map<QString, const char *> T = {
      {"AFNuevo", "document-new"},
      {"AFAbrir", "document-open"},
      {"AFGuardar", "document-save"},
      {"AECortar", "edit-cut"},
      {"AECopiar", "edit-copy"},
      {"AEPegar", "edit-paste"},
      {"AHOpciones", "preferences-system"},
      {"AHtmlHelp", "help-browser"},
      {"ASActualizarResultados", "view-refresh"},
      {"AARotar", "object-rotate-right"},
      {"AAStepBack", "edit-undo"},
      {"AEPrimero", "go-first"},
      {"AEAnterior", "go-previous"},
      {"AESiguiente", "go-next"},
      {"AEUltimo", "go-last"},
      {"AVEncajarPatron", "zoom-fit-best"},
      {"AVZoomInPatron", "zoom-in"},
      {"AVZoomOutPatron", "zoom-out"},
      {"AVCicloZoom", "zoom-original"},
      {"ARVistaPreliminar", "document-print-preview"},
      {"ARImprimir", "document-print"},
      {"ARExportar", "document-send"},
  };
  return T;
}

// Runs the drawing once for each size instead of stretching one bitmap, so lines stay sharp. The
// scale maps the 24 unit canvas to the pixmap: 48 pixels give a factor of 2.
QIcon Dibujado(const TDibujo &Dibujo) {
  QIcon I;
  for (int Lado : {16, 24, 32, 48}) {
    QPixmap Px(Lado, Lado);
    // A new pixmap has undefined contents; without this the background would show garbage.
    Px.fill(Qt::transparent);
    QPainter P(&Px);
    P.setRenderHint(QPainter::Antialiasing);
    P.scale(Lado / 24.0, Lado / 24.0);
    Dibujo(P);
    // The painter has to let go of the pixmap before the icon takes it.
    P.end();
    I.addPixmap(Px);
  }
  return I;
}

// The caption's first letters on a badge.
QIcon Insignia(const QString &Titulo) {
  QString Letras, Texto = Titulo;
  // Removing the mnemonic mark changes Texto in place, so the loop walks a living local string.
  // "&Rotar el dravo" gives "Ro"; a caption without letters or digits gives an empty badge.
  for (QChar C : Texto.remove('&'))
    if (C.isLetterOrNumber() && Letras.size() < 2)
      Letras += Letras.isEmpty() ? C.toUpper() : C.toLower();
  return Dibujado([Letras](QPainter &P) {
    P.setPen(QPen(Tinta, 1.5));
    P.setBrush(Plancha);
    P.drawRoundedRect(QRectF(1.5, 3.5, 21, 17), 3, 3);
    QFont F = P.font();
    F.setPixelSize(11);
    F.setBold(true);
    P.setFont(F);
    P.drawText(QRectF(1.5, 3.5, 21, 17), Qt::AlignCenter, Letras);
  });
}

// Has to run before the first theme lookup. The flag makes later calls return at once, so the
// search paths are extended a single time.
void ElegirTema() {
  // A desktop without a theme of its own still has the Debian package's icons.
  static bool Hecho = false;
  if (Hecho)
    return;
  Hecho = true;
  // Some platforms (offscreen, minimal) look for themes only in resources.
  QStringList Rutas = QIcon::themeSearchPaths();
  for (const QString &R : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons",
                                                    QStandardPaths::LocateDirectory))
    if (!Rutas.contains(R))
      Rutas << R;
  QIcon::setThemeSearchPaths(Rutas);
  // An empty name or "hicolor" counts as no real theme, since hicolor is the common base that
  // themes fall back on. A theme chosen by the desktop is kept.
  if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == "hicolor")
    QIcon::setFallbackThemeName("Adwaita");
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor")
    QIcon::setThemeName("Adwaita");
}

} // namespace

// Tries the drawing, then the theme, then the badge, so a command ends up with an icon whatever
// the desktop has installed.
QIcon IconoAccion(const QString &Nombre, const QString &Titulo) {
  ElegirTema();
  if (auto D = Dibujos().find(Nombre); D != Dibujos().end())
    return Dibujado(D->second);
  if (auto T = NombresTema().find(Nombre); T != NombresTema().end()) {
    QIcon I = QIcon::fromTheme(T->second);
    // An icon object without sizes would leave a blank button, so it falls through to the badge.
    if (!I.isNull() && !I.availableSizes().isEmpty())
      return I;
  }
  return Insignia(Titulo);
}

// An icon set earlier is kept. The action needs its object name and caption by now, because the
// lookup uses both.
void PonerIcono(QAction *Accion) {
  if (Accion->icon().isNull())
    Accion->setIcon(IconoAccion(Accion->objectName(), Accion->text()));
}
