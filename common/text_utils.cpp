// Trimming, case changes and word capitals.
#include "common/text_utils.h"

namespace kv::common {

namespace {

// Trims text and changes case by character code alone, without any locale. The two length
// functions do the scanning and the string versions cut by their results, so both agree on what
// counts as blank.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// True when a word starts after character c.
bool starts_word_after(char c) {
  // The unsigned code matters: with a signed char, codes 128 and up would be negative and pass the
  // test for 64 or less.
  const auto code = static_cast<unsigned char>(c);
  return code <= 64 && !(c >= '0' && c <= '9') && c != '\'';
}

}  // namespace

int trim_right_length(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && is_blank(text[n - 1])) --n;
  return static_cast<int>(n);
}

int trim_left_length(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && is_blank(text[first])) ++first;
  return static_cast<int>(text.size() - first);
}

std::string trim_right(std::string_view text) {
  return std::string(text.substr(0, static_cast<size_t>(trim_right_length(text))));
}

std::string trim_left(std::string_view text) {
  // For text that is all blank the length is 0, so the cut starts at the end and gives an empty
  // string.
  return std::string(text.substr(text.size() - static_cast<size_t>(trim_left_length(text))));
}

std::string trim(std::string_view text) { return trim_left(trim_right(text)); }

void upper_case(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void lower_case(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

std::string upper_cased(std::string_view text) {
  std::string copy(text);
  upper_case(copy);
  return copy;
}

void capitalise_words(std::string& text) {
  bool word_start = true;
  for (char& c : text) {
    if (word_start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // In "2nd-rate" the 2 clears the flag, so n stays small; the hyphen sets it again and r
    // becomes R.
    word_start = starts_word_after(c);
  }
}

}  // namespace kv::common
