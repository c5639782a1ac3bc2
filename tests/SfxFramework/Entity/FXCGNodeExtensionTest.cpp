/*
 * Checks the extension behind each effect node by running it against a pass that keeps what it is
 * given. The fixture registers the extension before a node exists; a case then makes a root,
 * fetches its extension with Of, creates a draw entity from the factory and calls Update or Draw.
 * Update leaves typed command blocks in the pass and Draw leaves submissions, which the cases read
 * back by byte offset or replay into the entity. Other cases cover the chain of hosts hanging on a
 * node, the sound adapter and the host builder. Entities and hosts are given up through Release
 * before the fixture deletes the nodes.
 */
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXTestSupport.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"
#include "SfxFramework/Source/Adapter/SfxFxSoundOutput.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"
#include "SfxFramework/Source/Host/SfxFxDrawEntityHostBuilder.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxHostBuilder.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostLights.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"

namespace {

using FX4CG::FXCGNodeExtension;

// Keeps every block an entity records, with its type, and what the draw walk submits.
class RecordingPass : public FX4CG::FXCGDrawPass {
public:
    // A 16-byte header, whose first four bytes hold the command type, followed by up to 128 bytes
    // of payload. The alignment keeps the payload on a 16-byte boundary for the vectors and
    // matrices written into it.
    struct alignas(16) Block {
        zk_uint8 bytes[16 + 128];
    };
    struct Recorded {
        FX4CG::FXCGEntity* entity;
        zk_uint32 type;
        zk_uint32 size;
        Block* block;
    };
    struct Submitted {
        FX4CG::FXCGDrawEntity* entity;
        Vector4 position;
    };

    void Begin() override {}
    void End() override {}
    void* PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) override {
        // A payload over 128 bytes would overrun the block, so it gets null and leaves no trace in
        // recorded.
        if (size > 128) return nullptr;
        // Each block is its own allocation, so the raw pointers in recorded and the payload
        // pointer handed to the caller stay valid when the vector grows.
        blocks.push_back(std::make_unique<Block>());
        Block* block = blocks.back().get();
        std::memset(block->bytes, 0, sizeof(block->bytes));
        std::memcpy(block->bytes, &value, sizeof(value));
        recorded.push_back({entity, value, size, block});
        // The caller fills the payload after this returns, so a block is worth reading only once
        // the Update or SetWorldMatrix call that pushed it has finished.
        return block->bytes + 16;
    }
    void PushEntityCommand(FX4CG::FXCGEntity*, zk_uint32, bool) override {}
    bool DrawEntity(FX4CG::FXCGDrawEntity* entity, zk_int32, const Vector4* position, zk_float32) override {
        // The position is copied because the pointer is only known to be good during the call; it
        // must not be null.
        submitted.push_back({entity, *position});
        return true;
    }
    bool CopyData(const void*, zk_uint32) override { return true; }
    void* Allocate(zk_uint32) override { return nullptr; }
    // A box is visible unless it is inverted.
    bool IsVisible(const Vector4* box) override {
        ++visibilityTests;
        // Only the last box is kept, so a case has to look at it before the next Draw.
        testedBox[0] = box[0];
        testedBox[1] = box[1];
        // Equal corners still pass, so a box of zero size counts as visible; one axis with its
        // minimum above its maximum is enough to reject.
        return box[0].x <= box[1].x && box[0].y <= box[1].y && box[0].z <= box[1].z;
    }

    // The offset counts from the payload, not from the block's header, and neither it nor the
    // index is checked: assert the size of recorded first and keep offset plus sizeof(T) within
    // 128. Copying the bytes avoids reading them through a pointer of the wrong type.
    template <class T>
    T Read(zk_size_t index, zk_size_t offset) const {
        T value;
        std::memcpy(&value, recorded[index].block->bytes + 16 + offset, sizeof(T));
        return value;
    }

    std::vector<std::unique_ptr<Block>> blocks;
    std::vector<Recorded> recorded;
    std::vector<Submitted> submitted;
    zk_int32 visibilityTests = 0;
    Vector4 testedBox[2] = {};
};

// A host that counts its calls and destruction; a heap host takes one child when asked to and
// forwards to it, as the sound host does.
class TestHost : public FX4CG::FXCGDrawEntityHost {
public:
    // The heap argument decides only whether AttachChild accepts a host; it has no bearing on
    // IsHeapAllocated. The counter is held by pointer and must outlive the host.
    TestHost(zk_int32* destroyed, bool heap)
        : FX4CG::FXCGDrawEntityHost(nullptr, nullptr, nullptr), m_destroyed(destroyed), m_heap(heap) {}
    // Counts this host alone and does not delete child, so when a chain of two goes, a count of 2
    // shows that each link was destroyed.
    ~TestHost() override { ++*m_destroyed; }
    void Update(FX4CG::FXCGDrawPass* pass) override {
        ++updates;
        if (child != nullptr) child->Update(pass);
    }
    bool Draw(FX4CG::FXCGDrawPass* pass) override {
        ++draws;
        if (child != nullptr) child->Draw(pass);
        return true;
    }
    zk_int32 GetKind() const override { return 10; }
    bool AttachChild(FX4CG::FXCGDrawEntityHost* host) override {
        // Refusing leaves child as it was, and the caller still has to find a place for the host
        // it offered.
        if (!m_heap) return false;
        child = host;
        return true;
    }
    FX4CG::FXCGDrawEntityHost* GetChild() const override { return child; }
    // Walks down to the host without a child, which answers itself. For a chain of taker and
    // taken, asking taker yields taken, so the next host is offered to taken.
    FX4CG::FXCGDrawEntityHost* GetLeaf() override { return child != nullptr ? child->GetLeaf() : this; }
    // True even for a host that takes no child, so a plain TestHost has to be made with new.
    bool IsHeapAllocated() const override { return true; }

