// What the compiler knows about the 60 expression functions, all read from the shared block:
// the names from `function_names` (60 comma-terminated entries such as "ASC(", empty entries for
// the further argument counts of the function before them) and, from the letter of each function in
// `function_types`, its argument count and its argument and result types:
//
// | letter | arguments | result |  | letter | arguments | result |
// |--------|-----------|--------|--|--------|-----------|--------|
// | @      | -         | C      |  | L      | D         | C      |
// | A      | -         | N      |  | M      | D         | N      |
// | B      | -         | D      |  | X      | any       | same   |
// | C      | -         | L      |  | T      | C, C      | N      |
// | D      | C         | C      |  | U      | C, N      | C      |
// | E      | C         | N      |  | V      | N, N      | N      |
// | F      | C         | D      |  | R      | N, N      | C      |
// | G      | C         | L      |  | P      | C, N, N   | C      |
// | H      | N         | C      |  | Q      | N, N, N   | C      |
// | I      | N         | N      |  | W      | L, any, any (of one type) | same as the second |
//                                   | Y      | C, N, N, C | C     |
// The argument counts agree with the evaluator's rule (`expr::ArgumentCount`).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::expr {

struct Signature {
  std::string arguments;  // one type letter per argument, '?' = any
  char result = 'C';      // a type letter, or '1' / '2': the type of argument 1 / 2
};

// The signature of a letter of `function_types`; none for a letter the table does not know.
std::optional<Signature> DecodeSignature(char letter);

// The function numbers a name can call: the number of its entry in `function_names` and those of
// the empty entries right after it. Names are compared without regard to case; none found: empty.
std::vector<int> FunctionNumbers(std::string_view function_names, std::string_view name);

}  // namespace kv::expr
