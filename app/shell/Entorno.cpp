// Entorno.cpp - defaults, clamping and the byte image of the settings record.
#include "shell/Entorno.h"

#include "model/Texto.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The default colour table, index 1 to 18.
constexpr uint32_t ColoresPorDefecto[TEntorno::NumColores] = {
    0xF0CAA6, 0x800000, 0xF0CAA6, 0xFF000018, 0x000000, 0x808080, 0x800000, 0xC0C0C0, 0x000080,
    0xF0CAA6, 0x800000, 0x000000, 0x808080, 0x808080, 0x000000, 0xFFFFFF, 0xAAAA70, 0xAAAA70};

// Smallest main window the program accepts (the frame refuses to shrink below it).
constexpr int32_t AnchoMinimo = 200, AltoMinimo = 150;

} // namespace

// Assembles the value byte by byte, lowest first, so the host's byte order plays no part: 10 27 00
// 00 in hex reads as 10000. Nothing checks the offset, so the whole field must lie inside the 768
// bytes. The body is in this source, so a new field type needs its instantiations at the end.
template <typename T> T TEntorno::Leer(size_t Offset) const {
  if constexpr (std::is_same_v<T, bool>) {
    return Datos[Offset] != 0;
  } else if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<double>(Leer<uint64_t>(Offset));
  } else {
    using U = std::make_unsigned_t<T>;
    U V = 0;
    for (size_t I = 0; I < sizeof(T); ++I)
      V |= static_cast<U>(static_cast<U>(Datos[Offset + I]) << (8 * I));
    return static_cast<T>(V);
  }
}

// Mirror of Leer. Shifting an unsigned copy keeps negative values exact: -1 is stored as four FF
// bytes.
template <typename T> void TEntorno::Escribir(size_t Offset, T Valor) {
  if constexpr (std::is_same_v<T, bool>) {
    Datos[Offset] = Valor ? 1 : 0;
  } else if constexpr (std::is_same_v<T, double>) {
    Escribir<uint64_t>(Offset, std::bit_cast<uint64_t>(Valor));
  } else {
    using U = std::make_unsigned_t<T>;
    U V = static_cast<U>(Valor);
    for (size_t I = 0; I < sizeof(T); ++I)
      Datos[Offset + I] = static_cast<uint8_t>(V >> (8 * I));
  }
}

// A folder takes 256 bytes, the length and up to 255 characters. Even a damaged length byte of 255
// therefore stays inside the block: the one at 168 ends at 423, just before AnchoBarra.
std::string TEntorno::LeerCarpeta(size_t Offset) const {
  size_t Largo = Datos[Offset];
  return Texto::Cp1252AUtf8(std::string(reinterpret_cast<const char *>(&Datos[Offset + 1]), Largo));
}

void TEntorno::EscribirCarpeta(size_t Offset, const std::string &Valor) {
  std::string Bytes = Texto::Utf8ACp1252(Valor);
  // Windows-1252 uses one byte per character, so the cut cannot split one.
  if (Bytes.size() > 255)
    Bytes.resize(255);
  // Clears the whole block first, or the tail of a longer earlier path would stay in the stored
  // image.
  std::fill(&Datos[Offset], &Datos[Offset] + 256, uint8_t(0));
  Datos[Offset] = static_cast<uint8_t>(Bytes.size());
  std::memcpy(&Datos[Offset + 1], Bytes.data(), Bytes.size());
}

TBarraEntorno TEntorno::GetBarra(int I) const {
  size_t O = 30 + 9 * static_cast<size_t>(I);
  return {Datos[O] != 0, Leer<int32_t>(O + 1), Leer<int32_t>(O + 5)};
}

void TEntorno::SetBarra(int I, const TBarraEntorno &Barra) {
  size_t O = 30 + 9 * static_cast<size_t>(I);
  Datos[O] = Barra.Visible ? 1 : 0;
  Escribir<int32_t>(O + 1, Barra.Izquierda);
  Escribir<int32_t>(O + 5, Barra.Arriba);
}

