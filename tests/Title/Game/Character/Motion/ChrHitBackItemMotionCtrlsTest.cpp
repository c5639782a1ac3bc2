// The hit-back and item-use members over a network carrying their names, and over one that lacks
// the hit-back's hold parameter: the hit back played once per pending flag with its unsigned event
// id and the hold of both hands, and the item request sent every frame of its first phases.
#include <gtest/gtest.h>

#include "Title/Game/Character/Motion/MotionSubTestSupport.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Motion/ChrHitBackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrItemMotionCtrl.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrHitBackItemMotionCtrlsTest {

using namespace MotionSubTestSupport;
using Names = std::vector<std::string>;

// The test character with an equipment assembly.
class AssemblyCharacter : public SubCharacter {
public:
    // The base class keeps a pointer to the assembly held in this object, so the tests can change
    // its contents through the member and the bound motion members see it through the character.
    AssemblyCharacter() { m_appearance = &assembly; }
    // Members are destroyed before the base destructor runs, so the pointer is cleared while the
    // assembly still exists and the base never holds a dangling address.
    ~AssemblyCharacter() override { m_appearance = nullptr; }
    void WithoutAssembly() { m_appearance = nullptr; }
    ChrAsmTestCtrl assembly;
};

// The default options keep the fixture usable by TEST_F, while a derived fixture can pass a
// network that lacks some names.
class HitBackItemTest : public MotionSubTest {
protected:
    explicit HitBackItemTest(const NetworkOptions& options = {}) : MotionSubTest(options) {}
    // Fills in the distance, duration and event id before raising the flag that makes the next
    // Update play them. Update lowers the flag again, so each expected hit back needs its own
    // call.
    void PendHitBack(zk_uint32 eventId) {
        body.status.hitBackPair[0] = 1.5f;
        body.status.hitBackPair[1] = 0.4f;
        body.status.hitBackEventId = eventId;
        body.status.SetStatusFlag(ChrStatusFlag::HitBack, true);
    }
    AssemblyCharacter body;
};

TEST_F(HitBackItemTest, APendingHitBackPlaysOnceWithItsValuesAndAnUnsignedEventId) {
    ChrHitBackMotionCtrl hitBack(world.heap());
    ASSERT_TRUE(hitBack.Bind(&body, motion.get()));
    hitBack.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty()) << "nothing without the pending flag";
    PendHitBack(0xFFFFFFFFu);
    hitBack.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"HitBack"});
    EXPECT_FALSE(body.status.GetStatusFlag(ChrStatusFlag::HitBack));
    EXPECT_EQ(net->Param("DmgHitBackDistance"), 1.5f);
    EXPECT_EQ(net->Param("DmgHitBackDuration"), 0.4f);
    // The id is read as unsigned and stored as a float. 4294967295 has no exact float and rounds
    // up to 4294967296; a signed reading would have given -1.
    EXPECT_EQ(net->Param("DmgHitBackEventID"), 4294967296.0f);
    // Emptying the pending list first means that a name found after the next Update could come
    // from that Update alone.
    net->Consume();
    hitBack.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty()) << "played once per pending flag";
    EXPECT_FALSE(hitBack.Bind(nullptr, motion.get()));
    EXPECT_FALSE(hitBack.Bind(&body, nullptr));
}

TEST_F(HitBackItemTest, TheHoldIsSetForBothHandStylesAndOnlyWithAnAssembly) {
    ChrHitBackMotionCtrl hitBack(world.heap());
    ASSERT_TRUE(hitBack.Bind(&body, motion.get()));
    struct Case {
        zk_int32 style;
        bool assembly;
        float hold;
    };
    // Without an assembly the hold keeps what it had (here 1 from the case before).
    for (const Case& c : {Case{1, true, 0.0f}, Case{2, true, 1.0f}, Case{3, true, 1.0f}, Case{0, true, 0.0f},
                          Case{3, true, 1.0f}, Case{1, false, 1.0f}}) {
        SCOPED_TRACE(c.style);
        body.equipment.SetHoldStyle(c.style);
        // Nothing puts the assembly back, so the case without it has to stay last. Style 1 gives 0
        // when there is an assembly, so reading 1 here shows that the hold was not written at all.
        if (!c.assembly) body.WithoutAssembly();
        PendHitBack(7);
        hitBack.Update(0.1f);
        EXPECT_EQ(net->Param("DmgHitBackHold"), c.hold);
        EXPECT_EQ(net->Param("DmgHitBackEventID"), 7.0f);
        net->Consume();
    }
}

