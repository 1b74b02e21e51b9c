// Etiqueta.cpp - label formats, their directives, and the free-space tree of label rectangles.
//
// The free-space tree is a guillotine partition of the drawing area: a leaf
// is either free or covered by labels, and inserting a rectangle splits free
// leaves at its edges until the rectangle is exactly a union of covered
// leaves. A rectangle may be placed when every leaf it meets is free.
#include "model/Etiqueta.h"

#include "model/Cadenas.h"
#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/VixGeometria.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "script/TeskalClientes.h"
#include "script/TeskalLexico.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

namespace {

const char *const TextoError = "<error>";
const char *const Def = "\\def";
const char *const Del = "\\del";
const char *const SaltoLinea = "\r\n";

// The nodes whose label text is being computed on this thread. A label
// script may read its own node's reference, which is that same text: without
// this the run would start itself again until the native stack ran out.
thread_local std::vector<const TDravo *> NodosEnCurso;

struct TEnCurso {
  explicit TEnCurso(const TDravo *N) : Nodo(N) {
    if (Nodo)
      NodosEnCurso.push_back(Nodo);
  }
  ~TEnCurso() {
    if (Nodo)
      NodosEnCurso.pop_back();
  }
  const TDravo *Nodo;
};

bool EnCurso(const TDravo *N) {
  return N && std::find(NodosEnCurso.begin(), NodosEnCurso.end(), N) != NodosEnCurso.end();
}

TFormatoSalida TipoDeNodo(const TDravo &D) {
  if (D.GetEsDravo())
    return fsEtiDravo;
  if (D.GetEsPieza() || D.GetEsUbi())
    return fsEtiPieza;
  return D.GetEsReutilizable() ? fsEtiSobrante : fsEtiGeneral;
}

// The stored form of a node's label format, as the node's own label edit
// stores it: trimmed, "\del" for none, empty for the default, else with
// parameter codes.
std::string FormatoGuardado(const std::string &Text) {
  std::string T = Texto::Recortar(Text);
  if (T.empty())
    return Del;
  if (T == Def)
    return {};
  return VixCodeParams(T, AString(Cadenas.ParametrosEti.begin(), Cadenas.ParametrosEti.end()));
}

// The position of the ")" that closes the "(" at Abre, or npos.
size_t Cierre(const std::string &S, size_t Abre) {
  int64_t Nivel = 0;
  for (size_t I = Abre; I < S.size(); ++I) {
    if (S[I] == '(')
      ++Nivel;
    else if (S[I] == ')' && --Nivel == 0)
      return I;
  }
  return std::string::npos;
}

// The head of a form "(name ...)": after "(" up to the first blank, or up to
// the ")" when there is none, trimmed.
std::string Cabeza(const std::string &Forma) {
  std::u32string C = Texto::Decodificar(std::string_view(Forma).substr(1));
  size_t Fin = C.size();
  for (size_t I = 0; I < C.size(); ++I)
    if (TLexicoTeskal::EsBlanco(C[I])) {
      Fin = I;
      break;
    }
  if (Fin == C.size()) {
    size_t P = C.find(U')');
    Fin = P == std::u32string::npos ? C.size() : P;
  }
  return Texto::Recortar(Texto::Codificar(C.substr(0, Fin)));
}

std::string EntreComillas(const std::string &S) { return "\"" + S + "\""; }

// The first letter of the list whose member is in Set.
std::string PrimeraLetra(TAlineacionesEti Set, std::initializer_list<std::pair<TAlineacionEti, char>> Letras) {
  for (auto [A, L] : Letras)
    if (Set & ConAlineacion(A))
      return std::string(1, L);
  return {};
}

} // namespace

// --- TEtiqueta ------------------------------------------------------------------------------------

TEtiqueta::TEtiqueta(TDravo *Dravo) : TObjeto(Dravo ? Dravo->GetVix() : nullptr), Nodo(Dravo) {
  if (!Dravo)
    throw EEtiqueta();
  Formato = Dravo->GetFormatoEtiqueta();
  Tipo = TipoDeNodo(*Dravo);
  SetDefaults();
}

