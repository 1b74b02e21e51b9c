// ExcelEscritor.cpp - writing books as ".xlsx": cells, formats and merged
// ranges through libxlsxwriter, then each sheet's drawing (lines,
// rectangles, polylines, text boxes, one group) added to the package with
// libzip, since libxlsxwriter writes no shapes of that kind.
#include "reports/Excel.h"

#include "model/Recursos.h"
#include "model/Rtl.h"

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

// Builds the package in two passes over one temporary file and returns its bytes.
// EscribirLibroXlsx first has libxlsxwriter write sheets, merged ranges and cells; the file is
// complete only after workbook_close. AgregarDibujos then reopens it as a zip archive, links a
// drawing part to each sheet that has figures and registers it in the content types. Dibujo makes
// that part's XML, with one call to Figura per shape. Errors found on the way go through Fallo,
// which throws EExcel.
const TCadenaRecurso RSXlsNoEscrito{"RSXlsNoEscrito", "No se pudo escribir el libro de Excel: %s"};

[[noreturn]] void Fallo(const std::string &Motivo) { throw EExcel(Rtl::Fmt(RSXlsNoEscrito.Texto(), Motivo)); }

// Swaps the outer bytes, since both the cell formats and DrawingML want red first: 0x0000FF, red
// in the book, becomes 0xFF0000. The top byte is dropped.
uint32_t Rgb(int32_t Color) {
  uint32_t C = static_cast<uint32_t>(Color);
  return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

// Leading zeros are kept because srgbClr needs exactly six digits: 0xFF0000, blue in the book,
// gives "0000FF". With the terminator that is seven of the eight bytes.
std::string Hex(int32_t Color) {
  char B[8];
  std::snprintf(B, sizeof B, "%06X", Rgb(Color));
  return B;
}

// A temporary file that goes with its scope.
struct TTemporal {
  std::string Ruta;
  TTemporal() {
    std::string Plantilla = (std::filesystem::temp_directory_path() / "dravo-xlsx-XXXXXX").string();
    // mkstemp fills in the X's in place and creates the file, which reserves the name. The
    // descriptor can be closed at once because the libraries open the file by its path.
    int F = mkstemp(Plantilla.data());
    if (F < 0)
      Fallo("mkstemp");
    close(F);
    Ruta = Plantilla;
  }
  ~TTemporal() {
    // The overload with an error code does not throw, so a failed removal cannot end the program
    // while another exception is unwinding.
    std::error_code E;
    std::filesystem::remove(Ruta, E);
  }
};

// --- Cells ------------------------------------------------------------------------------------

class TFormatos {
public:
  explicit TFormatos(lxw_workbook *Libro) : Libro(Libro) {}
  // Gives one lxw_format per distinct look: a linear search compares the whole style, and a new
  // format is made only when none matches. The default look gives null, which libxlsxwriter takes
  // as no format. The workbook owns the formats, so these pointers are valid only until
  // workbook_close.
  lxw_format *De(const TEstiloCeldaXls &E) {
    if (E == TEstiloCeldaXls{})
      return nullptr;
    for (auto &[Estilo, F] : Hechos)
      if (Estilo == E)
        return F;
    lxw_format *F = workbook_add_format(Libro);
    if (E.Negrita)
      format_set_bold(F);
    if (E.Cursiva)
      format_set_italic(F);
    // Zero is black, a real colour, so only negative values mean the default.
    if (E.ColorTexto >= 0)
      format_set_font_color(F, Rgb(E.ColorTexto));
    if (E.ColorFondo >= 0)
      format_set_bg_color(F, Rgb(E.ColorFondo));
    if (E.Bordes)
      format_set_border(F, LXW_BORDER_MEDIUM);
    if (E.Centrado)
      format_set_align(F, LXW_ALIGN_CENTER);
    if (!E.FormatoNumero.empty())
      format_set_num_format(F, E.FormatoNumero.c_str());
    Hechos.emplace_back(E, F);
    return F;
  }

private:
  lxw_workbook *Libro;
  std::vector<std::pair<TEstiloCeldaXls, lxw_format *>> Hechos;
};

// Chooses the cell type from the value and raises EExcel on any library error. The book counts
// from 1 and the library from 0, so B3, row 3 and column 2, is written at (2, 1). An empty value
// with a format still writes a blank cell, or its borders and background would be lost.
void EscribirCelda(lxw_worksheet *H, int32_t Fila, int32_t Columna, const Variant &V, lxw_format *F) {
  lxw_row_t R = static_cast<lxw_row_t>(Fila - 1);
  lxw_col_t C = static_cast<lxw_col_t>(Columna - 1);
  lxw_error E = LXW_NO_ERROR;
  if (V.EsVacio() || V.EsNulo())
    E = F ? worksheet_write_blank(H, R, C, F) : LXW_NO_ERROR;
  else if (V.GetTipo() == TTipoVar::Boolean)
    E = worksheet_write_boolean(H, R, C, V.RawInt() != 0, F);
  else if (V.EsNumero() && std::isfinite(V.ComoDouble()))
    E = worksheet_write_number(H, R, C, V.ComoDouble(), F);
  else {
    // Infinities and NaN also land here, as a number cell cannot hold them.
    std::string S = V.ComoTexto();
    if (S.size() > MaxLargoTextoCelda)
      S.resize(MaxLargoTextoCelda);
    E = worksheet_write_string(H, R, C, S.c_str(), F);
  }
  if (E != LXW_NO_ERROR)
    Fallo(lxw_strerror(E));
}

// --- Drawings --------------------------------------------------------------------------------------

constexpr double EmuPorPunto = 12700;

// Points to EMU, the whole-number unit of DrawingML: 0.75 points is 9525. Negative values become
// 0, so a shape beyond the sheet's top or left edge is placed on that edge.
int64_t Emu(double Puntos) { return std::llround(std::max(0.0, Puntos) * EmuPorPunto); }

struct TCaja {
  double X1, Y1, X2, Y2;
};

// The smallest box around the points, whatever their order: (10, 40) and (30, 20) give 10, 20, 30,
// 40.
TCaja CajaDe(const TFiguraXls &F) {
  // The box starts inside out, so the first point sets all four sides.
  TCaja C{1e300, 1e300, -1e300, -1e300};
  for (auto [X, Y] : F.Puntos) {
    C.X1 = std::min(C.X1, X);
    C.Y1 = std::min(C.Y1, Y);
    C.X2 = std::max(C.X2, X);
    C.Y2 = std::max(C.Y2, Y);
  }
  // Without points the starting values would remain, far too large for Emu to round to an integer.
  if (F.Puntos.empty())
    C = {0, 0, 0, 0};
  return C;
}

// Office's pattern numbers to DrawingML's preset names.
const char *Trama(int32_t N) {
  // The listed numbers are those that TExcelDib stores for its hatches; any other gives a
  // half-tone.
  switch (N) {
  case 13: return "dkHorz";
  case 14: return "dkVert";
  case 25: return "wdDnDiag";
  case 26: return "wdUpDiag";
  case 34: return "lgGrid";
  case 41: return "openDmnd";
  default: return "pct50";
  }
}

// N must be an element that takes a colour, such as a:solidFill or a:fgClr. pugixml copies the
// string, so the temporary from Hex may go at the end of the statement.
void Color(pugi::xml_node N, int32_t C) { N.append_child("a:srgbClr").append_attribute("val") = Hex(C).c_str(); }

// The box's corner and size as the elements Off and Ext of Padre.
void Caja(pugi::xml_node Padre, const char *Off, const char *Ext, const TCaja &C) {
  pugi::xml_node O = Padre.append_child(Off);
  O.append_attribute("x") = Emu(C.X1);
  O.append_attribute("y") = Emu(C.Y1);
  pugi::xml_node E = Padre.append_child(Ext);
  E.append_attribute("cx") = Emu(C.X2 - C.X1);
  E.append_attribute("cy") = Emu(C.Y2 - C.Y1);
}

// A box has no negative size, so the direction of a line is kept in the flips, which are written
// only when set.
void Xfrm(pugi::xml_node SpPr, const TCaja &C, bool InvH = false, bool InvV = false) {
  pugi::xml_node X = SpPr.append_child("a:xfrm");
  if (InvH)
    X.append_attribute("flipH") = "1";
  if (InvV)
    X.append_attribute("flipV") = "1";
  Caja(X, "a:off", "a:ext", C);
}

void Linea(pugi::xml_node SpPr, const TFiguraXls &F) {
  pugi::xml_node Ln = SpPr.append_child("a:ln");
  if (!F.Formato) {
    // The spreadsheet's default outline: thin and black.
    Ln.append_attribute("w") = Emu(0.75);
    Color(Ln.append_child("a:solidFill"), 0);
    return;
  }
  if (!F.LineaVisible) {
    Ln.append_child("a:noFill");
    return;
  }
  // The schema fixes the order inside a:ln: the fill comes before the dash.
  Ln.append_attribute("w") = Emu(F.GrosorLinea);
  Color(Ln.append_child("a:solidFill"), F.ColorLinea);
  Ln.append_child("a:prstDash").append_attribute("val") = F.LineaGuiones ? "dash" : "solid";
}

void Relleno(pugi::xml_node SpPr, const TFiguraXls &F) {
  // The absence of a fill is written out instead of left to the reading program.
  if (!F.Formato || F.Relleno == TFiguraXls::rxNinguno) {
    SpPr.append_child("a:noFill");
  } else if (F.Relleno == TFiguraXls::rxSolido) {
    Color(SpPr.append_child("a:solidFill"), F.ColorRelleno);
  } else {
    pugi::xml_node P = SpPr.append_child("a:pattFill");
    P.append_attribute("prst") = Trama(F.Trama);
    // The hatch itself is black; the figure's own colour lies behind it.
    Color(P.append_child("a:fgClr"), 0);
    Color(P.append_child("a:bgClr"), F.ColorFondoTrama);
  }
}

// Writes the identity that every shape needs. The element named by Cnv must follow xdr:cNvPr, and
// Id must be unique within the drawing.
void Nombrar(pugi::xml_node Nv, const char *Cnv, int Id, const std::string &Nombre, bool TxBox = false) {
  pugi::xml_node C = Nv.append_child("xdr:cNvPr");
  C.append_attribute("id") = Id;
  C.append_attribute("name") = Nombre.c_str();
  pugi::xml_node S = Nv.append_child(Cnv);
  if (TxBox)
    S.append_attribute("txBox") = "1";
}

// Appends one shape to Padre, an anchor or the group. A line with two points becomes a connector;
// the rest become an xdr:sp with a rectangle or a free path as its geometry. The children are
// added in the order the schema demands: names, then properties, then text.
void Figura(pugi::xml_node Padre, const TFiguraXls &F, int Id) {
  TCaja C = CajaDe(F);
  std::string N = Rtl::IntToStr(Id);
  if (F.Tipo == TFiguraXls::fxLinea && F.Puntos.size() == 2) {
    pugi::xml_node Sp = Padre.append_child("xdr:cxnSp");
    Sp.append_attribute("macro") = "";
    Nombrar(Sp.append_child("xdr:nvCxnSpPr"), "xdr:cNvCxnSpPr", Id, "Line " + N);
    pugi::xml_node SpPr = Sp.append_child("xdr:spPr");
    // From (10, 40) to (30, 20) the box is 10, 20, 30, 40 and only the second test holds. The
    // preset line falls from top left to bottom right, so flipV makes it rise from bottom left to
    // top right.
    Xfrm(SpPr, C, F.Puntos[0].first > F.Puntos[1].first, F.Puntos[0].second > F.Puntos[1].second);
    SpPr.append_child("a:prstGeom").append_attribute("prst") = "line";
    Linea(SpPr, F);
    return;
  }
  pugi::xml_node Sp = Padre.append_child("xdr:sp");
  Sp.append_attribute("macro") = "";
  Sp.append_attribute("textlink") = "";
  bool EsTexto = F.Tipo == TFiguraXls::fxTexto;
  Nombrar(Sp.append_child("xdr:nvSpPr"), "xdr:cNvSpPr", Id,
          (EsTexto ? "TextBox " : F.Tipo == TFiguraXls::fxRectangulo ? "Rectangle " : "Freeform ") + N, EsTexto);
  pugi::xml_node SpPr = Sp.append_child("xdr:spPr");
  Xfrm(SpPr, C);
  if (F.Tipo == TFiguraXls::fxPolilinea) {
    pugi::xml_node G = SpPr.append_child("a:custGeom");
    // The children of a:custGeom have a fixed order: these lists, left empty, then a:rect, then
    // a:pathLst.
    for (const char *E : {"a:avLst", "a:gdLst", "a:ahLst", "a:cxnLst"})
      G.append_child(E);
    pugi::xml_node R = G.append_child("a:rect");
    for (const char *A : {"l", "t", "r", "b"})
      R.append_attribute(A) = A[0] == 'l' || A[0] == 't' ? "0" : (A[0] == 'r' ? "r" : "b");
    pugi::xml_node Path = G.append_child("a:pathLst").append_child("a:path");
    // The path's own size equals the box in EMU, so its coordinates are not scaled. They count
    // from the box's corner: with the corner at (10, 20), the point (30, 40) is written as 254000,
    // 254000.
    Path.append_attribute("w") = Emu(C.X2 - C.X1);
    Path.append_attribute("h") = Emu(C.Y2 - C.Y1);
    bool Primero = true;
    for (auto [X, Y] : F.Puntos) {
      // No closing element is written, so the outline is closed only if the last point repeats the
      // first.
      pugi::xml_node Pt = Path.append_child(Primero ? "a:moveTo" : "a:lnTo").append_child("a:pt");
      Pt.append_attribute("x") = Emu(X - C.X1);
      Pt.append_attribute("y") = Emu(Y - C.Y1);
      Primero = false;
    }
  } else {
    SpPr.append_child("a:prstGeom").append_attribute("prst") = "rect";
  }
  if (EsTexto) {
    // Text boxes ignore the line and fill of the figure. The margins below are zero, so the text
    // has the whole box to itself.
    SpPr.append_child("a:noFill");
    SpPr.append_child("a:ln").append_child("a:noFill");
    pugi::xml_node Tx = Sp.append_child("xdr:txBody");
    pugi::xml_node B = Tx.append_child("a:bodyPr");
    for (const char *M : {"lIns", "tIns", "rIns", "bIns"})
      B.append_attribute(M) = "0";
    B.append_attribute("wrap") = "square";
    B.append_attribute("anchor") = F.AlineacionV < 0 ? "t" : F.AlineacionV > 0 ? "b" : "ctr";
    Tx.append_child("a:lstStyle");
    // One paragraph per line; a blank line in the middle keeps its own, so "A\n\nB" gives three.
    std::istringstream Lineas(F.Texto);
    for (std::string L; std::getline(Lineas, L);) {
      pugi::xml_node P = Tx.append_child("a:p");
      P.append_child("a:pPr").append_attribute("algn") = F.AlineacionH < 0 ? "l" : F.AlineacionH > 0 ? "r" : "ctr";
      pugi::xml_node R = P.append_child("a:r");
      pugi::xml_node Pr = R.append_child("a:rPr");
      Pr.append_attribute("lang") = "es-ES";
      // Sizes are in hundredths of a point: 10.5 becomes 1050. The clamp keeps the result between
      // 100 and 40000.
      Pr.append_attribute("sz") = static_cast<int>(std::lround(std::clamp(F.TamanoFuente, 1.0, 400.0) * 100));
      Pr.append_attribute("b") = F.FuenteNegrita ? "1" : "0";
      Pr.append_attribute("i") = F.FuenteCursiva ? "1" : "0";
      Color(Pr.append_child("a:solidFill"), F.ColorFuente);
      Pr.append_child("a:latin").append_attribute("typeface") = F.Fuente.c_str();
      // pugixml escapes the text on saving, so & and < may appear in it.
      R.append_child("a:t").text() = L.c_str();
    }
  } else {
    // The fill must come before the outline in xdr:spPr, so these two calls cannot be swapped.
    Relleno(SpPr, F);
    Linea(SpPr, F);
  }
}

std::string Dibujo(const THojaXls &Hoja) {
  pugi::xml_document Doc;
  pugi::xml_node D = Doc.append_child(pugi::node_declaration);
  D.append_attribute("version") = "1.0";
  D.append_attribute("encoding") = "UTF-8";
  D.append_attribute("standalone") = "yes";
  pugi::xml_node Raiz = Doc.append_child("xdr:wsDr");
  Raiz.append_attribute("xmlns:xdr") = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
  Raiz.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
  // Absolute anchors hold a position on the sheet and not a cell, so row heights and column widths
  // do not move the drawing.
  auto Anclar = [&](const TCaja &C) {
    pugi::xml_node A = Raiz.append_child("xdr:absoluteAnchor");
    Caja(A, "xdr:pos", "xdr:ext", C);
    return A;
  };
  // Number 1 is kept for the group, so the figures count from 2 in either branch.
  int Id = 2;
  // A lone figure is anchored by itself even when the sheet asks for a group.
  if (Hoja.Agrupada && Hoja.Figuras.size() > 1) {
    TCaja T{1e300, 1e300, -1e300, -1e300};
    for (const TFiguraXls &F : Hoja.Figuras) {
      TCaja C = CajaDe(F);
      T = {std::min(T.X1, C.X1), std::min(T.Y1, C.Y1), std::max(T.X2, C.X2), std::max(T.Y2, C.Y2)};
    }
    pugi::xml_node A = Anclar(T);
    pugi::xml_node G = A.append_child("xdr:grpSp");
    Nombrar(G.append_child("xdr:nvGrpSpPr"), "xdr:cNvGrpSpPr", 1, "Group 1");
    // The children keep their own coordinates: the group's frame is their frame.
    pugi::xml_node X = G.append_child("xdr:grpSpPr").append_child("a:xfrm");
    Caja(X, "a:off", "a:ext", T);
    Caja(X, "a:chOff", "a:chExt", T);
    for (const TFiguraXls &F : Hoja.Figuras)
      Figura(G, F, Id++);
    // xdr:clientData is required, and must be the last child of the anchor.
    A.append_child("xdr:clientData");
  } else {
    for (const TFiguraXls &F : Hoja.Figuras) {
      pugi::xml_node A = Anclar(CajaDe(F));
      Figura(A, F, Id++);
      A.append_child("xdr:clientData");
    }
  }
  std::ostringstream S;
  // Raw output adds no indentation or line breaks between the elements.
  Doc.save(S, "", pugi::format_raw);
  return S.str();
}

// --- The package -------------------------------------------------------------------------------------

std::string Leer(zip_t *Z, const std::string &Nombre) {
  // A part that is absent from the archive raises EExcel with its name.
  zip_file_t *F = zip_fopen(Z, Nombre.c_str(), 0);
  if (!F)
    Fallo(Nombre);
  std::string R;
  char B[65536];
  for (zip_int64_t N; (N = zip_fread(F, B, sizeof B)) > 0;)
    R.append(B, static_cast<size_t>(N));
  zip_fclose(F);
  return R;
}

// The archive keeps the buffers until it is closed.
void Poner(zip_t *Z, std::vector<std::unique_ptr<std::string>> &Buferes, const std::string &Nombre,
           std::string Datos) {
  // Each text sits in its own allocation because libzip keeps the address: when the vector grows
  // it moves the pointers, not the characters.
  Buferes.push_back(std::make_unique<std::string>(std::move(Datos)));
  // The final 0 tells libzip not to free the buffer, which stays with Buferes.
  zip_source_t *S = zip_source_buffer(Z, Buferes.back()->data(), Buferes.back()->size(), 0);
  if (!S || zip_file_add(Z, Nombre.c_str(), S, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    // zip_file_add takes over the source only when it succeeds; after a failure it still has to be
    // freed here.
    if (S)
      zip_source_free(S);
    Fallo(Nombre);
  }
}

// Runs on the finished file, after workbook_close. Changes are only queued until zip_close writes
// them, so a failure before that leaves the file as it was.
void AgregarDibujos(const std::string &Ruta, const TLibroXls &Libro) {
  int Error = 0;
  zip_t *Z = zip_open(Ruta.c_str(), 0, &Error);
  if (!Z)
    Fallo(Ruta);
  // Declared outside the try block because the texts must live until zip_close has read them.
  std::vector<std::unique_ptr<std::string>> Buferes;
  try {
    // The content types are read once, gather an entry per drawing in memory, and are put back
    // once after the loop.
    std::string Tipos = Leer(Z, "[Content_Types].xml");
    int Dibujos = 0;
    for (int32_t I = 1; I <= Libro.ContadorHojas(); ++I) {
      const THojaXls &H = *Libro.Hoja(I);
      if (H.Figuras.empty())
        continue;
      ++Dibujos;
      // Sheets and drawings are numbered apart: with figures on sheets 1 and 3 only, sheet3.xml is
      // linked to drawing2.xml.
      std::string N = Rtl::IntToStr(Dibujos), Hoja = "xl/worksheets/sheet" + Rtl::IntToStr(I) + ".xml";
      std::string Xml = Leer(Z, Hoja);
      size_t Fin = Xml.rfind("</worksheet>");
      if (Fin == std::string::npos)
        Fallo(Hoja);
      // The drawing element has to follow the cells, merged ranges and page settings, so it goes
      // just before the closing tag.
      Xml.insert(Fin, "<drawing r:id=\"rIdDibujo1\"/>");
      if (Xml.find("xmlns:r=") == std::string::npos) {
        size_t Raiz = Xml.find("<worksheet");
        // 10 is the length of "<worksheet", so the declaration goes right after the tag's name.
        // Without it the prefix of r:id would be undefined and the XML invalid.
        Xml.insert(Raiz + 10,
                   " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
      }
      Poner(Z, Buferes, Hoja, std::move(Xml));
      // The cells and merged ranges written before need no relationships, so this part holds just
      // the drawing's. Its Id must match the r:id inserted in the sheet.
      Poner(Z, Buferes, "xl/worksheets/_rels/sheet" + Rtl::IntToStr(I) + ".xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rIdDibujo1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
            "Target=\"../drawings/drawing" + N + ".xml\"/></Relationships>");
      Poner(Z, Buferes, "xl/drawings/drawing" + N + ".xml", Dibujo(H));
      size_t Cierre = Tipos.rfind("</Types>");
      if (Cierre == std::string::npos)
        Fallo("[Content_Types].xml");
      Tipos.insert(Cierre, "<Override PartName=\"/xl/drawings/drawing" + N +
                               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>");
    }
    if (Dibujos > 0)
      Poner(Z, Buferes, "[Content_Types].xml", std::move(Tipos));
  } catch (...) {
    // Drops the queued changes and frees the archive without touching the file.
    zip_discard(Z);
    throw;
  }
  if (zip_close(Z) < 0) {
    // After a failed close the archive is still open. Its message must be copied before
    // zip_discard frees it.
    std::string Motivo = zip_strerror(Z);
    zip_discard(Z);
    Fallo(Motivo);
  }
}

} // namespace

// Sheets are added in the book's order, which gives them the sheet1.xml, sheet2.xml names that
// AgregarDibujos counts on.
std::string EscribirLibroXlsx(const TLibroXls &Libro) {
  // Declared first, so the file is removed last, on success and on an exception alike.
  TTemporal Temporal;
  lxw_workbook *W = workbook_new(Temporal.Ruta.c_str());
  if (!W)
    Fallo(Temporal.Ruta);
  TFormatos Formatos(W);
  try {
    for (int32_t I = 1; I <= Libro.ContadorHojas(); ++I) {
      const THojaXls &H = *Libro.Hoja(I);
      lxw_worksheet *S = workbook_add_worksheet(W, H.GetNombre().c_str());
      if (!S)
        Fallo(H.GetNombre());
      // Merged ranges go before the cells: worksheet_merge_range writes an empty text in the first
      // cell and blanks in the rest, which would erase values already written. The look comes from
      // the top left cell. The library refuses a range of a single cell, and that fails the whole
      // book.
      for (const TRangoXls &R : H.GetCombinadas()) {
        const TEstiloCeldaXls *E = H.Estilo(R.Fila1, R.Columna1);
        if (worksheet_merge_range(S, static_cast<lxw_row_t>(R.Fila1 - 1), static_cast<lxw_col_t>(R.Columna1 - 1),
                                  static_cast<lxw_row_t>(R.Fila2 - 1), static_cast<lxw_col_t>(R.Columna2 - 1), "",
                                  E ? Formatos.De(*E) : nullptr) != LXW_NO_ERROR)
          Fallo(H.GetNombre());
      }
      for (const auto &[Pos, Celda] : H.GetCeldas())
        EscribirCelda(S, Pos.first, Pos.second, Celda.Valor, Formatos.De(Celda.Estilo));
      if (I == Libro.GetActiva())
        worksheet_activate(S);
    }
  } catch (...) {
    // workbook_close is also what frees the workbook, so it is called although the result is
    // discarded.
    workbook_close(W);
    throw;
  }
  // W and the formats made from it are gone after this call, even when it reports an error.
  lxw_error E = workbook_close(W);
  if (E != LXW_NO_ERROR)
    Fallo(lxw_strerror(E));
  AgregarDibujos(Temporal.Ruta, Libro);
  // The stream is declared after Temporal, so it is closed before the file is removed.
  std::ifstream F(Temporal.Ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}
