// Timelines and their parts: labels, frame ranges, wrapping, frame events and the key track.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Fixtures/FloWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentSprite.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeComponentTimelineTest {

using FeLayoutTestSupport::RecordingContext;
using FeLayoutTestSupport::SystemOnHeap;

// Stands in for a drawable child. It counts the updates and draws that reach it and keeps the last
// parent matrix, so a test can tell whether a timeline or part passed a call on and with which
// transform.
class Leaf : public FeComponentLinked {
public:
    void Update(float frames, zk_uint8, const FeMatrix34& parent) override {
        ++updates;
        lastFrames = frames;
        lastParent = parent;
    }
    void DrawShapes() override { ++draws; }
    int updates = 0, draws = 0;
    float lastFrames = 0;
    FeMatrix34 lastParent{};
};

// Writes a one-group file into memory, attaches it and sets up a sprite directly on group 0, with
// no scene or layout system. Members are destroyed in reverse order, so the sprite goes before the
// file, bytes and heap it was set up from; keep the declarations in this order.
struct OneGroup {
    explicit OneGroup(const ZKTest::FloGroupSpec& group) {
        ZKTest::FloFileSpec spec;
        spec.groups = {group};
        bytes = ZKTest::WriteFloFile(spec);
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        EXPECT_TRUE(sprite.Initialize(heap.get(), &file, file.GetGroup(0)));
    }
    // Children here belong to the test, often on its stack, so they are unlinked rather than
    // freed. This body runs before the sprite member is destroyed.
    ~OneGroup() {
        while (FeComponentLinked* c = sprite.GetFirstChild()) sprite.RemoveChild(c);
    }
    const zk_uint8* Part(zk_uint32 i) const { return file.GetPart(i); }
    ZKTest::BufferHeap heap{1 << 16};
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeComponentSprite sprite;
};

ZKTest::FloGroupSpec Group(zk_uint32 frames, std::vector<ZKTest::FloEventSpec> events = {}, zk_uint32 parts = 1) {
    ZKTest::FloGroupSpec group;
    group.id = 4;
    group.frameCount = frames;
    // Read before the move on the next line, which may leave events empty. A group given no events
    // is written without an event table.
    group.hasEvents = !events.empty();
    group.events = std::move(events);
    group.parts.resize(parts);
    return group;
}

// Flags of 0 and an identity parent leave the frame count as the one thing that varies between
// calls.
void Advance(FeComponentSprite& sprite, float frames) { sprite.Update(frames, 0, FeMatrix34::Identity()); }

TEST(FeComponentTimeline, LabelsNameTheirFrameRanges) {
    ZKTest::FloGroupSpec group = Group(30);
    group.hasLabels = true;
    group.labels = {{101, 1}, {102, 11}, {103, 21}};
    OneGroup g(group);
    FeComponentSprite& s = g.sprite;
    // A label ends one frame before the next one starts: 11 - 1 = 10, and 21 - 1 = 20 below.
    EXPECT_EQ(s.GetLabelEndFrame(101), 10.0f);
    EXPECT_EQ(s.GetLabelEndFrame(102), 20.0f);
    // The last label has no successor, so its end reads as its own start, 21. The unknown id 999
    // gives the same value.
    EXPECT_EQ(s.GetLabelEndFrame(103), 21.0f);
    EXPECT_EQ(s.GetLabelEndFrame(999), 21.0f);
    EXPECT_EQ(s.GetLabelLength(101), 9.0f);
    // The length of the last label is taken from the frame count instead, 30 - 21 = 9, although
    // its end frame reads as 21.
    EXPECT_EQ(s.GetLabelLength(103), 9.0f);
    EXPECT_EQ(s.GetLabelStartFrame(102), 11.0f);

    // The offset is added to the label's start: 11 + 2 = 13.
    s.PlayLabel(102, false, 2.0f);
    EXPECT_EQ(s.GetFrame(), 13.0f);
    // Starts at 9 so that the value written back is visible. It becomes 1, matching the one label,
    // 101, that lies before 102.
    zk_uint32 skipped = 9;
    EXPECT_EQ(s.GetCurrentLabel(&skipped), 102u);
    EXPECT_EQ(skipped, 1u);
    EXPECT_TRUE(s.IsPlayingLabel(102));
    // The second argument stops the timeline at the label. Being inside the label's range is then
    // not enough for IsPlayingLabel.
    s.PlayLabel(103, true, 0.0f);
    EXPECT_FALSE(s.IsPlayingLabel(103));
    s.PlayLabel(555, false, 0.0f);  // no such label: untouched
    EXPECT_EQ(s.GetFrame(), 21.0f);
    EXPECT_FALSE(s.IsPlaying());
}

