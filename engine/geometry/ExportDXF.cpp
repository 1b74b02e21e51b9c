// ExportDXF.cpp - the DXF writer: template filling, entity routing by layer,
// and the nesting of pattern, material, piece and contour blocks.
#include "geometry/ExportDXF.h"

#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/GuardadoSeguro.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

// Turns calls to the drawing interface into DXF text by filling templates, and saves the result as
// one file. Patron runs the base class drawing, whose calls come back to the overrides here; each
// primitive becomes text in a pending list chosen by ObjetoActual. CerrarBloque moves a finished
// list into a block and files it under contours, pieces, materials or patterns, while a reference
// goes to the enclosing list. Documento holds the outer template throughout, so the order is
// constructor, then Insercion and Patron for each pattern, then Exportar once.
std::string CreditoDXF;
std::string CarpetaPlantillasDXF;

namespace {

const TCadenaRecurso RSErrorPlantillaDXF{"RSErrorPlantillaDXF", "Ocurrió un error al leer la plantilla DXF \"%s\""};
const TCadenaRecurso RSErrorCrearDXF{"RSErrorCrearDXF",
                                     "Ocurrió un error al crear el fichero DXF \"%s\". Puede que esté en uso."};
const TCadenaRecurso RSGeneradoCon{"RSGeneradoCon", "Dibujo DXF generado con"};

// Indexed by TPlantilla, so both must keep the same order: entry 6, PlantillaBlockRefDXF, is
// plRefBloque. A new template needs its enum value at the same position, before NumPlantillas.
const char *const NombresPlantillas[] = {
    "PlantillaLineDXF",     "PlantillaCircleDXF",       "PlantillaSolidDXF",      "PlantillaTextDXF",
    "PlantillaPolyLineDXF", "PlantillaBlockDXF",        "PlantillaBlockRefDXF",   "PlantillaPolyLineVertDXF",
    "PlantillaLayerRecordDXF", "PlantillaBlockRecordDXF"};

const std::string CRLF = "\r\n";

std::string Num(double D) { return FloatToString(D); }

// First occurrence only, as the templates are laid out for.
void Poner(std::string &T, std::string_view Token, const std::string &Valor) {
  // Replacing a single occurrence means a repeated token is filled by successive calls, and the
  // order of the calls decides which value lands where. Tokens that must all take one value go
  // through PonerTodos.
  T = Texto::Reemplazar(T, Token, Valor, false);
}
void PonerTodos(std::string &T, std::string_view Token, const std::string &Valor) {
  T = Texto::Reemplazar(T, Token, Valor, true);
}

// A DXF value is one line: control characters take the caret form of the
// format (a line feed is "^J"). In a block description '#' is written as its
// Unicode escape, so that no user text can take the place of a token that is
// filled after it.
std::string ValorDXF(std::string_view S, bool SinTokens) {
  std::string R;
  for (char C : S) {
    // The unsigned cast keeps the bytes of accented UTF-8 letters, 128 and up, from turning
    // negative where char is signed and passing for control characters. A tab, 9, gives 9 + 64 =
    // 73, written as "^I".
    const auto B = static_cast<unsigned char>(C);
    if (B < 32) {
      R += '^';
      R += static_cast<char>(B + 64);
    } else if (C == '#' && SinTokens) {
      R += "\\U+0023";
    } else {
      R += C;
    }
  }
  return R;
}

// The line feed between code and description does not reach the file as such: BlqDef passes the
// text through ValorDXF, which keeps the value on one line.
std::string DescripcionItem(const TDato &O) { return O.GetCodigo() + "\n" + O.GetDesc(); }

} // namespace

