// Ap2 animation files: loading and refusal, key formats and value tables, cursor time, sampling
// through the adapter and sampler, and the binder container's names and ids.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Title/Graphics/Animation/AnimationTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/Ap2Writer.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Graphics/Animation/File/AniFileAnimation.h"
#include "Title/Source/Graphics/Animation/File/AniFileContainer.h"
#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"
#include "Title/Source/Graphics/Animation/File/Ap2TodAnim.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"

namespace Ap2AnimationTests {

using AnimationTestSupport::ExpectQuat;
using AnimationTestSupport::ExpectVector;
using ZKTest::Ap2AnimationDescription;
using ZKTest::Ap2KeyDescription;
using ZKTest::Bytes;

// Callers often pass a temporary that dies with the statement, so the file must keep its own copy
// of the bytes for later reads.
bool LoadInto(Ap2AnimFileSingle& file, const Bytes& bytes) {
    return file.LoadCopy(bytes.data(), static_cast<zk_uint32>(bytes.size()));
}

// An animation of one object "Bone" in a key format with the given keys and tables.
Ap2AnimationDescription OneObject(zk_int32 format, const std::vector<Ap2KeyDescription>& keys) {
    // The end frame stays 10 whatever the keys say; callers that need a second key place it at
    // frame 10 to match.
    Ap2AnimationDescription a;
    a.endFrame = 10;
    ZKTest::Ap2ObjectDescription o;
    o.name = "Bone";
    o.keyFormat = format;
    o.keys = keys;
    a.objects.push_back(o);
    return a;
}

TEST(Ap2AnimFileTest, TellsSingleFromMultiFilesAndSkipsZeroTableEntries) {
    EXPECT_TRUE(Ap2AnimFileSingle::IsSingleAnimationWord(0x20100910u));
    EXPECT_TRUE(Ap2AnimFileSingle::IsSingleAnimationWord(0x20051014u));
    // Differs from the first word only in its two highest bits, which the test for a single
    // animation must ignore.
    EXPECT_TRUE(Ap2AnimFileSingle::IsSingleAnimationWord(0xE0100910u));
    EXPECT_FALSE(Ap2AnimFileSingle::IsSingleAnimationWord(0x20100911u));

    Ap2AnimFileSingle file(GetSystemHeapAllocator());
    ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2Single(ZKTest::MakeAp2Sample())));
    EXPECT_EQ(file.GetAnimationCount(), 1);
    EXPECT_EQ(file.GetObjectCount(0), 4);
    EXPECT_STREQ(file.GetObjectName(0, 2), "adjust_marker00");
    EXPECT_EQ(file.FindObject("master"), -1);  // no current animation yet
    ASSERT_TRUE(file.SetCurrentAnimation(0));
    EXPECT_EQ(file.FindObject("master"), 0);
    EXPECT_EQ(file.FindObject("Spine"), -1);
    // A single file has index 0 only, so index 1 is refused.
    EXPECT_FALSE(file.SetCurrentAnimation(1));

    const std::vector<Ap2AnimationDescription> formats = ZKTest::MakeAp2EveryFormat();
    // Loading again into the same object replaces the earlier animation. Zero entries in the table
    // take no index, so the count is that of the two animations written.
    ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2Multi({formats[0], formats[8]}, 2)));
    EXPECT_EQ(file.GetAnimationCount(), 2);
    {
        Ap2TodAnim cursor;  // gone before the file's content
        ASSERT_TRUE(file.CreateTodAnim(cursor, 1, 0));
        EXPECT_EQ(cursor.GetKey(1).frame, 10);
        // Valid indices are 0 and 1; asking for animation 2 fails.
        EXPECT_FALSE(file.CreateTodAnim(cursor, 2, 0));
    }

    // The first word is read as a signed count, here −1. That loads successfully as a file with no
    // animations.
    ASSERT_TRUE(LoadInto(file, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));  // count below 1: empty
    EXPECT_EQ(file.GetAnimationCount(), 0);
    ASSERT_TRUE(LoadInto(file, Bytes{0, 0, 0, 0}));  // without the table offset too
    EXPECT_EQ(file.GetAnimationCount(), 0);
    // A count of 1 needs a table to read, and four bytes have no room for its offset, so this load
    // fails where a count of 0 passed.
    EXPECT_FALSE(LoadInto(file, Bytes{1, 0, 0, 0}));
}

