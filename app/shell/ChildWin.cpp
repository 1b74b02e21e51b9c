// ChildWin.cpp - the job window's sheets and inspectors, bound to the job.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/Globales.h"

#include "model/Cinta.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Objeto.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"
#include "script/TeskalNombres.h"

#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

const TCadenaRecurso RSTotales{"RSTotales", "Totales"};

namespace {

// Property numbers whose generated columns start hidden.
bool OcultoPorDefecto(int32_t Codigo) {
  static const std::set<int32_t> Ocultos{7,   8,   9,   10,  11,  13,  16,  17,  21,  29,  30,  34,  35,  36,  37,
                                         38,  39,  46,  54,  55,  56,  57,  75,  88,  106, 108, 111, 112, 113, 114,
                                         118, 121, 122, 123, 127, 157, 168, 173, 174, 175, 176, 177, 178};
  return Ocultos.count(Codigo & 0xFF) != 0;
}

TEstiloCampo EstiloColumna(TEstiloProp E) {
  switch (E) {
  case epEllipsis:
    return ecEllipsis;
  case epLista:
    return ecLista;
  case epSiNo:
    return ecSiNo;
  case epSoloLectura:
    return ecSoloLectura;
  default:
    return ecSimple;
  }
}

constexpr int32_t cCantidadPieza = 4;

// Grid and inspector follow each other's selection; this flag breaks the circle
// and is cleared whatever happens.
struct TSincronizando {
  bool &Bandera;
  explicit TSincronizando(bool &B) : Bandera(B) { Bandera = true; }
  ~TSincronizando() { Bandera = false; }
};

// Sheet indexes of the job window and the grid tags of the settings record.
enum : int32_t { hPiezas = 0, hMateriales = 1, hCintas = 2, hGrupos = 3 };

} // namespace

