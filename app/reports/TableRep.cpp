// TableRep.cpp - laying an executed report out in bands and pages, and painting it.
#include "reports/TableRep.h"

#include "model/Reporte.h"
#include "model/Rtl.h"
#include "model/VixTypes.h"
#include "shell/LienzoQt.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Summary rows are this many pixels apart.
constexpr double AltoFilaResumen = 17;
// Gaps of the title block, in pixels.
constexpr double SeparacionTitulo = 20;
// Brush colours of the shaded rows, 0x00BBGGRR.
constexpr int32_t GrisFila = 0xF0F0F0, BlancoFila = 0xFFFFFF;

// Measuring and painting share this flag, so the height AltoTexto reserves is for the same line
// breaks that drawText makes.
constexpr int BanderasTexto = Qt::TextWordWrap;

// Horizontal part only: PintarEtiqueta adds the top alignment, so a short text stays at the upper
// edge of a tall row.
Qt::Alignment AlineacionDe(const TRepFormato &F) {
  switch (F.Alineacion) {
  case alDer: return Qt::AlignRight;
  case alCen: return Qt::AlignHCenter;
  default: return Qt::AlignLeft;
  }
}

QString Texto(const std::string &S) { return QString::fromStdString(S); }

// The height a text takes at a width, word-wrapped, at least one line.
double AltoTexto(const QFont &F, const QString &T, double Ancho) {
  QFontMetricsF M(F);
  // A label clipped to no width still reserves a line, so its band does not collapse.
  if (T.isEmpty() || Ancho <= 0)
    return M.height();
  // The huge height leaves the width as the only limit on the wrapped text.
  const QRectF R = M.boundingRect(QRectF(0, 0, Ancho, 1e6), BanderasTexto, T);
  return std::max(M.height(), R.height());
}

} // namespace

// R is dereferenced here, so it cannot be null. No band is built until ConstruirReporte runs,
// normally through Preparar.
TQRTableRep::TQRTableRep(TReporte *R, const QString &Nombre, const TPedirPapel &PedirPapel)
    : Reporte(R), NombreTrabajo(Nombre) {
  Pagina = SetPagina(R->GetImpresora(), PedirPapel);
}

// The width is chosen in order: the given one with oeAnchoDado, else what the format's width type
// says, else the measured text. With a text 40 wide and Ancho 100, taExtender gives 100, or 40
// with oeSinExtender. The pointer returned points into Banda.Etiquetas, so it is good only until
// the next label is added to the same band.
TEtiquetaRep *TQRTableRep::AgregarEtiqueta(TBandaRep &Banda, const QString &T, uint8_t Opciones, double Ancho,
                                           double Izquierda, double Arriba, const TRepFormato *Formato) {
  if ((Opciones & oeOmitirVacia) && T.isEmpty())
    return nullptr;
  TEtiquetaRep E;
  E.Formato = Formato;
  // An export draws no frame, and then the label gets no padding blanks either.
  E.Marco = Formato->Marco && !ParaExportar;
  E.Texto = E.Marco ? QStringLiteral(" ") + T + QStringLiteral(" ") : T;
  const QFont F = FuenteDe(*Formato);
  const double Propio = QFontMetricsF(F).horizontalAdvance(E.Texto);
  double W = Propio;
  if (Opciones & oeAnchoDado) {
    W = Ancho;
  } else {
    switch (Formato->GetTipoAncho()) {
    case taManual: W = Formato->Ancho; break;
    case taExtender: W = (Opciones & oeSinExtender) ? Propio : std::max(Propio, Ancho); break;
    default: break;
    }
  }
  // A label is cut at the band's right edge: on a band 500 wide, one starting at 450 and 80 wide
  // keeps 50. The height is measured after the cut, so a narrowed text wraps and grows downwards.
  if (Izquierda + W > Banda.Ancho)
    W = std::max(0.0, Banda.Ancho - Izquierda);
  E.Rect = QRectF(Izquierda, Arriba, W, AltoTexto(F, E.Texto, W));
  Banda.Etiquetas.push_back(E);
  return &Banda.Etiquetas.back();
}

