/*
 * Checks how MqbCutEvaluator picks tracks, maps frames and builds transforms, using small cuts
 * written to memory and read back. Tests describe tracks with Span and At; Cut turns them into
 * file bytes, opens those with an MqbReader and points the evaluator at the single cut. Two frame
 * scales are in play: FindActiveTrack, FindTrackAt, GetTrackLocalFrame, ApplyParentChain and
 * SampleTransform get absolute frames, with the cut starting at 1000, while FindGroupTrackAt,
 * SampleCamera and the SampleResource calls get frames counted from the start of the cut. Found
 * tracks are compared by pointer with the reader's own.
 */
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/MqbWriter.h"
#include "Title/Source/Game/Demo/DemoModule.h"

namespace MqbCutEvaluatorTest {

using ZKTest::MqbGroupSpec;
using ZKTest::MqbKeySpec;
using ZKTest::MqbTrackSpec;

// Resources: 0 the camera (type 3, id -1), 1 a character (type 1, id 1000), 2 an object (type 0,
// id 5). One cut starting at frame 1000 holds the tracks.
struct Cut {
    // Open is given this heap, so it stands first: members are destroyed in reverse order and the
    // heap goes last.
    ZKTest::BufferHeap heap{1 << 18};
    // Open gets a pointer into this buffer, so it is kept as a member and not touched again while
    // the reader is in use.
    ZKTest::Bytes bytes;
    MqbReader reader;
    MqbCutEvaluator cut;
    Cut(zk_uint32 version, const std::vector<MqbTrackSpec>& tracks, const std::vector<MqbGroupSpec>& groups = {}) {
        RegisterTitleDemoModule();
        ZKTest::MqbFileSpec spec;
        spec.version = version;
        spec.resources = {{"camera", -1, 0, 3, {}, u""}, {"c1000", 1000, 1, 1, {}, u""}, {"o5", 5, 2, 0, {}, u""}};
        spec.cuts.resize(1);
        spec.cuts[0].start = 1000;
        spec.cuts[0].tracks = tracks;
        // Only the spec's copy is shifted to absolute frames; the caller's tracks stay relative to
        // the cut, so Span(0, 100, 100) covers 1100 to 1200 in the file.
        for (MqbTrackSpec& t : spec.cuts[0].tracks) t.start += 1000;
        spec.cuts[0].groups = groups;
        bytes = ZKTest::WriteMqb(spec);
        // EXPECT, since the fatal ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(reader.Open(bytes.data(), static_cast<zk_uint32>(bytes.size()), heap.get()),
                  MqbReader::OpenResult::kOk);
        cut.Init(&reader, 0, nullptr, nullptr);
    }
    // The body runs before the members are destroyed, so the heap still exists when the tables are
    // given back.
    ~Cut() { reader.ReleaseTables(); }
    const MqbTrack* Track(zk_int32 i) const { return reader.GetTrack(cut.GetCut(), 0, i); }
};

// The resource is an index into the table Cut writes, and start counts from the start of the cut.
MqbTrackSpec Span(zk_int32 resource, zk_int32 start, zk_int32 length, zk_int32 priority = 0) {
    MqbTrackSpec t;
    t.resourceIndex = resource;
    t.start = start;
    t.length = length;
    t.priority = priority;
    return t;
}

// Slots 1 to 3 hold the translation; the time in slot 0 and all other slots keep the defaults of
// MqbKeySpec.
MqbKeySpec At(float x, float y, float z) {
    MqbKeySpec k;
    k.f[1] = x;
    k.f[2] = y;
    k.f[3] = z;
    return k;
}