TDXFFile::TDXFFile(TVix *Vix, const std::string &FileName) : TDibujo(Vix), Archivo(FileName) {
  // A null Vix is allowed: the base configuration stays as it is and the units fall back to
  // decimal with a precision of 2.
  if (Vix)
    CopiarConfig(*Vix->GetDibujo());
  LeerPlantilla("PlantillaDXF", Documento);
  for (int32_t I = 0; I < NumPlantillas; ++I)
    LeerPlantilla(NombresPlantillas[I], Plantillas[I]);

  const TUnidades *U = Vix ? Vix->GetUnidades() : nullptr;
  const TUnidad Tipo = U ? U->GetTipoUM() : uDecimal;
  // Indexed by the unit type's enum value, so the entries must follow the order of that enum and
  // grow with it.
  static const char *const Formatos[] = {"2", "5", "3", "4"};
  Poner(Documento, "#FORMATOUNI", Formatos[Tipo]);
  Poner(Documento, "#PRECISIONUNI", Rtl::IntToStr(U ? U->GetPrecisionUM() : 2));
  Poner(Documento, "#MEDIDA", Tipo == uDecimal || Tipo == uFraccionaria ? "1" : "0");
  // The drawing's own unit, so that CAM programs need not guess it: 4
  // millimetres, 1 inches, 0 none that the job states.
  const bool Milimetros = Tipo == uDecimal && U && Texto::MismoTexto(Texto::Recortar(U->GetSimboloUM()), "mm");
  // A decimal job with the symbol "mm" gives 4, a decimal job with "cm" gives 0, and every other
  // unit type gives 1. Without units the type is decimal but Milimetros is false, so the result is
  // 0.
  Poner(Documento, "#UNIDADINS", Tipo != uDecimal ? "1" : Milimetros ? "4" : "0");
  struct TCapaDXF {
    const char *Nombre;
    int32_t Color;
  };
  static const TCapaDXF Capas[] = {{"P", 5}, {"M", 6}, {"S", 9}, {"C", 7}, {"T", 8}};
  std::string Registros;
  for (const TCapaDXF &C : Capas) {
    // The separator goes between records only, so the list ends without a blank line, which would
    // break the strict pairing of code and value lines in DXF.
    if (!Registros.empty())
      Registros += CRLF;
    Registros += GetRecCapa(NextID(), C.Nombre, C.Color);
  }
  Poner(Documento, "#RECCAPAS", Registros);
}

void TDXFFile::LeerPlantilla(const std::string &Nombre, std::string &Destino) {
  // The folder and the name are joined as they stand, so a value set in CarpetaPlantillasDXF must
  // end in a separator.
  const std::string Carpeta = CarpetaPlantillasDXF.empty() ? ExePath + "dxf/" : CarpetaPlantillasDXF;
  std::ifstream F(Carpeta + Nombre + ".txt", std::ios::binary);
  std::ostringstream S;
  if (F)
    S << F.rdbuf();
  if (!F || F.bad())
    throw EVix(Rtl::Fmt(RSErrorPlantillaDXF.Texto(), Nombre));
  // The templates ship in Windows-1252, like the file they make, and their
  // lines end as the file's do, in CR LF, whatever the checkout wrote.
  std::string T = Texto::Reemplazar(Texto::Cp1252AUtf8(S.str()), "\r\n", "\n");
  // Going through plain LF first keeps a line that already ends in CR LF from becoming CR CR LF.
  // The outer blanks are trimmed because the callers add their own CRLF after each filled
  // template.
  Destino = Texto::Recortar(Texto::Reemplazar(T, "\n", CRLF));
}

// --- Pieces of the writer ------------------------------------------------------------------------

std::string TDXFFile::NextID() {
  // Handles are hexadecimal and never reused within a file. The counter starts at 2730, hex AAA,
  // so the first one given out, to layer P, is AAB. Eight digits are the most 32 bits can need, so
  // the buffer has room.
  char B[16];
  std::snprintf(B, sizeof B, "%X", static_cast<unsigned>(++Handle));
  return B;
}

std::string TDXFFile::Capa() const {
  switch (ObjetoActual) {
  case odMaterial: return "M";
  case odDravo: return "C";
  case odPieza: return "P";
  case odEtiqueta: return "T";
  default: return "0";
  }
}

