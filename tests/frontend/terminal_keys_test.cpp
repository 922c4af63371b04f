// Terminal keys to PC keys: the sequence table, ncurses key codes, typed characters, and the whole
// path through ncurses for bytes as xterm, tmux and the Linux console send them.
#include "platform/frontend/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/frontend/keys.h"

namespace kv::pc::term {
namespace {

using namespace kv::pc::keys;

// Checks the way from terminal input to PC keys in two stages. The first tests call the lookup
// functions directly, for escape sequences, ncurses key codes and typed characters. The later ones
// push raw bytes through a pipe into a real ncurses screen and collect what CursesKeys reads, so
// the terminfo entry, the extra sequences and the lookups must agree. The sequence table serves
// both stages, so a new row there is tested alone and through the xterm-256color entry.
struct SequenceCase {
  std::string bytes;
  BiosKey key;
};

// clang-format off
const std::vector<SequenceCase> kSequenceCases = {
    {"\x1b[1;5H", kCtrlHome}, {"\x1b[1;5F", kCtrlEnd},  {"\x1b[1;5D", kCtrlLeft}, {"\x1b[1;5C", kCtrlRight},
    {"\x1b[5;5~", kCtrlPgUp}, {"\x1b[6;5~", kCtrlPgDn}, {"\x1b[Z", kBackTab},     {"\x1b[21;3~", kAltF10},
    {"\x1b\x1b[21~", kAltF10}, {"\x1b\x65", kAltE},      {"\x1b[1;5~", kCtrlHome}, {"\x1b[4;5~", kCtrlEnd},
    {"\x1bOd", kCtrlLeft},    {"\x1bOc", kCtrlRight},   {"\x1b[5^", kCtrlPgUp},   {"\x1b[6^", kCtrlPgDn},
    {"\x1b[7^", kCtrlHome},   {"\x1b[8^", kCtrlEnd},    {"\x1bOP", kF1},          {"\x1b[21~", kF10},
    {"\x1b[1~", kHome},       {"\x1b[4~", kEnd},        {"\x1b[3~", kDel},        {"\x1b[2~", kIns},
};
// clang-format on

TEST(TerminalKeys, ExtraSequencesStandForTheirKeys) {
  // The message leaves out the leading escape byte, which would otherwise act on the terminal that
  // shows the failure.
  for (const SequenceCase& c : kSequenceCases) {
    EXPECT_EQ(sequence_key(c.bytes), std::optional<BiosKey>(c.key)) << c.bytes.substr(1);
  }
  EXPECT_EQ(sequence_key("\x1b[99~"), std::nullopt);
}

TEST(TerminalKeys, ExtraCodesAreOutsideTheCodesOfNcurses) {
  // Code i belongs to entry i of the sequence list. The codes must lie above KEY_MAX, or an extra
  // sequence could pass for a key ncurses defines itself. The first code past the list must give
  // no key.
  auto sequences = extra_sequences();
  for (size_t i = 0; i < sequences.size(); ++i) {
    EXPECT_GT(extra_key_code(i), KEY_MAX);
    EXPECT_EQ(key_from_curses_code(extra_key_code(i)), std::optional<BiosKey>(sequences[i].key));
  }
  EXPECT_EQ(key_from_curses_code(extra_key_code(sequences.size())), std::nullopt);
}

TEST(TerminalKeys, NcursesKeyCodesBecomeExtendedKeys) {
  struct Case {
    int code;
    std::optional<BiosKey> key;
  };
  // Function key 58 is Alt+F10, as the xterm entries number Alt+F1 from 49: 48 + 10. A1 and C3 are
  // keypad corners and act as Home and PgDn, while the keypad centre B2 gives nothing. F11 gives
  // no key here because it swaps a diskette.
  for (const Case& c : {Case{KEY_UP, kUp},
                        {KEY_DOWN, kDown},
                        {KEY_LEFT, kLeft},
                        {KEY_RIGHT, kRight},
                        {KEY_HOME, kHome},
                        {KEY_END, kEnd},
                        {KEY_PPAGE, kPgUp},
                        {KEY_NPAGE, kPgDn},
                        {KEY_IC, kIns},
                        {KEY_DC, kDel},
                        {KEY_BTAB, kBackTab},
                        {KEY_F(1), kF1},
                        {KEY_F(7), function_key(7)},
                        {KEY_F(10), kF10},
                        {KEY_F(58), kAltF10},
                        {KEY_BACKSPACE, kBackspace},
                        {KEY_ENTER, kEnter},
                        {KEY_A1, kHome},
                        {KEY_C3, kPgDn},
                        {KEY_F(11), std::nullopt},
                        {KEY_MOUSE, std::nullopt},
                        {KEY_B2, std::nullopt}}) {
    EXPECT_EQ(key_from_curses_code(c.code), c.key) << c.code;
  }
}

TEST(TerminalKeys, TypedCharactersBecomeOrdinaryKeys) {
  struct Case {
    char32_t character;
    std::optional<BiosKey> key;
  };
  // A BiosKey holds the character and then the scan code, so q and Q differ only in the first.
  // Character 1 is Ctrl-A and carries the scan code of A, 0x1E. Characters beyond ASCII become
  // their code page 437 byte with scan code 0, é being 130; the euro sign has no place in that
  // page and gives no key.
  for (const Case& c : {Case{U'\r', kEnter},
                        {U'\n', kEnter},
                        {0x7F, kBackspace},
                        {8, kBackspace},
                        {U'\t', kTab},
                        {U' ', kSpace},
                        {U'q', BiosKey{'q', 0x10}},
                        {U'Q', BiosKey{'Q', 0x10}},
                        {U'7', BiosKey{'7', 0x08}},
                        {1, BiosKey{1, 0x1E}},
                        {U'é', BiosKey{130, 0}},
                        {U'£', BiosKey{156, 0}},
                        {U'€', std::nullopt}}) {
    EXPECT_EQ(key_from_character(c.character), c.key) << static_cast<uint32_t>(c.character);
  }
}

// An ncurses screen of the given terminal type whose input is a pipe the test writes into.
class PipeTerminal {
 public:
  // The locale is set before newterm because ncurses takes the character encoding from it; without
  // UTF-8 the é and ═ cases would not arrive as single characters. On failure screen_ stays null,
  // which tests must check through ready() before they type.
  explicit PipeTerminal(const char* type) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (pipe(fds_) != 0) return;
    input_ = fdopen(fds_[0], "r");
    output_ = std::fopen("/dev/null", "w");
    screen_ = newterm(type, output_, input_);
    if (screen_ == nullptr) return;
    set_term(screen_);
    keys_.setup();
  }
  // The screen goes before the streams it reads and writes. Closing input_ also closes fds_[0], so
  // only the writing end is closed by hand.
  ~PipeTerminal() {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    if (input_ != nullptr) std::fclose(input_);
    if (output_ != nullptr) std::fclose(output_);
    close(fds_[1]);
  }
  bool ready() const { return screen_ != nullptr; }