TEST(MqbCutEvaluator, LocalFramesByEndMode) {
    MqbTrackSpec hold = Span(2, 0, 100), loop = Span(2, 0, 100), run = Span(2, 0, 100);
    for (MqbTrackSpec* t : {&hold, &loop, &run}) {
        // Frame 1000 maps to source frame 10 and the source ends at 30, though the track itself
        // runs for 100 frames. The end modes differ only in the stretch after the source has run
        // out.
        t->sourceStart = 10;
        t->sourceLength = 20;
    }
    loop.endMode = 1;
    run.endMode = 2;
    Cut c(148, {hold, loop, run});
    // Frame 1020 is local 30: past the source end (30).
    EXPECT_FLOAT_EQ(c.cut.GetTrackLocalFrame(1020, c.Track(0)), 29.0f);
    // Looping gives 20 here, not the source start of 10, so the wrap is not simply measured from
    // sourceStart.
    EXPECT_FLOAT_EQ(c.cut.GetTrackLocalFrame(1020, c.Track(1)), 20.0f);
    // End mode 2 ignores the source end and runs on; only the track's own range limits it, giving
    // 10 before the start and 10 + 99 = 109 after the end.
    EXPECT_FLOAT_EQ(c.cut.GetTrackLocalFrame(1020, c.Track(2)), 30.0f);
    EXPECT_FLOAT_EQ(c.cut.GetTrackLocalFrame(1005, c.Track(2)), 15.0f);
    EXPECT_FLOAT_EQ(c.cut.GetTrackLocalFrame(900, c.Track(2)), 10.0f);
    EXPECT_FLOAT_EQ(c.cut.GetTrackLocalFrame(1500, c.Track(2)), 109.0f);  // held at start + length - 1
}

TEST(MqbCutEvaluator, TrackSearch) {
    // Priorities 2 and 1 over the same frames, in both orders; the end frame is covered.
    for (bool lowFirst : {false, true}) {
        // The smaller priority number wins. Swapping the order shows that the position in the file
        // does not decide it.
        MqbTrackSpec a = Span(0, 0, 100, lowFirst ? 1 : 2), b = Span(0, 0, 100, lowFirst ? 2 : 1);
        Cut c(148, {a, b});
        const MqbTrack* want = c.Track(lowFirst ? 0 : 1);
        EXPECT_EQ(c.cut.FindActiveTrack(3, -1, 1050, false), want);
        EXPECT_EQ(c.cut.FindActiveTrack(3, -1, 1100, false), want);
        EXPECT_EQ(c.cut.FindActiveTrack(1, -1, 1050, false), nullptr);  // no character track
        EXPECT_EQ(c.cut.FindActiveTrack(0, 7, 1050, false), nullptr);
    }
    // [0, 100) and [100, 200), both ended at 250: the first-ended one; before both: the earliest.
    Cut c(148, {Span(0, 100, 100), Span(0, 0, 100), Span(2, 0, 300)});
    // With the last argument true, a search that finds no covering track falls back to one outside
    // the frame. Here that is the track that ended at 1100, not the one that ended at 1200.
    EXPECT_EQ(c.cut.FindActiveTrack(3, -1, 1250, true), c.Track(1));
    EXPECT_EQ(c.cut.FindActiveTrack(3, -1, 1250, false), nullptr);
    EXPECT_EQ(c.cut.FindActiveTrack(3, -1, 900, true), c.Track(1));
    EXPECT_EQ(c.cut.FindActiveTrack(0, 5, 1250, false), c.Track(2));
    // The id -1 matches any resource of the type, so the object with id 5 is found.
    EXPECT_EQ(c.cut.FindActiveTrack(0, -1, 1250, false), c.Track(2));
}