TEtiqueta::TEtiqueta(TVix *AVix, TFormatoSalida Kind) : TObjeto(AVix), Tipo(Kind) {
  if (Vix)
    Formato = Vix->GetSalida()->GetFormatoSal(Kind);
  SetDefaults();
}

void TEtiqueta::SetDefaults() {
  if (!Nodo)
    Alineaciones = Tipo == fsEtiDravo ? 0 : ConjuntoAlineaciones(eaCenV, eaCenH, eaInV, eaInH);
  else if (Nodo->GetEsDravoVer())
    Alineaciones = ConjuntoAlineaciones(eaTop, eaCenH, eaOutV, eaCutH);
  else if (Nodo->GetEsDravoHor())
    Alineaciones = ConjuntoAlineaciones(eaRight, eaCenV, eaCutV, eaOutH);
  else
    Alineaciones = ConjuntoAlineaciones(eaCenV, eaCenH, eaInV, eaInH);
  Inteligente = EtiInteligenteTodas;
  Font = TFuente{};
  Font.Nombre = "Arial";
  Font.Tamano = 8;
  Font.Estilo = TFontStyles();
  Font.Estilo.set(fsBold);
  Font.Color = 0;
}

std::string TEtiqueta::ResolverDef(const std::string &Text) const {
  if (Text.find(Def) == std::string::npos)
    return Text;
  std::string Defecto;
  if (Vix) {
    Defecto = Vix->GetSalida()->GetFormatoSal(fsEtiGeneral);
    if (Defecto.empty())
      Defecto = Vix->GetSalida()->GetFormatoSal(Tipo);
  }
  // One pass: a default that holds "\def" itself is not expanded again.
  return Texto::Reemplazar(Text, Def, Defecto);
}

std::string TEtiqueta::GetTexto() {
  Error.clear();
  if (EnCurso(Nodo))
    return TextoError;
  TEnCurso Guarda(Nodo);
  TUsoVix Uso(Vix);
  // A top-level label text has a budget of its own; one that a drawing, a
  // report or another label asks for runs on theirs. Once it is spent, no
  // more text is prepared.
  TAmbitoPresupuesto Presupuesto(TTeskalCliente::MaxPasosCalculo, TTeskalCliente::MaxBytesCalculo);
  if (!Presupuesto.Presupuesto().Gastar(TTeskalEtiqueta::PasosTexto)) {
    Error = Presupuesto.Presupuesto().MensajePasos();
    return TextoError;
  }
  try {
    TTeskalEtiqueta Interprete(*this);
    SetDefaults();
    return Interprete.Run(ResolverDef(Formato), false).ComoTexto();
  } catch (const std::exception &E) {
    Error = E.what();
    return TextoError;
  }
}

AString TEtiqueta::LineasDibujo(const std::string &Text) {
  // A character takes at most four bytes, so this prefix holds every
  // character kept and one more whenever the text is longer.
  const size_t Prefijo = std::min(Text.size(), 4 * (MaxCaracteresDibujo + 1));
  std::u32string C = Texto::Decodificar(std::string_view(Text).substr(0, Prefijo));
  bool Cortado = Prefijo < Text.size() || C.size() > MaxCaracteresDibujo;
  if (C.size() > MaxCaracteresDibujo)
    C.resize(MaxCaracteresDibujo);
  AString Lineas = Texto::DividirLineas(Texto::Codificar(C));
  if (Lineas.size() > MaxLineasDibujo) {
    Lineas.resize(MaxLineasDibujo);
    Cortado = true;
  }
  if (Cortado) {
    if (Lineas.empty())
      Lineas.emplace_back();
    Lineas.back() += "…";
  }
  return Lineas;
}

