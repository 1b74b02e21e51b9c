// TeskalSalida.cpp - built-ins: arrays, output, text files and dialogs.
//
// Arrays live in variables: the first argument is a variable node, read with
// VarIndex, and the array is changed in its slot. Dialogs go through the
// host's services in the main thread.
#include "script/TeskalFunciones.h"

#include "script/Teskal.h"
#include "script/TeskalArchivo.h"
#include "script/TeskalMensajes.h"

#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"

namespace TeskalFunciones {

namespace {

const char *const TituloTeskal = "Teskal";
constexpr int MB_TOPMOST = 0x40000;
const char *const FiltroDefecto = "Archivo de Vixorio (*.vix)|*.vix|Libro de Excel (*.xls, *.xlsx)|*.xls;*.xlsx|"
                                  "Archivo de Texto (*.txt)|*.txt|Cualquier archivo (*.*)|*.*";

// As many index arguments as the array has dimensions.
std::vector<int32_t> Indices(TTeskal &T, int Dimensiones) {
  std::vector<int32_t> I;
  for (int K = 0; K < Dimensiones; ++K)
    I.push_back(T.ArgEntero());
  return I;
}

int64_t BytesElementos(size_t N) { return static_cast<int64_t>(N * sizeof(Variant)); }

// Changing an array that another value shares copies it first.
void ReservarCopia(TTeskal &T, const Variant &A) {
  if (A.ArregloCompartido())
    T.ReservarMemoria(static_cast<int64_t>(A.BytesPropios()));
}

std::string Titulo(const Variant &V) {
  std::string S = V.ComoTexto();
  return S.empty() ? TituloTeskal : S;
}

void Imprimir(TTeskal &T, Variant &R, bool Resolver, bool Opcional, const char *Fin) {
  Variant V = Opcional ? T.ArgDef() : T.Arg();
  Variant F;
  T.ExpFile(true, F);
  std::string S = V.ComoTexto();
  if (Resolver)
    T.DoPrint(S + Fin, F, R);
  else
    T.DoWrite(S + Fin, F, R);
}

} // namespace

// (ARREGLO var d1 [d2 ...])
void Arreglo(TTeskal &T, Variant &R) {
  int32_t I = T.VarIndex();
  std::vector<int32_t> Bajos, Altos;
  do {
    Altos.push_back(T.ArgEntero());
    Bajos.push_back(1);
  } while (!T.Eof());
  T.ReservarMemoria(BytesElementos(Variant::ContarElementos(Bajos, Altos)));
  T.Slot(I) = Variant::Arreglo(Bajos, Altos);
  R = Variant();
}

// (LEE var i1 [i2 ...])
void Lee(TTeskal &T, Variant &R) {
  int32_t I = T.VarIndex();
  std::vector<int32_t> Ix = Indices(T, T.Slot(I).DimCount());
  R = T.Slot(I).Elemento(Ix);
}

// (PON var i1 [i2 ...] value)
void Pon(TTeskal &T, Variant &R) {
  int32_t I = T.VarIndex();
  std::vector<int32_t> Ix = Indices(T, T.Slot(I).DimCount());
  Variant V = T.Arg();
  ReservarCopia(T, T.Slot(I));
  T.Slot(I).ElementoMut(Ix) = V;
  R = std::move(V);
}

// (CUENTA var [dim])
void Cuenta(TTeskal &T, Variant &R) {
  int32_t I = T.VarIndex();
  Variant D = T.ArgDef();
  R = Variant(T.Slot(I).HighBound(D.EsVacio() ? 1 : D.ComoInt()));
}

void CuentaDim(TTeskal &T, Variant &R) {
  int32_t I = T.VarIndex();
  R = Variant(static_cast<int32_t>(T.Slot(I).DimCount()));
}

// (REDIM var n)
void Redim(TTeskal &T, Variant &R) {
  int32_t I = T.VarIndex();
  int32_t N = T.ArgEntero();
  Variant &A = T.Slot(I);
  if (A.EsArreglo()) {
    // The new elements, and the copy of the old ones when they are shared.
    std::vector<int32_t> Bajos, Altos;
    for (int D = 1; D <= A.DimCount(); ++D) {
      Bajos.push_back(A.LowBound(D));
      Altos.push_back(A.HighBound(D));
    }
    Altos.back() = N;
    T.ReservarMemoria(BytesElementos(Variant::ContarElementos(Bajos, Altos)));
    ReservarCopia(T, A);
  }
  A.Redimensionar(N);
  R = Variant(N);
}

void Imprime(TTeskal &T, Variant &R) { Imprimir(T, R, true, true, ""); }
void ImprimeLinea(TTeskal &T, Variant &R) { Imprimir(T, R, true, true, "\r\n"); }
void Escribe(TTeskal &T, Variant &R) { Imprimir(T, R, false, false, ""); }
void EscribeLinea(TTeskal &T, Variant &R) { Imprimir(T, R, false, false, "\r\n"); }

// (ESCRIBECAR code file)
void EscribeCar(TTeskal &T, Variant &R) {
  int32_t C = T.ArgEntero();
  Variant F;
  T.ExpFile(false, F);
  T.Archivo(F).Escribir(std::string(1, static_cast<char>(C & 0xFF)));
  R = Variant();
}

// (TEXTOFUERA [text])
void TextoFuera(TTeskal &T, Variant &R) {
  if (!T.Eof())
    T.TextoSalida() = T.ResolveString(T.ArgTexto());
  R = Variant(T.TextoSalida());
}

// (INCRUSTA text)
void Incrusta(TTeskal &T, Variant &R) {
  std::string S = T.ResolveString(T.ArgTexto());
  T.TextoSalida() += S;
  R = Variant(std::move(S));
}

// (ABREFICH name [mode])
void AbreFich(TTeskal &T, Variant &R) {
  std::string Nombre = T.ArgTexto();
  Variant M = T.ArgDef();
  std::string Modo = M.EsVacio() ? "R" : Texto::Mayusculas(M.ComoTexto());
  if (Modo != "R" && Modo != "W" && Modo != "A")
    throw ETeskal(Rtl::Fmt(RSTeskalNoEsperado.Texto(), Modo));
  R = T.AbrirArchivo(Nombre, Modo[0]);
}

void CierraFich(TTeskal &T, Variant &R) {
  Variant F;
  T.ExpFile(false, F);
  T.CerrarArchivo(F);
  R = Variant();
}

void LeeCar(TTeskal &T, Variant &R) {
  Variant F;
  T.ExpFile(false, F);
  int B = T.Archivo(F).LeerByte();
  R = B < 0 ? Variant() : Variant(static_cast<int32_t>(B));
}

void LeeLinea(TTeskal &T, Variant &R) {
  Variant F;
  T.ExpFile(false, F);
  std::string L;
  R = T.Archivo(F).LeerLinea(L) ? Variant(std::move(L)) : Variant();
}

// (MSJ [text] [caption] [flags])
void Msj(TTeskal &T, Variant &R) {
  std::string Texto = T.ResolveString(T.ArgDef().ComoTexto());
  std::string Tit = Titulo(T.ArgDef());
  int32_t Estilo = T.ArgDef().ComoInt();
  int Boton = 0;
  T.SincronizarLlamada([&] { Boton = Host().MsgCaja(Texto, Tit, Estilo | MB_TOPMOST); });
  R = Variant(static_cast<int32_t>(Boton));
}

// (ENTRA prompt [caption] [default])
void Entra(TTeskal &T, Variant &R) {
  std::string Mensaje = T.ResolveString(T.ArgTexto());
  std::string Tit = Titulo(T.ArgDef());
  std::string Valor = T.ArgDef().ComoTexto();
  bool Ok = false;
  T.SincronizarLlamada([&] { Ok = Host().EntradaTexto(Tit, Mensaje, Valor); });
  R = Ok ? Variant(Valor) : Variant();
}

// (DLGARCHIVO [save] [title] [file] [ext] [folder] [filter] [index])
void DlgArchivo(TTeskal &T, Variant &R) {
  bool Guardar = !TTeskal::VarIsFalse(T.ArgDef());
  std::string Tit = T.ArgDef().ComoTexto(), Nombre = T.ArgDef().ComoTexto(), Ext = T.ArgDef().ComoTexto();
  std::string Carpeta = T.ArgDef().ComoTexto(), Filtro = T.ArgDef().ComoTexto();
  int32_t Indice = T.ArgDef().ComoInt();
  if (Filtro.empty())
    Filtro = FiltroDefecto;
  std::string Elegido;
  bool Ok = false;
  T.SincronizarLlamada(
      [&] { Ok = Host().DialogoArchivo(Guardar, Tit, Nombre, Ext, Carpeta, Filtro, Indice, Elegido); });
  R = Ok ? Variant(Elegido) : Variant();
}

// (DLGCARPETA [caption])
void DlgCarpeta(TTeskal &T, Variant &R) {
  std::string Tit = T.ArgDef().ComoTexto();
  std::string Elegida;
  bool Ok = false;
  T.SincronizarLlamada([&] { Ok = Host().DialogoCarpeta(Tit, Elegida); });
  R = Ok && !Elegida.empty() ? Variant(Elegida) : Variant();
}

} // namespace TeskalFunciones
