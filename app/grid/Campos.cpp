// Campos.cpp - fields, visible columns and cell arithmetic of the data grid.
#include "grid/Campos.h"

#include <algorithm>

// --- TCampo ------------------------------------------------------------------------

TCampo::TCampo(TCampos *C) : Coleccion(C), IDUsuario(C ? C->Contador() : 0) {}

// The argument is not read: name, style, visibility and null changes all take the same path, a
// rebuild by the collection, or a pending mark while an update bracket is open.
void TCampo::Cambio(bool) {
  if (Coleccion)
    Coleccion->Cambio();
}

void TCampo::SetNombre(const std::string &Valor) {
  if (Nombre == Valor)
    return;
  Nombre = Valor;
  Cambio(false);
}

void TCampo::SetCategoria(const std::string &Valor) {
  if (Categoria == Valor)
    return;
  Categoria = Valor;
  Cambio(true);
}

void TCampo::SetAncho(int32_t Valor) {
  if (Valor < 1)
    Valor = 70;
  if (Ancho == Valor)
    return;
  Ancho = Valor;
  // A width change skips the column rebuild. The grid is told directly, so only the column on
  // screen and the section widths follow.
  if (Coleccion && Coleccion->GetGrid())
    Coleccion->GetGrid()->AnchoCambiado(*this);
}

// The override is applied on reading only. The stored style survives and shows again once the
// field stops being fixed, for instance after SetCamposFijos with a smaller number.
TEstiloCampo TCampo::GetEstilo() const { return EsFijo() ? ecSoloLectura : Estilo; }

void TCampo::SetEstilo(TEstiloCampo Valor) {
  if (Estilo == Valor)
    return;
  Estilo = Valor;
  Cambio(false);
}

bool TCampo::GetVisible() const { return EsFijo() || Visible; }

void TCampo::SetVisible(bool Valor) {
  if (Visible == Valor)
    return;
  // On a fixed field this is stored although GetVisible keeps answering true; it takes effect when
  // the field is no longer fixed.
  Visible = Valor;
  Cambio(true);
}

void TCampo::SetNulos(bool Valor) {
  if (Nulos == Valor)
    return;
  Nulos = Valor;
  Cambio(false);
}

int32_t TCampo::GetIDUsuario() {
  TReglasGrid *G = Coleccion ? Coleccion->GetGrid() : nullptr;
  // -1 means not resolved yet. A handler that leaves -1 in place is asked again at the next call.
  if (IDUsuario == -1 && !NombreID.empty() && G && G->AlLeerIDUsuario)
    G->AlLeerIDUsuario(NombreID, IDUsuario);
  return IDUsuario;
}

std::string TCampo::NombreCompleto() const { return Categoria.empty() ? Nombre : Categoria + "." + Nombre; }

void TCampo::SetNombreCompleto(const std::string &Texto) {
  // "A.B.C" gives category "A" and name "B.C": later dots stay in the name. The change is notified
  // even when the text is the same as before.
  size_t Punto = Texto.find('.');
  if (Punto == std::string::npos) {
    Categoria.clear();
    Nombre = Texto;
  } else {
    Categoria = Texto.substr(0, Punto);
    Nombre = Texto.substr(Punto + 1);
  }
  Cambio(true);
}

void TCampo::GuardarDefecto() {
  DefNombreCompleto = NombreCompleto();
  // The raw member is saved, not GetVisible, so being fixed at this moment does not leak into the
  // default.
  DefVisible = Visible;
  DefNulos = Nulos;
  DefAncho = Ancho;
}

// Each setter notifies on its own, so outside an update bracket one restore can rebuild the
// columns several times. Callers restoring many fields can wrap the loop in ComenzarActualizacion
// and FinalizarActualizacion.
void TCampo::RestaurarDefecto() {
  SetNombreCompleto(DefNombreCompleto);
  SetVisible(DefVisible);
  SetNulos(DefNulos);
  SetAncho(DefAncho);
}

