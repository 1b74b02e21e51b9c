// Reporte.cpp - the report definition: formats, columns, summaries, texts and properties.
#include "model/Reporte.h"

#include "model/AplDravo.h"
#include "model/Cinta.h"
#include "model/Flujo.h"
#include "model/Formato.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <algorithm>
#include <set>
#include <stdexcept>

// Each constant pairs a key with its default text. They are read through Texto() at the time of
// use, and RSRepTotal keeps one %s, which TRepResumen::GetTexto fills with the column alias.
static const TCadenaRecurso RSRepNombreTitulo{"RSRepNombreTitulo", "Título"};
static const TCadenaRecurso RSRepNombreSubTitulo{"RSRepNombreSubTitulo", "SubTítulo"};
static const TCadenaRecurso RSRepNombreTituloCampo{"RSRepNombreTituloCampo", "Título de Columna"};
static const TCadenaRecurso RSRepNombreCategoria{"RSRepNombreCategoria", "Categoría de Columna"};
static const TCadenaRecurso RSRepNombreDetalle{"RSRepNombreDetalle", "Detalle de Columna"};
static const TCadenaRecurso RSRepNombreResumen{"RSRepNombreResumen", "Etiqueta de Resumen"};
static const TCadenaRecurso RSRepNuevo{"RSRepNuevo", "Reporte Nuevo"};
static const TCadenaRecurso RSRepTotal{"RSRepTotal", "Total %s"};

namespace {

[[noreturn]] void IndiceFuera() { throw std::out_of_range("TReporte: índice de lista fuera de rango"); }

// To is the final index of the element, counted after its removal. With A B C D, From 0 and To 2,
// the erase leaves B C D and the insert gives B C A D. To equal to N - 1 is valid too, since it is
// then the end of the shortened list. Only the owning pointers move, so addresses of columns and
// summaries held elsewhere stay valid.
template <class T> void MoverEn(std::vector<std::unique_ptr<T>> &L, int32_t From, int32_t To) {
  const int32_t N = static_cast<int32_t>(L.size());
  if (From < 0 || From >= N || To < 0 || To >= N)
    IndiceFuera();
  std::unique_ptr<T> P = std::move(L[static_cast<size_t>(From)]);
  L.erase(L.begin() + From);
  L.insert(L.begin() + To, std::move(P));
}

std::unique_ptr<TRepFormato> FormatoEncabezado() {
  auto F = std::make_unique<TRepFormato>();
  F->ColorFondo = 0xFFFFFF;
  return F;
}

} // namespace

// --- TRepFormato --------------------------------------------------------------------------------

TRepFormato::TRepFormato() { Font.Tamano = 10; }

// A manual width of 0 has nothing to apply, so it reads as automatic while the stored TipoAncho
// stays taManual.
TRepTipoAncho TRepFormato::GetTipoAncho() const {
  return TipoAncho == taManual && Ancho == 0 ? taAuto : TipoAncho;
}

void TRepFormato::CopiarDe(const TRepFormato &Otro) {
  Alineacion = Otro.Alineacion;
  // The resolved type is copied, not the stored one: a source with taManual and width 0 yields a
  // copy with taAuto. The two then differ under operator==, which compares the stored fields.
  TipoAncho = Otro.GetTipoAncho();
  ColorFondo = Otro.ColorFondo;
  Font = Otro.Font;
  Ancho = Otro.Ancho;
  Marco = Otro.Marco;
}

// --- TRepResumen --------------------------------------------------------------------------------

TRepResumen::TRepResumen(TReporte *AReporte) : Reporte(AReporte), Formato(std::make_unique<TRepFormato>()) {}

// The setters call this after a real change, so assigning the value already held leaves the
// report's Guardado flag alone.
void TRepResumen::Cambio() {
  if (Reporte)
    Reporte->Modificado();
}

void TRepResumen::SetXPos(int32_t Value) {
  if (Value != XPos) {
    XPos = Value;
    Cambio();
  }
}

