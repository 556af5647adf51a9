// The inspector's stdio writers (tools/inspect/console.h) on a stream that
// is no console, as a redirection is: the bytes printf would write, and
// the return values of the stdio functions they stand in for. Texts around
// the size Print formats on its stack, where it turns to the heap.
#include "tools/inspect/console.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// A file written and read back as bytes.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    file_ = fopen("console_test.out", "w+b");
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    fclose(file_);
    remove("console_test.out");
  }
  std::string Written() {
    fflush(file_);
    rewind(file_);
    std::string bytes;
    for (int c; (c = fgetc(file_)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
  }
  FILE* file_ = nullptr;
};

TEST_F(ConsoleTest, PrintWritesWhatPrintfWould) {
  for (const size_t size : {0, 1, 1022, 1023, 1024, 1025, 2047, 10000}) {
    SCOPED_TRACE(size);
    std::string text;
    for (size_t i = 0; i < size; ++i) text += "ä€x"[i % 6];  // UTF-8 bytes
    ASSERT_EQ(console::Print(file_, "%s", text.c_str()),
              static_cast<int>(size));
    EXPECT_EQ(Written(), text);
    rewind(file_);
  }
}

TEST_F(ConsoleTest, PrintFormatsAsTheCLibrary) {
  char expected[64];
  // cppcheck-suppress invalidPrintfArgType_uint ; size_t{12} is a size_t
  snprintf(expected, sizeof expected, "%zu. %-6s|%3d|%.2f", size_t{12},
           "M\xC3\xA4rz", -7, 2.5);
  EXPECT_EQ(console::Print(file_, "%zu. %-6s|%3d|%.2f", size_t{12},
                           "M\xC3\xA4rz", -7, 2.5),
            static_cast<int>(strlen(expected)));
  EXPECT_EQ(Written(), expected);
}

TEST_F(ConsoleTest, PutTextReturnsWhatFputsReturns) {
  EXPECT_GE(console::PutText("a \xE2\x82\xAC", file_), 0);
  EXPECT_GE(console::PutText("", file_), 0);
  EXPECT_EQ(Written(), "a \xE2\x82\xAC");
}

// A stream that takes no byte (one open for reading only): every writer
// answers the failure its stdio counterpart does, for a text formatted on
// the stack and for one longer than that.
TEST(ConsoleFailure, AStreamThatRefusesEveryByte) {
  FILE* refusing = fopen("console_failure.in", "w+b");
  ASSERT_NE(refusing, nullptr);
  fclose(refusing);
  refusing = fopen("console_failure.in", "rb");
  ASSERT_NE(refusing, nullptr);
  const std::string longer(5000, 'x');
  EXPECT_FALSE(console::Write(refusing, "abc", 3));
  EXPECT_EQ(console::Print(refusing, "%s", "abc"), -1);
  EXPECT_EQ(console::Print(refusing, "%s", longer.c_str()), -1);
  EXPECT_EQ(console::PutText("abc", refusing), EOF);
  // Nothing to write is no failure.
  EXPECT_TRUE(console::Write(refusing, "", 0));
  EXPECT_EQ(console::Print(refusing, "%s", ""), 0);
  fclose(refusing);
  remove("console_failure.in");
}

// A text cut anywhere in or after characters of one to four bytes: what
// begins the last, unfinished character is held back, nothing else. Bytes
// that are no UTF-8 hold nothing back but what begins a character.
TEST(ConsoleTail, HoldsBackAnUnfinishedLastCharacter) {
  struct Case {
    const char* text;
    size_t held;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 0},
      {"a\xC3", 1},
      {"a\xC3\xA4", 0},
      {"\xE2", 1},
      {"\xE2\x82", 2},
      {"\xE2\x82\xAC", 0},
      {"\xE0\xA4", 2},  // U+0900, of the lowest lead byte of three
      {"x\xF0", 1},
      {"x\xF0\x9F", 2},
      {"x\xF0\x9F\x98", 3},  // U+1F600 short of its last byte
      {"x\xF0\x9F\x98\x80", 0},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98", 3},
      {"\x80", 0},
      {"\x80\x80\x80\x80", 0},  // continuation bytes alone
      {"\xE2\x82\xAC\x80", 0},  // one too many
      {"\xC3\xA4\xE2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(console::UnfinishedTail(c.text, strlen(c.text)), c.held);
  }
}

#if !defined(_WIN32)
// A wide text the C locale has no bytes for: the C library's own answer,
// a failure, and nothing written.
TEST_F(ConsoleTest, PrintFailsWherePrintfFails) {
  char room[16];
  const int expected = snprintf(room, sizeof room, "%ls", L"\u00E4");
  ASSERT_LT(expected, 0);
  EXPECT_EQ(console::Print(file_, "%ls", L"\u00E4"), expected);
  EXPECT_EQ(Written(), "");
}

// A stream that takes only the first 8 bytes of a write (an unbuffered
// stream over 8 bytes of memory): the write failed, not succeeded.
TEST(ConsoleFailure, AStreamThatTakesPartOfAWrite) {
  for (const size_t size : {9, 16, 2000}) {
    SCOPED_TRACE(size);
    char memory[8];
    FILE* small = fmemopen(memory, sizeof memory, "w");
    ASSERT_NE(small, nullptr);
    setvbuf(small, nullptr, _IONBF, 0);
    const std::string text(size, 'y');
    EXPECT_FALSE(console::Write(small, text.data(), text.size()));
    fclose(small);
  }
}
#endif

}  // namespace
