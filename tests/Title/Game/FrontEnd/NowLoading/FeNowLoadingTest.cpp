// The now-loading screen without layouts: when the icon opens the tips page (only after 13 s of
// one load), how the page walks its tips (15 s each) and closes at the frame after the load ends,
// how the scene draws its list (third, second, first drawn index; zeros left out; fewer than two
// candidates keep the list) and the tips seed from the milliseconds.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeOperatorNowLoading.h"

namespace FeNowLoadingTest {

struct Environment : FeOperatorNowLoading::Environment {
    bool IsGameLoading() const override { return loading; }
    void GetLoadingTipCandidates(std::vector<zk_int32>& out) const override { out = candidates; }
    bool loading = false;
    std::vector<zk_int32> candidates;
};

// The milliseconds the next operator is built at.
zk_uint32 g_milliseconds = 0;
zk_uint32 Milliseconds() { return g_milliseconds; }

// The list the screen must draw with the seed: three steps, taken at the third, second and first
// index, zeros left out.
std::vector<zk_int32> ExpectedDraw(zk_uint32 seed, const std::vector<zk_int32>& candidates, zk_int32 drawsBefore = 0) {
    XorShiftRandom random(seed);
    for (zk_int32 i = 0; i < drawsBefore * 3; ++i) random.Next();
    zk_uint32 drawn[3];
    for (zk_uint32& index : drawn) index = random.Next() % static_cast<zk_uint32>(candidates.size());
    std::vector<zk_int32> list;
    for (zk_int32 i = 2; i >= 0; --i)
        if (candidates[drawn[i]] != 0) list.push_back(candidates[drawn[i]]);
    return list;
}

std::vector<zk_int32> ListOf(const FeTipList& tips) { return std::vector<zk_int32>(tips.ids, tips.ids + tips.count); }

class FeNowLoadingFixture : public ::testing::Test {
protected:
    static constexpr zk_float32 kFrame = 0.5f;

    explicit FeNowLoadingFixture(zk_uint32 milliseconds = 417) : m_build((g_milliseconds = milliseconds, 0)) {}
    // The screen loaded and its icon set up and taking frames.
    void Start() {
        screen.Load();
        Frames(2);
    }
    void Frames(zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) screen.Update(kFrame);
    }
    // Loads for the seconds given (frames of 0.5 s).
    void LoadFor(zk_float32 seconds) {
        environment.loading = true;
        Frames(static_cast<zk_int32>(seconds / kFrame));
    }
    FeGroupNowLoading* Page() const { return const_cast<FeOperatorNowLoading&>(screen).GetScene().GetTipsPage(); }

    FeJobTest::FeDynamicHeapFixture heaps;
    Environment environment;

private:
    int m_build;

protected:
    FeOperatorNowLoading screen{nullptr, nullptr, &Milliseconds, &environment};
};

TEST_F(FeNowLoadingFixture, TheTipsOpenOnlyAfterMoreThanThirteenSecondsOfOneLoad) {
    environment.candidates = {100, 200, 300};
    Start();
    // 13.0 s exactly is not yet beyond the limit.
    LoadFor(13.0f);
    EXPECT_FALSE(screen.IsShown());
    EXPECT_FLOAT_EQ(screen.GetIcon().GetLoadingTime(), 13.0f);
    // A load that ends starts the count again.
    environment.loading = false;
    Frames(1);
    EXPECT_FLOAT_EQ(screen.GetIcon().GetLoadingTime(), 0.0f);
    LoadFor(12.5f);
    EXPECT_FALSE(screen.IsShown());
    EXPECT_EQ(screen.GetTipsShownCount(), 0);
    LoadFor(1.0f);
    EXPECT_TRUE(screen.IsShown());
    EXPECT_TRUE(screen.GetIcon().AreTipsOpened());
    EXPECT_EQ(screen.GetTipsShownCount(), 1);
    // The page is open: a longer load opens nothing more.
    LoadFor(5.0f);
    EXPECT_EQ(screen.GetTipsShownCount(), 1);
}

