// Flujo.cpp - the typed value stream of job files, templates and reports.
//
// The extended precision numbers are converted by hand on their bits: long
// double is 80-bit only on some targets, and the files must not depend on it.
#include "model/Flujo.h"

#include "model/Texto.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <ostream>

namespace {

constexpr const char *MensajeLectura = "Error de lectura del flujo";
constexpr const char *MensajeEscritura = "Error de escritura del flujo";

// Extended precision layout: 64-bit mantissa with an explicit integer bit,
// then sign and a 15-bit exponent biased by 16383.
constexpr int SesgoExtendido = 16383;
constexpr int SesgoDouble = 1023;
constexpr uint16_t ExponenteEspecial = 0x7FFF;
constexpr uint64_t BitEntero = uint64_t{1} << 63;
constexpr uint64_t FraccionDouble = (uint64_t{1} << 52) - 1;
constexpr uint64_t InfinitoDouble = uint64_t{0x7FF} << 52;
constexpr uint64_t BitSilencioso = uint64_t{1} << 51;

// Currency amounts are stored times 10000; an integer found in their place is
// scaled, and one beyond this would not fit the 64 bits.
constexpr int64_t EscalaMoneda = 10000;
constexpr int64_t MaximoMoneda = std::numeric_limits<int64_t>::max() / EscalaMoneda;

constexpr size_t LargoMaximoCorto = 255;

// Rounds M * 2^-Descarte to an integer, half to even. Descarte is in [1, 64].
uint64_t RedondearDesplazado(uint64_t M, int Descarte) {
  const uint64_t Cociente = Descarte == 64 ? 0 : M >> Descarte;
  const uint64_t Resto = Descarte == 64 ? M : M & ((uint64_t{1} << Descarte) - 1);
  const uint64_t Mitad = uint64_t{1} << (Descarte - 1);
  if (Resto > Mitad || (Resto == Mitad && (Cociente & 1)))
    return Cociente + 1;
  return Cociente;
}

// A cursor over the image: every read checks the bounds before it touches a
// byte, and the reader only takes the new position once a whole value is read,
// so a failure never leaves it inside a value.
struct TCursor {
  std::string_view Datos;
  size_t Pos;

  size_t Restantes() const { return Datos.size() - Pos; }

  std::string_view Tomar(size_t Largo) {
    if (Largo > Restantes())
      throw EReadError();
    std::string_view Parte = Datos.substr(Pos, Largo);
    Pos += Largo;
    return Parte;
  }

  uint64_t TomarLE(int Bytes) {
    std::string_view Parte = Tomar(static_cast<size_t>(Bytes));
    uint64_t Valor = 0;
    for (int I = Bytes - 1; I >= 0; --I)
      Valor = (Valor << 8) | static_cast<uint8_t>(Parte[static_cast<size_t>(I)]);
    return Valor;
  }

  TValueType TomarTag() { return static_cast<TValueType>(TomarLE(1)); }

  // A 4-byte length: negative or longer than what is left fails here, before
  // anything is allocated for it.
  size_t TomarLargo32(size_t BytesPorUnidad) {
    const int32_t Largo = static_cast<int32_t>(static_cast<uint32_t>(TomarLE(4)));
    if (Largo < 0 || static_cast<uint64_t>(Largo) * BytesPorUnidad > Restantes())
      throw EReadError();
    return static_cast<size_t>(Largo);
  }