// The order matters: detail labels copy the place of the column titles, the categories are laid
// over the finished titles, and the summaries take their left edge from the detail labels.
void TQRTableRep::ConstruirReporte() {
  const double AnchoBanda = GetAreaPagina().width();
  // Starting from blank bands lets a second call rebuild the report without doubling its labels.
  for (TBandaRep *B : {&BTitulo, &BColumnas, &BDetalles, &BResumen}) {
    *B = TBandaRep();
    B->Ancho = AnchoBanda;
  }
  FondoVisible = Reporte->Sombrear;
  Titulo = NombreTrabajo + QStringLiteral(" - ") + Texto(Reporte->GetTitulo());

  // Title block.
  double Y = 0;
  {
    TEtiquetaRep *E = AgregarEtiqueta(BTitulo, Texto(Reporte->GetTitulo()), 0, AnchoBanda, 0, Y,
                                      Reporte->GetFormato(tfTitulo, 0));
    Y += E->Rect.height() + SeparacionTitulo;
  }
  // A missing subtitle takes no room; a present one takes one and a half times its height, so 20
  // pixels advance Y by 30.
  for (int32_t I = 1; I <= 3; ++I)
    if (TEtiquetaRep *E = AgregarEtiqueta(BTitulo, Texto(Reporte->GetSubTitulo(I)), oeOmitirVacia, AnchoBanda, 0, Y,
                                          Reporte->GetFormato(tfSubtitulo, I)))
      Y += static_cast<double>(Rtl::Round(E->Rect.height() * 1.5));
  BTitulo.Alto = Y + SeparacionTitulo;

  // Columns: hidden ones count in the standard width too.
  const int32_t N = Reporte->GetContadorCampos();
  std::vector<int32_t> Visibles; // report indexes of the visible columns, in order
  if (N > 0) {
    // This share is only an offer: the titles are added without oeAnchoDado, so just those of type
    // taExtender use it, and the rest take their manual or measured width.
    const double Estandar = std::floor(BColumnas.Ancho / N);
    double X = 0, AltoTitulos = 0, AltoDetalles = 0;
    int32_t Extensible = -1; // position among the visible columns
    bool Categorias = false;
    for (int32_t I = 0; I < N; ++I) {
      TRepCampo *C = Reporte->GetCampo(I);
      if (!C->GetVisible())
        continue;
      TEtiquetaRep *T = AgregarEtiqueta(BColumnas, Texto(C->GetTitulo()), 0, Estandar, X, 0, C->GetFormatoTitulo());
      // Read after any cut at the band's edge, so the detail label lines up with its title.
      const double AnchoT = T->Rect.width(), XT = T->Rect.left();
      AltoTitulos = std::max(AltoTitulos, T->Rect.height());
      if (Extensible < 0 && C->GetFormatoTitulo()->GetTipoAncho() == taExtender)
        Extensible = static_cast<int32_t>(Visibles.size());
      // The letter serves to measure one line in the detail font. It is cleared at once, and the
      // real text comes row by row from TextoCelda.
      TEtiquetaRep *D = AgregarEtiqueta(BDetalles, QStringLiteral("A"), oeAnchoDado, AnchoT, XT, 0,
                                        C->GetFormatoDetalle());
      D->Texto.clear();
      // The report's index, not the place among the visible columns: with field 1 of 0, 1, 2
      // hidden, field 2 is label 1 but keeps Columna 2.
      D->Columna = I;
      AltoDetalles = std::max(AltoDetalles, D->Rect.height());
      if (!C->GetCategoria().empty())
        Categorias = true;
      Visibles.push_back(I);
      X += AnchoT;
    }
    for (TEtiquetaRep &E : BColumnas.Etiquetas)
      E.Rect.setHeight(AltoTitulos);
    BColumnas.Alto = AltoTitulos;
    for (TEtiquetaRep &E : BDetalles.Etiquetas)
      E.Rect.setHeight(AltoDetalles);
    BDetalles.Alto = AltoDetalles;
    // The shade covers just the columns, unless an extending title stretches the table to the full
    // band.
    Fondo = QRectF(0, 0, X, BDetalles.Alto);
    if (Extensible >= 0) {
      Fondo.setWidth(BTitulo.Ancho);
      // The first extending column takes all the spare width and those after it move right. With a
      // band of 700 and columns adding up to 600, it grows by 100 and the later ones shift by 100.
      const double Extra = BTitulo.Ancho - X;
      // A row wider than the band already has nothing to fill.
      if (Extra > 0)
        for (size_t K = static_cast<size_t>(Extensible); K < Visibles.size(); ++K)
          for (TBandaRep *B : {&BColumnas, &BDetalles}) {
            QRectF &R = B->Etiquetas[K].Rect;
            if (K == static_cast<size_t>(Extensible))
              R.setWidth(R.width() + Extra);
            else
              R.moveLeft(R.left() + Extra);
          }
    }
    if (Categorias) {
      // Taken before any category is added, to tell the titles, which move down, from the
      // categories, which stay on top.
      const size_t Titulos = BColumnas.Etiquetas.size();
      std::vector<size_t> Etiquetas; // the category labels, appended after the titles
      double AltoCat = 0;
      // An index and not a pointer, because adding labels can move the vector's contents.
      int64_t Previa = -1;
      for (size_t K = 0; K < Visibles.size(); ++K) {
        TRepCampo *C = Reporte->GetCampo(Visibles[K]);
        const QRectF Col = BColumnas.Etiquetas[K].Rect;
        // A column without a category widens the label of the last one before it: a category over
        // a column of 80 followed by a bare one of 60 spans 140. Bare columns before the first
        // category get nothing above them.
        if (C->GetCategoria().empty()) {
          if (Previa >= 0) {
            QRectF &R = BColumnas.Etiquetas[static_cast<size_t>(Previa)].Rect;
            R.setWidth(R.width() + Col.width());
          }
          continue;
        }
        TEtiquetaRep *E = AgregarEtiqueta(BColumnas, Texto(C->GetCategoria()), oeAnchoDado, Col.width(), Col.left(),
                                          0, C->GetFormatoCategoria());
        AltoCat = std::max(AltoCat, E->Rect.height());
        Previa = static_cast<int64_t>(BColumnas.Etiquetas.size() - 1);
        Etiquetas.push_back(BColumnas.Etiquetas.size() - 1);
      }
      // The header band becomes two rows: titles of 18 under categories of 20 make 38, with the
      // titles starting at 20.
      BColumnas.Alto += AltoCat;
      for (size_t K = 0; K < Titulos; ++K)
        BColumnas.Etiquetas[K].Rect.moveTop(AltoCat);
      for (size_t K : Etiquetas)
        BColumnas.Etiquetas[K].Rect.setHeight(AltoCat);
    }
  }

  // Summaries.
  double Fin = 0;
  for (int32_t I = 0; I < Reporte->GetContadorResumenes(); ++I) {
    TRepResumen *S = Reporte->GetResumen(I);
    if (!S->GetVisible())
      continue;
    double X = 0;
    if (!Visibles.empty()) {
      // S->Columna counts visible columns and is brought into range: 9 with four visible columns
      // gives 3. The check for an empty list is needed because clamp requires its upper bound not
      // to be below the lower.
      const size_t K = static_cast<size_t>(std::clamp<int32_t>(S->Columna, 0, int32_t(Visibles.size()) - 1));
      X = BDetalles.Etiquetas[K].Rect.left();
    }
    const double Y = S->Fila * AltoFilaResumen;
    const QString T = Texto(S->Valor.ComoTexto());
    TEtiquetaRep *E = nullptr;
    // An automatic-width column total takes the width of its detail column instead of its text's,
    // so its alignment works within that column.
    if (S->GetEsTotalColumna() && S->GetFormato()->GetTipoAncho() == taAuto) {
      const auto Pos = std::find(Visibles.begin(), Visibles.end(), Reporte->IndiceCampo(S->GetCampo()));
      const double Ancho = Pos == Visibles.end() ? 0 : BDetalles.Etiquetas[size_t(Pos - Visibles.begin())].Rect.width();
      E = AgregarEtiqueta(BResumen, T, oeAnchoDado | oeSinExtender, Ancho, X, Y, S->GetFormato());
    } else {
      E = AgregarEtiqueta(BResumen, T, 0, BResumen.Ancho, X, Y, S->GetFormato());
    }
    // Summaries need not come in row order, so the band ends at the lowest label, not at the last
    // one added.
    Fin = std::max(Fin, E->Rect.bottom());
  }
  BResumen.Alto = Fin;
}

