// Texto.cpp - character-level text operations and the Windows-1252 edge.
#include "model/Texto.h"

#include <algorithm>

namespace Texto {

namespace {

// Code points of the Windows-1252 bytes 0x80..0x9F. The five bytes that the
// code page leaves unassigned map to the C1 control of the same value, as the
// system's conversion does, so that no byte is lost.
constexpr char32_t Alto1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool EsContinuacion(unsigned char B) { return (B & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at S[I]; returns its length, 0 when invalid.
size_t DecodificarUno(std::string_view S, size_t I, char32_t &C) {
  unsigned char B = static_cast<unsigned char>(S[I]);
  if (B < 0x80) {
    C = B;
    return 1;
  }
  size_t Largo;
  // The smallest code point that really needs this length. The last test uses it to refuse
  // overlong forms, such as the bytes C0 80 for code 0.
  char32_t Minimo;
  if ((B & 0xE0) == 0xC0) {
    Largo = 2;
    C = B & 0x1F;
    Minimo = 0x80;
  } else if ((B & 0xF0) == 0xE0) {
    Largo = 3;
    C = B & 0x0F;
    Minimo = 0x800;
  } else if ((B & 0xF8) == 0xF0) {
    Largo = 4;
    C = B & 0x07;
    Minimo = 0x10000;
  } else {
    return 0;
  }
  if (I + Largo > S.size())
    return 0;
  for (size_t K = 1; K < Largo; ++K) {
    unsigned char X = static_cast<unsigned char>(S[I + K]);
    if (!EsContinuacion(X))
      return 0;
    // Each continuation byte adds six bits. For C3 A9 the lead byte leaves 3, and 3 shifted by six
    // bits, joined with 0x29, gives 0xE9.
    C = (C << 6) | (X & 0x3F);
  }
  if (C < Minimo || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))
    return 0;
  return Largo;
}

// Byte offset of the character with 0-based index N (S.size() when past the end).
size_t OffsetDe(std::string_view S, size_t N) {
  size_t I = 0;
  while (N > 0 && I < S.size()) {
    char32_t C;
    size_t L = DecodificarUno(S, I, C);
    // An invalid byte counts as one character, just as in Decodificar and Longitud, so character
    // indexes agree between the functions.
    I += L ? L : 1;
    --N;
  }
  return I;
}

bool EsAscii(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

} // namespace

// U+20AC takes the three-byte branch and becomes E2 82 AC. C is not checked, so the caller has to
// pass a valid code point.
void AgregarCodigo(std::string &D, char32_t C) {
  if (C < 0x80) {
    D += static_cast<char>(C);
  } else if (C < 0x800) {
    D += static_cast<char>(0xC0 | (C >> 6));
    D += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    D += static_cast<char>(0xE0 | (C >> 12));
    D += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    D += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    D += static_cast<char>(0xF0 | (C >> 18));
    D += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    D += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    D += static_cast<char>(0x80 | (C & 0x3F));
  }
}

std::u32string Decodificar(std::string_view S) {
  std::u32string R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size();) {
    char32_t C;
    size_t L = DecodificarUno(S, I, C);
    if (L == 0) {
      // Malformed input is no error: the byte is read as Windows-1252, so a lone E9 gives U+00E9.
      // Only this one byte is skipped, because the next may start a valid sequence.
      R += CaracterCp1252(static_cast<uint8_t>(S[I]));
      ++I;
    } else {
      R += C;
      I += L;
    }
  }
  return R;
}

std::string Codificar(std::u32string_view S) {
  std::string R;
  R.reserve(S.size());
  for (char32_t C : S)
    AgregarCodigo(R, C);
  return R;
}

bool EsUtf8Valido(std::string_view S) {
  for (size_t I = 0; I < S.size();) {
    char32_t C;
    size_t L = DecodificarUno(S, I, C);
    if (L == 0)
      return false;
    I += L;
  }
  return true;
}

char32_t CaracterCp1252(uint8_t B) {
  if (B >= 0x80 && B < 0xA0)
    return Alto1252[B - 0x80];
  return B;
}

int CodigoCp1252(char32_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF))
    return static_cast<int>(C);
  // This is the table read backwards: U+20AC sits at index 0 and gives 0x80. U+0085 is neither in
  // the table nor in the direct ranges and gives -1.
  for (int I = 0; I < 32; ++I)
    if (Alto1252[I] == C)
      return 0x80 + I;
  return -1;
}