TChildWin::TChildWin(TVix &V, QWidget *Padre) : QWidget(Padre), Documento(V) {
  auto *Division = new QSplitter(Qt::Horizontal, this);
  pcVistas = new QTabWidget(Division);
  sgPiezas = new TMiGrid;
  sgMateriales = new TMiGrid;
  sgCintas = new TMiGrid;
  sgGrupos = new TMiGrid;
  sgPiezas->setObjectName("sgPiezas");
  sgMateriales->setObjectName("sgMateriales");
  sgCintas->setObjectName("sgCintas");
  sgGrupos->setObjectName("sgGrupos");
  pcVistas->addTab(sgPiezas, tr("Piezas"));
  pcVistas->addTab(sgMateriales, tr("Materiales"));
  pcVistas->addTab(sgCintas, tr("Cintas"));
  pcVistas->addTab(sgGrupos, tr("Grupos"));

  pnInspector = new QWidget(Division);
  pcInspector = new QTabWidget(pnInspector);
  InsPieza = new TMiInspector;
  InsMaterial = new TMiInspector;
  InsCinta = new TMiInspector;
  InsGrupo = new TMiInspector;
  InsPieza->setObjectName("InsPieza");
  InsMaterial->setObjectName("InsMaterial");
  InsCinta->setObjectName("InsCinta");
  InsGrupo->setObjectName("InsGrupo");
  // In the order of the sheets: the inspector follows the sheet shown.
  pcInspector->addTab(InsPieza, tr("Pieza"));
  pcInspector->addTab(InsMaterial, tr("Material"));
  pcInspector->addTab(InsCinta, tr("Cinta"));
  pcInspector->addTab(InsGrupo, tr("Grupo"));
  auto *LI = new QVBoxLayout(pnInspector);
  LI->setContentsMargins(0, 0, 0, 0);
  LI->addWidget(pcInspector);
  Division->setStretchFactor(0, 3);
  Division->setStretchFactor(1, 1);
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(Division);

  TPieza MuestraPieza(&Documento);
  TMaterial MuestraMaterial(&Documento);
  TCinta MuestraCinta(&Documento);
  TGrupo MuestraGrupo(&Documento);
  CrearFilasInspector(InsPieza, MuestraPieza);
  CrearFilasInspector(InsMaterial, MuestraMaterial);
  CrearFilasInspector(InsCinta, MuestraCinta);
  CrearFilasInspector(InsGrupo, MuestraGrupo);
  EnlazarGrid(InsPieza, sgPiezas, Documento.GetPiezas());
  EnlazarGrid(InsMaterial, sgMateriales, Documento.GetMateriales());
  EnlazarGrid(InsCinta, sgCintas, Documento.GetCintas());
  EnlazarGrid(InsGrupo, sgGrupos, Documento.GetGrupos());
  sgPiezas->Campos[0]->Tag = hPiezas;
  sgMateriales->Campos[0]->Tag = hMateriales;
  sgCintas->Campos[0]->Tag = hCintas;
  sgGrupos->Campos[0]->Tag = hGrupos;
  InsPieza->SetAnchoNombres(50);
  connect(pcVistas, &QTabWidget::currentChanged, this, [this](int I) {
    if (I >= 0 && I < pcInspector->count())
      pcInspector->setCurrentIndex(I);
  });

  Documento.AlModificar = [this](TObjeto *O) { VixAlModificar(O); };
  Documento.AntesCalcular = [this](TMotorCalc *M) { VixAntesCalcular(M); };
  Documento.AlCalcular = [this](TMotorCalc *M) { VixAlCalcular(M); };
  Documento.LeeCambiaHoja = [this](int32_t &Codigo) {
    if (Codigo == 0) {
      Codigo = 1 << HojaActual();
      return;
    }
    for (int32_t I = 0; I <= 7; ++I)
      if (Codigo & (1 << I)) {
        MostrarHoja(I);
        return;
      }
  };
  Documento.LeeSeleccion = [this](TCole *Cole, TItemArray &Seleccion) {
    Seleccion.clear();
    TMiGrid *G = GridDe(Cole);
    TMiInspector *Ins = G ? G->InspectorAsociado : nullptr;
    if (!Ins || !Ins->HaySeleccion())
      return;
    for (int32_t I = Ins->Primero(); I <= Ins->Ultimo(); ++I)
      if (auto *Item = dynamic_cast<TItem *>(Ins->GetObjeto(I)))
        Seleccion.push_back(Item);
  };
  for (TMiGrid *G : Grids())
    ActualizarFilas(G);
}

TChildWin::~TChildWin() { Desenlazar(); }

void TChildWin::Desenlazar() {
  if (!Enlazado)
    return;
  Enlazado = false;
  Documento.AlModificar = nullptr;
  Documento.AntesCalcular = nullptr;
  Documento.AlCalcular = nullptr;
  Documento.LeeCambiaHoja = nullptr;
  Documento.LeeSeleccion = nullptr;
  // An editor still open would commit into this window while it is being
  // destroyed: it closes unwritten, and the controls stop calling back.
  for (TMiGrid *G : Grids()) {
    G->CerrarEdicion();
    G->AlLeerCampo = nullptr;
    G->AlEscribirCampo = nullptr;
    G->ComienzaEscritura = nullptr;
    G->FinalizaEscritura = nullptr;
    G->AlCambiarSeleccion = nullptr;
    G->AlQuererAdicionar = nullptr;
  }
  // The inspectors keep object addresses only for reading; none may be read now.
  for (TMiInspector *Ins : {InsPieza, InsMaterial}) {
    Ins->AlLeerProp = nullptr;
    Ins->AlEscribirProp = nullptr;
    Ins->ComienzaEscritura = nullptr;
    Ins->FinalizaEscritura = nullptr;
    Ins->AlSeleccionarObj = nullptr;
    Ins->SetContadorObjetos(0);
  }
}

// --- Binding ---------------------------------------------------------------------------