// AltoFila measures this text and PintarFila draws it, so both must go through here for the row
// height to fit.
QString TQRTableRep::TextoCelda(const TEtiquetaRep &E, int32_t Fila) const {
  QString T = Texto(Reporte->GetTablaF(Fila, E.Columna));
  if (!T.isEmpty() && E.Formato->Marco)
    T = QStringLiteral(" ") + T + QStringLiteral(" ");
  return T;
}

// The height is that of the tallest wrapped cell and never less than the one-line band. PintarFila
// does not recompute it: Preparar stores it in the placement.
double TQRTableRep::AltoFila(int32_t Fila) const {
  double Alto = BDetalles.Alto;
  // Labels stretch with their text, and the band with them.
  for (const TEtiquetaRep &E : BDetalles.Etiquetas)
    Alto = std::max(Alto, AltoTexto(FuenteDe(*E.Formato), TextoCelda(E, Fila), E.Rect.width()));
  // The last row's band is 2 pixels taller, closing the table.
  return Fila == Reporte->GetContadorReg() ? Alto + 2 : Alto;
}

// Builds the bands, then only records which band goes at which Y of which page. PintarPagina,
// FilasDePagina and ResumenEnPagina read that record, so they have nothing to work on before this
// call.
void TQRTableRep::Preparar() {
  ConstruirReporte();
  Paginas.clear();
  // The footer's room is kept free on each page.
  const double Limite = GetAreaPagina().height() - AltoPie();
  const int32_t Filas = Reporte->GetContadorReg();
  TProgresoReporte Progreso(Filas, ParaExportar);
  double Y = 0;
  auto NuevaPagina = [&] {
    Paginas.emplace_back();
    Y = AltoEncabezado();
  };
  auto Colocar = [&](TColocacion::TTipo Tipo, double Alto, int32_t Fila) {
    Paginas.back().push_back({Tipo, Y, Fila, Alto});
    Y += Alto;
  };
  // A band that does not fit goes to a new page, after the column headers,
  // unless the page holds nothing of the table yet.
  auto Cabe = [&](double Alto) {
    // With a limit of 900 and Y at 880, a row of 30 starts a new page. A page begun here holds
    // just the column headers, so a row taller than the page is placed on it anyway. The first
    // page already holds two bands, so a first row that does not fit there moves on.
    if (Y + Alto <= Limite || Paginas.back().size() <= 1)
      return;
    NuevaPagina();
    Colocar(TColocacion::cColumnas, BColumnas.Alto, 0);
  };
  NuevaPagina();
  Colocar(TColocacion::cTitulo, BTitulo.Alto, 0);
  Colocar(TColocacion::cColumnas, BColumnas.Alto, 0);
  for (int32_t F = 1; F <= Filas; ++F) {
    const double Alto = AltoFila(F);
    Cabe(Alto);
    Colocar(TColocacion::cDetalle, Alto, F);
    Progreso.Paso();
  }
  // The summaries are placed as one block, even when none is visible and the height is 0, so
  // ResumenEnPagina still finds their page.
  Cabe(BResumen.Alto);
  Colocar(TColocacion::cResumen, BResumen.Alto, 0);
  ContadorPaginas = static_cast<int>(Paginas.size());
}