TEST(FeComponentTimeline, AChildExistsOnlyWithinItsFrameRange) {
    Leaf leaf;  // outlives the timeline, which lets go of it at its end
    OneGroup g(Group(20));
    // The range is half open: frame 5 is in, 8.5 is still in and 9 is out.
    g.sprite.RegisterChild(&leaf, 5, 9, 0);
    for (const bool stopped : {true, false}) {
        // The steps enter the range, leave it at 9, come back by a backward jump to 8 and then set
        // the same frame again, which must not add a second copy of the child.
        for (const float frame : {4.0f, 5.0f, 8.5f, 9.0f, 8.0f, 8.0f}) {
            const int updates = leaf.updates, draws = leaf.draws;
            g.sprite.SetFrame(frame, stopped);
            // Advancing by zero frames updates the children while the timeline stays on the frame
            // just set, even when it is playing.
            Advance(g.sprite, 0.0f);
            g.sprite.DrawShapes();
            const int expected = frame >= 5.0f && frame < 9.0f ? 1 : 0;
            EXPECT_EQ(leaf.updates - updates, expected) << frame << " stopped " << stopped;
            EXPECT_EQ(leaf.draws - draws, expected) << frame << " stopped " << stopped;
        }
    }
}

TEST(FeComponentTimeline, FramesWrapOrStopAtTheEnd) {
    {
        // An event at frame 2 lies in the stretch the wrapped run crosses. It must disturb neither
        // the frame nor the play state.
        std::vector<ZKTest::FloEventSpec> events = {{20, 2, 0}};
        OneGroup g(Group(10, events));
        g.sprite.SetFrame(1.0f, false);
        // 1 + 11.5 = 12.5 is past the ten frames, so ten are taken off and 2.5 remains.
        Advance(g.sprite, 11.5f);
        EXPECT_FLOAT_EQ(g.sprite.GetFrame(), 2.5f);
        EXPECT_TRUE(g.sprite.IsPlaying());
    }
    {
        OneGroup g(Group(10));
        // Without looping, 9 + 3 = 12 is held at the last frame, 10. The timeline still reports
        // that it is playing, so reaching the end is not the same as a stop event.
        g.sprite.SetLoop(false);
        g.sprite.SetFrame(9.0f, false);
        Advance(g.sprite, 3.0f);
        EXPECT_EQ(g.sprite.GetFrame(), 10.0f);
        EXPECT_TRUE(g.sprite.IsPlaying());
    }
    {
        // No frames at all counts as one: the wrap ends, and a one-frame timeline does not advance.
        OneGroup g(Group(0));
        EXPECT_EQ(g.sprite.GetFrameCount(), 1u);
        // A float this large does not change when 1 is subtracted from it, so a wrap by plain
        // repeated subtraction would not finish. The test passes by returning with a frame no
        // higher than 1.
        g.sprite.SetFrame(1.0e30f, false);
        Advance(g.sprite, 5.0f);
        EXPECT_LE(g.sprite.GetFrame(), 1.0f);
    }
}

// Kept at namespace scope because the callback is a plain function that receives just the value.
// Clear it before a run that inspects it.
std::vector<zk_int64> g_notified;
void Notified(zk_int64 value) { g_notified.push_back(value); }

