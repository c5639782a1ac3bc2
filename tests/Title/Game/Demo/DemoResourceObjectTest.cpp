/*
 * Feeds hand-built binders to a DemoResourceObject and checks what it keeps: the first entry with
 * a timeline's extension, and the container made from the animation entry. The bytes go in through
 * OnFileRead, which returns false for a binder without a timeline and for bytes that are no whole
 * binder. A refused read leaves neither timeline nor animations behind, and Release drops both.
 */
#include "Title/Source/Game/Demo/DemoResourceObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MqbWriter.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"

namespace DemoResourceObjectTest {

using ZKTest::Bytes;

// One skeleton, one clip and one binding that ties them by the name actorA; the container counts
// this as one animation.
Bytes Animation() {
    ZKTest::PackfileAnimationFile file;
    file.skeletons.push_back(ZKTest::MakeChainSkeleton("actorA", 2));
    file.clips.push_back(ZKTest::MakeTwoKeyClip(2, 1.0f, 0.0f));
    file.bindings.push_back({0, "actorA", {0, 1}});
    return ZKTest::WriteAnimationPackfile(file);
}

Bytes SceneBinder(const std::vector<std::pair<std::string, Bytes>>& entries) {
    ZKTest::Binder4Writer writer;
    for (const auto& [name, bytes] : entries) writer.AddEntry(name, bytes);
    return writer.Build().bytes;
}

TEST(DemoResourceObject, TakesTheFirstTimelineOfAnyCaseAndTheAnimations) {
    RegisterTitleDemoModule();
    DemoResourceObject object(u"map:/model/scn/scn000100.scnbnd", ZKKR::GetDefaultHeap());
    EXPECT_STREQ(object.GetRuntimeClass()->GetName(), "DemoResourceObject");
    const Bytes first = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, false, false));
    const Bytes second = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(141, false, false));
    // The text entry is passed over, and the upper-case .MQB wins by its place in the binder. The
    // two timelines come from different specs (148 and 141), so comparing size and bytes shows
    // which one was taken.
    Bytes binder = SceneBinder({{"scn\\notes.txt", {1, 2, 3}},
                                {"scn\\scn000100.MQB", first},
                                {"scn\\other.mqb", second},
                                {"cut0100_a0001.hkx", Animation()}});
    ASSERT_TRUE(object.OnFileRead(binder.data(), static_cast<zk_uint32>(binder.size())));
    EXPECT_EQ(object.GetBinderSize(), binder.size());
    ASSERT_EQ(object.GetMqbSize(), first.size());
    EXPECT_EQ(std::memcmp(object.GetMqbData(), first.data(), first.size()), 0);
    ASSERT_NE(object.GetAnimations(), nullptr);
    EXPECT_EQ(object.GetAnimations()->GetAnimationCount(), 1);
    object.Release();
    EXPECT_EQ(object.GetMqbData(), nullptr);
    EXPECT_EQ(object.GetAnimations(), nullptr);
}

TEST(DemoResourceObject, ABinderWithoutATimelineFails) {
    DemoResourceObject object(u"map:/model/scn/scn000101.scnbnd", ZKKR::GetDefaultHeap());
    // This name contains .mqb but ends in .txt, so it is no timeline. The good animation beside it
    // must not be kept either.
    Bytes binder = SceneBinder({{"scn000101.mqb.txt", {1}}, {"cut0100_a0001.hkx", Animation()}});
    EXPECT_FALSE(object.OnFileRead(binder.data(), static_cast<zk_uint32>(binder.size())));
    EXPECT_EQ(object.GetMqbData(), nullptr);
    EXPECT_EQ(object.GetAnimations(), nullptr);
    // The magic is right, but six bytes end inside the header.
    Bytes junk = {'B', 'N', 'D', '4', 0, 0};
    EXPECT_FALSE(object.OnFileRead(junk.data(), static_cast<zk_uint32>(junk.size())));
    EXPECT_FALSE(object.OnFileRead(nullptr, 0));
    EXPECT_TRUE(DemoResourceObject::IsMqbName(u"a.MqB", 5));
    EXPECT_FALSE(DemoResourceObject::IsMqbName(u"mqb", 3));
}

}  // namespace DemoResourceObjectTest