void TChildWin::CrearFilasInspector(TMiInspector *Ins, TItem &Muestra) {
  AByte Codigos;
  Muestra.Props(Codigos);
  std::set<int32_t> Vistos;
  Ins->ComenzarActualizacion();
  Ins->AgregarPropiedad(TTeskal::NombreObj(dynamic_cast<TPieza *>(&Muestra) ? opPieza : opMaterial), -1,
                        epCategoria, 0);
  for (uint8_t N : Codigos) {
    if (N == 0 || !Vistos.insert(N).second)
      continue;
    Variant Valor;
    try {
      Valor = Muestra.GetProp(N);
    } catch (const std::exception &) {
      continue; // a number the class lists but cannot answer on its own
    }
    TEstiloProp Estilo = epSimple;
    if (N < TeskalNombres::NumPropiedades && TeskalNombres::Propiedades[N].SoloLectura)
      Estilo = epSoloLectura;
    else if (Valor.GetTipo() == TTipoVar::Boolean)
      Estilo = epSiNo;
    Ins->AgregarPropiedad(TTeskal::NombreProp(N), N, Estilo, 1);
  }
  Ins->FinalizarActualizacion();
}

void TChildWin::EnlazarGrid(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole) {
  Grid->InspectorAsociado = Ins;
  Grid->ColeccionAsociada = Cole;
  Ins->GridAsociado = Grid;
  Grid->Campos.ComenzarActualizacion();
  Grid->Campos.Limpiar();
  Grid->SetCategorizar(false);
  Grid->SetCamposFijos(1);
  TCampo *Id = Grid->Campos.Agregar();
  Id->SetNombre(TTeskal::NombreProp(0));
  Id->SetAncho(50);
  Id->GuardarDefecto();
  std::string Categoria;
  for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
    TPropiedad *P = Ins->Propiedad(I);
    if (P->GetContenedor()) {
      Categoria = P->GetNombre();
      continue;
    }
    if (P->GetIDUsuario() <= 0)
      continue;
    TCampo *C = Grid->Campos.Agregar();
    if (!Categoria.empty()) {
      C->SetCategoria(Categoria);
      Categoria.clear();
    }
    C->SetNombre(P->GetNombre());
    C->SetIDUsuario(I); // the inspector row, not the property code
    C->SetNulos(P->GetNulos());
    C->SetVisible(!OcultoPorDefecto(P->GetIDUsuario()));
    C->SetEstilo(EstiloColumna(P->GetEstilo()));
    C->GuardarDefecto();
  }
  Grid->Campos.FinalizarActualizacion();
  Grid->SetCategorizar(true);
  EnlazarEventos(Ins, Grid, Cole);
}

