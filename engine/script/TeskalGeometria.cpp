// TeskalGeometria.cpp - built-ins: geometry constructors and transforms.
//
// A constructor makes a free object of the job (the last, optional argument)
// that the interpreter keeps until INSERTA, or a property such as the piece's
// shape, takes it over. Transforms and shape operations change an item in
// place, inside one change batch of its job, so the views hear of it once.
// Points are vector arguments: one vector, or two numbers X Y.
#include "script/TeskalFunciones.h"

#include "script/Teskal.h"
#include "script/TeskalArgumentos.h"
#include "script/TeskalMensajes.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Rtl.h"
#include "model/UbiDravo.h"
#include "model/UbiVix.h"

#include <memory>

namespace TeskalFunciones {

namespace {

TRPoint ArgPunto(TTeskal &T) {
  Variant V;
  T.ExpVector(V);
  return {V.VecX(), V.VecY()};
}

bool ArgBooleano(TTeskal &T) { return T.Arg().ComoBool(); }

// Reads the job argument and hands the object Crear makes of that job to the interpreter.
template <class F> void Construir(TTeskal &T, Variant &R, F Crear) {
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { R = Variant::Objeto(T.Adoptar(Crear(VixDe(Obj)))); });
}

template <class C> void ConstruirVacio(TTeskal &T, Variant &R) {
  Construir(T, R, [](TVix *V) { return std::make_unique<C>(V); });
}

// A pole of the shape argument (the host object when omitted).
template <class F> void ConstruirPolo(TTeskal &T, Variant &R, F Crear) {
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { R = Variant::Objeto(T.Adoptar(Crear(De<TForma>(Obj)))); });
}

// Runs Cambio on the item argument (the host when omitted) inside its job's batch.
template <class C, class F> void Transformar(TTeskal &T, Variant &R, F Cambio) {
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    C *Item = De<C>(Obj);
    TLoteCambios Lote(Item->GetVix());
    Cambio(*Item);
  });
  R = Obj;
}

} // namespace

// --- Constructors --------------------------------------------------------------------------

// (CONTORNO [job]), (FORMA [job]), (UBIDRAVO [job]), (UBIVIX [job])
void Contorno(TTeskal &T, Variant &R) { ConstruirVacio<TContorno>(T, R); }
void Forma(TTeskal &T, Variant &R) { ConstruirVacio<TForma>(T, R); }
void UbiDravo(TTeskal &T, Variant &R) { ConstruirVacio<TUbiDravo>(T, R); }
void UbiVix(TTeskal &T, Variant &R) { ConstruirVacio<TUbiVix>(T, R); }

// (CONSTD kind dims... [job]): 1 circle (radius), 2 rectangle (length width),
// 3 rounded rectangle (length width radius), 4 slot (two sizes and the
// angle), 5 curved slot (outer and inner radius, first angle, sweep).
void ConStd(TTeskal &T, Variant &R) {
  int32_t Tipo = T.ArgEntero();
  static constexpr int Dimensiones[] = {0, 1, 2, 3, 3, 4};
  if (Tipo < stdCirculo || Tipo > stdElongadoCurvo)
    throw ETeskal(Rtl::Fmt(RSTeskalNoEsperado.Texto(), Rtl::IntToStr(Tipo)));
  double D[4] = {};
  for (int I = 0; I < Dimensiones[Tipo]; ++I)
    D[I] = T.ArgReal();
  Construir(T, R, [&](TVix *V) {
    switch (Tipo) {
    case stdCirculo: return TContorno::Circulo(V, D[0]);
    case stdRectangulo: return TContorno::Rectangulo(V, D[0], D[1]);
    case stdRectanguloRed: return TContorno::RectanguloRed(V, D[0], D[1], D[2]);
    case stdElongado: return TContorno::Elongado(V, D[0], D[1], D[2]);
    default: return TContorno::ElongadoCurvo(V, D[0], D[1], D[2], D[3]);
    }
  });
}

