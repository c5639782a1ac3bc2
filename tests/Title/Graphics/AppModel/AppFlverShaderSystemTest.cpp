/*
 * Checks how AppFlverShaderSystem finds, caches, purges and replaces shader programs, and how
 * groups and materials use it. A test describes a binder with a writer, starts the system on the
 * built bytes, and asks for programs through a group or the system itself. The recording factory
 * maps a program back to its entry path and counts creations, which tells a cached answer from a
 * new one. Groups register with the system as listeners, so the system must outlive them.
 */
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

#include <gtest/gtest.h>

#include <thread>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/MtdWriter.h"
#include "Fixtures/ShaderBinderWriter.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelShaderReplacer.h"

namespace AppFlverShaderSystemTest {

// The system heap with a free size the test sets.
class FreeSizeAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Allocations go on to the system heap. Only the reported free size is invented, which lets a
    // test bring about a low heap without using memory up.
    FreeSizeAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    zk_uint32 GetFreeSize() override { return freeSize; }
    zk_uint32 freeSize = 0x100000;
};

class ShaderSystemTest : public ::testing::Test {
protected:
    // The binder is built into a member because the system is given a pointer to its bytes, and a
    // member stays in place for the whole test body.
    void Start(const ZKTest::ShaderBinderWriter& writer) {
        binder = writer.Build();
        ASSERT_TRUE(system.Initialize(&heap, binder.data(), static_cast<zk_uint32>(binder.size()), &factory));
    }
    std::string Name(const void* program) const { return factory.NameOf(program); }

    // Heap and factory come before the system, so they are destroyed after it.
    FreeSizeAllocator heap;
    ZKTest::RecordingProgramFactory factory;
    AppFlverShaderSystem system;
    ZKTest::Bytes binder;
};

TEST_F(ShaderSystemTest, AlphaGroupUsesItsBaseNameAndAlwaysTheAlphaVariants) {
    ZKTest::ShaderBinderWriter w;
    w.AddVertex("Normal", "Flver_HairIbl_Skin");
    w.AddPixel("Normal", "Flver_HairIbl");
    w.AddPixel("Normal", "Flver_HairIbl[A]");
    w.AddPixel("Normal", "Flver_HairIbl[Prx][A]");
    Start(w);
    AppFlverShaderGroup group(&system);
    // The final "A" marks an alpha group and is cut off for the base name, which is the name the
    // programs are stored under.
    group.SetName(u"Flver_HairIblA");
    EXPECT_EQ(group.GetBaseName(), u"Flver_HairIbl");
    EXPECT_TRUE(group.IsAlpha());

    MaterialShaderPair out;
    // The arguments after out are the vertex variant, the kind and the pixel variant: 1 picks
    // "_Skin" and kind 0 the "Normal" folder. The plain pixel program is in the binder too, so
    // "[A]" is picked by choice and not as a fallback.
    group.GetShaders(out, 1, 0, 0);
    EXPECT_EQ(Name(out.vertexShader), "Shader\\Normal\\Flver_HairIbl_Skin.vpo");
    EXPECT_EQ(Name(out.pixelShader), "Shader\\Normal\\Flver_HairIbl[A].fpo");
    group.GetShaders(out, 1, 0, 2);
    EXPECT_EQ(Name(out.pixelShader), "Shader\\Normal\\Flver_HairIbl[Prx][A].fpo");
}

TEST_F(ShaderSystemTest, MissingPixelVariantsFallBackInOrder) {
    struct Case {
        std::vector<std::string> present;
        std::string expected;
    };
    const Case cases[] = {
        {{"Flver_X", "Flver_X[A]"}, "Flver_X[A]"},  // [Prx][A] -> [A]
        {{"Flver_X"}, "Flver_X"},                   // [Prx][A] -> [A] -> plain
        {{}, ""},                                   // nothing: none, and the slot is marked failed
    };
    for (const Case& c : cases) {
        ZKTest::ShaderBinderWriter w;
        for (const std::string& p : c.present) w.AddPixel("Depth", p);
        // A new system for each case, so no cached program or remembered miss carries over from
        // the one before.
        AppFlverShaderSystem local;
        ZKTest::Bytes bytes = w.Build();
        ASSERT_TRUE(local.Initialize(&heap, bytes.data(), static_cast<zk_uint32>(bytes.size()), &factory));
        AppFlverShaderGroup group(&local);
        group.SetName(u"Flver_X");
        MaterialShaderPair out;
        // Kind 2 reads the "Depth" folder, and pixel variant 3 asks for "[Prx][A]" even though
        // this group's name has no final "A".
        group.GetShaders(out, 0, 2, 3);
        EXPECT_EQ(Name(out.pixelShader), c.expected.empty() ? "" : "Shader\\Depth\\" + c.expected + ".fpo");
        EXPECT_EQ(group.PixelSlotFailed(2, 3), c.expected.empty());
        // The binder holds no vertex program at all. That marks the vertex slot as failed without
        // keeping the pixel program from being found.
        EXPECT_EQ(out.vertexShader, nullptr);
        EXPECT_TRUE(group.VertexSlotFailed(2, 0));
    }
}

