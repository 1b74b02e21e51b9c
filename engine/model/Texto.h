// Texto.h - character-level text operations and the Windows-1252 edge.
//
// Strings are UTF-8 in memory. Every operation the job model and the scripting
// language define on characters (length, position, copy, case, comparison
// ignoring case, character codes, the blank test) works here on characters,
// never on UTF-8 bytes. Character codes map through Windows-1252 where the
// character has a byte there ("€" is 128), else they are the Unicode code point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Texto {

// --- Code points ---------------------------------------------------------

// Decodes UTF-8 into code points. Invalid sequences decode byte by byte as
// Windows-1252, so any byte string survives a round trip through the engine.
std::u32string Decodificar(std::string_view S);
std::string Codificar(std::u32string_view S);
void AgregarCodigo(std::string &Destino, char32_t C);
bool EsUtf8Valido(std::string_view S);

// --- Windows-1252 edge of the files ---------------------------------------

// UTF-8 text to Windows-1252 bytes; a character with no byte there becomes '?'.
std::string Utf8ACp1252(std::string_view S);
// Windows-1252 bytes to UTF-8 (the five unassigned bytes map to U+0081 etc.).
std::string Cp1252AUtf8(std::string_view S);
// The Windows-1252 byte of a code point, or -1 when it has none.
int CodigoCp1252(char32_t C);
char32_t CaracterCp1252(uint8_t B);

// Character code as scripts and old files count it: the Windows-1252 byte when
// there is one, else the code point. CaracterDeCodigo is its inverse.
uint32_t CodigoCaracter(char32_t C);
char32_t CaracterDeCodigo(uint32_t Codigo);

// --- Characters ------------------------------------------------------------

size_t Longitud(std::string_view S);
// 1-based copy of Count characters from Index (Delphi Copy rules: Index < 1 is 1,
// past the end gives an empty text, Count < 0 gives an empty text).
std::string Copiar(std::string_view S, int64_t Index, int64_t Count);
// 1-based character position of Sub in S, 0 when absent (empty Sub gives 0).
int64_t Posicion(std::string_view Sub, std::string_view S, int64_t Desde = 1);
std::string Insertar(std::string_view Sub, std::string_view S, int64_t Index);
std::string Borrar(std::string_view S, int64_t Index, int64_t Count);

char32_t Mayuscula(char32_t C);
char32_t Minuscula(char32_t C);
std::string Mayusculas(std::string_view S);
std::string Minusculas(std::string_view S);

// Comparison ignoring letter case, character by character (<0, 0, >0).
int CompararTexto(std::string_view A, std::string_view B);
bool MismoTexto(std::string_view A, std::string_view B);
// Ordinal comparison of code points (<0, 0, >0).
int CompararCadenas(std::string_view A, std::string_view B);

// Delphi Trim: removes characters with codes up to 32 at both ends.
std::string Recortar(std::string_view S);
std::string RecortarIzq(std::string_view S);
std::string RecortarDer(std::string_view S);

// Replaces every occurrence of From by To; IgnorarCaso compares letters without case.
std::string Reemplazar(std::string_view S, std::string_view From, std::string_view To,
                       bool Todas = true, bool IgnorarCaso = false);

// Splits at every occurrence of the delimiter character, keeping empty parts.
std::vector<std::string> Dividir(std::string_view S, char Delim);
// The lines of a text as a string list reads them: a break is CR LF, CR or
// LF; a text that ends in a break has no empty last line, an empty text none.
std::vector<std::string> DividirLineas(std::string_view S);

bool EmpiezaCon(std::string_view S, std::string_view Prefijo);

} // namespace Texto
