// Layout scenes: building a file's scene into a component tree, the system's scene list and its
// update and draw.
#include <gtest/gtest.h>

#include "Fixtures/FloWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureShape.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutControl.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeLayoutSceneTest {

using FeLayoutTestSupport::RecordingContext;
using FeLayoutTestSupport::SystemOnHeap;

// A part of kind 1 draws a shape. With a lookup id of 0 it is a plain image, and with any other id
// it can be found by path.
ZKTest::FloPartSpec ImagePart(zk_uint16 shape, zk_uint32 lookupId = 0) {
    ZKTest::FloPartSpec part;
    part.elementId = shape;
    part.kind = 1;
    part.lookupId = lookupId;
    return part;
}

// Scene id 1 on group 1 (two plain images, 20 frames) at (100, 50); scene 2 on group 2, whose
// image part carries lookup id 5 and holds group 3 by lookup id 7.
ZKTest::FloFileSpec TwoScenes() {
    ZKTest::FloFileSpec spec;
    spec.shapes = {{10, {ZKTest::FloQuadSpec{}}}, {11, {ZKTest::FloQuadSpec{}}}};
    spec.textures = {{"ui_frame", 8, 8}};
    ZKTest::FloGroupSpec plain;
    plain.id = 1;
    plain.frameCount = 20;
    plain.parts = {ImagePart(10), ImagePart(11)};
    ZKTest::FloGroupSpec outer;
    outer.id = 2;
    outer.frameCount = 20;
    ZKTest::FloPartSpec holder;
    // With kind 4 the element id names a group instead of a shape, so this part nests group 3.
    holder.elementId = 3;
    holder.kind = 4;
    holder.lookupId = 5;
    outer.parts = {holder, ImagePart(10)};
    ZKTest::FloGroupSpec inner;
    inner.id = 3;
    inner.frameCount = 20;
    inner.parts = {ImagePart(11, 7)};
    spec.groups = {plain, outer, inner};
    // A scene is written as id, group index, x, y. The index counts from zero, so scene 2 with
    // index 1 uses the group whose id is 2.
    spec.scenes = {{1, 0, 100, 50}, {2, 1, 0, 0}};
    return spec;
}

// Keeps a written file and its holder together. The bytes are declared first, so they exist before
// Attach uses them and outlive the holder.
struct Loaded {
    explicit Loaded(const ZKTest::FloFileSpec& spec) : bytes(ZKTest::WriteFloFile(spec)) {
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
};

TEST(FeLayoutScene, AGroupOfPlainPartsWithoutEventsMakesNoTimeline) {
    SystemOnHeap system;
    ZKTest::FloFileSpec spec = TwoScenes();
    for (const bool events : {false, true}) {
        // The presence of an event table is the one difference between the two rounds, so it alone
        // decides whether a timeline is made.
        spec.groups[0].hasEvents = events;
        Loaded loaded(spec);
        FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&loaded.file, 1, 0x11, 0);
        ASSERT_NE(scene, nullptr);
        FeComponentScene* root = scene->GetRoot();
        float x, y;
        root->GetPosition(x, y);
        EXPECT_EQ(x, 100.0f);
        EXPECT_EQ(y, 50.0f);
        FeComponentLinked* first = root->GetFirstChild();
        if (!events) {
            // Without a timeline in between, the two images are direct children of the root.
            EXPECT_EQ(root->GetChildCount(), 2u);
            EXPECT_NE(dynamic_cast<FeComponentTextureShape*>(first), nullptr);
        } else {
            EXPECT_EQ(root->GetChildCount(), 1u);
            auto* sprite = dynamic_cast<FeComponentSprite*>(first);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->GetChildCount(), 2u);  // plain parts hang in the timeline directly
            // The fit flags given to CreateScene reach the timeline unchanged.
            EXPECT_EQ(sprite->GetFitFlags(), 0x11);
        }
        // The scene was built on this round's Loaded, which goes away at the end of the loop body,
        // so it is destroyed first.
        FeLayoutSystem::DestroyScene(scene);
    }
}