// The list chosen here must be the one the enclosing block will close over: Contorno and Poligono,
// for example, collect from ListaPiezas, so their geometry arrives only while ObjetoActual is
// odPieza.
void TDXFFile::AddEntity(const std::string &E) {
  switch (ObjetoActual) {
  case odMaterial: ListaMaterial += E + CRLF; break;
  case odDravo: ListaPatron += E + CRLF; break;
  case odPieza: ListaPiezas += E + CRLF; break;
  default: break; // nothing of labels or of no object is drawn as geometry
  }
}

// The announced number of vertices is ignored; FinPolyLine writes the number really received. An
// Indicador of 1 closes the outline back to its first vertex, 0 leaves it open. From here until
// FinPolyLine, Linea adds vertices instead of separate lines.
void TDXFFile::IniPolyLine(int32_t, int32_t Indicador) {
  ModoPolilinea = true;
  NumVertices = 0;
  TextoVertices.clear();
  Polilinea = Plantillas[plPolilinea];
  Poner(Polilinea, "#ID", NextID());
  Poner(Polilinea, "#CAPA", Capa());
  Poner(Polilinea, "#INDICADOR", Rtl::IntToStr(Indicador));
}

void TDXFFile::Vertice(double X, double Y, double Bulge) {
  ++NumVertices;
  std::string V = Plantillas[plVertice];
  Poner(V, "#X", Num(X));
  Poner(V, "#Y", Num(Y));
  Poner(V, "#BULGE", Num(Bulge));
  TextoVertices += V + CRLF;
}

void TDXFFile::FinPolyLine() {
  ModoPolilinea = false;
  // A polyline without vertices is dropped; only its handle, taken in IniPolyLine, stays used.
  if (NumVertices == 0)
    return;
  Poner(Polilinea, "#CONTADOR", Rtl::IntToStr(NumVertices));
  Poner(Polilinea, "#VERTICES", Texto::Recortar(TextoVertices));
  AddEntity(Polilinea);
}

// The height is 1.5 % of the material's length, whatever the text: a length of 2000 gives 30.
// LargoMaterial is set in Patron, so before that, or with no material, the result is 0.
float TDXFFile::TextH(const std::string &) const { return static_cast<float>(0.015 * LargoMaterial); }

// Writes straight into ListaPatron instead of using AddEntity, which would discard it while labels
// are being drawn. Text therefore belongs to the pattern's block and is always on layer T. The
// same point fills both coordinate pairs.
void TDXFFile::Texto(const std::string &S, double X, double Y, double H, int32_t JH) {
  std::string T = Plantillas[plTexto];
  Poner(T, "#CAPA", "T");
  Poner(T, "#X1", Num(X));
  Poner(T, "#Y1", Num(Y));
  Poner(T, "#X2", Num(X));
  Poner(T, "#Y2", Num(Y));
  Poner(T, "#JH", Rtl::IntToStr(JH));
  Poner(T, "#ID", NextID());
  // To the left of "::" the name Texto means the helper scope, not this method, since that look-up
  // ignores functions.
  Poner(T, "#TEXTO", ValorDXF(Texto::Recortar(S), false));
  // Letters take 65 % of the line height, leaving the rest as spacing: a height of 30 gives 19.5.
  Poner(T, "#ALT", Num(0.65 * H));
  Poner(T, "#FXALT", "0.8");
  ListaPatron += Texto::Recortar(T) + CRLF;
}

// Primero puts the text below the material, otherwise it goes above. For a material of 2000 by
// 1000 the height is 30, so the two positions are Y = -30 and Y = 1030.
void TDXFFile::EtiquetaPatron(const std::string &S, bool Primero) {
  const double H = TextH(S);
  if (Primero)
    Texto(S, 0, -H, H, 0);
  else
    Texto(S, 0, AnchoMaterial + H, H, 0);
}

// Returns the block still open: its "#ENTIDADES" token stays until CerrarBloque fills it. The
// block's handle is repeated wherever the template asks for it, while the end of the block gets
// one of its own. The description goes in last, after the replace-all calls, so they cannot touch
// it.
std::string TDXFFile::BlqDef(const std::string &CapaBloque, const std::string &Nombre, const std::string &Desc) {
  std::string B = Plantillas[plBloque];
  PonerTodos(B, "#ID", NextID());
  Poner(B, "#ENDID", NextID());
  PonerTodos(B, "#CAPA", CapaBloque);
  PonerTodos(B, "#NOMBRE", Texto::Recortar(Nombre));
  Poner(B, "#DESC", "\"" + ValorDXF(Texto::Recortar(Desc), true) + "\"");
  return B;
}