int32_t TCampo::Indice() const { return Coleccion ? Coleccion->IndiceDe(this) : -1; }

bool TCampo::EsFijo() const {
  if (!Coleccion || !Coleccion->GetGrid())
    return false;
  // Fixed goes by position in the collection, hidden fields included, so adding or removing fields
  // can change which ones are fixed. As fixed fields always read visible, they are also the first
  // visible columns.
  int32_t I = Indice();
  return I >= 0 && I < Coleccion->GetGrid()->GetCamposFijos();
}

int32_t TCampo::IndiceVisible() const {
  TReglasGrid *G = Coleccion ? Coleccion->GetGrid() : nullptr;
  if (!G)
    return -1;
  // Searches the columns of the last rebuild. Inside an update bracket that list does not yet show
  // the pending changes.
  for (int32_t I = 0; I < G->ContadorVisibles(); ++I)
    if (G->CampoVisible(I) == this)
      return I;
  return -1;
}

// --- TCampos -----------------------------------------------------------------------

TCampo *TCampos::Agregar() {
  Items.push_back(std::make_unique<TCampo>(this));
  // Outside a bracket the grid rebuilds here, while the new field still has its default values;
  // each later setter that changes something rebuilds again.
  Cambio();
  return Items.back().get();
}

void TCampos::Eliminar(int32_t I) {
  if (I < 0 || I >= Contador())
    return;
  // The field is destroyed here, while the grid's Visibles holds raw pointers that only the
  // rebuild replaces. Inside a bracket that rebuild waits for FinalizarActualizacion, so visible
  // columns must not be used before then.
  Items.erase(Items.begin() + I);
  Cambio();
}

void TCampos::Limpiar() {
  Items.clear();
  Cambio();
}

int32_t TCampos::IndiceDe(const TCampo *C) const {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].get() == C)
      return static_cast<int32_t>(I);
  return -1;
}

void TCampos::FinalizarActualizacion() {
  // Brackets nest: only the outermost end rebuilds, and only if something changed meanwhile. A
  // surplus end is ignored because the counter never goes below zero.
  if (Actualizando > 0 && --Actualizando == 0 && Pendiente)
    Cambio();
}

void TCampos::Cambio() {
  if (Actualizando > 0) {
    Pendiente = true;
    return;
  }
  Pendiente = false;
  if (Grid)
    Grid->ActualizarCampos();
}

// --- TReglasGrid -----------------------------------------------------------------------

TReglasGrid::TReglasGrid() = default;

int32_t TReglasGrid::GetCamposFijos() const {
  // Keeps at least one field unfixed: 5 assigned with 3 fields gives 2. Without fields the inner
  // result is -1 and becomes 0. The assigned number is kept, so it applies again as fields are
  // added.
  return std::max(0, std::min(CamposFijosAsignados, Campos.Contador() - 1));
}

void TReglasGrid::SetCamposFijos(int32_t N) {
  if (N == CamposFijosAsignados)
    return;
  CamposFijosAsignados = N;
  // Off and on again (or on and off) rebuilds the columns and the header.
  SetCategorizar(!Categorizar);
  // The second pass also settles LeftCol. Going from 2 fixed columns to 1, the first pass starts
  // from the old Fijas and leaves LeftCol at 2; this one starts from the new value and leaves 1.
  SetCategorizar(!Categorizar);
}

void TReglasGrid::SetCategorizar(bool Valor) {
  if (Valor == Categorizar)
    return;
  Categorizar = Valor;
  LeftCol = Fijas;
  // Called directly and not through Campos.Cambio, so the rebuild happens even inside an update
  // bracket.
  ActualizarCampos();
}

void TReglasGrid::SetContadorFilas(int32_t N) { Filas = std::max(2, N + 1); }

TCampo *TReglasGrid::CampoVisible(int32_t I) const {
  if (I < 0 || I >= ContadorVisibles())
    return nullptr;
  return Visibles[static_cast<size_t>(I)];
}

