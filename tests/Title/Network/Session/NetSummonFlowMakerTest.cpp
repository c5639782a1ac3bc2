// The summon manager makes the concrete flows through the makers, and they answer to the owner.
#include "Title/Source/Network/Session/NetSummonFlowMaker.h"

#include <gtest/gtest.h>

#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"
#include "Title/Source/Network/Session/NetDuelAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetDuelJoinMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonAcceptMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonJoinMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetSummonFlowMakerTest {

using NetMultiplayCtrlTestSupport::Partner;

// Registers a maker built around an owner, lets the summon manager start a summon join and a duel
// join through it, and checks which concrete class comes back. The owner reports one summon block,
// so the summon join ends on its first update, which shows that the owner passed from the maker
// into the flow. The accept flows are made by calling the maker directly, and the test deletes
// them itself.
class BlockedOwner : public INetSummonFlowOwner {
public:
    zk_int32 GetSummonBlockCount() override { return 1; }
};

TEST(NetSummonFlowMakerTest, MakesEachFlowForTheManagerWithTheOwner) {
    BlockedOwner owner;
    NetSummonFlowMaker maker(owner);
    NetSetSummonManagerGame(&maker);
    {
        // The manager lives in an inner scope, so it is destroyed while the maker is still
        // registered.
        NetSummonManager manager(nullptr, nullptr);
        ASSERT_TRUE(manager.StartSummonJoin(nullptr, Partner(1), 0));
        auto* join = dynamic_cast<NetSummonJoinMultiplayCtrl*>(manager.GetJoinCtrl());
        ASSERT_NE(join, nullptr);
        // The cast above would also succeed for a class derived from the summon join, so the duel
        // class is ruled out separately.
        EXPECT_EQ(dynamic_cast<NetDuelJoinMultiplayCtrl*>(join), nullptr);
        join->Update(0.1f);
        EXPECT_EQ(join->GetEndReason(), 19) << "the owner's summon block reached the flow";
        manager.EndAllFlows();

        ASSERT_TRUE(manager.StartDuelJoin(nullptr, 16, 7, 0));
        EXPECT_NE(dynamic_cast<NetDuelJoinMultiplayCtrl*>(manager.GetJoinCtrl()), nullptr);
    }
    NetSummonSlotAreaManager slots;
    NetAcceptMultiplayCtrl* summon = maker.CreateSummonAccept(slots, Partner(1));
    NetAcceptMultiplayCtrl* duel = maker.CreateDuelAccept(slots, Partner(16), false);
    EXPECT_NE(dynamic_cast<NetSummonAcceptMultiplayCtrl*>(summon), nullptr);
    EXPECT_NE(dynamic_cast<NetDuelAcceptMultiplayCtrl*>(duel), nullptr);
    EXPECT_EQ(duel->GetFlow(), NetAcceptMultiplayCtrl::kDuelFlow);
    delete summon;
    delete duel;
    // The registration is global and points at a local, so it must be cleared before the maker is
    // destroyed.
    NetSetSummonManagerGame(nullptr);
}

}  // namespace NetSummonFlowMakerTest
