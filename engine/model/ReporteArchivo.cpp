// ReporteArchivo.cpp - the report file (".rpz"): one typed value stream, no markers.
#include "model/Reporte.h"
#include "model/GuardadoSeguro.h"
#include "model/LecturaSegura.h"

#include "model/Flujo.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// Saves a report definition as a flat sequence of typed values and rebuilds it from that sequence.
// With nothing to mark where a field begins, the writer and the reader must keep exactly the same
// order, so a change in one needs the same change in the other. Saving builds the whole stream in
// memory before the file is touched, and loading does the reverse. The link from a column to its
// total summary travels as an index and becomes a pair of pointers once the summaries are read.
// Ordinals, counts and links are checked on the way in, and a standard exception there empties the
// report and leaves as EArchivoCorrupto.
static const TCadenaRecurso RSRepNoSePuedeAbrir{"RSRepNoSePuedeAbrir", "No se puede abrir el reporte %s"};
static const TCadenaRecurso RSRepNoSePuedeEscribir{"RSRepNoSePuedeEscribir", "No se puede escribir el reporte %s"};

namespace {

constexpr const char *MagiaReporte = "DRAVOREP";
// Below this version scripts named columns by index.
constexpr int32_t VersionAlias = 101;
// ColocarResumenes makes rows up to the largest YPos + 1, so this caps what a single stored
// position can add.
constexpr int32_t MaxYPos = 1000;

// A null format is stored as a lone false, which LeerFormato turns back into a null pointer, so
// "no format" stays distinct from a format with default values.
void EscribirFormato(TWriter &W, const TRepFormato *F) {
  W.WriteBoolean(F != nullptr);
  if (!F)
    return;
  W.WriteInteger(static_cast<int32_t>(F->Alineacion));
  W.WriteInteger(static_cast<int32_t>(F->TipoAncho));
  W.WriteInteger(F->ColorFondo);
  W.WriteString(F->Font.Nombre);
  W.WriteInteger(F->Font.Tamano);
  W.WriteString(FontStyleToStr(F->Font.Estilo));
  W.WriteInteger(F->Font.Color);
  W.WriteInteger(F->Ancho);
  W.WriteBoolean(F->Marco);
}

// An ordinal of an enumeration with Count values.
int32_t LeerOrdinal(TReader &R, int32_t Count) {
  int32_t V = R.ReadInteger();
  // Must pass before a caller casts the number to an enum: with Count 3, the values 0 to 2 pass
  // while -1 and 3 throw.
  if (V < 0 || V >= Count)
    throw EArchivoCorrupto();
  return V;
}

// Takes the fields in the order of EscribirFormato. A value added to either enumeration needs its
// count raised here, or files that use it are refused.
std::unique_ptr<TRepFormato> LeerFormato(TReader &R) {
  if (!R.ReadBoolean())
    return nullptr;
  auto F = std::make_unique<TRepFormato>();
  F->Alineacion = static_cast<TRepAlineacion>(LeerOrdinal(R, 3));
  F->TipoAncho = static_cast<TRepTipoAncho>(LeerOrdinal(R, 3));
  F->ColorFondo = R.ReadInteger();
  F->Font.Nombre = R.ReadString();
  F->Font.Tamano = R.ReadInteger();
  F->Font.Estilo = StrToFontStyle(R.ReadString());
  F->Font.Color = R.ReadInteger();
  F->Ancho = R.ReadInteger();
  F->Marco = R.ReadBoolean();
  return F;
}

// A count of records still to come: each takes at least one byte.
int32_t LeerCuenta(TReader &R) {
  int32_t N = R.ReadInteger();
  // A huge count is refused before any record is created: with 10 bytes left, 11 throws. The
  // negative test goes first so that the cast only sees values size_t can hold.
  if (N < 0 || static_cast<size_t>(N) > R.Size() - R.Position())
    throw EArchivoCorrupto();
  return N;
}

} // namespace

