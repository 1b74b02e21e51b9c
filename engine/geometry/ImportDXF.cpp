// ImportDXF.cpp - the DXF reader: pairs of lines (group code, value), blocks
// kept by name, inserts expanded after the whole file is read, contours made last.
//
// The text is read as a stream of pairs, never indexed line by line, and the
// inserts are expanded with a stack of our own, so neither a file of empty
// lines nor a chain of nested blocks can exhaust memory or the call stack.
#include "geometry/ImportDXF.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixGeometria.h"
#include "model/Vixorio.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace {

const TCadenaRecurso RSDXFNoSePuedeLeer{"RSDXFNoSePuedeLeer", "No se puede leer el dibujo DXF \"%s\""};
const TCadenaRecurso RSDXFLinea{"RSDXFLinea", "Error en la línea %d del dibujo DXF: %s"};
const TCadenaRecurso RSDXFCodigo{"RSDXFCodigo", "'%s' no es un código de grupo válido"};
const TCadenaRecurso RSDXFNumero{"RSDXFNumero", "'%s' no es un número válido"};
const TCadenaRecurso RSDXFBloqueRepetido{"RSDXFBloqueRepetido", "el bloque \"%s\" está definido dos veces"};
const TCadenaRecurso RSDXFFueraDeRango{"RSDXFFueraDeRango",
                                       "las inserciones del bloque \"%s\" salen del rango de los números"};
const TCadenaRecurso RSDXFDemasiadas{"RSDXFDemasiadas",
                                     "el dibujo tiene demasiadas entidades o vértices (más de %d)"};
const TCadenaRecurso RSDXFMatrices{"RSDXFMatrices",
                                   "las matrices anidadas del bloque \"%s\" dan demasiadas copias (más de %d)"};

struct TVerticeDXF {
  double X = 0, Y = 0, Bulge = 0;
};

struct TEntidadDXF {
  bool EsCirculo = false;
  TRPoint Centro;
  double Radio = 0;
  double IX = 0, IY = 0, Giro = 0; // an INSERT's array: spacings, counts, turn
  int32_t CX = 0, CY = 0;
  std::vector<TVerticeDXF> Vertices;
  bool Cerrada = false;
};

struct TInsertDXF {
  double X = 0, Y = 0, IX = 0, IY = 0, EscX = 1, EscY = 1, Rotacion = 0;
  int32_t CX = 0, CY = 0;
  std::string Bloque;
  int32_t Linea = 0; // where the insert starts, for the errors of its expansion
};

// Whether counts (CX, CY) make an array: the simple reference holds the
// first cell, a matrix the others.
bool EsMatriz(int32_t CX, int32_t CY) { return std::llabs(static_cast<int64_t>(CX) * CY) > 1; }

struct TBloqueDXF {
  std::vector<TEntidadDXF> Entidades;
  std::vector<TInsertDXF> Inserts;
  double BaseX = 0, BaseY = 0;
  bool Expandiendo = false;
};

class TLectorDXF {
public:
  TLectorDXF(std::string_view Dibujo, double MaxMedida, const TUnidades &Unidades)
      : Dibujo(Dibujo), MaxMedida(MaxMedida), Unidades(Unidades) {}

  void Leer() {
    // The unnamed block of the ENTITIES section is entered first.
    Principal = &Bloques[""];
    while (LeerPar()) {
      if (Codigo == 0 && Valor == "EOF")
        break;
      if (Codigo == 2 && Valor == "BLOCKS")
        LeerBloques();
      else if (Codigo == 2 && Valor == "ENTITIES")
        LeerEntidades(*Principal);
    }
    Expandir(*Principal);
  }

  void CrearContornos(TForma &Forma) const;

private:
  // The next line of the text, without its end; False at the end of the text
  // (a last line without its end counts, an empty text after the last end does not).
  bool SiguienteLinea(std::string_view &L) {
    if (Posicion >= Dibujo.size())
      return false;
    size_t Fin = Dibujo.find('\n', Posicion);
    if (Fin == std::string_view::npos)
      Fin = Dibujo.size();
    L = Dibujo.substr(Posicion, Fin - Posicion);
    Posicion = Fin + 1;
    return true;
  }