void TRepResumen::SetYPos(int32_t Value) {
  // The limit is applied before the comparison: with YPos at 1000, a request for 5000 becomes 1000
  // and counts as no change. There is no lower limit, so -1 passes.
  Value = std::min(Value, 1000);
  if (Value != YPos) {
    YPos = Value;
    Cambio();
  }
}

void TRepResumen::SetCalculado(bool Value) {
  if (Value != Calculado) {
    Calculado = Value;
    Cambio();
  }
}

// For a column total the stored Texto is ignored. Although this method is const, GetAlias may give
// the column its first alias and so mark the report as modified.
std::string TRepResumen::GetTexto() const {
  if (Campo)
    return Rtl::Fmt(RSRepTotal.Texto(), Campo->GetAlias());
  return Texto;
}

void TRepResumen::SetTexto(const std::string &Value) {
  if (Value != Texto) {
    Texto = Value;
    Cambio();
  }
}

void TRepResumen::SetVisible(bool Value) {
  if (Value != Visible) {
    Visible = Value;
    Cambio();
  }
}

std::string TRepResumen::GetNombre() const {
  // The text is cut first and trimmed afterwards, so a space at the cut does not stand before the
  // dots. The length test uses the whole text: with 25 characters of which the 20th is a space,
  // the result is 19 characters plus "...".
  const std::string T = GetTexto();
  std::string R = Texto::Recortar(Texto::Copiar(T, 1, 20));
  if (Texto::Longitud(T) > 20)
    R += "...";
  return R;
}

// --- TRepCampo ----------------------------------------------------------------------------------

TRepCampo::TRepCampo(TReporte *AReporte, int32_t ANumero, int32_t AMascara)
    : Reporte(AReporte), Numero(ANumero), Mascara(AMascara), FormatoTitulo(std::make_unique<TRepFormato>()),
      FormatoDetalle(std::make_unique<TRepFormato>()), FormatoCategoria(std::make_unique<TRepFormato>()) {
  // The title and category formats start bold and italic, and the category is also centred. The
  // detail format keeps the plain TRepFormato defaults.
  FormatoTitulo->Font.Estilo.set(fsBold).set(fsItalic);
  FormatoCategoria->Font.Estilo.set(fsBold).set(fsItalic);
  FormatoCategoria->Alineacion = alCen;
}

void TRepCampo::Cambio() {
  if (Reporte)
    Reporte->Modificado();
}

// The position is searched for on each call rather than stored, so it stays right after MoverCampo
// or a deletion. It is -1 without a report.
int32_t TRepCampo::GetIndice() const { return Reporte ? Reporte->IndiceCampo(this) : -1; }

void TRepCampo::SetNumero(int32_t Value) {
  if (Value != Numero) {
    Numero = Value;
    Cambio();
  }
}

void TRepCampo::SetMascara(int32_t Value) {
  if (Value != Mascara) {
    Mascara = Value;
    Cambio();
  }
}

// Exact comparison is enough for text set through SetExpTeskal, which trims the spaces around it.
bool TRepCampo::GetNumerado() const { return ExpTeskal == "#" || ExpTeskal == "(#)"; }

// Keeps three things in step: the function, the column's EtiTotal and the summary's Campo.
// Changing from one function to another, such as fdSumar to fdPromedio, discards the old summary
// with its position and format and appends a new one at the end of the list. Calling it with the
// current function does nothing.
void TRepCampo::SetResumenTotal(TRepFuncionDominio F) {
  if (F == ResumenTotal)
    return;
  ResumenTotal = F;
  if (EtiTotal) {
    // Both links are cut before the erase, because erasing destroys the summary that Viejo points
    // to. Viejo must not be used after that.
    TRepResumen *Viejo = EtiTotal;
    EtiTotal = nullptr;
    Viejo->Campo = nullptr;
    if (Reporte) {
      int32_t I = Reporte->IndiceResumen(Viejo);
      if (I >= 0)
        Reporte->Resumenes.erase(Reporte->Resumenes.begin() + I);
    }
  }
  if (F != fdNinguna && Reporte) {
    TRepResumen *R = Reporte->GetResumen(Reporte->AgregarResumen());
    EtiTotal = R;
    R->Campo = this;
    // The own text stays empty because GetTexto builds the label from the column's alias, so a
    // later change of alias shows at once.
    R->Texto.clear();
    if (FormatoTitulo)
      R->Formato->CopiarDe(*FormatoTitulo);
    // Font name, size and style are overridden after the copy, while the colours, alignment, width
    // and frame still come from the column title.
    R->Formato->Font.Nombre = "Arial";
    R->Formato->Font.Tamano = 10;
    R->Formato->Font.Estilo = TFontStyles().set(fsBold);
  }
  Cambio();
}

