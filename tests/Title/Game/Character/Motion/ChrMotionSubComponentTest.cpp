// What every member shares: the interface's base answers, table storage taken from the member's
// allocator and given back once on destruction, and which bindings fail when that storage is
// refused (those that test their tables) while the others still bind.
#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Game/Character/Motion/MotionSubTestSupport.h"

namespace ChrMotionSubComponentTest {

using namespace MotionSubTestSupport;

// Forwards to a heap, counts the blocks it holds and refuses every block on demand.
class HoldingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit HoldingAllocator(ZKKR::ZKAllocator* target) : ZKForwardingAllocatorTo(target) {}
    void* Allocate(zk_size_t size) override {
        return Count(refuse ? nullptr : ZKForwardingAllocatorTo::Allocate(size));
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(refuse ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void* Reallocate(void* block, zk_size_t size) override {
        if (refuse) return nullptr;
        if (block == nullptr) return Count(ZKForwardingAllocatorTo::Reallocate(block, size));
        return ZKForwardingAllocatorTo::Reallocate(block, size);
    }
    void Free(void* block) override {
        if (block != nullptr) --held;
        ZKForwardingAllocatorTo::Free(block);
    }
    void* Count(void* block) {
        if (block != nullptr) ++held;
        return block;
    }
    zk_int32 held = 0;
    bool refuse = false;
};

struct Member {
    const char* name;
    std::unique_ptr<ChrMotionSubComponent> (*make)(ZKKR::ZKAllocator* allocator);
    // Whether its binding fails when its tables get no storage.
    bool needsTables;
};

template <class T>
std::unique_ptr<ChrMotionSubComponent> Make(ZKKR::ZKAllocator* allocator) {
    return std::make_unique<T>(allocator);
}

const Member kMembers[] = {
    {"attack", &Make<ChrAttackMotionCtrl>, true},
    {"condition", &Make<ChrConditionMotionCtrl>, false},
    {"damage", &Make<ChrDamageMotionCtrl>, false},
    {"dodge", &Make<ChrDodgeMotionCtrl>, false},
    {"event action", &Make<ChrEventActionMotionCtrl>, true},
    {"grab", &Make<ChrGrabMotionCtrl>, false},
    {"guard", &Make<ChrGuardMotionCtrl>, false},
    {"jump", &Make<ChrJumpMotionCtrl>, true},
    {"ladder", &Make<ChrLadderMotionCtrl>, false},
    {"rope", &Make<ChrRopeMotionCtrl>, true},
    {"walk", &Make<ChrWalkMotionCtrl>, false},
    {"partial IK", &Make<ChrPartialIkMotionCtrl>, false},
};

using MemberTest = MotionSubTest;

TEST_F(MemberTest, TheBaseBindsAndDoesNothing) {
    ChrMotionSubComponent base;
    EXPECT_TRUE(base.Bind(nullptr, nullptr));
    base.Update(0.1f);
    base.Unbind();
    ChrPassiveActionMotionCtrl passive;  // no tables: binds whatever storage does
    EXPECT_FALSE(passive.Bind(&chr, nullptr));
    EXPECT_TRUE(passive.Bind(&chr, motion.get()));
    EXPECT_NE(passive.GetNodeId(ChrPassiveActionMotionCtrl::kWepHandWeight), 0xFFFF);
}

TEST_F(MemberTest, EveryMembersTablesComeFromItsAllocatorAndGoBackOnce) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        HoldingAllocator allocator(world.heap());
        {
            std::unique_ptr<ChrMotionSubComponent> member = m.make(&allocator);
            EXPECT_FALSE(member->Bind(nullptr, motion.get()));
            EXPECT_FALSE(member->Bind(&chr, nullptr));
            ASSERT_TRUE(member->Bind(&chr, motion.get()));
            EXPECT_GT(allocator.held, 0);
            member->Update(0.1f);
            member->Unbind();
            member->Update(0.1f);  // unbound: touches nothing
        }
        EXPECT_EQ(allocator.held, 0);
    }
}

TEST_F(MemberTest, RefusedTableStorageFailsOnlyTheMembersThatTestTheirTables) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        HoldingAllocator allocator(world.heap());
        allocator.refuse = true;
        std::unique_ptr<ChrMotionSubComponent> member = m.make(&allocator);
        EXPECT_EQ(member->Bind(&chr, motion.get()), !m.needsTables);
        // Whatever did not bind writes nothing and sends nothing.
        chr.status.attackRequestKind = 41;
        chr.status.actionKind = 4;
        member->Update(0.1f);
        EXPECT_TRUE(net->Pending().empty());
        member.reset();
        EXPECT_EQ(allocator.held, 0);
    }
}

}  // namespace ChrMotionSubComponentTest