void TEntorno::EntornoPorDefecto(const TContexto &C) {
  Datos.fill(0);
  SetEstadoHija(evMaximizado);
  SetEstadoPrincipal(evNormal);
  SetIzquierda(25);
  SetArriba(25);
  SetAncho(C.AnchoPantalla - 50);
  SetAlto(C.AltoPantalla - 75);
  // Derived from the main window, so its size must be set first. A 1024 by 768 screen gives 974 by
  // 693, and 779 by 519 for the child window.
  SetAnchoHija(GetAncho() * 4 / 5);
  SetAltoHija(GetAlto() * 3 / 4);
  SetBarraEstado(true);
  SetBarrasHerramientas(true);
  for (int I = 0; I < NumBarras; ++I)
    SetBarra(I, {true, 0, 0});
  SetInspectores(true);
  for (int I = 1; I <= NumColores; ++I)
    SetColor(I, ColoresPorDefecto[I - 1]);
  SetRellenoSobrante(5);
  SetAnchoLinea(1);
  SetCarpetaVixorios(C.MyDocumentsPath);
  SetAnchoBarra(0.1);
  SetOcultarAnuladas(true);
  for (int I = 0; I < NumRejillas; ++I)
    SetOcultarTotales(I, I != 4); // the results grid keeps its totals row
  SetIdioma(C.IdiomaNoEspanol ? 1 : 0);
  SetCarpetaTeskal(C.MyDocumentsPath + "Teskal");
  SetProcesadores(2);
}

// Copies and nothing more; the ranges hold again only once Sanear has run.
void TEntorno::AsignarBytes(const std::string &Bytes) {
  std::memcpy(Datos.data(), Bytes.data(), std::min(Bytes.size(), Datos.size()));
}

// Works field by field, so one bad value does not cost the user the other settings. Window
// positions, colours and folders pass unchanged.
void TEntorno::Sanear(const TContexto &C) {
  auto Estado = [](uint8_t E, uint8_t PorDefecto) { return E <= evMaximizado ? E : PorDefecto; };
  SetEstadoHija(Estado(GetEstadoHija(), evMaximizado));
  SetEstadoPrincipal(Estado(GetEstadoPrincipal(), evNormal));
  // Booleans are one byte 0 or 1; anything else reads as true.
  for (size_t O : {28u, 29u, 84u, 440u, 441u, 760u, 761u})
    Datos[O] = Datos[O] ? 1 : 0;
  for (int I = 0; I < NumBarras; ++I)
    Datos[30 + 9 * I] = Datos[30 + 9 * I] ? 1 : 0;
  // Covers three adjoining tables of flags: totals from 442, categories from 447 and views from
  // 452 to 467.
  for (size_t O = 442; O < 468; ++O)
    Datos[O] = Datos[O] ? 1 : 0;
  // One side too small resets both. A stored 150 by 600 becomes 974 by 693 on a 1024 by 768
  // screen; on a tiny screen the minimum wins.
  if (GetAncho() < AnchoMinimo || GetAlto() < AltoMinimo) {
    SetAncho(std::max(AnchoMinimo, C.AnchoPantalla - 50));
    SetAlto(std::max(AltoMinimo, C.AltoPantalla - 75));
  }
  SetAnchoHija(std::max<int32_t>(GetAnchoHija(), 0));
  SetAltoHija(std::max<int32_t>(GetAltoHija(), 0));
  SetRellenoSobrante(std::clamp<int32_t>(GetRellenoSobrante(), 0, 7));
  SetAnchoLinea(std::clamp<int32_t>(GetAnchoLinea(), 0, 6));
  double AB = GetAnchoBarra();
  // A NaN would pass both comparisons, so finiteness is tested as well.
  if (!std::isfinite(AB) || AB <= 0 || AB > 1)
    SetAnchoBarra(0.1);
  SetAnchoInspector(std::max<int32_t>(GetAnchoInspector(), 0));
  SetIdioma(GetIdioma() <= 1 ? GetIdioma() : 0);
  // A thread count of 0 or less would leave the engines with no worker at all.
  SetProcesadores(std::clamp<int32_t>(GetProcesadores(), 1, 256));
}

// The field types of the record; the accessors in the header use these.
template bool TEntorno::Leer<bool>(size_t) const;
template uint8_t TEntorno::Leer<uint8_t>(size_t) const;
template int32_t TEntorno::Leer<int32_t>(size_t) const;
template uint32_t TEntorno::Leer<uint32_t>(size_t) const;
template double TEntorno::Leer<double>(size_t) const;
template void TEntorno::Escribir<bool>(size_t, bool);
template void TEntorno::Escribir<uint8_t>(size_t, uint8_t);
template void TEntorno::Escribir<int32_t>(size_t, int32_t);
template void TEntorno::Escribir<uint32_t>(size_t, uint32_t);
template void TEntorno::Escribir<double>(size_t, double);