// The fallbacks differ in what they look up: the application is asked with the full code, mask and
// number together, whereas without an application the script name comes from the number alone.
std::string TRepCampo::GetTitulo() const {
  if (!Titulo.empty())
    return Titulo;
  if (AplDravo)
    return AplDravo->NombreCampoUser(GetCodigo());
  return TTeskal::NombreProp(Numero);
}

void TRepCampo::SetTitulo(const std::string &Value) {
  if (Value != Titulo) {
    Titulo = Value;
    Cambio();
  }
}

void TRepCampo::SetCategoria(const std::string &Value) {
  if (Value != Categoria) {
    Categoria = Value;
    Cambio();
  }
}

// Not const, because the first read of an empty alias stores one. It goes through SetAlias, so the
// name is made unique and the report becomes modified.
std::string TRepCampo::GetAlias() {
  if (Alias.empty())
    SetAlias(TTeskal::NombreProp(Numero));
  return Alias;
}

// Looks for the first free number from 2 upwards. If other columns hold "Ancho" and "ancho2",
// asking for "ANCHO" finds it taken, then "ANCHO2" taken, and stores "ANCHO3". An empty alias is
// accepted as it is, and GetAlias fills it on the next read.
void TRepCampo::SetAlias(const std::string &Value) {
  if (Value == Alias)
    return;
  Alias = Value;
  if (!Alias.empty() && Reporte) {
    std::set<std::string> Otros; // upper-cased
    // Reads the Alias field directly; GetAlias would create aliases for the other columns and call
    // back into SetAlias.
    for (const auto &C : Reporte->Campos)
      if (C.get() != this)
        Otros.insert(Texto::Mayusculas(C->Alias));
    if (Otros.count(Texto::Mayusculas(Alias))) {
      int32_t N = 2;
      while (Otros.count(Texto::Mayusculas(Alias + Rtl::IntToStr(N))))
        ++N;
      Alias += Rtl::IntToStr(N);
    }
  }
  Cambio();
}

void TRepCampo::SetRepetirEnDetalles(bool Value) {
  if (Value != RepetirEnDetalles) {
    RepetirEnDetalles = Value;
    Cambio();
  }
}

void TRepCampo::SetExpTeskal(const std::string &Value) {
  std::string T = Texto::Recortar(Value);
  if (T != ExpTeskal) {
    ExpTeskal = std::move(T);
    // New script text invalidates what was compiled from the old one.
    Compilado = false;
    Cambio();
  }
}

void TRepCampo::SetAgrupar(bool Value) {
  if (Value != Agrupar) {
    Agrupar = Value;
    Cambio();
  }
}

void TRepCampo::SetVisible(bool Value) {
  if (Value != Visible) {
    Visible = Value;
    Cambio();
  }
}

void TRepCampo::SetMostrarNulos(bool Value) {
  if (Value != MostrarNulos) {
    MostrarNulos = Value;
    Cambio();
  }
}

void TRepCampo::SetOrdenar(bool Value) {
  if (Value != Ordenar) {
    Ordenar = Value;
    Cambio();
  }
}

void TRepCampo::SetResumenParcial(TRepFuncionDominio Value) {
  if (Value != ResumenParcial) {
    ResumenParcial = Value;
    Cambio();
  }
}

void TRepCampo::SetFormatoSal(TRepFormatoSal Value) {
  if (Value != FormatoSal) {
    FormatoSal = Value;
    Cambio();
  }
}

void TRepCampo::SetFormatoSalUser(const std::string &Value) {
  if (Value != FormatoSalUser) {
    FormatoSalUser = Value;
    Cambio();
  }
}

