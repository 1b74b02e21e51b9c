// TeskalTablas.cpp - the name tables of the scripting language.
//
// The order of the built-ins is part of the compiled-script format: a call
// stores the built-in's index.
#include "script/TeskalNombres.h"

namespace TeskalNombres {

// A name's position is its number, so inserting, removing or swapping a row shifts every later
// built-in: a new row before LEE (150) would make a stored 150 mean the new name. Additions belong
// at the end, with NumFunciones raised to match; a count larger than the list would leave null
// pointers in the tail. Spanish and English spellings are separate rows with separate numbers, and
// their distance varies: ARREGLO 149 and ARRAY 155 are 6 apart, TEXTOFUERA 160 and OFFTEXT 176 are
// 16 apart. MATERIAL is spelled the same in both languages and holds both 263 and 268, so a name
// does not always give one index.
const char *const Funciones[NumFunciones] = {
    "DEFUN", // 0
    "FUNCTION", // 1
    "FUNCION", // 2
    "INCLUYE", // 3
    "INCLUDE", // 4
    "SI", // 5
    "HAZ", // 6
    "REPITE", // 7
    "MIENTRAS", // 8
    "COND", // 9
    "CAPTURA", // 10
    "PROPAGA", // 11
    "SALE", // 12
    "CAPTURA-EVENTOS", // 13
    "IF", // 14
    "DO", // 15
    "REPEAT", // 16
    "WHILE", // 17
    "CATCH", // 18
    "THROW", // 19
    "EXIT", // 20
    "CATCH-EVENTS", // 21
    "SEA", // 22
    "TIPO", // 23
    "SUBTIPO", // 24
    "APLICA", // 25
    "LET", // 26
    "TYPE", // 27
    "SUBTYPE", // 28
    "APPLY", // 29
    "*", // 30
    "/", // 31
    "+", // 32
    "-", // 33
    "=", // 34
    "~", // 35
    "&", // 36
    "|", // 37
    "1+", // 38
    "1-", // 39
    "/=", // 40
    "<", // 41
    ">", // 42
    "<=", // 43
    ">=", // 44
    "IGUAL", // 45
    "EQUAL", // 46
    "TODO", // 47
    "ALGUN", // 48
    "NINGUN", // 49
    "NO", // 50
    "EVERY", // 51
    "EITHER", // 52
    "NEITHER", // 53
    "NOT", // 54
    "AND", // 55
    "OR", // 56
    "RCUAD", // 57
    "CUAD", // 58
    "SEN", // 59
    "COS", // 60
    "TAN", // 61
    "COT", // 62
    "SEC", // 63
    "CSC", // 64
    "ASEN", // 65
    "ACOS", // 66
    "ATAN", // 67
    "ACOT", // 68
    "ASEC", // 69
    "ACSC", // 70
    "EXP", // 71
    "LN", // 72
    "LOG", // 73
    "LG", // 74
    "SIGNO", // 75
    "TECHO", // 76
    "PISO", // 77
    "REDON", // 78
    "MIN", // 79
    "MAX", // 80
    "POT", // 81
    "MOD", // 82
    "MCD", // 83
    "VECTOR", // 84
    "ANGVEC", // 85
    "MODVEC", // 86
    "SQRT", // 87
    "SQR", // 88
    "SIN", // 89
    "ASIN", // 90
    "SIGN", // 91
    "CEIL", // 92
    "FLOOR", // 93
    "ROUND", // 94
    "POW", // 95
    "ABS", // 96
    "GCD", // 97
    "LONCAD", // 98
    "CONCAD", // 99
    "POSCAD", // 100
    "COPICAD", // 101
    "CASOCAD", // 102
    "RECOCAD", // 103
    "RECOCADI", // 104
    "RECOCADD", // 105
    "REEMCAD", // 106
    "ENCOCAD", // 107
    "DIC", // 108
    "LEEVAL", // 109
    "PONVAL", // 110
    "CARGADEFICH", // 111
    "GUARDAENFICH", // 112
    "STRLEN", // 113
    "STRCAT", // 114
    "STRCOPY", // 115
    "STRCASE", // 116
    "STRTRIM", // 117
    "STRTRIML", // 118
    "STRTRIMR", // 119
    "STRREPLA", // 120
    "STRPOS", // 121
    "STRQUO", // 122
    "GETVAL", // 123
    "SETVAL", // 124
    "LOADFROMFILE", // 125
    "SAVETOFILE", // 126
    "RADIAN", // 127
    "GRADO", // 128
    "CAR", // 129
    "ANSI", // 130
    "CONVDC", // 131
    "CONVCD", // 132
    "CONVEC", // 133
    "CONVCE", // 134
    "FORMATO", // 135
    "CONVMC", // 136
    "CONVCM", // 137
    "CONVMG", // 138
    "CONVGM", // 139
    "CONVMD", // 140
    "CONVDM", // 141
    "DEGREE", // 142
    "CHR", // 143
    "CONVDS", // 144
    "CONVSD", // 145
    "CONVIS", // 146
    "CONVSI", // 147
    "FORMAT", // 148
    "ARREGLO", // 149
    "LEE", // 150
    "PON", // 151
    "CUENTA", // 152
    "CUENTADIM", // 153
    "REDIM", // 154
    "ARRAY", // 155
    "GET", // 156
    "SET", // 157
    "COUNT", // 158
    "DIMCOUNT", // 159
    "TEXTOFUERA", // 160
    "INCRUSTA", // 161
    "ABREFICH", // 162
    "CIERRAFICH", // 163
    "DLGARCHIVO", // 164
    "DLGCARPETA", // 165
    "MSJ", // 166
    "ENTRA", // 167
    "LEECAR", // 168
    "LEELINEA", // 169
    "IMPRIME", // 170
    "IMPRIMELINEA", // 171
    "ESCRIBE", // 172
    "ESCRIBECAR", // 173
    "ESCRIBELINEA", // 174
    "PLUGIN", // 175
    "OFFTEXT", // 176
    "INCRUST", // 177
    "OPENFILE", // 178
    "CLOSEFILE", // 179
    "FILEDLG", // 180
    "FOLDERDLG", // 181
    "MSG", // 182
    "INPUT", // 183
    "READCHAR", // 184
    "READLINE", // 185
    "PRINT", // 186
    "PRINTLINE", // 187
    "WRITE", // 188
    "WRITECHAR", // 189
    "WRITELINE", // 190
    "ESTE", // 191
    "CON", // 192
    "APL", // 193
    "CREA", // 194
    "ABRE", // 195
    "CIERRA", // 196
    "REINICIA", // 197
    "CARGA", // 198
    "GUARDA", // 199
    "RENOMBRA", // 200
    "CARGAHEX", // 201
    "GUARDAHEX", // 202
    "OPTIMIZA", // 203
    "UBICA", // 204
    "PORCADA", // 205
    "CIERRAVEN", // 206
    "MUESTRAVEN", // 207
    "OCULTAVEN", // 208
    "PROGRESO", // 209
    "FILTRASOL", // 210
    "ABREREP", // 211
    "CIERRAREP", // 212
    "EXPORTAXLS", // 213
    "IMPORTAXLS", // 214
    "EXPORTADXF", // 215
    "IMPORTADXF", // 216
    "IMPRIMEREP", // 217
    "MUESTRAREP", // 218
    "EXPORTAREP", // 219
    "THIS", // 220
    "WITH", // 221
    "CREATE", // 222
    "OPEN", // 223
    "CLOSE", // 224
    "RESET", // 225
    "LOAD", // 226
    "SAVE", // 227
    "RENAME", // 228
    "LOADHEX", // 229
    "SAVEHEX", // 230
    "OPTIMIZE", // 231
    "PLACE", // 232
    "FOREACH", // 233
    "CLOSEWIN", // 234
    "SHOWWIN", // 235
    "HIDEWIN", // 236
    "PROGRESS", // 237
    "FILTERSOL", // 238
    "OPENREP", // 239
    "CLOSEREP", // 240
    "EXPORTXLS", // 241
    "IMPORTXLS", // 242
    "EXPORTDXF", // 243
    "IMPORTDXF", // 244
    "PRINTREP", // 245
    "SHOWREP", // 246
    "EXPORTREP", // 247
    "CREAITEM", // 248
    "INSERTA", // 249
    "ELIMINA", // 250
    "COPIA", // 251
    "LIMPIA", // 252
    "PURGA", // 253
    "ORDENA", // 254
    "NEWITEM", // 255
    "INSERT", // 256
    "DELETE", // 257
    "COPY", // 258
    "CLEAR", // 259
    "PURGE", // 260
    "SORT", // 261
    "PIEZA", // 262
    "MATERIAL", // 263
    "CINTA", // 264
    "GRUPO", // 265
    "PATRON", // 266
    "PART", // 267
    "MATERIAL", // 268
    "STRIP", // 269
    "GROUP", // 270
    "PATTERN", // 271
    "PARAMCMD", // 272
    "CUENTACMD", // 273
    "CMDPARAM", // 274
    "CMDCOUNT", // 275
    "XLVISIBLE", // 276
    "XLCREALIBRO", // 277
    "XLABRELIBRO", // 278
    "XLGUARDALIBRO", // 279
    "XLCIERRALIBRO", // 280
    "XLLEEHOJA", // 281
    "XLADIHOJA", // 282
    "XLELIHOJA", // 283
    "XLLEECELDA", // 284
    "XLPONCELDA", // 285
    "XLHOJAACT", // 286
    "XLLIBROACT", // 287
    "XLADDBOOK", // 288
    "XLOPENBOOK", // 289
    "XLSAVEBOOK", // 290
    "XLCLOSEBOOK", // 291
    "XLGETSHEET", // 292
    "XLADDSHEET", // 293
    "XLDELSHEET", // 294
    "XLGETCELL", // 295
    "XLSETCELL", // 296
    "XLACTSHEET", // 297
    "XLACTBOOK", // 298
    "ALIGN", // 299
    "FONT", // 300
    "SMART", // 301
    "UBIDRAVO", // 302
    "UBIVIX", // 303
    "CONTORNO", // 304
    "CONSTD", // 305
    "FORMA", // 306
    "POLO", // 307
    "POLOMAT", // 308
    "LINEA", // 309
    "ARCO", // 310
    "REFCON", // 311
    "MATRECT", // 312
    "MATPOLAR", // 313
    "ROTA", // 314
    "ESCALA", // 315
    "TRASLADA", // 316
    "REFLEJA", // 317
    "RECTIFICA", // 318
    "UNECABLES", // 319
    "CUTPLACY", // 320
    "VIXPLACY", // 321
    "CONTOUR", // 322
    "STDCON", // 323
    "SHAPE", // 324
    "POLE", // 325
    "MATPOLE", // 326
    "LINE", // 327
    "ARC", // 328
    "CONREF", // 329
    "RECTMAT", // 330
    "POLARMAT", // 331
    "ROTATE", // 332
    "SCALE", // 333
    "MOVE", // 334
    "MIRROR", // 335
    "RECTIFY", // 336
    "JOINCABLES", // 337
    "RELLENA", // 338
    "REFILL", // 339
};

// Spanish, English, read-only (no setter).
const TNombreBilingue Propiedades[NumPropiedades] = {
    {"ID", "ID", false}, // 0
    {"Activo", "Active", false}, // 1
    {"Largo", "Length", false}, // 2
    {"Ancho", "Width", false}, // 3
    {"Cantidad", "Quantity", false}, // 4
    {"Codigo", "Code", false}, // 5
    {"Desc", "Desc", false}, // 6
    {"Rotar90", "Rotate90", false}, // 7
    {"MargenIzq", "LefMargin", false}, // 8
    {"MargenDer", "RigMargin", false}, // 9
    {"MargenInf", "BotMargin", false}, // 10
    {"MargenSup", "TopMargin", false}, // 11
    {"Costo", "Cost", false}, // 12
    {"CostoUA", "CostUA", false}, // 13
    {"Repeticion", "Repetition", false}, // 14
    {"Redondeo", "Rounding", false}, // 15
    {"Nombre", "Name", true}, // 16
    {"Archivo", "File", true}, // 17
    {"Plantilla", "Template", true}, // 18
    {"Ruta", "Path", true}, // 19
    {"TipoSP", "SPType", true}, // 20
    {"Color", "Color", false}, // 21
    {"Ref", "Ref", true}, // 22
    {"RefSubGrupos", "SubGroupsRef", false}, // 23
    {"Edad", "Age", true}, // 24
    {"Combinacion", "Combination", false}, // 25
    {"Formula", "Formula", true}, // 26
    {"MulPuzle", "PuzzleMul", false}, // 27
    {"Orientacion", "Orientation", true}, // 28
    {"CantDravos", "CutsQty", true}, // 29
    {"CantPatrones", "PatternsQty", true}, // 30
    {"TotalCantos", "EdgesTotal", true}, // 31
    {"LongCantos", "EdgesLength", true}, // 32
    {"Real", "Real", true}, // 33
    {"RealVsOrden", "RealVsOrder", true}, // 34
    {"RealvsDisp", "RealVsStock", true}, // 35
    {"Area", "Area", true}, // 36
    {"AreaAprov", "YieldArea", true}, // 37
    {"AreaSobra", "OffcArea", true}, // 38
    {"AreaReuti", "ReusArea", true}, // 39
    {"AreaTotal", "TotalArea", true}, // 40
    {"CostoTotal", "TotalCost", true}, // 41
    {"Aprov", "Yield", true}, // 42
    {"Sobra", "Offc", true}, // 43
    {"Reuti", "Reus", true}, // 44
    {"TotalMats", "MatsTotal", true}, // 45
    {"TotalPiezas", "PartsTotal", true}, // 46
    {"CostoCintas", "StripsCost", true}, // 47
    {"CostoMats", "MatsCost", true}, // 48
    {"Obj", "Obj", false}, // 49
    {"IDPuzle", "PuzzleID", false}, // 50
    {"Ubi", "Placy", false}, // 51
    {"Material", "Material", true}, // 52
    {"Grupo", "Group", false}, // 53
    {"CintaIzq", "LefStrip", false}, // 54
    {"CintaDer", "RigStrip", false}, // 55
    {"CintaInf", "BotStrip", false}, // 56
    {"CintaSup", "TopStrip", false}, // 57
    {"Patron", "Pattern", true}, // 58
    {"Pieza", "Part", true}, // 59
    {"Forma", "Shape", false}, // 60
    {"Contorno", "Contour", true}, // 61
    {"MulRelleno", "RefillMul", false}, // 62
    {"Piezas", "Parts", true}, // 63
    {"Materiales", "Materials", true}, // 64
    {"Cintas", "Strips", true}, // 65
    {"Grupos", "Groups", true}, // 66
    {"Patrones", "Patterns", true}, // 67
    {"Reportes", "Reports", true}, // 68
    {"Formas", "Shapes", true}, // 69
    {"Contornos", "Contours", true}, // 70
    {"Segmentos", "Segments", true}, // 71
    {"RefsCon", "ConRefs", true}, // 72
    {"Polos", "Poles", true}, // 73
    {"ContorsFig", "FigContours", true}, // 74
    {"Contador", "Count", true}, // 75
    {"IDActual", "CurrentID", false}, // 76
    {"Item", "Item", false}, // 77
    {"Dravos", "Cuts", true}, // 78
    {"Ubicaciones", "Placements", false}, // 79
    {"Raiz", "Root", true}, // 80
    {"Actual", "Current", false}, // 81
    {"Dim", "Dim", true}, // 82
    {"DimO", "ODim", true}, // 83
    {"Dir", "Dir", true}, // 84
    {"IDPieza", "PartID", true}, // 85
    {"SX", "SX", true}, // 86
    {"SY", "SY", true}, // 87
    {"Rotacion", "Rotation", false}, // 88
    {"AprovArea", "AreaYield", true}, // 89
    {"Izq", "Lef", true}, // 90
    {"Der", "Rig", true}, // 91
    {"FmtEtiqueta", "LabelFmt", false}, // 92
    {"Dravo", "Cut", true}, // 93
    {"MulPieza", "PartMul", true}, // 94
    {"ActualORaiz", "CurrentOrRoot", false}, // 95
    {"Config", "Config", false}, // 96
    {"Vix", "Vix", true}, // 97
    {"ContadorReg", "RecCount", true}, // 98
    {"ContadorFila", "RowCount", true}, // 99
    {"ContadorCampo", "FieldCount", true}, // 100
    {"ContadorResumen", "SummaryCount", true}, // 101
    {"RptCelda", "RptCell", true}, // 102
    {"RptValor", "RptValue", true}, // 103
    {"RptTotal", "RptTotal", true}, // 104
    {"RptResum", "RptSumry", true}, // 105
    {"Perimetro", "Perimeter", true}, // 106
    {"Tag", "Tag", false}, // 107
    {"OtrosDatos", "OtherData", false}, // 108
    {"OX", "OX", true}, // 109
    {"OY", "OY", true}, // 110
    {"LX", "LX", true}, // 111
    {"LY", "LY", true}, // 112
    {"IX", "IX", false}, // 113
    {"IY", "IY", false}, // 114
    {"CX", "CX", false}, // 115
    {"CY", "CY", false}, // 116
    {"AreaMedida", "MeasuredArea", true}, // 117
    {"LongDravos", "CutsLength", true}, // 118
    {"LPX", "PLX", true}, // 119
    {"LPY", "PLY", true}, // 120
    {"Sangria", "Indent", false}, // 121
    {"PerimTotal", "TotalPerim", true}, // 122
    {"Relleno", "Refill", false}, // 123
    {"TipoPolo", "PoleType", true}, // 124
    {"Sgte", "Next", true}, // 125
    {"Previo", "Prev", true}, // 126
    {"Reflexion", "Reflection", false}, // 127
    {"X", "X", false}, // 128
    {"Y", "Y", false}, // 129
    {"VecMat", "MatVec", true}, // 130
    {"AngObj", "ObjAng", true}, // 131
    {"AngMat", "MatAng", false}, // 132
    {"AngIni", "IniAng", false}, // 133
    {"AngInc", "IncAng", false}, // 134
    {"RotarObj", "RotateObj", false}, // 135
    {"DeltaMat", "MatDelta", false}, // 136
    {"TanIni", "StartTan", true}, // 137
    {"TanFin", "EndTan", true}, // 138
    {"Longitud", "CurveLength", true}, // 139
    {"Radio", "Radius", false}, // 140
    {"Centro", "Center", true}, // 141
    {"Curvatura", "Curvature", false}, // 142
    {"Instancias", "Instances", true}, // 143
    {"AproxLineal", "LinearApprox", false}, // 144
    {"TipoTopol", "TopolType", false}, // 145
    {"TipoStd", "StdType", true}, // 146
    {"TipoSeg", "SegType", true}, // 147
    {"TipoRCon", "ConRType", true}, // 148
    {"Vec", "Vec", false}, // 149
    {"\x01", "\x01", false}, // 150
    {"Hoja", "Sheet", false}, // 151
    {"Ven", "Win", true}, // 152
    {"VenCalc", "CalcWin", true}, // 153
    {"VenTesk", "TeskWin", true}, // 154
    {"RutaExe", "ExePath", true}, // 155
    {"Figura", "Figure", true}, // 156
    {"CostoNeto", "NetCost", true}, // 157
    {"PoliLinea", "PolyLine", true}, // 158
    {"Rect", "Rect", true}, // 159
    {"StdLargo", "StdLength", true}, // 160
    {"StdAncho", "StdWidth", true}, // 161
    {"StdRadio", "StdRadius", true}, // 162
    {"StdAngDir", "StdDirAng", true}, // 163
    {"StdAngInc", "StdIncAng", true}, // 164
    {"StdOrigen", "StdOrigin", true}, // 165
    {"CantFormas", "ShapesQty", true}, // 166
    {"TotalFormas", "ShapesTotal", true}, // 167
    {"PuedeRotar", "CanRotate", false}, // 168
    {"LargoArea", "AreaLength", true}, // 169
    {"AnchoArea", "AreaWidth", true}, // 170
    {"Seleccion", "Selection", true}, // 171
    {"AnchoDravo", "CutWidth", true}, // 172
    {"Margen", "Margin", false}, // 173
    {"Margenes", "Margins", false}, // 174
    {"Puzle", "Puzzle", false}, // 175
    {"Distancia", "Distance", false}, // 176
    {"Ubicar", "Place", false}, // 177
    {"Solapar", "Overlap", false}, // 178
};

// The extra element lets an option's number index the table directly: Opciones[1] is oPrecisionUM,
// and the last valid index is NumOpciones itself, not NumOpciones - 1. A loop over the options
// therefore runs from 1 to NumOpciones inclusive; starting at 0 would let an empty name match the
// placeholder. Both spellings share one row, so unlike the built-ins an option has the same number
// in either language. The third field has the same layout as in Propiedades, and only the
// placeholder sets it. oGeomDiseño contains a non-ASCII letter, so the bytes it is compared by
// depend on this file's encoding.
const TNombreBilingue Opciones[NumOpciones + 1] = {
    {"", "", true}, // there is no option 0
    {"oPrecisionUM", "oUMPrecision", false}, // 1
    {"oTipoUM", "oUMType", false}, // 2
    {"oSimboloUM", "oUMSymbol", false}, // 3
    {"oRazonEscalaUC", "oUCScaleRatio", false}, // 4
    {"oSimboloUC", "oUCSymbol", false}, // 5
    {"oFactorEscalaUG", "oUGScaleFactor", false}, // 6
    {"oPrecisionUG", "oUGPrecision", false}, // 7
    {"oValorMaxUM", "oMaxUMValue", false}, // 8
    {"oTipoDravo", "oCuttingType", false}, // 9
    {"oDistanciaPiezas", "oPartsDistance", false}, // 10
    {"oSobranteMin", "oMinOffcut", false}, // 11
    {"oDravoMax", "oMaxCut", false}, // 12
    {"oLongitudAgarre", "oHoldLength", false}, // 13
    {"oNivelDravo", "oCuttingLevel", false}, // 14
    {"oPiezasPatron", "oPatternParts", false}, // 15
    {"oDravosPatron", "oPatternCuts", false}, // 16
    {"oRotarPiezas", "oRotateParts", false}, // 17
    {"oRotacionFormas", "oShapesRotation", false}, // 18
    {"oReflejarFormas", "oReflectShapes", false}, // 19
    {"oMargenesMat", "oMatMargins", false}, // 20
    {"oSobranteReuti", "oReusOffcut", false}, // 21
    {"oLargoReuti", "oReusLength", false}, // 22
    {"oAnchoReuti", "oReusWidth", false}, // 23
    {"oMargenIzq", "oLefMargin", false}, // 24
    {"oMargenDer", "oRigMargin", false}, // 25
    {"oMargenInf", "oBotMargin", false}, // 26
    {"oMargenSup", "oTopMargin", false}, // 27
    {"oFmtRefPieza", "oPartRefFmt", false}, // 28
    {"oFmtRefMaterial", "oMaterialRefFmt", false}, // 29
    {"oFmtRefPatron", "oPatternRefFmt", false}, // 30
    {"oFmtRefCinta", "oStripRefFmt", false}, // 31
    {"oFmtRefGrupo", "oGroupRefFmt", false}, // 32
    {"oFmtEtiDravo", "oCutRefFmt", false}, // 33
    {"oFmtEtiPieza", "oCutLabFmt", false}, // 34
    {"oFmtEtiSobrante", "oOffcutLabFmt", false}, // 35
    {"oFmtEtiGeneral", "oGeneralLabFmt", false}, // 36
    {"oFmtMoneda", "oCurrencyFmt", false}, // 37
    {"oFmtPorciento", "oPercentFmt", false}, // 38
    {"oFmtNumero", "oNumberFmt", false}, // 39
    {"oPatronesNulos", "oNullPatterns", false}, // 40
    {"oAjustarDravos", "oAdjustCuts", false}, // 41
    {"oEtiquetasInte", "oSmartLabels", false}, // 42
    {"oColorearFigs", "oColorFigs", false}, // 43
    {"oGeomDiseño", "oDesignGeom", false}, // 44
    {"oCrecerFigs", "oGrowFigs", false}, // 45
    {"oFaseTeo", "oTheoPhase", false}, // 46
    {"oFaseRed", "oRoundPhase", false}, // 47
    {"oFaseComp", "oCompPhase", false}, // 48
    {"oMantenerPatrones", "oKeepPatterns", false}, // 49
    {"oRellenarPatrones", "oRefillPatterns", false}, // 50
    {"oCombinarFormas", "oCombineShapes", false}, // 51
    {"oAnidarFormas", "oNestShapes", false}, // 52
    {"oNivelCombi", "oCombiLevel", false}, // 53
    {"oRellenarAlVuelo", "oRefillOnTheFly", false}, // 54
    {"oAceleracion", "oAcceleration", false}, // 55
    {"oAutoAcel", "oAutoAccel", false}, // 56
    {"oAutoAcelSegs", "oAutoAccelSecs", false}, // 57
    {"oLimitarTiempoTeo", "oLimitTheoTime", false}, // 58
    {"oTiempoTeoMins", "oTheoTimeMins", false}, // 59
    {"oNivelInicial", "oInitialLevel", false}, // 60
    {"oNivelFinal", "oFinalLevel", false}, // 61
    {"oCriteOpt", "oOptCrite", false}, // 62
    {"oCriteRed", "oRoundCrite", false}, // 63
    {"oCriteComp", "oCompCrite", false}, // 64
    {"oCotaRet", "oRetBound", false}, // 65
    {"oCotaComp", "oCompBound", false}, // 66
    {"oCotaRed", "oRoundBound", false}, // 67
    {"oReducirPatrones", "oReducePatterns", false}, // 68
    {"oBufferPatrones", "oBufferPatterns", false}, // 69
    {"oApagarAlTerminar", "oShutDownOnFinished", false}, // 70
    {"oSalirAlTerminar", "oExitOnFinished", false}, // 71
    {"oGuardarAlTerminar", "oSaveOnFinished", false}, // 72
    {"oLargoPuzle", "oPuzzleLength", false}, // 73
    {"oAnchoPuzle", "oPuzzleWidth", false}, // 74
    {"oFases", "oPhases", false}, // 75
    {"oPuzle", "oPuzzle", false}, // 76
    {"oRepeticion", "oRepetition", false}, // 77
    {"oRelleno", "oRefill", false}, // 78
    {"oRotPuzle", "oPuzzleRot", false}, // 79
    {"oRotRepe", "oRepeRot", false}, // 80
    {"oRotRelle", "oRefillRot", false}, // 81
    {"oRotManual", "oManualRot", false}, // 82
    {"oEncaje", "oFitting", false}, // 83
    {"oMulFormas", "oShapesMul", false}, // 84
    {"oLargoArea", "oAreaLength", false}, // 85
    {"oAnchoArea", "oAreaWidth", false}, // 86
    {"oAgarreFormas", "oShapesHold", false}, // 87
    {"oMargenPiezas", "oPartsMargin", false}, // 88
    {"oEncajarUbis", "oFitPlacies", false}, // 89
    {"oAproxLineal", "oLinearApprox", false}, // 90
    {"oSolaparPiezas", "oOverlapParts", false}, // 91
};

// Rows are found by position, with both languages in one row, so reordering them changes which
// object a number names. An item and its collection are separate rows with no fixed distance:
// Pieza 2 and Piezas 19 are 17 apart, but Dravo 7 and Dravos 29 are 22 apart, so one index can't
// be computed from the other. The numbers are also unrelated to those of Propiedades, where Pieza
// is 59. Spellings differ between the two tables as well: here it is "Patrón" with an accent,
// there "Patron", so a plain byte comparison across them fails.
const TNombreBilingue Objetos[NumObjetos] = {
    {"Colección", "Collection", false}, // 0
    {"Vixorio", "Launch", false}, // 1
    {"Pieza", "Part", false}, // 2
    {"Material", "Material", false}, // 3
    {"Cinta", "Strip", false}, // 4
    {"Grupo", "Group", false}, // 5
    {"Patrón", "Pattern", false}, // 6
    {"Dravo", "Cut", false}, // 7
    {"Reporte", "Report", false}, // 8
    {"Ubicación", "Placement", false}, // 9
    {"Forma", "Shape", false}, // 10
    {"Polo", "Pole", false}, // 11
    {"Contorno", "Contour", false}, // 12
    {"Segmento", "Segment", false}, // 13
    {"RefCon", "ConRef", false}, // 14
    {"CintaIzq", "LefStrip", false}, // 15
    {"CintaDer", "RigStrip", false}, // 16
    {"CintaInf", "BotStrip", false}, // 17
    {"CintaSup", "TopStrip", false}, // 18
    {"Piezas", "Parts", false}, // 19
    {"Materiales", "Materials", false}, // 20
    {"Cintas", "Strips", false}, // 21
    {"Grupos", "Groups", false}, // 22
    {"Patrones", "Patterns", false}, // 23
    {"Formas", "Shapes", false}, // 24
    {"Polos", "Poles", false}, // 25
    {"Contornos", "Contours", false}, // 26
    {"Segmentos", "Segments", false}, // 27
    {"RefsCon", "ConRefs", false}, // 28
    {"Dravos", "Cuts", false}, // 29
    {"ContorFig", "FigContour", false}, // 30
    {"ContorsFig", "FigContours", false}, // 31
    {"Figura", "Figure", false}, // 32
    {"Config", "Config", false}, // 33
    {"Vector", "Vector", false}, // 34
    {"Aplicación", "Application", false}, // 35
};

// Each row carries its own value, so position gives no number here, and Spanish and English names
// are separate rows that must be changed together. uDecimal, rTrivial, rpFractal, rpTrivial and
// rpIncre appear twice with equal values, so a search gets the same answer from either row. Some
// families are bits meant to combine: spDravoFinal is 4 + 8 + 16 + 32 = 60 and pzExtender is 4096
// + 8192 = 12288, so changing a part means changing its sum. Others, such as std and seg, are
// plain consecutive codes. Values repeat across prefixes: fsOrdenarFormas and pzExtenderAncho are
// both 8192, so a value alone does not identify a name.
const TConstante Constantes[NumConstantes] = {
    {"uDecimal", 0},
    {"uFraccionaria", 1},
    {"uPiesPulgadasDec", 2},
    {"uPiesPulgadasFrac", 3},
    {"uDecimal", 0},
    {"uFractional", 1},
    {"uFeetDecInches", 2},
    {"uFeetFracInches", 3},
    {"spDravoVer", 1},
    {"spDravoHor", 2},
    {"spDravoInter", 3},
    {"spDravoPieza", 4},
    {"spDravoUbi", 8},
    {"spDravoSobra", 16},
    {"spDravoReuti", 32},
    {"spDravoFinal", 60},
    {"spVerCut", 1},
    {"spHorCut", 2},
    {"spInterCut", 3},
    {"spPartCut", 4},
    {"spPlacyCut", 8},
    {"spOffCut", 16},
    {"spReusCut", 32},
    {"spFinalCut", 60},
    {"hPiezas", 1},
    {"hMateriales", 2},
    {"hCintas", 4},
    {"hGrupos", 8},
    {"hPatrones", 32},
    {"hReportes", 64},
    {"hSolucion", 16},
    {"hUbicaciones", 128},
    {"sParts", 1},
    {"sMaterials", 2},
    {"sStrips", 4},
    {"sGroups", 8},
    {"sPatterns", 32},
    {"sReports", 64},
    {"sSolution", 16},
    {"sPlacements", 128},
    {"ttExterior", 0},
    {"ttInterior", 1},
    {"ttCable", 2},
    {"stdNinguno", 0},
    {"stdCirculo", 1},
    {"stdRectangulo", 2},
    {"stdRectanguloRed", 3},
    {"stdElongado", 4},
    {"stdElongadoCurvo", 5},
    {"stdNone", 0},
    {"stdCircle", 1},
    {"stdRectangle", 2},
    {"stdRndRectangle", 3},
    {"stdElongate", 4},
    {"stdCurvedElongate", 5},
    {"segLinea", 0},
    {"segArco", 1},
    {"segLine", 0},
    {"segArc", 1},
    {"refSimple", 0},
    {"refMatrizRect", 1},
    {"refMatrizPolar", 2},
    {"refRectMatrix", 1},
    {"refPolarMatrix", 2},
    {"rExacto", 0},
    {"rExceso", 2},
    {"rDefecto", 1},
    {"rTrivial", 4},
    {"rTeorico", 3},
    {"rExact", 0},
    {"rAbove", 2},
    {"rBelow", 1},
    {"rTrivial", 4},
    {"rTheoretic", 3},
    {"polSimple", 0},
    {"polMatriz", 1},
    {"polMatrix", 1},
    {"fsPuzle", 1},
    {"fsRepeticion", 2},
    {"fsRelleno", 4},
    {"crUnionMin", 256},
    {"crInterMax", 512},
    {"crRadioMin", 1024},
    {"rpTrivial", 8},
    {"rpVoraz", 2},
    {"rpFractal", 4},
    {"rpIncre", 1},
    {"rpIncrRect", 16},
    {"rpEmparejar", 32},
    {"rpMejorAprov", 64},
    {"fsOrdenarPolos", 8},
    {"rpCicloRot", 128},
    {"pzExtenderLargo", 4096},
    {"pzExtenderAncho", 8192},
    {"pzExtender", 12288},
    {"fsPuzzle", 1},
    {"fsRepetition", 2},
    {"fsRefill", 4},
    {"crRadiusMin", 1024},
    {"rpGreedy", 2},
    {"rpFractal", 4},
    {"rpTrivial", 8},
    {"rpIncre", 1},
    {"rpRectIncr", 16},
    {"rpBestYield", 64},
    {"rpCouple", 32},
    {"fsSortPoles", 8},
    {"rpRotCycle", 128},
    {"pzExtendLength", 4096},
    {"pzExtendWidth", 8192},
    {"pzExtend", 12288},
    {"fsOrdenarFormas", 8192},
    {"fsSortShapes", 8192},
};

} // namespace TeskalNombres