std::string Utf8ACp1252(std::string_view S) {
  if (EsAscii(S))
    return std::string(S);
  std::string R;
  R.reserve(S.size());
  for (char32_t C : Decodificar(S)) {
    int B = CodigoCp1252(C);
    // Characters outside the code page become '?', so this direction can lose text. A stray byte
    // in S comes out unchanged, since CodigoCp1252 reverses what Decodificar did to it.
    R += B < 0 ? '?' : static_cast<char>(B);
  }
  return R;
}

std::string Cp1252AUtf8(std::string_view S) {
  if (EsAscii(S))
    return std::string(S);
  std::string R;
  R.reserve(S.size() + S.size() / 2);
  // Each byte is taken as one character, so S must not be UTF-8 already: the pair C3 A9 would come
  // out as two characters.
  for (char B : S)
    AgregarCodigo(R, CaracterCp1252(static_cast<uint8_t>(B)));
  return R;
}

// U+20AC gives its byte value 128, while U+03B1, which the code page lacks, gives its code point
// 945. CaracterDeCodigo turns both back.
uint32_t CodigoCaracter(char32_t C) {
  int B = CodigoCp1252(C);
  return B >= 0 ? static_cast<uint32_t>(B) : static_cast<uint32_t>(C);
}

char32_t CaracterDeCodigo(uint32_t Codigo) {
  if (Codigo <= 0xFF)
    return CaracterCp1252(static_cast<uint8_t>(Codigo));
  return static_cast<char32_t>(Codigo);
}

size_t Longitud(std::string_view S) {
  if (EsAscii(S))
    return S.size();
  size_t N = 0;
  for (size_t I = 0; I < S.size(); ++N) {
    char32_t C;
    size_t L = DecodificarUno(S, I, C);
    I += L ? L : 1;
  }
  return N;
}

std::string Copiar(std::string_view S, int64_t Index, int64_t Count) {
  // Raising Index does not shorten Count: Index -1 with Count 2 copies the first two characters.
  if (Index < 1)
    Index = 1;
  if (Count <= 0)
    return {};
  size_t Desde = OffsetDe(S, static_cast<size_t>(Index - 1));
  if (Desde >= S.size())
    return {};
  std::string_view Resto = S.substr(Desde);
  // OffsetDe stops at the end of the text, so a larger Count copies just the rest. In "año", Index
  // 2 with Count 1 yields both bytes of the ñ.
  size_t Hasta = OffsetDe(Resto, static_cast<size_t>(Count));
  return std::string(Resto.substr(0, Hasta));
}

int64_t Posicion(std::string_view Sub, std::string_view S, int64_t Desde) {
  if (Sub.empty())
    return 0;
  if (Desde < 1)
    Desde = 1;
  size_t Inicio = OffsetDe(S, static_cast<size_t>(Desde - 1));
  // Searching by bytes works for valid UTF-8, because a lead byte never equals a continuation byte
  // and a match cannot begin inside a character.
  size_t P = S.find(Sub, Inicio);
  if (P == std::string_view::npos)
    return 0;
  // The byte offset becomes a 1-based character position: in "año" the "o" is at byte offset 3,
  // after two characters, so the result is 3.
  return static_cast<int64_t>(Longitud(S.substr(0, P))) + 1;
}

std::string Insertar(std::string_view Sub, std::string_view S, int64_t Index) {
  if (Index < 1)
    Index = 1;
  size_t P = OffsetDe(S, static_cast<size_t>(Index - 1));
  std::string R(S.substr(0, P));
  R += Sub;
  R += S.substr(P);
  return R;
}

std::string Borrar(std::string_view S, int64_t Index, int64_t Count) {
  // Unlike in Copiar and Insertar, an Index below 1 is not raised to 1 but leaves the text
  // unchanged.
  if (Index < 1 || Count <= 0)
    return std::string(S);
  size_t Desde = OffsetDe(S, static_cast<size_t>(Index - 1));
  if (Desde >= S.size())
    return std::string(S);
  size_t Hasta = Desde + OffsetDe(S.substr(Desde), static_cast<size_t>(Count));
  std::string R(S.substr(0, Desde));
  R += S.substr(Hasta);
  return R;
}