TEST_F(FeNowLoadingFixture, EachTipShowsFifteenSecondsAndTheListRepeats) {
    environment.candidates = {11, 22, 33, 44, 55, 66, 77};
    Start();
    LoadFor(13.5f);
    ASSERT_TRUE(screen.IsShown());
    // The page is made, becomes active and shows its first tip.
    Frames(3);
    FeGroupNowLoading* page = Page();
    ASSERT_NE(page, nullptr);
    const std::vector<zk_int32> list = ListOf(page->GetTips());
    ASSERT_EQ(list, ExpectedDraw(417, environment.candidates));
    std::vector<zk_int32> shown{page->GetShownItem()};
    // 15 s of 0.5 s frames: the timer falls below 0 at the 31st frame.
    for (zk_int32 tip = 1; tip < 4; ++tip) {
        Frames(30);
        EXPECT_EQ(page->GetShownItem(), shown.back()) << "still tip " << tip - 1;
        Frames(1);
        shown.push_back(page->GetShownItem());
    }
    for (zk_int32 i = 0; i < 4; ++i) EXPECT_EQ(shown[i], list[i % list.size()]) << i;
}

TEST_F(FeNowLoadingFixture, ThePageClosesTheFrameAfterTheLoadEndsAndTheNextTipsAreDrawnThen) {
    environment.candidates = {5, 6, 7, 8};
    Start();
    LoadFor(14.0f);
    ASSERT_TRUE(screen.IsShown());
    const std::vector<zk_int32> first = ListOf(screen.GetScene().GetTipList());
    EXPECT_EQ(first, ExpectedDraw(417, environment.candidates));
    environment.loading = false;
    Frames(1);
    EXPECT_TRUE(screen.GetScene().IsCloseRequested());
    EXPECT_TRUE(screen.IsShown()) << "the page closes at the next frame";
    EXPECT_EQ(ListOf(screen.GetScene().GetTipList()), ExpectedDraw(417, environment.candidates, 1));
    Frames(1);
    EXPECT_FALSE(screen.IsShown());
    EXPECT_FALSE(screen.GetIcon().AreTipsOpened());
    // The closed page and its job are gone from the front end's heap once the icon's job is.
    EXPECT_EQ(Page(), nullptr);
}

TEST_F(FeNowLoadingFixture, FewerThanTwoCandidatesKeepTheListAndAPageWithoutTipsShowsItemZero) {
    environment.candidates = {5, 6, 7};
    screen.GetScene().PickTips();
    const std::vector<zk_int32> drawn = ListOf(screen.GetScene().GetTipList());
    ASSERT_FALSE(drawn.empty());
    for (const std::vector<zk_int32>& few : {std::vector<zk_int32>{}, std::vector<zk_int32>{9}}) {
        environment.candidates = few;
        screen.GetScene().PickTips();
        EXPECT_EQ(ListOf(screen.GetScene().GetTipList()), drawn);
    }
    // The start's page (kind 1) has no tips at all.
    screen.ShowLoading(FeSceneNowLoading::kKindWithoutTips);
    Frames(3);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->GetTips().count, 0);
    EXPECT_EQ(Page()->GetShownItem(), 0);
    EXPECT_EQ(screen.GetScene().GetTipList().count, 0);
}

TEST_F(FeNowLoadingFixture, TwoCandidatesMayRepeatAndZerosAreLeftOut) {
    // Over many draws from one generator: every list holds only the non-zero candidate, as often
    // as the draws landed on it.
    environment.candidates = {0, 42};
    for (zk_int32 draw = 0; draw < 20; ++draw) {
        screen.GetScene().PickTips();
        const std::vector<zk_int32> list = ListOf(screen.GetScene().GetTipList());
        const std::vector<zk_int32> expected = ExpectedDraw(417, environment.candidates, draw);
        // An all-zero draw keeps the previous list.
        if (!expected.empty()) EXPECT_EQ(list, expected) << draw;
        for (zk_int32 id : list) EXPECT_EQ(id, 42);
        EXPECT_LE(list.size(), 3u);
    }
}

TEST(FeNowLoadingSeed, TheSeedIsTheMillisecondsAndTwoMillisecondsDrawDifferentTips) {
    FeJobTest::FeDynamicHeapFixture heaps;
    Environment environment;
    environment.candidates = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<std::vector<zk_int32>> lists;
    for (zk_uint32 ms : {3u, 4u, 1999u}) {
        g_milliseconds = ms;
        FeOperatorNowLoading screen(nullptr, nullptr, &Milliseconds, &environment);
        EXPECT_EQ(screen.GetScene().GetSeed(), ms % 1000u);
        screen.GetScene().PickTips();
        lists.push_back(ListOf(screen.GetScene().GetTipList()));
        EXPECT_EQ(lists.back(), ExpectedDraw(ms % 1000u, environment.candidates));
    }
    EXPECT_NE(lists[0], lists[1]);
    const zk_uint32 now = FeOperatorNowLoading::LocalMilliseconds();
    EXPECT_LT(now, 1000u);
}

}  // namespace FeNowLoadingTest
