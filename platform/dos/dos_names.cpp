// DOS 8.3 names and wildcard templates; rules in dos_names.h.
#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cctype>

namespace kv::pc::dos_names {
namespace {

// Turns name text into fixed, blank-padded 11-character forms, so that matching is a plain
// comparison by position with no dot to handle. Host names, path components and templates share
// component_form, which splits at the dot and lets fill_part check, raise and cut each part;
// host_name_form puts stricter length checks in front of it. FCB parsing has its own scanner,
// because it stops at a terminator where the others refuse the whole name, and it may leave fields
// as they were.
constexpr std::string_view kRefused = "\"*+,./:;<=>?[\\]| ";

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

Form blank_form() {
  Form form;
  form.fill(' ');
  return form;
}

// Copies one part (name or extension) into form[first, first + width); with `wild`, "?" stays and
// "*" fills the rest. Characters beyond the width are cut. False on a refused character.
bool fill_part(std::string_view part, Form& form, size_t first, size_t width, bool wild, bool& any_wild) {
  size_t out = 0;
  for (char c : part) {
    if (wild && c == '*') {
      for (; out < width; ++out) form[first + out] = '?';
      any_wild = true;
      return true;
    }
    if (wild && c == '?') {
      any_wild = true;
    } else if (!valid_name_char(c)) {
      return false;
    }
    // Characters past the width are dropped only after the check above, so a refused one still
    // fails the name.
    if (out < width) form[first + out++] = upper(c);
  }
  return true;
}

std::optional<Form> component_form(std::string_view text, bool wild, bool* any_wild_out) {
  // Both dot names must be caught before the split, which would see an empty name and refuse them.
  if (text == ".") return kDotForm;
  if (text == "..") return kDotDotForm;
  size_t dot = text.find('.');
  std::string_view name = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return std::nullopt;
  if (name.empty()) return std::nullopt;
  Form form = blank_form();
  bool any_wild = false;
  if (!fill_part(name, form, 0, 8, wild, any_wild) || !fill_part(ext, form, 8, 3, wild, any_wild)) return std::nullopt;
  // Written only on success; template_form clears the flag beforehand, so a refused template
  // reports no wildcard.
  if (any_wild_out != nullptr) *any_wild_out = any_wild;
  return form;
}

}  // namespace

bool valid_name_char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 0x21 || u >= 0x80) return false;
  return kRefused.find(c) == std::string_view::npos;
}

bool is_terminator(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u <= 0x20) return true;
  return std::string_view(".\"/\\[]:|<>+=;,").find(c) != std::string_view::npos;
}

std::optional<Form> host_name_form(std::string_view host_name) {
  size_t dot = host_name.find('.');
  std::string_view name = host_name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : host_name.substr(dot + 1);
  // component_form would cut a long name instead of refusing it, and two host files could then end
  // up with the same form.
  if (name.empty() || name.size() > 8) return std::nullopt;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return std::nullopt;
  for (char c : name) {
    if (!valid_name_char(c)) return std::nullopt;
  }
  for (char c : ext) {
    // The dot is itself a refused character, so a second dot in the host name fails here.
    if (!valid_name_char(c)) return std::nullopt;
  }
  return component_form(host_name, false, nullptr);
}

