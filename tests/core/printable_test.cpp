// Outside text on a terminal: what could move the cursor or forge a line is escaped, the rest
// passes as it is.
#include "core/printable.h"

#include <gtest/gtest.h>

namespace fxkit {
namespace {

TEST(Printable, EscapesControlsAndBrokenUtf8Only) {
  struct Case {
    std::string in, bare, quoted;
  };
  for (const Case& c : std::vector<Case>{
           {"plain text", "plain text", "plain text"},
           {"a\nb\r\tc", "a\\nb\\r\\tc", "a\\nb\\r\\tc"},
           {"\x1b[2J", "\\u001b[2J", "\\u001b[2J"},
           {"del\x7f", "del\\u007f", "del\\u007f"},
           {"c1 \xc2\x9b"
            "2J",
            "c1 \\u009b2J", "c1 \\u009b2J"},
           {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82",
            "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82",
            "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
           {"cut \xe2\x82", "cut \\xe2\\x82", "cut \\xe2\\x82"},
           {"overlong \xc0\xaf surrogate \xed\xa0\x80",
            "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80",
            "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
           {std::string("nul\0x", 5), "nul\\u0000x", "nul\\u0000x"},
           // Bidirectional controls reorder what follows; their neighbours are plain text.
           {"txt.\xe2\x80\xaegpj", "txt.\\u202egpj", "txt.\\u202egpj"},
           {"\xe2\x80\xaa\xe2\x80\xac \xe2\x81\xa6x\xe2\x81\xa9", "\\u202a\\u202c \\u2066x\\u2069",
            "\\u202a\\u202c \\u2066x\\u2069"},
           {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
            "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
           {"say \"hi\" \\o/", "say \"hi\" \\o/", "say \\\"hi\\\" \\\\o/"},
       }) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(printable(c.in), c.bare);
    std::string q;
    appendPrintable(q, c.in, true);
    EXPECT_EQ(q, c.quoted);
  }
}

}  // namespace
}  // namespace fxkit