class HitBackWithoutHoldTest : public HitBackItemTest {
protected:
    // The list in the options names the node to leave out, by its full path under
    // ControlParameters.
    HitBackWithoutHoldTest() : HitBackItemTest(NetworkOptions{true, true, 0.0f, {"ControlParameters|DmgHitBackHold"}}) {}
};

TEST_F(HitBackWithoutHoldTest, AnUnresolvedHoldStillSetsTheOthersAndSendsTheRequest) {
    ChrHitBackMotionCtrl hitBack(world.heap());
    ASSERT_TRUE(hitBack.Bind(&body, motion.get()));
    // Bind succeeds although one name does not resolve; the gap shows up in the parameter table
    // entry alone.
    EXPECT_FALSE(hitBack.GetParamTable().IsValid(ChrHitBackMotionCtrl::kDmgHitBackHold));
    // Style 2 would set the hold to 1 if the parameter existed, so the update really meets the
    // unresolved entry.
    body.equipment.SetHoldStyle(2);
    PendHitBack(12);
    hitBack.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"HitBack"});
    EXPECT_EQ(net->Param("DmgHitBackDistance"), 1.5f);
    EXPECT_EQ(net->Param("DmgHitBackDuration"), 0.4f);
    EXPECT_EQ(net->Param("DmgHitBackEventID"), 12.0f);
}

TEST_F(HitBackItemTest, TheItemRequestGoesEveryFrameOfTheFirstPhasesWithItsLoop) {
    ChrItemMotionCtrl item(world.heap());
    ASSERT_TRUE(item.Bind(&body, motion.get()));
    item.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty()) << "no request byte";
    // Set once for the whole loop. The repeated requests below therefore also show that Update
    // leaves the byte standing.
    body.status.itemUseByte = 1;
    struct Case {
        zk_int32 phase;
        bool loop;
        Names sent;
    };
    // Phase 2 comes twice to show the request repeating without a change of phase. In phase 3 the
    // extra flag adds the loop request; in phase 4 nothing is sent, although the byte and the flag
    // are still set.
    for (const Case& c : {Case{0, false, {"ItemUse"}}, Case{2, false, {"ItemUse"}}, Case{2, false, {"ItemUse"}},
                          Case{3, true, {"ItemUse", "ItemUseLoop"}}, Case{4, true, {}}}) {
        SCOPED_TRACE(c.phase);
        body.status.itemUsePhase = c.phase;
        body.status.SetStatusFlag(ChrStatusFlag::ItemExtraWord, c.loop);
        item.Update(0.1f);
        Names pending = net->Pending();
        // Sorting makes the comparison independent of the sending order, so the names in each case
        // must be written in sorted order.
        std::sort(pending.begin(), pending.end());
        EXPECT_EQ(pending, c.sent);
        net->Consume();
    }
}

TEST_F(HitBackItemTest, TheItemParametersFollowTheStatusRecordEveryFrame) {
    ChrItemMotionCtrl item(world.heap());
    ASSERT_TRUE(item.Bind(&body, motion.get()));
    body.status.itemUseCategory = 3;
    body.status.itemUseSpeed = 1.25f;
    body.status.SetStatusFlag(ChrStatusFlag::ItemImmediate, true);
    // No request byte is set yet: the parameters are written whether or not an item is requested.
    item.Update(0.1f);
    EXPECT_EQ(net->Param("ItemUseCategory"), 3.0f);
    EXPECT_EQ(net->Param("ItemUse_Speed"), 1.25f);
    EXPECT_EQ(net->Param("IsDrinkUp"), 1.0f);
    EXPECT_EQ(net->Param("IsItemUseLoop"), 0.0f);
    body.status.itemUseCategory = -1;  // read as unsigned
    body.status.SetStatusFlag(ChrStatusFlag::ItemImmediate, false);
    body.status.SetStatusFlag(ChrStatusFlag::ItemHold, true);
    item.Update(0.1f);
    // Category -1 becomes 4294967295 as unsigned and rounds to 4294967296 as a float. The two
    // flags drive separate parameters, so swapping them swaps IsDrinkUp and IsItemUseLoop.
    EXPECT_EQ(net->Param("ItemUseCategory"), 4294967296.0f);
    EXPECT_EQ(net->Param("IsDrinkUp"), 0.0f);
    EXPECT_EQ(net->Param("IsItemUseLoop"), 1.0f);
    // Once reset it writes nothing.
    item.Reset();
    // The request byte is raised after the reset, so the silence comes from the lost binding and
    // not from a missing request.
    body.status.itemUseByte = 1;
    item.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty());
    EXPECT_EQ(item.GetCharacter(), nullptr);
    EXPECT_FALSE(item.Bind(nullptr, motion.get()));
}

}  // namespace ChrHitBackItemMotionCtrlsTest