TEST(Ap2AnimFileTest, HeadersSharedByTableEntriesOrObjectRecordsStayWithinTheFile) {
    // Two headers, three entries each: the entries of one header answer one animation.
    Ap2AnimFileSingle file(GetSystemHeapAllocator());
    // Two headers times three entries give six animations: 0 to 2 use the first header and 3 to 5
    // the second.
    ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2SharedHeaders(ZKTest::MakeAp2Sample(), 2, 3)));
    ASSERT_EQ(file.GetAnimationCount(), 6);
    for (zk_int32 a = 0; a < 6; ++a) {
        EXPECT_EQ(file.GetAnimFileInfo(a), file.GetAnimFileInfo(a < 3 ? 0 : 3)) << a;
        // The end frames, 30 and 31, tell the two headers apart; the object data behind them is
        // the same.
        EXPECT_EQ(file.GetAnimationHeader(a)->endFrame, a < 3 ? 30 : 31) << a;
        EXPECT_STREQ(file.GetObjectName(a, 1), "Root") << a;
    }
    EXPECT_NE(file.GetAnimFileInfo(0), file.GetAnimFileInfo(3));
    {
        Ap2TodAnim cursor;
        // Animation 5 reaches its keys through the second header, whose objects are shared with
        // the first, so its second key is still at frame 30.
        ASSERT_TRUE(file.CreateTodAnim(cursor, 5, 0));
        EXPECT_EQ(cursor.GetKey(1).frame, 30);
    }

    // Each header claims the four 64-byte object records again; thirty-two claim more than the
    // file holds.
    const Bytes many = ZKTest::WriteAp2SharedHeaders(ZKTest::MakeAp2Sample(), 32, 1);
    // Makes sure the case is a real one: 32 headers × 4 objects × 64 bytes claim 8192 bytes, more
    // than the file has. With two headers the claim was 512 bytes and the load passed.
    ASSERT_LT(many.size(), 32u * 4 * 64);
    EXPECT_FALSE(LoadInto(file, many));
    // The six animations of the earlier load are gone as well: a refused load leaves the file
    // empty, not in its former state.
    EXPECT_EQ(file.GetAnimationCount(), 0);
}

