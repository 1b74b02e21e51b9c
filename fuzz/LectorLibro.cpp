// LectorLibro.cpp - fuzzes the workbook reader: a book from anywhere is either
// refused with the system's message or read whole, within the reader's limits.
//
// Inputs are mostly images of the book's XML parts (PartesLibro.h), zipped
// here, so that mutations reach the parts' markup instead of breaking the
// archive; an input that is a zip archive itself ("PK") is read as it is.
#include "PartesLibro.h"

#include "reports/Excel.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  const std::string_view Entrada(reinterpret_cast<const char *>(Datos), Largo);
  const std::string Libro =
      Entrada.starts_with("PK") ? std::string(Entrada) : PartesLibro::Zip(PartesLibro::Partes(Entrada));
  std::unique_ptr<TLibroXls> L;
  try {
    L = LeerLibroXlsx(Libro);
  } catch (const EExcel &) {
    return 0; // refused with the system's message: the expected outcome for damage
  }
  // A book read has a sheet, names the format accepts, and cells inside the sheet.
  if (L->ContadorHojas() < 1 || !L->HojaActiva())
    std::abort();
  for (int32_t I = 1; I <= L->ContadorHojas(); ++I) {
    const THojaXls &H = *L->Hoja(I);
    if (H.GetNombre().empty() || H.GetNombre().size() > 4 * MaxLargoNombreHoja)
      std::abort();
    for (const auto &[Pos, Celda] : H.GetCeldas())
      if (Pos.first < 1 || Pos.first > MaxFilasXls || Pos.second < 1 || Pos.second > MaxColumnasXls ||
          Celda.Valor.EsVacio() || (Celda.Valor.EsTexto() && Celda.Valor.RawString().size() > MaxLargoTextoCelda))
        std::abort();
    H.FinAbajo(1, 1);
    H.FinDerecha(1, 1);
  }
  return 0;
}