void TChildWin::EnlazarEventos(TMiInspector *Ins, TMiGrid *Grid, TCole *Cole) {
  auto Comenzar = [this] {
    ComprobarEdicion();
    Documento.ComenzarActualizacion();
  };
  auto Finalizar = [this] { Documento.FinalizarActualizacion(); };

  Ins->AlAsignarObj = [](TObjeto *Obj, std::string &Desc) {
    if (auto *Item = dynamic_cast<TItem *>(Obj))
      Desc = Item->Referencia();
  };
  Ins->AlLeerProp = [this](TObjeto *Obj, TPropiedad &P, std::string &Valor) { Valor = LeerPropiedad(Obj, P); };
  Ins->AlEscribirProp = [this](TObjeto *Obj, TPropiedad &P, const std::string &Valor) {
    EscribirPropiedad(Obj, P.GetIDUsuario(), Valor);
  };
  Ins->ComienzaEscritura = [Comenzar](TPropiedad &) { Comenzar(); };
  Ins->FinalizaEscritura = [Finalizar](TPropiedad &) { Finalizar(); };
  Ins->AlLeerIDUsuario = [](const std::string &Nombre, int32_t &ID) {
    try {
      ID = MascaraProp(Nombre);
    } catch (const std::exception &) {
    }
  };
  Ins->AlSeleccionarObj = [this, Grid, Cole](TObjeto *Obj) {
    if (Sincronizando)
      return;
    TSincronizando Guardia(Sincronizando);
    if (auto *Item = dynamic_cast<TItem *>(Obj)) {
      if (Cole->GetIDActual() != Item->GetID())
        Cole->SetIDActual(Item->GetID());
      if (Grid->Row() != Item->GetID())
        Grid->SetRow(Item->GetID());
    } else if (Cole->GetIDActual() != 0) {
      Cole->SetIDActual(0);
    }
  };

  Grid->AlLeerCampo = [this, Grid, Ins, Cole](int32_t Fila, TCampo &Campo, std::string &Valor) {
    int32_t N = Cole->Contador();
    bool Item = Fila >= 1 && Fila <= N;
    if (Campo.Indice() == 0) {
      if (Item)
        Valor = std::to_string(Cole->GetItem(Fila)->GetID());
      else if (Grid->EnEdicion() && Grid->Row() == Fila)
        Valor = "+"; // the row being appended
      else
        Valor = Globales().Entorno.GetOcultarTotales(Grid->Campos[0]->Tag) ? "" : RSTotales.Texto();
      return;
    }
    TPropiedad *P = Ins->Propiedad(Campo.GetIDUsuario());
    if (!P)
      return;
    if (Item) {
      Valor = LeerPropiedad(Cole->GetItem(Fila), *P);
      return;
    }
    // Beyond the items: the column's total, never the collection's items.
    if (N == 0)
      return;
    int32_t Mascara = Cole == Documento.GetPiezas()       ? mpPieza
                      : Cole == Documento.GetMateriales() ? mpMaterial
                      : Cole == Documento.GetCintas()     ? mpCinta
                                                          : mpGrupo;
    TVix::TTotal K = TVix::TotalVix(P->GetIDUsuario() | Mascara);
    if (K == TVix::toNinguno)
      return;
    try {
      Valor = Documento.Total(K, true, false).ComoTexto();
    } catch (const std::exception &) {
    }
  };
  Grid->AlEscribirCampo = [this, Grid, Ins, Cole](int32_t Fila, TCampo &Campo, const std::string &Valor) {
    if (Fila > Cole->Contador()) {
      TRangoCeldas S = Grid->Seleccion();
      if (S.Top != S.Bottom)
        return; // several rows reaching the append row: nothing is appended
      Cole->Agregar();
    }
    if (Fila < 1 || Fila > Cole->Contador())
      return;
    TPropiedad *P = Ins->Propiedad(Campo.GetIDUsuario());
    if (P && Ins->AlEscribirProp)
      Ins->AlEscribirProp(Cole->GetItem(Fila), *P, Valor);
  };
  Grid->ComienzaEscritura = Comenzar;
  Grid->FinalizaEscritura = Finalizar;
  Grid->AlCambiarSeleccion = [this, Grid] { SeleccionarDesdeGrid(Grid); };
  Grid->AlQuererAdicionar = [this, Cole] {
    try {
      ComprobarEdicion();
      Cole->Agregar();
    } catch (const std::exception &Error) {
      Host().MsgError(Error.what());
    }
  };
  Grid->AlLeerIDUsuario = Ins->AlLeerIDUsuario;
  Grid->AlDibujarCampo = [this, Grid, Ins, Cole](int32_t Fila, TCampo &Campo, std::string &Valor, const QRect &R,
                                                  QPainter &Lienzo, bool, bool &Hecho) {
    if (Fila < 1 || Fila > Cole->Contador())
      return;
    TItem *Item = Cole->GetItem(Fila);
    if (!Item->GetActivo())
      Lienzo.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    TPropiedad *P = Campo.Indice() > 0 ? Ins->Propiedad(Campo.GetIDUsuario()) : nullptr;
    int32_t Numero = P ? P->GetIDUsuario() & 0xFF : -1;
    if (Numero == 1 || Numero == 7) {
      DibujarCasilla(Grid, Valor, R, Lienzo, Hecho);
      return;
    }
    if (Numero == 33 && Cole == Documento.GetPiezas()) {
      // The quantity obtained against the one ordered.
      try {
        double Real = Item->GetProp(33).ComoDouble(), Orden = Item->GetProp(cCantidadPieza).ComoDouble();
        if (Real < Orden - 1e-9)
          Lienzo.setPen(Qt::red);
        else if (Real > Orden + 1e-9)
          Lienzo.setPen(Qt::blue);
      } catch (const std::exception &) {
      }
    }
  };
}