char32_t Mayuscula(char32_t C) {
  if (C >= 'a' && C <= 'z')
    return C - 32;
  if (C < 0x80)
    return C;
  // 0xF7 is the division sign; 32 below it lies the multiplication sign, which is not its upper
  // case.
  if ((C >= 0xE0 && C <= 0xFE && C != 0xF7))
    return C - 32;
  switch (C) {
  case 0xFF: return 0x178;
  case 0x161: return 0x160;
  case 0x153: return 0x152;
  case 0x17E: return 0x17D;
  case 0x192: return 0x191;
  default: break;
  }
  if (C >= 0x100 && C <= 0x17F && C != 0x131 && C != 0x138 && C != 0x149) {
    // Latin Extended-A pairs: even upper, odd lower, except 0x139..0x148 and
    // 0x179..0x17E, where the pairs start on odd code points.
    bool ParImpar = (C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E);
    // The odd 0x101 goes to 0x100. In the shifted blocks the even code is the lower case, so 0x13A
    // goes to 0x139.
    if (ParImpar ? (C % 2 == 0) : (C % 2 == 1))
      return C - 1;
    return C;
  }
  // The final sigma 0x3C2 is left alone, because 0x3A2, 32 below it, is unassigned.
  if (C >= 0x3B1 && C <= 0x3C9 && C != 0x3C2)
    return C - 32;
  if (C >= 0x430 && C <= 0x44F)
    return C - 32;
  if (C >= 0x450 && C <= 0x45F)
    return C - 80;
  return C;
}

char32_t Minuscula(char32_t C) {
  if (C >= 'A' && C <= 'Z')
    return C + 32;
  if (C < 0x80)
    return C;
  if ((C >= 0xC0 && C <= 0xDE && C != 0xD7))
    return C + 32;
  switch (C) {
  case 0x178: return 0xFF;
  case 0x160: return 0x161;
  case 0x152: return 0x153;
  case 0x17D: return 0x17E;
  case 0x191: return 0x192;
  default: break;
  }
  // 0x130 is left out here and 0x131 in Mayuscula: they are not a case pair, although the parity
  // rule would join them.
  if (C >= 0x100 && C <= 0x17F && C != 0x130 && C != 0x138 && C != 0x149) {
    bool ParImpar = (C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E);
    if (ParImpar ? (C % 2 == 1) : (C % 2 == 0))
      return C + 1;
    return C;
  }
  if (C >= 0x391 && C <= 0x3A9 && C != 0x3A2)
    return C + 32;
  if (C >= 0x410 && C <= 0x42F)
    return C + 32;
  if (C >= 0x400 && C <= 0x40F)
    return C + 80;
  return C;
}

std::string Mayusculas(std::string_view S) {
  if (EsAscii(S)) {
    std::string R(S);
    for (char &C : R)
      if (C >= 'a' && C <= 'z')
        C = static_cast<char>(C - 32);
    return R;
  }
  std::u32string U = Decodificar(S);
  for (char32_t &C : U)
    C = Mayuscula(C);
  return Codificar(U);
}

std::string Minusculas(std::string_view S) {
  if (EsAscii(S)) {
    std::string R(S);
    for (char &C : R)
      if (C >= 'A' && C <= 'Z')
        C = static_cast<char>(C + 32);
    return R;
  }
  std::u32string U = Decodificar(S);
  for (char32_t &C : U)
    C = Minuscula(C);
  return Codificar(U);
}

int CompararTexto(std::string_view A, std::string_view B) {
  std::u32string UA = Decodificar(A), UB = Decodificar(B);
  size_t N = std::min(UA.size(), UB.size());
  for (size_t I = 0; I < N; ++I) {
    // The order is that of upper-case code points and not of a language: Ñ, 0xD1, sorts after Z,
    // 0x5A.
    char32_t X = Mayuscula(UA[I]), Y = Mayuscula(UB[I]);
    if (X != Y)
      return X < Y ? -1 : 1;
  }
  if (UA.size() == UB.size())
    return 0;
  return UA.size() < UB.size() ? -1 : 1;
}

bool MismoTexto(std::string_view A, std::string_view B) {
  // This is a shortcut for ASCII texts of equal size. Different sizes do not prove different
  // texts: a stray E9 and the pair C3 A9 decode to the same character.
  if (A.size() == B.size() && EsAscii(A) && EsAscii(B)) {
    for (size_t I = 0; I < A.size(); ++I) {
      char X = A[I], Y = B[I];
      if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 32);
      if (Y >= 'a' && Y <= 'z') Y = static_cast<char>(Y - 32);
      if (X != Y)
        return false;
    }
    return true;
  }
  return CompararTexto(A, B) == 0;
}