std::string TDXFFile::BlqRef(const std::string &Nombre, double X, double Y, double Rot, double SclX, double SclY) {
  std::string R = Plantillas[plRefBloque];
  Poner(R, "#ID", NextID());
  Poner(R, "#NOMBREBLQ", Nombre);
  Poner(R, "#X", Num(X));
  Poner(R, "#Y", Num(Y));
  // Rot is passed in radians, as the pi / 2 of DravoPieza shows, and is converted for the file,
  // where DXF counts rotations in degrees.
  Poner(R, "#ROT", Num(grado(Rot)));
  Poner(R, "#SCLX", Num(SclX));
  Poner(R, "#SCLY", Num(SclY));
  return R;
}

// The handle comes in as an argument because this method is const and NextID advances the counter.
std::string TDXFFile::GetRecCapa(const std::string &ID, const std::string &Nombre, int32_t Color) const {
  std::string R = Plantillas[plCapa];
  Poner(R, "#ID", ID);
  Poner(R, "#NOMBRE", Nombre);
  Poner(R, "#COLOR", Rtl::IntToStr(Color));
  return R;
}

std::string TDXFFile::GetRecBloque(const std::string &ID, const std::string &Nombre) const {
  std::string R = Plantillas[plRegBloque];
  Poner(R, "#ID", ID);
  Poner(R, "#NOMBRE", Nombre);
  return R;
}

bool TDXFFile::Definido(const std::string &Nombre) const { return Definidos.count(Texto::Mayusculas(Nombre)) > 0; }

// Inner blocks are closed while the outer one is still being drawn, so Bloques lists a contour
// before its piece. There is no check for duplicates here; callers that may meet the same object
// again ask Definido first.
void TDXFFile::CerrarBloque(const std::string &Nombre, std::string &Bloque, const std::string &Entidades,
                            std::string &Seccion) {
  Bloques.push_back(Nombre);
  Definidos.insert(Texto::Mayusculas(Nombre));
  Poner(Bloque, "#ENTIDADES", Texto::Recortar(Entidades));
  Seccion += Bloque + CRLF;
}

// --- Primitives -------------------------------------------------------------------------------------

void TDXFFile::Linea(double X1, double Y1, double X2, double Y2) {
  if (ModoPolilinea) {
    Vertice(X1, Y1, 0); // the end point comes from the next segment
    return;
  }
  std::string L = Plantillas[plLinea];
  Poner(L, "#ID", NextID());
  Poner(L, "#CAPA", Capa());
  Poner(L, "#X1", Num(X1));
  Poner(L, "#Y1", Num(Y1));
  Poner(L, "#X2", Num(X2));
  Poner(L, "#Y2", Num(Y2));
  AddEntity(L);
}

// Needs a polyline opened by IniPolyLine, as it only adds a vertex. The DXF bulge is the tangent
// of a quarter of the swept angle, with its sign giving the direction: a half turn gives tan(pi/4)
// = 1, a quarter turn about 0.414. The end point is left to the next segment, as in Linea.
void TDXFFile::Arco(double, double, double X1, double Y1, double, double, double, double, double AngInc) {
  Vertice(X1, Y1, std::tan(AngInc / 4));
}

void TDXFFile::Rectangulo(double X1, double Y1, double X2, double Y2) {
  IniPolyLine(4, 1);
  Vertice(X1, Y2, 0);
  Vertice(X2, Y2, 0);
  Vertice(X2, Y1, 0);
  Vertice(X1, Y1, 0);
  FinPolyLine();
}

void TDXFFile::Circulo(double Cx, double Cy, double Radio) {
  std::string C = Plantillas[plCirculo];
  Poner(C, "#ID", NextID());
  Poner(C, "#CAPA", Capa());
  Poner(C, "#XC", Num(Cx));
  Poner(C, "#YC", Num(Cy));
  Poner(C, "#RADIO", Num(Radio));
  AddEntity(C);
}

