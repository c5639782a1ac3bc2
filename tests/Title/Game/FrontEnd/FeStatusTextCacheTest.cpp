// The status text cache: texts of 0 at first, a cell rebuilt only when its value changed, pairs as
// the value alone or "value(base)", the float pair with one decimal, nothing without a status, and
// the front-end manager refreshing its cache from the local player each frame.
#include "Title/Source/Game/FrontEnd/FeStatusTextCache.h"

#include <gtest/gtest.h>

#include <string>

#include "Title/StandIns/FeMenuOperatorFakes.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeStatusTextCacheTest {

// A source that hands out whatever the test stores in it. Cells index the arrays unchecked, so the
// cache may ask only for cells below kSingleCount and kPairCount.
class Values : public FeStatusTextSource {
public:
    bool HasStatus() const override { return status; }
    zk_int32 GetSingleValue(zk_int32 cell) const override { return singles[cell]; }
    void GetPairValues(zk_int32 cell, zk_int32& value, zk_int32& base) const override {
        value = pairs[cell][0];
        base = pairs[cell][1];
    }
    void GetFloatPairValues(zk_float32& value, zk_float32& base) const override {
        value = floats[0];
        base = floats[1];
    }
    bool status = true;
    zk_int32 singles[FeStatusTextCache::kSingleCount] = {};
    zk_int32 pairs[FeStatusTextCache::kPairCount][2] = {};
    zk_float32 floats[2] = {};
};

// Neither helper may be given a cell that has no text: GetSingleText answers null there, and a
// string cannot be built from null.
std::u16string Single(const FeStatusTextCache& cache, zk_int32 cell) { return cache.GetSingleText(cell); }
std::u16string Pair(const FeStatusTextCache& cache, zk_int32 cell) { return cache.GetPairText(cell); }

TEST(FeStatusTextCache, CellsShowTheirValuesAndChangeOnlyWithTheirValue) {
    FeStatusTextCache cache;
    // Cell 13 is the last single cell and 14 the first past it. Single texts are right-aligned in
    // 9 characters and pair texts in 12, before any refresh as well as after.
    EXPECT_EQ(Single(cache, 13), u"        0");
    EXPECT_EQ(Pair(cache, 26), u"           0");
    EXPECT_EQ(cache.GetSingleText(14), nullptr);

    Values values;
    values.status = false;
    values.singles[0] = 42;
    cache.Update(values);
    EXPECT_EQ(Single(cache, 0), u"        0") << "no status, no refresh";
    EXPECT_EQ(cache.GetFloatCellByte(FeStatusTextCache::kFloatPair), 0);

    values.status = true;
    // Pair 0 has equal value and base and shows the value alone. Pair 1 differs, 15 against 12,
    // and shows both, each in 5 characters.
    values.pairs[0][0] = values.pairs[0][1] = 15;
    values.pairs[1][0] = 15;
    values.pairs[1][1] = 12;
    values.floats[0] = values.floats[1] = 12.5f;
    cache.Update(values);
    EXPECT_EQ(Single(cache, 0), u"       42");
    EXPECT_EQ(cache.GetSingleValue(0), 42);
    EXPECT_EQ(Pair(cache, 0), u"          15");
    EXPECT_EQ(Pair(cache, 1), u"   15(   12)");
    EXPECT_EQ(Pair(cache, FeStatusTextCache::kFloatPair), u"        12.5");
    // The byte turns from 0 to 1 for the float pair once it has been refreshed, and stays 0 for an
    // integer pair.
    EXPECT_EQ(cache.GetFloatCellByte(FeStatusTextCache::kFloatPair), 1);
    EXPECT_EQ(cache.GetFloatCellByte(1), 0);

    // A base that changes alone leaves the text; a changed value takes both.
    values.pairs[1][1] = 20;
    // Only the value is compared, so the base of 20 is not shown yet. It appears when the value
    // goes from 15 to 16 and the cell is rebuilt.
    cache.Update(values);
    EXPECT_EQ(Pair(cache, 1), u"   15(   12)");
    values.pairs[1][0] = 16;
    values.floats[0] = 1.25f;
    values.floats[1] = 3.0f;
    cache.Update(values);
    EXPECT_EQ(Pair(cache, 1), u"   16(   20)");
    // 1.25 is exact in binary and so a true tie at one decimal. The expected text is 1.2, not 1.3.
    EXPECT_EQ(Pair(cache, FeStatusTextCache::kFloatPair), u"  1.2(  3.0)");
}

TEST(FeStatusTextCache, TheFrontEndRefreshesItsCacheFromTheLocalPlayerEachFrame) {
    FeMenuTestFrontEnd front;
    // The player is passed to nobody: constructing it is enough for the manager to read from it.
    FeMenuTest::FakeLocalPlayer player;
    player.level = 12;
    player.currency = 3400;
    // The step of 0 shows that the refresh depends on the call and not on elapsed time.
    front.manager.Update(0.0f);
    EXPECT_EQ(Single(front.manager.GetStatusTextCache(), 0), u"       12");
    EXPECT_EQ(Single(front.manager.GetStatusTextCache(), 1), u"     3400");
    player.status = false;
    player.level = 13;
    front.manager.Update(0.0f);
    EXPECT_EQ(Single(front.manager.GetStatusTextCache(), 0), u"       12");
}

}  // namespace FeStatusTextCacheTest
