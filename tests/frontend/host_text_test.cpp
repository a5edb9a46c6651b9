// The console's code page 437 text as the host shows it.
#include "frontend/host_text.h"

#include <gtest/gtest.h>

namespace {

TEST(HostText, CodePage437BecomesUtf8AndLineEndsStay) {
  EXPECT_EQ(frontend::ConsoleTextForHost("Runtime error 2 at 1A2B:0040.\r\n"),
            "Runtime error 2 at 1A2B:0040.\r\n");
  EXPECT_EQ(frontend::ConsoleTextForHost("\xDB\xDF 100%\n"), "\u2588\u2580 100%\n");
  EXPECT_EQ(frontend::ConsoleTextForHost("x\x01\ty\a"), "x\u263A\ty\a");
}

}  // namespace
