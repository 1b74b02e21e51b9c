// PaginaRep.cpp - mapping the stored printer settings onto Qt's page layout.
#include "reports/PaginaRep.h"

#include "model/Recursos.h"
#include "model/VixExcepciones.h"

#include <QMarginsF>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <langinfo.h>
#include <locale.h>

namespace {

// Moves a page between the stored TImpresora setting, TPaginaRep and Qt's page layout. SetPagina
// reads a setting and checks it, GetPagina writes one back, PaginaDe takes over a chosen layout,
// and Layout adds the margins. The paper code decides the path: below PapelPersonalizado it names
// a standard paper, from there on the millimetres beside it count. CodigoPapel and PapelDelSistema
// find a code from a size or from the locale.
const TCadenaRecurso RSDimensionIncorrecta{"RSDimensionIncorrecta", "Dimensión incorrecta"};
const TCadenaRecurso RSPapelCancelado{"RSPapelCancelado", "Cancelado por el usuario"};

constexpr double MargenMm = 10;
// What counts as "no dimension given" for a custom paper.
constexpr double DimensionNula = 1e-9;

// The standard paper of a stored code, Letter for one Qt does not know.
QPageSize PapelEstandar(int32_t Codigo) {
  QPageSize::PageSizeId Id = QPageSize::id(Codigo);
  if (Id == QPageSize::Custom)
    Id = QPageSize::Letter;
  return QPageSize(Id);
}

} // namespace

QPageLayout TPaginaRep::Layout() const {
  return QPageLayout(Papel, Orientacion, QMarginsF(MargenMm, MargenMm, MargenMm, MargenMm), QPageLayout::Millimeter);
}

TPaginaRep SetPagina(const TImpresora &Impresora, const TPedirPapel &PedirPapel) {
  TPaginaRep P;
  const int32_t Impresoras = static_cast<int32_t>(QPrinterInfo::availablePrinterNames().size());
  // A stored index of 5 with two printers installed becomes 1; with none, both limits are -1, the
  // default printer.
  P.PrinterIndex = std::clamp(Impresora.PrinterIndex, -1, Impresoras - 1);
  P.Orientacion = Impresora.PaperOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
  P.PaperSize = Impresora.PaperSize;
  P.OutputBin = Impresora.OutputBin;
  if (Impresora.PaperSize < PapelPersonalizado) {
    P.Papel = PapelEstandar(Impresora.PaperSize);
    return P;
  }
  double Largo = Impresora.PaperLength, Ancho = Impresora.PaperWidth;
  // Zero on either side asks the user, and PedirPapel fills both values by reference. A negative
  // side beside a usable one skips the question and fails in the check after this block.
  if (std::fabs(Largo) < DimensionNula || std::fabs(Ancho) < DimensionNula) {
    if (!PedirPapel || !PedirPapel(Largo, Ancho))
      throw EVix(RSPapelCancelado.Texto());
    if (Largo <= DimensionNula || Ancho <= DimensionNula)
      throw EVix(RSDimensionIncorrecta.Texto());
  }
  // A negative stored dimension is as unusable as an asked one.
  if (Largo <= DimensionNula || Ancho <= DimensionNula)
    throw EVix(RSDimensionIncorrecta.Texto());
  const bool Apaisado = P.Orientacion == QPageLayout::Landscape;
  // A landscape setting of length 300 and width 200 gives a page 300 wide and 200 long. The
  // orientation then has to be portrait, or Layout would turn the page a second time.
  const double AnchoPagina = Apaisado ? Largo : Ancho, LargoPagina = Apaisado ? Ancho : Largo;
  P.Papel = QPageSize(QSizeF(AnchoPagina, LargoPagina), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  P.Orientacion = QPageLayout::Portrait;
  return P;
}

void GetPagina(const TPaginaRep &Pagina, TImpresora &Impresora) {
  Impresora.PrinterIndex = Pagina.PrinterIndex;
  Impresora.PaperSize = Pagina.PaperSize;
  Impresora.OutputBin = Pagina.OutputBin;
  Impresora.PaperOrientation = Pagina.Orientacion == QPageLayout::Landscape ? 1 : 0;
  const QSizeF Mm = Pagina.Papel.size(QPageSize::Millimeter);
  Impresora.PaperWidth = Mm.width();
  Impresora.PaperLength = Mm.height();
}

TPaginaRep PaginaDe(const QPageLayout &Layout, int32_t PrinterIndex) {
  TPaginaRep P;
  P.PrinterIndex = PrinterIndex;
  P.Orientacion = Layout.orientation();
  const QPageSize S = Layout.pageSize();
  const int Codigo = S.windowsId();
  // SetPagina takes any code from 69 up as custom, so A6, number 70 on Windows, goes in as 69 with
  // its own millimetres.
  if (S.id() == QPageSize::Custom || Codigo <= 0 || Codigo >= PapelPersonalizado) {
    P.PaperSize = PapelPersonalizado;
    P.Papel = QPageSize(S.size(QPageSize::Millimeter), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  } else {
    P.PaperSize = Codigo;
    P.Papel = S;
  }
  return P;
}

int32_t CodigoPapel(double Ancho, double Alto) {
  // Written as negations so that NaN is refused along with zero and negative sides.
  if (!(Ancho > 0) || !(Alto > 0))
    return 0;
  // The short side goes first: 297 by 210 is looked up as 210 by 297 and gives 9, A4.
  const QPageSize S(QSizeF(std::min(Ancho, Alto), std::max(Ancho, Alto)), QPageSize::Millimeter, QString(),
                    QPageSize::FuzzyMatch);
  const int Codigo = S.id() == QPageSize::Custom ? 0 : S.windowsId();
  return Codigo > 0 && Codigo < PapelPersonalizado ? Codigo : 0;
}

int32_t PapelDelSistema() {
  constexpr int32_t A4 = 9;
  int32_t Codigo = 0;
#ifdef _NL_PAPER_HEIGHT
  // glibc answers the paper's millimetres as a word in the place of the text.
  if (locale_t L = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0))) {
    auto Palabra = [L](nl_item I) {
      // The cast to unsigned int keeps only the 32-bit word of the returned pointer.
      return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(nl_langinfo_l(I, L)));
    };
    Codigo = CodigoPapel(Palabra(_NL_PAPER_WIDTH), Palabra(_NL_PAPER_HEIGHT));
    freelocale(L);
  }
#endif
  return Codigo > 0 ? Codigo : A4;
}
