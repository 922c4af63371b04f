// The files of one program, opened and used by number as the BASIC run time does: sequential files
// read as lines or as comma-separated items, written as text, and random-access files of fixed
// records. All access goes through the DOS services of the machine.
//
// Sequential input:
//   - A line ends at CR; an LF right after the CR belongs to the line end. Byte 1Ah ends the file
//     (whatever follows it is never read), and so does the physical end.
//   - LINE INPUT returns the text up to the line end; a last line without CR LF is still a line.
//   - INPUT # items: leading blanks (and, before an item, line ends) are passed over. A quoted item
//     is the text up to the next double quote (or the line end, when the quote is missing); what
//     follows it up to the next comma or line end is passed over. An unquoted text item ends at a
//     comma or line end (blanks inside and at its end stay). A numeric item also ends at a blank;
//     blanks after it and one comma or line end are passed over.
//   - Reading when nothing is left is error 62 (input past end). A numeric item that is not a
//     number from its first to its last character is error 13 (type mismatch); an empty one is 0.
// Sequential output: PRINT # writes texts as they are; WRITE # writes items separated by commas,
// texts in double quotes and numbers without their leading blank, then CR LF. Output is buffered and
// reaches DOS when 512 bytes are waiting, when the file is closed and before LOF.
// Random files: OPEN creates a missing file; it is opened for reading and writing, or for reading only
// when DOS refuses writing. GET reads record n (1-based) into the record buffer (bytes past the end
// of the file read as 0, and EOF then turns true); PUT writes the buffer as record n. The buffer is
// record_length bytes, initially 0, changed with lset / rset and read with field.
//
// Errors are `RuntimeError`s (basic_errors.h): 52 for a file number outside 1..255 or not open, 55
// for a number already open, 54 for an operation the file's mode does not allow, 64 for an empty or
// wildcard name, 63 for a record number below 1, 50 for a field outside the record buffer, 61 when
// DOS writes fewer bytes than asked, and the translated DOS error or critical error otherwise.
// Closing never throws from the destructor; `close_all` gives up on nothing: every file is closed
// even when one fails, and the first failure is raised afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::pc {
class Machine;
}

namespace kv::common {

enum class FileMode { input, output, append, random };

// One item of WRITE #: a text (written in double quotes) or a number text (written as it is, less
// its leading blank).
struct WriteItem {
  std::string text;
  bool quoted = true;
  static WriteItem quoted_text(std::string_view text) { return {std::string(text), true}; }
  static WriteItem number(double value);
  static WriteItem number_single(float value);
};

class BasicFiles {
 public:
  explicit BasicFiles(pc::Machine& pc);
  ~BasicFiles();
  BasicFiles(const BasicFiles&) = delete;
  BasicFiles& operator=(const BasicFiles&) = delete;

  void open(int number, std::string_view name, FileMode mode, int record_length = 128);
  void close(int number);  // a number that is not open: nothing happens
  void close_all();
  bool is_open(int number) const;
  int free_file() const;  // the lowest number not open (FREEFILE), 0 when all are taken

  std::string line_input(int number);
  std::string input_text(int number);
  double input_number(int number);
  bool eof(int number);      // input: nothing left; random: the last GET passed the end
  uint32_t lof(int number);  // length of the file in bytes

  void print(int number, std::string_view text);       // PRINT #n, text;
  void print_line(int number, std::string_view text);  // PRINT #n, text
  void write_items(int number, const std::vector<WriteItem>& items);

  void get(int number, uint32_t record);
  void put(int number, uint32_t record);
  int record_length(int number) const;
  std::string field(int number, size_t offset, size_t width) const;
  void lset(int number, size_t offset, size_t width, std::string_view text);  // blank-padded left
  void rset(int number, size_t offset, size_t width, std::string_view text);  // blank-padded right

  struct OpenFile;  // the state of one open file (basic_file_io.h)

 private:
  OpenFile& file(int number, const char* statement);
  const OpenFile& file(int number, const char* statement) const;
  // The file, when its mode is one of the two; error 54 otherwise.
  OpenFile& file_in_mode(int number, const char* statement, FileMode mode, FileMode other_mode);

  pc::Machine& pc_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
};

}  // namespace kv::common
