// TeskalMensajes.h - the translatable messages of the Teskal compiler and evaluator.
#pragma once

#include "model/Recursos.h"

// Declares the messages that TeskalMensajes.cpp defines, so that all users share one object for
// each. A const object at namespace scope is private to its source file unless declared extern, so
// a new message needs its name here as well as its definition there.
extern const TCadenaRecurso RSTeskalErrorCompilacion, RSTeskalErrorEjecucion, RSTeskalSeEsperabaSimbolo,
    RSTeskalSeEsperaba, RSTeskalNoEsperado, RSTeskalNoPermitida, RSTeskalNoDefinida, RSTeskalDuplicado,
    RSTeskalArchivoNoEncontrado, RSTeskalLimite, RSTeskalNoEsPrograma, RSTeskalFaltanArgumentos,
    RSTeskalSobranArgumentos, RSTeskalCodigoDanado, RSTeskalCancelada, RSTeskalStackOverflow,
    RSTeskalNoDisponible, RSTeskalPluginNoEncontrado, RSTeskalCadena, RSTeskalVariable, RSTeskalFuncion,
    RSTeskalLeerArchivo, RSTeskalEscribirArchivo, RSTeskalOperacionReal, RSTeskalDesbordamientoReal,
    RSTeskalCalculoSincronico, RSTeskalFuncionUsuario, RSTeskalEstadosProgreso, RSTeskalSinDerecho, RSTeskalBytesCadena,
    RSTeskalBytesMemoria, RSTeskalPasosCalculo, RSTeskalLlamadasOmitidas;