void TEtiqueta::Aplicar() {
  if (!Nodo) {
    if (Vix)
      Vix->GetSalida()->SetFormatoSal(Tipo, Formato);
    return;
  }
  if (Formato == Nodo->GetFormatoEtiqueta())
    return;
  if (Nodo->GetPatron()) {
    Nodo->SetFormatoEtiqueta(Formato); // the checked edit, announced through the pattern
    return;
  }
  Nodo->FijarFmtEtiqueta(FormatoGuardado(Formato));
}

void TEtiqueta::Restaurar() {
  if (Nodo)
    Formato = Def;
}

void TEtiqueta::EliminarFunc(const std::string &Name) {
  std::string Copia = Formato;
  while (true) {
    size_t Abre = Copia.find('(');
    if (Abre == std::string::npos)
      break;
    size_t Cierra = Cierre(Copia, Abre);
    if (Cierra == std::string::npos)
      break;
    std::string Forma = Copia.substr(Abre, Cierra - Abre + 1);
    if (Texto::MismoTexto(Cabeza(Forma), Name)) {
      size_t En = Formato.find(Forma);
      if (En != std::string::npos)
        Formato.erase(En, Forma.size());
    }
    // Every round takes at least "()" out of the copy, so the loop ends.
    Copia.erase(Abre, Forma.size());
  }
  const std::string Doble = "\r\n\r\n";
  for (size_t P = Formato.find(Doble); P != std::string::npos; P = Formato.find(Doble, P))
    Formato.erase(P, 2);
  if (Formato.size() >= 2 && Formato.compare(Formato.size() - 2, 2, SaltoLinea) == 0)
    Formato.erase(Formato.size() - 2);
}

void TEtiqueta::FormatAlign(TAlineacionesEti Set) {
  EliminarFunc("align");
  if (Set == 0)
    return;
  std::string V = PrimeraLetra(Set, {{eaTop, 'T'}, {eaBottom, 'B'}, {eaCenV, 'C'}}) +
                  PrimeraLetra(Set, {{eaInV, 'I'}, {eaOutV, 'O'}, {eaCutV, 'U'}});
  std::string H = PrimeraLetra(Set, {{eaLeft, 'L'}, {eaRight, 'R'}, {eaCenH, 'C'}}) +
                  PrimeraLetra(Set, {{eaInH, 'I'}, {eaOutH, 'O'}, {eaCutH, 'U'}});
  Formato = "(align  " + EntreComillas(V) + " " + EntreComillas(H) + ")" + SaltoLinea + Formato;
}

void TEtiqueta::FormatSmart(TEtiInteligente Set) {
  EliminarFunc("smart");
  if ((Set & EtiInteligenteTodas) == EtiInteligenteTodas)
    return;
  std::string Letras;
  if (Set & ConOpcionEti(eiAutoAlinear))
    Letras += 'A';
  if (Set & ConOpcionEti(eiReducirFuente))
    Letras += 'R';
  if (Set & ConOpcionEti(eiOcultar))
    Letras += 'H';
  Formato = "(smart " + EntreComillas(Letras) + ")" + SaltoLinea + Formato;
}

void TEtiqueta::FormatFont(const TFuente &F) {
  EliminarFunc("font");
  std::string Color = F.Color == 0 ? " nil" : " " + Rtl::IntToStr(F.Color);
  Formato = "(font " + EntreComillas(F.Nombre) + " " + Rtl::IntToStr(F.Tamano) + " " +
            EntreComillas(FontStyleToStr(F.Estilo)) + Color + ")" + SaltoLinea + Formato;
}

// --- TNodoEtiqueta ----------------------------------------------------------------------------------

namespace {

enum TLado { lIzquierda, lArriba, lDerecha, lAbajo };

} // namespace

TNodoEtiqueta::TNodoEtiqueta(const TRect &ARect, bool AOcupado, int32_t APos, int8_t ADir)
    : Rect(ARect), Pos(APos), Dir(ADir), Ocupado(AOcupado) {}

