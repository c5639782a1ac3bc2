// The online keyword icon (only the current number's element shows, 0 none) and the voice chat
// icon's four states.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudOnlineStatus.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePlayerNetCurrentKeyword.h"
#include "Title/Source/Game/FrontEnd/Hud/FeScenePlayerVoiceChatIcon.h"

namespace FeScenePlayerNetIconsTest {

using FeHudSceneTest::Group;
using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::kFrame;

// Feeds the keyword icon and the voice chat icon from a fake online status and checks which
// elements are hidden after each update. Both scenes poll the status in their update and keep the
// value last shown. Scenes built without a status stand for being offline and show the value 0.
class FakeOnline : public FeHudOnlineStatus {
public:
    zk_int32 GetKeywordNumber() const override { return keyword; }
    zk_int32 GetVoiceChatState() const override { return voice; }
    zk_int32 keyword = 0;
    zk_int32 voice = 0;
};

// Number n belongs to element kFirst + n - 1. Number 1 is the parent of the others, so it has to
// show for every higher number too.
constexpr zk_uint32 kFirst = FeScenePlayerNetCurrentKeyword::kFirstElement;

TEST(FeScenePlayerNetCurrentKeyword, OnlyTheElementOfTheNumberShowsAndZeroHidesThemAll) {
    FeHudSceneTest::SceneLayout layout(
        {Group(kFirst, {Group(kFirst + 1), Group(kFirst + 2), Group(kFirst + 3)})});
    FakeOnline online;
    // Set before Attach, because the set-up already reads the number and no update runs before the
    // first check.
    online.keyword = 3;
    FeScenePlayerNetCurrentKeyword keyword(&online);
    ASSERT_TRUE(layout.Attach(keyword));  // the set-up shows the current number at once
    const auto shown = [&] {
        std::vector<bool> visible;
        visible.push_back(!HiddenAt(keyword, {kFirst}));
        for (zk_uint32 i = 1; i <= 3; ++i) visible.push_back(!HiddenAt(keyword, {kFirst, kFirst + i}));
        return visible;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
    struct Case {
        zk_int32 number;
        std::vector<bool> visible;  // the first element (it holds the others), then 2-4
    };
    // Number 4 shows the parent and kFirst + 3. Number 9 has no element, yet being above 0 it
    // still shows the parent. -1 hides everything like 0 but is still reported as -1.
    const Case cases[] = {
        {0, {false, false, false, false}},
        {1, {true, false, false, false}},
        {4, {true, false, false, true}},
        {2, {true, true, false, false}},
        {9, {true, false, false, false}},  // no element of its own
        {-1, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        online.keyword = c.number;
        keyword.Update(kFrame);
        EXPECT_EQ(keyword.GetShownNumber(), c.number);
        EXPECT_EQ(shown(), c.visible);
    }
    // Only a change refreshes: an element shown by hand stays until the number changes.
    FeHudSceneTest::Find(keyword, {kFirst, kFirst + 1})->SetHidden(false);
    keyword.Update(kFrame);
    EXPECT_FALSE(HiddenAt(keyword, {kFirst, kFirst + 1}));
}

TEST(FeScenePlayerNetCurrentKeyword, OfflineTheNumberIsZero) {
    FeHudSceneTest::SceneLayout layout({Group(kFirst, {Group(kFirst + 1)})});
    // Built without a status, the scene has to take the number as 0 both at set-up and in the
    // update.
    FeScenePlayerNetCurrentKeyword keyword;
    ASSERT_TRUE(layout.Attach(keyword));
    keyword.Update(kFrame);
    EXPECT_EQ(keyword.GetShownNumber(), 0);
    EXPECT_TRUE(HiddenAt(keyword, {kFirst}));
}

TEST(FeScenePlayerVoiceChatIcon, EachStateShowsItsMarksAndTheIconHoldsThem) {
    using Icon = FeScenePlayerVoiceChatIcon;
    FeHudSceneTest::SceneLayout layout({Group(Icon::kIcon, {Group(Icon::kMutedMark), Group(Icon::kTalkingMark)})});
    FakeOnline online;
    Icon icon(&online);
    ASSERT_TRUE(layout.Attach(icon));
    EXPECT_TRUE(icon.IsAtLabel(101));
    struct Case {
        zk_int32 state;
        bool icon, muted, talking;
    };
    // State 1 is the icon alone, 2 adds the talking mark and 3 the muted one. State 0 follows 3 so
    // that a mark has to be taken away again, and the unknown 7 counts as nothing to show.
    const Case cases[] = {
        {1, true, false, false}, {2, true, false, true}, {3, true, true, false},
        {0, false, false, false}, {7, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        online.voice = c.state;
        icon.Update(kFrame);
        EXPECT_EQ(!HiddenAt(icon, {Icon::kIcon}), c.icon);
        EXPECT_EQ(!HiddenAt(icon, {Icon::kIcon, Icon::kMutedMark}), c.muted);
        EXPECT_EQ(!HiddenAt(icon, {Icon::kIcon, Icon::kTalkingMark}), c.talking);
    }
    // Neither a status nor a layout is given here, so the update must manage without both.
    Icon offline;
    offline.Update(kFrame);
    EXPECT_EQ(offline.GetShownState(), 0);
}

}  // namespace FeScenePlayerNetIconsTest