// Defines a block per call without asking Definido: the counter, which Forma resets for each
// piece, keeps the names apart, as in "PART-7-FIGCONTOUR-2-TYPE-0". The points are stored
// untransformed, and Offset and M go into the reference.
void TDXFFile::Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &, bool,
                        TTipoTopol Topol) {
  ++ContadorFiguras;
  const std::string Nombre = NombrePieza + "-FIGCONTOUR-" + Rtl::IntToStr(ContadorFiguras) + "-TYPE-" +
                             Rtl::IntToStr(static_cast<int32_t>(Topol));
  // The piece's pending entities are set aside so that this block collects only its own, then
  // restored to receive the reference. The clear is needed because a moved-from string has no
  // guaranteed content.
  std::string Apartada = std::move(ListaPiezas);
  ListaPiezas.clear();
  std::string B = BlqDef("P", Nombre, "");
  IniPolyLine(static_cast<int32_t>(Puntos.size()), Topol == ttCable ? 0 : 1);
  for (const TRPoint &P : Puntos)
    Vertice(P.X, P.Y, 0);
  FinPolyLine();
  CerrarBloque(Nombre, B, ListaPiezas, SecContornos);
  ListaPiezas = std::move(Apartada);
  // Signo applies to the Y scale alone, so a negative sign mirrors the block: scale 2 with sign -1
  // gives 2 and -2.
  ListaPiezas += BlqRef(Nombre, Offset.X, Offset.Y, M.Angulo, M.Escala, M.Signo * M.Escala) + CRLF;
}

void TDXFFile::Sobrante(double X1, double Y1, double X2, double Y2) {
  // Skipped only when both sides are at most 0.5: a 0.4 by 0.5 scrap is left out, a strip of 0.3
  // by 2000 is written.
  if (std::max(std::fabs(X1 - X2), std::fabs(Y1 - Y2)) <= 0.5)
    return;
  std::string S = Plantillas[plSolido];
  Poner(S, "#ID", NextID());
  Poner(S, "#CAPA", "S");
  // The corners run in a zigzag, both at Y1 and then both at Y2 starting again from X1, because a
  // DXF solid joins the second corner to the fourth. Going round the rectangle would draw a bow
  // tie.
  Poner(S, "#X1", Num(X1));
  Poner(S, "#X2", Num(X2));
  Poner(S, "#X3", Num(X1));
  Poner(S, "#X4", Num(X2));
  Poner(S, "#Y1", Num(Y1));
  Poner(S, "#Y2", Num(Y1));
  Poner(S, "#Y3", Num(Y2));
  Poner(S, "#Y4", Num(Y2));
  AddEntity(S);
}

void TDXFFile::Etiqueta(TEtiqueta *Eti, const AString &Lineas) {
  TDravo *N = Eti ? Eti->GetNodo() : nullptr;
  if (!N || Lineas.empty())
    return;
  const double H = TextH("");
  const double T = static_cast<double>(Lineas.size()) * H;
  const TDravo::TDD &D = N->GetDD();
  const double P = N->GetDim();
  const double Dist = GetVix() && GetVix()->GetTecnologia() ? GetVix()->GetTecnologia()->GetDistanciaPiezas() : 0;
  double X, Y;
  int32_t JH;
  if (N->GetEsDravoVer()) {
    X = D.X1 + P + Dist / 2, Y = D.Y2, JH = 1;
  } else if (N->GetEsDravoHor()) {
    X = D.X2, Y = D.Y1 + P + Dist - T / 2, JH = 0;
  } else {
    // The stack of lines is centred on the node. With Y from 0 to 400, three lines and H = 30, T
    // is 90 and Y starts at 155, so the last line is at 155 and the first at 215.
    X = (D.X1 + D.X2) / 2, Y = (D.Y1 + D.Y2 - T) / 2, JH = 1;
  }
  // From the last line up, so that the first ends on top.
  for (auto It = Lineas.rbegin(); It != Lineas.rend(); ++It) {
    Texto(*It, X, Y, H, JH);
    Y += H;
  }
}

