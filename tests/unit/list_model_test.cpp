#include "lists/list_model.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "ui/form.h"
#include "ui/sim/sim_view_host.h"

namespace pelkrin {
namespace {

using Entries = std::vector<std::string>;
constexpr char kPath[] = "C:\\Pelkrin\\alwdom.sys";

class ListForm : public Form {
 public:
  explicit ListForm(ViewHost& views)
      : Form(views, "F", "F", {}), list(*this, "list", {}), blocks(*this, "blocks", {}) {}
  ListBox list;
  ListBox blocks;
};

struct ListTest : ::testing::Test {
  sim::SimDesktop desktop;
  sim::SimViewHost views;
  ListForm form{views};
  ListBox& list = form.list;
  ListStates states;
  ListState& state = states.domains;

  void Fill(const Entries& entries) {
    for (const auto& e : entries) list.AddItem(e);
  }
  void LoadFile() {
    LoadListFile(desktop.files, desktop.events, desktop.diagnostics, kPath, list, state);
  }
  Entries Load(const std::string& bytes) {
    desktop.files.Put(kPath, bytes);
    list.Clear();
    LoadFile();
    return list.Items();
  }
  bool Save() { return SaveListFile(desktop.files, desktop.diagnostics, kPath, list, state); }
  // `list` serves as the domain list and as the caption list.
  AllowLists Lists() { return {list, list, form.blocks, states, desktop.text_case}; }
};

// Lines end in CR LF, LF or CR and the last needs no ending; NUL bytes neither cut the list nor
// make blank entries.
TEST(ListFile, ParsesEveryLineEndingAndDropsNulBytes) {
  const std::pair<std::string, Entries> cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR: two endings
      {"\r\n", {""}},
      {std::string("ab\0c\r\nnext\r\n", 12), {"abc", "next"}},
      {std::string("one\r\n\0\0\0\r\ntwo", 13), {"one", "two"}},
      {std::string("\0", 1), {}}};
  for (const auto& [bytes, entries] : cases) EXPECT_EQ(ParseListFile(bytes), entries) << bytes;
}

TEST_F(ListTest, EntriesWithCommasQuotesAndBlanksRoundTripUnchangedAndLoadingAppends) {
  Save();
  EXPECT_EQ(desktop.files.Bytes(kPath), "") << "an empty list, an empty file";
  const Entries tricky = {"a, b",     "say \"hi\"",    "  padded  ",
                          "",         "x\tlike\ttabs", "Win - Microsoft Internet Explorer",
                          "\xe9t\xe9"};
  Fill(tricky);
  Save();
  EXPECT_EQ(desktop.files.Bytes(kPath),
            "a, b\r\nsay \"hi\"\r\n  padded  \r\n\r\nx\tlike\ttabs\r\n"
            "Win - Microsoft Internet Explorer\r\n\xe9t\xe9\r\n");
  EXPECT_EQ(Load(*desktop.files.Bytes(kPath)), tricky);
  desktop.files.Put(kPath, "more\r\n");
  LoadFile();
  EXPECT_EQ(list.Items().back(), "more");
  EXPECT_EQ(list.ListCount(), 8);
}

// A file read only in part (bigger than the program reads, or a read that broke off) keeps its
// whole entries and drops the one cut short; saving then leaves the file as it was and writes
// the list beside it, so what the program never read is never lost. A file read whole, even one
// exactly as big as the program reads, is saved over as before.
TEST_F(ListTest, AFileReadOnlyInPartIsNeverSavedOverButBesideIt) {
  const std::string original = "one\r\ntwo\r\nthree\r\nfour\r\n";
  const std::string beside = std::string(kPath) + ".partial";
  desktop.files.SetReadLimit(8);
  EXPECT_EQ(Load("one\r\ntwo"), (Entries{"one", "two"})) << "8 bytes: exactly the limit";
  EXPECT_FALSE(state.loaded_in_part);
  EXPECT_TRUE(Save());
  EXPECT_EQ(desktop.files.Bytes(kPath), "one\r\ntwo\r\n");
  EXPECT_FALSE(desktop.files.Exists(beside));

  desktop.diagnostics.Expect("was read only in part");
  desktop.diagnostics.Expect("was loaded only in part");
  desktop.files.SetReadLimit(12);  // "one\r\ntwo\r\nth"
  EXPECT_EQ(Load(original), (Entries{"one", "two"}));
  EXPECT_TRUE(state.loaded_in_part);
  EXPECT_TRUE(desktop.diagnostics.Saw(std::string(kPath) + " was read only in part"));
  list.AddItem("added");
  EXPECT_TRUE(Save());
  EXPECT_EQ(desktop.files.Bytes(kPath), original) << "the file is left as it was";
  EXPECT_EQ(desktop.files.Bytes(beside), "one\r\ntwo\r\nadded\r\n");
  EXPECT_TRUE(desktop.diagnostics.Saw(beside));

  // A read error part-way is the same, and a cut that falls on a line end loses no entry.
  ListState fresh;
  desktop.files.SetReadLimit(kMaxReadBytes);
  desktop.files.FailReadsAfter(kPath, 10);  // "one\r\ntwo\r\n"
  list.Clear();
  LoadListFile(desktop.files, desktop.events, desktop.diagnostics, kPath, list, fresh);
  EXPECT_EQ(list.Items(), (Entries{"one", "two"}));
  EXPECT_TRUE(SaveListFile(desktop.files, desktop.diagnostics, kPath, list, fresh));
  EXPECT_EQ(desktop.files.Bytes(kPath), original);
  EXPECT_EQ(desktop.files.Bytes(beside), "one\r\ntwo\r\n");

  // A single line longer than what was read yields no entry at all.
  desktop.files.StopFailingReads(kPath);
  desktop.files.SetReadLimit(3);
  EXPECT_EQ(Load("a very long entry\r\n"), Entries{});
}

TEST_F(ListTest, RemoveTakesTheUsersSelectionOnly) {
  Fill({"a", "b", "c"});
  RemoveSelected(list);  // nothing selected
  EXPECT_EQ(list.ListCount(), 3);
  list.UserSelect(2);
  list.AddItem("d");  // appending (the detector, the loader) leaves the selection alone
  list.RemoveItem(0);
  EXPECT_EQ(list.ListIndex(), 1) << "the selection stays on its entry";
  RemoveSelected(list);
  EXPECT_EQ(list.Items(), (Entries{"b", "d"}));
  EXPECT_EQ(list.ListIndex(), -1);
}

// Windows-1252 has capitals beyond ASCII: 0xC0 to 0xDE (not 0xD7, the multiplication sign),
// and 0x8A, 0x8C, 0x8E, 0x9F, whose lower-case letters are 0x9A, 0x9C, 0x9E, 0xFF.
TEST_F(ListTest, QueriesMatchAnywhereIgnoringCaseAccentedLettersToo) {
  EXPECT_FALSE(IsDomainAllowed(Lists(), "http://www.example.com/"));
  Fill({"EXAMPLE.com", "caf\xE9.example", "\x8A\xC0\xDE"});
  EXPECT_TRUE(IsDomainAllowed(Lists(), "HTTP://WWW.EXAMPLE.COM/"));
  EXPECT_TRUE(IsDomainAllowed(Lists(), "http://ads.test/?ref=example.com"));
  EXPECT_TRUE(IsDomainAllowed(Lists(), "http://myexample.com.test/"));
  EXPECT_FALSE(IsDomainAllowed(Lists(), "http://example.org/"));
  EXPECT_TRUE(IsDomainAllowed(Lists(), "HTTP://CAF\xC9.EXAMPLE/"));
  EXPECT_FALSE(IsDomainAllowed(Lists(), "http://cafe.example/"));
  EXPECT_TRUE(IsCaptionAllowed(Lists(), "x \x9A\xE0\xFE y")) << "a hand-edited capital entry";
  list.Clear();
  Fill({"www.example.com", "\xF7"});
  EXPECT_FALSE(IsDomainAllowed(Lists(), "http://example.com/"));
  EXPECT_TRUE(IsCaptionAllowed(Lists(), "go to WWW.Example.com now"));
  EXPECT_FALSE(IsCaptionAllowed(Lists(), "\xD7")) << "0xD7 is no capital of 0xF7";
  Fill({""});
  EXPECT_TRUE(IsDomainAllowed(Lists(), "anything")) << "an empty entry allows everything";
}

// The entries are lowered once, not at every query: a query lowers only its own text, an append
// only the new entry, and only a change to an existing entry lowers the list again.
TEST_F(ListTest, QueriesLowerEachEntryOnceAndFollowEveryChange) {
  for (int i = 0; i < 100000; ++i) list.AddItem("Site" + std::to_string(i) + ".EXAMPLE");
  const int before = desktop.text_case.Calls();
  EXPECT_TRUE(IsDomainAllowed(Lists(), "http://site99999.example/"));
  EXPECT_EQ(desktop.text_case.Calls() - before, 100001);
  EXPECT_FALSE(IsDomainAllowed(Lists(), "http://example.org/"));
  EXPECT_EQ(desktop.text_case.Calls() - before, 100002);

  list.AddItem("EXAMPLE.ORG");
  EXPECT_TRUE(IsDomainAllowed(Lists(), "http://example.org/"));
  EXPECT_EQ(desktop.text_case.Calls() - before, 100004);

  list.RemoveItem(list.ListCount() - 1);
  EXPECT_FALSE(IsDomainAllowed(Lists(), "http://example.org/"));
  list.SetItem(0, "EXAMPLE.ORG");
  EXPECT_TRUE(IsDomainAllowed(Lists(), "http://example.org/"));
  list.Clear();
  EXPECT_FALSE(IsDomainAllowed(Lists(), "http://example.org/"));
  list.AddItem("Example.Org");
  EXPECT_TRUE(IsDomainAllowed(Lists(), "http://example.org/"));
}

TEST(NormaliseListEntry, FollowsItsStepsInOrder) {
  sim::SimTextCase text_case;
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP://WWW.EXAMPLE.COM/", "www.example.com"},
      {"ftp://files.example.com/pub/", "files.example.com/pub"},
      {"example.com//", "example.com/"},  // one slash only
      {"http://", "http:/"},              // slash first, then too short for a prefix
      {"http://x", "x"},
      {"", ""},
      {" Search Results ", " search results "},
      {"http://https://example.test", "example.test"},  // each prefix step once
      {"https://http://example.test", "http://example.test"},
      // The system's lower case: accented capitals too; the multiplication sign stays.
      {"\x8A\x8C\x8E\x9F \xC0\xD6\xD7\xD8\xDE", "\x9A\x9C\x9E\xFF \xE0\xF6\xD7\xF8\xFE"}};
  for (const auto& [text, normalised] : cases)
    EXPECT_EQ(NormaliseListEntry(text_case, text), normalised) << text;
}

// The site that "Allow this site" of the history's entry menu puts on the domain list.
TEST(HostOfAddress, IsTheHostAloneAndNoneForAnAddressWithoutOne) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"http://ads.example.net/offer?to=http://example.org/", "ads.example.net"},
      {"HTTPS://User:Secret@WWW.Example.COM:8080", "WWW.Example.COM"},
      {"ftp://files.example.org\\pub", "files.example.org"},
      {"about:blank", std::nullopt},
      {"file:///C:/popup.html", std::nullopt},
      {"javascript:window.open('http://ads.example.net/')", std::nullopt},
      {"http://ads example.net/", std::nullopt},
      {"http://[::1]:80/x", "[::1]"}};
  for (const auto& [address, host] : cases) EXPECT_EQ(HostOfAddress(address), host) << address;
}

}  // namespace
}  // namespace pelkrin