void TChildWin::DibujarCasilla(TMiGrid *Grid, std::string &Valor, const QRect &R, QPainter &Lienzo, bool &Hecho) {
  bool Verdad = false;
  if (!TryTextoABool(Valor, Verdad) || !Verdad) {
    Valor.clear(); // a false cell is drawn empty
    return;
  }
  QRect Caja(R.left() + 3, R.top() + (R.height() - 11) / 2, 11, 11);
  Lienzo.save();
  Lienzo.setPen(Grid->isEnabled() ? palette().color(QPalette::Text) : palette().color(QPalette::Mid));
  Lienzo.drawRect(Caja);
  Lienzo.drawLine(Caja.left() + 2, Caja.center().y(), Caja.center().x(), Caja.bottom() - 2);
  Lienzo.drawLine(Caja.center().x(), Caja.bottom() - 2, Caja.right() - 2, Caja.top() + 2);
  Lienzo.restore();
  Hecho = true;
}

// --- Reading and writing -----------------------------------------------------------------

std::string TChildWin::LeerPropiedad(TObjeto *Obj, TPropiedad &Prop) {
  int32_t Codigo = Prop.GetIDUsuario();
  if (!Obj || Codigo <= 0)
    return {};
  try {
    return Documento.Formato(Codigo, Obj->GetProp(Codigo), Prop.GetNulos());
  } catch (const std::exception &) {
    return {}; // a value that cannot be read now shows nothing
  }
}

void TChildWin::EscribirPropiedad(TObjeto *Obj, int32_t Codigo, const std::string &Texto) {
  ComprobarEdicion();
  if (!Obj || Codigo <= 0)
    return;
  Obj->SetProp(Codigo, Variant(Texto));
}

void TChildWin::ComprobarEdicion() const {
  if (Documento.Tiene(eOptimizando | eCalculando))
    throw EVix(RSFinalizarCalculo.Texto());
}

// --- The change observer ---------------------------------------------------------------------

TMiGrid *TChildWin::GridDe(const TCole *Cole) const {
  if (!Cole)
    return nullptr;
  if (Cole == Documento.GetPiezas())
    return sgPiezas;
  if (Cole == Documento.GetMateriales())
    return sgMateriales;
  if (Cole == Documento.GetCintas())
    return sgCintas;
  if (Cole == Documento.GetGrupos())
    return sgGrupos;
  return nullptr;
}

void TChildWin::VixAlModificar(TObjeto *Obj) {
  if (!Enlazado)
    return;
  if (!Obj) {
    RefrescarTodo();
    return;
  }
  if (auto *Actual = dynamic_cast<TItemActual *>(Obj)) {
    TMiGrid *Grid = GridDe(Actual->GetCole());
    TMiInspector *Ins = Grid ? Grid->InspectorAsociado : nullptr;
    int32_t ID = Actual->GetCole()->GetIDActual();
    // Only a different current item moves the inspector: selecting there sets
    // the current item again, which would notify without end.
    if (!Ins || Sincronizando || ID < 1 || (Ins->HayUnico() && Ins->Primero() == ID))
      return;
    TSincronizando Guardia(Sincronizando);
    Ins->SeleccionarRango(ID, ID);
    Grid->SetRow(ID);
    return;
  }
  if (auto *Cole = dynamic_cast<TCole *>(Obj)) {
    if (TMiGrid *Grid = GridDe(Cole))
      ActualizarFilas(Grid);
    return;
  }
  if (auto *Item = dynamic_cast<TItem *>(Obj)) {
    if (TMiGrid *Grid = GridDe(Item->GetCole()))
      ActualizarItem(Item, Grid);
    return;
  }
  // Settings, totals and the other kinds: everything shown may depend on them.
  RefrescarTodo();
}