  // The next pair; False when the lines run out (a code without its value included).
  bool LeerPar() {
    if (Devuelto) {
      Devuelto = false;
      return true;
    }
    std::string_view LineaCodigo, LineaValor;
    if (!SiguienteLinea(LineaCodigo) || !SiguienteLinea(LineaValor))
      return false;
    LineaPar = LineasLeidas + 1;
    LineasLeidas += 2;
    const std::string_view CodigoTexto = Recorte(LineaCodigo);
    // Plain digits are nearly every code; the standard conversion takes the rest.
    auto [Fin, Err] = std::from_chars(CodigoTexto.data(), CodigoTexto.data() + CodigoTexto.size(), Codigo);
    if ((Err != std::errc() || Fin != CodigoTexto.data() + CodigoTexto.size()) &&
        !Rtl::TryStrToInt(CodigoTexto, Codigo))
      Error(Rtl::Fmt(RSDXFCodigo.Texto(), std::string(CodigoTexto)));
    Valor.assign(Recorte(LineaValor));
    return true;
  }

  // S without the blanks and control characters at its ends, as Texto::Recortar.
  static std::string_view Recorte(std::string_view S) {
    while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ')
      S.remove_prefix(1);
    while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ')
      S.remove_suffix(1);
    return S;
  }
  void Devolver() { Devuelto = true; }

  // Line is the code's line; a damaged value lies on the next one.
  [[noreturn]] void Error(const std::string &Msg, int32_t Desfase = 0) const { ErrorEn(LineaPar + Desfase, Msg); }
  [[noreturn]] static void ErrorEn(int32_t Linea, const std::string &Msg) {
    throw EDXF(Rtl::Fmt(RSDXFLinea.Texto(), Linea, Msg));
  }

  // Whether X is a length the job can hold (NaN is none).
  bool EnRango(double X) const { return std::fabs(X) <= MaxMedida; }
  // Refuses X, a length computed for the item of line Linea, beyond the job's
  // largest length, with the message the job gives for any such length.
  void ComprobarMedida(double X, int32_t Linea) const {
    if (!EnRango(X))
      ErrorEn(Linea, Rtl::Fmt(RSOverflowDim.Texto(), Rtl::FloatToStr(X), Unidades.DoubleToUM(MaxMedida)));
  }
  void ComprobarPunto(const TRPoint &P, int32_t Linea) const {
    ComprobarMedida(P.X, Linea);
    ComprobarMedida(P.Y, Linea);
  }

  double Numero() const {
    std::string S = Valor;
    if (size_t P = S.find(','); P != std::string::npos)
      S[P] = '.';
    double D = 0;
    // Infinities and NaN are damage too: no drawing measures them.
    if (!Rtl::TryStrToFloat(S, D) || !std::isfinite(D))
      Error(Rtl::Fmt(RSDXFNumero.Texto(), Valor), 1);
    return D;
  }
  // A coordinate, radius or spacing as read.
  double Medida() const {
    const double D = Numero();
    ComprobarMedida(D, LineaPar + 1);
    return D;
  }
  int32_t Entero() const {
    int32_t N = 0;
    if (!Rtl::TryStrToInt(Valor, N))
      Error(Rtl::Fmt(RSDXFNumero.Texto(), Valor), 1);
    return N;
  }

  void LeerBloques() {
    while (LeerPar()) {
      if (Codigo == 0 && Valor == "ENDSEC")
        return;
      if (Codigo == 0 && Valor == "BLOCK")
        LeerBloque();
    }
  }