TEST(Ap2AnimFileTest, RefusesFilesWhoseRecordsLeaveTheImage) {
    // The camera track is added so that its record count can be damaged too; without it there
    // would be no such track to patch.
    Ap2AnimationDescription camera = ZKTest::MakeAp2Sample();
    camera.objects[0].hasCameraTrack = true;
    camera.objects[0].cameraFrames = {0, 10};
    const Bytes good = ZKTest::WriteAp2Single(camera);
    const auto size = static_cast<zk_uint32>(good.size());
    // The offsets are read from the written file itself, so the patches still hit the right fields
    // if the writer lays its data out differently. The object table offset is at 0x0C of the
    // header; an object has its key track offset at 0x38 and its camera track offset at 0x3C.
    const zk_uint32 objects = ZKUT::LoadLittleEndian32(good.data() + 0x0C);
    const zk_uint32 track = ZKUT::LoadLittleEndian32(good.data() + objects + 0x38);
    const zk_uint32 cameraTrack = ZKUT::LoadLittleEndian32(good.data() + objects + 0x3C);
    // Writes a 32-bit value, lowest byte first, into a fresh copy of the good file. Each patched
    // case therefore has a single damaged field, and a refusal can be put down to it.
    auto patched = [&](zk_uint32 at, zk_uint32 value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<zk_uint8>(value >> (8 * i));
        return b;
    };
    // The first name moved to the last byte, which is not a terminator.
    Bytes unterminated = patched(objects, size - 1);
    unterminated.back() = 'x';
    struct Case {
        const char* what;
        Bytes file;
    };
    // Some values sit just at an edge. An object count of 0x04000000 times 64 bytes is 2^32, which
    // becomes 0 in 32-bit arithmetic, so a size check must not wrap. An object table at size − 64
    // has room for one record where four are needed.
    const Case cases[] = {
        {"object count past the file", patched(0x10, 0x04000000)},
        {"object records past the file", patched(0x0C, size - 64)},
        {"float table past the file", patched(0x1C, 0x20000000)},
        {"short table past the file", patched(0x20, 0x30000000)},
        {"name without terminator", unterminated},
        {"name past the file", patched(objects, size)},
        {"key track header past the file", patched(objects + 0x38, size - 8)},
        {"key count past the file", patched(track + 4, 0x10000000)},
        {"unknown key format", patched(track + 8, 16)},
        {"format zero", patched(track + 8, 0)},
        {"camera records past the file", patched(cameraTrack + 8, 0x01000000)},
        {"multi table past the file", Bytes{2, 0, 0, 0, 0xF0, 0, 0, 0}},
        {"multi entry past the file", Bytes{1, 0, 0, 0, 8, 0, 0, 0, 0xF0, 0, 0, 0}},
        {"shorter than a word", Bytes{0x10, 0x09, 0x10}},
    };
    // One object takes the whole series, so a failed load must not leave anything behind that
    // upsets the next.
    Ap2AnimFileSingle file(GetSystemHeapAllocator());
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadInto(file, c.file)) << c.what;
        EXPECT_EQ(file.GetAnimationCount(), 0) << c.what;
    }
    // Cuts the good file at every third length from 0 upwards; no prefix may load. The whole file
    // must then load into the same object, so refusals do not spoil it.
    for (zk_size_t n = 0; n < good.size(); n += 3) EXPECT_FALSE(LoadInto(file, Bytes(good.begin(), good.begin() + n))) << n;
    EXPECT_TRUE(LoadInto(file, good));
}

TEST(Ap2TodAnimTest, UnpacksEveryKeyFormatWithItsFieldWidths) {
    Ap2KeyDescription k;
    // The values differ from one another where possible, so a mixed-up field shows. The negative
    // ones reveal how a narrow field is widened to the full integer.
    k.frame = -2, k.p = 1, k.pi = 2, k.po = 3, k.r = -1, k.ri = 5, k.ro = 6, k.s = 7, k.packedRotation = 0x12345678u;
    struct Case {
        zk_int32 format;
        Ap2Key expected;
    };
    // A rotation index of −1 comes back as 255 when kept in 8 unsigned bits, as 65535 in 16
    // unsigned bits, and as −1 when the sign is extended. An index that a format does not store
    // also reads −1, and an unstored packed rotation reads 0.
    const Case cases[] = {
        {1, {-2, 1, 2, 3, 255, 5, 6, -1, 0}},
        {2, {-2, 1, 2, 3, 65535, 5, 6, 7, 0}},
        {3, {-2, 1, 2, 3, -1, 5, 6, 7, 0}},
        {4, {-2, -1, -1, -1, 65535, 5, 6, -1, 0}},  // zero-extended rotation index
        {5, {-2, -1, -1, -1, -1, 5, 6, -1, 0}},
        {6, {-2, 1, 2, 3, 255, -1, -1, -1, 0}},
        {7, {-2, 1, 2, 3, 65535, -1, -1, 7, 0}},    // zero-extended rotation index
        {8, {-2, 1, 2, 3, -1, -1, -1, 7, 0}},
        {9, {-2, -1, -1, -1, -1, -1, -1, -1, 0}},   // sign-extended rotation index
        {10, {-2, -1, -1, -1, -1, -1, -1, -1, 0}},
        {11, {-2, 1, 2, 3, -1, -1, -1, -1, 0x12345678u}},
        {12, {-2, 1, 2, 3, -1, -1, -1, 7, 0x12345678u}},
        {13, {-2, 1, 2, 3, -1, -1, -1, 7, 0x12345678u}},
        {14, {-2, -1, -1, -1, -1, -1, -1, -1, 0x12345678u}},
        {15, {-2, -1, -1, -1, -1, -1, -1, -1, 0x12345678u}},
    };
    Ap2AnimFileSingle file(GetSystemHeapAllocator());
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2Single(OneObject(c.format, {k})))) << c.format;
        Ap2TodAnim cursor;
        ASSERT_TRUE(file.CreateTodAnim(cursor, 0, 0));
        const Ap2Key got = cursor.GetKey(0);
        const Ap2Key& e = c.expected;
        // Comparing the nine fields as one list prints the whole key on a mismatch. The 64-bit
        // elements hold both the signed indices and the unsigned packed word without changing
        // them.
        EXPECT_EQ((std::vector<zk_int64>{got.frame, got.p, got.pi, got.po, got.r, got.ri, got.ro, got.s, got.packedRotation}),
                  (std::vector<zk_int64>{e.frame, e.p, e.pi, e.po, e.r, e.ri, e.ro, e.s, e.packedRotation}))
            << "format " << c.format;
    }
}

