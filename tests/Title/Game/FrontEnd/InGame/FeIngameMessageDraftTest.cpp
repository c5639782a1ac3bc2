// Composing a player message: completeness, what a new template clears, cursor moves, deletes,
// help lines and the word select's lists; and the history pages' shared rules.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessageDraft.h"
#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessageHistoryRules.h"

namespace FeIngameMessageDraftTest {

// Checks the rules for composing a message and browsing the message history as plain state,
// without a layout or a page. The draft tests place the cursor, apply templates, words and a
// conjunction, then read back the cursor, content, action or help id. The word and history tests
// call free functions, with lambdas or this fake service as their data. The fake's lists and
// posting permission are public members that a test sets directly; Post and Rate accept everything
// and record nothing.
class FakeService : public NetPlayerMessageService {
public:
    bool MayPost() const override { return mayPost; }
    bool Post(const PlayerMessageContent&) override { return true; }
    zk_int32 GetWrittenCount() const override { return static_cast<zk_int32>(written.size()); }
    const PlayerMessageHistoryEntry* GetWritten(zk_int32 i) const override { return &written[i]; }
    zk_int32 GetReadCount() const override { return static_cast<zk_int32>(read.size()); }
    // Indexes without a check, so the caller must compare with the count first. The history test
    // relies on that: it asks for entry 1 of a list of one and expects null from the rules, before
    // this is reached.
    const PlayerMessageHistoryEntry* GetRead(zk_int32 i) const override { return &read[i]; }
    bool Rate(zk_uint32) override { return true; }
    bool mayPost = true;
    std::vector<PlayerMessageHistoryEntry> written;
    std::vector<PlayerMessageHistoryEntry> read;
};

TEST(FeIngameMessageDraft, OneSentenceIsCompleteAndAConjunctionNeedsTheWholeSecondHalf) {
    FeIngameMessageDraft draft;
    EXPECT_FALSE(draft.IsComplete());
    draft.ApplyTemplate(3);
    EXPECT_EQ(draft.GetColumn(), 1);
    EXPECT_FALSE(draft.IsComplete());
    draft.ApplyWord(1010);
    EXPECT_TRUE(draft.IsComplete());
    EXPECT_EQ(draft.GetColumn(), 2);  // no conjunction: on to "go on"
    draft.ApplyConjunction(2);
    EXPECT_FALSE(draft.IsComplete());
    // The cursor now rests on the conjunction line's "go on" column, where deciding chooses a
    // template.
    EXPECT_EQ(draft.GetColumn(), 2);
    EXPECT_EQ(draft.GetLine(), 1);
    draft.SetCursor(0, 2);
    draft.ApplyTemplate(5);
    EXPECT_FALSE(draft.IsComplete());
    draft.ApplyWord(2020);
    EXPECT_TRUE(draft.IsComplete());
    EXPECT_EQ(draft.GetColumn(), 2);
    EXPECT_EQ(draft.GetLine(), 2);

    // A new template on a line clears that line's word only.
    draft.SetCursor(0, 0);
    draft.ApplyTemplate(4);
    EXPECT_EQ(draft.GetContent().word1, PlayerMessageContent::kNone);
    EXPECT_EQ(draft.GetContent().word2, 2020);

    // A complete draft is still not sendable while the service refuses posts. With no service at
    // all, completeness alone decides.
    FakeService service;
    service.mayPost = false;
    FeIngameMessageDraft one;
    one.ApplyTemplate(0);
    one.ApplyWord(1000);
    EXPECT_FALSE(one.IsSendable(&service));
    EXPECT_TRUE(one.IsSendable(nullptr));
}

TEST(FeIngameMessageDraft, DecideOpensWhatTheCursorStandsOn) {
    using A = FeIngameMessageDraft::Action;
    // Indexed by line and then column, the reverse of SetCursor, which takes the column first.
    const A expected[3][3] = {{A::kChooseTemplate, A::kChooseWord, A::kChooseConjunction},
                              {A::kChooseConjunction, A::kNone, A::kChooseTemplate},
                              {A::kChooseTemplate, A::kChooseWord, A::kSend}};
    // The draft stays empty throughout, so the action depends on the cursor position alone and not
    // on what is filled in.
    FeIngameMessageDraft draft;
    for (zk_int32 line = 0; line < 3; ++line)
        for (zk_int32 column = 0; column < 3; ++column) {
            draft.SetCursor(column, line);
            EXPECT_EQ(draft.ActionAtCursor(), expected[line][column]) << column << "," << line;
        }
}

TEST(FeIngameMessageDraft, TheCursorSkipsWhatIsNotSetYet) {
    // The three flags say which parts are set before the move. Directions are single bits: 1 up, 2
    // down, 4 left, 8 right. No case sets a word, because a template alone is enough to let the
    // cursor reach its word.
    struct Case {
        const char* what;
        bool t1, conj, t2;
        zk_int32 column, line;
        zk_uint32 direction;
        zk_int32 toColumn, toLine;
    };
    // What is set decides the target. Right from the conjunction at (0, 1) stops at "go on" (2, 1)
    // while template 2 is missing, but drops to (0, 2) once it is set.
    const Case cases[] = {
        {"right on an empty first line stays", false, false, false, 0, 0, 8, 0, 0},
        {"right with template 1 goes to its word", true, false, false, 0, 0, 8, 1, 0},
        {"right from the word goes on", true, false, false, 1, 0, 8, 2, 0},
        {"right from the word with a conjunction drops a line", true, true, false, 1, 0, 8, 0, 1},
        {"right on the conjunction with only it set", true, true, false, 0, 1, 8, 2, 1},
        {"right on the conjunction with template 2", true, true, true, 0, 1, 8, 0, 2},
        {"left from the conjunction's go-on", true, true, false, 2, 1, 4, 0, 1},
        {"left from the conjunction to the word", true, true, false, 0, 1, 4, 1, 0},
        {"left from the conjunction without template 1", false, true, false, 0, 1, 4, 0, 0},
        {"left from template 2", true, true, true, 0, 2, 4, 0, 1},
        {"up from line 0 stays", true, false, false, 1, 0, 1, 1, 0},
        {"down goes to column 0", true, false, false, 2, 0, 2, 0, 1},
        {"down from line 2 stays", true, true, true, 1, 2, 2, 1, 2},
    };
    for (const Case& c : cases) {
        FeIngameMessageDraft draft;
        if (c.t1) draft.ApplyTemplate(1);
        if (c.conj) draft.ApplyConjunction(1);
        if (c.t2) {
            draft.SetCursor(0, 2);
            draft.ApplyTemplate(2);
        }
        // Applying a part moves the cursor, so the starting position is set only after all parts
        // are in.
        draft.SetCursor(c.column, c.line);
        const bool moved = draft.Move(c.direction);
        EXPECT_EQ(draft.GetColumn(), c.toColumn) << c.what;
        EXPECT_EQ(draft.GetLine(), c.toLine) << c.what;
        // Move reports whether the position changed, so every case that stays must return false.
        EXPECT_EQ(moved, c.toColumn != c.column || c.toLine != c.line) << c.what;
    }
}

TEST(FeIngameMessageDraft, DeleteRemovesThePartUnderTheCursorOrEverything) {
    FeIngameMessageDraft draft;
    draft.SetCursor(0, 1);
    EXPECT_FALSE(draft.Delete(0, 0, 0));  // no conjunction: nothing, no sound
    draft.SetCursor(0, 0);
    draft.ApplyTemplate(1);
    draft.ApplyWord(1000);
    draft.ApplyConjunction(4);
    draft.SetCursor(0, 1);
    EXPECT_TRUE(draft.Delete(0, 0, 0));
    EXPECT_EQ(draft.GetContent().conjunction, PlayerMessageContent::kNoConjunction);
    EXPECT_EQ(draft.GetColumn(), 2);  // back to the end of line 0
    EXPECT_EQ(draft.GetLine(), 0);
    EXPECT_TRUE(draft.Delete(0, 0, 0));  // column 2 counts as column 0: template 1 and its word
    EXPECT_EQ(draft.GetContent().template1, PlayerMessageContent::kNone);
    EXPECT_EQ(draft.GetContent().word1, PlayerMessageContent::kNone);

    // The clear-all depends on the key being new. With it in all three arguments nothing is
    // removed; with it absent from the first only, the whole draft goes.
    const zk_uint32 key = FeIngameMessageDraft::kDeleteKey;
    draft.ApplyTemplate(2);
    EXPECT_FALSE(draft.Delete(key, key, key));  // held from before: not a clear-all
    EXPECT_TRUE(draft.Delete(0, key, key));
    EXPECT_FALSE(draft.HasAnything());
    EXPECT_FALSE(draft.Delete(0, key, key));  // nothing entered: no sound
}

TEST(FeIngameMessageDraft, TheHelpLineFollowsTheState) {
    FeIngameMessageDraft draft;
    // The flag outranks the draft's state: the same empty draft gives 2509041 with it and 2509001
    // without.
    EXPECT_EQ(draft.HelpId(true, nullptr), 2509041);
    EXPECT_EQ(draft.HelpId(false, nullptr), 2509001);
    draft.ApplyTemplate(1);
    EXPECT_EQ(draft.HelpId(false, nullptr), 2509011);
    draft.ApplyWord(1000);
    EXPECT_EQ(draft.HelpId(false, nullptr), 2509021);
    // Conjunction 0 is a real choice, distinct from kNoConjunction, so the draft now needs its
    // second half.
    draft.ApplyConjunction(0);
    draft.SetCursor(0, 2);
    draft.ApplyTemplate(1);
    draft.ApplyWord(1010);
    EXPECT_EQ(draft.HelpId(false, nullptr), 2509031);
}

TEST(FeIngameMessageWords, WordIdsScrollRowsAndTheGreyedCategory) {
    // Category 2 takes the ids from 3000 up to, but not including, 4000. Ids without a text, such
    // as 3020, are left out, and a category with no texts gives an empty list.
    const std::set<zk_int32> texts = {3000, 3010, 3990, 4000};
    const auto has = [&](zk_int32 id) { return texts.count(id) != 0; };
    EXPECT_EQ(FeIngameMessageWords::BuildWordIds(2, has), (std::vector<zk_int32>{3000, 3010, 3990}));
    EXPECT_TRUE(FeIngameMessageWords::BuildWordIds(5, has).empty());
    // Pairs of entry count and rows to scroll. Seven rows of three are visible, so 21 entries fit
    // and 22 need one more row. 100 entries take 34 rows, which leaves 27 to scroll.
    const zk_int32 rows[][2] = {{0, 0}, {21, 0}, {22, 1}, {24, 1}, {25, 2}, {100, 27}};
    for (const auto& r : rows) EXPECT_EQ(FeIngameMessageWords::ScrollRows(r[0]), r[1]) << r[0];
    // Category 9 depends on the second argument: 6 and 9 pass, while 5 and 10 just outside them do
    // not. Category 8 passes even with 0.
    EXPECT_FALSE(FeIngameMessageWords::IsCategoryUsable(9, 5));
    EXPECT_TRUE(FeIngameMessageWords::IsCategoryUsable(9, 6));
    EXPECT_TRUE(FeIngameMessageWords::IsCategoryUsable(9, 9));
    EXPECT_FALSE(FeIngameMessageWords::IsCategoryUsable(9, 10));
    EXPECT_TRUE(FeIngameMessageWords::IsCategoryUsable(8, 0));
}

TEST(FeIngameMessageWords, ACellLinksDownToTheEntryBelowOrTheRightmostOfAShortNextRow) {
    namespace W = FeIngameMessageWords;
    // The arguments are the cell, the entry shown in cell 0, the entry count and a test for
    // whether an entry can be chosen. Entries lie three to a row, so the one below is three
    // further on.
    const auto all = [](zk_int32) { return true; };
    // Eight entries: rows 0-1 full, row 2 holds two.
    EXPECT_EQ(W::DownLinkOf(0, 0, 8, all).cell, 3);
    EXPECT_EQ(W::DownLinkOf(0, 0, 8, all).flags, 0u);
    const W::DownLink shortRow = W::DownLinkOf(5, 0, 8, all);  // nothing below 5: the rightmost of row 2
    EXPECT_EQ(shortRow.cell, 7);
    EXPECT_EQ(shortRow.flags, W::kLinkToNearest);
    EXPECT_EQ(W::DownLinkOf(6, 0, 8, all).cell, -1);  // row 3 is empty
    // Cells 18 to 20 form the last visible row. Entry 21 exists here, but no cell shows it.
    EXPECT_EQ(W::DownLinkOf(18, 0, 30, all).cell, -1);  // the bottom row scrolls instead
    const auto notFour = [](zk_int32 entry) { return entry != 4; };
    // The fallback to the rightmost entry is for a missing entry only. Entry 4 is there but cannot
    // be chosen, so cell 1 gets no link.
    EXPECT_EQ(W::DownLinkOf(1, 0, 8, notFour).cell, -1);  // the entry below exists but is greyed
    // Scrolled by one row: entry = firstEntry + cell.
    EXPECT_EQ(W::DownLinkOf(2, 3, 8, all).cell, 4);
    // Cell 2 shows entry 5, and entry 8 below it does not exist. The last entry, 7, sits in cell 7
    // - 3 = 4.
    EXPECT_EQ(W::DownLinkOf(2, 3, 8, all).flags, W::kLinkToNearest);
}

TEST(FeIngameMessageHistoryRules, MapNumbersListsAndTheCursorOfAShrinkingList) {
    namespace R = FeIngameMessageHistoryRules;
    const zk_uint8 map[4] = {10, 2, 0, 1};
    // Each byte takes two decimal digits, the first byte highest: 10, 02, 00, 01.
    EXPECT_EQ(R::MapNumber(map), 10020001);
    FakeService service;
    service.written.resize(3);
    service.read.resize(1);
    EXPECT_EQ(R::EntryCount(&service, R::Kind::kWritten), 3);
    EXPECT_EQ(R::EntryCount(&service, R::Kind::kRead), 1);
    EXPECT_EQ(R::EntryCount(nullptr, R::Kind::kRead), 0);
    EXPECT_EQ(R::Entry(&service, R::Kind::kRead, 1), nullptr);
    EXPECT_EQ(R::StepForInput(false, 0, 0), R::InputStep::kClose);  // empty: closes on the first input
    // Differing counts mean the list changed, so it is refreshed before any input acts on it;
    // equal counts let the input through.
    EXPECT_EQ(R::StepForInput(false, 2, 3), R::InputStep::kRefresh);
    // The flag is checked ahead of the counts: 0 against 3 neither closes nor refreshes here.
    EXPECT_EQ(R::StepForInput(true, 0, 3), R::InputStep::kIgnore);
    EXPECT_EQ(R::StepForInput(false, 3, 3), R::InputStep::kHandle);
    // A cursor past the end moves to the last entry: position 2 in a list of two becomes 1.
    EXPECT_EQ(R::CursorAfterRefresh(2, 2), 1);
    EXPECT_EQ(R::CursorAfterRefresh(0, 2), 0);
    EXPECT_FALSE(R::CancelCloses(true));
}

}  // namespace FeIngameMessageDraftTest