// --- TReporte: creation -------------------------------------------------------------------------

TRepNombresFmt TReporte::NombresFmt;

void TReporte::CargarCadenas() {
  // The names follow the order of TRepTipoFormato, so a value of that enum can index the array.
  // They are copies of the texts, so this must run again after a change of language.
  NombresFmt = {RSRepNombreTitulo.Texto(),    RSRepNombreSubTitulo.Texto(), RSRepNombreTituloCampo.Texto(),
                RSRepNombreCategoria.Texto(), RSRepNombreDetalle.Texto(),   RSRepNombreResumen.Texto()};
}

// The index is the same number that Origen holds.
const char *TReporte::ClaseOrigen(int32_t I) {
  switch (I) {
  case 0: return "TPieza";
  case 1: return "TMaterial";
  case 2: return "TCinta";
  case 3: return "TGrupo";
  case 4: return "TPatron";
  default: return "";
  }
}

TReporte::TReporte(TVix *AVix) : TItem(AVix) { Inicializar(); }

TReporte::TReporte(TCole *ACole) : TItem(ACole) { Inicializar(); }

TReporte::TReporte(const TReporte &Source) : TItem(Source) {
  // Gives the copy its formats and default state before the definition is read into it.
  Inicializar();
  // The file form holds the whole definition and its links between columns and totals.
  TWriter W;
  Source.EscribirDefinicion(W);
  std::string Datos = W.TomarDatos();
  TReader R(Datos);
  LeerDefinicion(R);
  // These fields are set after the reading, and Guardado comes last so that the copy ends with the
  // source's saved state.
  Archivo = Source.Archivo;
  DirOrden = Source.DirOrden;
  Guardado = Source.Guardado;
}

// Runs from the constructors, where the virtual calls reach TReporte's own versions and not those
// of a derived class. SetOrigen clears Guardado, so the flag has to be set again at the end for a
// new report to count as unmodified.
void TReporte::Inicializar() {
  Sombrear = true;
  Limpiar();
  Impresora = TImpresora();
  Impresora.PrinterIndex = -1;
  TSalida::PapelDef(Impresora);
  SetOrigen(0);
  Guardado = true;
}

TReporte::~TReporte() { Cerrar(); }

void TReporte::BorrarCampos() {
  // Columns go first: their totals are summaries of the list below.
  for (auto &C : Campos)
    C->EtiTotal = nullptr;
  for (auto &R : Resumenes)
    R->Campo = nullptr;
  Campos.clear();
  Resumenes.clear();
}

// Resets the contents but keeps Origen, Filtro, DirOrden, Sombrear and Impresora. The check for a
// run comes first, so a refused call has changed nothing.
void TReporte::Limpiar() {
  NoEnEjecucion();
  Cerrar();
  BorrarCampos();
  Titulo.clear();
  for (std::string &S : SubTitulos)
    S.clear();
  // Each format is replaced by a new object, so pointers obtained earlier from GetFormato for the
  // title or subtitles are no longer valid.
  for (auto &F : Formatos)
    F = FormatoEncabezado();
  TRepFormato &T = *Formatos[0];
  T.Font.Nombre = "Arial";
  T.Font.Tamano = 12;
  T.Font.Estilo = TFontStyles().set(fsBold);
  T.Font.Color = 0x800000;
  T.ColorFondo = 0xF0CAA6;
  T.Alineacion = alCen;
  T.TipoAncho = taExtender;
  Titulo = RSRepNuevo.Texto();
  Archivo.clear();
  AlIniciar.clear();
  AlSeleccionar.clear();
  AlFinalizar.clear();
  Guardado = true;
}

// CamposOrden and CamposParcial hold plain pointers to the columns, so Limpiar calls this before
// it frees them. The Valor, Fila and Columna of the summaries are not reset here.
void TReporte::Cerrar() {
  Tabla.clear();
  Tabla.shrink_to_fit();
  CamposOrden.clear();
  CamposParcial.clear();
  Grupos.clear();
  ContadorReg = 0;
  ContadorFila = 0;
}

