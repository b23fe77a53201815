// The suite's event messages as ipctl.exe carries them, the message file of the event source
// "Network Setup Suite": read from ipctl's compiled resources (the .res that windres makes
// from ipctl.rc, which includes the table windmc makes from src/engine/suite_events.mc), in
// each language, with the ids of the header the engine's code includes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "simwin/resfile.h"
#include "suite_events.h"
#include "test_text.h"

// Severity and facility 0: the id passed to ReportEventW is the event id Event Viewer shows.
static_assert(MSG_RUN_DONE == 1000, "a run done is event 1000");
static_assert(MSG_RUN_PARTLY_DONE == 1001, "a run partly done is event 1001");
static_assert(MSG_RUN_FAILED == 1002, "a run failed is event 1002");
static_assert(MSG_RUN_UNDONE == 1003, "a run undone is event 1003");

namespace {

// What FormatMessage would make of a text's escapes: the insertions in order; anything else
// that a '%' starts, or an insertion that a '!' (a format) or a digit follows, is a fault
// named in faults. A closing %0 is the text's end; what follows it is only its line end.
struct Escapes {
  std::vector<int> insertions;
  std::vector<std::string> faults;
  bool closedByZero = false;
  WideString afterZero;
};

Escapes ReadEscapes(const WideString& text) {
  Escapes e;
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') continue;
    const std::string where = "at " + std::to_string(i);
    if (i + 1 == text.size()) {
      e.faults.push_back(where + ": a '%' ends the text");
      break;
    }
    const char16_t next = text[i + 1];
    if (next == u'0') {
      e.closedByZero = true;
      e.afterZero = text.substr(i + 2);
      break;
    }
    if (!digit(next)) {
      e.faults.push_back(where + ": an escape that is no insertion");
      continue;
    }
    // FormatMessage reads up to two digits: %1 to %99.
    int number = next - u'0';
    std::size_t end = i + 2;
    if (end < text.size() && digit(text[end])) number = number * 10 + (text[end++] - u'0');
    if (end < text.size() && digit(text[end])) e.faults.push_back(where + ": a digit follows %" + std::to_string(number));
    if (end < text.size() && text[end] == u'!') e.faults.push_back(where + ": a format follows %" + std::to_string(number));
    e.insertions.push_back(number);
    i = end - 1;
  }
  return e;
}

struct Event {
  std::uint32_t id;
  int lastInsertion;  // each of %1 to this once: 11 for a run done, which is never an undo
};
const Event Events[] = {
    {MSG_RUN_DONE, 11},
    {MSG_RUN_PARTLY_DONE, 12},
    {MSG_RUN_FAILED, 12},
    {MSG_RUN_UNDONE, 12},
};
const int Languages[] = {simwin::LanguageUsEnglish, simwin::LanguageJapanese};

class EventMessages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(simwin::ReadResFile(IPCTL_RES, file, error)) << error; }
  simwin::ResFile file;
  std::string error;
};

// The one table FormatMessage reads (id 1), in English and Japanese, with the four events
// and nothing else.
TEST_F(EventMessages, TheTableHoldsTheFourEventsInBothLanguages) {
  ASSERT_EQ(file.messageTables.size(), 1u);
  ASSERT_EQ(file.messageTables.count(1), 1u);
  std::set<int> languages;
  for (const auto& [language, table] : file.messageTables.at(1)) languages.insert(language);
  EXPECT_EQ(languages, (std::set<int>{simwin::LanguageUsEnglish, simwin::LanguageJapanese}));
  for (int language : Languages) {
    const simwin::ResMessageTable* table = file.MessageTable(1, language);
    ASSERT_NE(table, nullptr) << language;
    std::set<std::uint32_t> ids;
    for (const auto& [id, message] : table->messages) ids.insert(id);
    EXPECT_EQ(ids, (std::set<std::uint32_t>{1000, 1001, 1002, 1003})) << language;
  }
}

// Each text, as Event Viewer formats it with the twelve strings: every insertion it should
// have, once, and no other escape; one line, closed by %0 so that the sentence ends without a
// line break; Unicode, English in ASCII and Japanese in Japanese script (the UTF-8 file read
// as such).
TEST_F(EventMessages, EachTextHasItsInsertionsOnOneLine) {
  for (int language : Languages) {
    const simwin::ResMessageTable* table = file.MessageTable(1, language);
    ASSERT_NE(table, nullptr) << language;
    for (const Event& event : Events) {
      SCOPED_TRACE("event " + std::to_string(event.id) + ", language " + std::to_string(language));
      const simwin::ResMessage* message = table->Message(event.id);
      ASSERT_NE(message, nullptr);
      EXPECT_TRUE(message->unicode);
      const Escapes escapes = ReadEscapes(message->text);
      EXPECT_EQ(escapes.faults, std::vector<std::string>{});
      std::multiset<int> insertions(escapes.insertions.begin(), escapes.insertions.end());
      std::multiset<int> expected;
      for (int n = 1; n <= event.lastInsertion; ++n) expected.insert(n);
      EXPECT_EQ(insertions, expected);
      EXPECT_TRUE(escapes.closedByZero);
      EXPECT_TRUE(escapes.afterZero == u"\n" || escapes.afterZero == u"\r\n");
      const WideString sentence = message->text.substr(0, message->text.size() - escapes.afterZero.size() - 2);
      EXPECT_EQ(sentence.find_first_of(u"\r\n\t"), WideString::npos);
      bool ascii = true, kana = false;
      for (char16_t c : sentence) {
        ascii = ascii && c >= 0x20 && c < 0x7F;
        kana = kana || (c >= 0x3040 && c <= 0x30FF);
        EXPECT_NE(c, u'\uFFFD');
      }
      if (language == simwin::LanguageUsEnglish) EXPECT_TRUE(ascii);
      else EXPECT_TRUE(kana);
    }
  }
}

}  // namespace