// --- Objects -------------------------------------------------------------------------------------------

void TDXFFile::DravoPieza(TPieza *P, double X, double Y, bool Rotada) {
  if (!P)
    return;
  if (P->GetForma()) {
    TDibujo::DravoPieza(P, X, Y, Rotada); // through Forma: the shape's block is the piece's
    return;
  }
  const std::string Nombre = "PART-" + Rtl::IntToStr(P->GetID());
  if (!Definido(Nombre)) {
    ListaPiezas.clear();
    std::string B = BlqDef("P", Nombre, DescripcionItem(*P));
    // The qualified call runs the base drawing without coming back into this override. It draws at
    // the origin and unrotated, so that one block serves every placement; position and quarter
    // turn belong to the reference below.
    TDibujo::DravoPieza(P, 0, 0, false);
    CerrarBloque(Nombre, B, ListaPiezas, SecPiezas);
  }
  ListaPatron += BlqRef(Nombre, X, Y, Rotada ? std::numbers::pi / 2 : 0, 1, 1) + CRLF;
}

void TDXFFile::Forma(TForma *F, const TRPoint &Offset, const TTrMat &M) {
  if (!F || !F->GetPieza())
    return;
  ContadorFiguras = 0;
  TPieza *P = F->GetPieza();
  const std::string Nombre = "PART-" + Rtl::IntToStr(P->GetID());
  if (!Definido(Nombre)) {
    // Contorno and Poligono build their block names from NombrePieza, so it must be set before the
    // base class draws the shape.
    NombrePieza = Nombre;
    ListaPiezas.clear();
    std::string B = BlqDef("P", Nombre, DescripcionItem(*P));
    TDibujo::Forma(F, ORIGEN, NOTRANSFORM);
    CerrarBloque(Nombre, B, ListaPiezas, SecPiezas);
  }
  ListaPatron += BlqRef(Nombre, Offset.X, Offset.Y, M.Angulo, M.Escala, M.Signo * M.Escala) + CRLF;
}

void TDXFFile::Contorno(TContorno *C, const TRPoint &Offset, const TTrMat &M) {
  if (!C)
    return;
  // The piece's name is part of the key, so a contour is shared between placements of one piece
  // but not between pieces.
  const std::string Nombre = NombrePieza + "-CONTOUR-" + Rtl::IntToStr(C->GetID()) + "-TYPE-" +
                             Rtl::IntToStr(static_cast<int32_t>(C->GetTipoTopol()));
  if (!Definido(Nombre)) {
    std::string Apartada = std::move(ListaPiezas);
    ListaPiezas.clear();
    // Clears any polyline state left over, since the circle branch below does not go through
    // IniPolyLine.
    ModoPolilinea = false;
    NumVertices = 0;
    TextoVertices.clear();
    std::string B = BlqDef("P", Nombre, "");
    // Segments are numbered from 1, so the count is checked before the first is fetched. A null
    // Arco, from an empty contour or a first segment that is no arc, leads to the polyline branch.
    auto *Arco = C->GetSegmentos()->Contador() > 0 ? dynamic_cast<TArco *>(C->GetSeg(1)) : nullptr;
    if (Arco && C->GetStd().Tipo == stdCirculo) {
      const TRPoint Centro = C->GetRect().Centro();
      Circulo(Centro.X, Centro.Y, Arco->GetRadio());
    } else {
      const bool Cable = C->GetTipoTopol() == ttCable;
      IniPolyLine(C->GetSegmentos()->Contador(), Cable ? 0 : 1);
      C->Dibujar(*this, ORIGEN, NOTRANSFORM);
      // Segments add only their start point. A closed outline returns to its first vertex, but a
      // cable is open and would lose its last end: three segments need four vertices.
      if (Cable && C->GetSegmentos()->Contador() > 0) {
        const TRPoint Fin = C->GetSeg(C->GetSegmentos()->Contador())->GetVec();
        Vertice(Fin.X, Fin.Y, 0);
      }
      FinPolyLine();
    }
    CerrarBloque(Nombre, B, ListaPiezas, SecContornos);
    ListaPiezas = std::move(Apartada);
  }
  ListaPiezas += BlqRef(Nombre, Offset.X, Offset.Y, M.Angulo, M.Escala, M.Signo * M.Escala) + CRLF;
}