void TReporte::EscribirDefinicion(TWriter &W) const {
  W.WriteString(MagiaReporte);
  // The constant is written, not the Version read from a file, because LeerDefinicion has already
  // converted the scripts of older files in memory.
  W.WriteInteger(IDVERSREP);
  W.WriteInteger(Origen);
  W.WriteInteger(Filtro);
  // Slot 0 pairs Titulo with its format; slots 1 to 3 pair SubTitulos 0 to 2 with theirs.
  for (size_t I = 0; I < 4; ++I) {
    W.WriteString(I == 0 ? Titulo : SubTitulos[I - 1]);
    EscribirFormato(W, Formatos[I].get());
  }
  W.WriteInteger(static_cast<int32_t>(DirOrden));
  W.WriteBoolean(Sombrear);
  W.WriteString(OtrosDatos);
  W.WriteInteger(GetContadorCampos());
  for (const auto &C : Campos) {
    W.WriteString(C->Titulo);
    W.WriteString(C->Categoria);
    W.WriteString(C->Alias);
    W.WriteInteger(C->Numero);
    W.WriteInteger(C->Mascara);
    W.WriteBoolean(C->Agrupar);
    W.WriteInteger(static_cast<int32_t>(C->ResumenParcial));
    W.WriteBoolean(C->Visible);
    W.WriteBoolean(C->RepetirEnDetalles);
    W.WriteBoolean(C->MostrarNulos);
    W.WriteInteger(static_cast<int32_t>(C->FormatoSal));
    W.WriteString(C->FormatoSalUser);
    W.WriteString(C->ExpTeskal);
    W.WriteBoolean(C->Ordenar);
    W.WriteInteger(static_cast<int32_t>(C->ResumenTotal));
    EscribirFormato(W, C->FormatoTitulo.get());
    EscribirFormato(W, C->FormatoDetalle.get());
    EscribirFormato(W, C->FormatoCategoria.get());
    // The position in Resumenes stands for the pointer, with -1 for none. The summaries come later
    // in the stream, so the reader can't resolve it on the spot.
    W.WriteInteger(C->EtiTotal ? IndiceResumen(C->EtiTotal) : -1);
  }
  W.WriteInteger(GetContadorResumenes());
  for (const auto &S : Resumenes) {
    W.WriteString(S->Texto);
    W.WriteInteger(S->XPos);
    W.WriteInteger(S->YPos);
    EscribirFormato(W, S->Formato.get());
    W.WriteBoolean(S->Calculado);
    W.WriteBoolean(S->Visible);
  }
  W.WriteInteger(Impresora.PrinterIndex);
  W.WriteInteger(Impresora.PaperSize);
  W.WriteInteger(Impresora.OutputBin);
  W.WriteInteger(Impresora.PaperOrientation);
  W.WriteFloat(Impresora.PaperLength);
  W.WriteFloat(Impresora.PaperWidth);
  W.WriteString(AlIniciar);
  W.WriteString(AlSeleccionar);
  W.WriteString(AlFinalizar);
}

