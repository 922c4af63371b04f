// The PC's side of DATE, TIME and RAND: the date and time through DOS (functions 2Ah and 2Ch), and a
// random sequence seeded from the time of day when the services are made.
#include <memory>
#include <random>

#include "expression/expression_evaluator.h"
#include "platform/machine.h"

namespace kv::expr {
namespace {

ClockReading ReadDosClock(pc::Machine& pc) {
  pc::Regs date;
  date.set_ah(0x2A);
  pc.int86(0x21, date);
  pc::Regs time;
  time.set_ah(0x2C);
  pc.int86(0x21, time);
  return ClockReading{date.cx, date.dh(), date.dl(), time.ch(), time.cl(), time.dh()};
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