void TChildWin::ActualizarFilas(TMiGrid *Grid) {
  TCole *Cole = Grid->ColeccionAsociada;
  TMiInspector *Ins = Grid->InspectorAsociado;
  int32_t N = Cole->Contador();
  Ins->SetContadorObjetos(N);
  // Every entry again: after a deletion, a sort or a move the inspector's
  // addresses would otherwise name items that moved or no longer exist.
  for (int32_t I = 1; I <= N; ++I) {
    TItem *Item = Cole->GetItem(I);
    Ins->SetObjeto(I, Item, Item->ClassName());
  }
  bool Totales = !Globales().Entorno.GetOcultarTotales(Grid->Campos[0]->Tag);
  Grid->SetContadorFilas(N + (Totales ? 1 : 0));
  Grid->Refrescar();
  Ins->Actualizar(0);
  SeleccionarDesdeGrid(Grid);
}

void TChildWin::ActualizarItem(TItem *Item, TMiGrid *Grid) {
  int32_t ID = Item->GetID();
  Grid->RefrescarFila(ID);
  Grid->RefrescarFila(Grid->ColeccionAsociada->Contador() + 1); // the totals row
  TMiInspector *Ins = Grid->InspectorAsociado;
  Ins->SetObjeto(ID, Item, Item->ClassName());
  Ins->Actualizar(ID);
}

void TChildWin::RefrescarTodo() {
  // The whole job may have changed (a file read, a change of units): the
  // counts as well as the values.
  for (TMiGrid *G : Grids())
    ActualizarFilas(G);
}

void TChildWin::SeleccionarDesdeGrid(TMiGrid *Grid) {
  if (Sincronizando)
    return;
  TMiInspector *Ins = Grid->InspectorAsociado;
  if (!Ins)
    return;
  TRangoCeldas S = Grid->Seleccion();
  Ins->SeleccionarRango(std::max(S.Top, 1), S.Bottom);
}

// --- Calculations and commands ------------------------------------------------------------------

void TChildWin::VixAntesCalcular(TMotorCalc *) { HabilitarEdicion(false); }

void TChildWin::VixAlCalcular(TMotorCalc *) { HabilitarEdicion(true); }

void TChildWin::HabilitarEdicion(bool Habilitar) {
  if (!Habilitar) {
    for (TMiGrid *G : Grids())
      G->CerrarEdicion();
  }
  pnInspector->setEnabled(Habilitar);
  pcVistas->setEnabled(Habilitar);
}

void TChildWin::EliminarFilas(TMiGrid *Grid) {
  ComprobarEdicion();
  TCole *Cole = Grid->ColeccionAsociada;
  TRangoCeldas S = Grid->Seleccion();
  int32_t Primera = std::max(S.Top, 1), Ultima = std::min(S.Bottom, Cole->Contador());
  if (Ultima < Primera)
    return;
  TLoteCambios Lote(&Documento);
  // From the bottom up: the positions above the one deleted stay where they are.
  for (int32_t I = Ultima; I >= Primera; --I)
    Cole->Eliminar(I);
}

void TChildWin::Ordenar(TMiGrid *Grid, int32_t Direccion) {
  ComprobarEdicion();
  TCole *Cole = Grid->ColeccionAsociada;
  TCampo *Campo = Grid->CampoVisible(Grid->Col());
  if (!Campo)
    return;
  int32_t Codigo = 0;
  if (Campo->Indice() > 0)
    if (TPropiedad *P = Grid->InspectorAsociado->Propiedad(Campo->GetIDUsuario()))
      Codigo = P->GetIDUsuario();
  TRangoCeldas S = Grid->Seleccion();
  int32_t Primero = 0, Ultimo = 0;
  if (!TReglasGrid::RangoOrden(S.Top, S.Bottom, Cole->Contador(), Primero, Ultimo))
    return;
  TLoteCambios Lote(&Documento);
  Cole->OrdenarPor(Codigo, Primero, Ultimo, Direccion, 0);
}

int32_t TChildWin::HojaActual() const { return pcVistas->currentIndex(); }

void TChildWin::MostrarHoja(int32_t Indice) {
  if (Indice < 0 || Indice >= pcVistas->count())
    return;
  pcVistas->setCurrentIndex(Indice);
}