TEST(MqbCutEvaluator, GroupsAndTheirEnds) {
    MqbTrackSpec child = Span(2, 0, 100);
    child.parentGroup = 0;
    MqbTrackSpec parent = Span(2, 0, 100);
    parent.transformKeys = {At(5, 0, 0)};
    MqbTrackSpec later = Span(2, 100, 100);
    // Group 0 is empty and links to group 1, which holds the parent and a later track.
    const std::vector<MqbGroupSpec> groups = {{{}, {}, 1}, {{1, 2}, {}, -1}, {{0}, {}, -1}};
    for (zk_uint32 version : {143u, 144u}) {
        SCOPED_TRACE(version);
        Cut c(version, {child, parent, later}, groups);
        EXPECT_EQ(c.cut.GetGroupTrackCount(1), 2);
        // Only groups 0 to 2 exist; an index past the end counts as an empty group.
        EXPECT_EQ(c.cut.GetGroupTrackCount(3), 0);
        ZKUT::PODVectorBase list(c.heap.get(), sizeof(void*), alignof(void*));
        ASSERT_EQ(c.cut.CollectGroupTracks(1, &list), 2);
        // The end frame counts for FindTrackAt but not for FindGroupTrackAt.
        EXPECT_EQ(c.cut.FindTrackAt(list, 1100, false), c.Track(1));
        // The search passes through the empty group 0 to group 1 at both versions; only the
        // transform chain below depends on the version.
        EXPECT_EQ(c.cut.FindGroupTrackAt(c.Track(0), 50), c.Track(1));
        // Null even though the later track in the same group starts at exactly this frame.
        EXPECT_EQ(c.cut.FindGroupTrackAt(c.Track(0), 100), nullptr);
        Matrix44 m = Matrix44::Identity();
        Vector4 scale = {1, 1, 1, 0};
        // Succeeds at version 143 too, where no parent is reached and the matrix stays the
        // identity.
        ASSERT_TRUE(c.cut.ApplyParentChain(&m, &scale, m, c.Track(0), 1050));
        // From version 144 the empty group's link is followed; at 143 the chain stops there.
        EXPECT_FLOAT_EQ(m.row[3].x, version == 144 ? 5.0f : 0.0f);
        MqbTransformSample sample;
        EXPECT_TRUE(c.cut.SampleResourceEuler(c.Track(0), 99, &sample));
        EXPECT_FALSE(c.cut.SampleResourceEuler(c.Track(0), 100, &sample));
        MqbMatrixSample matrix;
        EXPECT_FALSE(c.cut.SampleResourceMatrix(c.Track(0), 100, &matrix));
        ASSERT_TRUE(c.cut.SampleResourceMatrix(c.Track(0), 50, &matrix));
        EXPECT_FLOAT_EQ(matrix.matrix.row[3].x, version == 144 ? 5.0f : 0.0f);
    }
}

TEST(MqbCutEvaluator, CyclicGroupChainsEnd) {
    MqbTrackSpec a = Span(2, 0, 100);
    a.parentGroup = 0;
    a.transformKeys = {At(1, 0, 0)};
    MqbTrackSpec b = Span(2, 200, 100);
    b.parentGroup = 0;
    // Group 0 holds the track itself and links to itself.
    Cut c(148, {a, b}, {{{0, 1}, {}, 0}});
    Matrix44 m = Matrix44::Identity();
    Vector4 scale = {1, 1, 1, 0};
    // The track is its own parent here, so a walk without a stop would never return. Coming back
    // at all is what counts, and the resulting matrix is left unchecked.
    EXPECT_TRUE(c.cut.ApplyParentChain(&m, &scale, m, c.Track(0), 1050));
    EXPECT_EQ(c.cut.FindGroupTrackAt(c.Track(1), 250), c.Track(1));
    MqbTransformSample sample;
    EXPECT_TRUE(c.cut.SampleResourceEuler(c.Track(0), 50, &sample));
}

TEST(MqbCutEvaluator, ResourceMatrixAppliesScaleFirst) {
    MqbTrackSpec t = Span(2, 0, 100);
    MqbKeySpec k = At(1, 2, 3);
    // Scaling first leaves the translation at (1, 2, 3); scaling last would double it, and row 3
    // would read y = 4 and z = 6.
    k.f[19] = k.f[20] = k.f[21] = 2;
    t.transformKeys = {k};
    for (zk_uint32 version : {146u, 148u}) {
        Cut c(version, {t});
        MqbMatrixSample m;
        ASSERT_TRUE(c.cut.SampleResourceMatrix(c.Track(0), 10, &m));
        EXPECT_FLOAT_EQ(m.matrix.row[0].x, 2.0f);
        EXPECT_FLOAT_EQ(m.matrix.row[3].y, 2.0f);
        EXPECT_FLOAT_EQ(m.matrix.row[3].z, 3.0f);
        EXPECT_EQ(m.track, c.Track(0));
        EXPECT_FLOAT_EQ(m.localFrame, 10.0f);
    }
}

// Parent transform callback: a pure lift along y by the float that context points to, written into
// the caller's buffer, which is also the return value.
const float* Lifted(float* buffer, float, const MqbResource*, void* context) {
    const Matrix44 m = [&] {
        Matrix44 r = Matrix44::Identity();
        r.row[3] = {0, *static_cast<float*>(context), 0, 1};
        return r;
    }();
    // Sixteen floats row by row, so the translation in row 3 lands in elements 12 to 14 and the
    // lift in element 13.
    for (int i = 0; i < 4; ++i) {
        buffer[4 * i] = m.row[i].x;
        buffer[4 * i + 1] = m.row[i].y;
        buffer[4 * i + 2] = m.row[i].z;
        buffer[4 * i + 3] = m.row[i].w;
    }
    return buffer;
}

