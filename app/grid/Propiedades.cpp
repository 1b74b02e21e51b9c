// Propiedades.cpp - rows, objects, selection and values of the property inspector.
#include "grid/Propiedades.h"

#include <algorithm>

// --- TPropiedad ----------------------------------------------------------------------

TPropiedad::TPropiedad(TReglasInspector *I) : Inspector(I) {}

// For changes that affect which rows are shown; the rebuild also re-reads the value of each row it
// shows.
void TPropiedad::CambioLista() {
  if (Inspector)
    Inspector->ReconstruirFilas();
}

// Reports a change of this row's look. A row that is not shown has no index (-1) and is skipped.
void TPropiedad::CambioFila() {
  if (!Inspector || !Inspector->AlCambiarFila)
    return;
  int32_t Fila = Inspector->FilaDe(this);
  if (Fila >= 0)
    Inspector->AlCambiarFila(Fila);
}

void TPropiedad::SetNombre(const std::string &V) {
  if (Nombre == V)
    return;
  Nombre = V;
  CambioFila();
}

void TPropiedad::SetContenedor(bool V) {
  if (Contenedor == V)
    return;
  Contenedor = V;
  CambioLista();
}

void TPropiedad::SetNivel(int32_t V) {
  if (Nivel == V)
    return;
  Nivel = V;
  CambioLista();
}

void TPropiedad::SetVisible(bool V) {
  if (Visible == V)
    return;
  Visible = V;
  CambioLista();
}

// Ignored during a rebuild: the reads made there run the owner's code, and a fold changed then
// would not match the rows already collected, since a nested rebuild is refused.
void TPropiedad::SetContraido(bool V) {
  if (Contraido == V || (Inspector && Inspector->Reconstruyendo))
    return;
  Contraido = V;
  CambioLista();
}

// Resolves the number on first use. If the handler leaves -1, the next call asks again.
int32_t TPropiedad::GetIDUsuario() {
  if (IDUsuario == -1 && !NombreID.empty() && Inspector && Inspector->AlLeerIDUsuario)
    Inspector->AlLeerIDUsuario(NombreID, IDUsuario);
  return IDUsuario;
}

int32_t TPropiedad::Indice() const {
  if (!Inspector)
    return -1;
  for (int32_t I = 0; I < Inspector->ContadorPropiedades(); ++I)
    if (Inspector->Propiedad(I) == this)
      return I;
  return -1;
}

// With no object selected there is nothing to write to, so then every row is read-only.
bool TPropiedad::SoloLectura() const {
  return Estilo == epCategoria || Estilo == epSoloLectura || !Inspector || !Inspector->HaySeleccion();
}

// Descendants are the rows that follow with a deeper level: at level 0 followed by levels 1, 2, 0,
// the first two are examined. A container below counts only if it has something to show itself.
// Folding is not considered, or a folded container would vanish and could not be opened again.
bool TPropiedad::TieneHijosVisibles() const {
  if (!Inspector)
    return false;
  for (int32_t I = Indice() + 1; I < Inspector->ContadorPropiedades(); ++I) {
    const TPropiedad *Hijo = Inspector->Propiedad(I);
    if (Hijo->Nivel <= Nivel)
      break;
    if (Hijo->Visible && (!Hijo->GetContenedor() || Hijo->TieneHijosVisibles()))
      return true;
  }
  return false;
}

// Shows the value the selected objects have in common: "3", "3" gives "3", while "3", "4" gives an
// empty text and stops reading at the first difference.
void TPropiedad::LeerValor() {
  Valor.clear();
  if (!Inspector || !Inspector->HaySeleccion()) {
    CambioFila();
    return;
  }
  std::string Texto; // not reset between the objects of one read
  for (int32_t I = Inspector->Primero(); I <= Inspector->Ultimo(); ++I) {
    TObjeto *Obj = Inspector->GetObjeto(I);
    if (Estilo == epIterador) {
      // Reset for each object, so a handler that sets nothing yields an empty text. Position 2 of
      // 5 reads "2 de 5".
      IterPos = IterMax = 0;
      if (Inspector->AlIterar)
        Inspector->AlIterar(Obj, *this, IterPos, IterMax);
      Texto = IterPos >= 1 && IterPos <= IterMax ? std::to_string(IterPos) + " de " + std::to_string(IterMax)
                                                 : std::string();
    } else if (Inspector->AlLeerProp) {
      Inspector->AlLeerProp(Obj, *this, Texto);
    }
    if (I == Inspector->Primero()) {
      Valor = Texto;
    } else if (Texto != Valor) {
      Valor.clear();
      break;
    }
  }
  CambioFila();
}

