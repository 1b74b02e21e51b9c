// Flujo.h - the typed value stream of job files, templates and reports.
//
// Every value is one tag byte (TValueType) followed by its data, little-endian,
// exactly as the files written by earlier versions of DRAVO lay them out.
// Strings are UTF-8 in memory and Windows-1252 bytes in the stream.
#pragma once

#include "model/Rtl.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

// Tags of the stream. The writer produces only vaInt8..vaExtended, vaString,
// vaFalse, vaTrue, vaLString, vaSingle, vaCurrency, vaDate, vaInt64 and
// vaDouble; the others are listed so that a reader names what it found.
enum TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,        // 1-byte signed integer
  vaInt16 = 3,       // 2-byte signed integer
  vaInt32 = 4,       // 4-byte signed integer
  vaExtended = 5,    // 10-byte x87 extended precision
  vaString = 6,      // 1-byte length, Windows-1252 bytes
  vaIdent = 7,
  vaFalse = 8,       // no data
  vaTrue = 9,        // no data
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,    // 4-byte length, Windows-1252 bytes
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,     // 4-byte IEEE single
  vaCurrency = 16,   // 8-byte signed integer, the value times 10000
  vaDate = 17,       // 8-byte IEEE double (days since 1899-12-30)
  vaWString = 18,    // 4-byte count of UTF-16 units, UTF-16LE
  vaInt64 = 19,      // 8-byte signed integer
  vaUTF8String = 20, // 4-byte length, UTF-8 bytes
  vaDouble = 21,     // 8-byte IEEE double
};

// A damaged or truncated stream: wrong tag, data past the end, absurd length.
class EReadError : public std::runtime_error {
public:
  EReadError();
};

// The destination stream refused the bytes (disk full, file not writable).
class EWriteError : public std::runtime_error {
public:
  EWriteError();
};

// Text that is not hexadecimal; the message names the offending pair.
using EConvertError = Rtl::EConvertError;

// --- Extended precision ----------------------------------------------------

using TExtendido = std::array<uint8_t, 10>;

// Exact for every double: subnormals become normal extended numbers, the sign
// of zero, infinities and the NaN payload are kept.
TExtendido DoubleAExtendido(double Valor);
// Rounds to nearest, ties to even. Too large gives +-infinity, too small a
// subnormal or a signed zero; a NaN stays a NaN (payload kept where it fits).
double ExtendidoADouble(const TExtendido &Bytes);

// --- Writer ----------------------------------------------------------------

// Collects the values in memory. Attached to an output stream, it hands them
// on in blocks of TamanoBuffer bytes, and the rest on FlushBuffer or on
// destruction.
class TWriter {
public:
  static constexpr size_t TamanoBuffer = 1024;

  TWriter() = default;
  explicit TWriter(std::ostream &Destino);
  // Flushes what is left; a failure there is lost, so callers that must know
  // call FlushBuffer first.
  ~TWriter();
  TWriter(const TWriter &) = delete;
  TWriter &operator=(const TWriter &) = delete;

  // Smallest of vaInt8, vaInt16, vaInt32.
  void WriteInteger(int32_t Valor);
  // As the 32-bit form when the value fits, else vaInt64.
  void WriteInteger(int64_t Valor);
  void WriteFloat(double Valor); // vaExtended
  void WriteSingle(float Valor);
  void WriteDouble(double Valor);
  void WriteDate(double Valor);
  // Valor is the amount times 10000, as it lies in the stream.
  void WriteCurrency(int64_t Valor);
  void WriteBoolean(bool Valor);
  // vaString up to 255 Windows-1252 bytes, else vaLString. Characters with no
  // Windows-1252 byte are written as '?'.
  void WriteString(std::string_view Utf8);
  // The bytes as they lie, no tag.
  void Write(const void *Datos, size_t Largo);
  void WriteValue(TValueType Valor);

  // Hands the collected bytes to the output stream; EWriteError when it fails.
  // Without an output stream it does nothing.
  void FlushBuffer();
  // The bytes not yet handed on: with no output stream, all that was written.
  std::string_view Datos() const { return Buffer; }
  // Takes the collected bytes out, leaving the writer empty.
  std::string TomarDatos();

private:
  void Agregar(uint64_t Valor, int Bytes);
  void Vaciar();

  std::string Buffer;
  std::ostream *Destino = nullptr;
};

// --- Reader ----------------------------------------------------------------

// Reads values from a byte image that outlives the reader. Any failure raises
// EReadError and leaves the position at the start of the value that failed.
class TReader {
public:
  explicit TReader(std::string_view Datos) : Datos(Datos) {}

  size_t Position() const { return Posicion; }
  // EReadError past the end of the data.
  void SetPosition(size_t Nueva);
  size_t Size() const { return Datos.size(); }
  bool FinDeDatos() const { return Posicion >= Datos.size(); }

  // The next tag, not consumed; EReadError at the end of the data.
  TValueType NextValue() const;
  // The next tag, consumed.
  TValueType ReadValue();

  // vaInt8, vaInt16, vaInt32, or vaInt64 holding a 32-bit value.
  int32_t ReadInteger();
  // vaInt8, vaInt16, vaInt32, vaInt64.
  int64_t ReadInt64();
  // vaExtended, or any integer tag.
  double ReadFloat();
  // vaSingle, or any integer tag.
  float ReadSingle();
  // vaDouble, vaExtended, or any integer tag.
  double ReadDouble();
  // vaDate, or any integer tag.
  double ReadDate();
  // vaCurrency (the amount times 10000), or an integer tag scaled by 10000.
  int64_t ReadCurrency();
  // vaFalse or vaTrue.
  bool ReadBoolean();
  // vaString, vaLString (Windows-1252), vaWString (UTF-16LE), vaUTF8String;
  // always returns UTF-8.
  std::string ReadString();
  // The bytes as they lie, no tag.
  void Read(void *Destino, size_t Largo);

private:
  std::string_view Datos;
  size_t Posicion = 0;
};

// --- Hexadecimal text ------------------------------------------------------

// Two upper-case digits per byte, no separator.
std::string BytesAHex(std::string_view Bytes);
// Two characters per byte; a last single character alone is one digit.
// EConvertError naming the pair when it is not hexadecimal.
std::string HexABytes(std::string_view Hex);