TEST(FeComponentTimeline, FrameEventsStopJumpResumeAndNotify) {
    {
        // An event is written as type, frame, argument. Type 1 stops the timeline on its own
        // frame: 1 + 6 would reach 7, but the run ends at 5 and the rest is dropped.
        OneGroup g(Group(30, {{1, 5, 0}}));
        g.sprite.SetFrame(1.0f, false);
        Advance(g.sprite, 6.0f);
        EXPECT_EQ(g.sprite.GetFrame(), 5.0f);
        EXPECT_FALSE(g.sprite.IsPlaying());
        Advance(g.sprite, 6.0f);
        EXPECT_EQ(g.sprite.GetFrame(), 5.0f);
    }
    {
        // Type 3 is a goto whose argument counts from zero, so 9 lands on frame 10. On its own it
        // also leaves the timeline stopped.
        OneGroup g(Group(30, {{3, 20, 9}}));
        g.sprite.SetFrame(19.5f, false);
        Advance(g.sprite, 1.0f);
        EXPECT_EQ(g.sprite.GetFrame(), 10.0f);
        EXPECT_FALSE(g.sprite.IsPlaying());
    }
    {
        // The play event resumes at the goto's target plus the fraction carried past the event.
        OneGroup g(Group(30, {{3, 20, 9}, {6, 20, 0}}));
        g.sprite.SetFrame(19.5f, false);
        // 19.5 + 2 = 21.5 is 1.5 past the event, yet just the fraction 0.5 is carried over, giving
        // 10.5.
        Advance(g.sprite, 2.0f);
        EXPECT_FLOAT_EQ(g.sprite.GetFrame(), 10.5f);
        EXPECT_TRUE(g.sprite.IsPlaying());
    }
    {
        // A goto at frame 0 does not subtract 0 for ever.
        OneGroup g(Group(30, {{3, 0, 5}}));
        g.sprite.SetFrame(0.0f, false);
        // Stepping to frame 1 in between makes the last call a real move back onto the event's
        // frame. The goto then lands on 5 + 1 = 6.
        g.sprite.SetFrame(1.0f, false);
        g.sprite.SetFrame(0.0f, false);
        EXPECT_EQ(g.sprite.GetFrame(), 6.0f);
        EXPECT_FALSE(g.sprite.IsPlaying());
    }
    {
        // Type 20 reports its argument through the callback, and the negative value checks that
        // the sign survives. Type 30 with argument 1 shows up as bit 0 of the inherited flags, and
        // the type 99999 event beside it has no visible effect.
        OneGroup g(Group(30, {{20, 3, -2}, {30, 4, 1}, {99999, 4, 1}}));
        g.sprite.SetFrame(1.0f, false);
        g_notified.clear();
        Advance(g.sprite, 3.0f);  // no system: no callback
        EXPECT_TRUE(g_notified.empty());
        EXPECT_EQ(g.sprite.GetInheritedFlags() & 1u, 1u);
        SystemOnHeap system(&Notified);
        // Rewinding makes the run cross the same events again, this time with a callback
        // installed. 1 + 3 = 4, so events on the frame landed on are included.
        g.sprite.SetFrame(1.0f, false);
        Advance(g.sprite, 3.0f);
        EXPECT_EQ(g_notified, (std::vector<zk_int64>{-2}));
    }
}

