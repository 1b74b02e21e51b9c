// LibroXLS.cpp - the least BIFF8 workbook the spreadsheet programs accept:
// workbook globals (code page, window, fonts, the number formats of its
// cells, the standard cell formats, the Normal style, one sheet entry) and
// one worksheet of text and number cells, stored as the stream "Workbook" of
// a version 3 compound file with 512-byte sectors.
#include "reports/LibroXLS.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace {

void Pon16(std::string &S, uint32_t V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>((V >> 8) & 0xFF);
}
void Pon32(std::string &S, uint32_t V) {
  Pon16(S, V & 0xFFFF);
  Pon16(S, V >> 16);
}
void Fija32(std::string &S, size_t En, uint32_t V) {
  for (int I = 0; I < 4; ++I)
    S[En + size_t(I)] = static_cast<char>((V >> (8 * I)) & 0xFF);
}

void Registro(std::string &Flujo, uint16_t Tipo, const std::string &Datos) {
  Pon16(Flujo, Tipo);
  Pon16(Flujo, static_cast<uint32_t>(Datos.size()));
  Flujo += Datos;
}

// A string as BIFF8 writes it: its length in characters (one or two bytes),
// the flag of 16-bit characters, then UTF-16LE.
std::string CadenaBiff(const QString &T, bool LargoDe16) {
  std::string S;
  if (LargoDe16)
    Pon16(S, static_cast<uint32_t>(T.size()));
  else
    S += static_cast<char>(T.size());
  S += '\x01';
  for (QChar C : T)
    Pon16(S, C.unicode());
  return S;
}

// At most N UTF-16 units, never splitting a surrogate pair.
QString Cortar(QString T, qsizetype N) {
  if (T.size() <= N)
    return T;
  if (T.at(N - 1).isHighSurrogate())
    --N;
  return T.left(N);
}

std::string Bof(uint16_t Clase) {
  std::string D;
  Pon16(D, 0x0600); // BIFF8
  Pon16(D, Clase);
  Pon16(D, 0x0DBB); // build and year of the format's writers
  Pon16(D, 0x07CC);
  Pon32(D, 0);
  Pon32(D, 0x00000006);
  return D;
}

std::string Fuente() {
  std::string D;
  Pon16(D, 200); // 10 points, in twentieths
  Pon16(D, 0);   // no attributes
  Pon16(D, 0x7FFF);
  Pon16(D, 400); // normal weight
  Pon16(D, 0);
  D += '\0'; // underline
  D += '\0'; // family
  D += '\0'; // character set
  D += '\0';
  return D + CadenaBiff(QStringLiteral("Arial"), false);
}

// A cell format (XF); Numero the number format, 0 General.
std::string Formato(bool DeEstilo, uint16_t Numero = 0) {
  std::string D;
  Pon16(D, 0);      // font
  Pon16(D, Numero); // number format
  Pon16(D, DeEstilo ? 0xFFF5 : 0x0001); // style format, or a cell format of the Normal style, locked
  Pon16(D, 0x0020);                      // bottom alignment
  Pon16(D, Numero ? 0x0400 : 0);         // a cell's own number format is marked as used
  Pon32(D, 0);
  Pon32(D, 0);
  Pon16(D, 0x20C0); // automatic colours
  return D;
}

// Number formats of the file's own start at 164; their cell formats follow
// the sixteen standard ones.
constexpr uint16_t PrimerFormatoNumero = 164, PrimerFormatoCelda = 16;

// A cell as written: a number with its format, or a text.
struct TCeldaXLS {
  bool EsNumero = false;
  double Valor = 0;
  uint16_t Formato = 0; // index among the file's own number formats
};

