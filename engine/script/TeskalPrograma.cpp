// TeskalPrograma.cpp - loading a compiled program (".teskc") and checking its code.
//
// A compiled file comes from outside: before any node runs, the function
// table, every offset and every node's length are checked against the node
// that holds it and the end of the code, so that the evaluator, which trusts
// lengths, never reads outside the program. Any fault is "Código dañado".
#include "script/Teskal.h"

#include "script/TeskalCodigo.h"
#include "script/TeskalMensajes.h"
#include "script/TeskalNombres.h"

#include "model/Rtl.h"
#include "model/Texto.h"

#include <algorithm>
#include <climits>
#include <map>

using namespace TeskalCodigo;

namespace {

struct TDanado {};

[[noreturn]] void Danado() { throw TDanado{}; }

size_t CargaValor(uint8_t Tipo) {
  switch (Tipo) {
  case vNada: return 0;
  case vByte: return 1;
  case vWord: case vBool: case vParametro: case vLocal: case vGlobal: return 2;
  case vEntero: return 4;
  case vInt64: case vDouble: return 8;
  default: return SIZE_MAX; // strings are checked apart; anything else is unknown
  }
}

bool TipoReferible(uint8_t Tipo) {
  return Tipo == llBuiltin || Tipo == llGetter || Tipo == llSetter || Tipo == llUsuario;
}

// An open call while walking: where its ")" lies and how many local slots
// its code may name (-1 outside any function body).
struct TAbierta {
  size_t Fin;
  int64_t Locales;
};

class TValidador {
public:
  TValidador(const std::string &Codigo, const std::vector<TTeskalDefun> &Funciones, size_t Globales)
      : C(reinterpret_cast<const uint8_t *>(Codigo.data())), N(Codigo.size()), F(Funciones), G(Globales) {
    for (const TTeskalDefun &D : F) {
      auto It = MarcoPorCuerpo.find(D.Offset);
      MarcoPorCuerpo[D.Offset] = It == MarcoPorCuerpo.end() ? D.Marco : std::min<int64_t>(It->second, D.Marco);
    }
  }

  void Validar() {
    std::vector<TAbierta> Abiertas;
    size_t Pos = 0;
    std::vector<size_t> Cuerpos;
    while (Pos < N || !Abiertas.empty()) {
      if (!Abiertas.empty() && Pos == Abiertas.back().Fin) {
        Abiertas.pop_back();
        ++Pos; // the ")" checked when the call opened
        continue;
      }
      size_t Limite = Abiertas.empty() ? N : Abiertas.back().Fin;
      if (Pos + CabeceraNodo > Limite)
        Danado();
      uint8_t Tag = C[Pos];
      size_t Fin = Pos + CabeceraNodo + Lee16(C + Pos + 1);
      if (Fin > Limite)
        Danado();
      int64_t Locales = Abiertas.empty() ? -1 : Abiertas.back().Locales;
      if (Tag == tagLlamada) {
        Pos = Llamada(Pos, Fin, Locales, Abiertas, Cuerpos);
      } else if (Tag == tagTexto) {
        if (!Abiertas.empty())
          Danado();
        Pos = Fin;
      } else if (Tag == tagValor) {
        if (Abiertas.empty())
          Danado();
        ValorNodo(Pos, Fin, Locales);
        Pos = Fin;
      } else {
        Danado();
      }
    }
    std::sort(Cuerpos.begin(), Cuerpos.end());
    for (const TTeskalDefun &D : F)
      if (!std::binary_search(Cuerpos.begin(), Cuerpos.end(), D.Offset))
        Danado();
  }

private:
  size_t Llamada(size_t Pos, size_t Fin, int64_t Locales, std::vector<TAbierta> &Abiertas, std::vector<size_t> &Cuerpos) {
    if (Fin - Pos < CabeceraLlamada + 1 || C[Fin - 1] != tagFin)
      Danado();
    uint8_t Tipo = C[Pos + 3];
    uint16_t Indice = Lee16(C + Pos + 4);
    ComprobarDestino(Tipo, Indice);
    if (Tipo == llBuiltin && (Indice == 3 || Indice == 4)) // INCLUDE never reaches code
      Danado();
    size_t Args = Pos + CabeceraLlamada;
    if (Tipo == llBuiltin && Indice == biDefun) {
      Cuerpos.push_back(Args);
      auto It = MarcoPorCuerpo.find(Args);
      Locales = It == MarcoPorCuerpo.end() ? -1 : It->second;
    } else if (Tipo == llBuiltin && Indice == biFunction) {
      if (Fin - 1 - Args < 3)
        Danado();
      ComprobarDestino(C[Args], Lee16(C + Args + 1));
      if (!TipoReferible(C[Args]))
        Danado();
      Args += 3;
    }
    Abiertas.push_back({Fin - 1, Locales});
    return Args;
  }