// Pages count from 0 and rows from 1; a page out of range gives an empty list.
std::vector<int32_t> TQRTableRep::FilasDePagina(int Indice) const {
  std::vector<int32_t> L;
  if (Indice >= 0 && Indice < ContadorPaginas)
    for (const TColocacion &C : Paginas[size_t(Indice)])
      if (C.Tipo == TColocacion::cDetalle)
        L.push_back(C.Fila);
  return L;
}

bool TQRTableRep::ResumenEnPagina(int Indice) const {
  if (Indice < 0 || Indice >= ContadorPaginas)
    return false;
  const auto &P = Paginas[size_t(Indice)];
  return std::any_of(P.begin(), P.end(), [](const TColocacion &C) { return C.Tipo == TColocacion::cResumen; });
}

void TQRTableRep::PintarEtiqueta(QPainter &P, const TEtiquetaRep &E, const QRectF &R, const QString &T) const {
  const TRepFormato &F = *E.Formato;
  // A white background is no background: the row's shade shows through.
  if (F.ColorFondo != 0xFFFFFF)
    P.fillRect(R, TLienzoQt::Color(static_cast<TColor>(F.ColorFondo)));
  // E.Marco, unlike the format's, already allows for exporting. The brush is cleared because
  // drawRect would otherwise fill over the background just painted.
  if (E.Marco) {
    P.setPen(Pluma(Qt::black, 1));
    P.setBrush(Qt::NoBrush);
    P.drawRect(R);
  }
  P.setFont(FuenteDe(F));
  P.setPen(TLienzoQt::Color(static_cast<TColor>(F.Font.Color)));
  P.drawText(R, static_cast<int>(AlineacionDe(F)) | Qt::AlignTop | BanderasTexto, T);
}