TEST(Ap2TodAnimTest, ValueTablesScaleShortsAndCompleteQuaternions) {
    Ap2KeyDescription key;
    key.frame = 0, key.p = 0, key.r = 1, key.s = 5;
    // Both keys use the same table entries, so a sample halfway between them must return the
    // entry's own value and shows the scaling alone.
    Ap2AnimationDescription a = OneObject(8, {key, key});
    a.objects[0].keys[1].frame = 10;
    a.storageKinds = {1, 1, 1, 1, 1, 1, 0};
    // Translation shorts count thousandths: 1000 becomes 1.0, −2000 becomes −2.0 and 3 becomes
    // 0.003. The second entry is the rotation, which has a scale of its own.
    a.shortValues = {{1000, -2000, 3}, {16384, 0, -16384}};
    a.floatValues = {{2.0f, 2.0f, 2.0f}};  // index 5 of the scale is beyond the table
    Ap2AnimFileSingle file(GetSystemHeapAllocator());
    ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2Single(a)));
    Ap2TodAnim cursor;
    ASSERT_TRUE(file.CreateTodAnim(cursor, 0, 0));
    cursor.Seek(5.0f, false);
    Vector4 p, r, s;
    ASSERT_TRUE(cursor.Sample(&p, &r, &s, false));
    ExpectVector(p, 1.0f, -2.0f, 0.003f);
    // The rotation factor is 1/32767, so 16384 gives about 0.5. Only x, y and z are stored; w is
    // the positive root that completes unit length, here √(1 − 0.5), about 0.707.
    const float x = 16384 * 3.0518509e-05f;
    ExpectQuat(r, Vector4{x, 0.0f, -x, std::sqrt(1.0f - 2 * x * x)});
    // An index past the table reads as a zero vector; neither the load nor the sample fails
    // because of it.
    ExpectVector(s, 0.0f, 0.0f, 0.0f);
}