    FX4CG::FXCGDrawEntityHost* child = nullptr;
    zk_int32 updates = 0;
    zk_int32 draws = 0;

private:
    zk_int32* m_destroyed;
    bool m_heap;
};

// A host built in place, as in a node's reserve: only its destructor runs at the end.
class PlacedHost : public TestHost {
public:
    using TestHost::TestHost;
    // Tells the chain's owner that the memory is not the heap's, so it may run the destructor but
    // must not free the block.
    bool IsHeapAllocated() const override { return false; }
};

// A parameter record: the floats at 24, 28 and 32 are a cluster's life, life scale and spread
// (28 alone a particle's lifetime).
struct alignas(16) ParamRecord {
    zk_uint8 bytes[64] = {};
    // The floats are copied to fixed byte offsets in a zeroed block because the code under test
    // reads the record as raw bytes. ParamRecord(0.0f, 1.5f, 0.0f), for example, gives a particle
    // a lifetime of 1.5.
    ParamRecord(zk_float32 f24, zk_float32 f28, zk_float32 f32) {
        std::memcpy(bytes + 24, &f24, 4);
        std::memcpy(bytes + 28, &f28, 4);
        std::memcpy(bytes + 32, &f32, 4);
    }
};

Matrix34 Translation(zk_float32 x, zk_float32 y, zk_float32 z) {
    const Vector4 v{x, y, z, 1.0f};
    Matrix34 m;
    Matrix34::FromTranslation(&m, &v);
    return m;
}