TCampo *TReglasGrid::CampoPorID(int32_t ID) const {
  // IDs can repeat; the first field in collection order wins. Reading an ID may ask
  // AlLeerIDUsuario on the way.
  for (int32_t I = 0; I < Campos.Contador(); ++I)
    if (Campos[I]->GetIDUsuario() == ID)
      return Campos[I];
  return nullptr;
}

void TReglasGrid::ActualizarCampos() {
  Visibles.clear();
  SeccionesCabecera.clear();
  std::string Pendiente;
  TMiHeaderSection *Actual = nullptr;
  for (int32_t I = 0; I < Campos.Contador(); ++I) {
    TCampo *C = Campos[I];
    // Taken before the visibility test, so a hidden field hands its category to the next visible
    // one. With A (category X), B, C (category Y, hidden) and D, the columns are A, B, D and the
    // sections X over 0..1 and Y over 2..2.
    if (!C->GetCategoria().empty())
      Pendiente = C->GetCategoria();
    if (!C->GetVisible())
      continue;
    Visibles.push_back(C);
    int32_t Columna = ContadorVisibles() - 1;
    if (Categorizar && !Pendiente.empty()) {
      TMiHeaderSection S;
      if (Pendiente[0] == '-') {
        S.Alineacion = -1;
        Pendiente.erase(0, 1);
      } else if (Pendiente[0] == '+') {
        S.Alineacion = 1;
        Pendiente.erase(0, 1);
      }
      S.Texto = Pendiente;
      S.PrimeraColumna = S.UltimaColumna = Columna;
      SeccionesCabecera.push_back(S);
      // Points into the vector, so it must be taken again after every push_back, which may move
      // the sections.
      Actual = &SeccionesCabecera.back();
      Pendiente.clear();
    } else if (Actual) {
      Actual->UltimaColumna = Columna;
    }
  }
  int32_t Fijos = GetCamposFijos();
  // If the fixed fields would fill all visible columns, the grid shows none as fixed: with 2 fixed
  // fields and the third hidden, 2 < 2 fails and Fijas is 0. Those fields still read as fixed.
  Fijas = Fijos < ContadorVisibles() ? Fijos : 0;
  LeftCol = std::max(LeftCol, Fijas);
  // Needs the final Fijas and LeftCol, and must come before the event so that its handler finds
  // finished sections.
  ActualizarAnchosCabecera();
  if (AlCambiarColumnas)
    AlCambiarColumnas();
}

void TReglasGrid::ActualizarAnchosCabecera() {
  if (ActualizandoCabecera)
    return;
  ActualizandoCabecera = true;
  for (TMiHeaderSection &S : SeccionesCabecera) {
    int32_t Suma = 0;
    for (int32_t C = S.PrimeraColumna; C <= S.UltimaColumna; ++C) {
      if (C >= Fijas && C < LeftCol)
        continue; // scrolled off: the header follows horizontal scrolling
      // Every column brings its grid line, and column 0 two pixels more. Columns 0 and 1 of 70 and
      // 50 with a line of 1 give 71 + 2 + 51 = 124. A section scrolled off entirely gets 0.
      Suma += CampoVisible(C)->GetAncho() + AnchoLinea;
      if (C == 0)
        Suma += 2;
    }
    S.Ancho = Suma;
  }
  ActualizandoCabecera = false;
}

