// VixExcepciones.h - the engine's exception tree and its messages.
//
// Every failure of the job model, the optimiser and the scripting language is
// an EVix; messages are translatable texts, often with format placeholders,
// built when the exception is raised. Build them with Rtl::Fmt(RSxxx, ...).
#pragma once

#include "model/Recursos.h"
#include "model/VixTypes.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// Declares the engine's exception classes as a tree under EVix, the message texts they use and the
// helpers that throw them. Two macros generate most classes: one kind takes its message from
// whoever throws it, the other can also be built without arguments and then reads its own text.
// Calculation failures form a branch under ECalculo, so a handler may catch one class, that branch
// or all of EVix. In a chain of handlers the derived classes must come before their bases, or the
// base takes them first.
class EVix : public std::runtime_error {
public:
  explicit EVix(const std::string &Msg) : std::runtime_error(Msg) {}
  // Returns a copy, so the text stays valid after the exception is destroyed, unlike the pointer
  // from what().
  std::string Message() const { return what(); }
};

// Inherits the constructors of Base but adds no default one, so a class directly under EVix cannot
// be thrown without a text. The closing semicolon is left to each use.
#define DRAVO_EXCEPCION(Clase, Base)                                                                      \
  class Clase : public Base {                                                                             \
  public:                                                                                                 \
    using Base::Base;                                                                                     \
  }

// Classes whose message is fixed get a default constructor with it.
#define DRAVO_EXCEPCION_FIJA(Clase, Base, Recurso)                                                        \
  class Clase : public Base {                                                                             \
  public:                                                                                                 \
    using Base::Base;                                                                                     \
    Clase() : Base(Recurso.Texto()) {}                                                                    \
  }

// A const at namespace scope is private to its source file by default; these extern declarations,
// seen before the definitions, are what lets other files link to the same objects.
extern const TCadenaRecurso RSVersionMasNueva, RSPropInvalida, RSAPropInvalida,
    RSConfigInvalida, RSAccionInvalida, RSItemIncorrecto, RSItemInsertado, RSItemNoCole, RSIDIncorrecto,
    RSCopiaInvalida, RSTipoIncorrecto, RSUnidades, RSOverflowDim, RSReporteError,
    RSTecno, RSRotacionPieza, RSDravoLibre, RSCadenaPatron, RSMaterialNulo, RSNoMaterialPatron,
    RSLimpiarSolucion, RSEtiqueta, RSHerenciaCircular, RSMaximoGrupos, RSMaxInstancias,
    RSCalculoAbortado, RSFaltantePiezas, RSNoPiezasCalculo, RSNoMatsCalculo, RSCostosNulos,
    RSObjetoNoInsertado, RSSoloLecturaForma, RSPropNoDefinida, RSObjNoDefinido, RSConfigNoDefinida;