TEST(Ap2TodAnimTest, PackedQuaternions) {
    // F = 0: G = 0, latitude π/2, longitude −π, so the axis is vertical.
    const Vector4 up = Ap2TodAnim::UnpackQuaternion(1023u);
    // 1023 steps of 0.0015347302 make about 1.57 radians. This is half the rotation angle, so the
    // sine is nearly 1 and the result is close to half a turn about y.
    ExpectQuat(up, Vector4{0.0f, std::sin(1023 * 0.0015347302f), 0.0f, std::cos(1023 * 0.0015347302f)}, 2e-3f);
    // The bit 0x800 points the axis the other way while the angle steps stay at 1023, so y changes
    // sign.
    const Vector4 down = Ap2TodAnim::UnpackQuaternion(1023u | 0x800u);
    EXPECT_NEAR(down.y, -up.y, 1e-6f);
    // With an angle of zero steps the axis no longer matters and the identity comes out.
    const Vector4 none = Ap2TodAnim::UnpackQuaternion(0u);
    ExpectQuat(none, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    // F = 512² + 256: G = 512, so latitude 511 steps and longitude 256/1025 of a turn past −π.
    const float a = 1000 * 0.0015347302f;
    // Latitude falls as G grows, by 1023 − G steps: G = 0 gave π/2 above, and G = 512 leaves 511
    // steps, about 0.785 radians.
    const float lat = 511 * 0.0015354804f;
    // The remainder 256 is divided by 2G + 1 = 1025, the number of values F has before its root
    // reaches 513. That puts the longitude at about −1.572 radians.
    const float lon = 256.0f / 1025.0f * 6.2831855f - 3.1415927f;
    // F sits above the lowest 12 bits, which leaves those for the angle steps and the axis sign.
    const Vector4 q = Ap2TodAnim::UnpackQuaternion(((512u * 512u + 256u) << 12) | 1000u);
    ExpectQuat(q, Vector4{std::sin(a) * std::cos(lat) * std::cos(lon), std::sin(a) * std::sin(lat),
                          std::sin(a) * std::cos(lat) * std::sin(lon), std::cos(a)}, 2e-3f);
}

TEST(Ap2TodAnimTest, CursorClampsOrWrapsAndInterpolates) {
    Ap2KeyDescription first, last;
    first.frame = 0, first.p = 0, first.pi = 0, first.po = 0, first.r = 0;
    // Copying the first key carries over its tangent indices, which point at the zero vector, so
    // both ends of the curve are flat.
    last = first;
    last.frame = 10, last.p = 1, last.r = 2;
    Ap2AnimationDescription a = OneObject(8, {first, last});
    a.floatValues = {{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 2.0f}, {0.0f, 0.70710677f, 0.0f}};
    Ap2AnimFileSingle file(GetSystemHeapAllocator());
    ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2Single(a)));
    Ap2TodAnim cursor;
    ASSERT_TRUE(file.CreateTodAnim(cursor, 0, 0));
    cursor.Seek(5.0f, false);
    Vector4 p, r, s;
    ASSERT_TRUE(cursor.Sample(&p, &r, &s, false));
    ExpectVector(p, 2.0f, 0.0f, 1.0f);  // Hermite with zero tangents: the midpoint at u = 0.5
    // The stored rotation is a quarter turn about y once w is completed. Halfway from the identity
    // that is an eighth of a turn: sin 22.5° = 0.3827 and cos 22.5° = 0.9239.
    ExpectQuat(r, Vector4{0.0f, 0.38268343f, 0.0f, 0.92387953f});

    // 5 + 8 = 13 is clamped to the last frame, 10. The result is true because the time still
    // moved.
    EXPECT_TRUE(cursor.Advance(8.0f, false));
    EXPECT_FLOAT_EQ(cursor.GetTime(), 10.0f);
    // Already at the end, the cursor cannot move, and false tells the caller so.
    EXPECT_FALSE(cursor.Advance(1.0f, false));
    ASSERT_TRUE(cursor.Sample(&p, &r, &s, false));
    ExpectVector(p, 4.0f, 0.0f, 2.0f);
    // 10 − 12 = −2 is clamped to 0; moving backwards reports true in the same way.
    EXPECT_TRUE(cursor.Advance(-12.0f, false));
    EXPECT_FLOAT_EQ(cursor.GetTime(), 0.0f);
    cursor.Seek(8.0f, true);
    // With wrapping on, 8 + 4 = 12 goes past the end at 10 and continues from the start at 2.
    EXPECT_TRUE(cursor.Advance(4.0f, true));
    EXPECT_FLOAT_EQ(cursor.GetTime(), 2.0f);
    ASSERT_TRUE(cursor.Sample(&p, &r, &s, false));
    // Frame 2 of 10 is u = 0.2. The flat curve gives 3u² − 2u³ = 0.104, so x is 0.416 and not the
    // 0.8 of a straight line.
    EXPECT_NEAR(p.x, 4.0f * (3 * 0.04f - 2 * 0.008f), 1e-5f);
}