std::string Libro(const std::vector<std::vector<std::string>> &Filas, const QString &Hoja,
                  const TAfijosNumero &Afijos, size_t FilasTexto) {
  // Cells that read as numbers, and the number formats they need, in order of use.
  std::vector<std::string> Formatos;
  std::map<std::string, uint16_t> IndiceFormato;
  std::vector<std::vector<TCeldaXLS>> Celdas(Filas.size());
  for (size_t R = FilasTexto; R < Filas.size(); ++R) {
    Celdas[R].resize(Filas[R].size());
    for (size_t C = 0; C < Filas[R].size(); ++C) {
      TCeldaXLS &X = Celdas[R][C];
      std::string F;
      if (!NumeroDeTexto(Filas[R][C], Afijos, X.Valor, F))
        continue;
      auto [I, Nuevo] = IndiceFormato.emplace(F, static_cast<uint16_t>(Formatos.size()));
      if (Nuevo)
        Formatos.push_back(F);
      X.EsNumero = true;
      X.Formato = I->second;
    }
  }
  if (Formatos.size() > 4000)
    throw std::length_error("demasiados formatos de número");

  std::string F;
  Registro(F, 0x0809, Bof(0x0005));
  std::string D;
  Pon16(D, 1200); // strings are UTF-16
  Registro(F, 0x0042, D);
  D.clear();
  for (uint32_t V : {0u, 0u, 0x3000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u})
    Pon16(D, V);
  Registro(F, 0x003D, D); // the workbook window
  for (int I = 0; I < 5; ++I)
    Registro(F, 0x0031, Fuente());
  for (size_t I = 0; I < Formatos.size(); ++I) {
    D.clear();
    Pon16(D, PrimerFormatoNumero + static_cast<uint32_t>(I));
    D += CadenaBiff(QString::fromStdString(Formatos[I]), true);
    Registro(F, 0x041E, D);
  }
  for (int I = 0; I < 15; ++I)
    Registro(F, 0x00E0, Formato(true));
  Registro(F, 0x00E0, Formato(false)); // 15: the text cells' format
  for (size_t I = 0; I < Formatos.size(); ++I)
    Registro(F, 0x00E0, Formato(false, static_cast<uint16_t>(PrimerFormatoNumero + I)));
  D.clear();
  Pon16(D, 0x8000); // built-in style 0, Normal, on format 0
  D += '\0';
  D += '\xFF';
  Registro(F, 0x0293, D);
  D.clear();
  const size_t PosicionHoja = F.size() + 4;
  Pon32(D, 0); // the sheet's offset, set below
  Pon16(D, 0); // visible worksheet
  D += CadenaBiff(Hoja, false);
  Registro(F, 0x0085, D);
  Registro(F, 0x000A, {});

  Fija32(F, PosicionHoja, static_cast<uint32_t>(F.size()));
  Registro(F, 0x0809, Bof(0x0010));
  size_t Columnas = 0;
  for (const auto &Fila : Filas)
    Columnas = std::max(Columnas, Fila.size());
  D.clear();
  Pon32(D, 0);
  Pon32(D, static_cast<uint32_t>(Filas.size()));
  Pon16(D, 0);
  Pon16(D, static_cast<uint32_t>(Columnas));
  Pon16(D, 0);
  Registro(F, 0x0200, D);
  D.clear();
  for (uint32_t V : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u})
    Pon16(D, V);
  Registro(F, 0x023E, D); // the sheet window
  for (size_t R = 0; R < Filas.size(); ++R)
    for (size_t C = 0; C < Filas[R].size(); ++C) {
      if (Filas[R][C].empty())
        continue;
      D.clear();
      Pon16(D, static_cast<uint32_t>(R));
      Pon16(D, static_cast<uint32_t>(C));
      if (R < Celdas.size() && C < Celdas[R].size() && Celdas[R][C].EsNumero) {
        Pon16(D, PrimerFormatoCelda + Celdas[R][C].Formato);
        const uint64_t Bits = std::bit_cast<uint64_t>(Celdas[R][C].Valor);
        Pon32(D, static_cast<uint32_t>(Bits));
        Pon32(D, static_cast<uint32_t>(Bits >> 32));
        Registro(F, 0x0203, D); // NUMBER
        continue;
      }
      Pon16(D, 15);
      D += CadenaBiff(Cortar(QString::fromStdString(Filas[R][C]), 255), true);
      Registro(F, 0x0204, D); // LABEL
    }
  Registro(F, 0x000A, {});
  return F;
}

constexpr uint32_t SinSector = 0xFFFFFFFF, FinCadena = 0xFFFFFFFE, SectorFAT = 0xFFFFFFFD;
constexpr size_t Sector = 512, PorSectorFAT = Sector / 4, MaxSectoresFAT = 109;