TEST(FeLayoutScene, HandlesCountFromZeroPerBuildAndPathsFindParts) {
    SystemOnHeap system;
    Loaded loaded(TwoScenes());
    // The second round must give the same handles as the first, which shows that numbering
    // restarts with each build.
    for (int round = 0; round < 2; ++round) {
        FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&loaded.file, 2, 0, 0);
        ASSERT_NE(scene, nullptr);
        FeComponentScene* root = scene->GetRoot();
        // Handles go up in steps of 0x10000 in the order the components are made, the root being
        // the first.
        EXPECT_EQ(root->GetHandle(), 0x10000u);
        auto* sprite = dynamic_cast<FeComponentSprite*>(root->GetFirstChild());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetHandle(), 0x20000u);
        // Object 5 (0x30000) holds group 3's timeline (0x40000), its object 7 (0x50000) and its
        // image (0x60000); then the outer group's plain image.
        FeComponentLinked* five = scene->FindComponent(5);
        ASSERT_NE(dynamic_cast<FeComponentObject*>(five), nullptr);
        EXPECT_EQ(five->GetHandle(), 0x30000u);
        FeComponentLinked* seven = scene->FindComponent(5, 7);
        ASSERT_NE(seven, nullptr);
        EXPECT_EQ(seven->GetHandle(), 0x50000u);
        // A zero after the first id ends the path, so the search stops at object 5 and does not go
        // on to 7.
        const zk_uint32 stopsEarly[] = {5, 0, 7};
        EXPECT_EQ(scene->FindComponentByPath(stopsEarly, 3), five);
        EXPECT_EQ(scene->FindComponent(0), root);
        // Id 7 exists, but inside object 5. A search from the root does not descend into another
        // object's parts.
        EXPECT_EQ(scene->FindComponent(7), nullptr);
        EXPECT_EQ(sprite->GetNext(), nullptr);
        // Seven components: the root, the outer timeline, object 5, the inner timeline, object 7
        // and its image, and the outer plain image, whose handle would be 0x70000.
        EXPECT_EQ(scene->GetControl()->GetComponentCount(), 7u);
        FeLayoutSystem::DestroyScene(scene);
    }
}

TEST(FeLayoutScene, SetTextPathEndsBeforeTheFirstZero) {
    // The remaining entries are zero. Collection stops at the third id, so the 9 after it is not
    // copied.
    const zk_uint32 ids[10] = {3, 7, 0, 9};
    zk_uint32 path[10];
    ASSERT_EQ(FeLayoutScene::CollectPath(ids, path), 2u);
    EXPECT_EQ(path[0], 3u);
    EXPECT_EQ(path[1], 7u);
    const zk_uint32 zeroFirst[10] = {0, 4};
    // Ids 0 and 4 are both taken before the next zero ends the path, hence 2.
    EXPECT_EQ(FeLayoutScene::CollectPath(zeroFirst, path), 2u);  // the first id counts even when 0
}