  // The keys ncurses and the decoder make of `bytes`; reads until nothing more arrives. The
  // diskette swaps asked for on the way are in `swaps`.
  std::vector<BiosKey> type(const std::string& bytes) {
    swaps.clear();
    if (write(fds_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
    std::vector<BiosKey> keys;
    for (;;) {
      CursesKeys::Event event = keys_.read(60);
      // Only an event without input ends the loop. Input that gives no key, such as a swap key or
      // an unknown sequence, must not end it, or the keys behind it would be left in the pipe for
      // the next call.
      if (!event.input) return keys;
      if (event.key) keys.push_back(*event.key);
      if (event.swap_drive != 0) swaps.push_back(event.swap_drive);
    }
  }
  std::string swaps;

 private:
  int fds_[2] = {-1, -1};
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
  SCREEN* screen_ = nullptr;
  CursesKeys keys_;
};

TEST(TerminalKeysThroughNcurses, XtermAndTmuxSequences) {
  PipeTerminal terminal("xterm-256color");
  ASSERT_TRUE(terminal.ready()) << "no xterm-256color terminfo entry";
  // One terminal takes all the rows in turn, so bytes left over from one sequence would spoil the
  // next. Comparing the whole vector also catches a sequence that falls apart into Esc and loose
  // characters.
  for (const SequenceCase& c : kSequenceCases) {
    EXPECT_EQ(terminal.type(c.bytes), std::vector<BiosKey>{c.key}) << c.bytes.substr(1);
  }
  struct Case {
    std::string bytes;
    std::vector<BiosKey> keys;
  };
  // Up arrives in both its forms, ESC O A and ESC [ A. A lone escape byte must still come out as
  // Esc once nothing follows it. The unknown ESC [ 99;9~ is swallowed whole, yet the x behind it
  // arrives.
  for (const Case& c : {Case{"\x1bOA\x1bOB\x1b[A", {kUp, kDown, kUp}},
                        {"\r\x7f\t", {kEnter, kBackspace, kTab}},
                        {"aé═", {{'a', 0x1E}, {130, 0}, {205, 0}}},
                        {"\x1b", {kEsc}},
                        {"\x1b\x1b", {kEsc, kEsc}},
                        {"\x1b[99;9~x", {{'x', 0x2D}}},
                        {"\x1b[1;2P", {}}}) {
    EXPECT_EQ(terminal.type(c.bytes), c.keys) << c.bytes;
  }
}

// F12 and F11 change the diskette in A: and B: and are no key of the PC; the keys around them arrive.
TEST(TerminalKeysThroughNcurses, F12AndF11SwapDiskettesInsteadOfGivingKeys) {
  EXPECT_EQ(diskette_swap_drive(KEY_F(12)), std::optional<char>('A'));
  EXPECT_EQ(diskette_swap_drive(KEY_F(11)), std::optional<char>('B'));
  EXPECT_EQ(diskette_swap_drive(KEY_F(10)), std::nullopt);
  PipeTerminal terminal("xterm-256color");
  ASSERT_TRUE(terminal.ready()) << "no xterm-256color terminfo entry";
  // ESC [ 24~ is F12 and ESC [ 23~ is F11, so the swaps come out as A and then B, in the order
  // typed.
  EXPECT_EQ(terminal.type("x\x1b[24~y\x1b[23~"), (std::vector<BiosKey>{{'x', 0x2D}, {'y', 0x15}}));
  EXPECT_EQ(terminal.swaps, "AB");
}

TEST(TerminalKeysThroughNcurses, LinuxConsoleSequences) {
  PipeTerminal terminal("linux");
  ASSERT_TRUE(terminal.ready()) << "no linux terminfo entry";
  struct Case {
    std::string bytes;
    BiosKey key;
  };
  // The console sends F1 to F5 as ESC [ [ A to E, unlike the ESC O P of xterm, and here ESC Tab
  // stands for the back-tab.
  for (const Case& c : {Case{"\x1b[[A", kF1},
                        {"\x1b[[E", function_key(5)},
                        {"\x1b[21~", kF10},
                        {"\x1b[1~", kHome},
                        {"\x1b[4~", kEnd},
                        {"\x1b\t", kBackTab},
                        {"\x1b[6~", kPgDn},
                        {"\x7f", kBackspace}}) {
    EXPECT_EQ(terminal.type(c.bytes), std::vector<BiosKey>{c.key}) << c.bytes.substr(1);
  }
}

}  // namespace
}  // namespace kv::pc::term