// A non-null Interprete is taken as the sign of a run in progress. Methods that free columns or
// the table call this before they touch anything.
void TReporte::NoEnEjecucion() const {
  // One of its own scripts, or the program called from one, may ask for it.
  if (Interprete)
    RaiseAccionInvalida(ClassName());
}

void TReporte::Eliminar() {
  NoEnEjecucion();
  // The collection is kept in a local because this object may no longer exist after
  // TItem::Eliminar. No member may be read from there on.
  TCole *C = Cole;
  TItem::Eliminar(); // may free this report
  if (C)
    C->SetIDActual(C->GetIDActual());
}

// --- Definition ---------------------------------------------------------------------------------

void TReporte::SetOrigen(int32_t Value) {
  NoEnEjecucion();
  Origen = Value;
  BorrarCampos();
  Guardado = false;
  Filtro = Value == 3 || Value == 4 ? 2 : 1;
}

// Source 2 gives 65, for example; a source outside 0..4 gives 0.
int32_t TReporte::ColeOrigen() const { return Origen >= 0 && Origen <= 4 ? 63 + Origen : 0; }

// Removes the bits that do not apply to the source before comparing. A request for 15 stays 15 for
// source 0, becomes 7 for source 1 and 3 for sources 2 to 4. In FiltroOK, bit 4 needs a TFormato
// and bit 8 a TPieza, so a leftover bit would reject every item of another type.
void TReporte::SetFiltro(int32_t Value) {
  if (Origen == 1)
    Value &= ~8;
  else if (Origen >= 2 && Origen <= 4)
    Value &= ~(4 | 8);
  if (Value != Filtro) {
    Filtro = Value;
    Guardado = false;
  }
}

// The bits combine as "and": an item must pass each one that is set. A filter of 0 accepts every
// item except null.
bool TReporte::FiltroOK(TItem *Item) const {
  if (!Item)
    return false;
  if (Filtro & 1) {
    // Stays false for an item of none of the three types below, which is then rejected when bit 1
    // is set.
    bool Usado = false;
    if (auto *F = dynamic_cast<TFormato *>(Item))
      Usado = F->GetReal().ComoDouble() > 0;
    else if (auto *C = dynamic_cast<TCinta *>(Item))
      Usado = C->GetTotalCantos().ComoDouble() > 0;
    else if (auto *P = dynamic_cast<TPatron *>(Item))
      Usado = P->GetRepeticion().ComoDouble() > 0;
    if (!Usado)
      return false;
  }
  if ((Filtro & 2) && !Item->GetActivo())
    return false;
  if (Filtro & 4) {
    auto *F = dynamic_cast<TFormato *>(Item);
    if (!F || !F->GetGrupo())
      return false;
  }
  if (Filtro & 8) {
    auto *P = dynamic_cast<TPieza *>(Item);
    if (!P || !P->GetCanteada())
      return false;
  }
  return true;
}

std::string TReporte::GetTitulo() const { return Titulo.empty() ? TTeskal::NombreObj(opReporte) : Titulo; }

void TReporte::SetTitulo(const std::string &Value) {
  if (Value != Titulo) {
    Titulo = Value;
    Guardado = false;
  }
}

std::string TReporte::GetSubTitulo(TRepSubtitulos I) const {
  if (I < 1 || I > 3)
    IndiceFuera();
  // Subtitle texts are stored from slot 0, so subtitle 1 is SubTitulos[0]. Its format is
  // Formatos[1], because slot 0 there belongs to the title.
  return SubTitulos[static_cast<size_t>(I - 1)];
}

void TReporte::SetSubTitulo(TRepSubtitulos I, const std::string &Value) {
  if (I < 1 || I > 3)
    IndiceFuera();
  std::string &S = SubTitulos[static_cast<size_t>(I - 1)];
  if (Value != S) {
    S = Value;
    Guardado = false;
  }
}

std::string TReporte::GetArchivo() const { return Archivo.empty() ? GetTitulo() + ".rpz" : Archivo; }