// (LINEA point [job])
void Linea(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  Construir(T, R, [&](TVix *V) { return std::make_unique<TLinea>(V, P); });
}

// (ARCO point angle [job])
void Arco(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  double Angulo = T.ArgReal();
  Construir(T, R, [&](TVix *V) { return std::make_unique<TArco>(V, P, Angulo); });
}

// (REFCON point [job])
void RefCon(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  Construir(T, R, [&](TVix *V) { return std::make_unique<TRefCon>(V, P); });
}

// (MATRECT point stepx stepy countx county angle [job])
void MatRect(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  double IX = T.ArgReal(), IY = T.ArgReal();
  int32_t CX = T.ArgEntero(), CY = T.ArgEntero();
  double Angulo = T.ArgReal();
  Construir(T, R, [&](TVix *V) { return std::make_unique<TMatrizRect>(V, P.X, P.Y, IX, IY, Angulo, CX, CY); });
}

// (MATPOLAR point radius startangle stepangle count rotate [job])
void MatPolar(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  double Radio = T.ArgReal(), AngIni = T.ArgReal(), AngInc = T.ArgReal();
  int32_t Cantidad = T.ArgEntero();
  bool RotarObj = ArgBooleano(T);
  Construir(T, R, [&](TVix *V) {
    return std::make_unique<TMatrizPolar>(V, P.X, P.Y, Radio, AngIni, AngInc, Cantidad, RotarObj);
  });
}

// (POLO point rotation reflection [shape]): the script gives the rotation
// first, the pole takes the reflection first.
void Polo(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  int32_t Rotacion = T.ArgEntero();
  bool Reflexion = ArgBooleano(T);
  ConstruirPolo(T, R, [&](TForma *F) { return std::make_unique<TPolo>(F, P.X, P.Y, Reflexion, Rotacion); });
}

// (POLOMAT point rotation reflection stepx stepy countx county [shape])
void PoloMat(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  int32_t Rotacion = T.ArgEntero();
  bool Reflexion = ArgBooleano(T);
  double IX = T.ArgReal(), IY = T.ArgReal();
  int32_t CX = T.ArgEntero(), CY = T.ArgEntero();
  ConstruirPolo(T, R, [&](TForma *F) {
    return std::make_unique<TPoloMatriz>(F, P.X, P.Y, Reflexion, Rotacion, IX, IY, CX, CY);
  });
}

// --- Transforms ----------------------------------------------------------------------------

// (ROTA angle [item]), (ESCALA factor [item]), (REFLEJA angle [item]), (TRASLADA point [item])
void Rota(TTeskal &T, Variant &R) {
  double Angulo = T.ArgReal();
  Transformar<TItemGeom>(T, R, [&](TItemGeom &I) { I.Rotar(Angulo); });
}
void Escala(TTeskal &T, Variant &R) {
  double Factor = T.ArgReal();
  Transformar<TItemGeom>(T, R, [&](TItemGeom &I) { I.Escalar(Factor); });
}
void Refleja(TTeskal &T, Variant &R) {
  double Angulo = T.ArgReal();
  Transformar<TItemGeom>(T, R, [&](TItemGeom &I) { I.Reflejar(Angulo); });
}
void Traslada(TTeskal &T, Variant &R) {
  TRPoint P = ArgPunto(T);
  Transformar<TItemGeom>(T, R, [&](TItemGeom &I) { I.Trasladar(P); });
}

// (RECTIFICA [shape]), (UNECABLES [shape])
void Rectifica(TTeskal &T, Variant &R) {
  Transformar<TForma>(T, R, [](TForma &F) { F.Rectificar(); });
}
void UneCables(TTeskal &T, Variant &R) {
  Transformar<TForma>(T, R, [](TForma &F) { F.UnirCables(); });
}

} // namespace TeskalFunciones
