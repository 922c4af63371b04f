// DOS 8.3 names: the 11-character directory form, wildcard templates and matching.
//
// The directory form of a name is what a DOS directory entry and an FCB hold:
//   offset  size  meaning
//   0       8     name, upper case, blank-padded
//   8       3     extension, upper case, blank-padded
// "." and ".." are ".          " and "..         ".
//
// Three ways in:
//   host_name_form     a host file name; only names that are valid 8.3 names as they stand (one to
//                      eight name characters, at most one dot followed by one to three characters, no
//                      character DOS refuses) have a form of their own; the others get a generated
//                      short name (short_name_form, numbered by the directory listing).
//   path_name_form     a component of a DOS path as a program gives it: lower case is raised, a longer
//                      name or extension is cut to 8 and 3 characters (as DOS does); wildcards refused.
//   template_form      the last component of a search path: as path_name_form, but "?" stays and "*"
//                      fills the rest of its part with "?" (characters after it in that part are
//                      ignored). "*." has an empty extension, "*" alone too.
// `matches` compares a template with a name position by position: "?" matches any character,
// including the blank padding, so "KVIMPORT.S2?" also finds "KVIMPORT.S2".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv::pc::dos_names {

using Form = std::array<char, 11>;

inline constexpr Form kDotForm = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
inline constexpr Form kDotDotForm = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A character DOS accepts in a file name (before upper-casing). Bytes of 80h and above are refused:
// host names are UTF-8, where one such byte is not one character.
bool valid_name_char(char c);
// Characters that end a name in FCB parsing (29h).
bool is_terminator(char c);

std::optional<Form> host_name_form(std::string_view host_name);
// The generated short name of a host name that is no 8.3 name, with tail number `n` (1..): the
// first six characters DOS accepts of the name before its last dot, upper case, then "~" and n
// (fewer name characters as n grows), and the first three accepted characters after that dot
// ("my long name.csv" with 1 is "MYLONG~1.CSV"). A name with no accepted character is "FILE".
Form short_name_form(std::string_view host_name, int n);
std::optional<Form> path_name_form(std::string_view component);
// nullopt for an invalid template; `wild` tells whether it holds any "?".
std::optional<Form> template_form(std::string_view component, bool* wild = nullptr);

bool matches(const Form& pattern, const Form& name);

// The names DOS gives its devices; DOS opens the device for such a name whatever extension follows.
inline constexpr std::array<std::string_view, 12> kDeviceNames = {"NUL",  "CON",  "AUX",  "PRN",  "COM1", "COM2",
                                                                  "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
// The device a name stands for (its place in kDeviceNames), from its directory form.
std::optional<size_t> device_number(const Form& form);

// "NAME.EXT" ("NAME" without extension, "." and ".." as they are).
std::string display_name(const Form& form);

// DOS 29h, "parse file name into FCB", on `text`. `fcb` is the first 16 bytes of an unopened FCB:
// drive (0 = default, 1 = A:), name (8), extension (3), then 4 bytes that are cleared.
//   flags bit 0  skip one leading separator (":.;,=+", after blanks)
//         bit 1  leave the drive byte alone when the text gives no drive
//         bit 2  leave the name alone when the text gives none
//         bit 3  leave the extension alone when the text gives none
// Blanks and tabs in front are always skipped. "*" fills the rest of its part with "?"; characters
// beyond 8 (3) are skipped; lower case is raised. `result` is 0, 1 when the name holds "?", FFh when
// the drive letter is not valid; `consumed` is where parsing stopped (the terminator).
struct FcbParse {
  size_t consumed = 0;
  uint8_t result = 0;
};
FcbParse parse_fcb_name(std::string_view text, uint8_t flags, std::array<uint8_t, 16>& fcb,
                        const std::function<bool(int)>& drive_valid);

}  // namespace kv::pc::dos_names