  void ComprobarDestino(uint8_t Tipo, uint16_t Indice) const {
    switch (Tipo) {
    case llBuiltin: if (Indice >= TeskalNombres::NumFunciones) Danado(); break;
    case llGetter: case llSetter: if (Indice >= TeskalNombres::NumPropiedades) Danado(); break;
    case llUsuario: if (Indice >= F.size()) Danado(); break;
    default: Danado();
    }
  }

  void ValorNodo(size_t Pos, size_t Fin, int64_t Locales) const {
    size_t Largo = Fin - Pos - CabeceraNodo;
    if (Largo < 1)
      Danado();
    uint8_t Tipo = C[Pos + 3];
    if (Tipo == vCadena) {
      if (Largo < 3 || static_cast<size_t>(Lee16(C + Pos + 4)) + 3 != Largo)
        Danado();
      return;
    }
    if (CargaValor(Tipo) != Largo - 1)
      Danado();
    if (Tipo == vLocal && Lee16(C + Pos + 4) >= Locales)
      Danado();
    if (Tipo == vGlobal && Lee16(C + Pos + 4) >= G)
      Danado();
  }

  const uint8_t *C;
  size_t N;
  const std::vector<TTeskalDefun> &F;
  size_t G;
  std::map<size_t, int64_t> MarcoPorCuerpo;
};

} // namespace

void TTeskal::CargarPrograma(const std::string &Programa, std::string &Codigo) {
  if (Programa.size() < LargoMagia || Programa.compare(0, LargoMagia, Magia) != 0)
    throw ETeskal(RSTeskalNoEsPrograma.Texto());
  try {
    const uint8_t *P = reinterpret_cast<const uint8_t *>(Programa.data());
    size_t N = Programa.size();
    if (N < CabeceraPrograma)
      Danado();
    // Bytes 6 and 7, the version, are not checked.
    size_t Globales = Lee16(P + 8);
    size_t NumFunciones = Lee16(P + 10);
    size_t Pos = CabeceraPrograma;
    std::vector<std::pair<std::string, TTeskalDefun>> Funciones;
    std::vector<TTeskalDefun> Defuns;
    for (size_t I = 0; I < NumFunciones; ++I) {
      if (Pos + 2 > N)
        Danado();
      size_t L = Lee16(P + Pos);
      Pos += 2;
      if (Pos + L + 10 > N)
        Danado();
      std::string Nombre = Texto::Cp1252AUtf8(std::string_view(Programa).substr(Pos, L));
      Pos += L;
      TTeskalDefun D;
      D.NumValor = Lee16(P + Pos);
      D.NumRef = Lee16(P + Pos + 2);
      D.Marco = Lee16(P + Pos + 4);
      D.Offset = Lee32(P + Pos + 6);
      Pos += 10;
      if (D.NumValor + D.NumRef > D.Marco)
        Danado();
      Funciones.emplace_back(std::move(Nombre), D);
      Defuns.push_back(D);
    }
    Codigo = Programa.substr(Pos);
    TValidador(Codigo, Defuns, Globales).Validar();
    // The table's positions are the indexes that "U" calls name, so the
    // program's functions take the place of any registered before.
    auto Compartido = std::make_shared<const std::string>(Codigo);
    for (auto &F : Funciones)
      F.second.Codigo = Compartido;
    FFunciones = std::move(Funciones);
    FPila.assign(Globales, Variant());
    FTope = static_cast<int32_t>(Globales);
    FBase = 0;
  } catch (const TDanado &) {
    throw ETeskal(Rtl::Fmt(RSTeskalErrorEjecucion.Texto(), RSTeskalCodigoDanado.Texto(), ""));
  }
}
