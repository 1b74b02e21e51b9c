// VixExcepciones.cpp - messages of the engine's exceptions.
#include "model/VixExcepciones.h"

#include "model/Rtl.h"
#include "model/Variant.h"
#include "script/TeskalNombres.h"

// Defines the Spanish message texts of the engine's exceptions and the helpers that fill some of
// them in and throw. A helper reads its text with Texto() at the moment of the throw, passes it
// through Rtl::Fmt with the arguments, and gives the finished string to the exception class. No
// helper tests a condition: the caller has already decided that something failed. Texts and calls
// are tied by position, so a text and the call that formats it must agree on the number, order and
// kind of placeholders.
const TCadenaRecurso RSVersionMasNueva{"RSVersionMasNueva", "Este vixorio fue creado con una versión mas nueva de DRAVO"};
const TCadenaRecurso RSPropInvalida{"RSPropInvalida", "Propiedad %s no definida o de solo lectura para el objeto %s"};
const TCadenaRecurso RSAPropInvalida{"RSAPropInvalida", "Propiedad indizada %s no definida, de solo lectura \r\no con el índice incorrecto para el objeto %s"};
const TCadenaRecurso RSConfigInvalida{"RSConfigInvalida", "Opción de configuración %s no definida o de solo lectura para el objeto %s"};
const TCadenaRecurso RSAccionInvalida{"RSAccionInvalida", "Acción no permitida para objeto %s"};
const TCadenaRecurso RSItemIncorrecto{"RSItemIncorrecto", "Item %s incorrecto para colección %s"};
const TCadenaRecurso RSItemInsertado{"RSItemInsertado", "Item %s ya fue insertado"};
const TCadenaRecurso RSItemNoCole{"RSItemNoCole", "El item %s no pertenece a la colección"};
const TCadenaRecurso RSIDIncorrecto{"RSIDIncorrecto", "ID %d incorrecto en coleccion %s"};
const TCadenaRecurso RSCopiaInvalida{"RSCopiaInvalida", "Objetos no compatibles para copia"};
const TCadenaRecurso RSTipoIncorrecto{"RSTipoIncorrecto", "Tipo de objeto %s incorrecto"};
const TCadenaRecurso RSUnidades{"RSUnidades", "El valor de dimensión \"%s\" es incorrecto"};
// Both placeholders are %s, so the number and its limit must already be text when they are
// formatted.
const TCadenaRecurso RSOverflowDim{"RSOverflowDim", "El número %s excede el máximo permitido \r\npara el cálculo (%s).\r\n\r\nPruebe cambiar la unidad o reducir la precisión"};
const TCadenaRecurso RSReporteError{"RSReporteError", "Error al generar el reporte: \n\r%s"};
const TCadenaRecurso RSTecno{"RSTecno", "La pieza no cabe en el semiproducto o su\r\ndistribución no cumple las opciones tecnológicas"};
const TCadenaRecurso RSRotacionPieza{"RSRotacionPieza", "La pieza no puede rotarse"};
const TCadenaRecurso RSDravoLibre{"RSDravoLibre", "El dravo está libre en el patrón"};
const TCadenaRecurso RSCadenaPatron{"RSCadenaPatron", "Cadena de patrón incorrecta"};
const TCadenaRecurso RSMaterialNulo{"RSMaterialNulo", "Material con dimensión nula: (ID %d)"};
const TCadenaRecurso RSNoMaterialPatron{"RSNoMaterialPatron", "No hay material activo para el patrón"};
// Same words as RSCalculoAbortado, but for another class: ELimpiarSolucion derives straight from
// EVix, ECalculoAbortado from ECalculo. Tell the two cancellations apart by type, not by message.
const TCadenaRecurso RSLimpiarSolucion{"RSLimpiarSolucion", "Cancelado por el usuario"};
const TCadenaRecurso RSEtiqueta{"RSEtiqueta", "Imposible crear la etiqueta para un semiproducto nulo"};
const TCadenaRecurso RSHerenciaCircular{"RSHerenciaCircular", "Herencia circular en el grupo %s"};
// The 255 is part of the text and not an argument, so a change of that limit has to be made here
// too.
const TCadenaRecurso RSMaximoGrupos{"RSMaximoGrupos", "Se permite un máximo de 255 grupos"};
const TCadenaRecurso RSMaxInstancias{"RSMaxInstancias", "Excedido el máximo de %d instancias de contorno (%d)"};
const TCadenaRecurso RSCalculoAbortado{"RSCalculoAbortado", "Cancelado por el usuario"};
const TCadenaRecurso RSFaltantePiezas{"RSFaltantePiezas", "No se cumplimentó el pedido de %d piezas.\r\n\r\nCausas posibles:\r\n\r\n1.- Cantidad insuficiente de material.\r\n2.- Hay piezas que no caben en ningún material.\r\n3.- La configuración tecnológica del dravo no permite ubicar piezas.\r\n4.- No se realizó el completamiento."};
const TCadenaRecurso RSNoPiezasCalculo{"RSNoPiezasCalculo", "No hay piezas para calcular\r\no todas tienen cantidades nulas"};
const TCadenaRecurso RSNoMatsCalculo{"RSNoMatsCalculo", "No hay materiales para calcular"};
const TCadenaRecurso RSCostosNulos{"RSCostosNulos", "Todos los materiales tienen costos nulos"};
const TCadenaRecurso RSObjetoNoInsertado{"RSObjetoNoInsertado", "El objeto asignado no ha sido insertado o no pertenece al vixorio"};
const TCadenaRecurso RSSoloLecturaForma{"RSSoloLecturaForma", "Propiedad de solo lectura para piezas con forma"};
const TCadenaRecurso RSPropNoDefinida{"RSPropNoDefinida", "Propiedad %s no definida"};
const TCadenaRecurso RSObjNoDefinido{"RSObjNoDefinido", "Objeto %s no definido"};
const TCadenaRecurso RSConfigNoDefinida{"RSConfigNoDefinida", "Opción de configuración %s no definida"};