  double TomarDouble() { return std::bit_cast<double>(TomarLE(8)); }
};

bool EsEntero(TValueType Tag) {
  return Tag == vaInt8 || Tag == vaInt16 || Tag == vaInt32 || Tag == vaInt64;
}

// The data of an integer whose tag was already taken.
int64_t TomarEntero(TCursor &C, TValueType Tag) {
  switch (Tag) {
  case vaInt8:
    return static_cast<int8_t>(C.TomarLE(1));
  case vaInt16:
    return static_cast<int16_t>(C.TomarLE(2));
  case vaInt32:
    return static_cast<int32_t>(C.TomarLE(4));
  case vaInt64:
    return static_cast<int64_t>(C.TomarLE(8));
  default:
    throw EReadError();
  }
}

// UTF-16LE units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16AUtf8(std::string_view Bytes) {
  std::string Resultado;
  Resultado.reserve(Bytes.size() / 2);
  auto Unidad = [&](size_t I) -> char32_t {
    return static_cast<uint8_t>(Bytes[2 * I]) | (static_cast<uint8_t>(Bytes[2 * I + 1]) << 8);
  };
  const size_t Unidades = Bytes.size() / 2;
  for (size_t I = 0; I < Unidades; ++I) {
    char32_t C = Unidad(I);
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Unidades) {
      const char32_t Baja = Unidad(I + 1);
      if (Baja >= 0xDC00 && Baja <= 0xDFFF) {
        Texto::AgregarCodigo(Resultado, 0x10000 + ((C - 0xD800) << 10) + (Baja - 0xDC00));
        ++I;
        continue;
      }
    }
    if (C >= 0xD800 && C <= 0xDFFF)
      C = 0xFFFD;
    Texto::AgregarCodigo(Resultado, C);
  }
  return Resultado;
}

int ValorHex(char C) {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  return -1;
}

} // namespace

EReadError::EReadError() : std::runtime_error(MensajeLectura) {}
EWriteError::EWriteError() : std::runtime_error(MensajeEscritura) {}

// --- Extended precision ----------------------------------------------------

TExtendido DoubleAExtendido(double Valor) {
  const uint64_t Bits = std::bit_cast<uint64_t>(Valor);
  const bool Negativo = Bits >> 63;
  const int Exponente = static_cast<int>((Bits >> 52) & 0x7FF);
  const uint64_t Fraccion = Bits & FraccionDouble;

  uint16_t ExponenteExt = 0;
  uint64_t Mantisa = 0;
  if (Exponente == 0x7FF) {
    // Infinity keeps a bare integer bit; a NaN keeps its payload (quiet bit
    // included) in the top of the fraction, as the x87 load does.
    ExponenteExt = ExponenteEspecial;
    Mantisa = BitEntero | (Fraccion << 11);
  } else if (Exponente != 0) {
    ExponenteExt = static_cast<uint16_t>(Exponente - SesgoDouble + SesgoExtendido);
    Mantisa = BitEntero | (Fraccion << 11);
  } else if (Fraccion != 0) {
    // Subnormal: Fraccion * 2^-1074, normalised so the integer bit is set.
    const int Desplazamiento = std::countl_zero(Fraccion);
    Mantisa = Fraccion << Desplazamiento;
    ExponenteExt = static_cast<uint16_t>(SesgoExtendido - 1074 + 63 - Desplazamiento);
  }

  TExtendido Bytes{};
  for (int I = 0; I < 8; ++I)
    Bytes[I] = static_cast<uint8_t>(Mantisa >> (8 * I));
  const uint16_t SignoExponente = static_cast<uint16_t>((Negativo ? 0x8000 : 0) | ExponenteExt);
  Bytes[8] = static_cast<uint8_t>(SignoExponente);
  Bytes[9] = static_cast<uint8_t>(SignoExponente >> 8);
  return Bytes;
}