TEST_F(ShaderSystemTest, KindsTenAndAboveGiveNothing) {
    ZKTest::ShaderBinderWriter w;
    w.AddPixel("CheapDebug", "Flver_X");
    w.AddVertex("CheapDebug", "Flver_X");
    Start(w);
    AppFlverShaderGroup group(&system);
    group.SetName(u"Flver_X");
    MaterialShaderPair out;
    // Kind 9 is the last valid one. Finding both programs here shows that the nulls below come
    // from the kind and not from an empty binder.
    group.GetShaders(out, 0, 9, 0);
    EXPECT_NE(out.pixelShader, nullptr);
    EXPECT_NE(out.vertexShader, nullptr);
    // out still holds the programs of kind 9 on the first pass, so the checks also prove that a
    // refused kind clears it.
    for (zk_int32 kind : {10, 11, 1000, -1}) {
        group.GetShaders(out, 0, kind, 0);
        EXPECT_EQ(out.pixelShader, nullptr);
        EXPECT_EQ(out.vertexShader, nullptr);
    }
}

TEST_F(ShaderSystemTest, MissingPathsAreCachedButFailedCreationsAreNot) {
    ZKTest::ShaderBinderWriter w;
    w.AddPixel("Normal", "Good");
    w.AddBrokenPixel("Normal", "Broken");
    Start(w);
    EXPECT_EQ(system.GetPixelShader(u"Normal", u"Missing"), nullptr);
    // The miss takes a cache entry of its own, so the binder need not be searched again for that
    // path.
    EXPECT_EQ(system.GetPixelCacheSize(), 1u);
    EXPECT_EQ(system.GetPixelShader(u"Normal", u"Broken"), nullptr);
    // The size stays at 1: a program that could not be created leaves no entry, and a later
    // request tries it again.
    EXPECT_EQ(system.GetPixelCacheSize(), 1u);
    // Letter case does not matter, neither in the folder nor in the name, and the lookup below
    // gets the same pointer.
    auto good = system.GetPixelShader(u"NORMAL", u"good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(system.GetPixelShader(u"Normal", u"Good"), good);  // one program per path
    EXPECT_EQ(system.GetPixelCacheSize(), 2u);
    // Only the good program counts as a creation; the broken one and the second request for "Good"
    // add nothing.
    EXPECT_EQ(factory.creations.load(), 1);
}

TEST_F(ShaderSystemTest, PathsFromDataCannotLeaveTheShaderFolder) {
    ZKTest::ShaderBinderWriter w;
    // Stored outside the "Shader\" folder, so a path that climbs out of that folder would have
    // something to find.
    w.AddEntry("Secret.fpo", {'x'});
    Start(w);
    EXPECT_EQ(system.GetPixelShader(u"..", u"..\\Secret"), nullptr);
    EXPECT_EQ(system.GetPixelShader(u"Normal", u"c:\\Secret"), nullptr);
    // No bytes reached the factory, so the lookups were turned down before a creation was tried.
    EXPECT_EQ(factory.creations.load(), 0);
    for (const char16_t* bad : {u"..\\a", u"a\\..\\b", u"\\a", u"/a", u"c:a", u""})
        EXPECT_FALSE(AppFlverShaderSystem::IsSafeEntryName(bad)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
    // Dots inside a path part are allowed: the check looks for a part that is exactly "..", not
    // for two dots anywhere.
    EXPECT_TRUE(AppFlverShaderSystem::IsSafeEntryName(u"shader\\normal\\a..b.fpo"));
}

TEST_F(ShaderSystemTest, PurgeUnderMemoryPressureReloadsAndRetriesFailedSlots) {
    ZKTest::ShaderBinderWriter w;
    w.AddPixel("Normal", "Flver_X");
    Start(w);
    AppFlverShaderGroup group(&system);
    group.SetName(u"Flver_X");
    MaterialShaderPair out;
    group.GetShaders(out, 0, 0, 0);
    ASSERT_NE(out.pixelShader, nullptr);
    // The binder has no vertex program, so the slot is marked failed and the miss becomes the one
    // entry in the vertex cache.
    EXPECT_TRUE(group.VertexSlotFailed(0, 0));
    EXPECT_EQ(system.GetVertexCacheSize(), 1u);

    // The limit is strict: a free size equal to the threshold purges nothing, and one byte less
    // does.
    heap.freeSize = AppFlverShaderSystem::kPurgeThreshold;
    EXPECT_FALSE(system.PurgeIfLow());
    heap.freeSize = AppFlverShaderSystem::kPurgeThreshold - 1;
    EXPECT_TRUE(system.PurgeIfLow());
    EXPECT_EQ(system.GetPixelCacheSize(), 0u);
    EXPECT_EQ(system.GetVertexCacheSize(), 0u);
    // The purge reaches the group as a listener and clears the failed mark. Without that the group
    // would not look for the program again.
    EXPECT_FALSE(group.VertexSlotFailed(0, 0));

    const int before = factory.creations.load();
    group.GetShaders(out, 0, 0, 0);
    EXPECT_NE(out.pixelShader, nullptr);
    // Exactly one new creation: the pixel program had left the cache and is made again, while the
    // vertex program still does not exist.
    EXPECT_EQ(factory.creations.load(), before + 1);
    EXPECT_EQ(system.GetVertexCacheSize(), 1u);  // the failed vertex slot was looked up again
}

TEST_F(ShaderSystemTest, GroupsLeaveTheListenersWhenDestroyed) {
    Start(ZKTest::ShaderBinderWriter());
    {
        AppFlverShaderGroup a(&system);
    }
    heap.freeSize = 0;
    EXPECT_TRUE(system.PurgeIfLow());  // would reach the destroyed group otherwise
}

// Records the purges it is told of; it can take another listener off the list when told.
class PurgeListener : public AppFlverShaderReloadListener {
public:
    // Changes the listener list from inside the callback, while the system is still going through
    // it. It does so only when both pointers are set.
    void OnShadersPurged() override {
        ++purges;
        if (system != nullptr && leaving != nullptr) system->RemoveReloadListener(leaving);
    }
    void OnShadersReloaded() override {}
    int purges = 0;
    AppFlverShaderSystem* system = nullptr;
    // The listener to take off the list; it is not owned.
    AppFlverShaderReloadListener* leaving = nullptr;
};

TEST_F(ShaderSystemTest, ListenerThatLeavesDuringAPurgeIsNotCalledAfterwards) {
    Start(ZKTest::ShaderBinderWriter());
    PurgeListener first, second, third, fourth;
    for (PurgeListener* l : {&first, &second, &third, &fourth}) system.AddReloadListener(l);
    first.system = &system;
    first.leaving = &third;  // one not yet called
    // third has a system but no listener to remove, so its callback would only count. It is never
    // called anyway, because first removes it earlier in the same pass.
    third.system = &system;
    system.Purge();
    EXPECT_EQ(first.purges, 1);
    EXPECT_EQ(second.purges, 1);
    EXPECT_EQ(third.purges, 0);
    EXPECT_EQ(fourth.purges, 1);

    // One already called leaves: the rest are each called once.
    fourth.system = &system;
    fourth.leaving = &first;
    // fourth is the last to be called and removes first, which has already counted this purge.
    // first also removes third a second time here, so removing a listener that is no longer on the
    // list must do no harm.
    system.Purge();
    EXPECT_EQ(first.purges, 2);
    EXPECT_EQ(second.purges, 2);
    EXPECT_EQ(fourth.purges, 2);
    // second and fourth are the only listeners left, so first stays at 2.
    system.Purge();
    EXPECT_EQ(first.purges, 2);
    EXPECT_EQ(second.purges, 3);
    // The listeners are locals and go away before the system does, so the two still registered
    // have to leave by hand.
    for (PurgeListener* l : {&second, &fourth}) system.RemoveReloadListener(l);
}

// Loading threads make and release groups while the main thread purges (run under the sanitizer
// this shows that no released group is reached).
TEST_F(ShaderSystemTest, LoadingThreadsMakeAndReleaseGroupsWhileThePurgeRuns) {
    ZKTest::ShaderBinderWriter w;
    w.AddPixel("Normal", "Flver_X");
    w.AddVertex("Normal", "Flver_X");
    Start(w);
    auto load = [&] {
        for (int i = 0; i < 200; ++i) {
            auto* group = new AppFlverShaderGroup(&system);
            // Both names use the same pixel program: "Flver_XA" asks for "Flver_X[A]", which is
            // not in the binder, and falls back to the plain one.
            group->SetName(i % 2 ? u"Flver_X" : u"Flver_XA");
            MaterialShaderPair out;
            group->GetShaders(out, 0, 0, 0);
            // Takes the count from 0 to 1, so that the Unref below brings it back to 0 and
            // destroys the group on this thread, perhaps in the middle of a purge.
            group->AddRef();
            group->Unref();  // released as a failed model load releases its materials' groups
        }
    };
    std::thread a(load), b(load);
    for (int i = 0; i < 200; ++i) system.Purge();
    a.join();
    b.join();
    // The threads may have filled the caches again after the last purge of the loop, so the size
    // is only certain after one more purge with both threads joined.
    system.Purge();
    EXPECT_EQ(system.GetPixelCacheSize(), 0u);
}

TEST_F(ShaderSystemTest, TwoThreadsLoadingShareOneProgramPerPath) {
    ZKTest::ShaderBinderWriter w;
    w.AddPixel("Normal", "Flver_X");
    w.AddVertex("Normal", "Flver_X");
    Start(w);
    // Each thread has its own group and its own output pair; what they share is the system with
    // its caches.
    AppFlverShaderGroup a(&system), b(&system);
    a.SetName(u"Flver_X");
    b.SetName(u"Flver_X");
    MaterialShaderPair outA, outB;
    std::thread ta([&] {
        for (int i = 0; i < 200; ++i) a.GetShaders(outA, 0, 0, 0);
    });
    std::thread tb([&] {
        for (int i = 0; i < 200; ++i) b.GetShaders(outB, 0, 0, 0);
    });
    ta.join();
    tb.join();
    EXPECT_EQ(outA.pixelShader, outB.pixelShader);
    EXPECT_EQ(outA.vertexShader, outB.vertexShader);
    // One pixel and one vertex program for 400 requests. Two threads that miss the cache at the
    // same moment must still end up with one creation.
    EXPECT_EQ(factory.creations.load(), 2);
}

TEST_F(ShaderSystemTest, MissingBinderLeavesEveryLookupEmpty) {
    // Four bytes that are no binder: Initialize reports success all the same, and lookups then
    // fail one by one.
    ASSERT_TRUE(system.Initialize(&heap, "junk", 4, &factory));
    AppFlverShaderGroup group(&system);
    group.SetName(u"Flver_X");
    MaterialShaderPair out;
    group.GetShaders(out, 0, 0, 0);
    EXPECT_EQ(out.pixelShader, nullptr);
    EXPECT_TRUE(group.PixelSlotFailed(0, 0));
}

TEST(ShaderSystemValues, DistancesAndCheapDistance) {
    AppFlverShaderSystem system;
    // A distance of 0 is not taken over and gives the default of 50; the 7 below is kept as it is.
    system.SetDefaultCheapDistance(0.0f);
    EXPECT_EQ(system.GetDefaultCheapDistance(), 50.0f);
    system.SetDefaultCheapDistance(7.0f);
    EXPECT_EQ(system.GetDefaultCheapDistance(), 7.0f);
    system.SetDrawDistanceBias(2.0f);
    // 1e38 is near the top of the float range, so class 0 has in effect no limit.
    EXPECT_GT(system.GetMaterialDistance(0), 1e38f);  // class 0 takes no bias
    EXPECT_EQ(system.GetMaterialDistance(1), 7.0f);
    EXPECT_EQ(system.GetMaterialDistance(6), 162.0f);
}

TEST(ShaderSystemValues, DiffuseLookupRisesWithTheCosine) {
    // Laid out in rows of 32. The column runs from facing away (0) to facing the light (31), and
    // the row from a narrow lobe to a wide one, so the last row starts at 31 * 32 = 992.
    zk_uint8 lut[32 * 32];
    AppFlverShaderSystem::BuildDiffuseLut(lut, false);
    // A narrow lobe is the clamped cosine: 0 facing away, 255 facing the light.
    EXPECT_EQ(lut[0], 0);
    EXPECT_GE(lut[31], 254);
    // Within a row the values must not fall from one column to the next; equal neighbours are
    // allowed.
    for (int r = 0; r < 32; ++r)
        for (int c = 1; c < 32; ++c) EXPECT_GE(lut[r * 32 + c], lut[r * 32 + c - 1]) << r << "," << c;
    // A wide lobe lets light wrap round: facing away is no longer black.
    EXPECT_GT(lut[31 * 32 + 0], 0);
}

}  // namespace AppFlverShaderSystemTest

namespace AppFlverShaderSystemTest {

// The application's shader set-up step makes the process's system even without a shader binder
// (models then draw without programs), and the teardown step takes it away again.
TEST(ModelShaderSetUp, ApplicationStepsMakeAndRemoveTheProcessSystem) {
    AppSubsystems subsystems;
    // Declared after subsystems and so destroyed before it, which is why the teardown step has to
    // run in the test body while the heap still exists.
    FreeSizeAllocator heap;
    ASSERT_TRUE(subsystems.InitializeModelShaders(&heap));
    ASSERT_NE(subsystems.GetModelShaders(), nullptr);
    EXPECT_EQ(AppFlverShaderSystem::Current(), subsystems.GetModelShaders());
    EXPECT_EQ(subsystems.GetModelShaders()->GetPixelShader(u"Normal", u"Flver_X"), nullptr);
    heap.freeSize = 0;
    // With a free size of 0 the update step finds the heap low and purges, which leaves the pixel
    // cache empty.
    subsystems.UpdateModelShaders(0.016f);
    EXPECT_EQ(subsystems.GetModelShaders()->GetPixelCacheSize(), 0u);
    subsystems.FinalizeModelShaders();
    EXPECT_EQ(subsystems.GetModelShaders(), nullptr);
    EXPECT_EQ(AppFlverShaderSystem::Current(), nullptr);
}

}  // namespace AppFlverShaderSystemTest


namespace AppFlverShaderSystemTest {

TEST_F(ShaderSystemTest, ShaderInfoNamesThePrograms) {
    ZKTest::ShaderBinderWriter w;
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<Root><ShaderList>"
        "<Shader Name=\"Flver_X\" VS=\"Shared_V\" PS=\"Shared_P\"/>"
        "</ShaderList></Root>";
    // Has to be added before Start, which builds the binder from what the writer holds at that
    // moment.
    w.AddEntry("Shader\\FlverShaderInfo.xml", ZKTest::Bytes(xml.begin(), xml.end()));
    w.AddPixel("Normal", "Shared_P[A]");
    w.AddVertex("Normal", "Shared_V_Skin");
    Start(w);
    AppFlverShaderGroup group(&system);
    // The record is found by the base name "Flver_X". The variant endings are then added to the
    // names it gives, so "Shared_P" becomes "Shared_P[A]" and "Shared_V" becomes "Shared_V_Skin".
    group.SetName(u"Flver_XA");
    MaterialShaderPair out;
    group.GetShaders(out, 1, 0, 0);
    EXPECT_EQ(Name(out.pixelShader), "Shader\\Normal\\Shared_P[A].fpo");
    EXPECT_EQ(Name(out.vertexShader), "Shader\\Normal\\Shared_V_Skin.vpo");
    // A name without a record stands for itself, so the shader info is needed only where the
    // program names differ.
    EXPECT_EQ(system.ResolvePixelShaderName(u"Flver_Other"), u"Flver_Other");
}

TEST_F(ShaderSystemTest, ReplacersMapSourceGroupsToTheirVariants) {
    Start(ZKTest::ShaderBinderWriter());
    AppFlverShaderGroup hair(&system), water(&system), other(&system);
    hair.SetName(u"Flver_HairIblA");
    water.SetName(u"Flver_WaterLightRefrIbl");
    other.SetName(u"Flver_Other");
    AppFlverModelShaderReplacer* wet = system.GetReplacer(AppFlverShaderSystem::kReplacerWet);
    AppFlverModelShaderReplacer* depth = system.GetReplacer(AppFlverShaderSystem::kReplacerDepth);
    ASSERT_TRUE(wet && depth);
    ASSERT_NE(wet->Replace(&hair), nullptr);
    // The variant keeps the final "A" behind "Wet", and so it is still an alpha group.
    EXPECT_EQ(wet->Replace(&hair)->GetName(), u"Flver_HairIblWetA");
    EXPECT_TRUE(wet->Replace(&hair)->IsAlpha());
    EXPECT_EQ(wet->Replace(&other), &other);  // pass-through
    ASSERT_NE(depth->Replace(&water), nullptr);
    EXPECT_EQ(depth->Replace(&water)->GetName(), u"Flver_WaterLightDepth");
    EXPECT_EQ(depth->Replace(&other), nullptr);  // depth passes nothing through
    // An index outside the replacers gives null and not an error.
    EXPECT_EQ(system.GetReplacer(5), nullptr);
    // Finalize takes the replacers away, so wet and depth must not be used after it. The three
    // local groups are destroyed later still, so they must be able to leave a system that is
    // already finalized.
    system.Finalize();
    EXPECT_EQ(system.GetReplacer(0), nullptr);
}

TEST_F(ShaderSystemTest, MaterialsTakeTheKindBitAndFlagFromTheirBaseShadersInfo) {
    ZKTest::ShaderBinderWriter w;
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<Root><ShaderList>"
        "<Shader Name=\"Flver_X\" VS=\"V\" PS=\"P\" EnvLitMode=\"SH\" ClothMatching=\"1\"/>"
        "<Shader Name=\"Flver_H\" VS=\"V\" PS=\"P\" EnvLitMode=\"Hemi\"/>"
        "<Shader Name=\"Flver_G\" VS=\"V\" PS=\"P\" EnvLitMode=\"GI\" ClothMatching=\"true\"/>"
        "</ShaderList></Root>";
    w.AddEntry("Shader\\FlverShaderInfo.xml", ZKTest::Bytes(xml.begin(), xml.end()));
    Start(w);
    struct Case {
        const char* shader;
        bool kindBit, flag;
    };
    // The kind bit is set for SH and Hemi and clear for GI; the flag follows ClothMatching.
    // "Flver_XA" finds the record of "Flver_X". "Flver_Q" has no record and gets neither, although
    // a record that merely lacks a mode would decode as hemi.
    const Case cases[] = {
        {"Flver_XA", true, true}, {"Flver_H", true, false}, {"Flver_G", false, true}, {"Flver_Q", false, false}};
    for (const Case& c : cases) {
        ZKTest::MtdDescription d;
        // The material names its shader by a full source path; folder and extension have to come
        // off before the record can be found.
        d.shader = std::string("N:\\shader\\") + c.shader + ".fx";
        const auto bytes = ZKTest::WriteMtd(d);
        MaterialData* data = MaterialData::Create(&heap);
        // The test's own reference, which keeps the data alive until the Unref at the end of the
        // pass, whatever the material does with it.
        data->AddRef();
        ASSERT_TRUE(data->Parse(bytes.data(), static_cast<zk_uint32>(bytes.size()), nullptr));
        AppFlverMaterial material(&heap, ZKTX::ZKWString(u"m"));
        // Set before the material data, because the shader name in the data is looked up in this
        // system.
        material.SetShaderSystem(&system);
        material.SetMaterialData(data);
        EXPECT_EQ((material.GetFlagWord() & AppFlverMaterial::kInfoKind) != 0, c.kindBit) << c.shader;
        EXPECT_EQ(material.GetInfoFlag(), c.flag) << c.shader;
        EXPECT_EQ(material.GetFlag(6), c.flag ? 1 : 0) << c.shader;  // the info-flag byte
        // Takes the data off the material while the test still holds its own reference, so the
        // Unref below comes last.
        material.SetMaterialData(nullptr);
        data->Unref();
    }
}

}  // namespace AppFlverShaderSystemTest