void TDXFFile::Material(TMaterial *M, const float *Refilados) {
  if (!M)
    return;
  const std::string Nombre = "MATERIAL-" + Rtl::IntToStr(M->GetID());
  if (!Definido(Nombre)) {
    // Emptied before the base class draws, so that the block holds this material's entities alone.
    // The reference below sits at the pattern's origin, unscaled.
    ListaMaterial.clear();
    std::string B = BlqDef("M", Nombre, DescripcionItem(*M));
    TDibujo::Material(M, Refilados);
    CerrarBloque(Nombre, B, ListaMaterial, SecMateriales);
  }
  ListaPatron += BlqRef(Nombre, 0, 0, 0, 1, 1) + CRLF;
}

void TDXFFile::Patron(TPatron *P) {
  if (!P)
    return;
  TMaterial *M = P->GetMaterial();
  // Both sizes must be set before anything is drawn, because the text heights and the position of
  // the caption depend on them.
  LargoMaterial = M ? M->GetLargo() : 0;
  AnchoMaterial = M ? M->GetAncho() : 0;
  const std::string Nombre = "PATTERN-" + Rtl::IntToStr(P->GetID());
  ListaPatron.clear();
  std::string B = BlqDef("0", Nombre, P->GetRepeticion().ComoTexto());
  TDibujo::Patron(P);
  EtiquetaPatron(P->Referencia(), false);
  // The flag lasts as long as the writer, so the credit appears once per file, under the first
  // pattern drawn.
  if (!CreditoEscrito) {
    CreditoEscrito = true;
    EtiquetaPatron(RSGeneradoCon.Texto() + " " + CreditoDXF, true);
  }
  CerrarBloque(Nombre, B, ListaPatron, SecPatrones);
  // Insercion is read only here, so the caller must have set it before calling Patron.
  SecEntidades += BlqRef(Nombre, Insercion.X, Insercion.Y, 0, 1, 1) + CRLF;
}

void TDXFFile::Exportar(double XExt, double YExt) {
  const double Mayor = std::max(XExt, YExt);
  // Filling consumes the tokens, so a later call would find nothing left to replace and patterns
  // drawn after the first would not get in. For extents of 6000 by 3000 the view centre is 3000,
  // -2000 and "#VPORTW" is 60.
  Poner(Documento, "#XEXTMAX", Num(XExt));
  Poner(Documento, "#YEXTMAX", Num(YExt));
  Poner(Documento, "#XCENVPORT", Num(XExt / 2));
  Poner(Documento, "#YCENVPORT", Num(-Mayor / 3));
  PonerTodos(Documento, "#VPORTW", Num(Mayor * 0.01));
  PonerTodos(Documento, "#VPORTH", "250");
  std::string Registros;
  // The block table can only be built now, when every block is known; its handles continue the
  // same counter.
  for (const std::string &N : Bloques)
    Registros += GetRecBloque(NextID(), Texto::Recortar(N)) + CRLF;
  Poner(Documento, "#RECBLOQUES", Texto::Recortar(Registros));
  // Blocks come after the blocks they reference.
  std::string Todos;
  for (const std::string *S : {&SecContornos, &SecPiezas, &SecMateriales, &SecPatrones}) {
    const std::string T = Texto::Recortar(*S);
    if (!T.empty())
      Todos += T + CRLF;
  }
  Poner(Documento, "#BLOQUES", Texto::Recortar(Todos));
  Poner(Documento, "#ENTIDADES", Texto::Recortar(SecEntidades));
  // The conversion applies to the written bytes only: Documento, and so GetDocumento, stays in
  // UTF-8.
  GuardarArchivoSeguro(Archivo, Texto::Utf8ACp1252(Documento), RSErrorCrearDXF.Texto());
}