double ExtendidoADouble(const TExtendido &Bytes) {
  uint64_t Mantisa = 0;
  for (int I = 7; I >= 0; --I)
    Mantisa = (Mantisa << 8) | Bytes[I];
  const uint16_t SignoExponente = static_cast<uint16_t>(Bytes[8] | (Bytes[9] << 8));
  const uint64_t Signo = static_cast<uint64_t>(SignoExponente >> 15) << 63;
  const int Exponente = SignoExponente & 0x7FFF;

  if (Exponente == ExponenteEspecial) {
    // The integer bit is ignored here, so pseudo-infinities and pseudo-NaNs
    // read as the value their fraction says.
    const uint64_t Fraccion = Mantisa & ~BitEntero;
    if (Fraccion == 0)
      return std::bit_cast<double>(Signo | InfinitoDouble);
    uint64_t Carga = Fraccion >> 11;
    if (Carga == 0) // payload only in bits a double cannot hold: still a NaN
      Carga = BitSilencioso;
    return std::bit_cast<double>(Signo | InfinitoDouble | Carga);
  }
  if (Mantisa == 0)
    return std::bit_cast<double>(Signo);

  // Value = Mantisa * 2^(Exponente - 16383 - 63), with exponent 0 counting as
  // 1 (denormals and pseudo-denormals); unnormals are read by value the same way.
  int ExponenteReal = (Exponente == 0 ? 1 : Exponente) - SesgoExtendido;
  const int Ceros = std::countl_zero(Mantisa);
  Mantisa <<= Ceros;
  ExponenteReal -= Ceros; // now Value = 1.fraction * 2^ExponenteReal

  if (ExponenteReal > SesgoDouble)
    return std::bit_cast<double>(Signo | InfinitoDouble);
  // 11 bits drop for a normal double; each step below -1022 drops one more.
  const int Descarte = ExponenteReal >= 1 - SesgoDouble ? 11 : 11 + (1 - SesgoDouble - ExponenteReal);
  if (Descarte > 64)
    return std::bit_cast<double>(Signo); // below half the smallest subnormal
  const uint64_t Redondeado = RedondearDesplazado(Mantisa, Descarte);
  // The rounded mantissa carries its integer bit into the exponent field, so a
  // carry from rounding (up to the next binade, the smallest normal, or
  // infinity) comes out right by plain addition.
  const uint64_t ExponenteCampo = Descarte == 11 ? static_cast<uint64_t>(ExponenteReal + SesgoDouble - 1) : 0;
  return std::bit_cast<double>(Signo | ((ExponenteCampo << 52) + Redondeado));
}

// --- Writer ----------------------------------------------------------------

TWriter::TWriter(std::ostream &Destino) : Destino(&Destino) { Buffer.reserve(TamanoBuffer); }

TWriter::~TWriter() {
  try {
    FlushBuffer();
  } catch (...) {
    // A destructor cannot report; FlushBuffer is there for callers that care.
  }
}

void TWriter::Agregar(uint64_t Valor, int Bytes) {
  for (int I = 0; I < Bytes; ++I)
    Buffer += static_cast<char>(static_cast<uint8_t>(Valor >> (8 * I)));
  Vaciar();
}

void TWriter::Vaciar() {
  if (Destino && Buffer.size() >= TamanoBuffer)
    FlushBuffer();
}

void TWriter::WriteValue(TValueType Valor) { Agregar(Valor, 1); }

void TWriter::WriteInteger(int32_t Valor) {
  if (Valor >= -128 && Valor <= 127) {
    WriteValue(vaInt8);
    Agregar(static_cast<uint32_t>(Valor), 1);
  } else if (Valor >= -32768 && Valor <= 32767) {
    WriteValue(vaInt16);
    Agregar(static_cast<uint32_t>(Valor), 2);
  } else {
    WriteValue(vaInt32);
    Agregar(static_cast<uint32_t>(Valor), 4);
  }
}

void TWriter::WriteInteger(int64_t Valor) {
  if (Valor >= std::numeric_limits<int32_t>::min() && Valor <= std::numeric_limits<int32_t>::max()) {
    WriteInteger(static_cast<int32_t>(Valor));
    return;
  }
  WriteValue(vaInt64);
  Agregar(static_cast<uint64_t>(Valor), 8);
}

void TWriter::WriteFloat(double Valor) {
  WriteValue(vaExtended);
  const TExtendido Bytes = DoubleAExtendido(Valor);
  Write(Bytes.data(), Bytes.size());
}

void TWriter::WriteSingle(float Valor) {
  WriteValue(vaSingle);
  Agregar(std::bit_cast<uint32_t>(Valor), 4);
}