class AniFileSamplerTest : public ::testing::Test {
protected:
    // Loads the sample, then builds the adapter for its animation 0 on a three-bone skeleton. The
    // names differ from the file's in order and letter case, and \"Spine\" has no object, so each
    // way of binding occurs.
    void SetUp() override {
        ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2Single(ZKTest::MakeAp2Sample())));
        skeleton = MakeTestSkeleton({u"Root", u"Master", u"Spine"}, {-1, -1, 0});
        ASSERT_NE(skeleton, nullptr);
        adapter = new (GetSystemHeapAllocator()) AniFileAnimationAdapter(GetSystemHeapAllocator(), file.GetAnimFileInfo(0), skeleton);
        adapter->AddRef();
    }
    // Lets go of the adapter before the skeleton; the file member is destroyed only after this, so
    // the adapter never outlives the content it was built from.
    void TearDown() override {
        adapter->Unref();
        skeleton->Unref();
    }
    // The caller owns the sampler and must return it through the adapter's DestroySampler before
    // TearDown releases the adapter.
    AniFileAnimationSampler* Make(zk_int32 mode) {
        return static_cast<AniFileAnimationSampler*>(adapter->CreateSampler(nullptr, nullptr, mode));
    }

    Ap2AnimFileSingle file{GetSystemHeapAllocator()};
    MdlSkeleton* skeleton = nullptr;
    AniFileAnimationAdapter* adapter = nullptr;
};

TEST_F(AniFileSamplerTest, BindsByNameAndSamplesWithRootCorrection) {
    // Object \"master\" binds to bone \"Master\", so case is ignored, and the bone number follows
    // the name and not the object's place in the file.
    EXPECT_EQ(adapter->GetBoneOfObject(0), 1);
    EXPECT_EQ(adapter->GetBoneOfObject(1), 0);
    // The marker object matches no bone and stays unbound.
    EXPECT_EQ(adapter->GetBoneOfObject(2), -1);
    EXPECT_EQ(adapter->GetMasterObject(), 0);
    // The sample ends at frame 30 and a frame lasts 1/30 second, so it runs for one second.
    EXPECT_FLOAT_EQ(adapter->GetDuration(), 30 * 0.033333335f);
    adapter->SetRootCorrection(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
    MdlAnimationSampler* sampler = Make(0);
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->GetTrackCount(), 4);
    sampler->SetTime(0.5f);
    // The arrays need one element for each skeleton bone, three here, although the sampler has
    // four tracks.
    BoneTransform pose[3] = {BoneTransform::Identity(), BoneTransform::Identity(), BoneTransform::Identity()};
    float weights[3] = {0, 0, 0};
    ASSERT_TRUE(sampler->SamplePose(pose, weights, nullptr, false));
    // No object drives \"Spine\", so its weight stays 0 and the caller can tell that the animation
    // does not supply that bone.
    EXPECT_EQ((std::vector<float>{weights[0], weights[1], weights[2]}), (std::vector<float>{1, 1, 0}));
    // Halfway through, the master has gone 1.5 along z; the correction turns this to −1.5.
    ExpectVector(pose[1].translation, 0.0f, 0.0f, -1.5f);  // half a turn about y
    // The correction is multiplied on the left, so it applies after the master's own rotation, an
    // eighth of a turn at this time.
    ExpectQuat(pose[1].rotation, BoneTransformMath::QuatMultiply(Vector4{0, 1, 0, 0}, Vector4{0, 0.38268343f, 0, 0.92387953f}));

    // With the last argument true the master's motion is taken out, the correction included, and
    // its bone is left at the identity.
    ASSERT_TRUE(sampler->SamplePose(pose, weights, nullptr, true));
    ExpectVector(pose[1].translation, 0.0f, 0.0f, 0.0f);
    ExpectQuat(pose[1].rotation, Vector4{0, 0, 0, 1});
    adapter->DestroySampler(sampler);
}