// Inherits no constructors, so a throw cannot supply a message and handlers have to recognise it
// by type.
class ETryOldVersion : public EVix {
public:
  ETryOldVersion() : EVix("") {}
};
// The fixed text is read on each default construction and copied into the exception. The inherited
// constructor still accepts another message.
DRAVO_EXCEPCION_FIJA(EVersionMasNueva, EVix, RSVersionMasNueva);
DRAVO_EXCEPCION_FIJA(EArchivoCorrupto, EVix, RSArchivoCorrupto);
DRAVO_EXCEPCION(EPropInvalida, EVix);
DRAVO_EXCEPCION(EConfigInvalida, EVix);
DRAVO_EXCEPCION(EAccionInvalida, EVix);
DRAVO_EXCEPCION(EItemIncorrecto, EVix);
DRAVO_EXCEPCION(EItemInsertado, EVix);
DRAVO_EXCEPCION(EItemNoCole, EVix);
DRAVO_EXCEPCION(EIDIncorrecto, EVix);
DRAVO_EXCEPCION_FIJA(ECopiaInvalida, EVix, RSCopiaInvalida);
DRAVO_EXCEPCION(ETipoIncorrecto, EVix);
DRAVO_EXCEPCION(EValorIncorrecto, EVix);
DRAVO_EXCEPCION(EOverflowDim, EVix);
DRAVO_EXCEPCION(EReporte, EVix);
DRAVO_EXCEPCION(EUnidades, EVix);
DRAVO_EXCEPCION_FIJA(ETecno, EVix, RSTecno);
DRAVO_EXCEPCION_FIJA(ECadenaPatron, EVix, RSCadenaPatron);
DRAVO_EXCEPCION(EMaterialNulo, EVix);
DRAVO_EXCEPCION_FIJA(ENoMaterialPatron, EVix, RSNoMaterialPatron);
// Base of the calculation branch; it must stay above the classes further down that derive from it.
DRAVO_EXCEPCION(ECalculo, EVix);
DRAVO_EXCEPCION_FIJA(EDravoLibre, EVix, RSDravoLibre);
DRAVO_EXCEPCION_FIJA(ERotacionPieza, EVix, RSRotacionPieza);
DRAVO_EXCEPCION_FIJA(ELimpiarSolucion, EVix, RSLimpiarSolucion);
DRAVO_EXCEPCION_FIJA(EEtiqueta, EVix, RSEtiqueta);
DRAVO_EXCEPCION(EHerenciaCircular, EVix);
DRAVO_EXCEPCION_FIJA(EMaximoGrupos, EVix, RSMaximoGrupos);
DRAVO_EXCEPCION(EUbi, EVix);
DRAVO_EXCEPCION(ETeskal, EVix);

// Written out by hand because its default constructor reads no text resource, which the
// fixed-message macro requires.
class ESimplex : public ECalculo {
public:
  using ECalculo::ECalculo;
  ESimplex() : ECalculo("") {}
};
// A sibling of ESimplex, not a child: a handler for one does not catch the other, while one for
// ECalculo catches both.
class ECalculoForzado : public ECalculo {
public:
  using ECalculo::ECalculo;
  ECalculoForzado() : ECalculo("") {}
};
DRAVO_EXCEPCION_FIJA(ECalculoAbortado, ECalculo, RSCalculoAbortado);
// Has no default constructor because its message needs the number of pieces; RaiseFaltantePiezas
// formats it.
DRAVO_EXCEPCION(EFaltantePiezas, ECalculo);
DRAVO_EXCEPCION_FIJA(ENoMatsCalculo, ECalculo, RSNoMatsCalculo);
DRAVO_EXCEPCION_FIJA(ENoPiezasCalculo, ECalculo, RSNoPiezasCalculo);
DRAVO_EXCEPCION_FIJA(ECostosNulos, ECalculo, RSCostosNulos);

#undef DRAVO_EXCEPCION
#undef DRAVO_EXCEPCION_FIJA

// Shared raise helpers. Property and option names are the scripting
// language's names of the low byte of the code.
[[noreturn]] void RaiseInvalidProp(int32_t Code, const std::string &ClassName);
[[noreturn]] void RaiseInvalidAProp(int32_t Code, const std::string &ClassName);
[[noreturn]] void RaiseInvalidConfig(int32_t Code, const std::string &ClassName);
// As with the other helpers, noreturn lets a function that returns a value end in this call
// without a return statement after it.
[[noreturn]] void RaiseAccionInvalida(const std::string &ClassName);
[[noreturn]] void RaiseTipoIncorrecto(const std::string &ClassName);
// The one helper here that throws outside the EVix tree: its exception descends from
// EVariantError, so a handler for EVix lets it pass.
[[noreturn]] void RaiseCastError();
[[noreturn]] void RaiseMaxInstancias(int64_t Count);
[[noreturn]] void RaiseFaltantePiezas(int32_t Count);
[[noreturn]] void RaiseIDIncorrecto(int32_t ID, const std::string &ClassName);
[[noreturn]] void RaiseValorIncorrecto(const std::string &Texto);