// A scene that cannot be built leaves neither a scene in the list nor a block on the heap: an
// unknown id, a missing element, a file that is not loaded, and every allocation failing in turn.
TEST(FeLayoutScene, ABuildThatFailsLeavesNothingBehind) {
    SystemOnHeap system;
    Loaded loaded(TwoScenes());
    ZKTest::FloFileSpec missing = TwoScenes();
    // The missing shape belongs to the nested group 3, so the build of scene 2 fails after outer
    // components have already been made and must take those back.
    missing.groups[2].parts[0].elementId = 99;
    Loaded broken(missing);
    // Scene 1's group offset outside the group region: the scene has no group.
    ZKTest::FloLayout at;
    std::vector<zk_uint8> strayBytes = ZKTest::WriteFloFile(TwoScenes(), &at);
    // Overwrites the little-endian group offset, bytes 8 to 11 of the scene record, with the value
    // 4.
    strayBytes[at.scenes[0] + 8] = 4;
    strayBytes[at.scenes[0] + 9] = strayBytes[at.scenes[0] + 10] = strayBytes[at.scenes[0] + 11] = 0;
    FeLayoutFile stray;
    ASSERT_TRUE(stray.Attach(strayBytes.data(), static_cast<zk_uint32>(strayBytes.size())));
    FeLayoutFile empty;
    // This scene stays in the list throughout, so the checks at the end can tell whether a failed
    // build disturbed its neighbours.
    FeLayoutSceneLinked* kept = FeLayoutSystem::CreateScene(&loaded.file, 1, 0, 0);
    ASSERT_NE(kept, nullptr);
    // A heap apart from the system's, so its block count reflects just the builds that are given
    // the failing allocator.
    ZKTest::BufferHeap heap(1 << 18);
    FeLayoutTestSupport::FailingAllocator failing(heap.get());
    const zk_uint32 blocks = heap->GetAllocatedBlockCount();

    EXPECT_EQ(FeLayoutSystem::CreateScene(&loaded.file, 3, 0, 0, &failing), nullptr);
    EXPECT_EQ(FeLayoutSystem::CreateScene(&broken.file, 2, 0, 0, &failing), nullptr);
    EXPECT_EQ(FeLayoutSystem::CreateScene(&empty, 1, 0, 0, &failing), nullptr);
    EXPECT_EQ(FeLayoutSystem::CreateScene(&stray, 1, 0, 0, &failing), nullptr);
    // Built without the failing allocator, so it does not touch the counted heap. It stays alive
    // and is the second scene counted at the end.
    EXPECT_NE(FeLayoutSystem::CreateScene(&stray, 2, 0, 0), nullptr);  // the other scene is sound
    EXPECT_EQ(FeLayoutSystem::CreateScene(nullptr, 1, 0, 0, &failing), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);

    // The budget is the number of allocations that succeed before one fails. It rises by one per
    // round, so the failure moves through the build step by step until a build gets through.
    failing.budget = 0;
    int built = 0;
    for (; failing.budget < 64; ++failing.budget) {
        // Allocations used are counted afresh for each attempt; otherwise the earlier rounds would
        // eat into the budget.
        failing.taken = 0;
        FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&loaded.file, 2, 0, 0, &failing);
        if (scene != nullptr) {
            ++built;
            FeLayoutSystem::DestroyScene(scene);
            break;
        }
        // Whatever was made before the failure must have been returned, and the budget is printed
        // to show where it leaked.
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks) << failing.budget;
    }
    // Exactly one build succeeded, so the loop ended by its break and not at the limit of 64.
    EXPECT_EQ(built, 1);
    // A build that needs more than five allocations has really been interrupted at several points,
    // so the loop did test something.
    EXPECT_GT(failing.budget, 5);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
    // The two scenes are the kept one and scene 2 of the stray file; no failed build is linked in.
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 2u);
    EXPECT_EQ(FeLayoutSystem::GetFirstScene(), kept);
}

