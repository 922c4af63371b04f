// UTF-8 text files read as code page 437 and written from it.
#include <gtest/gtest.h>

#include <string>

#include "formats/text_charset.h"
#include "tests/support/piece_source.h"

namespace kv::formats {
namespace {

std::string read_all(ByteSource& source) {
  std::string out;
  char buffer[7];
  for (size_t n = source.read(buffer); n > 0; n = source.read(buffer)) out.append(buffer, n);
  return out;
}

TEST(TextCharset, WhichSourcesAreUtf8) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFplain", true},      // the mark alone decides
      {"M\xC3\xBCller,1\r\n", true},    // valid, with a two-byte sequence
      {"plain ascii only\r\n", false},  // nothing beyond ASCII: read as it stands
      {"M\x81ller\r\n", false},         // a 437 byte that is no UTF-8
      {"\xC3\xBC then \xFC", false},    // valid at first, then a byte UTF-8 never has
      {"\xE2\x82", false},              // a sequence cut off at the end
      {"", false},
  };
  for (const Case& c : cases) {
    MemorySource source(c.bytes);
    EXPECT_EQ(is_utf8_text(source), c.utf8) << testing::PrintToString(c.bytes);
  }
}

TEST(TextCharset, Utf8IsReadAs437WithTheMissingCharactersReplacedAndCounted) {
  // é ü ß £ ╔ α are in 437; € and 中 are not.
  const std::string utf8 =
      "\xEF\xBB\xBF"
      "caf\xC3\xA9 M\xC3\xBCller Stra\xC3\x9F"
      "e \xC2\xA3"
      "5 \xE2\x95\x94 \xCE\xB1 \xE2\x82\xAC \xE4\xB8\xAD\r\n";
  const std::string cp437 =
      "caf\x82 M\x81ller Stra\xE1"
      "e \x9C"
      "5 \xC9 \xE0 ? ?\r\n";
  for (size_t step : {1u, 2u, 3u, 4096u}) {
    test::PieceSource inner(utf8, step);
    Utf8Source source(inner);
    EXPECT_EQ(read_all(source), cp437) << step;
    EXPECT_EQ(source.replaced(), 2) << step;
    source.rewind();
    EXPECT_EQ(read_all(source), cp437) << "again after rewind";
  }
}

TEST(TextCharset, Written437BecomesUtf8AndBackTheSame) {
  const std::string cp437 = "\"caf\x82\",\"\xC9\xCD\xBB\",\"\xE0\xE1\",12\r\n";
  std::string written;
  ByteSink sink = Utf8Sink([&written](std::string_view b) { written.append(b); }, true);
  sink(cp437.substr(0, 5));
  sink(cp437.substr(5));
  EXPECT_EQ(written,
            "\xEF\xBB\xBF\"caf\xC3\xA9\",\"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\",\"\xCE\xB1\xC3\x9F\",12\r\n");
  MemorySource back_inner(written);
  Utf8Source back(back_inner);
  EXPECT_EQ(read_all(back), cp437);
  EXPECT_EQ(back.replaced(), 0);
}

}  // namespace
}  // namespace kv::formats
