// The graphics resource managers: the program and value tables, blend codes and draw groups, the
// counted shared object and geometry sets (references taken, handed out, released in order), and
// the Sfx system's manager as its adapter sets it up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/SfxBinderWriter.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/Graphics/SfxFxGraphicsResourceManager.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace SfxGraphicsResourceManagerTestDetail {

using FX4CG::FXCGGraphicsResourceManager;

// The record as the effect manager fills it from the game's draw groups (39, 40, 54, 38, ...):
// words 1-4 are the ids 3, 0, 1, 2, word 5 is 0.
ManagerSetupRecord GameSetupRecord() {
    ManagerSetupRecord record;
    // The group of id 3 comes first here, while the manager's table puts it last. The words are
    // therefore reordered, not copied straight: 38 goes in at index 0 and comes back as value 5.
    const zk_int32 words[5] = {38, 39, 40, 54, 0};
    for (int i = 0; i < 5; ++i) record.drawGroups[i] = words[i];
    return record;
}

// Takes the base type, so the same helper reads a plain manager and the one a Sfx system's adapter
// made. The position in the result is the index asked for, which lets tests compare the whole
// table at once.
std::vector<zk_int32> Values(FFX::FXGraphicsResourceManager& manager) {
    std::vector<zk_int32> values;
    for (zk_int32 i = 0; i < FXCGGraphicsResourceManager::kValueCount; ++i) values.push_back(manager.GetValue(i));
    return values;
}

// A snapshot by shader kind. Tests take one before and after an operation to show that the program
// table did not move.
std::vector<zk_int32> Programs(FFX::FXGraphicsResourceManager& manager) {
    std::vector<zk_int32> programs;
    for (zk_int32 k = 0; k < FXCGGraphicsResourceManager::kShaderKindCount; ++k)
        programs.push_back(manager.GetProgramIndex(k));
    return programs;
}

// The blend and draw-group answers every form must give for the game's groups 0 (39) and 1 (40).
void ExpectBlendAnswers(FFX::FXGraphicsResourceManager& manager) {
    // With setting 0 the value itself is the code, so (0, 7) gives 7. Settings 1 to 5 ignore the
    // value and give the fixed codes 0, 1, 4, 2 and 3, and a setting outside 0 to 5 gives 0. The
    // group follows from the code: code 0 draws in 39, any other code listed here in 40.
    struct Case {
        zk_int32 setting, value, code, group;
    } cases[] = {
        {0, 0, 0, 39}, {0, 7, 7, 40}, {0, 5, 5, 40}, {1, 7, 0, 39}, {1, 0, 0, 39}, {2, 0, 1, 40},
        {3, 0, 4, 40}, {4, 0, 2, 40}, {5, 9, 3, 40}, {6, 3, 0, 39}, {-1, 3, 0, 39},
    };
    for (const Case& c : cases) {
        // The setting and value are printed on failure because the loop hides which row went
        // wrong. The checks do not stop at the first failing row.
        EXPECT_EQ(manager.GetBlendCode(c.setting, c.value), c.code) << c.setting << "," << c.value;
        EXPECT_EQ(manager.GetDrawGroupForBlend(c.setting, c.value), c.group) << c.setting << "," << c.value;
    }
}

