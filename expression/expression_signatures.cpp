// Function names and signature letters of the compiler; see expression_signatures.h.
#include "expression/expression_signatures.h"

#include <array>

#include "expression/expression_bytecode.h"

namespace kv::expr {
namespace {

// Answers two questions about function calls: which argument and result types a signature letter
// stands for, and which function numbers a name may mean. DecodeSignature looks the letter up in a
// fixed table. FunctionNumbers splits the name list with Entries, finds the name with SameName and
// adds the empty entries that follow it. A function's number is its place in the list, so the
// empty entries must be kept.
struct LetterEntry {
  char letter;
  const char* arguments;
  char result;
};

constexpr std::array<LetterEntry, 21> kLetters = {{
    {'@', "", 'C'},    {'A', "", 'N'},    {'B', "", 'D'},     {'C', "", 'L'},   {'D', "C", 'C'},  {'E', "C", 'N'},
    {'F', "C", 'D'},   {'G', "C", 'L'},   {'H', "N", 'C'},    {'I', "N", 'N'},  {'L', "D", 'C'},  {'M', "D", 'N'},
    {'X', "?", '1'},   {'T', "CC", 'N'},  {'U', "CN", 'C'},   {'V', "NN", 'N'}, {'R', "NN", 'C'}, {'P', "CNN", 'C'},
    {'Q', "NNN", 'C'}, {'W', "L??", '2'}, {'Y', "CNNC", 'C'},
}};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameName(std::string_view entry, std::string_view name) {
  // An empty entry fails the size test, so back() is never called on it.
  if (entry.size() != name.size() + 1 || entry.back() != '(') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (Upper(entry[i]) != Upper(name[i])) return false;
  }
  return true;
}

// The entries of the name list, function 1 first.
std::vector<std::string_view> Entries(std::string_view names) {
  std::vector<std::string_view> entries;
  while (!names.empty() && entries.size() < expr::kFunctionCount) {
    size_t comma = names.find(',');
    if (comma == std::string_view::npos) comma = names.size();
    entries.push_back(names.substr(0, comma));
    // The last entry may lack its comma; the minimum then keeps remove_prefix within the view.
    names.remove_prefix(std::min(names.size(), comma + 1));
  }
  return entries;
}

}  // namespace

std::optional<Signature> DecodeSignature(char letter) {
  for (const LetterEntry& entry : kLetters) {
    if (entry.letter == letter) return Signature{entry.arguments, entry.result};
  }
  return std::nullopt;
}

std::vector<int> FunctionNumbers(std::string_view function_names, std::string_view name) {
  std::vector<std::string_view> entries = Entries(function_names);
  std::vector<int> numbers;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!SameName(entries[i], name)) continue;
    numbers.push_back(static_cast<int>(i) + 1);
    // With "ASC(,STR(,,VAL(," the name "str" gives 2 and 3; the entry "VAL(" ends the run.
    for (size_t j = i + 1; j < entries.size() && entries[j].empty(); ++j) {
      numbers.push_back(static_cast<int>(j) + 1);
    }
    break;
  }
  return numbers;
}

}  // namespace kv::expr
