// Entorno.h - the program settings record TEntorno, 768 bytes at fixed offsets.
//
// The record is kept as its byte image: the same bytes go to the settings store
// and to environment files, so the offsets below are the format. Every field
// is read and written little-endian, whatever the host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum TEstadoVentana : uint8_t { evNormal = 0, evMinimizado = 1, evMaximizado = 2 };

// One tool bar of the record: 9 packed bytes.
struct TBarraEntorno {
  bool Visible = true;
  int32_t Izquierda = 0;
  int32_t Arriba = 0;
};

class TEntorno {
public:
  static constexpr size_t Tamano = 768;
  static constexpr int NumBarras = 6;
  static constexpr int NumColores = 18;
  static constexpr int NumVistas = 16;
  static constexpr int NumRejillas = 5;

  // Screen size and folders that the defaults depend on.
  struct TContexto {
    int32_t AnchoPantalla = 1024;
    int32_t AltoPantalla = 768;
    std::string MyDocumentsPath;
    bool IdiomaNoEspanol = false;
  };

  TEntorno() = default;

  // All bytes 0, then the defaults of each field.
  void EntornoPorDefecto(const TContexto &Contexto);
  // Copies up to 768 stored bytes over the record (a shorter value keeps the
  // tail as it is), then clamps every field into its range.
  void AsignarBytes(const std::string &Datos);
  // Brings every field back into its range: a damaged store must not leave a
  // window state, a fill pattern or a thread count the program cannot use.
  void Sanear(const TContexto &Contexto);

  const std::array<uint8_t, Tamano> &Bytes() const { return Datos; }
  std::string ComoTexto() const { return std::string(reinterpret_cast<const char *>(Datos.data()), Datos.size()); }

#define DRAVO_CAMPO(Tipo, Nombre, Offset)                                                                   \
  Tipo Get##Nombre() const { return Leer<Tipo>(Offset); }                                                  \
  void Set##Nombre(Tipo Valor) { Escribir<Tipo>(Offset, Valor); }
  DRAVO_CAMPO(uint8_t, EstadoHija, 0)
  DRAVO_CAMPO(uint8_t, EstadoPrincipal, 1)
  DRAVO_CAMPO(int32_t, Izquierda, 4)
  DRAVO_CAMPO(int32_t, Arriba, 8)
  DRAVO_CAMPO(int32_t, Ancho, 12)
  DRAVO_CAMPO(int32_t, Alto, 16)
  DRAVO_CAMPO(int32_t, AnchoHija, 20)
  DRAVO_CAMPO(int32_t, AltoHija, 24)
  DRAVO_CAMPO(bool, BarraEstado, 28)
  DRAVO_CAMPO(bool, BarrasHerramientas, 29)
  DRAVO_CAMPO(bool, Inspectores, 84)
  DRAVO_CAMPO(int32_t, RellenoSobrante, 160)
  DRAVO_CAMPO(int32_t, AnchoLinea, 164)
  DRAVO_CAMPO(double, AnchoBarra, 424)
  DRAVO_CAMPO(int32_t, AnchoInspector, 436)
  DRAVO_CAMPO(bool, RealVsOrden, 440)
  DRAVO_CAMPO(bool, OcultarAnuladas, 441)
  DRAVO_CAMPO(int32_t, ConsolaIzquierda, 468)
  DRAVO_CAMPO(int32_t, ConsolaArriba, 472)
  DRAVO_CAMPO(int32_t, ConsolaAncho, 476)
  DRAVO_CAMPO(int32_t, ConsolaAlto, 480)
  DRAVO_CAMPO(uint8_t, Idioma, 484)
  DRAVO_CAMPO(bool, InspectoresDerecha, 760)
  DRAVO_CAMPO(bool, SinMiniaturas, 761)
  DRAVO_CAMPO(int32_t, Procesadores, 764)
#undef DRAVO_CAMPO

  // Tool bar I, 0 to 5.
  TBarraEntorno GetBarra(int I) const;
  void SetBarra(int I, const TBarraEntorno &Barra);
  // Colour I, 1 to 18 (0x00BBGGRR or a system colour with high byte 0xFF).
  uint32_t GetColor(int I) const { return Leer<uint32_t>(88 + 4 * (I - 1)); }
  void SetColor(int I, uint32_t Valor) { Escribir<uint32_t>(88 + 4 * (I - 1), Valor); }
  // Grid I by its Tag, 0 to 4.
  bool GetOcultarTotales(int I) const { return Datos[442 + I] != 0; }
  void SetOcultarTotales(int I, bool Valor) { Datos[442 + I] = Valor; }
  bool GetOcultarCategorias(int I) const { return Datos[447 + I] != 0; }
  void SetOcultarCategorias(int I, bool Valor) { Datos[447 + I] = Valor; }
  // Sheet or inspector view I, 0 to 15.
  bool GetVistaOculta(int I) const { return Datos[452 + I] != 0; }
  void SetVistaOculta(int I, bool Valor) { Datos[452 + I] = Valor; }
  // Folders: UTF-8 here, a length byte and Windows-1252 bytes in the record.
  std::string GetCarpetaVixorios() const { return LeerCarpeta(168); }
  void SetCarpetaVixorios(const std::string &Valor) { EscribirCarpeta(168, Valor); }
  std::string GetCarpetaTeskal() const { return LeerCarpeta(504); }
  void SetCarpetaTeskal(const std::string &Valor) { EscribirCarpeta(504, Valor); }

private:
  template <typename T> T Leer(size_t Offset) const;
  template <typename T> void Escribir(size_t Offset, T Valor);
  std::string LeerCarpeta(size_t Offset) const;
  void EscribirCarpeta(size_t Offset, const std::string &Valor);

  std::array<uint8_t, Tamano> Datos{};
};
