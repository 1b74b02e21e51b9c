// FlujoTest.cpp - bytes of the typed value stream, its fallbacks and its failures.
#include "model/Flujo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

namespace {

// The writers passed here are built without a stream, so Datos() still holds the whole output and
// the text covers every byte written.
std::string Hex(const TWriter &W) { return BytesAHex(W.Datos()); }

// Ten bytes in stream order: eight of significand, least significant first, then two with the
// exponent and, in the top bit, the sign. "0000000000000080FF3F" is significand 8000000000000000
// with exponent 3FFF, which is 1.0.
TExtendido ExtendidoDeHex(std::string_view Texto) {
  const std::string Bytes = HexABytes(Texto);
  TExtendido E{};
  EXPECT_EQ(Bytes.size(), E.size());
  // EXPECT_EQ reports a wrong length but does not stop, so the copy is limited to the shorter of
  // the two sizes. Bytes not supplied stay zero from the initialiser.
  std::memcpy(E.data(), Bytes.data(), std::min(Bytes.size(), E.size()));
  return E;
}

// Comparing patterns instead of values tells -0.0 from 0.0 and lets a NaN equal itself, neither of
// which == does.
uint64_t Bits(double D) { return std::bit_cast<uint64_t>(D); }

// --- Exact bytes ------------------------------------------------------------

TEST(Flujo, MagicAndVersionBytes) {
  // Tag 06 is followed by a one-byte length, 05, and the characters. Tag 03 is followed by two
  // bytes, low byte first: D7 02 is 0x02D7, or 727.
  TWriter W;
  W.WriteString("DRAVO");
  W.WriteInteger(727);
  EXPECT_EQ(Hex(W), "0605445241564F03D702");
}

// Tags 02, 03, 04 and 13 carry 1, 2, 4 and 8 bytes of two's complement, low byte first. The choice
// depends on the signed range: 128 needs 038000, because 0280 already means -128.
TEST(Flujo, IntegersTakeTheSmallestTag) {
  struct Caso {
    int64_t Valor;
    const char *Bytes;
    const char *Motivo;
  };
  // The rows sit on both sides of each width limit, so a comparison that is off by one shows up as
  // a wrong tag.
  const Caso Casos[] = {
      {0, "0200", "zero"},
      {-1, "02FF", "sign-extended byte"},
      {127, "027F", "largest 1-byte"},
      {-128, "0280", "smallest 1-byte"},
      {128, "038000", "just past 1 byte"},
      {-129, "037FFF", "just below 1 byte"},
      {727, "03D702", "the version"},
      {32767, "03FF7F", "largest 2-byte"},
      {-32768, "030080", "smallest 2-byte"},
      {32768, "0400800000", "just past 2 bytes"},
      {-32769, "04FF7FFFFF", "just below 2 bytes"},
      {INT32_MAX, "04FFFFFF7F", "largest 32-bit"},
      {INT32_MIN, "0400000080", "smallest 32-bit"},
      {int64_t{INT32_MAX} + 1, "130000008000000000", "64-bit only past 32 bits"},
      {int64_t{INT32_MIN} - 1, "13FFFFFF7FFFFFFFFF", "64-bit only below 32 bits"},
      {INT64_MIN, "130000000000000080", "smallest 64-bit"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    TWriter W;
    // The cast selects the 32-bit overload. Values outside that range can only go through the
    // 64-bit one.
    if (C.Valor >= INT32_MIN && C.Valor <= INT32_MAX)
      W.WriteInteger(static_cast<int32_t>(C.Valor));
    else
      W.WriteInteger(C.Valor);
    EXPECT_EQ(Hex(W), C.Bytes);
    // The argument type must not leak into the stream: an int64_t holding 127 still gives 027F,
    // not a tag 13 with eight bytes.
    TWriter W64;
    W64.WriteInteger(C.Valor);
    EXPECT_EQ(Hex(W64), C.Bytes) << "the 64-bit form writes 32-bit values the same way";

    const std::string Datos = HexABytes(C.Bytes);
    TReader R(Datos);
    EXPECT_EQ(R.ReadInt64(), C.Valor);
    EXPECT_TRUE(R.FinDeDatos());
    // ReadInteger is tried only on values that fit in 32 bits. For a larger one it raises
    // EReadError, which the failure table below covers.
    if (C.Valor >= INT32_MIN && C.Valor <= INT32_MAX) {
      TReader R32(Datos);
      EXPECT_EQ(R32.ReadInteger(), C.Valor);
    }
  }
}

// Booleans are a tag with no data. Currency is a 64-bit count of ten-thousandths, so -12345 stands
// for -1.2345. The raw block written last gets neither tag nor length: its three bytes appear as
// they are, and whoever reads them must know the size beforehand.
TEST(Flujo, OtherTagsBytes) {
  TWriter W;
  W.WriteBoolean(false);
  W.WriteBoolean(true);
  W.WriteSingle(1.5f);
  W.WriteCurrency(-12345);
  W.WriteDouble(1.0);
  W.WriteDate(2.0);
  const char Bloque[] = {'\x01', '\x00', '\xFE'};
  W.Write(Bloque, sizeof Bloque);
  EXPECT_EQ(Hex(W), "0809"
                    "0F0000C03F"
                    "10C7CFFFFFFFFFFFFF"
                    "15000000000000F03F"
                    "110000000000000040"
                    "0100FE");

  // TomarDatos hands over the bytes and leaves the writer empty, so anything that needs Hex(W) has
  // to run before it.
  const std::string Datos = W.TomarDatos();
  EXPECT_TRUE(W.Datos().empty());
  TReader R(Datos);
  EXPECT_FALSE(R.ReadBoolean());
  EXPECT_TRUE(R.ReadBoolean());
  EXPECT_EQ(R.ReadSingle(), 1.5f);
  EXPECT_EQ(R.ReadCurrency(), -12345);
  EXPECT_EQ(R.ReadDouble(), 1.0);
  EXPECT_EQ(R.ReadDate(), 2.0);
  // Nothing in the stream marks this block, so it can be read only at this point, after exactly
  // the values written ahead of it.
  char Leido[3];
  R.Read(Leido, sizeof Leido);
  EXPECT_EQ(std::memcmp(Leido, Bloque, sizeof Bloque), 0);
  EXPECT_TRUE(R.FinDeDatos());
}

// --- Extended precision ------------------------------------------------------

TEST(Flujo, ExtendedEncodingOfDoubles) {
  struct Caso {
    double Valor;
    const char *Bytes;
    const char *Motivo;
  };
  const double Inf = std::numeric_limits<double>::infinity();
  const Caso Casos[] = {
      {1.0, "0000000000000080FF3F", "one"},
      {0.0, "00000000000000000000", "zero"},
      {-0.0, "00000000000000000080", "negative zero keeps its sign"},
      {-2.5, "00000000000000A000C0", "negative with a fraction"},
      {0.1, "00D0CCCCCCCCCCCCFB3F", "the double nearest 0.1, not the extended one"},
      {std::numeric_limits<double>::denorm_min(), "0000000000000080CD3B", "smallest subnormal becomes normal"},
      {std::bit_cast<double>(uint64_t{0x000FFFFFFFFFFFFF}), "00F0FFFFFFFFFFFF003C", "largest subnormal"},
      {std::numeric_limits<double>::min(), "0000000000000080013C", "smallest normal"},
      {std::numeric_limits<double>::max(), "00F8FFFFFFFFFFFFFE43", "largest double"},
      {Inf, "0000000000000080FF7F", "infinity"},
      {-Inf, "0000000000000080FFFF", "negative infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "00000000000000C0FF7F", "quiet NaN"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    TWriter W;
    W.WriteFloat(C.Valor);
    EXPECT_EQ(Hex(W), std::string("05") + C.Bytes);
    const std::string Datos = W.TomarDatos();
    TReader R(Datos);
    // Reading back is compared by bits because the table holds a negative zero and a NaN.
    EXPECT_EQ(Bits(R.ReadFloat()), Bits(C.Valor));
  }
}

TEST(Flujo, ExtendedRoundTripIsBitExact) {
  // The fixed seed makes each run test the same patterns, so a failure can be repeated.
  std::mt19937_64 Azar(20240611);
  for (int I = 0; I < 200000; ++I) {
    // Every bit pattern: normals, subnormals, infinities and NaN payloads.
    const uint64_t Patron = Azar();
    const double Valor = std::bit_cast<double>(Patron);
    // The random patterns include signalling NaNs, whose quiet bit has to survive both conversions
    // unchanged. ASSERT stops at the first mismatch instead of reporting up to 200000 of them.
    ASSERT_EQ(Bits(ExtendidoADouble(DoubleAExtendido(Valor))), Patron) << std::hex << Patron;
  }
}

// Decoding drops 11 of the 64 significand bits, so half a unit is 0x400. 8000000000000400 is an
// exact tie and the kept part is even, so it stays at 1.0. 8000000000000C00 is also a tie, but the
// kept part is odd, so it goes up. Results below 2^-1022 lose more bits, and rounding must happen
// once, at that final width.
TEST(Flujo, ExtendedDecodingRoundsToNearestEven) {
  struct Caso {
    const char *Bytes;
    uint64_t Esperado;
    const char *Motivo;
  };
  // Neighbouring positive doubles have consecutive bit patterns, so Uno + 1 is the next double
  // above 1.0, and MaxBits + 1 would be infinity.
  const uint64_t Uno = Bits(1.0);
  const uint64_t InfBits = Bits(std::numeric_limits<double>::infinity());
  const uint64_t MaxBits = Bits(std::numeric_limits<double>::max());
  const uint64_t Signo = uint64_t{1} << 63;
  const Caso Casos[] = {
      {"0004000000000080FF3F", Uno, "1 + 2^-53 is a tie: down to even"},
      {"0104000000000080FF3F", Uno + 1, "just above the tie: up"},
      {"000C000000000080FF3F", Uno + 2, "1 + 3*2^-53 is a tie: up to even"},
      {"FFFFFFFFFFFFFFFFFF3F", Bits(2.0), "carry into the next binade"},
      {"FFFBFFFFFFFFFFFFFE43", MaxBits, "below half an ulp past the largest double"},
      {"00FCFFFFFFFFFFFFFE43", InfBits, "half an ulp past the largest double overflows"},
      {"0000000000000080FF43", InfBits, "2^1024 overflows"},
      {"0000000000000080FFC3", Signo | InfBits, "-2^1024 overflows negative"},
      {"FFFFFFFFFFFFFFFFFE7F", InfBits, "largest extended"},
      {"0000000000000080CC3B", 0, "2^-1075 is a tie: down to zero"},
      {"0100000000000080CC3B", 1, "just above 2^-1075: smallest subnormal"},
      {"00000000000000C0CD3B", 2, "1.5 * 2^-1074 is a tie: up to even"},
      {"00000000000000C0CC3B", 1, "0.75 * 2^-1074 rounds up"},
      {"0000000000000080CB3B", 0, "2^-1076 underflows"},
      {"0000000000000080CBBB", Signo, "-2^-1076 underflows to negative zero"},
      {"00F8FFFFFFFFFFFF003C", Bits(std::numeric_limits<double>::min()), "subnormal rounds up to the smallest normal"},
      {"00000000000000800100", 0, "smallest normal extended"},
      {"01000000000000000000", 0, "extended denormal"},
      {"00000000000000800000", 0, "pseudo-denormal"},
      {"0000000000000040FF3F", Bits(0.5), "unnormal read by its value"},
      {"0000000000000000FF7F", InfBits, "pseudo-infinity"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    EXPECT_EQ(Bits(ExtendidoADouble(ExtendidoDeHex(C.Bytes))), C.Esperado) << std::hex << C.Esperado;
  }
  // The only payload bit is among the 11 that are dropped. Shifting alone would leave a zero
  // fraction, which is the pattern of infinity. The check is on NaN-ness, apart from the table, so
  // no particular payload is demanded.
  EXPECT_TRUE(std::isnan(ExtendidoADouble(ExtendidoDeHex("0100000000000080FF7F"))))
      << "a NaN whose payload lies below the double's bits stays a NaN";
}

// Where the compiler's long double is the x87 format, the hardware conversion
// is an independent check of the hand-written one.
TEST(Flujo, ExtendedAgreesWithX87WhereAvailable) {
  // This is not a template, so the else branch is compiled on every platform even where it is not
  // run. It has to build with any long double.
  if constexpr (std::numeric_limits<long double>::digits != 64 || sizeof(long double) < 10) {
    GTEST_SKIP() << "long double is not x87 extended here";
  } else {
    std::mt19937_64 Azar(7);
    // Doubles span the biased exponents 15309 (2^-1074) to 17406 (2^1023). The range goes a little
    // past both ends, so underflow, subnormal rounding and overflow all come up often. Uniform
    // exponents would mostly miss them.
    std::uniform_int_distribution<int> Exponente(15300, 17450);
    for (int I = 0; I < 200000; ++I) {
      TExtendido E{};
      // One round in sixteen takes an exponent from the whole extended range. The remainder is at
      // most 0x7FFE, so infinities and NaNs are left out.
      const int Exp = (I % 16 == 0) ? static_cast<int>(Azar() % 0x7FFF) : Exponente(Azar);
      // The integer bit as a valid x87 number has it: set except for denormals.
      const uint64_t Mantisa = Exp == 0 ? Azar() >> 1 : Azar() | (uint64_t{1} << 63);
      const uint16_t SignoExp = static_cast<uint16_t>(((Azar() & 1) << 15) | static_cast<unsigned>(Exp));
      // The integers are copied in the machine's own byte order, which matches the stream order on
      // a little-endian processor.
      std::memcpy(E.data(), &Mantisa, 8);
      std::memcpy(E.data() + 8, &SignoExp, 2);
      long double Largo = 0;
      std::memcpy(&Largo, E.data(), 10);
      // The cast rounds in the processor's current mode, by default to nearest even, the same rule
      // the hand-written conversion follows.
      ASSERT_EQ(Bits(ExtendidoADouble(E)), Bits(static_cast<double>(Largo))) << BytesAHex({reinterpret_cast<const char *>(E.data()), 10});

      const double Valor = std::bit_cast<double>(Azar());
      // Widening in hardware turns a signalling NaN into a quiet one, while DoubleAExtendido keeps
      // the payload, so the bytes could differ. Only the encoding check is skipped; decoding was
      // already tested above.
      if (std::isnan(Valor))
        continue;
      const long double Ampliado = Valor;
      // Only ten bytes are compared, since the rest of a long double is padding with no defined
      // content.
      ASSERT_EQ(std::memcmp(DoubleAExtendido(Valor).data(), &Ampliado, 10), 0);
    }
  }
}

// --- Strings -----------------------------------------------------------------

TEST(Flujo, StringsAreWindows1252) {
  struct Caso {
    std::string Texto;
    std::string Bytes;
    std::string Leido;
    const char *Motivo;
  };
  const Caso Casos[] = {
      {"", "0600", "", "empty"},
      {"DRAVO", "0605445241564F", "DRAVO", "ASCII"},
      {"Patrón €", "060850617472F36E2080", "Patrón €", "accents and euro as single bytes"},
      {"日本", "06023F3F", "??", "no Windows-1252 byte: '?'"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    TWriter W;
    W.WriteString(C.Texto);
    EXPECT_EQ(Hex(W), C.Bytes);
    const std::string Datos = W.TomarDatos();
    TReader R(Datos);
    EXPECT_EQ(R.ReadString(), C.Leido);
    EXPECT_TRUE(R.FinDeDatos());
  }
}

// Tag 06 has a one-byte length, so 255 is its limit. Tag 0C has a four-byte length, low byte
// first: 70000 is 0x00011170, written 70110100.
TEST(Flujo, LongStringsSwitchTagAtByteLength256) {
  struct Caso {
    std::string Texto;
    std::string Cabecera;
    const char *Motivo;
  };
  // These 255 letters take 510 bytes in UTF-8. If the length were taken before the conversion, the
  // long tag would be chosen.
  std::string Enes;
  for (int I = 0; I < 255; ++I)
    Enes += "ñ";
  const Caso Casos[] = {
      {std::string(255, 'a'), "06FF", "255 bytes: short form"},
      {std::string(256, 'a'), "0C00010000", "256 bytes: long form"},
      {Enes, "06FF", "counted in Windows-1252 bytes, not UTF-8 bytes"},
      {std::string(70000, 'z'), "0C70110100", "length beyond 16 bits"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    TWriter W;
    W.WriteString(C.Texto);
    // Only the header is compared, at two hex digits per byte. The content is checked by reading
    // the string back.
    EXPECT_EQ(BytesAHex(W.Datos().substr(0, C.Cabecera.size() / 2)), C.Cabecera);
    const std::string Datos = W.TomarDatos();
    TReader R(Datos);
    EXPECT_EQ(R.ReadString(), C.Texto);
    EXPECT_TRUE(R.FinDeDatos());
  }
}

TEST(Flujo, WideAndUtf8StringsAreRead) {
  struct Caso {
    const char *Bytes;
    std::string Leido;
    const char *Motivo;
  };
  // Tag 12 counts UTF-16 units, not bytes or characters: count 4 covers eight bytes, and D83D DE00
  // is a single character. A lone surrogate becomes U+FFFD and the next unit is still read. The
  // literal before "A" is split because a hex escape would otherwise take in the A as another
  // digit.
  const Caso Casos[] = {
      {"1204000000D100AC203DD800DE", "Ñ€😀", "UTF-16 with a surrogate pair"},
      {"120200000000D84100", "\xEF\xBF\xBD" "A", "unpaired surrogate"},
      {"1400000000", "", "empty UTF-8"},
      {"1405000000C3B1E282AC", "ñ€", "UTF-8 as it is"},
      {"1401000000F3", "ó", "invalid UTF-8 byte read as Windows-1252"},
      {"0C03000000F36E80", "ón€", "long Windows-1252"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    const std::string Datos = HexABytes(C.Bytes);
    TReader R(Datos);
    EXPECT_EQ(R.ReadString(), C.Leido);
    EXPECT_TRUE(R.FinDeDatos());
  }
}

// --- Reader fallbacks --------------------------------------------------------

TEST(Flujo, ReadersAcceptTheClassLibraryFallbacks) {
  struct Caso {
    const char *Bytes;
    std::function<double(TReader &)> Leer;
    double Esperado;
    const char *Motivo;
  };
  const Caso Casos[] = {
      {"0205", [](TReader &R) { return R.ReadFloat(); }, 5.0, "float from a 1-byte integer"},
      {"130000000000010000", [](TReader &R) { return R.ReadFloat(); }, 0x1p40, "float from a 64-bit integer"},
      {"03D702", [](TReader &R) { return R.ReadSingle(); }, 727.0, "single from an integer"},
      {"04FFFFFFFF", [](TReader &R) { return R.ReadDouble(); }, -1.0, "double from an integer"},
      {"050000000000000080FF3F", [](TReader &R) { return R.ReadDouble(); }, 1.0, "double from an extended"},
      {"0203", [](TReader &R) { return static_cast<double>(R.ReadCurrency()); }, 30000.0, "currency from an integer"},
      {"13FFFFFFFFFFFFFFFF", [](TReader &R) { return static_cast<double>(R.ReadCurrency()); }, -10000.0, "currency from a 64-bit integer"},
      {"0264", [](TReader &R) { return R.ReadDate(); }, 100.0, "date from an integer"},
      {"130500000000000000", [](TReader &R) { return static_cast<double>(R.ReadInteger()); }, 5.0, "integer from a 64-bit tag that fits"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    const std::string Datos = HexABytes(C.Bytes);
    TReader R(Datos);
    EXPECT_EQ(C.Leer(R), C.Esperado);
    EXPECT_TRUE(R.FinDeDatos());
  }
}

TEST(Flujo, NextValuePeeksAndReadValueTakes) {
  const std::string Datos = HexABytes("0809");
  TReader R(Datos);
  EXPECT_EQ(R.NextValue(), vaFalse);
  // Peeking must leave the position alone, or the ReadValue that follows would return the second
  // tag.
  EXPECT_EQ(R.Position(), 0u);
  EXPECT_EQ(R.ReadValue(), vaFalse);
  EXPECT_EQ(R.NextValue(), vaTrue);
  R.SetPosition(0);
  EXPECT_FALSE(R.ReadBoolean());
  // The data is two bytes long, so position 3 lies past the end.
  EXPECT_THROW(R.SetPosition(3), EReadError);
}

// --- Failures ----------------------------------------------------------------

TEST(Flujo, DamagedDataRaisesAndKeepsThePosition) {
  struct Caso {
    const char *Bytes;
    std::function<void(TReader &)> Leer;
    const char *Motivo;
  };
  auto Entero = [](TReader &R) { R.ReadInteger(); };
  auto Cadena = [](TReader &R) { R.ReadString(); };
  // The conversions have limits: single and double do not read each other's tag, and a 64-bit tag
  // fits ReadInteger only if its value does. Declared lengths have to be checked against the bytes
  // left before anything is allocated or copied. For tag 12 the count is also doubled, so 7FFFFFFF
  // units would overflow 32 bits. INT64_MAX cannot be multiplied by 10000 for currency.
  const Caso Casos[] = {
      {"", Entero, "integer at the end"},
      {"", Cadena, "string at the end"},
      {"", [](TReader &R) { R.NextValue(); }, "peek at the end"},
      {"", [](TReader &R) { R.ReadBoolean(); }, "boolean at the end"},
      {"0600", Entero, "integer where a string lies"},
      {"0205", Cadena, "string where an integer lies"},
      {"0200", [](TReader &R) { R.ReadBoolean(); }, "boolean where an integer lies"},
      {"0600", [](TReader &R) { R.ReadFloat(); }, "float where a string lies"},
      {"1500000000000000F03F", [](TReader &R) { R.ReadSingle(); }, "single where a double lies"},
      {"0F0000C03F", [](TReader &R) { R.ReadDouble(); }, "double where a single lies"},
      {"0600", [](TReader &R) { R.ReadCurrency(); }, "currency where a string lies"},
      {"1600", [](TReader &R) { R.ReadInt64(); }, "unknown tag"},
      {"130000008000000000", Entero, "64-bit value where a 32-bit one is read"},
      {"03D7", Entero, "truncated 2-byte integer"},
      {"04010203", Entero, "truncated 4-byte integer"},
      {"050000000000000080FF", [](TReader &R) { R.ReadFloat(); }, "truncated extended"},
      {"10000000", [](TReader &R) { R.ReadCurrency(); }, "truncated currency"},
      {"0603414243", [](TReader &R) { R.ReadString(); R.ReadString(); }, "second read past the end"},
      {"06034142", Cadena, "string shorter than its length"},
      {"0C0A0000004142", Cadena, "long string shorter than its length"},
      {"0CFFFFFF7F41", Cadena, "huge declared length"},
      {"0CFFFFFFFF41", Cadena, "negative declared length"},
      {"0C000001", Cadena, "truncated length"},
      {"12FFFFFF7F4100", Cadena, "huge wide length"},
      {"1203000000410042", Cadena, "wide string shorter than its count"},
      {"14FFFFFF3F", Cadena, "huge UTF-8 length"},
      {"13FFFFFFFFFFFFFF7F", [](TReader &R) { R.ReadCurrency(); }, "integer too large to scale to currency"},
      {"0102", [](TReader &R) { char B[3]; R.Read(B, sizeof B); }, "raw block past the end"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Motivo);
    const std::string Datos = HexABytes(C.Bytes);
    TReader R(Datos);
    // Without an exception this stays 0, so the position check below adds no second failure to the
    // one already reported.
    size_t Antes = 0;
    try {
      C.Leer(R);
      ADD_FAILURE() << "no exception";
    } catch (const EReadError &E) {
      // Every kind of damage gives the same message, so callers cannot tell a wrong tag from
      // truncated data by its text.
      EXPECT_STREQ(E.what(), "Error de lectura del flujo");
      Antes = R.Position();
    }
    // A failed value is never half consumed: the position is where it began.
    EXPECT_TRUE(Antes == 0 || Antes == 5) << Antes;
  }
}

// Random bytes read with random readers: every outcome is a value or
// EReadError; the sanitizers catch anything else.
TEST(Flujo, RandomBytesNeverReadOutOfBounds) {
  std::mt19937 Azar(1234);
  for (int Intento = 0; Intento < 3000; ++Intento) {
    std::string Datos(Azar() % 24, '\0');
    // One byte in three is drawn from 0 to 22, where the tags lie. Fully random bytes would mostly
    // be refused at the tag and rarely reach the code that handles lengths and data.
    for (char &B : Datos)
      B = static_cast<char>(Azar() % 3 == 0 ? Azar() % 23 : Azar());
    TReader R(Datos);
    for (int Paso = 0; Paso < 8 && !R.FinDeDatos(); ++Paso) {
      try {
        switch (Azar() % 9) {
        case 0: R.ReadInteger(); break;
        case 1: R.ReadInt64(); break;
        case 2: R.ReadFloat(); break;
        case 3: R.ReadSingle(); break;
        case 4: R.ReadDouble(); break;
        case 5: R.ReadCurrency(); break;
        case 6: R.ReadString(); break;
        case 7: R.ReadBoolean(); break;
        default: R.ReadDate(); break;
        }
      } catch (const EReadError &) {
        // A failed read leaves the position on the same value, so one byte is skipped to make
        // progress. The loop condition has just shown that a byte remains, so the new position is
        // at most the end and SetPosition does not throw.
        R.SetPosition(R.Position() + 1);
      }
      ASSERT_LE(R.Position(), Datos.size());
    }
  }
}

// --- Writer output -------------------------------------------------------------

TEST(Flujo, WriterHandsOnBlocksOfTheBufferSize) {
  // A writer without a stream keeps everything, which gives the reference for the one that hands
  // blocks on.
  TWriter Memoria;
  std::ostringstream Salida;
  {
    // The inner scope matters: the destructor sends the last partial block, so Salida is complete
    // only after the closing brace.
    TWriter W(Salida);
    // The loop produces 2 + 32*3 + 367*5 = 1933 bytes, since 33000 is the first value to need four
    // bytes. A TamanoBuffer above that would make the size check below fail.
    for (int I = 0; I < 400; ++I) {
      W.WriteInteger(I * 1000);
      Memoria.WriteInteger(I * 1000);
    }
    EXPECT_GE(Salida.str().size(), TWriter::TamanoBuffer);
    EXPECT_LT(W.Datos().size(), TWriter::TamanoBuffer);
  }
  EXPECT_EQ(Salida.str(), Memoria.Datos());
}

TEST(Flujo, WriterReportsAFailingDestination) {
  // The file is never opened, so any write to it fails.
  std::ofstream Cerrado;
  TWriter W(Cerrado);
  W.WriteString("DRAVO");
  // The error has to surface here and not in WriteString, whose few bytes are still in the buffer.
  // W is then destroyed with the same dead stream, so its destructor must not let an exception
  // out.
  EXPECT_THROW(W.FlushBuffer(), EWriteError);
}

// --- Hexadecimal text ------------------------------------------------------------

TEST(Flujo, HexText) {
  std::string Todos;
  // The counter is an int because a one-byte type could never reach 256 and the loop would not
  // end. The values include zero, so the text must be handled by length and not as a C string.
  for (int B = 0; B < 256; ++B)
    Todos += static_cast<char>(B);
  const std::string Texto = BytesAHex(Todos);
  EXPECT_EQ(Texto.substr(0, 6), "000102");
  EXPECT_EQ(Texto.substr(Texto.size() - 6), "FDFEFF");
  EXPECT_EQ(HexABytes(Texto), Todos);
  // Both letter cases are accepted on input, while BytesAHex writes capitals.
  EXPECT_EQ(HexABytes("a5Ff"), "\xA5\xFF");
  EXPECT_EQ(HexABytes("ABC"), "\xAB\x0C") << "a last single character is one digit";
  EXPECT_EQ(HexABytes(""), "");
}

TEST(Flujo, HexTextRejectsOtherCharacters) {
  struct Caso {
    const char *Texto;
    const char *Mensaje;
  };
  // The message quotes the whole pair, even if only one character is wrong, and a last single
  // character alone. Pairs are counted in characters: 'ñ1' is three bytes in UTF-8, so pairing by
  // bytes would quote just the ñ.
  const Caso Casos[] = {
      {"0G", "'0G' no es un valor hexadecimal válido"},
      {"00 1", "' 1' no es un valor hexadecimal válido"},
      {"00ñ1", "'ñ1' no es un valor hexadecimal válido"},
      {"0011Z", "'Z' no es un valor hexadecimal válido"},
  };
  for (const Caso &C : Casos) {
    SCOPED_TRACE(C.Texto);
    try {
      HexABytes(C.Texto);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError &E) {
      EXPECT_STREQ(E.what(), C.Mensaje);
    }
  }
}

} // namespace
