// TeskalDerechos.h - what each built-in may reach, and which interpreters may call it.
//
// Every built-in belongs to one rights class. An interpreter carries the set
// of classes it may call: scripts the user runs have them all, while the
// clients that evaluate text stored in job and report files (labels, report
// columns and scripts, curves) only compute values from the job. The table is
// indexed like the built-in name table and changes nothing of its order.
#pragma once

#include <cstdint>

enum TDerechoTeskal : uint8_t {
  dtPuro = 0x01,          // computes from its arguments and the interpreter's own state
  dtLeeTrabajo = 0x02,    // reads job objects and the program's read-only state
  dtCambiaTrabajo = 0x04, // builds, changes or deletes job objects
  dtArchivos = 0x08,      // reads or writes files
  dtDialogos = 0x10,      // opens dialogs and windows, waits for the user
  dtPrograma = 0x20,      // opens, closes, reloads or saves jobs; plug-ins
};
using TDerechosTeskal = uint8_t;

// Scripts the user runs: the console, the start-up script, script files, teskal-run.
constexpr TDerechosTeskal DerechosCompletos = 0x3F;
// Text stored in files, evaluated while the job is drawn, labelled or reported.
constexpr TDerechosTeskal DerechosCalculo = dtPuro | dtLeeTrabajo;

namespace TeskalDerechos {

// The rights class of built-in index I (0..339); dtPrograma outside the table,
// so that an unknown index is never allowed by a restricted interpreter.
TDerechoTeskal Clase(int I);

} // namespace TeskalDerechos
