// ExportDXF.h - the DXF writer: a drawing device that turns the ordinary
// drawing of cutting patterns into DXF text.
//
// Every pattern becomes a block that references the blocks of its material,
// its pieces and their contours, each defined once however often it is used;
// the entities section holds one reference per pattern at the place the
// caller sets in Insercion. The text comes from eleven templates beside the
// program (dxf/Plantilla*.txt) whose tokens ("#ID", "#CAPA", ...) are filled
// in; the file is written in Windows-1252, numbers always with '.'.
#pragma once

#include "geometry/Dibujo.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The text after "Dibujo DXF generado con" below the first pattern; empty
// unless the program supplies one.
extern std::string CreditoDXF;
// Where the templates are read from; empty means the program's dxf folder.
extern std::string CarpetaPlantillasDXF;

class TDXFFile : public TDibujo {
public:
  // Reads the templates (EVix naming the first one that cannot be read) and
  // prepares the header with the job's units and the layer table.
  TDXFFile(TVix *Vix, const std::string &FileName);

  // One pattern as a block, referenced at Insercion from the entities section.
  void Patron(TPatron *P) override;
  // Completes the header with the extents, the block table, the blocks and
  // the entities, and saves the file.
  void Exportar(double XExt, double YExt);
  // The whole document as it stands (complete after Exportar).
  const std::string &GetDocumento() const { return Documento; }

  TRPoint Insercion;

  using TDibujo::Circulo;
  using TDibujo::Linea;
  using TDibujo::Poligono;
  using TDibujo::Rectangulo;
  void Linea(double X1, double Y1, double X2, double Y2) override;
  void Arco(double Cx, double Cy, double X1, double Y1, double X2, double Y2, double Radio, double AngIni,
            double AngInc) override;
  void Rectangulo(double X1, double Y1, double X2, double Y2) override;
  void Circulo(double Cx, double Cy, double Radio) override;
  void Poligono(const ARPoint &Puntos, const TRPoint &Offset, const TTrMat &M, const TRRect &R, bool Relleno,
                TTipoTopol Topol) override;
  void Sobrante(double X1, double Y1, double X2, double Y2) override;
  void Etiqueta(TEtiqueta *Eti, const AString &Lineas) override;
  void DravoPieza(TPieza *P, double X, double Y, bool Rotada) override;
  void Forma(TForma *F, const TRPoint &Offset, const TTrMat &M) override;
  void Contorno(TContorno *C, const TRPoint &Offset, const TTrMat &M) override;
  void Material(TMaterial *M, const float *Refilados) override;

  // The pieces of the writer, open for the drawings that call them.
  std::string NextID();
  std::string Capa() const;
  void AddEntity(const std::string &E);
  void IniPolyLine(int32_t N, int32_t Indicador);
  void Vertice(double X, double Y, double Bulge);
  void FinPolyLine();
  float TextH(const std::string &S) const;
  void Texto(const std::string &S, double X, double Y, double H, int32_t JH);
  void EtiquetaPatron(const std::string &S, bool Primero);
  std::string BlqDef(const std::string &Capa, const std::string &Nombre, const std::string &Desc);
  std::string BlqRef(const std::string &Nombre, double X, double Y, double Rot, double SclX, double SclY);
  std::string GetRecCapa(const std::string &ID, const std::string &Nombre, int32_t Color) const;
  std::string GetRecBloque(const std::string &ID, const std::string &Nombre) const;

private:
  using TDibujo::Texto;
  enum TPlantilla { plLinea, plCirculo, plSolido, plTexto, plPolilinea, plBloque, plRefBloque, plVertice,
                    plCapa, plRegBloque, NumPlantillas };
  void LeerPlantilla(const std::string &Nombre, std::string &Texto);
  bool Definido(const std::string &Nombre) const;
  // Lists the block, fills its entities and appends it to Seccion.
  void CerrarBloque(const std::string &Nombre, std::string &Bloque, const std::string &Entidades,
                    std::string &Seccion);

  std::string Documento;
  std::string Plantillas[NumPlantillas];
  std::string SecPiezas, SecMateriales, SecContornos, SecPatrones, SecEntidades;
  std::string ListaPiezas, ListaMaterial, ListaPatron;
  std::string Polilinea, TextoVertices;
  std::string NombrePieza;
  std::string Archivo;
  uint32_t Handle = 2730;
  int32_t NumVertices = 0;
  int32_t ContadorFiguras = 0;
  double LargoMaterial = 0, AnchoMaterial = 0;
  std::vector<std::string> Bloques; // in order of definition
  std::set<std::string> Definidos;  // the same names upper-cased, for the look-up
  bool ModoPolilinea = false;
  bool CreditoEscrito = false;
};