// Writes to each selected object between the begin and end events. Since differing values are
// shown as empty, committing an empty text over them is also taken as no change.
void TPropiedad::EscribirValor(const std::string &Texto) {
  if (!Inspector || Texto == Valor)
    return;
  if (Inspector->ComienzaEscritura)
    Inspector->ComienzaEscritura(*this);
  try {
    if (Inspector->AlEscribirProp)
      for (int32_t I = Inspector->Primero(); I <= Inspector->Ultimo(); ++I)
        Inspector->AlEscribirProp(Inspector->GetObjeto(I), *this, Texto);
  } catch (...) {
    // The end event closes what the begin event opened, so that the owner's
    // change batch never stays open; then the row shows what the objects hold.
    try {
      // An error from the end event is dropped here so that the write's own error is the one
      // rethrown. Objects written before the failure are not rolled back by this code.
      if (Inspector->FinalizaEscritura)
        Inspector->FinalizaEscritura(*this);
    } catch (...) {
    }
    LeerValor();
    throw;
  }
  if (Inspector->FinalizaEscritura)
    Inspector->FinalizaEscritura(*this);
  // Read back rather than assigned, so the row shows what the objects accepted.
  LeerValor();
}

void TPropiedad::GuardarDefecto() {
  DefNombre = Nombre;
  DefVisible = Visible;
  DefNulos = Nulos;
}

// Sets the fields directly instead of through the setters, so there is one rebuild and not
// several.
void TPropiedad::RestaurarDefecto() {
  Nombre = DefNombre;
  Visible = DefVisible;
  Nulos = DefNulos;
  CambioLista();
}

// --- TReglasInspector: rows -----------------------------------------------------------

TPropiedad *TReglasInspector::Propiedad(int32_t I) const {
  if (I < 0 || I >= ContadorPropiedades())
    return nullptr;
  return Propiedades[static_cast<size_t>(I)].get();
}

// The fields are set directly because the row is not in the list yet and has nothing to notify.
// The list holds owning pointers, so the returned address stays valid as more rows are added,
// until LimpiarPropiedades. Each call rebuilds; bracket many with ComenzarActualizacion and
// FinalizarActualizacion.
TPropiedad *TReglasInspector::AgregarPropiedad(const std::string &Nombre, int32_t ID, TEstiloProp Estilo,
                                               int32_t Nivel) {
  auto P = std::make_unique<TPropiedad>(this);
  P->Nombre = Nombre;
  P->IDUsuario = ID;
  P->Estilo = Estilo;
  P->Nivel = Nivel;
  P->GuardarDefecto();
  Propiedades.push_back(std::move(P));
  ReconstruirFilas();
  return Propiedades.back().get();
}

void TReglasInspector::LimpiarPropiedades() {
  // Filas holds plain pointers into Propiedades and must be emptied first: inside an update the
  // rebuild below is postponed and would leave them dangling.
  Filas.clear();
  Propiedades.clear();
  ReconstruirFilas();
}

void TReglasInspector::FinalizarActualizacion() {
  // Updates nest: after two begins only the second end rebuilds, and only if something asked for
  // it. An end without a begin is ignored.
  if (Actualizando > 0 && --Actualizando == 0 && Pendiente)
    ReconstruirFilas();
}

TPropiedad *TReglasInspector::PropiedadEnFila(int32_t Fila) const {
  if (Fila < 0 || Fila >= ContadorFilas())
    return nullptr;
  return Filas[static_cast<size_t>(Fila)];
}

int32_t TReglasInspector::FilaDe(const TPropiedad *P) const {
  for (size_t I = 0; I < Filas.size(); ++I)
    if (Filas[I] == P)
      return static_cast<int32_t>(I);
  return -1;
}

// May call AlLeerIDUsuario for rows whose number is not resolved yet. With duplicates the first
// row wins.
TPropiedad *TReglasInspector::PropiedadPorID(int32_t ID) const {
  for (auto &P : Propiedades)
    if (P->GetIDUsuario() == ID)
      return P.get();
  return nullptr;
}