// Labels hold positions relative to their band, so one band, such as the column headers, can be
// painted on several pages.
void TQRTableRep::PintarBanda(QPainter &P, const TBandaRep &B, double Y) const {
  for (const TEtiquetaRep &E : B.Etiquetas)
    PintarEtiqueta(P, E, E.Rect.translated(0, Y), E.Texto);
}

void TQRTableRep::PintarFila(QPainter &P, int32_t Fila, double Y, double Alto) const {
  if (FondoVisible) {
    // The brush starts neither grey nor white and flips before each row,
    // so the rows go grey, white, grey...
    const int32_t Color = Fila % 2 == 1 ? GrisFila : BlancoFila;
    P.fillRect(QRectF(Fondo.left(), Y, Fondo.width(), Alto), TLienzoQt::Color(static_cast<TColor>(Color)));
  }
  // Each cell takes the whole row's height, not its label's, so backgrounds and frames end level
  // when one cell wraps.
  for (const TEtiquetaRep &E : BDetalles.Etiquetas)
    PintarEtiqueta(P, E, QRectF(E.Rect.left(), Y, E.Rect.width(), Alto), TextoCelda(E, Fila));
}

void TQRTableRep::PintarPagina(QPainter &P, int Indice) {
  if (Indice < 0 || Indice >= ContadorPaginas)
    return;
  PintarEncabezado(P, Indice, true);
  for (const TColocacion &C : Paginas[size_t(Indice)]) {
    switch (C.Tipo) {
    case TColocacion::cTitulo: PintarBanda(P, BTitulo, C.Y); break;
    case TColocacion::cColumnas: PintarBanda(P, BColumnas, C.Y); break;
    case TColocacion::cResumen: PintarBanda(P, BResumen, C.Y); break;
    case TColocacion::cDetalle: PintarFila(P, C.Fila, C.Y, C.Alto); break;
    }
  }
  PintarPie(P);
}
