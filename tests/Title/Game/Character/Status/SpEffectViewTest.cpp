// The special-effect view: its defaults without a status record or engine, the totals it reads
// from the record, and the strong fist an engine's action writes, read through the character's
// effect controller.
#include "Title/Source/Game/Character/Status/SpEffectView.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/SpEffect/SpEffectTestSupport.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace SpEffectViewTest {

using namespace SpEffectTestSupport;

// Runs the same checks on a view without a record and on one over a fresh record, so the two
// cannot drift apart. The text in "what" tells them apart in a failure.
void ExpectDefaults(const SpEffectView& view, const char* what) {
    for (zk_int32 n = 1; n <= SpEffectView::kRateCount; ++n) EXPECT_FLOAT_EQ(view.GetRate(n), 1.0f) << what << n;
    zk_int16 bonuses[SpEffectView::kBonusByteCount];
    // The odd starting value shows that GetBonusBytes writes every entry, zeros included, and does
    // not leave the caller's buffer as it was.
    for (zk_int16& b : bonuses) b = 77;
    view.GetBonusBytes(bonuses);
    for (const zk_int16 b : bonuses) EXPECT_EQ(b, 0) << what;
    for (zk_int32 n = 1; n <= 4; ++n) EXPECT_EQ(view.GetByte(n), 0) << what << n;
    EXPECT_FALSE(view.HasStrongFist()) << what;
    EXPECT_EQ(view.GetFistWeaponId1(), 3400000) << what;
    EXPECT_EQ(view.GetFistWeaponId2(), 3401000) << what;
    EXPECT_EQ(view.GetFistWeaponId3(), 3402000) << what;
}

TEST(SpEffectView, WithoutARecordOrEngineEveryAccessorAnswersItsDefault) {
    const SpEffectView none;
    ExpectDefaults(none, "no record: ");
    EXPECT_FLOAT_EQ(none.GetEngineRate(0), 1.0f);
    zk_float32 out[10];
    // The start value 2 is neither 0 nor the neutral rate 1, so a collector that reset its output
    // would be noticed as well as one that added to it.
    for (zk_float32& v : out) v = 2.0f;
    none.CollectOwnModifiers(out, ~0u);
    none.CollectValues1(out, ~0u);
    none.CollectValues2(out, ~0u);
    none.CollectValues3(out, ~0u);
    for (const zk_float32 v : out) EXPECT_FLOAT_EQ(v, 2.0f) << "nothing collected without an engine";
    // Of accepts a null character and answers with a view that has no record, so callers need no
    // check of their own.
    EXPECT_EQ(SpEffectView::Of(nullptr).GetStatusRecord(), nullptr);

    // A fresh record holds the same answers.
    const ChrStatusRecord fresh;
    ExpectDefaults(SpEffectView(&fresh, nullptr), "fresh record: ");
}

