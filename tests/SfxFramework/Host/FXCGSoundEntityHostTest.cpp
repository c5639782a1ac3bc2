// The sound host: it follows its node, pauses and resumes once per change while passing every
// switch on, stops its sound at the end only when asked to, and what starting a node's sound
// builds; the hosts' base: entity hand-over and release.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/Host/FXCGSoundEntityHost.h"

namespace FXCGSoundEntityHostTestDetail {

using FX4CG::FXCGDrawEntityHost;
using FX4CG::FXCGSoundEntityHost;

class SoundAdapter : public SfxFxAdapterBase {
public:
    SoundAdapter() : SfxFxAdapterBase(nullptr) {}
    zk_uint64 StartSound(const FFX::FXSoundActionRecord*, const Vector4& position) override {
        started.push_back(position);
        return nextHandle;
    }
    void SetSoundPosition(const Vector4& position, zk_uint64 handle) override {
        positions.push_back(position);
        // MakeHost gives the host handle 7, so a position update must carry that same handle.
        EXPECT_EQ(handle, 7u);
    }
    void PauseSound(zk_uint64) override { calls.push_back('p'); }
    void ResumeSound(zk_uint64) override { calls.push_back('r'); }
    void StopSound(zk_uint64 handle) override {
        calls.push_back('s');
        stopped.push_back(handle);
    }
    zk_uint64 nextHandle = 7;
    std::vector<Vector4> started;
    std::vector<Vector4> positions;
    std::vector<char> calls;
    std::vector<zk_uint64> stopped;
};

// A placed host that records what reaches it.
class ChildHost : public FXCGDrawEntityHost {
public:
    ChildHost() : FXCGDrawEntityHost(nullptr, nullptr, nullptr) {}
    void Update(FX4CG::FXCGDrawPass*) override { ++updates; }
    bool Draw(FX4CG::FXCGDrawPass*) override {
        ++draws;
        // The sound host's own Draw is expected to return true over this child, so the child's
        // false must not become its result.
        return false;
    }
    void SetVisible(bool on) override {
        // The base still gets the switch; the log is an addition to its behaviour.
        FXCGDrawEntityHost::SetVisible(on);
        switches.push_back(on);
    }
    zk_int32 GetKind() const override { return 2; }
    zk_int32 updates = 0;
    zk_int32 draws = 0;
    std::vector<bool> switches;
};

class CountedEntity : public FX4CG::FXCGDrawEntity {
public:
    // The counter belongs to the test and must outlive the entity. The heap passed to the base is
    // the one MakeEntity allocates from.
    CountedEntity(zk_int32* destroyed) : FX4CG::FXCGDrawEntity(nullptr, ZKKR::GetDefaultHeap()), m_destroyed(destroyed) {}
    ~CountedEntity() override { ++*m_destroyed; }
    void Draw(FX4CG::FXCGDrawContext*, void*, SfxDrawPair*) override {}

private:
    zk_int32* m_destroyed;
};

// Memory is taken from the heap first and the entity is built in it. Nothing in the tests deletes
// the result directly: it has to end up in a release list.
CountedEntity* MakeEntity(zk_int32* destroyed) {
    return new (ZKKR::GetDefaultHeap()->Allocate(sizeof(CountedEntity))) CountedEntity(destroyed);
}

// The host receives pointers into the node and to the adapter, so the tests declare both before
// the host and keep them until it is destroyed.
FXCGSoundEntityHost* MakeHost(FFX::FXEffectInstance* node, SoundAdapter* adapter, bool stop) {
    return new (ZKKR::GetDefaultHeap()) FXCGSoundEntityHost(&node->totalTick, node, 7, adapter, stop);
}

TEST(FXCGSoundEntityHost, FollowsItsNodeAndSwitchesTheSoundOncePerChangeButPassesEverySwitchOn) {
    SoundAdapter adapter;
    FFX::FXEffectInstance node;
    // The last column is the translation, so the sound is expected at (2, 3, 4) with w 0.
    node.world = Matrix34{{{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}}};
    FXCGSoundEntityHost* host = MakeHost(&node, &adapter, true);
    // The child is built in this stack buffer, so ending it must run its destructor without giving
    // the memory to a heap.
    alignas(16) zk_uint8 reserve[sizeof(ChildHost)];
    auto* child = new (reserve) ChildHost();
    EXPECT_TRUE(host->AttachChild(child));
    EXPECT_EQ(host->GetLeaf(), child);
    host->Update(nullptr);
    ASSERT_EQ(adapter.positions.size(), 1u);
    EXPECT_EQ(adapter.positions[0].x, 2.0f);
    EXPECT_EQ(adapter.positions[0].z, 4.0f);
    EXPECT_EQ(adapter.positions[0].w, 0.0f);
    EXPECT_TRUE(host->Draw(nullptr));
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(child->draws, 1);
    // The first false pauses and the first true resumes; the repeats cause no sound call. The
    // child still sees all four switches.
    for (bool on : {false, false, true, true}) host->SetVisible(on);
    EXPECT_EQ(adapter.calls, (std::vector<char>{'p', 'r'}));
    EXPECT_EQ(child->switches, (std::vector<bool>{false, false, true, true}));
    // The end: the placed child is released and ended in place, the heap host freed.
    DrawEntityReleaseList list;
    // Children are released before the host is destroyed, and the child's counters are read before
    // either step because it ends here.
    host->ReleaseChildren(&list);
    FXCGDrawEntityHost::Destroy(host);
    EXPECT_EQ(adapter.stopped, (std::vector<zk_uint64>{7}));
}

TEST(FXCGSoundEntityHost, AClearStopFlagLeavesTheSoundPlaying) {
    SoundAdapter adapter;
    FFX::FXEffectInstance node;
    FXCGDrawEntityHost::Destroy(MakeHost(&node, &adapter, false));
    EXPECT_TRUE(adapter.stopped.empty());
}

TEST(FXCGSoundEntityHost, StartingANodesSoundWithoutHandleOrMemoryLeavesNoHost) {
    SoundAdapter adapter;  // never set up: it has no allocator for the host
    FFX::FXSoundActionRecord record;
    // The empty log afterwards shows that the attempt ends before StartSound, so no sound is left
    // running without a host.
    adapter.PlayInstanceSound(nullptr, &record);
    EXPECT_TRUE(adapter.started.empty());
}

TEST(FXCGDrawEntityHost, HandingOverQueuesTheOldEntityOnlyAndReleaseQueuesTheHeldOne) {
    zk_int32 destroyed = 0;
    DrawEntityReleaseList list;
    ChildHost host;
    CountedEntity* first = MakeEntity(&destroyed);
    host.SetDrawEntity(first, &list);
    // Setting the entity that is already held must not queue it, or the list would destroy an
    // entity still in use.
    host.SetDrawEntity(first, &list);
    EXPECT_EQ(list.GetCount(1), 0);
    CountedEntity* second = MakeEntity(&destroyed);
    host.SetDrawEntity(second, &list);
    EXPECT_EQ(list.GetCount(1), 1);
    // The held entity is queued and the pointer cleared, which keeps a second release from
    // queueing it twice.
    host.ReleaseChildren(&list);
    EXPECT_EQ(host.drawEntity, nullptr);
    EXPECT_EQ(list.GetCount(1), 2);
    // Nothing held and no child: nothing happens.
    host.ReleaseChildren(&list);
    EXPECT_EQ(list.GetCount(1), 2);
    EXPECT_EQ(destroyed, 0);
    // Both entities stay alive in the queue until this call, so the counter goes from 0 straight
    // to 2.
    list.Clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(host.GetKind(), 2);
    EXPECT_EQ(host.GetLeaf(), &host);
    // A host refuses itself as a child, which would otherwise close the chain into a loop.
    EXPECT_FALSE(host.AttachChild(&host));
    EXPECT_FALSE(host.IsHeapAllocated());
}

}  // namespace FXCGSoundEntityHostTestDetail