// Differs from the 7 in the float keys, so the sampled value tells which source was used.
float FortyTwo(float, const MqbResource*, void*) { return 42.0f; }

TEST(MqbCutEvaluator, CameraSampling) {
    // The Cut constructor does this elsewhere, but here the axis matrix is read before the first
    // Cut is made.
    RegisterTitleDemoModule();
    const Matrix44& a = MqbCutEvaluator::GetAxisMatrix();
    const float rows[4][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r) {
        const float* row = &a.row[r].x;
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(row[col], rows[r][col], 1e-7f) << r << col;
    }
    // Target mode without target keys samples plainly.
    MqbTrackSpec plain = Span(0, 0, 100);
    plain.flags = MqbKeyBlock::kTargetMode;
    MqbKeySpec k = At(1, 2, 3);
    k.f[10] = 0.3f;
    k.f[11] = -0.5f;
    k.f[12] = 0.7f;
    plain.transformKeys = {k};
    plain.floatKeys = {{0, 7, 0, 0}};
    MqbTrackSpec character = Span(1, 0, 100);
    character.floatKeys = {{0, 7, 0, 0}};
    character.transformKeys = {At(0, 0, 0)};
    {
        Cut c(148, {plain, character});
        float lift = 4;
        // A second Init puts the callback in place of the null one from the constructor. Lifted
        // reads lift through the pointer on each call, so lift must outlive the sampling.
        c.cut.Init(&c.reader, 0, &Lifted, &lift);
        c.cut.SetFloatOverride(&FortyTwo, nullptr);
        MqbTransformSample s;
        ASSERT_TRUE(c.cut.SampleCamera(10, &s));
        EXPECT_FLOAT_EQ(s.position.x, 1.0f);
        EXPECT_FLOAT_EQ(s.position.y, 6.0f);  // the parent transform adds its translation
        EXPECT_NEAR(s.rotation.x, 0.3f, 1e-5f);
        EXPECT_NEAR(s.rotation.y, -0.5f, 1e-5f);
        EXPECT_NEAR(s.rotation.z, 0.7f, 1e-5f);
        // The camera's id is -1: its float keys, not the override; the character's id is not.
        EXPECT_FLOAT_EQ(s.floatValue, 7.0f);
        // SampleTransform takes the absolute frame, so 1010 is the same moment as frame 10 for
        // SampleCamera above.
        ASSERT_TRUE(c.cut.SampleTransform(1010, c.Track(1), c.reader.GetKeyBlock(c.Track(1)), &s));
        EXPECT_FLOAT_EQ(s.floatValue, 42.0f);
    }
    // Target mode: eye at the origin looking at (0, 0, 10) turns the look-at frame by A.
    MqbTrackSpec target = Span(0, 0, 100);
    target.flags = MqbKeyBlock::kTargetMode;
    target.transformKeys = {At(0, 0, 0)};
    target.targetKeys = {At(0, 0, 10)};
    // No parent callback this time, so the angles come from the look-at frame and the axis matrix
    // alone. The rows of that matrix are those of a turn about x with cosine 0 and sine -1, hence
    // the -pi/2 below.
    Cut c(148, {target});
    MqbTransformSample s;
    ASSERT_TRUE(c.cut.SampleCamera(10, &s));
    // The look-at frame is the identity here, so the rotation is A's: a quarter turn about x.
    EXPECT_NEAR(s.rotation.x, -1.5707964f, 1e-5f);
    EXPECT_NEAR(s.rotation.y, 0.0f, 1e-5f);
    EXPECT_NEAR(s.rotation.z, 0.0f, 1e-5f);
    EXPECT_NEAR(s.rotationNoise.x, 0.0f, 1e-5f);
    // An object track alone gives the camera nothing to sample, which is reported as false.
    Cut empty(148, {Span(2, 0, 100)});
    EXPECT_FALSE(empty.cut.SampleCamera(10, &s));
}

}  // namespace MqbCutEvaluatorTest
