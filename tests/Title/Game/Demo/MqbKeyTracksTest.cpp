/*
 * Checks the key evaluation of MqbKeyTracks: Hermite segments, the version rules for scale and
 * quaternions, noise channels and the angle conventions. File writes one cut with the given
 * tracks, opens it and hands out key blocks, which the evaluators take together with a frame and,
 * for transforms, a provider that selects the normal or the target keys. The last test needs no
 * file, as it calls only static helpers. Expected numbers are worked out by hand or compared with
 * a second route to the same result.
 */
#include "Title/Source/Game/Demo/MqbKeyTracks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/MqbWriter.h"

namespace MqbKeyTracksTest {

using ZKTest::MqbKeySpec;
using ZKTest::MqbTrackSpec;

// One cut with the given tracks, opened.
struct File {
    ZKTest::BufferHeap heap{1 << 18};
    ZKTest::Bytes bytes;
    MqbReader reader;
    // Built from reader, so it has to be declared after it: members are initialised in declaration
    // order.
    MqbKeyTracks keys{reader};
    File(zk_uint32 version, const std::vector<MqbTrackSpec>& tracks) {
        ZKTest::MqbFileSpec spec;
        spec.version = version;
        spec.resources = {{"camera", -1, 0, 3, {}, u""}};
        spec.cuts.resize(1);
        spec.cuts[0].tracks = tracks;
        bytes = ZKTest::WriteMqb(spec);
        EXPECT_EQ(reader.Open(bytes.data(), static_cast<zk_uint32>(bytes.size()), heap.get()),
                  MqbReader::OpenResult::kOk);
    }
    ~File() { reader.ReleaseTables(); }
    // The index follows the order in which the tracks were passed in.
    const MqbKeyBlock* Block(zk_int32 t = 0) const { return reader.GetKeyBlock(reader.GetTrack(nullptr, 0, t)); }
};

// Slots 4 and 7 are the incoming and outgoing tangents of x; y and z keep their defaults.
MqbKeySpec Key(float time, float x, float in, float out) {
    MqbKeySpec k;
    k.f[0] = time;
    k.f[1] = x;
    k.f[4] = in;
    k.f[7] = out;
    return k;
}

TEST(MqbKeyTracks, HermiteSegmentsScaleTangentsByTheKeyGap) {
    MqbTrackSpec track;
    // The keys are 2 frames apart, so frame 0.5 lies at u = 0.25. The value part is 10 * (3u^2 -
    // 2u^3) = 1.5625, and the two tangents of 1 add 0.140625 - 0.046875 = 0.09375. Raw tangents
    // give 1.65625; tangents multiplied by the gap of 2 give 1.75.
    MqbKeySpec a = Key(0, 0, 0, 1), b = Key(2, 10, 1, 0);
    a.f[19] = 2;  // scale x
    b.f[19] = 4;
    track.transformKeys = {a, b};
    track.floatKeys = {{0, 0, 0, 1}, {2, 10, 1, 0}};
    File file(145, {track});
    TransformKeyProvider provider(file.reader, file.Block());
    Vector4 t, r, s;
    struct Case {
        float frame, x, scale, value;
    };
    const Case cases[] = {
        {0.5f, 1.75f, 2.0f + 0.5f * 0.0f, 1.65625f},  // float keys take raw tangents
        {-1.0f, 0.0f, 2.0f, 0.0f},                    // before the first key: key 0
        {2.0f, 10.0f, 4.0f, 10.0f},                   // on the last key
        {9.0f, 10.0f, 4.0f, 10.0f},
        {0.0f, 0.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(file.keys.EvaluateTransformKeys(file.Block(), c.frame, provider, &t, &r, &s));
        EXPECT_FLOAT_EQ(t.x, c.x);
        float value = -1;
        ASSERT_TRUE(file.keys.EvaluateFloatKeys(file.Block(), c.frame, &value));
        EXPECT_FLOAT_EQ(value, c.value);
        // Scale is compared only on the keys and outside them, not inside the segment.
        if (c.frame != 0.5f) EXPECT_FLOAT_EQ(s.x, c.scale);
    }
    EXPECT_FLOAT_EQ(MqbKeyTracks::HermiteInterpolate(2, 4, 0, 0, 0.5f), 3.0f);
    // No target keys: false, translation cleared.
    TargetTransformKeyProvider target(file.reader, file.Block());
    // Starts away from zero so that the clearing can be seen.
    t = {5, 5, 5, 0};
    EXPECT_FALSE(file.keys.EvaluateTransformKeys(file.Block(), 0, target, &t, &r, &s));
    EXPECT_EQ(t.x, 0.0f);
    float value;
    EXPECT_FALSE(file.keys.EvaluateFloatKeys(nullptr, 0, &value));
}

TEST(MqbKeyTracks, ScaleAndQuaternionsFollowTheVersion) {
    MqbTrackSpec track;
    MqbKeySpec k = Key(0, 0, 0, 0);
    // Slots 19 to 21 are the scale, which the file carries at each version but which is only
    // applied from some version after 144.
    k.f[19] = k.f[20] = k.f[21] = 3;
    // Quaternion (0, sin 0.25, 0, cos 0.25) unnormalised by 2: a turn of 0.5 about y.
    k.f[10] = 0;
    k.f[11] = 2 * std::sin(0.25f);
    k.f[12] = 0;
    k.f[13] = 2 * std::cos(0.25f);
    track.flags = MqbKeyBlock::kQuaternion;
    track.transformKeys = {k};
    // One version on each side of both changes: at 144 neither scale nor quaternions count, at 146
    // scale does, at 147 both do.
    for (zk_uint32 version : {144u, 146u, 147u}) {
        SCOPED_TRACE(version);
        File file(version, {track});
        TransformKeyProvider provider(file.reader, file.Block());
        Vector4 t, r, s;
        Matrix44 m;
        ASSERT_TRUE(file.keys.EvaluateTransformKeys(file.Block(), 0, provider, &t, &r, &s));
        EXPECT_FLOAT_EQ(s.x, version == 144 ? 1.0f : 3.0f);
        if (version < 147) {
            EXPECT_FLOAT_EQ(r.y, 2 * std::sin(0.25f));  // read as Euler angles
        } else {
            EXPECT_NEAR(r.x, 0.0f, 1e-6f);
            // Only the size of the angle is checked, so either sign passes. The result of 0.5 also
            // shows that the length of 2 was divided out.
            EXPECT_NEAR(std::fabs(r.y), 0.5f, 1e-5f);
        }
        ASSERT_TRUE(file.keys.EvaluateTransformKeysMatrix(file.Block(), 0, provider, &t, &m, &s));
        // The matrix route and the Euler route must describe the same rotation, also below 147,
        // where the slots are read as angles.
        const Matrix44 fromEuler = MqbKeyTracks::EulerToMatrix(r);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.row[i].x, fromEuler.row[i].x, 1e-5f);
    }
}

TEST(MqbKeyTracks, NoiseChannels) {
    ZKTest::MqbNoiseChannelSpec a, b, off;
    a.amplitude[0] = a.amplitude[1] = a.amplitude[2] = 2;
    a.seed = 3;
    // Amplitude is 2 by default, 4 at frame 10 and 8 at frame 20; b, off and wild are copies and
    // share these keys.
    a.keys = {ZKTest::MqbNoiseKeySpec{10, {4, 4, 4}, {}, {}}, ZKTest::MqbNoiseKeySpec{20, {8, 8, 8}, {}, {}}};
    b = a;
    b.seed = 7;
    b.flags = 1 | 2;  // fractal
    off = a;
    // With its flags at 0 the channel is still present in the file but switched off.
    off.flags = 0;
    MqbTrackSpec multi;
    multi.flags = MqbKeyBlock::kMultiChannel | MqbKeyBlock::kNoiseKind0 | MqbKeyBlock::kNoiseKind1;
    multi.channels[0] = {a, b};
    multi.channels[1] = {a, off};
    // The same pair as kind 0, so the kind-2 sum can be checked against the two kind-0 channels
    // evaluated one by one.
    multi.channels[2] = {a, b};
    MqbTrackSpec single;
    single.flags = MqbKeyBlock::kNoiseKind0;
    single.channels[0] = {a};
    // A frequency that puts the noise look-up beyond any integer: the channel is silent.
    ZKTest::MqbNoiseChannelSpec wild = a;
    wild.frequency = 1e38f;
    // Keeps the channel running well past frame 500, where it is sampled, so that its silence
    // comes from the frequency and not from its end.
    wild.end = 1e6f;
    single.channels[1] = {wild};
    single.flags |= MqbKeyBlock::kNoiseKind1;
    File file(148, {multi, single});
    const MqbKeyBlock* block = file.Block(0);
    Vector4 amp;
    // Before the first key: the channel's default; after the last: the last key.
    ASSERT_TRUE(file.keys.EvaluateNoiseAmplitude(block, 5, 0, 0, &amp));
    EXPECT_FLOAT_EQ(amp.x, 2.0f);
    ASSERT_TRUE(file.keys.EvaluateNoiseAmplitude(block, 25, 0, 0, &amp));
    EXPECT_FLOAT_EQ(amp.y, 8.0f);
    // Halfway between the keys at 10 and 20: (4 + 8) / 2 = 6.
    ASSERT_TRUE(file.keys.EvaluateNoiseAmplitude(block, 15, 0, 0, &amp));
    EXPECT_FLOAT_EQ(amp.z, 6.0f);
    // A disabled channel succeeds with zeros, whereas a kind out of range or without channels, as
    // in the two calls below, fails.
    ASSERT_TRUE(file.keys.EvaluateNoiseAmplitude(block, 15, 1, 1, &amp));  // disabled
    EXPECT_EQ(amp.x, 0.0f);
    EXPECT_FALSE(file.keys.EvaluateNoiseAmplitude(block, 15, 4, 0, &amp));
    EXPECT_FALSE(file.keys.EvaluateNoiseAmplitude(file.Block(1), 15, 2, 0, &amp));
    ASSERT_TRUE(file.keys.EvaluateNoiseAmplitude(file.Block(1), 0, 0, 0, &amp));
    EXPECT_FLOAT_EQ(amp.x, 2.0f);

    // Past the last amplitude key, so both channels have amplitude 8 and differ only by seed and
    // the fractal flag.
    const float frame = 37.3f;
    Vector4 first, second, pos, rot, sum, sum3;
    ASSERT_TRUE(file.keys.EvaluateNoise(block, frame, 0, 0, &first));
    ASSERT_TRUE(file.keys.EvaluateNoise(block, frame, 0, 1, &second));
    EXPECT_NE(first.x, second.x);
    ASSERT_TRUE(file.keys.EvaluateTransformNoise(block, frame, &pos, &rot));
    // Kind 0: the second channel alone; kind 1: its disabled second channel writes zero.
    EXPECT_EQ(pos.x, second.x);
    EXPECT_EQ(pos.z, second.z);
    EXPECT_EQ(rot.x, 0.0f);
    ASSERT_TRUE(file.keys.EvaluateTargetNoise(block, frame, &sum, &sum3));
    EXPECT_FLOAT_EQ(sum.x, first.x + second.x);  // kind-2 channels add up
    EXPECT_EQ(sum3.x, 0.0f);
    // A block without kind-2 channels still succeeds and clears the output; only a missing block
    // fails, as the next check shows for the transform noise.
    ASSERT_TRUE(file.keys.EvaluateTargetNoise(file.Block(1), frame, &sum, &sum3));
    EXPECT_EQ(sum.x, 0.0f);
    EXPECT_FALSE(file.keys.EvaluateTransformNoise(nullptr, frame, &pos, &rot));
    // The amplitude at frame 500 is still 8, so the zero comes from the noise look-up itself.
    ASSERT_TRUE(file.keys.EvaluateNoise(file.Block(1), 500, 1, 0, &first));
    EXPECT_EQ(first.x, 0.0f);
}

TEST(MqbKeyTracks, AngleConventions) {
    const Vector4 angles = {0.3f, -0.5f, 0.7f, 0};
    // The round trip only works while both functions use the same turning order and signs.
    const Vector4 back = MqbKeyTracks::MatrixToEuler(MqbKeyTracks::EulerToMatrix(angles));
    EXPECT_NEAR(back.x, 0.3f, 1e-6f);
    EXPECT_NEAR(back.y, -0.5f, 1e-6f);
    EXPECT_NEAR(back.z, 0.7f, 1e-6f);
    // Looking straight along the axis: y = 0.
    const Vector4 straight = MqbKeyTracks::MatrixToEuler(MqbKeyTracks::EulerToMatrix({0.4f, 0.2f, 1.5707964f, 0}));
    EXPECT_EQ(straight.y, 0.0f);
    // Rx(a) has the rows (1, 0, 0), (0, cos a, sin a), (0, -sin a, cos a).
    const Matrix44 rx = MqbKeyTracks::EulerToMatrix({0.5f, 0, 0, 0});
    EXPECT_FLOAT_EQ(rx.row[1].z, std::sin(0.5f));
    EXPECT_FLOAT_EQ(rx.row[2].y, -std::sin(0.5f));

    const Vector4 q = {0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
    Vector4 out;
    // q and -q are the same rotation. Without flipping one sign first, the halfway blend would
    // cancel out to zero instead of giving q.
    MqbKeyTracks::SlerpQuaternion(&out, q, {-q.x, -q.y, -q.z, -q.w}, 0.5f);
    EXPECT_NEAR(out.y, q.y, 1e-6f);
    EXPECT_NEAR(out.w, q.w, 1e-6f);
    const Vector4 near = {0.0f, std::sin(0.3001f), 0.0f, std::cos(0.3001f)};
    // For nearly equal quaternions the result agrees with a plain linear mix, here 0.75 of q and
    // 0.25 of near; dividing by the sine of so small an angle would lose precision.
    MqbKeyTracks::SlerpQuaternion(&out, q, near, 0.25f);
    EXPECT_FLOAT_EQ(out.y, 0.75f * q.y + 0.25f * near.y);

    // The rotation noise turns before the keyed rotation; the position noise adds unrotated.
    const Matrix44 m = MqbKeyTracks::ComposeEulerTransform({1, 2, 3, 0}, {1, 0, 0, 0}, {0, 0, 0.5f, 0}, {0.5f, 0, 0, 0});
    EXPECT_FLOAT_EQ(m.row[3].x, 2.0f);
    EXPECT_FLOAT_EQ(m.row[3].y, 2.0f);
    const Matrix44 keyed = MqbKeyTracks::EulerToMatrix({0, 0, 0.5f, 0});
    // Vectors are rows, with the translation in row 3, so the left factor acts first: noise, then
    // the keyed rotation.
    const Matrix44 expected = MqbKeyTracks::EulerToMatrix({0.5f, 0, 0, 0}).Multiply(&keyed);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m.row[i].y, expected.row[i].y);
}

}  // namespace MqbKeyTracksTest