void TReglasInspector::ReconstruirFilas() {
  // The reads below run the owner's code, which may change rows and come back here; that nested
  // call is dropped.
  if (Reconstruyendo)
    return;
  if (Actualizando > 0) {
    Pendiente = true;
    return;
  }
  Pendiente = false;
  Reconstruyendo = true;
  Filas.clear();
  for (int32_t I = 0; I < ContadorPropiedades(); ++I) {
    TPropiedad *P = Propiedad(I);
    bool Contenedor = P->GetContenedor();
    // A container with nothing to show under it is hidden too.
    bool Mostrada = P->Visible && (!Contenedor || P->TieneHijosVisibles());
    if (Mostrada) {
      Filas.push_back(P);
      try {
        P->LeerValor();
      } catch (...) {
        // A failing read must not leave the rebuild half done (and its guard set).
      }
    }
    // Jumps over the whole subtree of a hidden or folded container: at level 1 followed by levels
    // 2, 3, 1, two rows are skipped.
    if (Contenedor && (!Mostrada || P->Contraido))
      while (I + 1 < ContadorPropiedades() && Propiedad(I + 1)->Nivel > P->Nivel)
        ++I;
  }
  // Cleared before the event, so that its handler may cause another rebuild.
  Reconstruyendo = false;
  if (AlCambiarFilas)
    AlCambiarFilas();
}

// --- Objects and selection --------------------------------------------------------------

void TReglasInspector::SetContadorObjetos(int32_t N) {
  // A different count drops the selection, whose range may no longer fit; the same count changes
  // nothing. Added entries hold a null object until SetObjeto fills them.
  N = std::max(0, N);
  if (N == GetContadorObjetos())
    return;
  if (HaySeleccion()) {
    PrimeroSel = 0;
    UltimoSel = -1;
    Item = -1;
  }
  Objetos.resize(static_cast<size_t>(N));
  Resumir();
  Actualizar(0);
}

// Objects count from 1. Without a description from the owner the label is the class and the
// number, such as "TObjeto3". The shown values are not marked stale here.
void TReglasInspector::SetObjeto(int32_t I, TObjeto *Obj, const char *Clase) {
  if (I < 1 || I > GetContadorObjetos())
    return;
  TEntrada &E = Objetos[static_cast<size_t>(I - 1)];
  E.Obj = Obj;
  std::string Desc;
  if (AlAsignarObj)
    AlAsignarObj(Obj, Desc);
  E.Desc = Desc.empty() ? std::string(Clase ? Clase : "") + std::to_string(I) : Desc;
  if (AlCambiarSelector)
    AlCambiarSelector();
}

TObjeto *TReglasInspector::GetObjeto(int32_t I) const {
  if (I < 1 || I > GetContadorObjetos())
    return nullptr;
  return Objetos[static_cast<size_t>(I - 1)].Obj;
}

const std::string &TReglasInspector::Descripcion(int32_t I) const {
  // The function returns a reference, so the out-of-range case needs a string that outlives the
  // call.
  static const std::string Vacia;
  if (I < 1 || I > GetContadorObjetos())
    return Vacia;
  return Objetos[static_cast<size_t>(I - 1)].Desc;
}

void TReglasInspector::Resumir() {
  // A range of 2 to 4 counts 3; the empty range 0 to -1 counts 0.
  int32_t Seleccionados = std::max(0, UltimoSel - PrimeroSel + 1);
  TextoResumen = std::to_string(GetContadorObjetos()) + " elementos (" + std::to_string(Seleccionados) +
                 " seleccionados)";
  if (AlCambiarSelector)
    AlCambiarSelector();
}

// First of 0 or less selects all objects, and Last of 0 selects First alone. The guard stops the
// selector's and the view's hooks from selecting again half way through.
void TReglasInspector::SeleccionarRango(int32_t First, int32_t Last) {
  if (Seleccionando)
    return;
  Seleccionando = true;
  int32_t N = GetContadorObjetos();
  if (First > 0) {
    // Limited to N + 1 so that a start past the end gives an empty range: with 5 objects, First 9
    // becomes 6 and Last at most 5.
    First = std::max(1, std::min(First, N + 1));
    if (Last == 0)
      Last = First;
    Last = std::min(Last, N);
  } else {
    First = 1;
    Last = N;
  }
  PrimeroSel = First;
  UltimoSel = Last;
  if (N == 0 || !HaySeleccion())
    Item = -1;
  else if (HayUnico())
    Item = First - 1;
  else
    Item = N; // the summary line
  Resumir();
  ValoresViejos = false; // Actualizar(0) below must take effect
  Actualizar(0);
  // Released before the event, so its handler may make another selection. It gets an object only
  // when exactly one is selected.
  Seleccionando = false;
  if (AlSeleccionarObj)
    AlSeleccionarObj(HayUnico() ? GetObjeto(First) : nullptr);
}

