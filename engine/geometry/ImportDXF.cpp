// ImportDXF.cpp - the DXF reader: pairs of lines (group code, value), blocks
// kept by name, inserts expanded after the whole file is read, contours made last.
#include "geometry/ImportDXF.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixGeometria.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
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
};

struct TBloqueDXF {
  std::vector<TEntidadDXF> Entidades;
  std::vector<TInsertDXF> Inserts;
  double BaseX = 0, BaseY = 0;
  bool Expandiendo = false;
};

class TLectorDXF {
public:
  explicit TLectorDXF(std::string_view Texto) {
    size_t I = 0;
    while (I < Texto.size()) {
      size_t J = Texto.find('\n', I);
      if (J == std::string_view::npos)
        J = Texto.size();
      Lineas.push_back(Texto.substr(I, J - I));
      I = J + 1;
    }
  }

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
  // The next pair; False when the lines run out.
  bool LeerPar() {
    if (Devuelto) {
      Devuelto = false;
      return true;
    }
    if (Linea + 1 >= Lineas.size())
      return false;
    LineaPar = static_cast<int32_t>(Linea) + 1;
    const std::string CodigoTexto = Texto::Recortar(Lineas[Linea]);
    if (!Rtl::TryStrToInt(CodigoTexto, Codigo))
      Error(Rtl::Fmt(RSDXFCodigo.Texto(), CodigoTexto));
    Valor = Texto::Recortar(Lineas[Linea + 1]);
    Linea += 2;
    return true;
  }
  void Devolver() { Devuelto = true; }