TEST(FXCGGraphicsResourceManager, InitializeFillsTheProgramTableAndTheDrawGroupValues) {
    FXCGGraphicsResourceManager manager;
    // Before Initialize each of the 19 kinds answers 0, so a caller cannot tell an unfilled table
    // from a kind whose program really is 0.
    EXPECT_EQ(Programs(manager), std::vector<zk_int32>(19, 0));
    EXPECT_TRUE(manager.Initialize(GameSetupRecord(), nullptr));
    // The table is not one to one: kinds 0 and 2 share program 0, and kinds 1 and 3 share program
    // 1. It is not in rising order either, since kinds 6 to 9 jump ahead to 13 to 16 and kind 10
    // returns to 4.
    EXPECT_EQ(Programs(manager),
              (std::vector<zk_int32>{0, 1, 0, 1, 2, 3, 13, 14, 15, 16, 4, 12, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(manager.GetProgramIndex(6), 13);
    EXPECT_EQ(manager.GetProgramIndex(12), 5);
    EXPECT_EQ(manager.GetProgramIndex(17), 10);
    // 0, word 5, then words 2, 3, 4, 1: the draw-group ids 0 to 3 in order.
    EXPECT_EQ(Values(manager), (std::vector<zk_int32>{0, 0, 39, 40, 54, 38}));
    // The draw groups are a window on the value table that starts at value 2: kind 0 reads 39 and
    // kind 3 reads 38.
    for (zk_int32 kind = 0; kind < 4; ++kind) EXPECT_EQ(manager.GetDrawGroup(kind), Values(manager)[kind + 2]);
    ExpectBlendAnswers(manager);
    // Past the tables: 0, never a neighbouring entry.
    for (zk_int32 outside : {-1, 19}) EXPECT_EQ(manager.GetProgramIndex(outside), 0);
    for (zk_int32 outside : {-1, 6}) EXPECT_EQ(manager.GetValue(outside), 0);
    for (zk_int32 outside : {-1, 4}) EXPECT_EQ(manager.GetDrawGroup(outside), 0);
    FFX::FXGraphicsResourceManager::TextureRef texture;
    // The plain manager has no textures to look in, so the reference stays empty. The Sfx system's
    // manager, tested further down, finds this same id once a binder supplies it.
    manager.FindTexture(&texture, 900001);
    EXPECT_FALSE(texture);
}

// Counted objects that note their destruction by name.
template <class Base>
class Logged : public Base {
public:
    // The log and name are taken off the front and the rest goes to the base constructor. That is
    // how one template fits buffers, which take a null and a heap, and the shared memory object,
    // which takes a heap alone.
    template <class... Args>
    Logged(std::vector<std::string>* log, const char* name, Args... args)
        : Base(args...), m_log(log), m_name(name) {}
    // This body runs when the last reference goes, before the base part is destroyed, so the order
    // of names in the log is the order of destruction.
    ~Logged() override { m_log->push_back(m_name); }

private:
    // Borrowed from the fixture, so an object must be gone before the fixture's log is.
    std::vector<std::string>* m_log;
    // The pointer is kept, not the text, so names have to outlive the object. The tests pass
    // string literals.
    const char* m_name;
};

// Each object leaves the helpers with one reference that belongs to the test. Expected counts are
// therefore that one plus whatever the manager and any live reference objects hold.
class CountedObjects : public ::testing::Test {
protected:
    ZKGR::ZKVertexBuffer* Vertices(const char* name) {
        return Take(ZKGR::NewGfxObject<Logged<ZKGR::ZKVertexBuffer>>(heap, &log, name, nullptr, heap));
    }
    ZKGR::ZKIndexBuffer* Indices(const char* name) {
        return Take(ZKGR::NewGfxObject<Logged<ZKGR::ZKIndexBuffer>>(heap, &log, name, nullptr, heap));
    }
    ZKGR::ZKGfxReferenceCountObject* Object(const char* name) {
        return Take(ZKGR::NewGfxObject<Logged<ZKGR::ZKSharedMemoryObject>>(heap, &log, name, heap));
    }
    // The test's own reference, given back by Drop.
    template <class T>
    T* Take(T* object) {
        // A new object brings no reference of its own: after this call and one manager setter the
        // count is 2, not 3.
        object->AddRef();
        return object;
    }
    // When this gives back the last reference the object is destroyed on the spot and its name
    // reaches the log.
    static void Drop(ZKUT::ZKReferenceCountObject* object) { object->Unref(); }

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    std::vector<std::string> log;
};

TEST_F(CountedObjects, SetsHoldAndHandOutReferencesAndReleaseResourcesLeavesTheTables) {
    // Made with new so that the test chooses when it dies and can still look at the objects and
    // the log afterwards.
    auto* manager = new FXCGGraphicsResourceManager();
    manager->Initialize(GameSetupRecord(), nullptr);
    ZKGR::ZKVertexBuffer* quad = Vertices("quad");
    ZKGR::ZKIndexBuffer* quadIndices = Indices("quad indices");
    ZKGR::ZKVertexBuffer* dome = Vertices("dome");
    ZKGR::ZKGfxReferenceCountObject* first = Object("first");
    ZKGR::ZKGfxReferenceCountObject* second = Object("second");
    manager->SetGeometrySet0(quad, quadIndices, 4, 6);
    // A set may lack an index buffer. Its index count is then 0 and the getter returns an empty
    // reference.
    manager->SetGeometrySet1(dome, nullptr, 144, 0);
    manager->SetSharedObject(first);
    EXPECT_EQ(quad->GetRefCount(), 2);
    EXPECT_EQ(first->GetRefCount(), 2);
    {
        // The getter hands out a counted reference, so the count rises to 3 while it is held: the
        // test, the manager and this one. Leaving the block brings it back to 2.
        FFX::FXGraphicsResourceManager::VertexBufferRef held = manager->GetVertexBuffer0();
        EXPECT_EQ(held.Get(), quad);
        EXPECT_EQ(quad->GetRefCount(), 3);
        EXPECT_EQ(manager->GetIndexBuffer0().Get(), quadIndices);
        EXPECT_FALSE(manager->GetIndexBuffer1());
        EXPECT_FALSE(manager->GetVertexBuffer2());
    }
    EXPECT_EQ(quad->GetRefCount(), 2);
    EXPECT_EQ(manager->GetVertexCount0(), 4u);
    EXPECT_EQ(manager->GetIndexCount0(), 6u);
    EXPECT_EQ(manager->GetVertexCount1(), 144u);
    EXPECT_EQ(manager->GetIndexCount1(), 0u);
    // Replacing the shared object releases the old one.
    manager->SetSharedObject(second);
    // The old object loses the manager's reference but survives on the test's own, which is why
    // its count can still be read here.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(manager->GetSharedObject().Get(), second);

    // Taken before the release, to compare with the tables after it.
    const std::vector<zk_int32> programs = Programs(*manager);
    const std::vector<zk_int32> values = Values(*manager);
    // Gives up the geometry sets and the shared object and empties the references to them. The
    // program, value and blend answers need none of these, so the manager remains usable for them.
    manager->ReleaseResources();
    EXPECT_EQ(quad->GetRefCount(), 1);
    EXPECT_EQ(quadIndices->GetRefCount(), 1);
    EXPECT_EQ(dome->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_FALSE(manager->GetVertexBuffer0());
    EXPECT_FALSE(manager->GetSharedObject());
    EXPECT_EQ(Programs(*manager), programs);
    EXPECT_EQ(Values(*manager), values);
    ExpectBlendAnswers(*manager);
    delete manager;
    // The manager is already deleted, so each object should be down to the test's reference and
    // these five drops should log five names. A reference still held elsewhere would leave the log
    // shorter.
    for (ZKUT::ZKReferenceCountObject* object :
         std::initializer_list<ZKUT::ZKReferenceCountObject*>{quad, quadIndices, dome, first, second})
        Drop(object);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(CountedObjects, DestructionReleasesTheSetsFromTheLastThenTheSharedObject) {
    auto* manager = new FXCGGraphicsResourceManager();
    const char* names[3][2] = {{"v0", "i0"}, {"v1", "i1"}, {"v2", "i2"}};
    for (int set = 0; set < 3; ++set) {
        ZKGR::ZKVertexBuffer* vertices = Vertices(names[set][0]);
        ZKGR::ZKIndexBuffer* indices = Indices(names[set][1]);
        if (set == 0) manager->SetGeometrySet0(vertices, indices, 1, 1);
        if (set == 1) manager->SetGeometrySet1(vertices, indices, 1, 1);
        if (set == 2) manager->SetGeometrySet2(vertices, indices, 1, 1);
        // From here the manager is the sole owner of both buffers, so deleting it is what destroys
        // them. With the test's references still in place the log would stay empty after the
        // delete.
        Drop(vertices);
        Drop(indices);
    }
    ZKGR::ZKGfxReferenceCountObject* shared = Object("shared");
    manager->SetSharedObject(shared);
    Drop(shared);
    EXPECT_TRUE(log.empty());
    delete manager;
    // Set 2 goes first and set 0 last, with the index buffer ahead of the vertex buffer in each.
    // The shared object outlives all the geometry.
    EXPECT_EQ(log, (std::vector<std::string>{"i2", "v2", "i1", "v1", "i0", "v0", "shared"}));
}

// The Sfx system's manager, made by its adapter when the effect library starts.
class SfxGraphicsResources : public SfxSystemTestSupport::SystemTest {
protected:
    // The base set-up must come first because it makes the system, and the adapter is reached
    // through the running system's manager. A fatal failure in here keeps the test body from
    // running, so tests can use both pointers without checking them.
    void SetUp() override {
        SfxSystemTestSupport::SystemTest::SetUp();
        StepToRunning();
        ASSERT_NE(system->GetManager(), nullptr);
        adapter = system->GetManager()->GetAdapter();
        ASSERT_NE(adapter, nullptr);
        resources = adapter->GetGraphicsResourceManager();
        ASSERT_NE(resources, nullptr);
    }
    // Both pointers are borrowed: the system's manager supplies the adapter, and the adapter
    // supplies the resource manager.
    SfxFxAdapterLink* adapter = nullptr;
    FFX::FXGraphicsResourceManager* resources = nullptr;
};

TEST_F(SfxGraphicsResources, TheAdapterMakesItWithTheSystemsDrawGroupsAndItsMeshes) {
    // The pointer has the base type, so the cast checks which class the adapter really made.
    auto* sfx = dynamic_cast<SfxFxGraphicsResourceManager*>(resources);
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(sfx->GetSystem(), system.get());
    EXPECT_EQ(Values(*resources), (std::vector<zk_int32>{0, 0, 39, 40, 54, 38}));
    EXPECT_EQ(Programs(*resources)[18], 11);
    ExpectBlendAnswers(*resources);
    EXPECT_EQ(resources->GetDrawGroupForBlend(3, 0), 40);
    EXPECT_EQ(resources->GetDrawGroupForBlend(0, 5), 40);
    EXPECT_EQ(resources->GetDrawGroupForBlend(6, 3), 39);
    for (zk_int32 kind = 0; kind < 4; ++kind)
        EXPECT_EQ(resources->GetDrawGroup(kind), system->GetSettings().renderLayers[kind]);
    EXPECT_EQ(resources->GetDrawGroup(4), 0);  // the system's fifth id (44) is no draw-group kind
    EXPECT_EQ(resources->GetVertexBuffer0().Get(), adapter->GetQuadVertexBuffer());
    EXPECT_EQ(resources->GetIndexBuffer0().Get(), adapter->GetQuadIndexBuffer());
    EXPECT_EQ(resources->GetVertexCount0(), 4u);
    EXPECT_EQ(resources->GetIndexCount0(), 6u);
    // Sets 1 and 2 are the adapter's two sphere meshes, told apart by the flag, with 144 and 240
    // vertices. They are drawn without indices, whereas the quad in set 0 has 4 vertices and 6
    // indices.
    EXPECT_EQ(resources->GetVertexBuffer1().Get(), adapter->GetSphereBuffer(false));
    EXPECT_FALSE(resources->GetIndexBuffer1());
    EXPECT_EQ(resources->GetVertexCount1(), 144u);
    EXPECT_EQ(resources->GetVertexBuffer2().Get(), adapter->GetSphereBuffer(true));
    EXPECT_FALSE(resources->GetIndexBuffer2());
    EXPECT_EQ(resources->GetVertexCount2(), 240u);
    EXPECT_FALSE(resources->GetSharedObject());
    // Finalizing makes the adapter answer null for its resource manager, so this comes last and
    // the pointer saved by SetUp is not used after it.
    adapter->Finalize();
    EXPECT_EQ(adapter->GetGraphicsResourceManager(), nullptr);
}

// Textures and models by id come from the system's Sfx resources, once a binder holding them has
// been read.
class SfxGraphicsResourceLookups : public SfxSystemTestSupport::SystemTest {
protected:
    // The order matters: the device has to be ready before the system is set up, and the binder
    // gets its image after one step but before the system is brought to running.
    void SetUp() override {
        ASSERT_TRUE(device.Ready());
        SfxSystemTestSupport::SystemTest::SetUp();
        ZKTest::SfxBinderWriter writer;
        writer.AddTexture("s900001");
        writer.AddTexture("s123456_n");
        image = writer.Build();
        system->Step(0.0f);
        SfxSystemTestSupport::SettleBinder(system->GetBinder(0), kResourceLoadLoaded, &image);
        StepToRunning();
        resources = system->GetManager()->GetAdapter()->GetGraphicsResourceManager();
        ASSERT_NE(resources, nullptr);
    }
    ZKTest::HeadlessDrawDeviceScope device;
    // A member, because the binder is given its address in SetUp and the bytes then last as long
    // as the test.
    ZKTest::Bytes image;
    FFX::FXGraphicsResourceManager* resources = nullptr;
};

TEST_F(SfxGraphicsResourceLookups, ATextureOfTheIdComesWithAReferenceForTheCaller) {
    ZKGR::ZKTexture2D* texture = system->GetFxResourceManager()->FindTexture(900001);
    ASSERT_NE(texture, nullptr);
    // The resources already hold references of their own, so the count is measured first and the
    // checks are relative to it.
    const zk_int32 references = texture->GetRefCount();
    {
        FFX::FXGraphicsResourceManager::TextureRef found;
        resources->FindTexture(&found, 900001);
        EXPECT_EQ(found.Get(), texture);
        EXPECT_EQ(texture->GetRefCount(), references + 1);
        // An id no texture has, and one whose texture is found by name only, answer none.
        resources->FindTexture(&found, 900002);
        EXPECT_FALSE(found);
        // The binder holds this number under a name with a suffix, s123456_n, which the lookup by
        // number does not match.
        resources->FindTexture(&found, 123456);
        EXPECT_FALSE(found);
    }
    EXPECT_EQ(texture->GetRefCount(), references);
    auto* sfx = static_cast<SfxFxGraphicsResourceManager*>(resources);
    // The id belongs to a texture, and a model lookup does not return it.
    EXPECT_EQ(sfx->FindModel(900001), nullptr);
    // Without a system there is nothing to find.
    SfxFxGraphicsResourceManager alone(nullptr);
    FFX::FXGraphicsResourceManager::TextureRef none;
    alone.FindTexture(&none, 900001);
    EXPECT_FALSE(none);
    EXPECT_EQ(alone.FindModel(1), nullptr);
}

}  // namespace SfxGraphicsResourceManagerTestDetail
