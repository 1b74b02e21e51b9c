// AplSinVentanas.h - TAplSinVentanas, the application object of a run
// without windows (teskal-run, whole-script tests).
//
// It answers the requests the program answers with job windows: a new or
// opened job is a job document it owns, the jobs are counted and listed in
// the order they were made, the last one made or activated is the current
// one. There is no console, no report preview and no spreadsheet server:
// those requests stay unanswered and fail as they fail without a program.
#pragma once

#include "model/AplDravo.h"

#include <memory>
#include <vector>

class TAplSinVentanas : public TAplDravo {
public:
  TAplSinVentanas();
  ~TAplSinVentanas() override;

  int32_t ContadorTrabajos() const { return static_cast<int32_t>(Trabajos.size()); }

private:
  // A new job, or one read from a job or template file; a file that does not
  // read leaves no job behind and its error reaches the caller.
  TVix *Crear(const std::string &Archivo);

  std::vector<std::unique_ptr<TVix>> Trabajos;
  TVix *Actual = nullptr;
};