TEST(SpEffectView, ReadsTheRecordsTotalsAndTheStrongFistOnlyWithItsFlag) {
    ChrStatusRecord status;
    for (zk_int32 i = 0; i < 5; ++i) status.effectRates[i] = 0.5f + static_cast<zk_float32>(i);
    for (zk_int32 i = 0; i < 11; ++i) status.bonusBytes[i] = static_cast<zk_int8>(i - 5);
    // Overwrites the 5 the loop put there with the lowest signed byte. Read as unsigned it would
    // come out as 128.
    status.bonusBytes[10] = -128;
    status.effectTotalBytes[0] = -3;  // byte 1
    status.effectTotalBytes[1] = 7;   // byte 2
    status.effectTotalBytes[2] = 9;   // byte 4
    status.poiseBonus = -20;          // byte 3
    const SpEffectView view(&status, nullptr);
    // Rates are numbered from 1 but stored from 0: rate 1 reads effectRates[0] = 0.5, and rate 5
    // reads effectRates[4] = 4.5.
    for (zk_int32 n = 1; n <= 5; ++n) EXPECT_FLOAT_EQ(view.GetRate(n), static_cast<zk_float32>(n) - 0.5f) << n;
    // Numbers outside 1 to 5 are answered with the neutral rate 1, so multiplying by them changes
    // nothing.
    EXPECT_FLOAT_EQ(view.GetRate(0), 1.0f);
    EXPECT_FLOAT_EQ(view.GetRate(6), 1.0f);
    zk_int16 bonuses[SpEffectView::kBonusByteCount];
    view.GetBonusBytes(bonuses);
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_EQ(bonuses[i], i - 5) << i;
    EXPECT_EQ(bonuses[10], -128) << "signed, widened";
    // The list starts at number 0, so its first and last entries are the numbers just outside the
    // valid 1 to 4, which answer 0. Byte 3 comes from poiseBonus and not from the byte array.
    const zk_int32 bytes[6] = {0, -3, 7, -20, 9, 0};
    for (zk_int32 n = 0; n <= 5; ++n) EXPECT_EQ(view.GetByte(n), bytes[n]) << n;

    status.effectWords[5] = 501;
    status.effectWords[6] = 502;
    status.effectWords[7] = 503;
    EXPECT_EQ(view.GetFistWeaponId1(), 3400000) << "ids without the flag are not the view's";
    // The view was made before this change and still sees it, because it reads the record at each
    // call and keeps no copy of the totals.
    status.SetCondition(ChrCondition::StrongFist, true);
    EXPECT_TRUE(view.HasStrongFist());
    EXPECT_EQ(view.GetFistWeaponId1(), 501);
    EXPECT_EQ(view.GetFistWeaponId2(), 502);
    EXPECT_EQ(view.GetFistWeaponId3(), 503);
    // A fist number outside 1 to 3 gives 0 even with the flag set, not one of the default weapon
    // ids.
    EXPECT_EQ(view.GetFistWeaponId(4), 0);
}

class SpEffectViewEngineTest : public SpEffectTest {};

// The strong-fist action of a running effect reaches the view of the character's effect
// controller; once the effect is removed the default fists are back.
TEST_F(SpEffectViewEngineTest, TheControllersViewSeesTheStrongFistOfAnActiveEffect) {
    constexpr zk_int32 kFist = 100000010;
    // The ids come from the three integers of the action, 11 to 13. The float before them is not a
    // fist id.
    InstallWideUse({SpEffectEvent(kFist, {SpEffectOp(1000, 5, SpEffectArgs().F32(5.0f).S32(11).S32(12).S32(13))})});
    Enemy* enemy = AddEnemy();
    ChrSpEffectCtrl& effects = *enemy->component;
    // Taken once, before any effect runs, and used for the rest of the test. The later checks
    // therefore also show that a view stays current.
    const SpEffectView view = effects.GetView();
    EXPECT_EQ(view.GetStatusRecord(), enemy->GetStatusRecord());
    EXPECT_EQ(view.GetEngine(), effects.GetEngine());
    EXPECT_EQ(SpEffectView::Of(enemy).GetEngine(), effects.GetEngine());
    EXPECT_FALSE(view.HasStrongFist());

    ASSERT_NE(effects.AddSpEffect(Request(kFist)), 0);
    // No Update is needed in between: the flag and the ids are there as soon as the effect has
    // been added.
    EXPECT_TRUE(view.HasStrongFist());
    EXPECT_EQ(view.GetFistWeaponId1(), 11);
    EXPECT_EQ(view.GetFistWeaponId3(), 13);
    EXPECT_FLOAT_EQ(view.GetEngineRate(ChrSpEffectCtrl::kRateStatus), effects.GetEngineRate(ChrSpEffectCtrl::kRateStatus));

    ASSERT_TRUE(effects.RemoveSpEffect(kFist));
    // The check for the default fists is made after an update that follows the removal. The test
    // does not promise them any earlier.
    effects.Update(GameFrameRecord{});
    EXPECT_FALSE(view.HasStrongFist());
    EXPECT_EQ(view.GetFistWeaponId1(), 3400000);
}

}  // namespace SpEffectViewTest