// Gives each case a fresh manager, factory, release list and pass. A case that makes an entity
// should call Release itself, so that the entity is in releaseList before the nodes are deleted.
class NodeExtensionTest : public FXTestSupport::ManagerTest {
protected:
    void SetUp() override {
        FXTestSupport::ManagerTest::SetUp();
        // Has to follow the base set-up and come before the first node, because a node gets the
        // kind of entity registered when it is created.
        FXCGNodeExtension::Register();
    }
    void TearDown() override {
        // Deletion is carried out by the manager's updates, so a few are run to flush it. The
        // release list is cleared after that, and the entity type is switched back last, when the
        // nodes built with the extension should be gone.
        manager->DeleteAll();
        for (zk_int32 i = 0; i < 4; ++i) {
            manager->EndUpdate();
            manager->Update(0);
        }
        releaseList.Clear();
        // Puts the library's own entity back.
        FXTestSupport::ManagerTest::TearDown();
    }
    FXCGNodeExtension* Extension(FFX::FXEffectInstance* node) { return FXCGNodeExtension::Of(node); }
    FFX::FXEffectInstance* Root(const Vector4& position) {
        const PosQuat placement = FXTestSupport::MakePlacement(position, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        return CreateRoot(1, false, &placement);
    }

    // Declared ahead of releaseList so that it is destroyed after it: members go in reverse order,
    // and the list may still hold entities this factory made.
    FX4CG::FXCGEntityFactory factory{ZKKR::GetDefaultHeap()};
    DrawEntityReleaseList releaseList;
    RecordingPass pass;
};

TEST_F(NodeExtensionTest, TheRegistrationBuildsTheExtensionBehindEveryNode) {
    const FX4CG::FXCGNodeExtensionRegistration registration = FXCGNodeExtension::GetRegistration();
    // The size the registration reports and the size the library uses for a node's entity must
    // agree, or the extension would not fit the memory set aside for it.
    EXPECT_EQ(registration.size, sizeof(FXCGNodeExtension));
    EXPECT_EQ(FFX::GetEntitySize(), sizeof(FXCGNodeExtension));
    FFX::FXEffectInstance* node = Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(node, nullptr);
    FXCGNodeExtension* extension = Extension(node);
    ASSERT_NE(extension, nullptr);
    EXPECT_NE(extension->flags & FXCGNodeExtension::kVisible, 0u);
    EXPECT_EQ(extension->endTime, FXCGNodeExtension::kNoTime);
    EXPECT_FALSE(extension->HasDrawObject());
    // The library's path finds no framework adapter here: no factory, no entity.
    ParamRecord record(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(extension->CreateParticleAppearance(record.bytes, 0.0f, 0));
}

TEST_F(NodeExtensionTest, TheFrameRecordHoldsMatricesAgeRootWordsAndFrames) {
    FFX::FXEffectInstance* node = Root(Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    ParamRecord record(0.0f, 1.5f, 0.0f);
    ASSERT_TRUE(extension->CreateParticleEntity(&factory, record.bytes, 0.0f, 0));
    // The lifetime comes from the float at byte 28 of the record, the middle constructor argument.
    EXPECT_EQ(extension->lifetime, 1.5f);
    node->root->colourMultiplier = 0x11223344u;
    node->root->scale = Vector4{2.0f, 3.0f, 4.0f, 0.0f};
    node->totalTick = 0.25f;
    // Frames pile up in frameCounter until an Update takes them.
    extension->AddFrames(5);
    extension->Update(nullptr, &pass);

    ASSERT_EQ(pass.recorded.size(), 1u);
    EXPECT_EQ(pass.recorded[0].type, 4u);
    EXPECT_EQ(pass.recorded[0].size, 128u);
    EXPECT_EQ(pass.recorded[0].entity, extension->entity);
    // Payload layout: the node's world matrix at 0, the top node's at 48, the age at 96, the
    // root's colour word at 100, its scale at 104, 108 and 112, and the frame count at 116. A
    // Matrix34 takes 48 bytes. This node is its own top, so both matrices are equal here.
    const Matrix34 world = pass.Read<Matrix34>(0, 0);
    const Matrix34 top = pass.Read<Matrix34>(0, 48);
    FXTestSupport::ExpectNear(world, Translation(1.0f, 2.0f, 3.0f));
    FXTestSupport::ExpectNear(top, node->world);
    EXPECT_EQ(pass.Read<zk_float32>(0, 96), 0.25f);
    EXPECT_EQ(pass.Read<zk_uint32>(0, 100), 0x11223344u);
    EXPECT_EQ(pass.Read<zk_float32>(0, 104), 2.0f);
    EXPECT_EQ(pass.Read<zk_float32>(0, 108), 3.0f);
    EXPECT_EQ(pass.Read<zk_float32>(0, 112), 4.0f);
    EXPECT_EQ(pass.Read<zk_int32>(0, 116), 5);
    // Handing the 5 frames over resets the counter; otherwise the next record would count them
    // again.
    EXPECT_EQ(extension->frameCounter, 0);

    // With the root's flag clear the frames are not passed on.
    node->root->chainEnabled = 0;
    extension->AddFrames(3);
    extension->Update(nullptr, &pass);
    ASSERT_EQ(pass.recorded.size(), 2u);
    // The record is still written with the flag clear, only with 0 in place of the 3 frames added.
    EXPECT_EQ(pass.Read<zk_int32>(1, 116), 0);
    node->root->chainEnabled = 1;
    // Moves the entity out of the extension and into the release list, so it is not left hanging
    // on a node about to be deleted.
    extension->Release(&releaseList);
}

TEST_F(NodeExtensionTest, RequestEndGivesOneEndCommandAtAgePlusLifetime) {
    FFX::FXEffectInstance* node = Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    // Without an entity the node may go at once.
    EXPECT_TRUE(extension->RequestEnd());
    ParamRecord record(0.0f, 1.5f, 0.0f);
    ASSERT_TRUE(extension->CreateParticleEntity(&factory, record.bytes, 0.0f, 0));
    node->totalTick = 0.25f;
    EXPECT_FALSE(extension->RequestEnd());
    // The end is the age at the request plus the lifetime: 0.25 + 1.5 = 1.75.
    EXPECT_EQ(extension->endTime, 1.75f);
    EXPECT_NE(extension->flags & FXCGNodeExtension::kEndPending, 0u);
    // Asking again while pending does not move the end.
    node->totalTick = 1.0f;
    // Computed afresh at age 1.0 the end would be 2.5; the pending flag keeps the first answer, so
    // repeated requests cannot prolong an effect.
    EXPECT_FALSE(extension->RequestEnd());
    EXPECT_EQ(extension->endTime, 1.75f);

    extension->Update(nullptr, &pass);
    // At age 1.0 the end is still ahead, so this update records an ordinary frame and asks for no
    // deletion.
    EXPECT_EQ(node->GetDeleteLink(), 0u);
    node->totalTick = 1.75f;
    extension->Update(nullptr, &pass);
    // At the end time the node asks the library to delete it.
    EXPECT_NE(node->GetDeleteLink(), 0u);
    node->totalTick = 2.0f;
    extension->Update(nullptr, &pass);
    // Three updates ran, at ages 1.0, 1.75 and 2.0, yet there are two blocks: one frame record and
    // one end command. The end is therefore announced once, not on each update past it.
    ASSERT_EQ(pass.recorded.size(), 2u);
    EXPECT_EQ(pass.recorded[0].type, 4u);
    EXPECT_EQ(pass.recorded[1].type, 5u);
    EXPECT_EQ(pass.recorded[1].size, 4u);
    // The command carries the planned end, 1.75, and not the age 2.0 that the node has reached by
    // now.
    EXPECT_EQ(pass.Read<zk_float32>(1, 0), 1.75f);
    EXPECT_EQ(extension->flags & FXCGNodeExtension::kEndPending, 0u);
    // Ended: a later request lets the node go at once.
    EXPECT_TRUE(extension->RequestEnd());
    extension->Release(&releaseList);
    // Release does not destroy the entity on the spot; it passes to the list, and the extension
    // forgets its pointer.
    EXPECT_EQ(releaseList.GetCount(1), 1);
    EXPECT_EQ(extension->entity, nullptr);
    // The library's next update deletes the node.
    manager->EndUpdate();
    manager->Update(0);
    // From here on node may point at freed memory; it serves only as a key for the lookup and must
    // not be dereferenced.
    EXPECT_EQ(manager->IsAlive(node), nullptr);
}

TEST_F(NodeExtensionTest, ClusterLifetimeIsLifePlusSpreadTimesScaleAndMadeOnce) {
    FFX::FXEffectInstance* node = Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    ParamRecord record(2.0f, 0.5f, 1.5f);
    ASSERT_TRUE(extension->CreateClusterEntity(&factory, record.bytes, 8, 0.0f, 0));
    EXPECT_EQ(extension->lifetime, 4.0f);
    // Creating a cluster fixes its lifetime but plans no end; that takes a RequestEnd.
    EXPECT_EQ(extension->endTime, FXCGNodeExtension::kNoTime);
    EXPECT_NE(extension->flags & FXCGNodeExtension::kClusterMade, 0u);
    ASSERT_NE(extension->entity, nullptr);
    EXPECT_EQ(extension->entity->GetKind(), 5);
    FX4CG::FXCGAppearanceDrawEntity* first = extension->entity;
    ParamRecord other(1.0f, 1.0f, 1.0f);
    // The second call reports success without building anything. The other record holds different
    // times, so an unchanged lifetime shows that it was not even applied.
    EXPECT_TRUE(extension->CreateClusterEntity(&factory, other.bytes, 8, 0.0f, 0));
    EXPECT_EQ(extension->entity, first);
    EXPECT_EQ(extension->lifetime, 4.0f);
    // A cluster without an emitter block refuses the emitter and leaves bit 6 clear.
    EXPECT_FALSE(extension->SetParticleParams(nullptr));
    EXPECT_EQ(extension->flags & FXCGNodeExtension::kParticleParamsSet, 0u);
    extension->Release(&releaseList);
}

TEST_F(NodeExtensionTest, TheEntityIsNotMadeWithoutAFactory) {
    FXCGNodeExtension* extension = Extension(Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f}));
    ParamRecord record(2.0f, 0.5f, 1.5f);
    EXPECT_FALSE(extension->CreateParticleEntity(nullptr, record.bytes, 0.0f, 0));
    EXPECT_FALSE(extension->CreateClusterEntity(nullptr, record.bytes, 8, 0.0f, 0));
    EXPECT_FALSE(extension->HasEntity());
    // A failed creation must leave no half-made state: the record's times are not taken over, and
    // the extension still counts as having no entity.
    EXPECT_EQ(extension->lifetime, FXCGNodeExtension::kNoTime);
    // The parameter setters need an entity to pass their data to and report failure without one.
    EXPECT_FALSE(extension->SetParticleData(record.bytes, nullptr));
    EXPECT_FALSE(extension->SetClusterParams(record.bytes));
}

TEST_F(NodeExtensionTest, PointNodesMoveTheirPointsOnlyWithMoreThanEightParameters) {
    AddDefinition(FXTestSupport::MakeSimpleDefinition(FXCGNodeExtension::kPointNodeType));
    // 9 and 8 lie on either side of the limit, which is on the size of the list and not on the
    // index: with 8 parameters index 7 exists but stays put.
    for (zk_int32 count : {9, 8}) {
        SCOPED_TRACE(count);
        FFX::FXEffectInstance* node = CreateRoot(FXCGNodeExtension::kPointNodeType);
        ASSERT_NE(node, nullptr);
        FFX::FXParamList params;
        ASSERT_TRUE(params.Reserve(ZKKR::GetDefaultHeap(), count, 0));
        for (zk_int32 i = 0; i < count; ++i) params.items[i] = new FFX::FXPosParamReal(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
        FFX::FXParamList* kept = node->creationParams;
        // The node borrows a list that lives on the stack for this one call. Its own list is put
        // back straight afterwards, before params goes out of scope and before the node is
        // deleted.
        node->creationParams = &params;
        FXCGNodeExtension* extension = Extension(node);
        extension->SetWorldMatrix(Translation(10.0f, 0.0f, 0.0f), &pass);
        node->creationParams = kept;
        for (zk_int32 i = 0; i < count; ++i) {
            const Vector4 p = FFX::CastParam<FFX::FXPosParam>(params.Get(i))->GetValue(node);
            // Only entries 3, 5 and 7 are points to be moved. The matrix shifts x by 10, so they
            // go from 1 to 11, while their neighbours keep 1.
            const bool moved = count > 8 && (i == 3 || i == 5 || i == 7);
            EXPECT_EQ(p.x, moved ? 11.0f : 1.0f) << i;
            EXPECT_EQ(p.y, 2.0f) << i;
        }
        // No entity: no world-matrix command.
        EXPECT_TRUE(pass.recorded.empty());
    }
}

TEST_F(NodeExtensionTest, AnEntityRecordsTheWorldMatrixItIsGiven) {
    FXCGNodeExtension* extension = Extension(Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f}));
    ParamRecord record(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(extension->CreateParticleEntity(&factory, record.bytes, 0.0f, 0));
    extension->SetWorldMatrix(Translation(4.0f, 5.0f, 6.0f), &pass);
    // SetWorldMatrix records its command at once, without waiting for an Update. The payload is
    // the bare matrix, 48 bytes.
    ASSERT_EQ(pass.recorded.size(), 1u);
    EXPECT_EQ(pass.recorded[0].type, 7u);
    EXPECT_EQ(pass.recorded[0].size, 48u);
    FXTestSupport::ExpectNear(pass.Read<Matrix34>(0, 0), Translation(4.0f, 5.0f, 6.0f));
    extension->Release(&releaseList);
}

TEST_F(NodeExtensionTest, ParentMatricesFollowTheFlagsAndTheRootPlacement) {
    FFX::FXEffectInstance* top = Root(Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    FFX::FXEffectInstance* middle = CreateChild(2, top);
    FFX::FXEffectInstance* leaf = CreateChild(3, middle);
    ASSERT_NE(leaf, nullptr);
    // Moved away from the top node at (1, 0, 0) and from the origin, so that each of the three
    // modes yields a different matrix and a mix-up shows.
    middle->world = Translation(0.0f, 5.0f, 0.0f);
    FXCGNodeExtension* extension = Extension(leaf);
    const zk_uint32 modes = FXCGNodeExtension::kFollowParent | FXCGNodeExtension::kFollowTop;
    struct Case {
        zk_uint32 bits;
        Matrix34 expected;
    };
    const Case cases[] = {
        {FXCGNodeExtension::kFollowParent, Translation(0.0f, 5.0f, 0.0f)},
        {FXCGNodeExtension::kFollowTop, top->world},
        {0u, Translation(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        // Both mode bits are cleared before one is set, because a node starts with flags of its
        // own and a leftover bit could decide the result.
        extension->flags = (extension->flags & ~modes) | c.bits;
        Matrix34 parent;
        extension->GetParentMatrix(&parent);
        FXTestSupport::ExpectNear(parent, c.expected);
    }

    // A top node takes its root's parent placement, identity without one.
    FX4CG::FXCGObjectRoot root;
    // This root stands in for the node's real one and lives on the stack, so both links are undone
    // at the end of the case.
    root.firstInstance = top;
    FFX::FXObjectRoot* kept = top->root;
    top->root = &root;
    Matrix34 parent;
    Extension(top)->GetParentMatrix(&parent);
    FXTestSupport::ExpectNear(parent, Translation(0.0f, 0.0f, 0.0f));
    const PosQuat placement =
        FXTestSupport::MakePlacement(Vector4{7.0f, 8.0f, 9.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    // Only the address is stored, so the placement must outlive each call that reads it.
    root.parentPlacement = &placement;
    Extension(top)->GetParentMatrix(&parent);
    FXTestSupport::ExpectNear(parent, Translation(7.0f, 8.0f, 9.0f));
    // The update places the node under it.
    Extension(top)->Update(nullptr, &pass);
    // The node's own offset (1, 0, 0) is added to the placement: 7 + 1 = 8 in x, with y and z
    // taken from the placement alone.
    FXTestSupport::ExpectNear(top->world, Translation(8.0f, 8.0f, 9.0f));
    // The placement is applied last: its quarter turn about z swings the node's own offset
    // (1, 0, 0) onto the y axis around the placement's position.
    const PosQuat turned =
        FXTestSupport::MakePlacement(Vector4{7.0f, 8.0f, 9.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.70710677f, 0.70710677f});
    root.parentPlacement = &turned;
    Extension(top)->Update(nullptr, &pass);
    // The offset of 1 has left x, which is back at the placement's 7, and shows up in y as 8 plus
    // or minus 1. The absolute value accepts either direction of turn. Applied in the other order,
    // the offset would have stayed in x.
    EXPECT_NEAR(top->world.row[0].w, 7.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(top->world.row[1].w - 8.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(top->world.row[2].w, 9.0f, 1e-5f);
    // The real root has to be back before TearDown deletes the node, and the local one must let go
    // of the node before its own destructor runs.
    top->root = kept;
    root.firstInstance = nullptr;
}

TEST_F(NodeExtensionTest, WithoutAPassOnlyTheParentMatrixIsTaken) {
    FFX::FXEffectInstance* node = Root(Vector4{1.0f, 0.0f, 0.0f, 1.0f});
    // Set apart from the node's placement at x 1, so an update that recomputed the matrix would be
    // noticed.
    node->world = Translation(0.0f, 0.0f, 0.0f);
    Extension(node)->Update(nullptr, nullptr);
    FXTestSupport::ExpectNear(node->world, Translation(0.0f, 0.0f, 0.0f));
}

TEST_F(NodeExtensionTest, ANodeWithoutEntityStillUpdatesAndDrawsItsHostChain) {
    FXCGNodeExtension* extension = Extension(Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f}));
    zk_int32 destroyed = 0;
    auto* host = new TestHost(&destroyed, false);
    // From here the extension owns the host and destroys it with the chain; the case must not
    // delete it.
    extension->AfterHostConstruction(host);
    ASSERT_EQ(extension->hostChain, host);
    extension->Update(nullptr, &pass);
    extension->Draw(&pass);
    EXPECT_EQ(host->updates, 1);
    EXPECT_EQ(host->draws, 1);
    EXPECT_TRUE(pass.recorded.empty());
    EXPECT_TRUE(pass.submitted.empty());
    extension->SetVisible(false);
    // Hiding the node sets its own flag and is passed on to the host, which keeps a separate one.
    EXPECT_EQ(host->visible, 0);
    EXPECT_EQ(extension->flags & FXCGNodeExtension::kVisible, 0u);
    extension->Release(&releaseList);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(extension->hostChain, nullptr);
}

TEST_F(NodeExtensionTest, HostsJoinTheChainOrHeadItAndAPlacedLeafGoesBeforeTheNext) {
    FXCGNodeExtension* extension = Extension(Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f}));
    zk_int32 destroyed = 0;
    auto* taker = new TestHost(&destroyed, true);
    extension->AfterHostConstruction(taker);
    auto* taken = new TestHost(&destroyed, false);
    // The chain is not empty now, so the new host is offered to the leaf, taker, which accepts it
    // and stays the head.
    extension->AfterHostConstruction(taken);
    EXPECT_EQ(extension->hostChain, taker);
    EXPECT_EQ(taker->child, taken);
    // The head forwards to the chain.
    extension->Update(nullptr, &pass);
    extension->Draw(&pass);
    EXPECT_EQ(taken->updates, 1);
    EXPECT_EQ(taken->draws, 1);
    // The leaf refuses: the chain it cannot hold goes, the new host heads.
    auto* head = new TestHost(&destroyed, false);
    extension->AfterHostConstruction(head);
    // The leaf here is taken, made with heap false, so it turns the new host down. Taker and taken
    // are both destroyed, which brings the count to 2.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(extension->hostChain, head);
    // A heap leaf keeps the chain.
    extension->BeforeHostConstruction();
    EXPECT_EQ(destroyed, 2);
    extension->ReleaseHostChain(&releaseList);
    // Only head was left in the chain, so the count rises by one.
    EXPECT_EQ(destroyed, 3);

    // A chain whose leaf was built in the reserve is dropped whole before the next host.
    alignas(16) zk_uint8 reserve[sizeof(PlacedHost)];
    auto* placed = new (reserve) PlacedHost(&destroyed, false);
    extension->AfterHostConstruction(placed);
    extension->BeforeHostConstruction();
    // BeforeHostConstruction looks at the leaf: this one is not on the heap, so its destructor
    // runs and the chain is emptied. It has to happen before the next host is built, which would
    // otherwise be constructed over a live object in the same bytes.
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(extension->hostChain, nullptr);
}

// An adapter whose sounds start with a chosen handle; it is never set up, so it has no memory
// for a sound host unless the test gives it an allocator.
class SoundAdapter : public SfxFxAdapterBase {
public:
    SoundAdapter() : SfxFxAdapterBase(nullptr) {}
    zk_uint64 StartSound(const FFX::FXSoundActionRecord*, const Vector4&) override { return handle; }
    // Keeps the handles in the order they are stopped, so a case can tell a sound that was given
    // up from one that was not started.
    void StopSound(zk_uint64 stoppedHandle) override { stopped.push_back(stoppedHandle); }
    zk_uint64 handle = 0;
    std::vector<zk_uint64> stopped;
};

TEST_F(NodeExtensionTest, ANodesSoundHostNeedsAHandleAndMemoryOrTheSoundStops) {
    FXCGNodeExtension* extension = Extension(Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f}));
    SoundAdapter adapter;
    FFX::FXSoundActionRecord record;
    record.flag = 1;
    // The handle is still 0, which means that no sound started: no host is made and there is
    // nothing to stop.
    adapter.PlayInstanceSound(extension, &record);
    EXPECT_EQ(extension->hostChain, nullptr);
    EXPECT_TRUE(adapter.stopped.empty());
    // Now the sound does start, but there is no memory for a host to hold the handle. Nobody could
    // stop the sound later, so the adapter stops it at once.
    adapter.handle = 5;
    adapter.PlayInstanceSound(extension, &record);
    EXPECT_EQ(extension->hostChain, nullptr);
    EXPECT_EQ(adapter.stopped, (std::vector<zk_uint64>{5}));
}

// Records what the adapter forwards; starts answer the next handle.
class RecordingSoundOutput : public SfxFxSoundOutput {
public:
    zk_uint64 StartSound(const FFX::FXSoundActionRecord& record, const Vector4& position) override {
        // Starts log y and moves log x, so the two are told apart by value as well as by word.
        // to_string prints six decimals, which turns 2.0 into 2.000000.
        calls.push_back("start " + std::to_string(record.sound) + " " + std::to_string(position.y));
        return next;
    }
    void SetSoundPosition(const Vector4& position, zk_uint64 handle) override {
        calls.push_back("move " + std::to_string(handle) + " " + std::to_string(position.x));
    }
    void PauseSound(zk_uint64 handle) override { calls.push_back("pause " + std::to_string(handle)); }
    void ResumeSound(zk_uint64 handle) override { calls.push_back("resume " + std::to_string(handle)); }
    void StopSound(zk_uint64 handle) override { calls.push_back("stop " + std::to_string(handle)); }
    zk_uint64 next = 9;
    std::vector<std::string> calls;
};

TEST_F(NodeExtensionTest, TheAdaptersSoundsGoToTheInstalledOutputAndWithoutOneNothingPlays) {
    SfxFxAdapterBase adapter(nullptr);
    FFX::FXSoundActionRecord record;
    record.sound = 42;
    const Vector4 at{1.0f, 2.0f, 3.0f, 1.0f};
    // The installed output is shared by the whole process, so one left behind elsewhere would
    // spoil the checks that follow.
    ASSERT_EQ(SfxFxSoundOutput::GetInstalled(), nullptr);
    EXPECT_EQ(adapter.StartSound(&record, at), 0u);
    adapter.StopSound(9);
    RecordingSoundOutput output;
    SfxFxSoundOutput::Install(&output);
    EXPECT_EQ(adapter.StartSound(&record, at), 9u);
    // A missing record answers 0 and does not reach the output: the log holds two starts, one from
    // the call above and one from PlaySound below.
    EXPECT_EQ(adapter.StartSound(nullptr, at), 0u);
    adapter.PlaySound(&record, at);
    adapter.SetSoundPosition(at, 9);
    adapter.PauseSound(9);
    adapter.ResumeSound(9);
    adapter.StopSound(9);
    // Taken out before output goes out of scope, or the installed pointer would dangle for later
    // users.
    SfxFxSoundOutput::Install(nullptr);
    EXPECT_EQ(output.calls, (std::vector<std::string>{"start 42 2.000000", "start 42 2.000000", "move 9 1.000000",
                                                      "pause 9", "resume 9", "stop 9"}));
}

TEST_F(NodeExtensionTest, TheBuilderPutsAHostInTheNodesReserveAndTheNextOneReplacesIt) {
    // The extension sizes are global to the library, so the old value is kept and put back at the
    // end.
    const zk_size_t sizeBefore = FFX::GetExtensionASize();
    // The game's builder, which builds the lights.
    RaveloSfxFxHostBuilder builder(nullptr);
    // The size and the definition's flag are both set before the node is made, since its reserve
    // depends on them.
    FFX::SetExtensionSizes(builder.GetLargestHostSize(), FFX::GetExtensionBSize());
    definitions[0]->flags |= FFX::FXObjectType::kFlagEntityActions;
    FFX::FXEffectInstance* node = Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    ASSERT_NE(extension->GetHostReserve(builder.GetLargestHostSize()), nullptr);
    // One byte more than the reserve holds gives null, not a pointer to too little room.
    EXPECT_EQ(extension->GetHostReserve(FFX::GetExtensionASize() + 1), nullptr);
    // The framework's own builder builds no kind.
    EXPECT_FALSE(
        SfxFxDrawEntityHostBuilder(nullptr).BuildHost(SfxFxHostAction::kTracer, node, nullptr, nullptr));
    ASSERT_TRUE(builder.BuildHost(SfxFxHostAction::kPointLight, node, nullptr, nullptr));
    FX4CG::FXCGDrawEntityHost* first = extension->hostChain;
    ASSERT_NE(first, nullptr);
    // The host sits at the very start of the reserve, so no separate allocation was made for it.
    EXPECT_EQ(static_cast<void*>(first), extension->GetHostReserve(1));
    EXPECT_NE(dynamic_cast<SfxFxDrawEntityHostPointLight*>(first), nullptr);
    // The spot light takes the same bytes, so the point light is destroyed first and the pointer
    // first must not be used after this line.
    ASSERT_TRUE(builder.BuildHost(SfxFxHostAction::kSpotLight, node, nullptr, nullptr));
    EXPECT_NE(dynamic_cast<SfxFxDrawEntityHostSpotLight*>(extension->hostChain), nullptr);
    // No child means that the new host replaced the old one and was not chained behind it.
    EXPECT_EQ(extension->hostChain->GetChild(), nullptr);
    // The effect library's own point light goes the same way; the framework's builder builds none.
    FFX::FXPointLightRecord record;
    EXPECT_FALSE(SfxFxDrawEntityHostBuilder(nullptr).BuildLibraryPointLight(extension, &record));
    // A builder that builds nothing must also leave the existing chain alone.
    EXPECT_NE(dynamic_cast<SfxFxDrawEntityHostSpotLight*>(extension->hostChain), nullptr);
    ASSERT_TRUE(builder.BuildLibraryPointLight(extension, &record));
    EXPECT_NE(dynamic_cast<SfxFxDrawEntityHostMarnPointLight*>(extension->hostChain), nullptr);
    EXPECT_EQ(extension->hostChain->GetChild(), nullptr);
    extension->Update(nullptr, &pass);
    extension->Release(&releaseList);
    EXPECT_EQ(extension->hostChain, nullptr);
    // The nodes made under the changed flag and size are flushed out here, before those settings
    // go back; TearDown would come too late.
    manager->DeleteAll();
    for (zk_int32 i = 0; i < 4; ++i) {
        manager->EndUpdate();
        manager->Update(0);
    }
    definitions[0]->flags &= ~FFX::FXObjectType::kFlagEntityActions;
    FFX::SetExtensionSizes(sizeBefore, FFX::GetExtensionBSize());
}

TEST_F(NodeExtensionTest, AnEntityWithoutDrawerHasAnInvertedBoxThatThePassRejects) {
    FFX::FXEffectInstance* node = Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    // Built by hand to get an entity with no drawer, which is the last constructor argument. The
    // memory comes from the same heap that the entity is given, at the 16-byte alignment its type
    // needs.
    void* memory = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(FX4CG::FXCGParticleDrawEntity), 16);
    auto* entity = new (memory) FX4CG::FXCGParticleDrawEntity(node, ZKKR::GetDefaultHeap(), nullptr);
    Vector4 box[2];
    Vector4 origin{9.0f, 9.0f, 9.0f, 9.0f};
    entity->GetBounds(box, &origin);
    // The minimum is the largest float and the maximum its negative, so the minimum lies above the
    // maximum on each axis and no point fits in between. The origin is overwritten as well, from 9
    // to 0.
    EXPECT_EQ(box[0].x, 3.4028235e38f);
    EXPECT_EQ(box[0].w, 1.0f);
    EXPECT_EQ(box[1].z, -3.4028235e38f);
    EXPECT_EQ(box[1].w, 1.0f);
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(entity->GetKind(), 3);
    extension->entity = entity;
    extension->Draw(&pass);
    // The box does reach the pass; it is the pass's refusal that keeps the entity from being
    // submitted.
    EXPECT_EQ(pass.visibilityTests, 1);
    EXPECT_TRUE(pass.submitted.empty());
    extension->Release(&releaseList);
}

TEST_F(NodeExtensionTest, AVisibleAppearanceIsSubmittedAtTheNodePosition) {
    FFX::FXEffectInstance* node = Root(Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    ParamRecord record(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(extension->CreateParticleEntity(&factory, record.bytes, 0.0f, 0));
    // The cast holds because CreateParticleEntity has just made this entity.
    auto* particle = static_cast<FX4CG::FXCGParticleDrawEntity*>(extension->entity);
    // The drawer's box around the place of its last update.
    particle->drawer->GetData()->world = Translation(1.0f, 2.0f, 3.0f);
    // The box reaches 1 to each side of the drawer's position (1, 2, 3).
    particle->drawer->GetData()->bounds = {Vector4{0.0f, 1.0f, 2.0f, 1.0f}, Vector4{2.0f, 3.0f, 4.0f, 1.0f}};
    extension->Draw(&pass);
    ASSERT_EQ(pass.submitted.size(), 1u);
    EXPECT_EQ(pass.submitted[0].entity, particle);
    FXTestSupport::ExpectNear(pass.submitted[0].position, Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    FXTestSupport::ExpectNear(pass.testedBox[0], Vector4{0.0f, 1.0f, 2.0f, 1.0f});
    // The node moved since: the box is tested where the node now is.
    node->world = Translation(11.0f, 2.0f, 3.0f);
    extension->Draw(&pass);
    ASSERT_EQ(pass.submitted.size(), 2u);
    // The node is now 10 further along x than the drawer's last update, so the box is shifted by
    // that much: 0 to 2 becomes 10 to 12. Tested at its old place, a moving effect could be culled
    // while in view.
    FXTestSupport::ExpectNear(pass.testedBox[0], Vector4{10.0f, 1.0f, 2.0f, 1.0f});
    FXTestSupport::ExpectNear(pass.testedBox[1], Vector4{12.0f, 3.0f, 4.0f, 1.0f});
    FXTestSupport::ExpectNear(pass.submitted[1].position, Vector4{11.0f, 2.0f, 3.0f, 1.0f});
    // Hidden: not submitted.
    extension->SetVisible(false);
    extension->Draw(&pass);
    EXPECT_EQ(pass.submitted.size(), 2u);
    extension->Release(&releaseList);
}

TEST_F(NodeExtensionTest, ReplayedInTheUpdateGroupTheEndCommandReachesTheDrawer) {
    FFX::FXEffectInstance* node = Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    ParamRecord record(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(extension->CreateParticleEntity(&factory, record.bytes, 0.5f, 0));
    ASSERT_FALSE(extension->RequestEnd());
    // Already past the end at 1.0, so the update records the end command alone and block 0 is the
    // one to replay.
    node->totalTick = 2.0f;
    extension->Update(nullptr, &pass);
    ASSERT_EQ(pass.recorded.size(), 1u);
    auto* particle = static_cast<FX4CG::FXCGParticleDrawEntity*>(extension->entity);
    FX4CG::FXCGDrawContext context;
    // Another group renders and leaves the command alone.
    context.drawGroupId = 39;
    // The replay gets the block from its header on, because the entity reads the command type
    // there before the payload.
    particle->Draw(&context, pass.recorded[0].block->bytes, nullptr);
    EXPECT_NE(particle->drawer->GetData()->endTime, 0.5f);
    // Taking over the entity's own update group makes the next walk the one that applies commands.
    context.drawGroupId = particle->updateGroup;
    // The request was made at age 0 with a lifetime of 1, so the end is 1.0; less the start of 0.5
    // that leaves 0.5.
    particle->Draw(&context, pass.recorded[0].block->bytes, nullptr);
    // The end is kept relative to the drawer's start.
    EXPECT_EQ(particle->drawer->GetData()->endTime, 0.5f);
    extension->Release(&releaseList);
}

TEST_F(NodeExtensionTest, TheFirstUpdateWalkNamesTheUpdateGroupAndDrawWalksStillRender) {
    FFX::FXEffectInstance* node = Root(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    FXCGNodeExtension* extension = Extension(node);
    ParamRecord record(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(extension->CreateParticleEntity(&factory, record.bytes, 0.5f, 0));
    ASSERT_FALSE(extension->RequestEnd());
    node->totalTick = 2.0f;
    extension->Update(nullptr, &pass);
    ASSERT_EQ(pass.recorded.size(), 1u);
    auto* particle = static_cast<FX4CG::FXCGParticleDrawEntity*>(extension->entity);
    // Recording a command does not settle the group; that waits for the first update walk over the
    // entity.
    EXPECT_EQ(particle->updateGroup, FX4CG::FXCGAppearanceDrawEntity::kNoGroup);
    // A draw walk (with a render context) does not name it.
    FX4CG::FXCGDrawContext context;
    context.drawGroupId = 39;
    // The second member tells the walks apart: set, it is a draw walk; null, as in updating below,
    // it is an update walk.
    SfxDrawPair drawing{nullptr, reinterpret_cast<GXDrawExecContext*>(&context)};
    particle->Draw(&context, pass.recorded[0].block->bytes, &drawing);
    EXPECT_EQ(particle->updateGroup, FX4CG::FXCGAppearanceDrawEntity::kNoGroup);
    EXPECT_NE(particle->drawer->GetData()->endTime, 0.5f);
    SfxDrawPair updating{nullptr, nullptr};
    context.drawGroupId = 38;
    // One call does both things: the entity adopts group 38 as its update group and then, since
    // the groups match, applies the end command. Were the group only noted for next time, this
    // command would be lost.
    particle->Draw(&context, pass.recorded[0].block->bytes, &updating);
    EXPECT_EQ(particle->updateGroup, 38);
    EXPECT_EQ(particle->drawer->GetData()->endTime, 0.5f);
    extension->Release(&releaseList);
}

}  // namespace
