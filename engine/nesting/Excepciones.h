// Excepciones.h - the nesting engine's exception family and progress texts.
#pragma once

#include <stdexcept>
#include <string>

namespace MotorUbi {

// Messages raised with a plain EUbica.
inline constexpr const char *MsgClaveInfinita = "Clave infinita";
inline constexpr const char *MsgHodoRectMalOrientado = "Hodo rect mal orientado";
inline constexpr const char *MsgIndicesFueraDeOrden = "Indices fuera de orden";
inline constexpr const char *MsgSinFormasPuzleManual =
    "No hay formas para calcular el puzle manual";

// Progress texts shown by the placement stages.
inline constexpr const char *TextoCalculandoParejas = "Calculando parejas de figuras...";
inline constexpr const char *TextoArmandoPuzle = "Armando el puzle...";
inline constexpr const char *TextoCalculandoPuzles = "Calculando puzles...";
inline constexpr const char *TextoCalculandoHodografos = "Calculando hodógrafos...";
inline constexpr const char *TextoRepitiendo = "Repitiendo...";
inline constexpr const char *TextoRellenando = "Rellenando...";
inline constexpr const char *TextoHecho = "hecho";

// Root of every failure of the nesting engine.
class EUbica : public std::runtime_error {
public:
  explicit EUbica(const std::string &Mensaje) : std::runtime_error(Mensaje) {}
};

class ECanceladoUsuario : public EUbica {
public:
  ECanceladoUsuario() : EUbica("Cancelado por el usuario") {}
};

class EPuzleIncompleto : public EUbica {
public:
  EPuzleIncompleto()
      : EUbica("No se pudo completar el puzle dentro de las dimensiones "
               "máximas especificadas") {}
};

// The optimiser's recorder of repetition blocks raises it with an empty text.
class EPuzleSinFiguras : public EUbica {
public:
  EPuzleSinFiguras() : EUbica("No hay figuras para el armar el puzle") {}
  explicit EPuzleSinFiguras(const std::string &Mensaje) : EUbica(Mensaje) {}
};

class EPuzleNoCabe : public EUbica {
public:
  EPuzleNoCabe() : EUbica("El puzle no cabe en el área de ubicación") {}
};

class EFiguraNoCabe : public EUbica {
public:
  EFiguraNoCabe() : EUbica("Una figura no cabe en el área del puzle") {}
};

// The pieces handed to the sweep do not form closed outlines.
class EHodoCorrupto : public EUbica {
public:
  EHodoCorrupto() : EUbica("Hodógrafo corrupto") {}
};

// A product or quotient of the exact arithmetic left the 64-bit range: the
// input lies far outside the 24-bit coordinate range the engine is made for.
class EDesbordamiento : public EUbica {
public:
  EDesbordamiento() : EUbica("Desbordamiento de entero") {}
};

} // namespace MotorUbi