TEST(FeLayoutScene, ScenesDrawByPriorityAndOnlyWhileNotSuppressed) {
    SystemOnHeap system;
    ZKTest::FloFileSpec spec;
    spec.shapes = {{10, {ZKTest::FloQuadSpec{}}}};
    // Each scene's group has an event table, so it is a timeline that names itself when drawn.
    for (zk_uint16 id = 1; id <= 3; ++id) {
        ZKTest::FloGroupSpec group;
        group.id = id;
        group.hasEvents = true;
        group.parts = {ImagePart(10)};
        spec.groups.push_back(group);
        spec.scenes.push_back({id, static_cast<zk_uint32>(id - 1), 0, 0});
    }
    Loaded loaded(spec);
    // The last argument is the priority. Lower values come first and equal ones keep the order of
    // creation, so the list runs c (1), a (5), b (5).
    FeLayoutSceneLinked* a = FeLayoutSystem::CreateScene(&loaded.file, 1, 0, 5);
    FeLayoutSceneLinked* b = FeLayoutSystem::CreateScene(&loaded.file, 2, 0, 5);
    FeLayoutSceneLinked* c = FeLayoutSystem::CreateScene(&loaded.file, 3, 0, 1);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(FeLayoutSystem::GetFirstScene(), c);
    EXPECT_EQ(c->GetNext(), a);
    EXPECT_EQ(a->GetNext(), b);
    for (FeLayoutSceneLinked* s : {a, b, c}) EXPECT_TRUE(s->Start());

    RecordingContext context;
    // A positive suppression keeps a scene from drawing; the negative value on a does not.
    b->SetDrawSuppression(1);
    a->SetDrawSuppression(-1);
    FeLayoutSystem::DrawScenes(context);
    // c draws group 3 and then a draws group 1, each once per pass. The suppressed b still
    // contributes its "frame" and "reset", with nothing between them.
    const std::vector<std::string> expected = {"frame", "+group3", "-group3", "reset", "+group3", "-group3",
                                               "frame", "+group1", "-group1", "reset", "+group1", "-group1",
                                               "frame", "reset"};
    EXPECT_EQ(context.log, expected);
    // The render context is set only for the duration of DrawScenes.
    EXPECT_EQ(FeLayoutSystem::GetCurrentRenderContext(), nullptr);

    // The clone takes over b's suppression and is linked right after it, since its priority is the
    // same.
    FeLayoutSceneLinked* clone = FeLayoutSystem::CloneScene(b, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetDrawSuppression(), 1);
    EXPECT_EQ(b->GetNext(), clone);
    FeLayoutSceneLinked stranger;
    // This scene lives on the stack and was not linked in, so the call must neither free it nor
    // change the count of a, b, c and the clone.
    FeLayoutSystem::DestroyScene(&stranger);  // not in the list: left alone
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 4u);
    FeLayoutSystem::DestroyScene(c);
    EXPECT_EQ(FeLayoutSystem::GetFirstScene(), a);
    // Removing the head must also clear the back link of the scene that takes its place.
    EXPECT_EQ(a->GetPrevious(), nullptr);
    FeLayoutSystem::DestroyAllScenes();
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
}

TEST(FeLayoutScene, ThirtyFramesASecondFedASixtiethAdvanceHalfAFrame) {
    SystemOnHeap system;
    ZKTest::FloFileSpec spec = TwoScenes();
    spec.framesPerSecond = 30;
    // The event table makes the root's first child a timeline; otherwise it would be an image.
    spec.groups[0].hasEvents = true;
    Loaded loaded(spec);
    FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&loaded.file, 1, 0, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->GetControl()->GetFrameTime(), 1.0f / 30.0f);
    FeComponentLinked* sprite = scene->GetRoot()->GetFirstChild();
    // At 30 frames a second, 1/60 s is (1/60) / (1/30) = 0.5 frames.
    FeLayoutSystem::UpdateScenes(1.0f / 60.0f);
    EXPECT_EQ(sprite->GetFrame(), 0.0f);  // not started: not updated
    ASSERT_TRUE(scene->Start());
    // Starting puts the timeline on frame 1, where frame numbers begin, so the next update gives
    // 1.5.
    EXPECT_EQ(sprite->GetFrame(), 1.0f);
    FeLayoutSystem::UpdateScenes(1.0f / 60.0f);
    EXPECT_NEAR(sprite->GetFrame(), 1.5f, 1e-5f);
    ASSERT_TRUE(scene->Stop());
    // Stopping rewinds to frame 1, and the full second fed in below, worth 30 frames, does not
    // move it.
    EXPECT_EQ(sprite->GetFrame(), 1.0f);
    EXPECT_FALSE(sprite->IsPlaying());
    FeLayoutSystem::UpdateScenes(1.0f);
    EXPECT_EQ(sprite->GetFrame(), 1.0f);
}

