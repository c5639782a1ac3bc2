// The key-guide texts (glyph runs decide what joins a guide) and the page group set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupSet.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

namespace FexKeyGuideTest {

using FrontendEx::FexKeyGuide;

// Guides are filled from literal prompts or from texts registered in MessageTexts, then compared
// as whole strings, so spacing and order count as well as content. Text copies a guide string by
// its data and size for that comparison. The group set is tested with groups that write to one
// shared log, which shows the order of calls across them.
std::u16string Text(const ZKTX::ZKWString& text) { return std::u16string(text.data(), text.size()); }

TEST(FexKeyGuide, AGlyphRunAlreadyShownOrNoRunAtAllKeepsAPromptOut) {
    struct Case {
        const char16_t* first;
        const char16_t* added;
        const char16_t* expected;
    };
    // A prompt's glyph run is looked up as a unit in what the guide already shows. The run U+2461
    // is found inside U+2460 U+2461, so that prompt is left out; the run U+2460 U+2462 is not
    // found after U+2460 alone, so that prompt joins even though its first glyph is already there.
    const Case cases[] = {
        {u"", u"Back", u"Back"},                                         // an empty guide takes anything
        {u"\u2460 Select", u"\u2461 Back", u"\u2460 Select \u2461 Back"},  // other glyphs: one space between
        {u"\u2460 Select", u"\u2460 Confirm", u"\u2460 Select"},          // its run is already shown
        {u"\u2460\u2461 Move", u"x \u2461 Page", u"\u2460\u2461 Move"},   // the run need not lead the text
        {u"\u2460 Select", u"\u2460\u2462 Both", u"\u2460 Select \u2460\u2462 Both"},  // the whole run counts
        {u"\u2460 Select", u"Back", u"\u2460 Select"},                   // no glyph: only into an empty guide
        {u"\u245F\u2474", u"\u245F or \u2474", u"\u245F\u2474"},         // neighbours of the range are no glyphs
        {u"\u2473 End", u"\u2473 Again", u"\u2473 End"},                 // U+2473 is the last glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        FexKeyGuide guide;
        // In the first case this adds an empty text, so the guide is still empty when Back arrives
        // and accepts it without a glyph.
        guide.AddText(c.first);
        guide.AddText(c.added);
        EXPECT_EQ(Text(guide.GetFirst()), std::u16string(c.expected));
        EXPECT_TRUE(guide.GetSecond().empty());
    }
}

TEST(FexKeyGuide, IdsGiveTheirTextsBlankIdsNothingAndKeyLabelsJoinInOrder) {
    ZKTest::MessageTexts texts;
    texts.Set(0, 10001, u"\u2460 Select");
    texts.Set(0, 10002, u"\u2461 Back");
    // Shares its glyph with 10001, which is what keeps it out at the end of the test.
    texts.Set(0, 10000, u"\u2460 Again");
    texts.Set(7, 5, u"Help text");
    FexKeyGuide both(FeTextId{0, 10001}, FeTextId{0, 0});
    EXPECT_EQ(Text(both.GetFirst()), u"\u2460 Select");
    EXPECT_TRUE(both.GetSecond().empty());
    // A single id fills the second text and leaves the first empty.
    FexKeyGuide help(FeTextId{7, 5});
    EXPECT_TRUE(help.GetFirst().empty());
    EXPECT_EQ(Text(help.GetSecond()), u"Help text");
    help.AddText(FeTextId{0, 0});
    EXPECT_TRUE(help.GetFirst().empty());
    const FrontendEx::FexKeyGuideKey* keys[] = {
        FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kDecide),
        FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kKeyGuideMenu),  // no label
        nullptr,
        FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kCancel),
    };
    // The null key and the key without a label are passed over and leave no extra space between
    // the two labels.
    help.AddKeyLabels(keys, 4);
    help.AddText10000();  // its glyph is shown already
    EXPECT_EQ(Text(help.GetFirst()), u"\u2460 Select \u2461 Back");
}

// Logs its set-up, tear-down and closing as "<name>:<what>".
class Group : public FeGroupBase {
public:
    // The log is borrowed, so it must outlive the group.
    Group(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Setup(ZKKR::ZKAllocator*, FeLayoutSceneLinked*) override { m_log->push_back(m_name + ":setup"); }
    void ReleaseItems(ZKKR::ZKAllocator*) override { m_log->push_back(m_name + ":dispose"); }
    void OnClose() override { m_log->push_back(m_name + ":close"); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST(FexGroupSet, LeavesOutNullGroupsRunsInOrderAndClosesTheInactiveFromTheLast) {
    std::vector<std::string> log;
    Group a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d");
    FrontendEx::FexGroupSet set(&a, nullptr, &b, &c, &d);
    ASSERT_EQ(set.GetCount(), 4);
    // The null argument takes no slot, so b moves up to index 1 and the index equal to the count
    // gives null.
    EXPECT_EQ(set.GetGroup(1), &b);
    EXPECT_EQ(set.GetGroup(4), nullptr);
    set.SetupAll(nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:setup", "b:setup", "c:setup", "d:setup"}));
    log.clear();
    // Opening b is enough to exempt it from CloseInactive, without any update in between.
    b.Open();
    set.CloseInactive();
    EXPECT_EQ(log, (std::vector<std::string>{"d:close", "c:close", "a:close"}));
    log.clear();
    set.DisposeAll(nullptr);
    // Disposal runs forward, unlike closing, and includes the open group b.
    EXPECT_EQ(log, (std::vector<std::string>{"a:dispose", "b:dispose", "c:dispose", "d:dispose"}));
}

}  // namespace FexKeyGuideTest