  void LeerBloque() {
    TBloqueDXF *B = nullptr;
    while (LeerPar()) {
      if (Codigo == 0 && (Valor == "ENDBLK" || Valor == "ENDSEC")) {
        Devolver();
        return;
      }
      if (Codigo == 2 && !B) {
        const std::string Nombre = Texto::Mayusculas(Valor);
        const std::string Prefijo = Nombre.substr(0, 12);
        if (Prefijo == "*MODEL_SPACE" || Prefijo == "*PAPER_SPACE")
          return;
        // Block names ignore letter case, as in any CAD program.
        if (Bloques.count(Nombre))
          Error(Rtl::Fmt(RSDXFBloqueRepetido.Texto(), Valor));
        B = &Bloques[Nombre];
      } else if (B && Codigo == 10) {
        B->BaseX = Medida();
      } else if (B && Codigo == 20) {
        B->BaseY = Medida();
      } else if (B && Codigo == 70) {
        // External references and their dependants bring no geometry of their own.
        if (Entero() & 0x7C)
          return;
      } else if (B && Codigo == 0) {
        Devolver();
        LeerEntidades(*B);
        return;
      }
    }
  }

  void LeerEntidades(TBloqueDXF &B) {
    while (LeerPar()) {
      if (Codigo != 0)
        continue;
      if (Valor == "ENDSEC" || Valor == "ENDBLK")
        return;
      if (Valor == "LWPOLYLINE" || Valor == "POLYLINE")
        LeerPolilinea(B, Valor == "POLYLINE");
      else if (Valor == "LINE")
        LeerLinea(B);
      else if (Valor == "ARC")
        LeerArco(B);
      else if (Valor == "CIRCLE")
        LeerCirculo(B);
      else if (Valor == "INSERT")
        LeerInsert(B);
    }
  }

  // Reads the pairs of one item up to the next pair of code 0, which is put back.
  template <class F> void LeerItem(F &&Par) {
    while (LeerPar()) {
      if (Codigo == 0) {
        Devolver();
        return;
      }
      Par();
    }
  }

  // Charges the work and memory of N more vertices (an entity's record
  // counts as CargaEntidadDXF) against the bound of the whole drawing.
  void Cargar(int64_t N, int32_t Linea) {
    Vertices += N;
    if (Vertices > MaxVerticesDXF)
      ErrorEn(Linea, Rtl::Fmt(RSDXFDemasiadas.Texto(), MaxVerticesDXF));
  }

  TEntidadDXF &Nueva(TBloqueDXF &B) {
    if (static_cast<int64_t>(B.Entidades.size()) >= MaxEntidadesDXF)
      Error(Rtl::Fmt(RSDXFDemasiadas.Texto(), MaxEntidadesDXF));
    Cargar(CargaEntidadDXF, LineaPar);
    return B.Entidades.emplace_back();
  }

  void LeerLinea(TBloqueDXF &B) {
    TEntidadDXF &E = Nueva(B);
    E.Vertices.resize(2);
    Cargar(2, LineaPar);
    LeerItem([&] {
      switch (Codigo) {
      case 10: E.Vertices[0].X = Medida(); break;
      case 20: E.Vertices[0].Y = Medida(); break;
      case 11: E.Vertices[1].X = Medida(); break;
      case 21: E.Vertices[1].Y = Medida(); break;
      }
    });
  }

  void LeerArco(TBloqueDXF &B) {
    const int32_t Inicio = LineaPar;
    TRPoint C;
    double R = 0, S = 0, F = 0;
    LeerItem([&] {
      switch (Codigo) {
      case 10: C.X = Medida(); break;
      case 20: C.Y = Medida(); break;
      case 40: R = Medida(); break;
      case 50: S = radian(Numero()); break;
      case 51: F = radian(Numero()); break;
      }
    });
    const TRPoint P1 = C + TRPoint{std::cos(S), std::sin(S)} * R;
    const TRPoint P2 = C + TRPoint{std::cos(F), std::sin(F)} * R;
    // Centre and radius within range may still put an end beyond it.
    ComprobarPunto(P1, Inicio);
    ComprobarPunto(P2, Inicio);
    const double W = AngHasta(P1 - C, P2 - C, 1);
    TEntidadDXF &E = Nueva(B);
    E.Vertices = {{P1.X, P1.Y, std::tan(W / 4)}, {P2.X, P2.Y, 0}};
    Cargar(2, Inicio);
  }