// A file with one timeline (group 1, 30 frames, with an event table) whose part carries lookup
// id 5, the keys given, and holds shape 10.
struct PartScene {
    explicit PartScene(const ZKTest::FloPartSpec& part, zk_uint32 frames = 30) {
        ZKTest::FloFileSpec spec;
        spec.shapes = {{10, {ZKTest::FloQuadSpec{}}}};
        // The event gives the group an event table, so the scene gets a timeline as the root's
        // first child, which the cast to FeComponentSprite below relies on. The default parts are
        // left out because the given part replaces them.
        ZKTest::FloGroupSpec group = Group(frames, {{99, 29, 0}}, 0);
        group.id = 1;
        group.parts = {part};
        spec.groups = {group};
        spec.scenes = {{1, 0, 0, 0}};
        bytes = ZKTest::WriteFloFile(spec);
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 1, 0, 0);
        EXPECT_NE(scene, nullptr);
        object = dynamic_cast<FeComponentObject*>(scene->FindComponent(5));
        sprite = dynamic_cast<FeComponentSprite*>(scene->GetRoot()->GetFirstChild());
        EXPECT_TRUE(object != nullptr && sprite != nullptr);
        // Taken from the system's allocator rather than the stack, because it stays in the scene's
        // tree and is not removed by this struct.
        leaf = new (FeLayoutSystem::GetAllocator()) Leaf();
        object->AddChild(leaf);
        // Comes after the leaf is attached; a scene that has not been started does not update its
        // children.
        scene->Start();
    }
    // Stops the timeline at frame and updates the scene.
    void At(float frame) {
        sprite->SetFrame(frame, true);
        // Zero frames apply the keys for the frame just set without moving past it.
        scene->GetRoot()->Update(0.0f, 0, FeMatrix34::Identity());
    }
    SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    // These are plain pointers into the scene's tree; this struct frees none of them.
    FeLayoutSceneLinked* scene = nullptr;
    FeComponentObject* object = nullptr;
    FeComponentSprite* sprite = nullptr;
    Leaf* leaf = nullptr;
};

// The ids must agree with PartScene: 10 is the shape it writes and 5 is the id it looks the object
// up by.
ZKTest::FloPartSpec Part(std::vector<ZKTest::FloKeySpec> keys) {
    ZKTest::FloPartSpec part;
    part.elementId = 10;
    part.lookupId = 5;
    part.keys = std::move(keys);
    return part;
}

TEST(FeComponentTimeline, APartHasNoKeyBeforeItsStartAndDrawsNothingThen) {
    ZKTest::FloKeySpec key;
    key.frame = 3;
    // An alpha of 128 makes the part push its alpha, so "+alpha" in the log shows that the part
    // was drawn.
    key.multiply[3] = 128;
    ZKTest::FloPartSpec part = Part({key});
    part.startFrame = 3;
    PartScene s(part);
    RecordingContext context;
    s.At(2.5f);
    // -1 stands for no current key. The leaf count below also covers the scene's start, so nothing
    // reached the leaf before frame 3.
    EXPECT_EQ(s.object->GetCurrentKey(), -1);
    EXPECT_EQ(s.leaf->updates, 0);
    FeLayoutSystem::DrawScenes(context);
    EXPECT_EQ(s.leaf->draws, 0);
    EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "+alpha"), 0);

    s.At(3.0f);
    EXPECT_EQ(s.object->GetCurrentKey(), 0);
    EXPECT_EQ(s.leaf->updates, 1);
    FeLayoutSystem::DrawScenes(context);
    EXPECT_EQ(s.leaf->draws, 1);
    EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "+alpha"), 2);  // shape and text pass
}

