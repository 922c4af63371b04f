// The PC's side of DATE, TIME and RAND: the date and time through the library's DOS clock, and a
// random sequence seeded from the time of day when the services are made.
#include <memory>
#include <random>

#include "common/dos_routines.h"
#include "expression/expression_evaluator.h"

namespace kv::expr {
namespace {

ClockReading ReadDosClock(pc::Machine& pc) {
  const common::DosClock now = common::read_dos_clock(pc);
  return ClockReading{now.year, now.month, now.day, now.hour, now.minute, now.second};
}

}  // namespace

EvalServices DosEvalServices(pc::Machine& pc) {
  ClockReading start = ReadDosClock(pc);
  auto generator = std::make_shared<std::minstd_rand>(
      static_cast<unsigned>(start.hour * 3600 + start.minute * 60 + start.second + 1));
  EvalServices services;
  services.clock = [&pc] { return ReadDosClock(pc); };
  services.random = [generator] {
    return static_cast<double>((*generator)() - std::minstd_rand::min()) /
           (static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0);
  };
  return services;
}

}  // namespace kv::expr