  void LeerCirculo(TBloqueDXF &B) {
    TEntidadDXF &E = Nueva(B);
    E.EsCirculo = true;
    LeerItem([&] {
      switch (Codigo) {
      case 10: E.Centro.X = Medida(); break;
      case 20: E.Centro.Y = Medida(); break;
      case 40: E.Radio = Medida(); break;
      }
    });
  }

  // The point of a POLYLINE's own header is no vertex: only its VERTEX
  // entities start vertices. Both forms keep the closed flag in bit 0.
  void LeerPolilinea(TBloqueDXF &B, bool ConVertices) {
    TEntidadDXF &E = Nueva(B);
    bool EnVertice = !ConVertices;
    while (LeerPar()) {
      if (Codigo == 0) {
        if (ConVertices && Texto::Mayusculas(Valor) == "VERTEX") {
          EnVertice = true;
          continue;
        }
        Devolver();
        return;
      }
      switch (Codigo) {
      case 10:
        if (EnVertice) {
          Cargar(1, LineaPar);
          E.Vertices.push_back({Medida(), 0, 0});
        }
        break;
      case 20:
        if (EnVertice && !E.Vertices.empty())
          E.Vertices.back().Y = Medida();
        break;
      case 42:
        if (EnVertice && !E.Vertices.empty())
          E.Vertices.back().Bulge = Numero();
        break;
      case 70:
        if (!ConVertices || !EnVertice)
          E.Cerrada = (Entero() & 1) != 0;
        break;
      }
    }
  }

  void LeerInsert(TBloqueDXF &B) {
    TInsertDXF &I = B.Inserts.emplace_back();
    I.Linea = LineaPar;
    LeerItem([&] {
      switch (Codigo) {
      case 2: I.Bloque = Texto::Mayusculas(Valor); break;
      case 10: I.X = Medida(); break;
      case 20: I.Y = Medida(); break;
      case 41: I.EscX = Numero(); break;
      case 42: I.EscY = Numero(); break;
      case 44: I.IX = Medida(); break;
      case 45: I.IY = Medida(); break;
      case 50: I.Rotacion = radian(Numero()); break;
      case 70: I.CX = Entero(); break;
      case 71: I.CY = Entero(); break;
      }
    });
  }

  // Each block is expanded once, its own inserts first, depth first with a
  // stack of our own (a chain of nested blocks is as deep as the file is
  // long). A block that is being expanded (one that inserts itself, directly
  // or not) is not inserted again: it contributes only its own entities.
  void Expandir(TBloqueDXF &Raiz) {
    struct TMarco {
      TBloqueDXF *Bloque;
      std::vector<TInsertDXF> Inserts;
      size_t Siguiente = 0;
    };
    std::vector<TMarco> Pila;
    auto Entrar = [&](TBloqueDXF &B) {
      B.Expandiendo = true;
      Pila.push_back({&B, std::move(B.Inserts)});
      B.Inserts.clear();
    };
    Entrar(Raiz);
    while (!Pila.empty()) {
      TMarco &M = Pila.back();
      if (M.Siguiente == M.Inserts.size()) {
        M.Bloque->Expandiendo = false;
        Pila.pop_back();
        continue;
      }
      const TInsertDXF &I = M.Inserts[M.Siguiente];
      auto It = Bloques.find(I.Bloque);
      if (It == Bloques.end() || &It->second == Principal || It->second.Expandiendo) {
        ++M.Siguiente;
        continue;
      }
      TBloqueDXF &Fuente = It->second;
      // Its own inserts first; this insert is taken again when it is done.
      if (!Fuente.Inserts.empty()) {
        Entrar(Fuente);
        continue;
      }
      Insertar(*M.Bloque, Fuente, I);
      ++M.Siguiente;
    }
  }

  // Copies every entity of Fuente into B, transformed by the insert I.
  void Insertar(TBloqueDXF &B, const TBloqueDXF &Fuente, const TInsertDXF &I) {
    const bool InsertEnMatriz = EsMatriz(I.CX, I.CY);
    for (const TEntidadDXF &E : Fuente.Entidades) {
      // A rectangular array inside the block stays one matrix when the insert
      // keeps it rectangular (no array of its own, no turned grid scaled
      // unevenly); otherwise its cells become entities of their own.
      if (EsMatriz(E.CX, E.CY) &&
          (InsertEnMatriz || (E.Giro != 0 && std::fabs(I.EscX) != std::fabs(I.EscY)))) {
        for (const TEntidadDXF &Celda : Celdas(E, I))
          Agregar(B, Transformar(Celda, Fuente, I), I);
      } else {
        Agregar(B, Transformar(E, Fuente, I), I);
      }
    }
  }