void TReglasGrid::RedimensionarSeccion(int32_t S, int32_t Derecha, int32_t IzquierdaCelda) {
  if (ActualizandoCabecera || S < 0 || S >= static_cast<int32_t>(SeccionesCabecera.size()))
    return;
  // A copy, because SetAncho below runs the owner's events, and a rebuild in one of them would
  // clear the vector.
  TMiHeaderSection Seccion = SeccionesCabecera[static_cast<size_t>(S)];
  int32_t Primera = Seccion.PrimeraColumna;
  if (LeftCol > Primera && Primera >= Fijas)
    Primera = LeftCol;
  // Counts only the columns on screen. For a section over 1..3 with LeftCol at 4, Primera becomes
  // 4 and N is 0: nothing to resize.
  int32_t N = Seccion.UltimaColumna - Primera + 1;
  if (N <= 0)
    return;
  // From left edge 100 to Derecha 309 with three columns, 210 / 3 gives 70 each; a remainder is
  // dropped. A result below 1 ends up as 70 in SetAncho.
  int32_t Ancho = (Derecha - IzquierdaCelda + 1) / N;
  for (int32_t C = Primera; C <= Seccion.UltimaColumna; ++C)
    CampoVisible(C)->SetAncho(Ancho);
  ActualizarAnchosCabecera();
}

void TReglasGrid::AnchoCambiado(TCampo &Campo) {
  int32_t Columna = Campo.IndiceVisible();
  if (Columna < 0)
    return;
  // The widget's column follows in every case; the owner's event and the new section widths are
  // left out while the header is being computed.
  if (AlAnchoColumna)
    AlAnchoColumna(Columna, Campo.GetAncho());
  if (ActualizandoCabecera)
    return;
  if (AlCambiarAncho)
    AlCambiarAncho(Campo);
  ActualizarAnchosCabecera();
}

std::string TReglasGrid::LeerCelda(int32_t Columna, int32_t Fila) {
  TCampo *C = CampoVisible(Columna);
  if (!C)
    return {};
  if (Fila == 0)
    return C->GetNombre();
  std::string Valor;
  if (AlLeerCampo)
    AlLeerCampo(Fila, *C, Valor);
  return Valor;
}

void TReglasGrid::EscribirCelda(int32_t Columna, int32_t Fila, const std::string &Texto) {
  TCampo *C = CampoVisible(Columna);
  // A read-only cell is skipped without an error, so a range that crosses such a column still
  // counts as written.
  if (!C || C->GetEstilo() == ecSoloLectura || !AlEscribirCampo)
    return;
  AlEscribirCampo(Fila, *C, Texto);
}

bool TReglasGrid::ConfirmarRango(const TRangoCeldas &Rango, const std::string &Texto, std::string &Error) {
  try {
    if (ComienzaEscritura)
      ComienzaEscritura();
  } catch (const std::exception &E) {
    Error = E.what();
    // When the begin event fails, nothing is written and the end event does not run.
    return false;
  }
  bool Bien = true;
  try {
    for (int32_t C = Rango.Left; C <= Rango.Right; ++C)
      for (int32_t F = Rango.Top; F <= Rango.Bottom; ++F)
        EscribirCelda(C, F, Texto);
  } catch (const std::exception &E) {
    Error = E.what();
    Bien = false;
  }
  // The end event closes what the begin event opened, failure or not.
  try {
    if (FinalizaEscritura)
      FinalizaEscritura();
  } catch (const std::exception &E) {
    // The message of a failed write has priority over one from the end event.
    if (Bien)
      Error = E.what();
    Bien = false;
  }
  return Bien;
}

TTipoEditor TReglasGrid::TipoEditor(int32_t Columna) const {
  TCampo *C = CampoVisible(Columna);
  if (!C)
    return teNormal;
  switch (C->GetEstilo()) {
  case ecEllipsis:
    return teEllipsis;
  case ecLista:
  case ecSiNo:
    return teLista;
  // ecSoloLectura lands here too, so a fixed list field gets the plain editor.
  default:
    return teNormal;
  }
}

std::vector<std::string> TReglasGrid::ListaEditor(int32_t Columna) {
  std::vector<std::string> Lista;
  TCampo *C = CampoVisible(Columna);
  if (!C)
    return Lista;
  if (C->GetEstilo() == ecSiNo)
    return {"no", "si"};
  if (C->GetEstilo() == ecLista && AlLeerLista)
    AlLeerLista(*C, Lista);
  return Lista;
}