TEST_F(AniFileSamplerTest, MotionDeltaAndMarkers) {
    MdlAnimationSampler* sampler = Make(0);
    ASSERT_NE(sampler, nullptr);
    BoneTransform delta;
    float weight = 0.0f;
    // One second from the start covers the whole animation: the master moves 3 along z and makes a
    // quarter turn about y.
    ASSERT_TRUE(sampler->GetMotionDelta(1.0f, &delta, &weight, nullptr));
    EXPECT_FLOAT_EQ(weight, 1.0f);
    ExpectVector(delta.translation, 0.0f, 0.0f, 3.0f);
    ExpectQuat(delta.rotation, Vector4{0.0f, 0.70710677f, 0.0f, 0.70710677f});

    BoneTransform marker;
    EXPECT_FALSE(sampler->GetMarkerTransform(4, &marker, false));
    EXPECT_FALSE(sampler->GetMarkerTransform(1, &marker, false));  // no "adjust_marker01"
    ASSERT_TRUE(sampler->GetMarkerTransform(0, &marker, false));
    ExpectVector(marker.translation, 0.5f, 1.0f, 0.0f);
    sampler->SetTime(1.0f);
    ASSERT_TRUE(sampler->GetMarkerTransform(0, &marker, true));
    // Relative to the master at (0, 0, 3) turned a quarter about y.
    ExpectVector(marker.translation, 3.0f, 1.0f, 0.5f);
    adapter->DestroySampler(sampler);
}

TEST_F(AniFileSamplerTest, AdditiveSamplesAreRelativeToTheFirstFrame) {
    MdlAnimationSampler* sampler = Make(1);
    ASSERT_NE(sampler, nullptr);
    BoneTransform pose[3];
    float weights[3] = {0, 0, 0};
    ASSERT_TRUE(sampler->SamplePose(pose, weights, nullptr, false));
    // At time 0 the sample is the first frame itself, so its difference from that frame is the
    // identity.
    ExpectVector(pose[1].translation, 0.0f, 0.0f, 0.0f);
    ExpectQuat(pose[1].rotation, Vector4{0, 0, 0, 1});
    sampler->SetTime(1.0f);
    ASSERT_TRUE(sampler->SamplePose(pose, weights, nullptr, false));
    // The full travel of 3 remains at the end, since it is measured from the first frame.
    ExpectVector(pose[1].translation, 0.0f, 0.0f, 3.0f);
    adapter->DestroySampler(sampler);
}

TEST(AniFileSamplerModeTest, ObjectWithoutKeyTrackAddsNothingInAdditiveMode) {
    // "Spine" has no key track. Normal sampling shows its reference transform; an additive
    // sample of it must be the identity, or the mixer would add the reference offset twice.
    Ap2AnimationDescription a = ZKTest::MakeAp2Sample();
    ZKTest::Ap2ObjectDescription spine;
    spine.name = "Spine";
    spine.hasKeyTrack = false;
    a.objects.push_back(spine);
    Ap2AnimFileSingle file(GetSystemHeapAllocator());
    ASSERT_TRUE(LoadInto(file, ZKTest::WriteAp2Single(a)));
    BoneTransform offset = BoneTransform::Identity();
    // Only the skeleton holds this offset of 1 along y, so finding it in a pose proves that the
    // reference transform was used.
    offset.translation = Vector4{0.0f, 1.0f, 0.0f, 1.0f};
    MdlSkeleton* skeleton = MakeTestSkeleton({u"Root", u"Master", u"Spine"}, {-1, -1, 0},
                                             {BoneTransform::Identity(), BoneTransform::Identity(), offset});
    ASSERT_NE(skeleton, nullptr);
    auto* adapter = new (GetSystemHeapAllocator()) AniFileAnimationAdapter(GetSystemHeapAllocator(), file.GetAnimFileInfo(0), skeleton);
    adapter->AddRef();
    // Mode 0 is the normal one and must show y = 1; mode 1 is the additive one and must show 0.
    for (zk_int32 mode : {0, 1}) {
        MdlAnimationSampler* sampler = adapter->CreateSampler(nullptr, nullptr, mode);
        ASSERT_NE(sampler, nullptr);
        sampler->SetTime(0.5f);
        BoneTransform pose[3];
        float weights[3] = {0, 0, 0};
        ASSERT_TRUE(sampler->SamplePose(pose, weights, nullptr, false));
        ExpectVector(pose[2].translation, 0.0f, mode == 0 ? 1.0f : 0.0f, 0.0f);
        ExpectQuat(pose[2].rotation, Vector4{0, 0, 0, 1});
        adapter->DestroySampler(sampler);
    }
    adapter->Unref();
    skeleton->Unref();
}