  void Agregar(TBloqueDXF &B, TEntidadDXF &&C, const TInsertDXF &I) {
    if (static_cast<int64_t>(B.Entidades.size()) >= MaxEntidadesDXF)
      ErrorEn(I.Linea, Rtl::Fmt(RSDXFDemasiadas.Texto(), MaxEntidadesDXF));
    Cargar(CargaEntidadDXF + static_cast<int64_t>(C.Vertices.size()), I.Linea);
    B.Entidades.push_back(std::move(C));
  }

  // The cells of E's array as entities without one, in the block's own coordinates.
  std::vector<TEntidadDXF> Celdas(const TEntidadDXF &E, const TInsertDXF &I) {
    const int64_t CX = std::max<int64_t>(1, std::llabs(E.CX)), CY = std::max<int64_t>(1, std::llabs(E.CY));
    if (CX * CY > MaxInstanciasContorno)
      ErrorEn(I.Linea, Rtl::Fmt(RSDXFMatrices.Texto(), I.Bloque, MaxInstanciasContorno));
    Cargar(CX * CY * (CargaEntidadDXF + static_cast<int64_t>(E.Vertices.size())), I.Linea);
    std::vector<TEntidadDXF> R;
    R.reserve(static_cast<size_t>(CX * CY));
    for (int64_t Fila = 0; Fila < CY; ++Fila)
      for (int64_t Columna = 0; Columna < CX; ++Columna) {
        const TRPoint D = TRPoint{static_cast<double>(Columna) * E.IX, static_cast<double>(Fila) * E.IY} < E.Giro;
        TEntidadDXF C = E;
        C.CX = C.CY = 0;
        C.IX = C.IY = C.Giro = 0;
        for (TVerticeDXF &V : C.Vertices) {
          V.X += D.X;
          V.Y += D.Y;
        }
        C.Centro = C.Centro + D;
        R.push_back(std::move(C));
      }
    return R;
  }

  // E scaled, turned and moved as the insert I places its block; the copy
  // takes the insert's array, or keeps its own carried through the same scale
  // and turn (Insertar has made sure the two do not meet).
  TEntidadDXF Transformar(const TEntidadDXF &E, const TBloqueDXF &Fuente, const TInsertDXF &I) const {
    const bool Espejo = (I.EscX < 0) != (I.EscY < 0);
    const double SignoBulge = Espejo ? -1 : 1;
    const TRPoint Mover = TRPoint{I.X, I.Y} + (TRPoint{-Fuente.BaseX * I.EscX, -Fuente.BaseY * I.EscY} < I.Rotacion);
    TEntidadDXF C = E;
    for (TVerticeDXF &V : C.Vertices) {
      const TRPoint P = (TRPoint{V.X * I.EscX, V.Y * I.EscY} < I.Rotacion) + Mover;
      V = {P.X, P.Y, V.Bulge * SignoBulge};
      ComprobarPunto(P, I.Linea);
    }
    // The centre follows each axis's own scale, so that a mirrored block
    // keeps its circles where its lines are.
    C.Centro = (TRPoint{C.Centro.X * I.EscX, C.Centro.Y * I.EscY} < I.Rotacion) + Mover;
    C.Radio = std::fabs(C.Radio * I.EscX);
    ComprobarPunto(C.Centro, I.Linea);
    ComprobarMedida(C.Radio, I.Linea);
    if (EsMatriz(E.CX, E.CY)) {
      // The grid's steps scale with their axes; a mirror turns it the other way.
      C.IX = E.IX * I.EscX;
      C.IY = E.IY * I.EscY;
      C.Giro = I.Rotacion + (Espejo ? -E.Giro : E.Giro);
    } else {
      C.IX = I.IX;
      C.IY = I.IY;
      C.Giro = I.Rotacion;
      C.CX = I.CX;
      C.CY = I.CY;
    }
    // The grid's far cells lie within the job's lengths too.
    if (EsMatriz(C.CX, C.CY)) {
      ComprobarMedida(C.IX * (std::max<int64_t>(1, std::llabs(C.CX)) - 1), I.Linea);
      ComprobarMedida(C.IY * (std::max<int64_t>(1, std::llabs(C.CY)) - 1), I.Linea);
    }
    return C;
  }

