// TeskalMensajes.cpp - the translatable messages of the Teskal compiler and evaluator.
#include "script/TeskalMensajes.h"

// Defines the texts of the Teskal code, each under an identifier equal to its variable name. Users
// take a text with Texto() and fill its %s and %d through Rtl::Fmt, so a reworded or translated
// text must keep the kind and order of its placeholders. Some entries are whole messages, others
// are words or phrases to be put inside another one.
const TCadenaRecurso RSTeskalErrorCompilacion{"RSTeskalErrorCompilacion", "Error de compilación en Teskal:\r\n\r\n%s"};
// The first %s takes the cause, the second the list of running functions. CargarPrograma passes
// RSTeskalCodigoDanado and an empty list, so its message ends right after the heading.
const TCadenaRecurso RSTeskalErrorEjecucion{"RSTeskalErrorEjecucion",
                                            "Error de ejecución en Teskal:\r\n%s\r\n\r\nFunciones en ejecución:\r\n%s"};
const TCadenaRecurso RSTeskalSeEsperabaSimbolo{"RSTeskalSeEsperabaSimbolo", "Se esperaba un símbolo"};
// The quotes belong to the text, so the argument goes in bare: for an unclosed literal the lexer
// passes a single double quote, which comes out between these two.
const TCadenaRecurso RSTeskalSeEsperaba{"RSTeskalSeEsperaba", "Se esperaba \"%s\""};
// ImportaXls uses it for a sheet argument of 0, which has no bit set to take a sheet from; the
// message then reads No esperado "0".
const TCadenaRecurso RSTeskalNoEsperado{"RSTeskalNoEsperado", "No esperado \"%s\""};
const TCadenaRecurso RSTeskalNoPermitida{"RSTeskalNoPermitida", "Función \"%s\" no permitida en este nivel"};
const TCadenaRecurso RSTeskalNoDefinida{"RSTeskalNoDefinida", "Función \"%s\" no definida"};
const TCadenaRecurso RSTeskalDuplicado{"RSTeskalDuplicado", "Símbolo de función \"%s\" duplicado"};
const TCadenaRecurso RSTeskalArchivoNoEncontrado{"RSTeskalArchivoNoEncontrado", "Archivo \"%s\" no encontrado"};
// The byte code's 16-bit fields cannot hold more; %d is the limit, %s what exceeds it.
const TCadenaRecurso RSTeskalLimite{"RSTeskalLimite", "Se excede el límite de %d %s"};
// Thrown by CargarPrograma when the data does not begin with the magic. Data that has the magic
// but fails a later check gets RSTeskalCodigoDanado instead.
const TCadenaRecurso RSTeskalNoEsPrograma{"RSTeskalNoEsPrograma", "El código compilado no es un programa Teskal"};
const TCadenaRecurso RSTeskalFaltanArgumentos{"RSTeskalFaltanArgumentos", "Faltan argumentos"};
const TCadenaRecurso RSTeskalSobranArgumentos{"RSTeskalSobranArgumentos", "Sobran argumentos"};
const TCadenaRecurso RSTeskalCodigoDanado{"RSTeskalCodigoDanado", "Código dañado"};
const TCadenaRecurso RSTeskalCancelada{"RSTeskalCancelada", "Ejecución cancelada"};
const TCadenaRecurso RSTeskalStackOverflow{"RSTeskalStackOverflow", "Stack Overflow"};
const TCadenaRecurso RSTeskalNoDisponible{"RSTeskalNoDisponible", "La función %s no está disponible sin el modelo de trabajos"};
const TCadenaRecurso RSTeskalPluginNoEncontrado{"RSTeskalPluginNoEncontrado", "No se encontró el plugin %s"};
const TCadenaRecurso RSTeskalCadena{"RSTeskalCadena", "cadena"};
const TCadenaRecurso RSTeskalVariable{"RSTeskalVariable", "variable"};
const TCadenaRecurso RSTeskalFuncion{"RSTeskalFuncion", "función"};
const TCadenaRecurso RSTeskalLeerArchivo{"RSTeskalLeerArchivo", "Error de lectura del archivo %s"};
const TCadenaRecurso RSTeskalEscribirArchivo{"RSTeskalEscribirArchivo", "Error de escritura del archivo %s"};
const TCadenaRecurso RSTeskalOperacionReal{"RSTeskalOperacionReal", "Operación de punto flotante no válida"};
const TCadenaRecurso RSTeskalDesbordamientoReal{"RSTeskalDesbordamientoReal", "Desbordamiento de punto flotante"};
const TCadenaRecurso RSTeskalCalculoSincronico{"RSTeskalCalculoSincronico",
                                              "No se permite calcular en una ejecución sincrónica de Teskal"};
const TCadenaRecurso RSTeskalFuncionUsuario{"RSTeskalFuncionUsuario", "función usuario"};
const TCadenaRecurso RSTeskalEstadosProgreso{"RSTeskalEstadosProgreso", "\"I\" \"F\" or \"P\""};
// Labels, report columns and curves come from files that anyone may hand over.
const TCadenaRecurso RSTeskalSinDerecho{"RSTeskalSinDerecho",
                                        "Función \"%s\" no permitida en etiquetas, reportes y curvas"};
const TCadenaRecurso RSTeskalBytesCadena{"RSTeskalBytesCadena", "bytes en una cadena"};
const TCadenaRecurso RSTeskalBytesMemoria{"RSTeskalBytesMemoria", "bytes de memoria"};
// Fills the %s of RSTeskalLimite in MensajePasos: a limit of 1000 gives "Se excede el límite de
// 1000 pasos de cálculo".
const TCadenaRecurso RSTeskalPasosCalculo{"RSTeskalPasosCalculo", "pasos de cálculo"};
const TCadenaRecurso RSTeskalLlamadasOmitidas{"RSTeskalLlamadasOmitidas", "... (%d llamadas más) ..."};