int CompararCadenas(std::string_view A, std::string_view B) {
  std::u32string UA = Decodificar(A), UB = Decodificar(B);
  int R = UA.compare(UB);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

std::string RecortarIzq(std::string_view S) {
  size_t I = 0;
  // Where char is signed, bytes from 0x80 up would be negative without the cast and be trimmed as
  // blanks. Tabs, line breaks and other control characters do go.
  while (I < S.size() && static_cast<unsigned char>(S[I]) <= ' ')
    ++I;
  return std::string(S.substr(I));
}

std::string RecortarDer(std::string_view S) {
  size_t N = S.size();
  while (N > 0 && static_cast<unsigned char>(S[N - 1]) <= ' ')
    --N;
  return std::string(S.substr(0, N));
}

std::string Recortar(std::string_view S) { return RecortarDer(RecortarIzq(S)); }

std::string Reemplazar(std::string_view S, std::string_view From, std::string_view To, bool Todas,
                       bool IgnorarCaso) {
  // An empty pattern is found at each position without moving forward, so the loop below would not
  // end with Todas set.
  if (From.empty())
    return std::string(S);
  // Matches are found in this copy but cut out of S at the same offsets, which is why the lengths
  // are compared below.
  std::string Buscado = IgnorarCaso ? Mayusculas(S) : std::string(S);
  std::string Patron = IgnorarCaso ? Mayusculas(From) : std::string(From);
  // Upper-casing may change byte lengths outside the covered ranges only in
  // theory; when it does, fall back to a character-wise search.
  if (Buscado.size() != S.size() || Patron.size() != From.size()) {
    std::u32string US = Decodificar(S), UF = Decodificar(From);
    std::u32string R;
    for (size_t I = 0; I < US.size();) {
      bool Igual = I + UF.size() <= US.size();
      for (size_t K = 0; Igual && K < UF.size(); ++K)
        Igual = Mayuscula(US[I + K]) == Mayuscula(UF[K]);
      if (Igual) {
        R += Decodificar(To);
        I += UF.size();
        if (!Todas) {
          R += US.substr(I);
          return Codificar(R);
        }
      } else {
        R += US[I++];
      }
    }
    return Codificar(R);
  }
  std::string R;
  size_t I = 0;
  while (true) {
    size_t P = Buscado.find(Patron, I);
    if (P == std::string::npos)
      break;
    R.append(S.substr(I, P - I));
    R.append(To);
    // The search resumes behind the match in the source, so inserted text is not searched again:
    // replacing "aa" by "b" in "aaa" gives "ba".
    I = P + From.size();
    if (!Todas)
      break;
  }
  R.append(S.substr(I));
  return R;
}

// The result has at least one item: an empty text gives one empty string, and "a;" split at ";"
// gives "a" and an empty one. Delim is matched as a single byte, so it should be an ASCII
// character.
std::vector<std::string> Dividir(std::string_view S, char Delim) {
  std::vector<std::string> R;
  size_t I = 0;
  while (true) {
    size_t P = S.find(Delim, I);
    if (P == std::string_view::npos) {
      R.emplace_back(S.substr(I));
      return R;
    }
    R.emplace_back(S.substr(I, P - I));
    I = P + 1;
  }
}

std::vector<std::string> DividirLineas(std::string_view S) {
  std::vector<std::string> R;
  size_t I = 0;
  // Unlike Dividir, an empty text gives no items and a final line break adds no empty line.
  while (I < S.size()) {
    size_t P = S.find_first_of("\r\n", I);
    if (P == std::string_view::npos) {
      R.emplace_back(S.substr(I));
      break;
    }
    R.emplace_back(S.substr(I, P - I));
    I = P + 1;
    // CR LF counts as one break, while two LF in a row still give an empty line between them.
    if (S[P] == '\r' && I < S.size() && S[I] == '\n')
      ++I;
  }
  return R;
}

bool EmpiezaCon(std::string_view S, std::string_view Prefijo) {
  // substr stops at the end of S, so a text shorter than the prefix just compares unequal. An
  // empty prefix matches any text.
  return S.substr(0, Prefijo.size()) == Prefijo;
}

} // namespace Texto