// A pack's textures go into the layout system's container under their own names, and a scene
// built afterwards finds them by its texture records' names, case ignored.
TEST(FeLayoutScene, TexturePacksAreFoundByNameWhenASceneIsBuilt) {
    TextureTestSupport::FakeDrawSystem draw;
    SetDrawSystem(&draw);
    {
        SystemOnHeap system;
        Loaded loaded(TwoScenes());
        FeLayoutSceneLinked* before = FeLayoutSystem::CreateScene(&loaded.file, 1, 0, 0);
        ASSERT_NE(before, nullptr);
        ASSERT_EQ(before->GetControl()->GetTextureEntryCount(), 1u);
        // The file's texture record has an entry even though nothing by that name is loaded. The
        // entry is valid but has no texture found.
        EXPECT_EQ(before->GetControl()->GetTextureEntry(0)->found, nullptr);
        EXPECT_EQ(before->GetControl()->GetTextureEntry(0)->valid, 1);

        // The pack spells the name "UI_Frame" and the file "ui_frame", so a match depends on case
        // being ignored.
        const ZKTest::Bytes pack = ZKTest::MakeSingleTpf("UI_Frame");
        EXPECT_TRUE(FeLayoutSystem::AddTexturePack(pack.data(), static_cast<zk_uint32>(pack.size())));
        // The same pack cut off after 8 bytes is refused.
        EXPECT_FALSE(FeLayoutSystem::AddTexturePack(pack.data(), 8));
        FeLayoutSceneLinked* after = FeLayoutSystem::CreateScene(&loaded.file, 1, 0, 0);
        ASSERT_NE(after, nullptr);
        Texture* texture = FeLayoutSystem::GetTextureContainer()->FindTexture(u"UI_Frame");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(after->GetControl()->GetTextureEntry(0)->found, texture);
        // Removal ignores case as well, and the container is empty afterwards.
        FeLayoutSystem::RemoveTexture(u"ui_frame");
        EXPECT_EQ(FeLayoutSystem::GetTextureContainer()->GetTextureCount(), 0u);
    }
    EXPECT_FALSE(FeLayoutSystem::AddTexturePack(nullptr, 0));  // no system
    SetDrawSystem(nullptr);
}

}  // namespace FeLayoutSceneTest

namespace FeLayoutSceneTest {

// The fuzz seeds: the sound file builds both scenes; a group that holds itself fails at the
// nesting limit without leaving anything.
TEST(FeLayoutScene, SeedLayoutsBuildOrFailCleanly) {
    SystemOnHeap system;
    // Seeds not named in the checks below are just attached, which must simply return.
    for (auto& [name, bytes] : ZKTest::FloSeedFiles()) {
        FeLayoutFile file;
        const bool attached = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        if (name == "layout.flo" || name == "recursive.flo") {
            ASSERT_TRUE(attached) << name;
            const bool sound = name == "layout.flo";
            FeLayoutSceneLinked* first = FeLayoutSystem::CreateScene(&file, 1, 0, 0);
            // Scene 1 is the one whose group holds itself in the recursive file; scene 2 builds
            // from both files.
            EXPECT_EQ(first != nullptr, sound) << name;
            EXPECT_NE(FeLayoutSystem::CreateScene(&file, 2, 0, 0), nullptr) << name;
            if (sound) {
                ASSERT_TRUE(first->Start());
                FeLayoutSystem::UpdateScenes(0.5f);
                // The goto at frame 10 went back to frame 1 and the play beside it resumed there.
                EXPECT_TRUE(first->IsPlayingLabel(101));
                EXPECT_LT(first->GetRoot()->GetFrame(), 11.0f);
                EXPECT_NE(first->FindComponent(5), nullptr);
            }
            // The file holder is local to this iteration, so the scenes built on it are destroyed
            // before it goes.
            FeLayoutSystem::DestroyAllScenes();
        }
        // These three carry the header faults that Attach turns down: an old version, byte 0x34
        // set and a frame rate of zero.
        if (name == "old_version.flo" || name == "byte34.flo" || name == "no_frame_rate.flo") {
            EXPECT_FALSE(attached) << name;
        }
    }
}

}  // namespace FeLayoutSceneTest