TEST(AniFileContainerTest, ReadsAnimationEntriesOfABinderById) {
    struct Case {
        const char16_t* name;
        zk_int32 id;
    };
    // The prefix must be a lower-case \"a\", while the extension may be in either case but must be
    // \".ani\" in full. Folders before the name are dropped. Digits are read up to the first other
    // character, so \"a12x\" gives 12 and \"a\" alone gives 0; −1 means that the name does not
    // fit.
    const Case cases[] = {{u"a0100.ani", 100}, {u"A0100.ani", -1}, {u"b0100.ani", -1},   {u"a0100.ANI", 100},
                          {u"N:\\chr\\a0007.ani", 7}, {u"a12x.ani", 12}, {u"a0100.anim", -1}, {u"a.ani", 0}};
    for (const Case& c : cases) EXPECT_EQ(AniFileContainer::ParseAnimationEntryName(c.name), c.id);

    ZKTest::Binder4Writer writer;
    writer.AddEntry("a0100.ani", ZKTest::WriteAp2Single(ZKTest::MakeAp2Sample()));
    writer.AddEntry("A0101.ani", ZKTest::WriteAp2Single(ZKTest::MakeAp2Sample()));
    writer.AddEntry("b0102.ani", ZKTest::WriteAp2Single(ZKTest::MakeAp2Sample()));
    // The name is good but the content is not: a count of 1 with its table at 0xF0, far past the
    // eight bytes. The container must skip this entry and carry on to the next.
    writer.AddEntry("a0103.ani", Bytes{1, 0, 0, 0, 0xF0, 0, 0, 0});
    writer.AddEntry("a0104.ani", ZKTest::WriteAp2Single(ZKTest::MakeAp2Sample(60)));
    const ZKTest::Binder4File binder = writer.Build();
    BinderMemoryReader reader(nullptr);
    ASSERT_TRUE(reader.Open(binder.bytes.data(), static_cast<zk_uint32>(binder.bytes.size())));
    AniFileContainer container(GetSystemHeapAllocator());
    container.Load(reader);
    ASSERT_EQ(container.GetAnimationCount(), 2);
    EXPECT_EQ(container.GetAnimationId(0), 100);
    // Indices count the accepted animations, not the binder's entries: the fifth entry becomes
    // index 1.
    EXPECT_EQ(container.GetAnimationId(1), 104);
    EXPECT_EQ(container.GetAnimationId(2), -1);

    MdlSkeleton* skeleton = MakeTestSkeleton({u"Root", u"Master"}, {-1, -1});
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(container.GetAnimation(101, skeleton), nullptr);
    MdlSkeletalAnimation* animation = container.GetAnimation(104, skeleton);
    ASSERT_NE(animation, nullptr);
    // A repeated request with the same id and skeleton returns the cached animation instead of
    // building another.
    EXPECT_EQ(container.GetAnimation(104, skeleton), animation);
    EXPECT_FLOAT_EQ(animation->GetDuration(), 60 * 0.033333335f);
    EXPECT_EQ(skeleton->GetRefCount(), 3);  // the cache entry and the adapter
    // Both extra references go with the cache entry and its adapter, so the pointer obtained above
    // must not be used after this.
    container.ReleaseAnimations(skeleton);
    EXPECT_EQ(skeleton->GetRefCount(), 1);
    skeleton->Unref();
}

}  // namespace Ap2AnimationTests