bool TReglasGrid::EsSoloLectura(int32_t Columna) const {
  TCampo *C = CampoVisible(Columna);
  return !C || C->GetEstilo() == ecSoloLectura;
}

void TReglasGrid::MoverTrasEnter(int32_t &Columna, int32_t &Fila) const {
  int32_t UltimaColumna = ContadorVisibles() - 1;
  if (Columna < UltimaColumna) {
    ++Columna;
    return;
  }
  // Wraps to column 1, or to 0 when it is the only one. With 4 columns and 5 grid rows, (3, 2)
  // goes to (1, 3), while (3, 4) goes to (1, 4): on the last row only the column wraps.
  Columna = std::min(1, UltimaColumna);
  if (Fila < Filas - 1)
    ++Fila;
}

bool TReglasGrid::ClicFijo(int32_t C, int32_t R, bool Shift, TClicFijo &Res) const {
  bool EnFija = C < Fijas;
  if (EnFija && R == 0)
    return false;
  if (EnFija) {
    // The anchor goes to the far end and the current cell to the near one, so the view need not
    // scroll. With 5 columns and 1 fixed, a click on row 3 gives anchor (4, 3) and cell (1, 3).
    // With Shift the anchor stays.
    Res = {!Shift, ContadorVisibles() - 1, R, Fijas, R};
    return true;
  }
  if (R == 0) {
    Res = {!Shift, C, Filas - 1, C, 1};
    return true;
  }
  return false;
}

namespace {
std::string Limpiar(std::string S) {
  for (char &Ch : S)
    if (Ch == '\t' || Ch == '\r' || Ch == '\n')
      Ch = ' ';
  return S;
}
} // namespace

std::string TReglasGrid::CopiarTexto(const TRangoCeldas &Rango) {
  std::string Texto;
  for (int32_t F = Rango.Top; F <= Rango.Bottom; ++F) {
    if (F > Rango.Top)
      Texto += "\r\n";
    for (int32_t C = Rango.Left; C <= Rango.Right; ++C) {
      if (C > Rango.Left)
        Texto += '\t';
      Texto += Limpiar(LeerCelda(C, F));
    }
  }
  return Texto;
}

// "a, tab, b, CR LF, c, CR LF" gives the rows {a, b} and {c}. A bare LF also ends a row, an empty
// line in the middle is a row with one empty cell, and empty text gives no rows.
std::vector<std::vector<std::string>> TReglasGrid::PartirTexto(const std::string &Texto) {
  std::vector<std::vector<std::string>> Filas;
  size_t Inicio = 0;
  while (Inicio < Texto.size()) {
    size_t Fin = Texto.find('\n', Inicio);
    std::string Linea = Texto.substr(Inicio, Fin == std::string::npos ? std::string::npos : Fin - Inicio);
    if (!Linea.empty() && Linea.back() == '\r')
      Linea.pop_back();
    std::vector<std::string> Celdas;
    size_t P = 0;
    for (;;) {
      size_t T = Linea.find('\t', P);
      Celdas.push_back(Linea.substr(P, T == std::string::npos ? std::string::npos : T - P));
      if (T == std::string::npos)
        break;
      P = T + 1;
    }
    Filas.push_back(std::move(Celdas));
    if (Fin == std::string::npos)
      break;
    Inicio = Fin + 1;
  }
  return Filas;
}

bool TReglasGrid::RangoOrden(int32_t Top, int32_t Bottom, int32_t Contador, int32_t &Primero, int32_t &Ultimo) {
  if (Contador <= 0)
    return false;
  Primero = std::max(Top, 1);
  Ultimo = std::min(Bottom, Contador);
  // With 10 items, rows 3 to 20 give 3..10, while the single row 4 gives 1..10. Items count from 1
  // like the data rows, so a selected title row is cut off.
  if (Ultimo <= Primero) {
    Primero = 1;
    Ultimo = Contador;
  }
  return true;
}