void TReporte::SetAlIniciar(const std::string &Value) {
  std::string T = Texto::Recortar(Value);
  if (T != AlIniciar) {
    AlIniciar = std::move(T);
    Guardado = false;
  }
}

void TReporte::SetAlSeleccionar(const std::string &Value) {
  std::string T = Texto::Recortar(Value);
  if (T != AlSeleccionar) {
    AlSeleccionar = std::move(T);
    Guardado = false;
  }
}

// Stored untrimmed, unlike the other two scripts, so a difference in outer spaces alone counts as
// a change.
void TReporte::SetAlFinalizar(const std::string &Value) {
  if (Value != AlFinalizar) {
    AlFinalizar = Value;
    Guardado = false;
  }
}

// There is no comparison here: setting equal printer data still marks the report as unsaved.
void TReporte::SetImpresora(const TImpresora &P) {
  Impresora = P;
  Guardado = false;
}

// --- Columns and summaries ----------------------------------------------------------------------

int32_t TReporte::AgregarCampo(int32_t Numero, int32_t Mascara) {
  // The list holds owning pointers, so adding a column does not move existing TRepCampo objects.
  // The new one has no alias until GetAlias or SetAlias gives it one.
  Campos.push_back(std::make_unique<TRepCampo>(this, Numero, Mascara));
  Guardado = false;
  return static_cast<int32_t>(Campos.size()) - 1;
}

void TReporte::EliminarCampo(int32_t I) {
  NoEnEjecucion();
  TRepCampo *C = GetCampo(I);
  C->SetResumenTotal(fdNinguna);
  Campos.erase(Campos.begin() + I);
  Guardado = false;
}

void TReporte::MoverCampo(int32_t From, int32_t To) {
  NoEnEjecucion();
  MoverEn(Campos, From, To);
  Guardado = false;
}

TRepCampo *TReporte::GetCampo(int32_t I) const {
  if (I < 0 || I >= GetContadorCampos())
    IndiceFuera();
  return Campos[static_cast<size_t>(I)].get();
}

int32_t TReporte::AgregarResumen() {
  auto R = std::make_unique<TRepResumen>(this);
  // A summary is created hidden by default, so one added here is made visible explicitly.
  R->Visible = true;
  R->Formato = FormatoEncabezado();
  Resumenes.push_back(std::move(R));
  Guardado = false;
  return static_cast<int32_t>(Resumenes.size()) - 1;
}

void TReporte::EliminarResumen(int32_t I) {
  NoEnEjecucion();
  TRepResumen *R = GetResumen(I);
  // A column total is removed through its column, so that the column's function returns to
  // fdNinguna as well. This may already destroy R.
  if (R->Campo)
    R->Campo->SetResumenTotal(fdNinguna);
  // A file may link a total to a column without total function: unlinked here.
  I = IndiceResumen(R);
  // The search compares addresses without reading R, so it gives -1 when the column has already
  // removed the summary. A free summary, or one still linked, is found and erased here.
  if (I >= 0) {
    if (R->Campo)
      R->Campo->EtiTotal = nullptr;
    Resumenes.erase(Resumenes.begin() + I);
  }
  Guardado = false;
}

void TReporte::MoverResumen(int32_t From, int32_t To) {
  MoverEn(Resumenes, From, To);
  Guardado = false;
}

TRepResumen *TReporte::GetResumen(int32_t I) const {
  if (I < 0 || I >= GetContadorResumenes())
    IndiceFuera();
  return Resumenes[static_cast<size_t>(I)].get();
}

int32_t TReporte::IndiceResumen(const TRepResumen *R) const {
  for (size_t I = 0; I < Resumenes.size(); ++I)
    if (Resumenes[I].get() == R)
      return static_cast<int32_t>(I);
  return -1;
}

int32_t TReporte::IndiceCampo(const TRepCampo *C) const {
  for (size_t I = 0; I < Campos.size(); ++I)
    if (Campos[I].get() == C)
      return static_cast<int32_t>(I);
  return -1;
}