  // Line is the code's line; a damaged value lies on the next one.
  [[noreturn]] void Error(const std::string &Msg, int32_t Desfase = 0) const {
    throw EDXF(Rtl::Fmt(RSDXFLinea.Texto(), LineaPar + Desfase, Msg));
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
        B->BaseX = Numero();
      } else if (B && Codigo == 20) {
        B->BaseY = Numero();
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

  TEntidadDXF &Nueva(TBloqueDXF &B) {
    if (static_cast<int64_t>(B.Entidades.size()) >= MaxEntidadesDXF)
      Error(Rtl::Fmt(RSDXFDemasiadas.Texto(), MaxEntidadesDXF));
    return B.Entidades.emplace_back();
  }

  void LeerLinea(TBloqueDXF &B) {
    TEntidadDXF &E = Nueva(B);
    E.Vertices.resize(2);
    Vertices += 2;
    LeerItem([&] {
      switch (Codigo) {
      case 10: E.Vertices[0].X = Numero(); break;
      case 20: E.Vertices[0].Y = Numero(); break;
      case 11: E.Vertices[1].X = Numero(); break;
      case 21: E.Vertices[1].Y = Numero(); break;
      }
    });
  }

  void LeerArco(TBloqueDXF &B) {
    TRPoint C;
    double R = 0, S = 0, F = 0;
    LeerItem([&] {
      switch (Codigo) {
      case 10: C.X = Numero(); break;
      case 20: C.Y = Numero(); break;
      case 40: R = Numero(); break;
      case 50: S = radian(Numero()); break;
      case 51: F = radian(Numero()); break;
      }
    });
    const TRPoint P1 = C + TRPoint{std::cos(S), std::sin(S)} * R;
    const TRPoint P2 = C + TRPoint{std::cos(F), std::sin(F)} * R;
    const double W = AngHasta(P1 - C, P2 - C, 1);
    TEntidadDXF &E = Nueva(B);
    E.Vertices = {{P1.X, P1.Y, std::tan(W / 4)}, {P2.X, P2.Y, 0}};
    Vertices += 2;
  }

  void LeerCirculo(TBloqueDXF &B) {
    TEntidadDXF &E = Nueva(B);
    E.EsCirculo = true;
    LeerItem([&] {
      switch (Codigo) {
      case 10: E.Centro.X = Numero(); break;
      case 20: E.Centro.Y = Numero(); break;
      case 40: E.Radio = Numero(); break;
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
          if (++Vertices > MaxVerticesDXF)
            Error(Rtl::Fmt(RSDXFDemasiadas.Texto(), MaxVerticesDXF));
          E.Vertices.push_back({Numero(), 0, 0});
        }
        break;
      case 20:
        if (EnVertice && !E.Vertices.empty())
          E.Vertices.back().Y = Numero();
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
    LeerItem([&] {
      switch (Codigo) {
      case 2: I.Bloque = Texto::Mayusculas(Valor); break;
      case 10: I.X = Numero(); break;
      case 20: I.Y = Numero(); break;
      case 41: I.EscX = Numero(); break;
      case 42: I.EscY = Numero(); break;
      case 44: I.IX = Numero(); break;
      case 45: I.IY = Numero(); break;
      case 50: I.Rotacion = radian(Numero()); break;
      case 70: I.CX = Entero(); break;
      case 71: I.CY = Entero(); break;
      }
    });
  }

  // Each block is expanded once; one that is being expanded (a block that
  // inserts itself) contributes only its own entities.
  void Expandir(TBloqueDXF &B) {
    if (B.Expandiendo)
      return;
    B.Expandiendo = true;
    std::vector<TInsertDXF> Inserts = std::move(B.Inserts);
    B.Inserts.clear();
    for (const TInsertDXF &I : Inserts) {
      auto It = Bloques.find(I.Bloque);
      if (It == Bloques.end() || &It->second == Principal)
        continue;
      TBloqueDXF &Fuente = It->second;
      if (Fuente.Expandiendo)
        continue;
      Expandir(Fuente);
      if (static_cast<int64_t>(B.Entidades.size() + Fuente.Entidades.size()) > MaxEntidadesDXF)
        Error(Rtl::Fmt(RSDXFDemasiadas.Texto(), MaxEntidadesDXF));
      const double SignoBulge = (I.EscX < 0) != (I.EscY < 0) ? -1 : 1;
      const TRPoint Mover = TRPoint{I.X, I.Y} + (TRPoint{-Fuente.BaseX * I.EscX, -Fuente.BaseY * I.EscY} < I.Rotacion);
      for (const TEntidadDXF &E : Fuente.Entidades) {
        TEntidadDXF C = E;
        Vertices += static_cast<int64_t>(C.Vertices.size());
        if (Vertices > MaxVerticesDXF)
          Error(Rtl::Fmt(RSDXFDemasiadas.Texto(), MaxVerticesDXF));
        for (TVerticeDXF &V : C.Vertices) {
          const TRPoint P = (TRPoint{V.X * I.EscX, V.Y * I.EscY} < I.Rotacion) + Mover;
          V = {P.X, P.Y, V.Bulge * SignoBulge};
        }
        // The centre follows each axis's own scale, so that a mirrored block
        // keeps its circles where its lines are.
        C.Centro = (TRPoint{C.Centro.X * I.EscX, C.Centro.Y * I.EscY} < I.Rotacion) + Mover;
        C.Radio = std::fabs(C.Radio * I.EscX);
        C.IX = I.IX;
        C.IY = I.IY;
        C.Giro = I.Rotacion;
        C.CX = I.CX;
        C.CY = I.CY;
        if (!Finito(C))
          Error(Rtl::Fmt(RSDXFFueraDeRango.Texto(), I.Bloque));
        B.Entidades.push_back(std::move(C));
      }
    }
    B.Expandiendo = false;
  }

  static bool Finito(const TEntidadDXF &E) {
    for (const TVerticeDXF &V : E.Vertices)
      if (!std::isfinite(V.X) || !std::isfinite(V.Y) || !std::isfinite(V.Bulge))
        return false;
    return std::isfinite(E.Centro.X) && std::isfinite(E.Centro.Y) && std::isfinite(E.Radio);
  }

  std::vector<std::string_view> Lineas;
  size_t Linea = 0;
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
    Forma.GetContornos()->AgregarGeom(std::move(C));
  }
  if (Forma.GetContornos()->Contador() > 0) {
    Forma.UnirCables();
    Forma.AsignarTopol(ttInterior);
  }
}

} // namespace

void ImportarDXFTexto(TForma &Forma, std::string_view Texto) {
  TLectorDXF Lector(Texto);
  Lector.Leer();
  Lector.CrearContornos(Forma);
}

void ImportarDXF(TForma &Forma, const std::string &Archivo) {
  std::ifstream F(Archivo, std::ios::binary);
  if (!F)
    throw EVix(Rtl::Fmt(RSDXFNoSePuedeLeer.Texto(), Archivo));
  std::ostringstream S;
  S << F.rdbuf();
  if (F.bad())
    throw EVix(Rtl::Fmt(RSDXFNoSePuedeLeer.Texto(), Archivo));
  ImportarDXFTexto(Forma, S.str());
}
