/*
 * Drives BossDamageMotionCtrl one Update at a time and checks which motion requests and control
 * parameters reach the network for a given character status. Each test binds a controller to the
 * fixture's character and motion, sets status flags or gauge values, updates, then reads the
 * pending names and parameters. Character status is shared both ways: the tests raise flags in it
 * and the controller clears the ones it has handled. Consume is called between updates so that the
 * next comparison sees just the new request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Game/Character/Motion/MotionSubTestSupport.h"
#include "Title/Source/Game/Character/Motion/BossDamageMotionCtrl.h"

namespace BossDamageMotionCtrlTest {

using namespace MotionSubTestSupport;
using Names = std::vector<std::string>;
using BossDamageTest = MotionSubTest;

TEST_F(BossDamageTest, APartDamageGoesFirstAndADestructionCancelsTheFullBodyDamage) {
    BossDamageMotionCtrl damage(world.heap());
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    EXPECT_FALSE(damage.Bind(nullptr, motion.get()));
    // Binds again after the refused null character, so the updates below don't depend on what a
    // failed Bind leaves behind.
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    chr.status.damagedPartNumber = 2;
    chr.status.destroyedPartNumber = 1;
    chr.status.damageCategory = 10;
    chr.status.SetStatusFlag(ChrStatusFlag::PartReaction, true);
    chr.status.SetStatusFlag(ChrStatusFlag::PartDestroyed, true);
    chr.status.SetStatusFlag(ChrStatusFlag::Damage, true);

    damage.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"DamageParts"});
    // The category is 800 plus the part number: damaged part 2 gives 802 and destroyed part 1
    // gives 801 below, while the status's own category 10 is not used.
    EXPECT_EQ(net->Param("DmgCategory"), 802.0f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::PartReaction));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::PartDestroyed));
    net->Consume();

    damage.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"DestructionParts"});
    EXPECT_EQ(net->Param("DmgCategory"), 801.0f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::PartDestroyed));
    // The destruction also drops the waiting full body damage; were the flag kept, the third
    // update would send DamageFullBody.
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Damage));
    net->Consume();

    damage.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty());

    chr.status.SetStatusFlag(ChrStatusFlag::Damage, true);
    damage.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"DamageFullBody"});
    // Full body damage passes the status's category through unchanged.
    EXPECT_EQ(net->Param("DmgCategory"), 10.0f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Damage));
}

TEST_F(BossDamageTest, TheGetUpFacesUpWithoutARagdollAndByTheRootsThirdAxisWithOne) {
    BossDamageMotionCtrl damage(world.heap());
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    chr.status.SetStatusFlag(ChrStatusFlag::SitUp, true);
    damage.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"SitUp_FaceUp"});
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::SitUp));
    net->Consume();

    chr.physics.hasRagdoll = true;
    // With a ragdoll the root's direction decides; here it points downward (y is -0.5), which
    // selects the face-down get-up.
    chr.physics.ragdollRootForward = {0.0f, -0.5f, 0.8f, 0.0f};
    chr.status.SetStatusFlag(ChrStatusFlag::SitUp, true);
    damage.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"SitUp_FaceDown"});
}

TEST_F(BossDamageTest, AllPartsDestroyedOnlyWhenNoPartHasDurabilityLeft) {
    BossDamageMotionCtrl damage(world.heap());
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    // Negative durability counts as destroyed just like zero, and a single slot raised to 1 turns
    // the parameter off again.
    const int destroyed[4] = {0, -5, 0, 0};
    for (int i = 0; i < 4; ++i) chr.GetGaugeSlots()->slots[i][0] = destroyed[i];
    damage.Update(0.1f);
    EXPECT_EQ(net->Param("IsAllPartsDestruction"), 1.0f);
    chr.GetGaugeSlots()->slots[2][0] = 1;
    damage.Update(0.1f);
    EXPECT_EQ(net->Param("IsAllPartsDestruction"), 0.0f);
}

}  // namespace BossDamageMotionCtrlTest