// The pointer is lent and the report keeps ownership. A bad index gives null here, while GetCampo
// and GetResumen throw. Formats have no link back to the report, so a caller that edits one must
// call Modificado itself.
TRepFormato *TReporte::GetFormato(TRepTipoFormato Tipo, int32_t I) const {
  switch (Tipo) {
  case tfTitulo: return Formatos[0].get();
  case tfSubtitulo: return I >= 1 && I <= 3 ? Formatos[static_cast<size_t>(I)].get() : nullptr;
  case tfTituloCampo:
  case tfDetalleCampo:
  case tfCategoriaCampo: {
    if (I < 0 || I >= GetContadorCampos())
      return nullptr;
    const TRepCampo &C = *Campos[static_cast<size_t>(I)];
    return Tipo == tfTituloCampo ? C.FormatoTitulo.get()
                                 : Tipo == tfDetalleCampo ? C.FormatoDetalle.get() : C.FormatoCategoria.get();
  }
  case tfEtiquetaResumen:
    return I >= 0 && I < GetContadorResumenes() ? Resumenes[static_cast<size_t>(I)]->Formato.get() : nullptr;
  }
  return nullptr;
}

// If column 2 has the alias "Largo", "[Largo] * 2" becomes "[2] * 2". The brackets are part of the
// search, so "[Largo2]" is not touched by "Largo". The numbers are positions from 0 and match the
// column order at the time of the call.
std::string TReporte::CodificaAlias(const std::string &Text) {
  std::string R = Text;
  for (int32_t I = 0; I < GetContadorCampos(); ++I)
    R = Texto::Reemplazar(R, "[" + Campos[static_cast<size_t>(I)]->GetAlias() + "]", "[" + Rtl::IntToStr(I) + "]",
                          true, true);
  return R;
}

std::string TReporte::DecodificaAlias(const std::string &Text) {
  // Returning early also avoids the GetAlias calls below, which could create aliases and mark the
  // report as modified.
  if (Text.empty())
    return Text;
  std::string R = Text;
  for (int32_t I = 0; I < GetContadorCampos(); ++I)
    R = Texto::Reemplazar(R, "[" + Rtl::IntToStr(I) + "]", "[" + Campos[static_cast<size_t>(I)]->GetAlias() + "]");
  return R;
}

// --- Properties ---------------------------------------------------------------------------------

Variant TReporte::GetProp(int32_t Code) {
  // The mask bits are removed first, so the cases test bare property numbers. Numbers not handled
  // here go to TItem.
  switch (NumeroProp(Code & ~MASCARA_VIX)) {
  case 16: return Variant(GetTitulo());
  case 17: return Variant(GetArchivo());
  case 98: return Variant(ContadorReg);
  case 99: return Variant(ContadorFila);
  case 100: return Variant(GetContadorCampos());
  case 101: return Variant(GetContadorResumenes());
  default: return TItem::GetProp(Code);
  }
}

Variant TReporte::GetAProp(int32_t Code, int32_t Index) {
  switch (NumeroProp(Code & ~MASCARA_VIX)) {
  // Scripts count from 1 and the table's columns from 0: index 1 reads column 0 of row 0, the
  // totals.
  case 104: return GetTabla(0, Index - 1);
  case 105: return GetResumen(Index - 1)->Valor;
  default: return TItem::GetAProp(Code, Index);
  }
}

Variant TReporte::GetMProp(int32_t Code, int32_t Row, int32_t Column) {
  switch (NumeroProp(Code & ~MASCARA_VIX)) {
  // Only the column is shifted. Row 0 holds the totals and data starts at row 1, so row 1, column
  // 1 in a script reads GetTablaF(1, 0).
  case 102: return Variant(GetTablaF(Row, Column - 1));
  case 103: return GetTabla(Row, Column - 1);
  default: return TItem::GetMProp(Code, Row, Column);
  }
}

// Adds to the codes of TItem the numbers served by GetProp, GetAProp and GetMProp above. A
// property added to one of them has to be listed here as well.
void TReporte::Props(AByte &Codes) const {
  TItem::Props(Codes);
  for (uint8_t N : {16, 17, 98, 99, 100, 101, 102, 103, 104, 105})
    Codes.push_back(N);
}
