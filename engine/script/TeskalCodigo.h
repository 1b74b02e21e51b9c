// TeskalCodigo.h - the byte code of Teskal: node tags, kinds, layout and limits.
//
// Code is a sequence of nodes, each `tag | length16 | ...`, where the length
// counts the bytes after the length field up to the end of the node, so any
// node is skipped with one read. All integers are little-endian.
//
//   call   '(' len  kind8 index16  argument-nodes...  ')'
//            kind 'P' built-in, 'G' property getter, 'S' property setter,
//            'U' user function; built-in 0 is DEFUN (the node holds the body),
//            built-in 1 is FUNCTION (its first three argument bytes are a kind
//            and an index, not a node)
//   text   'T' len  bytes...                 top level only, escapes unresolved
//   value  'V' len  kind8 payload...          argument only; len = 1 + payload
//
// Compiled program (".teskc"):
//   "TESKAL" version16 globals16 functions16
//   functions x { nameLen16 name valueParams16 refParams16 frame16 offset32 }
//   code (offsets count from its first byte)
//
// Strings inside code and files are Windows-1252 bytes, one per character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace TeskalCodigo {

// --- Node tags ---------------------------------------------------------------
constexpr uint8_t tagLlamada = '(';  // call
constexpr uint8_t tagFin = ')';      // end of a call's argument list
constexpr uint8_t tagTexto = 'T';    // top-level text
constexpr uint8_t tagValor = 'V';    // value

// --- Call kinds --------------------------------------------------------------
constexpr uint8_t llBuiltin = 'P';   // index into the built-in table
constexpr uint8_t llGetter = 'G';    // property number 0..178
constexpr uint8_t llSetter = 'S';    // property number 0..178
constexpr uint8_t llUsuario = 'U';   // index into the user-function list
constexpr uint8_t llPlugin = 'E';    // only inside function-reference values

// --- Value kinds (payload size) ---------------------------------------------------
constexpr uint8_t vNada = 'N';       // 0: the empty value
constexpr uint8_t vByte = 'C';       // 1: unsigned 8-bit (read, never written)
constexpr uint8_t vWord = 'W';       // 2: unsigned 16-bit (read, never written)
constexpr uint8_t vEntero = 'I';     // 4: signed 32-bit
constexpr uint8_t vInt64 = 'X';      // 8: signed 64-bit
constexpr uint8_t vDouble = 'D';     // 8: IEEE double
constexpr uint8_t vBool = 'B';       // 2: 0 false, 65535 true
constexpr uint8_t vCadena = 'S';     // 2 + n: count, then n bytes
constexpr uint8_t vParametro = '#';  // 2: client parameter code
constexpr uint8_t vLocal = 'L';      // 2: slot in the current frame
constexpr uint8_t vGlobal = 'G';     // 2: global slot

// --- Fixed built-ins -----------------------------------------------------------------
constexpr int biDefun = 0;
constexpr int biFunction = 1;

// --- Layout ----------------------------------------------------------------------------
constexpr size_t CabeceraLlamada = 6;   // tag, length, kind, index
constexpr size_t CabeceraNodo = 3;      // tag, length
constexpr char Magia[] = "TESKAL";
constexpr size_t LargoMagia = 6;
constexpr uint16_t VersionFormato = 1;
constexpr size_t CabeceraPrograma = 12; // magic, version, globals, functions

// --- Limits of the 16-bit fields ----------------------------------------------------
constexpr size_t MaxLargoNodo = 0xFFFF;          // bytes after a length field
constexpr size_t MaxLargoCadena = 0xFFFF - 3;    // kind byte and count share the length
constexpr size_t MaxIndice = 0xFFFF;             // globals, functions, frame slots

// --- Evaluator limits ------------------------------------------------------------------
constexpr int32_t PasoPila = 512;                // value-stack growth step
constexpr int32_t LimitePila = 0x20000;          // frame end that overflows the value stack

inline uint16_t Lee16(const uint8_t *P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
inline uint32_t Lee32(const uint8_t *P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) |
         (static_cast<uint32_t>(P[2]) << 16) | (static_cast<uint32_t>(P[3]) << 24);
}
inline uint64_t Lee64(const uint8_t *P) {
  return static_cast<uint64_t>(Lee32(P)) | (static_cast<uint64_t>(Lee32(P + 4)) << 32);
}
inline void Agrega16(std::string &S, uint32_t N) {
  S += static_cast<char>(N & 0xFF);
  S += static_cast<char>((N >> 8) & 0xFF);
}
inline void Agrega32(std::string &S, uint32_t N) {
  Agrega16(S, N & 0xFFFF);
  Agrega16(S, N >> 16);
}
inline void Agrega64(std::string &S, uint64_t N) {
  Agrega32(S, static_cast<uint32_t>(N));
  Agrega32(S, static_cast<uint32_t>(N >> 32));
}
inline void Pon16(std::string &S, size_t Pos, uint32_t N) {
  S[Pos] = static_cast<char>(N & 0xFF);
  S[Pos + 1] = static_cast<char>((N >> 8) & 0xFF);
}

} // namespace TeskalCodigo