void TReglasInspector::ElegirItem(int32_t I) {
  if (GetContadorObjetos() == 0) {
    Item = -1;
    if (AlCambiarSelector)
      AlCambiarSelector();
    return;
  }
  // The summary line lies outside this range, so choosing it leaves the selection as it is.
  if (I >= 0 && I < GetContadorObjetos())
    SeleccionarRango(I + 1, I + 1);
}

// --- Values --------------------------------------------------------------------------

void TReglasInspector::Actualizar(int32_t I) {
  // Already stale values were announced once; the next announcement comes only after a refresh has
  // cleared the mark.
  if (ValoresViejos)
    return;
  if (I != 0 && (I < PrimeroSel || I > UltimoSel))
    return;
  ValoresViejos = true;
  if (AlInvalidar)
    AlInvalidar();
}

bool TReglasInspector::RefrescarSiViejos() {
  if (!ValoresViejos)
    return false;
  // Cleared before reading, so a change reported during the reads marks the values stale again
  // instead of being lost.
  ValoresViejos = false;
  RefrescarValores();
  return true;
}

void TReglasInspector::RefrescarValores() {
  // Keeps a handler called by the reads from starting a second pass.
  if (Refrescando)
    return;
  Refrescando = true;
  try {
    for (TPropiedad *P : Filas)
      P->LeerValor();
  } catch (...) {
    // A value that cannot be read now (an object half way through a change)
    // leaves the values read so far; the next refresh tries again.
  }
  Refrescando = false;
  if (AlActualizar)
    AlActualizar();
}

// A read-only row counts as success with nothing written. Only std::exception becomes a message;
// anything else thrown passes through to the caller.
bool TReglasInspector::ConfirmarValor(TPropiedad &P, const std::string &Texto, std::string &Error) {
  if (P.SoloLectura())
    return true;
  try {
    P.EscribirValor(Texto);
  } catch (const std::exception &E) {
    Error = E.what();
    return false;
  }
  return true;
}

// Yes/no rows have a fixed list and epLista rows ask the owner; other styles get an empty one.
std::vector<std::string> TReglasInspector::ListaEditor(TPropiedad &P) {
  std::vector<std::string> Lista;
  if (P.GetEstilo() == epSiNo)
    return {"no", "si"};
  if (P.GetEstilo() == epLista && AlLeerLista)
    AlLeerLista(P, Lista);
  return Lista;
}

int32_t TReglasInspector::MostrarPropiedad(int32_t Indice, bool &AbrirEditor) {
  AbrirEditor = false;
  TPropiedad *P = Propiedad(Indice);
  if (!P)
    return -1;
  // Collects the row and its enclosing containers by walking back, accepting only a container
  // exactly one level up each time: from level 2 to the nearest level 1, then level 0.
  std::vector<TPropiedad *> Cadena{P};
  int32_t Nivel = P->Nivel;
  for (int32_t I = Indice - 1; I >= 0 && Nivel > 0; --I) {
    TPropiedad *Q = Propiedad(I);
    if (Q->GetContenedor() && Q->Nivel == Nivel - 1) {
      Cadena.push_back(Q);
      Nivel = Q->Nivel;
    }
  }
  // Batches the setters into one rebuild, which must finish before FilaDe can find the row.
  ComenzarActualizacion();
  for (auto It = Cadena.rbegin(); It != Cadena.rend(); ++It) {
    (*It)->SetVisible(true);
    (*It)->SetContraido(false);
  }
  FinalizarActualizacion();
  AbrirEditor = !P->SoloLectura();
  return FilaDe(P);
}

bool TReglasInspector::AlternarContenedor(TPropiedad &P) {
  if (!P.GetContenedor())
    return false;
  // The setter rebuilds the rows, so the children appear or disappear at once unless an update is
  // open.
  P.SetContraido(!P.GetContraido());
  return true;
}
