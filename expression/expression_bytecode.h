// The byte code of a compiled key expression: what the main menu's compiler writes and the export
// program's evaluator runs. Both sides include this header, so the codes exist once.
//
// A postfix program. Operands push one value; operators and functions pop their arguments (the first
// argument is the deepest) and push one result. A read beyond the end of the code gives 0.
//
// | code      | bytes that follow                          | action                               |
// |-----------|--------------------------------------------|--------------------------------------|
// | 40h       | -                                          | or        (L, L -> L)                |
// | 50h       | -                                          | and       (L, L -> L)                |
// | 60h       | -                                          | not       (L -> L), one operand      |
// | 70h..75h  | -                                          | >  <  =  <>  >=  <=   -> L           |
// | 76h       | -                                          | contained in (C, C -> L)             |
// | 90h, 91h  | -                                          | +  -                                 |
// | A0h, A1h  | -                                          | *  /      (N, N -> N)                |
// | B0h       | -                                          | negation  (N -> N), one operand      |
// | C0h       | -                                          | power     (N, N -> N)                |
// | D0h       | function number n (1 byte)                 | call function n (1..60)              |
// | F0h, F1h  | -                                          | push false, push true                |
// | F2h       | text, then a 0 byte                        | push character constant              |
// | F3h       | decimals (1 byte), value text (8 bytes)    | push numeric constant                |
// | F4h       | date-number text (8 bytes)                 | push date constant                   |
// | F5h       | type letter, unused byte, field number     | push field n (1-based) as that type  |
//
// The high half of an operator code is its binding strength: or 4 < and 5 < not 6 < comparisons 7
// < additive 9 < multiplicative A < negation B < power C < function call D.
//
// Constant texts of F3h and F4h are exactly 8 bytes, right-aligned and filled with blanks on the left
// (the compiler's choice; the evaluator reads them as a number, so any blank filling works).
#pragma once

#include <cstdint>
#include <string_view>

namespace kv::expr {

enum Code : uint8_t {
  kOr = 0x40,
  kAnd = 0x50,
  kNot = 0x60,
  kGreater = 0x70,
  kLess = 0x71,
  kEqual = 0x72,
  kNotEqual = 0x73,
  kGreaterEqual = 0x74,
  kLessEqual = 0x75,
  kContainedIn = 0x76,
  kAdd = 0x90,
  kSubtract = 0x91,
  kMultiply = 0xA0,
  kDivide = 0xA1,
  kNegate = 0xB0,
  kPower = 0xC0,
  kCall = 0xD0,
  kPushFalse = 0xF0,
  kPushTrue = 0xF1,
  kPushText = 0xF2,
  kPushNumber = 0xF3,
  kPushDate = 0xF4,
  kPushField = 0xF5,
};

inline constexpr int kConstantTextBytes = 8;  // value text of F3h and F4h
inline constexpr int kFunctionCount = 60;     // function numbers 1..60
inline constexpr int kMaxText = 254;          // longest text an operation builds
inline constexpr int kStackEntries = 20;      // entries 0..19; the shared block's limit may lower it
inline constexpr int kMaxCodeBytes = 255;     // the shared block keeps the code as a 255-byte string

constexpr int BindingStrength(uint8_t code) { return code >> 4; }

// Number of arguments of a function, from its letter in the shared block's `function_types`:
// with c = code - 64, c = 16, 17, 23 -> 3; 18, 20, 21, 22 -> 2; 25 -> 4; other c > 3 -> 1; else 0.
constexpr int ArgumentCount(char letter) {
  int c = static_cast<unsigned char>(letter) - 64;
  switch (c) {
    case 16:
    case 17:
    case 23:
      return 3;
    case 18:
    case 20:
    case 21:
    case 22:
      return 2;
    case 25:
      return 4;
    default:
      return c > 3 ? 1 : 0;
  }
}

// The function numbers that the evaluator gives its own meaning to, for code that has to name one.
enum Function : uint8_t {
  kSubstr2 = 10,
  kSubstr3 = 11,
  kIf = 32,
  kInvert = 43,
  kStr1 = 44,
  kStr2 = 45,
  kStr3 = 46,
  kIif = 47,
};

}  // namespace kv::expr