TNodoEtiqueta::~TNodoEtiqueta() {
  std::vector<std::unique_ptr<TNodoEtiqueta>> Pendientes;
  if (Hijo1)
    Pendientes.push_back(std::move(Hijo1));
  if (Hijo2)
    Pendientes.push_back(std::move(Hijo2));
  while (!Pendientes.empty()) {
    std::unique_ptr<TNodoEtiqueta> N = std::move(Pendientes.back());
    Pendientes.pop_back();
    if (N->Hijo1)
      Pendientes.push_back(std::move(N->Hijo1));
    if (N->Hijo2)
      Pendientes.push_back(std::move(N->Hijo2));
    // N is freed here with no children left, so its destructor does not loop.
  }
}

// Walks with an explicit stack: the depth of the tree grows with the number
// of labels, and recursion would tie it to the native stack.
bool TNodoEtiqueta::PuedoInsertar(const TRect &R) const {
  // Corners in order: a rectangle with them swapped would clip to nothing
  // and be taken as free.
  const TRect Pedido = NormalizarRect(R);
  std::vector<const TNodoEtiqueta *> Pila{this};
  while (!Pila.empty()) {
    const TNodoEtiqueta *N = Pila.back();
    Pila.pop_back();
    TRect C = Pedido;
    if (!ClipRect(C, N->Rect))
      continue;
    if (N->Dir == 0) {
      if (N->Ocupado)
        return false;
      continue;
    }
    assert(N->Hijo1 && N->Hijo2 && "a split node has two children");
    Pila.push_back(N->Hijo2.get());
    Pila.push_back(N->Hijo1.get());
  }
  return true;
}

void TNodoEtiqueta::Insertar(const TRect &R) {
  const TRect Pedido = NormalizarRect(R);
  std::vector<TNodoEtiqueta *> Pila{this};
  while (!Pila.empty()) {
    TNodoEtiqueta *N = Pila.back();
    Pila.pop_back();
    TRect C = Pedido;
    if (!ClipRect(C, N->Rect))
      continue;
    if (N->Dir != 0) {
      assert(N->Hijo1 && N->Hijo2 && "a split node has two children");
      Pila.push_back(N->Hijo2.get());
      Pila.push_back(N->Hijo1.get());
      continue;
    }
    if (N->Ocupado)
      continue;
    // Margins in 64 bits: the rectangles may span the whole 32-bit range.
    const TRect &L = N->Rect;
    const std::array<int64_t, 4> Margen{int64_t(C.Left) - L.Left, int64_t(C.Top) - L.Top,
                                        int64_t(L.Right) - C.Right, int64_t(L.Bottom) - C.Bottom};
    int Lado = 0;
    for (int K = 1; K < 4; ++K)
      if (Margen[size_t(K)] > Margen[size_t(Lado)])
        Lado = K;
    if (Margen[size_t(Lado)] <= 0) {
      N->Ocupado = true;
      continue;
    }
    bool EnX = Lado == lIzquierda || Lado == lDerecha;
    int32_t Corte = Lado == lIzquierda ? C.Left : Lado == lArriba ? C.Top : Lado == lDerecha ? C.Right : C.Bottom;
    TRect R1 = L, R2 = L;
    if (EnX) {
      R1.Right = Corte;
      R2.Left = Corte;
    } else {
      R1.Bottom = Corte;
      R2.Top = Corte;
    }
    N->Dir = EnX ? 1 : -1;
    N->Pos = Corte;
    N->Hijo1 = std::make_unique<TNodoEtiqueta>(R1, false, 0, 0);
    N->Hijo2 = std::make_unique<TNodoEtiqueta>(R2, false, 0, 0);
    // The child on R's side takes it; its margin on the cut side is now 0,
    // so every split leaves one margin fewer and the descent ends.
    Pila.push_back(Lado == lIzquierda || Lado == lArriba ? N->Hijo2.get() : N->Hijo1.get());
  }
}

TArbolEtiquetas::TArbolEtiquetas(const TRect &Rect)
    : Raiz(std::make_unique<TNodoEtiqueta>(NormalizarRect(Rect), false, 0, 0)) {}