void TWriter::WriteDouble(double Valor) {
  WriteValue(vaDouble);
  Agregar(std::bit_cast<uint64_t>(Valor), 8);
}

void TWriter::WriteDate(double Valor) {
  WriteValue(vaDate);
  Agregar(std::bit_cast<uint64_t>(Valor), 8);
}

void TWriter::WriteCurrency(int64_t Valor) {
  WriteValue(vaCurrency);
  Agregar(static_cast<uint64_t>(Valor), 8);
}

void TWriter::WriteBoolean(bool Valor) { WriteValue(Valor ? vaTrue : vaFalse); }

void TWriter::WriteString(std::string_view Utf8) {
  const std::string Bytes = Texto::Utf8ACp1252(Utf8);
  if (Bytes.size() <= LargoMaximoCorto) {
    WriteValue(vaString);
    Agregar(Bytes.size(), 1);
  } else {
    // The length is a signed 32-bit Integer in the stream.
    if (Bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw EWriteError();
    WriteValue(vaLString);
    Agregar(Bytes.size(), 4);
  }
  Write(Bytes.data(), Bytes.size());
}

void TWriter::Write(const void *Datos, size_t Largo) {
  if (Largo == 0)
    return;
  Buffer.append(static_cast<const char *>(Datos), Largo);
  Vaciar();
}

void TWriter::FlushBuffer() {
  if (!Destino || Buffer.empty())
    return;
  Destino->write(Buffer.data(), static_cast<std::streamsize>(Buffer.size()));
  Buffer.clear();
  if (!*Destino)
    throw EWriteError();
}

std::string TWriter::TomarDatos() {
  std::string Resultado = std::move(Buffer);
  Buffer.clear();
  return Resultado;
}

// --- Reader ----------------------------------------------------------------

void TReader::SetPosition(size_t Nueva) {
  if (Nueva > Datos.size())
    throw EReadError();
  Posicion = Nueva;
}

TValueType TReader::NextValue() const {
  if (FinDeDatos())
    throw EReadError();
  return static_cast<TValueType>(Datos[Posicion]);
}

TValueType TReader::ReadValue() {
  const TValueType Tag = NextValue();
  ++Posicion;
  return Tag;
}

int32_t TReader::ReadInteger() {
  TCursor C{Datos, Posicion};
  const int64_t Valor = TomarEntero(C, C.TomarTag());
  if (Valor < std::numeric_limits<int32_t>::min() || Valor > std::numeric_limits<int32_t>::max())
    throw EReadError();
  Posicion = C.Pos;
  return static_cast<int32_t>(Valor);
}

int64_t TReader::ReadInt64() {
  TCursor C{Datos, Posicion};
  const int64_t Valor = TomarEntero(C, C.TomarTag());
  Posicion = C.Pos;
  return Valor;
}

double TReader::ReadFloat() {
  if (EsEntero(NextValue()))
    return static_cast<double>(ReadInt64());
  TCursor C{Datos, Posicion};
  if (C.TomarTag() != vaExtended)
    throw EReadError();
  TExtendido Bytes;
  const std::string_view Parte = C.Tomar(Bytes.size());
  for (size_t I = 0; I < Bytes.size(); ++I)
    Bytes[I] = static_cast<uint8_t>(Parte[I]);
  Posicion = C.Pos;
  return ExtendidoADouble(Bytes);
}

float TReader::ReadSingle() {
  if (EsEntero(NextValue()))
    return static_cast<float>(ReadInt64());
  TCursor C{Datos, Posicion};
  if (C.TomarTag() != vaSingle)
    throw EReadError();
  const float Valor = std::bit_cast<float>(static_cast<uint32_t>(C.TomarLE(4)));
  Posicion = C.Pos;
  return Valor;
}

double TReader::ReadDouble() {
  if (NextValue() == vaExtended || EsEntero(NextValue()))
    return ReadFloat();
  TCursor C{Datos, Posicion};
  if (C.TomarTag() != vaDouble)
    throw EReadError();
  const double Valor = C.TomarDouble();
  Posicion = C.Pos;
  return Valor;
}

double TReader::ReadDate() {
  if (EsEntero(NextValue()))
    return static_cast<double>(ReadInt64());
  TCursor C{Datos, Posicion};
  if (C.TomarTag() != vaDate)
    throw EReadError();
  const double Valor = C.TomarDouble();
  Posicion = C.Pos;
  return Valor;
}

int64_t TReader::ReadCurrency() {
  TCursor C{Datos, Posicion};
  const TValueType Tag = C.TomarTag();
  int64_t Valor;
  if (Tag == vaCurrency) {
    Valor = static_cast<int64_t>(C.TomarLE(8));
  } else {
    Valor = TomarEntero(C, Tag);
    if (Valor > MaximoMoneda || Valor < -MaximoMoneda)
      throw EReadError();
    Valor *= EscalaMoneda;
  }
  Posicion = C.Pos;
  return Valor;
}

bool TReader::ReadBoolean() {
  const TValueType Tag = NextValue();
  if (Tag != vaFalse && Tag != vaTrue)
    throw EReadError();
  ++Posicion;
  return Tag == vaTrue;
}

std::string TReader::ReadString() {
  TCursor C{Datos, Posicion};
  std::string Resultado;
  switch (C.TomarTag()) {
  case vaString:
    Resultado = Texto::Cp1252AUtf8(C.Tomar(C.TomarLE(1)));
    break;
  case vaLString:
    Resultado = Texto::Cp1252AUtf8(C.Tomar(C.TomarLargo32(1)));
    break;
  case vaWString:
    Resultado = Utf16AUtf8(C.Tomar(2 * C.TomarLargo32(2)));
    break;
  case vaUTF8String: {
    // Re-encoded so that invalid sequences arrive as their Windows-1252
    // characters and the text in memory is always valid UTF-8.
    const std::string_view Bytes = C.Tomar(C.TomarLargo32(1));
    Resultado = Texto::EsUtf8Valido(Bytes) ? std::string(Bytes) : Texto::Codificar(Texto::Decodificar(Bytes));
    break;
  }
  default:
    throw EReadError();
  }
  Posicion = C.Pos;
  return Resultado;
}

void TReader::Read(void *Destino, size_t Largo) {
  TCursor C{Datos, Posicion};
  const std::string_view Parte = C.Tomar(Largo);
  if (Largo != 0)
    std::copy(Parte.begin(), Parte.end(), static_cast<char *>(Destino));
  Posicion = C.Pos;
}

// --- Hexadecimal text ------------------------------------------------------

std::string BytesAHex(std::string_view Bytes) {
  static constexpr char Digitos[] = "0123456789ABCDEF";
  std::string Hex(2 * Bytes.size(), '0');
  for (size_t I = 0; I < Bytes.size(); ++I) {
    const uint8_t B = static_cast<uint8_t>(Bytes[I]);
    Hex[2 * I] = Digitos[B >> 4];
    Hex[2 * I + 1] = Digitos[B & 0xF];
  }
  return Hex;
}

std::string HexABytes(std::string_view Hex) {
  std::string Bytes;
  Bytes.reserve(Hex.size() / 2 + 1);
  for (size_t I = 0; I < Hex.size(); I += 2) {
    const int Alto = ValorHex(Hex[I]);
    const bool Ultimo = I + 1 == Hex.size();
    const int Bajo = Ultimo ? 0 : ValorHex(Hex[I + 1]);
    if (Alto < 0 || Bajo < 0) {
      // Every character before this one is a digit, hence one byte, so the
      // pair starts here; it is named by characters, not by UTF-8 bytes.
      const std::string Par = Texto::Copiar(Hex.substr(I), 1, 2);
      throw EConvertError("'" + Par + "' no es un valor hexadecimal válido");
    }
    Bytes += static_cast<char>(Ultimo ? Alto : (Alto << 4) | Bajo);
  }
  return Bytes;
}