TEST(FeComponentTimeline, AnimatedPartsInterpolateTheirKeys) {
    ZKTest::FloKeySpec first, second;
    first.frame = 10;
    first.tx = 10, first.ty = 20, first.m00 = 1, first.m11 = 2, first.m10 = 0, first.m01 = 0.5f;
    first.multiply[3] = 100;
    second.frame = 20;
    second.tx = 30, second.ty = 40, second.m00 = 3, second.m11 = 4, second.m10 = 1, second.m01 = 1.5f;
    second.multiply[3] = 200;
    PartScene s(Part({first, second}));
    // Bit 0 of the timeline's inherited flags turns interpolation between keys on; the end of this
    // test clears it.
    s.sprite->SetInheritedFlags(1);
    // Frame 15 is halfway from 10 to 20, so each matrix entry is the mean of its two keys, for
    // example x = 10 + 0.5 * (30 - 10) = 20.
    s.At(15.0f);
    const FeMatrix34& w = s.object->GetWorldMatrix();
    EXPECT_FLOAT_EQ(w.m[0][3], 20.0f);
    EXPECT_FLOAT_EQ(w.m[1][3], 30.0f);
    EXPECT_FLOAT_EQ(w.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(w.m[1][1], 3.0f);
    EXPECT_FLOAT_EQ(w.m[1][0], 0.5f);
    EXPECT_FLOAT_EQ(w.m[0][1], 1.0f);
    EXPECT_EQ(s.object->GetAlpha(), 150);
    // The matrix follows the frame, x = 10 + 0.2 * 20 = 14, while alpha stays at (100 + 200) / 2 =
    // 150 instead of the 120 a linear blend would give.
    s.At(12.0f);
    EXPECT_EQ(s.object->GetAlpha(), 150);  // the mean whatever the frame
    EXPECT_FLOAT_EQ(s.object->GetWorldMatrix().m[0][3], 14.0f);

    s.sprite->SetInheritedFlags(0);
    // With the bit cleared, the key at frame 10 holds until the next one, so frame 16 shows its
    // values unblended.
    s.At(16.0f);
    EXPECT_EQ(s.object->GetAlpha(), 100);
    EXPECT_FLOAT_EQ(s.object->GetWorldMatrix().m[0][3], 10.0f);
}

TEST(FeComponentTimeline, KeysMoveTheirChildrenAndOverridesReplaceThem) {
    ZKTest::FloKeySpec moved;
    moved.tx = 7;
    moved.ty = 9;
    PartScene s(Part({moved}));
    FeMatrix34 origin = FeMatrix34::Identity();
    origin.m[0][3] = 100;
    s.scene->GetRoot()->SetLocalMatrix(origin, true);
    s.At(1.0f);
    // The child receives root times key: 100 + 7 = 107 across and 0 + 9 = 9 down.
    EXPECT_EQ(s.leaf->lastParent.m[0][3], 107.0f);
    EXPECT_EQ(s.leaf->lastParent.m[1][3], 9.0f);
    float x, y;
    // The base position is the key's own offset, without the root's 100.
    s.object->GetBasePosition(x, y);
    EXPECT_EQ(x, 7.0f);

    FeMatrix34 local = FeMatrix34::Identity();
    local.m[0][3] = 1;
    local.m[1][3] = 2;
    // The override takes the place of the key's offset instead of adding to it: 100 + 1 = 101, not
    // 108. It is still in force when the timeline is set to another frame.
    s.object->SetLocalMatrix(local, true);
    s.At(2.0f);
    EXPECT_EQ(s.leaf->lastParent.m[0][3], 101.0f);
    EXPECT_EQ(s.leaf->lastParent.m[1][3], 2.0f);
}

TEST(FeComponentTimeline, PartsPushTheirColourAlphaAndBlendAroundTheirChildren) {
    ZKTest::FloKeySpec key;
    key.flags = 0x100 | 2;  // colour pair, blend mode 2
    const zk_uint8 multiply[4] = {0x11, 0x22, 0x33, 0};  // alpha 0: the children are skipped
    const zk_uint8 add[4] = {1, 2, 3, 4};
    std::copy(multiply, multiply + 4, key.multiply);
    std::copy(add, add + 4, key.add);
    ZKTest::FloPartSpec part = Part({key});
    part.kind = 1 | 2;
    part.clipDepth = 6;
    PartScene s(part);
    s.At(1.0f);
    RecordingContext context;
    FeLayoutSystem::DrawScenes(context);
    // One DrawScenes call runs a shape pass and, after "reset", a text pass. Both push the part's
    // colour and alpha and apply the clip depth 6 as "mask6", but the blend mode appears in the
    // shape pass alone. The order of the pops is checked too.
    const std::vector<std::string> expected = {
        "frame", "+group1", "+shapeColour", "+alpha", "+blend2", "mask6", "-shapeColour", "-blend", "-alpha", "-group1",
        "reset", "+group1", "+textColour", "+alpha", "mask6", "-textColour", "-alpha", "-group1"};
    EXPECT_EQ(context.log, expected);
    // The key's R, G, B, A bytes go over packed ARGB, add colour first.
    const std::pair<zk_uint32, zk_uint32> pair{0x04010203u, 0x00112233u};
    EXPECT_EQ(context.colours, (std::vector<std::pair<zk_uint32, zk_uint32>>{pair, pair}));
    EXPECT_EQ(s.leaf->draws, 0);
}

}  // namespace FeComponentTimelineTest