Form short_name_form(std::string_view host_name, int n) {
  const size_t dot = host_name.rfind('.');
  // A leading dot starts no extension: ".profile" with 1 becomes "PROFIL~1".
  const bool has_ext = dot != std::string_view::npos && dot > 0;
  auto accepted = [](std::string_view part, size_t limit) {
    std::string kept;
    for (char c : part) {
      if (kept.size() == limit) break;
      if (valid_name_char(c) && c != '.') kept += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return kept;
  };
  const std::string tail = "~" + std::to_string(n);
  // The limit counts accepted characters, not those read, and shrinks with the tail: "my long
  // name.csv" with 12 gives "MYLON~12.CSV".
  std::string name = accepted(has_ext ? host_name.substr(0, dot) : host_name, 8 - tail.size());
  if (name.empty()) name = "FILE";
  // The second cut matters for "FILE", which was not limited above: from n = 1000 the tail leaves
  // it fewer than four characters.
  name = name.substr(0, 8 - tail.size()) + tail;
  const std::string ext = has_ext ? accepted(host_name.substr(dot + 1), 3) : std::string();
  Form form;
  form.fill(' ');
  std::copy(name.begin(), name.end(), form.begin());
  std::copy(ext.begin(), ext.end(), form.begin() + 8);
  return form;
}

std::optional<size_t> device_number(const Form& form) {
  std::string_view name(form.data(), 8);
  // Only the name field is looked at, up to its first blank, so the form of "COM1.TXT" still gives
  // 4.
  name = name.substr(0, name.find(' '));
  for (size_t i = 0; i < kDeviceNames.size(); ++i) {
    if (name == kDeviceNames[i]) return i;
  }
  return std::nullopt;
}

std::optional<Form> path_name_form(std::string_view component) { return component_form(component, false, nullptr); }

std::optional<Form> template_form(std::string_view component, bool* wild) {
  if (wild != nullptr) *wild = false;
  return component_form(component, true, wild);
}

bool matches(const Form& pattern, const Form& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only the pattern's "?" is a wildcard. "*.*" is eleven of them and matches every form, while
    // "*" keeps a blank extension and finds only names without one.
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

std::string display_name(const Form& form) {
  if (form == kDotForm) return ".";
  if (form == kDotDotForm) return "..";
  std::string name(form.begin(), form.begin() + 8);
  std::string ext(form.begin() + 8, form.end());
  // For an all-blank part the search returns npos, and adding 1 wraps to 0, so the whole part is
  // erased.
  name.erase(name.find_last_not_of(' ') + 1);
  ext.erase(ext.find_last_not_of(' ') + 1);
  return ext.empty() ? name : name + "." + ext;
}

namespace {

// One part of an FCB name at text[at]: returns true when the text gave one (the field is then
// rewritten), false when a terminator came first (the field stays).
bool fcb_part(std::string_view text, size_t& at, uint8_t* field, size_t width, bool& wild) {
  if (at >= text.size() || is_terminator(text[at])) return false;
  size_t out = 0;
  // Scanning goes on past the width and past "*", so that `at` ends on the terminator and the
  // caller can look for the dot there.
  for (; at < text.size() && !is_terminator(text[at]); ++at) {
    char c = upper(text[at]);
    if (c == '*') {
      for (; out < width; ++out) field[out] = '?';
      wild = true;
      continue;
    }
    if (c == '?') wild = true;
    if (out < width) field[out++] = static_cast<uint8_t>(c);
  }
  for (; out < width; ++out) field[out] = ' ';
  return true;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

FcbParse parse_fcb_name(std::string_view text, uint8_t flags, std::array<uint8_t, 16>& fcb,
                        const std::function<bool(int)>& drive_valid) {
  // Defaults go in before parsing, so a part missing from the text ends up cleared unless its flag
  // keeps the old value.
  if (!(flags & 0x02)) fcb[0] = 0;
  if (!(flags & 0x04)) std::fill(fcb.begin() + 1, fcb.begin() + 9, ' ');
  if (!(flags & 0x08)) std::fill(fcb.begin() + 9, fcb.begin() + 12, ' ');
  std::fill(fcb.begin() + 12, fcb.end(), 0);
  size_t at = 0;
  while (at < text.size() && blank(text[at])) ++at;
  if ((flags & 0x01) && at < text.size() && std::string_view(":.;,=+").find(text[at]) != std::string_view::npos) {
    ++at;
    while (at < text.size() && blank(text[at])) ++at;
  }
  FcbParse parse;
  if (at + 1 < text.size() && text[at + 1] == ':' && !is_terminator(text[at])) {
    int drive = upper(text[at]) - 'A' + 1;
    // A bad drive only sets the result; its byte is still stored and the name still parsed, so
    // `consumed` is right either way.
    if (drive < 1 || drive > 26 || !drive_valid(drive - 1)) parse.result = 0xFF;
    fcb[0] = static_cast<uint8_t>(drive);
    at += 2;
  }
  bool wild = false;
  fcb_part(text, at, fcb.data() + 1, 8, wild);
  if (at < text.size() && text[at] == '.') {
    ++at;
    // A dot with nothing after it counts as an empty extension and blanks the field even when flag
    // bit 3 is set.
    if (!fcb_part(text, at, fcb.data() + 9, 3, wild)) std::fill(fcb.begin() + 9, fcb.begin() + 12, ' ');
  }
  if (parse.result == 0 && wild) parse.result = 1;
  parse.consumed = at;
  return parse;
}

}  // namespace kv::pc::dos_names