// Fills the report in place, which is why both handlers call Limpiar before throwing: a broken
// file must not leave half a definition behind.
void TReporte::LeerDefinicion(TReader &R) {
  Limpiar();
  try {
    if (R.ReadString() != MagiaReporte)
      throw EArchivoCorrupto();
    Version = R.ReadInteger();
    // Stored as read: the setters would empty the columns and mask the bits.
    Origen = LeerOrdinal(R, 5);
    Filtro = R.ReadInteger();
    for (size_t I = 0; I < 4; ++I) {
      (I == 0 ? Titulo : SubTitulos[I - 1]) = R.ReadString();
      Formatos[I] = LeerFormato(R);
    }
    DirOrden = static_cast<TRepDirOrden>(LeerOrdinal(R, 2));
    Sombrear = R.ReadBoolean();
    OtrosDatos = R.ReadString();
    const int32_t N = LeerCuenta(R);
    for (int32_t K = 0; K < N; ++K) {
      // Created with placeholder zeros; the real Numero and Mascara follow in the stream and are
      // checked below.
      TRepCampo &C = *GetCampo(AgregarCampo(0, 0));
      C.Titulo = R.ReadString();
      C.Categoria = R.ReadString();
      C.Alias = R.ReadString();
      C.Numero = R.ReadInteger();
      C.Mascara = R.ReadInteger();
      // The number fills the code's low byte, which no path mask touches.
      if (C.Numero < 0 || C.Numero > 0xFF || (C.Mascara & 0xFF) != 0)
        throw EArchivoCorrupto();
      C.Agrupar = R.ReadBoolean();
      C.ResumenParcial = static_cast<TRepFuncionDominio>(LeerOrdinal(R, 7));
      C.Visible = R.ReadBoolean();
      C.RepetirEnDetalles = R.ReadBoolean();
      C.MostrarNulos = R.ReadBoolean();
      C.FormatoSal = static_cast<TRepFormatoSal>(LeerOrdinal(R, 8));
      C.FormatoSalUser = R.ReadString();
      C.ExpTeskal = R.ReadString();
      C.Ordenar = R.ReadBoolean();
      C.ResumenTotal = static_cast<TRepFuncionDominio>(LeerOrdinal(R, 7));
      C.FormatoTitulo = LeerFormato(R);
      C.FormatoDetalle = LeerFormato(R);
      C.FormatoCategoria = LeerFormato(R);
      C.IndiceTotal = R.ReadInteger();
    }
    const int32_t M = LeerCuenta(R);
    for (int32_t K = 0; K < M; ++K) {
      TRepResumen &S = *GetResumen(AgregarResumen());
      S.Texto = R.ReadString();
      S.XPos = R.ReadInteger();
      // As SetYPos keeps it: the summary area gets a row per position.
      S.YPos = std::min(R.ReadInteger(), MaxYPos);
      S.Formato = LeerFormato(R);
      S.Calculado = R.ReadBoolean();
      S.Visible = R.ReadBoolean();
    }
    // One summary is the total of one column at most: a second link would
    // leave a column pointing at a summary another column frees.
    for (auto &C : Campos) {
      if (C->IndiceTotal < 0)
        continue;
      // With two summaries the valid links are 0 and 1, so 2 throws; a negative link meant no
      // total and was skipped above.
      if (C->IndiceTotal >= M)
        throw EArchivoCorrupto();
      TRepResumen *S = Resumenes[static_cast<size_t>(C->IndiceTotal)].get();
      if (S->Campo)
        throw EArchivoCorrupto();
      // Both ends are set together: the column reaches its total through EtiTotal, and
      // ColocarResumenes takes a summary with a null Campo for a free one.
      C->EtiTotal = S;
      S->Campo = C.get();
    }
    Impresora = TImpresora();
    Impresora.PrinterIndex = R.ReadInteger();
    Impresora.PaperSize = R.ReadInteger();
    Impresora.OutputBin = R.ReadInteger();
    Impresora.PaperOrientation = R.ReadInteger();
    Impresora.PaperLength = R.ReadFloat();
    Impresora.PaperWidth = R.ReadFloat();
    AlIniciar = R.ReadString();
    AlSeleccionar = R.ReadString();
    AlFinalizar = R.ReadString();
    // Only the column expressions and the selection script are converted, the same two texts that
    // pass through CodificaAlias before they are compiled.
    if (Version < VersionAlias) {
      for (auto &C : Campos)
        C->ExpTeskal = DecodificaAlias(C->ExpTeskal);
      AlSeleccionar = DecodificaAlias(AlSeleccionar);
    }
    // The index served only to carry the link through loading; from here on EtiTotal is the link.
    for (auto &C : Campos)
      C->IndiceTotal = -1;
  } catch (const EArchivoCorrupto &) {
    Limpiar();
    throw;
  } catch (const std::exception &) {
    // A value of another kind, a file that ends early, an absurd length.
    Limpiar();
    throw EArchivoCorrupto();
  }
  Guardado = true;
}

// Archivo takes the new name only after the definition has been read without error, so a failed
// load never claims that file as its own.
void TReporte::Leer(const std::string &FileName) {
  Limpiar();
  std::string Datos = LeerArchivoSeguro(FileName, RSRepNoSePuedeAbrir.Texto());
  TReader R(Datos);
  LeerDefinicion(R);
  Archivo = FileName;
  Guardado = true;
}

// An untitled report takes its title from the file name first, so that the title is part of what
// is written. Encoding ends before the file is written, and Archivo and Guardado change only once
// the write has returned.
void TReporte::Guardar(const std::string &FileName) {
  if (Titulo.empty())
    Titulo = SoloElNombre(FileName);
  TWriter W;
  EscribirDefinicion(W);
  GuardarArchivoSeguro(FileName, W.Datos(), RSRepNoSePuedeEscribir.Texto());
  Archivo = FileName;
  Guardado = true;
}