  std::string_view Dibujo;
  size_t Posicion = 0;
  int32_t LineasLeidas = 0;
  const double MaxMedida;
  const TUnidades &Unidades;
  int32_t LineaPar = 0;
  int32_t Codigo = 0;
  std::string Valor;
  bool Devuelto = false;
  int64_t Vertices = 0;
  std::map<std::string, TBloqueDXF> Bloques;
  TBloqueDXF *Principal = nullptr;
};

void TLectorDXF::CrearContornos(TForma &Forma) const {
  TVix *Vix = Forma.GetVix();
  std::vector<std::unique_ptr<TContorno>> Nuevos;
  for (const TEntidadDXF &E : Principal->Entidades) {
    std::unique_ptr<TContorno> C;
    TRPoint Origen;
    if (E.EsCirculo) {
      if (!(E.Radio > 0))
        continue;
      C = TContorno::Circulo(Vix, E.Radio);
      Origen = E.Centro;
    } else {
      if (E.Vertices.empty())
        continue;
      C = std::make_unique<TContorno>(Vix);
      for (size_t I = 0; I < E.Vertices.size(); ++I) {
        const TVerticeDXF &V = E.Vertices[I];
        // The end point of an open chain is a point, whatever bulge it carries.
        const bool Final = !E.Cerrada && I + 1 == E.Vertices.size();
        if (V.Bulge == 0 || Final)
          C->GetSegmentos()->Agregar(std::make_unique<TLinea>(Vix, TRPoint{V.X, V.Y}));
        else
          C->GetSegmentos()->Agregar(std::make_unique<TArco>(Vix, V.X, V.Y, 4 * std::atan(V.Bulge)));
      }
      if (!E.Cerrada)
        C->SetTipoTopol(ttCable);
    }
    C->GetRefs()->Agregar(std::make_unique<TRefCon>(Vix, Origen.X, Origen.Y));
    // The simple reference holds the grid's first cell, the matrix the others;
    // circles take the array too (a grid of holes is the common case), and
    // the grid turns with its insert, as in any CAD program.
    if (std::llabs(static_cast<int64_t>(E.CX) * E.CY) > 1)
      C->GetRefs()->Agregar(
          std::make_unique<TMatrizRect>(Vix, Origen.X, Origen.Y, E.IX, E.IY, E.Giro, E.CX, E.CY));
    Nuevos.push_back(std::move(C));
  }
  // Equal contours merge through an index: a drawing of many entities would
  // otherwise compare each with all.
  Forma.GetContornos()->AgregarGeomTodos(std::move(Nuevos));
  if (Forma.GetContornos()->Contador() > 0) {
    Forma.UnirCables();
    Forma.AsignarTopol(ttInterior);
  }
}

} // namespace

void ImportarDXFTexto(TForma &Forma, std::string_view Texto) {
  // A shape of no job measures in the units a new job has.
  const TUnidades SinTrabajo(nullptr);
  const TUnidades &Unidades = Forma.GetVix() ? *Forma.GetVix()->GetUnidades() : SinTrabajo;
  TLectorDXF Lector(Texto, Unidades.GetMaxValue(), Unidades);
  Lector.Leer();
  Lector.CrearContornos(Forma);
}

void ImportarDXF(TForma &Forma, const std::string &Archivo, uint64_t MaxBytes) {
  ImportarDXFTexto(Forma, LeerArchivoSeguro(Archivo, RSDXFNoSePuedeLeer.Texto(), MaxBytes));
}
