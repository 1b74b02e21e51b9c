// PaginaRep.h - the page of a printed report: paper, orientation, printer and bin.
#pragma once

#include "model/VixTypes.h"

#include <QPageLayout>
#include <QPageSize>

#include <cstdint>
#include <functional>

// Paper size codes below this one are the printers' standard papers (the
// numbers Windows gives them); this one and above mean a custom paper whose
// length and width are stored beside the code.
inline constexpr int32_t PapelPersonalizado = 69;

struct TPaginaRep {
  int32_t PrinterIndex = -1; // -1 the default printer
  // The code as the report file holds it, also when this program does not
  // know the paper: it then lays the page out on Letter and stores it back
  // unchanged.
  int32_t PaperSize = 1;
  int32_t OutputBin = 0;
  QPageLayout::Orientation Orientacion = QPageLayout::Portrait;
  QPageSize Papel{QPageSize::Letter};

  // The page with margins of 10 mm on every side, which leaves the 740
  // pixels of band width (at 96 per inch) of a Letter page in portrait.
  QPageLayout Layout() const;
  bool GetEsPersonalizado() const { return PaperSize >= PapelPersonalizado; }
};

// Asks the user the length and width of a custom paper in millimetres;
// false when the user cancels.
using TPedirPapel = std::function<bool(double &Largo, double &Ancho)>;

// The page of a printer setting. A custom paper lies in portrait on the page
// (length and width swapped for a landscape setting); one without a length
// or a width is asked through PedirPapel. Raises EVix "Cancelado por el
// usuario" when that is cancelled or cannot be asked, "Dimensión incorrecta"
// for a dimension of 0 or less.
TPaginaRep SetPagina(const TImpresora &Impresora, const TPedirPapel &PedirPapel);

// Writes the page back into a printer setting: printer, paper code, length
// and width in millimetres, orientation and bin. The patterns per page stay.
void GetPagina(const TPaginaRep &Pagina, TImpresora &Impresora);

// The page a printer's page set-up chose: a paper the printers know by a
// standard number keeps it, any other becomes a custom paper of its size.
TPaginaRep PaginaDe(const QPageLayout &Layout, int32_t PrinterIndex);

// The printer's paper number of a paper of Ancho by Alto millimetres (either
// way round, within a millimetre), 0 when it is none of the standard ones.
int32_t CodigoPapel(double Ancho, double Alto);
// The paper of the system's locale (LC_PAPER as the environment sets it) by
// its number; A4 (9) where the locale names no paper the printers know.
int32_t PapelDelSistema();
