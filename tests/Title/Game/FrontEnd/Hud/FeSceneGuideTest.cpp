// The key guide: the labels its requests play, the request that waits for the appearance, the
// alternative text that moves into the main element, the texts cut to their buffers and their
// blanked copies, and menu-state category 2 while its texts show.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneGuide.h"

namespace FeSceneGuideTest {

using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::kLabelSeconds;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;
using Guide = FeSceneGuide;

// Members are destroyed in reverse order, so the guide goes first, while the manager it points to
// still stands. That matters because a guide that still shows hands its menu-state category back
// to the manager as it is destroyed.
class FeSceneGuideFixture : public ::testing::Test {
protected:
    FeSceneGuideFixture()
        : layout({Text(Guide::kAltText), Text(Guide::kMainText), Text(Guide::kButtonText), Text(Guide::kSubText),
                  FeHudSceneTest::Group(Guide::kFrame)}),
          guide(&manager) {}
    void SetUp() override {
        texts.Set(2, 708, u"Open");
        texts.Set(2, 10, u"\u2460 Talk");
        texts.Set(2, 12, u"\u2461 Examine");
        ASSERT_TRUE(layout.Attach(guide));
    }
    bool Category() const { return manager.IsMenuStateCategoryActive(Guide::kCategory); }

    ZKTest::MessageTexts texts;
    FeHudSceneTest::SceneLayout layout;
    FeManager manager;
    Guide guide;
};

TEST_F(FeSceneGuideFixture, ShowAlternativeRequestAndCloseEachPlayTheirLabel) {
    EXPECT_TRUE(guide.IsClosed());
    EXPECT_TRUE(guide.IsAtLabel(FeSceneBase::kLabelRest));
    EXPECT_EQ(TextAt(guide, {Guide::kButtonText}), u"Open");
    EXPECT_EQ(TextAt(guide, {Guide::kSubText}), u"");

    guide.ShowGuide(10, 1);
    EXPECT_TRUE(guide.IsAtLabel(102));
    EXPECT_TRUE(guide.IsAnimating());
    EXPECT_EQ(TextAt(guide, {Guide::kMainText}), u"\u2460 Talk");
    EXPECT_FALSE(HiddenAt(guide, {Guide::kAltText}));
    EXPECT_TRUE(Category());
    EXPECT_EQ(std::u16string(guide.GetShownText()), u"\u2460 Talk");

    // The caller asks every frame; the request waits while the guide appears and is applied in
    // the first frame after.
    bool applied = false;
    zk_int32 waited = 0;
    for (zk_int32 frame = 0; frame < 60 && !applied; ++frame) {
        FeLayoutSystem::UpdateScenes(kFrame);
        guide.Update(kFrame);
        // Read before the request, because a request that is applied changes the label and the
        // expected value depends on the state it met: 102 while the guide still appears, 124 in
        // the first frame after.
        const bool animating = guide.IsAnimating();
        guide.ApplyRequest(true);
        EXPECT_EQ(guide.GetCurrentLabel(), animating ? 102u : 124u) << frame;
        applied = !animating;
        waited += animating ? 1 : 0;
    }
    // The loop also ends after 60 frames, so a guide that stays animating fails here instead of
    // hanging the test.
    ASSERT_TRUE(applied);
    EXPECT_GE(waited, 15) << "the ten frames of 102 at 30 per second";
    EXPECT_TRUE(guide.IsAtLabel(124));
    EXPECT_TRUE(guide.IsShown());

    // No frame runs between this request and the next ones. The appearance at 102 holds a request
    // back, but 124 and 125 replace each other at once.
    guide.ApplyRequest(false);
    EXPECT_TRUE(guide.IsAtLabel(125));
    EXPECT_FALSE(guide.IsShown());
    EXPECT_EQ(std::u16string(guide.GetShownText()), u"");
    guide.ApplyRequest(false);  // leaving 125 for 125 hides the texts
    EXPECT_TRUE(HiddenAt(guide, {Guide::kAltText}));
    EXPECT_FALSE(Category());
    guide.ApplyRequest(true);
    EXPECT_TRUE(guide.IsAtLabel(124));
    EXPECT_FALSE(HiddenAt(guide, {Guide::kAltText}));
    EXPECT_TRUE(Category());

    // The alternative text shows in its own element during 123, then in the main one at 103.
    guide.ShowGuideAlt(12, 0);
    EXPECT_TRUE(guide.IsAtLabel(123));
    EXPECT_EQ(TextAt(guide, {Guide::kAltText}), u"\u2461 Examine");
    EXPECT_EQ(TextAt(guide, {Guide::kMainText}), u"\u2460 Talk");
    EXPECT_TRUE(HiddenAt(guide, {Guide::kSubText}));
    EXPECT_TRUE(HiddenAt(guide, {Guide::kButtonText}));
    EXPECT_TRUE(guide.AreTextsHidden());
    // Running 123 to its end is what moves the text: the guide goes on to 103, the main element
    // takes "Examine" and the alternative element is emptied.
    layout.Run(kLabelSeconds, guide);
    EXPECT_TRUE(guide.IsAtLabel(103));
    EXPECT_EQ(TextAt(guide, {Guide::kMainText}), u"\u2461 Examine");
    EXPECT_EQ(TextAt(guide, {Guide::kAltText}), u"");
    EXPECT_TRUE(HiddenAt(guide, {Guide::kButtonText})) << "hidden as the alternative asked";

    // An alternative interrupted by another request still leaves its text in the main element.
    guide.ShowGuideAlt(10, 1);
    guide.ShowGuide(12, 1);
    // Message 10 is "Talk" and 12 is "Examine": what stays is the text of the interrupted
    // alternative, not that of the request that interrupted it.
    EXPECT_EQ(TextAt(guide, {Guide::kMainText}), u"\u2460 Talk");

    guide.CloseGuide();
    EXPECT_TRUE(guide.IsAtLabel(104));
    EXPECT_TRUE(guide.IsClosed());
    EXPECT_FALSE(Category());
    EXPECT_EQ(std::u16string(guide.GetShownText()), u"");
    guide.CloseGuide();
    EXPECT_TRUE(guide.IsClosed());
    // Closed, the requests play nothing.
    layout.Run(kLabelSeconds, guide);
    // The run above lets 104 finish first. Otherwise an unchanged label could also mean a request
    // waiting for an animation, as it does at 102.
    guide.ApplyRequest(true);
    EXPECT_TRUE(guide.IsAtLabel(104));
}

TEST_F(FeSceneGuideFixture, TextsAreCutToTheirBufferAndTheBlankedCopyReplacesTheGlyph) {
    const std::u16string longText(200, u'x');
    // The glyph and 200 letters make 201 units. A buffer of 128 keeps the glyph, 126 letters and
    // the terminator, which gives the 127 expected below.
    texts.Set(2, 11, u"\u2462" + longText);
    texts.Set(2, 13, u"\u2463");
    guide.ShowGuide(11, 1);
    const std::u16string plain = guide.GetPlainCopy(Guide::kMainText);
    EXPECT_EQ(plain.size(), Guide::kTextCapacity - 1) << "128 units with the terminator";
    EXPECT_EQ(TextAt(guide, {Guide::kMainText}), plain);
    EXPECT_EQ(guide.GetAlignMode(Guide::kMainText), Guide::kAlignPlain);

    guide.SetGuideTexts(1);
    const std::u16string blanked = TextAt(guide, {Guide::kMainText});
    ASSERT_EQ(blanked.size(), plain.size());
    // Two units are replaced, not one: the glyph by an ideographic space and the first letter by
    // an ordinary space. The length stays 127, and everything from index 2 on matches the plain
    // copy.
    EXPECT_EQ(blanked.substr(0, 2), u"\u3000 ");
    EXPECT_EQ(blanked.substr(2), plain.substr(2));
    EXPECT_EQ(std::u16string(guide.GetShownText()), blanked);
    EXPECT_EQ(guide.GetAlignMode(Guide::kMainText), Guide::kAlignBlanked);

    // A text written while blanked shows blanked; one shorter than the glyph and its blank stays
    // within its length.
    guide.ShowGuideAlt(13, 1);
    // The text is the glyph alone, so just the ideographic space is written; a second blank would
    // make it longer than its plain copy.
    EXPECT_EQ(TextAt(guide, {Guide::kAltText}), u"\u3000");
    EXPECT_EQ(std::u16string(guide.GetPlainCopy(Guide::kAltText)), u"\u2463");
    guide.SetGuideTexts(0);
    EXPECT_EQ(TextAt(guide, {Guide::kAltText}), u"\u2463");
    EXPECT_EQ(TextAt(guide, {Guide::kMainText}), plain);
    EXPECT_EQ(guide.GetPlainCopy(Guide::kButtonText), nullptr);
}

TEST_F(FeSceneGuideFixture, AMissingTextKeepsTheLastOneAndFlagZeroHidesTheSideTexts) {
    guide.ShowGuide(10, 1);
    // Message 999 was not set. The main element goes on holding "Talk", yet flag 0 hides the
    // texts, so GetShownText is empty: it follows what is visible, not what the element contains.
    guide.ShowGuide(999, 0);
    EXPECT_EQ(TextAt(guide, {Guide::kMainText}), u"\u2460 Talk");
    EXPECT_TRUE(HiddenAt(guide, {Guide::kAltText}));
    EXPECT_TRUE(HiddenAt(guide, {Guide::kSubText}));
    EXPECT_FALSE(Category()) << "the category follows the texts";
    EXPECT_EQ(std::u16string(guide.GetShownText()), u"");
    // An alternative that does not exist shows nothing new.
    guide.ShowGuideAlt(999, 1);
    EXPECT_TRUE(guide.IsAtLabel(123));
    EXPECT_TRUE(guide.AreTextsHidden());
    EXPECT_EQ(TextAt(guide, {Guide::kAltText}), u"");
}

TEST(FeSceneGuide, WithoutALayoutEveryRequestOnlyKeepsItsState) {
    FeManager manager;
    Guide guide(&manager);
    guide.ShowGuide(10, 1);
    guide.ApplyRequest(false);
    guide.Update(kFrame);
    EXPECT_FALSE(guide.IsAnimating());
    guide.ApplyRequest(false);
    EXPECT_EQ(guide.GetCurrentLabel(), 125u);
    guide.CloseGuide();
    EXPECT_TRUE(guide.IsClosed());
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(Guide::kCategory));
    {
        // This guide leaves its scope without CloseGuide, so its destructor has to release the
        // category. The manager is declared outside and outlives it.
        Guide shown(&manager);
        shown.ShowGuide(10, 1);
        EXPECT_TRUE(manager.IsMenuStateCategoryActive(Guide::kCategory));
    }
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(Guide::kCategory)) << "given back as the scene goes";
}

}  // namespace FeSceneGuideTest
