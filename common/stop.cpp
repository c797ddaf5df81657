/*
 * Composes the one diagnostic line for the runtime_error base and keeps condition, unit and file
 * apart for callers that test them.
 */
#include "common/stop.h"

#include <utility>

namespace suite {

namespace {
std::string failure_line(const std::string& condition, int32_t unit, const std::string& file) {
  return "run-time error: " + condition + ", unit " + std::to_string(unit) + ", file " + file;
}
}  // namespace

RunFailure::RunFailure(std::string condition, int32_t unit, std::string file)
    : std::runtime_error(failure_line(condition, unit, file)),
      condition_(std::move(condition)),
      unit_(unit),
      file_(std::move(file)) {}

}  // namespace suite