std::string EntradaDirectorio(const char16_t *Nombre, uint8_t Tipo, uint32_t Hijo, uint32_t Inicio, uint32_t Tamano) {
  std::string E;
  size_t N = 0;
  for (; Nombre && Nombre[N]; ++N)
    Pon16(E, Nombre[N]);
  E.append(64 - E.size(), '\0');
  Pon16(E, Nombre ? static_cast<uint32_t>(2 * (N + 1)) : 0);
  E += static_cast<char>(Tipo);
  E += static_cast<char>(Nombre ? 1 : 0); // black in the directory's tree
  Pon32(E, SinSector);                    // no siblings
  Pon32(E, SinSector);
  Pon32(E, Hijo);
  E.append(16 + 4 + 8 + 8, '\0'); // class, state, times
  Pon32(E, Inicio);
  Pon32(E, Tamano);
  Pon32(E, 0);
  return E;
}

// The stream as the only one of a compound file: FAT sectors first, then the
// stream, then the directory.
std::string ArchivoCompuesto(std::string Flujo) {
  // Streams below 4096 bytes would live in the mini stream; padding after the
  // last record keeps the file to the one stream.
  if (Flujo.size() < 4096)
    Flujo.resize(4096, '\0');
  Flujo.resize((Flujo.size() + Sector - 1) / Sector * Sector, '\0');
  const size_t SectoresFlujo = Flujo.size() / Sector;
  size_t SectoresFAT = 1;
  while (SectoresFAT * PorSectorFAT < SectoresFAT + SectoresFlujo + 1)
    ++SectoresFAT;
  if (SectoresFAT > MaxSectoresFAT)
    throw std::length_error("el libro excede el tamaño del formato");
  const uint32_t PrimerFlujo = static_cast<uint32_t>(SectoresFAT);
  const uint32_t Directorio = PrimerFlujo + static_cast<uint32_t>(SectoresFlujo);

  std::string A;
  A += "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  A.append(16, '\0');
  Pon16(A, 0x003E);
  Pon16(A, 0x0003);
  Pon16(A, 0xFFFE);
  Pon16(A, 9); // 512-byte sectors
  Pon16(A, 6); // 64-byte mini sectors
  A.append(6, '\0');
  Pon32(A, 0); // directory sectors: always 0 in version 3
  Pon32(A, static_cast<uint32_t>(SectoresFAT));
  Pon32(A, Directorio);
  Pon32(A, 0);
  Pon32(A, 4096);
  Pon32(A, FinCadena); // no mini FAT
  Pon32(A, 0);
  Pon32(A, FinCadena); // no DIFAT sectors
  Pon32(A, 0);
  for (size_t I = 0; I < MaxSectoresFAT; ++I)
    Pon32(A, I < SectoresFAT ? static_cast<uint32_t>(I) : SinSector);

  std::string Fat;
  for (size_t I = 0; I < SectoresFAT; ++I)
    Pon32(Fat, SectorFAT);
  for (size_t I = 0; I < SectoresFlujo; ++I)
    Pon32(Fat, I + 1 < SectoresFlujo ? PrimerFlujo + static_cast<uint32_t>(I) + 1 : FinCadena);
  Pon32(Fat, FinCadena); // the directory's one sector
  while (Fat.size() < SectoresFAT * Sector)
    Pon32(Fat, SinSector);
  A += Fat;
  A += Flujo;
  A += EntradaDirectorio(u"Root Entry", 5, 1, FinCadena, 0);
  A += EntradaDirectorio(u"Workbook", 2, SinSector, PrimerFlujo, static_cast<uint32_t>(Flujo.size()));
  A += EntradaDirectorio(nullptr, 0, SinSector, 0, 0);
  A += EntradaDirectorio(nullptr, 0, SinSector, 0, 0);
  return A;
}

} // namespace

std::string LibroXLS(const std::vector<std::vector<std::string>> &Filas, const std::string &Hoja,
                     const TAfijosNumero &Afijos, size_t FilasTexto) {
  if (Filas.size() > 65536)
    throw std::length_error("más de 65536 filas");
  for (const auto &F : Filas)
    if (F.size() > 256)
      throw std::length_error("más de 256 columnas");
  QString Nombre;
  for (QChar C : QString::fromStdString(Hoja))
    if (!QStringLiteral("[]:*?/\\").contains(C) && C.unicode() >= 0x20)
      Nombre += C;
  Nombre = Cortar(Nombre.trimmed(), 31);
  if (Nombre.isEmpty())
    Nombre = QStringLiteral("Hoja1");
  return ArchivoCompuesto(Libro(Filas, Nombre, Afijos, FilasTexto));
}