// Only the low byte of Code picks the name: 0x0312 & 0xFF is 0x12, so NombreProp is asked for 18
// and the higher bits never reach the message. A negative code also ends up in 0 to 255.
void RaiseInvalidProp(int32_t Code, const std::string &ClassName) {
  throw EPropInvalida(Rtl::Fmt(RSPropInvalida.Texto(), TTeskal::NombreProp(Code & 0xFF), ClassName));
}

// Throws the same class as RaiseInvalidProp, so a handler can tell the two cases apart only by the
// message.
void RaiseInvalidAProp(int32_t Code, const std::string &ClassName) {
  throw EPropInvalida(Rtl::Fmt(RSAPropInvalida.Texto(), TTeskal::NombreProp(Code & 0xFF), ClassName));
}

// Option codes are looked up with NombreConfig, not NombreProp, so this helper and
// RaiseInvalidProp are not interchangeable for the same number.
void RaiseInvalidConfig(int32_t Code, const std::string &ClassName) {
  throw EConfigInvalida(Rtl::Fmt(RSConfigInvalida.Texto(), TTeskal::NombreConfig(Code & 0xFF), ClassName));
}

void RaiseAccionInvalida(const std::string &ClassName) {
  throw EAccionInvalida(Rtl::Fmt(RSAccionInvalida.Texto(), ClassName));
}

void RaiseTipoIncorrecto(const std::string &ClassName) {
  throw ETipoIncorrecto(Rtl::Fmt(RSTipoIncorrecto.Texto(), ClassName));
}

// Passing a string selects the constructor inherited from EVariantError, not the default one of
// EVariantTypeCastError.
void RaiseCastError() { throw EVariantTypeCastError(""); }

// The 10000 is only printed, never compared with Count; the check belongs to the caller and must
// use the same limit. A Count of 12000 reads "Excedido el máximo de 10000 instancias de contorno
// (12000)".
void RaiseMaxInstancias(int64_t Count) {
  throw EUbi(Rtl::Fmt(RSMaxInstancias.Texto(), 10000, Count));
}

void RaiseFaltantePiezas(int32_t Count) {
  throw EFaltantePiezas(Rtl::Fmt(RSFaltantePiezas.Texto(), Count));
}

// The number goes before the class name because RSIDIncorrecto has its %d before its %s.
void RaiseIDIncorrecto(int32_t ID, const std::string &ClassName) {
  throw EIDIncorrecto(Rtl::Fmt(RSIDIncorrecto.Texto(), ID, ClassName));
}

void RaiseValorIncorrecto(const std::string &Texto) {
  throw EValorIncorrecto(Rtl::Fmt(RSValorIncorrecto.Texto(), Texto));
}
