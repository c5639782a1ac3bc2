/*
 * Builds animation packfiles byte by byte or through the fixture writer, runs them through the
 * packfile check and the in-place loader, and then plays the loaded clips. An image goes from a
 * byte vector through the check to a loaded size, an aligned block and the objects inside that
 * block. The playback tests take skeletons and bindings from such a block, so the loaded image has
 * to outlive every control, pose and animated skeleton made from it. The refusal tests stop at the
 * check and compare its exact reason, because several kinds of damage would otherwise look alike.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "Fixtures/HavokPackfileWriter.h"
#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkPackfile.h"
#include "Platform/Havok/hkaAnimatedSkeleton.h"

namespace hkAnimationKitTestSupport {

// A packfile loaded into an aligned block for the test's lifetime.
struct Loaded {
    // A loaded size of 0 means the image was refused; block and contents then stay null, so a test
    // has to assert contents before using it. Callers may pass a temporary vector, which is gone
    // once the constructor returns, so the contents may not lean on the source bytes.
    explicit Loaded(const std::vector<zk_uint8>& bytes) {
        size = hkPackfileGetLoadedSize(bytes.data(), bytes.size());
        if (size != 0) {
            block = std::aligned_alloc(16, size);
            contents = hkPackfileLoadInPlace(block, size, bytes.data(), bytes.size());
        }
    }
    ~Loaded() {
        // Unloading comes before the free because the contents lie inside the block. Freeing first
        // would leave the unload working on released memory.
        hkPackfileUnload(contents);
        std::free(block);
    }
    uint32_t size = 0;
    void* block = nullptr;
    hkPackfileContents* contents = nullptr;
};

// Bytes placed to end exactly at an inaccessible page, so any read past them faults.
struct GuardedBytes {
    // Maps two pages and closes the second, then puts the bytes at the end of the first. With
    // 4096-byte pages, 85 bytes start at offset 4011 and the last one sits at 4095, so reading one
    // byte further faults at once. The input must fit in one page, and its start is generally
    // unaligned.
    explicit GuardedBytes(const std::vector<zk_uint8>& bytes) {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        base = static_cast<zk_uint8*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base + page, page, PROT_NONE);
        data = base + page - bytes.size();
        std::memcpy(data, bytes.data(), bytes.size());
        size = bytes.size();
    }
    // Both pages came from one mapping, so one call with the full length returns them, the closed
    // one included.
    ~GuardedBytes() { munmap(base, 2 * page); }
    size_t page = 0;
    zk_uint8* base = nullptr;
    zk_uint8* data = nullptr;
    size_t size = 0;
};

// Writes the low byte first whatever the host's byte order is: 85 becomes 55 00 00 00 in hex.
void PutU32(std::vector<zk_uint8>& out, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(v >> (8 * i)));
}

}  // namespace hkAnimationKitTestSupport

using namespace hkAnimationKitTestSupport;
using namespace ZKTest;

TEST(HavokPackfile, WrittenFileChecksLoadsInPlaceAndKeepsEveryObject) {
    PackfileAnimationFile file;
    file.skeletons.push_back(MakeChainSkeleton("actorA", 3, 2));
    file.skeletons.push_back(MakeChainSkeleton("actorB", 2));
    file.clips.push_back(MakeTwoKeyClip(3, 2.0f, 1.0f, 2, true));
    file.clips.push_back(MakeTwoKeyClip(2, 1.0f, 0.5f));
    // A binding names its clip by index and its skeleton by name, then gives a bone for each
    // track. The -1 in the second binding has to come back as a signed value after loading.
    file.bindings.push_back({0, "actorA", {0, 1, 2}});
    file.bindings.push_back({1, "actorB", {1, -1}});
    std::vector<zk_uint8> bytes = WriteAnimationPackfile(file);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZKHK");
    ASSERT_EQ(hkPackfileCheck(bytes.data(), bytes.size()), hkPackfile::kOk);

    Loaded loaded(bytes);
    ASSERT_NE(loaded.contents, nullptr);
    // std::aligned_alloc expects a size that is a multiple of the alignment, and the fixture
    // passes the loaded size straight to it.
    EXPECT_EQ(loaded.size % 16, 0u);
    hkaAnimationContainer* container = loaded.contents->getAnimationContainer();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->m_numSkeletons, 2);
    ASSERT_EQ(container->m_numBindings, 2);
    EXPECT_STREQ(container->m_skeletons[1]->getName(), "actorB");
    EXPECT_EQ(container->m_skeletons[0]->getNumBones(), 3);
    EXPECT_EQ(container->m_skeletons[0]->getNumFloatSlots(), 2);
    EXPECT_EQ(container->m_skeletons[0]->getParentIndex(2), 1);
    EXPECT_EQ(container->m_skeletons[0]->findBone("b2"), 2);
    EXPECT_FLOAT_EQ(container->m_skeletons[0]->getReferencePose(1).m_translation.y, 1.0f);
    EXPECT_STREQ(container->m_bindings[1]->getOriginalSkeletonName(), "actorB");
    EXPECT_EQ(container->m_bindings[1]->getTrackToBoneIndex(1), -1);
    EXPECT_EQ(container->m_bindings[0]->m_animation, container->m_animations[0]);
    EXPECT_FLOAT_EQ(container->m_bindings[0]->m_animation->getDuration(), 2.0f);
    // Too small or misaligned blocks are refused.
    EXPECT_EQ(hkPackfileLoadInPlace(loaded.block, loaded.size - 1, bytes.data(), bytes.size()), nullptr);
    // Eight bytes past a 16-byte boundary is aligned to 8 only. The block still holds live
    // contents that the fixture unloads later, so a refusal has to come before anything is
    // written.
    EXPECT_EQ(hkPackfileLoadInPlace(static_cast<char*>(loaded.block) + 8, loaded.size, bytes.data(), bytes.size()), nullptr);
}

TEST(HavokPackfile, MalformedImagesAreRefusedWithTheirReason) {
    // Each case damages one byte of a fresh copy, so the reason can come from that byte alone.
    // Fields are little-endian: 0x40 at byte 9 is the second byte of the object count at 8 and
    // stands for 16384 more records, while 0x10 in a field's fourth byte puts it at 0x10000000 or
    // above.
    const std::vector<zk_uint8> good = MakeSimpleAnimationPackfile(2, 1.0f);
    struct Case {
        const char* what;
        size_t at;
        zk_uint8 value;
        hkPackfile::Result expected;
    };
    // Layout: header 16, table 4 × 12 (skeleton, clip, binding, container), skeleton payload at 64.
    const Case cases[] = {
        {"magic", 0, 'X', hkPackfile::kBadMagic},
        {"version", 4, 2, hkPackfile::kBadVersion},
        {"object count past the image", 9, 0x40, hkPackfile::kBadObjectTable},
        {"image size past the bytes", 15, 0x10, hkPackfile::kBadSize},
        {"class name offset past the image", 19, 0x10, hkPackfile::kBadClassName},
        {"payload past the image", 23, 0x10, hkPackfile::kBadObjectTable},
        {"bone count past the payload", 64 + 5, 0x10, hkPackfile::kBadPayload},
        {"parent after its child", 64 + 12 + 4, 5, hkPackfile::kBadReference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<zk_uint8> bytes = good;
        bytes[c.at] = c.value;
        EXPECT_EQ(hkPackfileCheck(bytes.data(), bytes.size()), c.expected);
        // The size query must refuse whatever the check refuses, since a caller that sees a
        // nonzero size goes on to allocate and load.
        EXPECT_EQ(hkPackfileGetLoadedSize(bytes.data(), bytes.size()), 0u);
    }
    // Fifteen bytes cannot hold the 16-byte header. In the next call the header is whole, but the
    // size it states is one more than the bytes given.
    EXPECT_EQ(hkPackfileCheck(good.data(), 15), hkPackfile::kTooSmall);
    EXPECT_EQ(hkPackfileCheck(good.data(), good.size() - 1), hkPackfile::kBadSize);
}

TEST(HavokPackfile, ABindingToAClipWithoutPayloadIsRefusedWithoutReadingPastTheImage) {
    // Object 0: a binding of clip 1; object 1: a clip whose payload is empty at the image's end.
    std::vector<zk_uint8> bytes;
    PutU32(bytes, hkPackfile::kMagic);
    PutU32(bytes, hkPackfile::kVersion);
    PutU32(bytes, 2);
    PutU32(bytes, 85);  // image size
    // Each record is name offset, payload offset and payload size. Two records end at 16 + 2 * 12
    // = 40; the names take 20 and 13 bytes with their terminators, giving 60 and 73; the binding's
    // 12 payload bytes end at 85, where the empty clip payload begins.
    for (zk_uint32 field : {40u, 73u, 12u, 60u, 85u, 0u}) PutU32(bytes, field);
    for (const char* name : {"hkaAnimationBinding", "hkaAnimation"}) bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
    for (zk_uint32 field : {1u, 60u, 0u}) PutU32(bytes, field);  // clip 1, skeleton name, no tracks
    ASSERT_EQ(bytes.size(), 85u);
    // The clip's payload offset is the first byte of the closed page. A check that looks up the
    // clip's tracks for the binding without regarding the payload size faults here, where a plain
    // vector might let the read pass unnoticed.
    GuardedBytes guarded(bytes);
    EXPECT_EQ(hkPackfileCheck(guarded.data, guarded.size), hkPackfile::kBadReference);
}

TEST(HavokPackfile, ObjectsThatShareTheirPayloadBytesAreRefused) {
    // Every record's payload is checked and loaded on its own, so records naming one payload would
    // multiply the check's work and the loaded block; payload sizes must fit the image in sum.
    for (zk_uint32 records : {1u, 2u}) {
        SCOPED_TRACE(records);
        // For one record the name is at 28, the payload at 40 and the image ends at 100. For two
        // they are at 40 and 52, and the image ends at 112; both records claim the same 60 bytes,
        // and 120 in sum no longer fits.
        const zk_uint32 nameAt = 16 + 12 * records;
        const zk_uint32 payloadAt = nameAt + 12;  // after "hkaSkeleton"
        const zk_uint32 payloadSize = 12 + hkPackfile::kSkeletonBoneSize;
        std::vector<zk_uint8> bytes;
        PutU32(bytes, hkPackfile::kMagic);
        PutU32(bytes, hkPackfile::kVersion);
        PutU32(bytes, records);
        PutU32(bytes, payloadAt + payloadSize);
        for (zk_uint32 r = 0; r < records; ++r)
            for (zk_uint32 field : {nameAt, payloadAt, payloadSize}) PutU32(bytes, field);
        const char* name = "hkaSkeleton";
        bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
        // One bone without a parent, named like the skeleton, at the identity.
        for (zk_uint32 field : {nameAt, 1u, 0u, nameAt, 0x0000FFFFu}) PutU32(bytes, field);
        // Zero translation, a rotation whose w is 1, and unit scale. With the name and parent
        // fields these ten floats make the 48 bytes of one bone, which the size assertion below
        // holds against kSkeletonBoneSize.
        for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) {
            zk_uint32 bits;
            std::memcpy(&bits, &f, sizeof bits);
            PutU32(bytes, bits);
        }
        ASSERT_EQ(bytes.size(), payloadAt + payloadSize);
        EXPECT_EQ(hkPackfileCheck(bytes.data(), bytes.size()), records == 1 ? hkPackfile::kOk : hkPackfile::kBadObjectTable);
    }
}

TEST(HavokPackfile, NamesEndWithinTheNameLengthCap) {
    // Every name is looked for once per reference, so a cap keeps the check linear in the image.
    for (size_t length : {size_t(hkPackfile::kMaxNameLength), size_t(hkPackfile::kMaxNameLength) + 1}) {
        SCOPED_TRACE(length);
        PackfileAnimationFile file;
        // The skeleton's name and a bone's name both get the tested length. The cap itself is
        // still accepted; one character more is refused.
        file.skeletons.push_back(MakeChainSkeleton(std::string(length, 'n'), 2));
        file.skeletons[0].bones[1].name = std::string(length, 'b');
        std::vector<zk_uint8> bytes = WriteAnimationPackfile(file);
        EXPECT_EQ(hkPackfileCheck(bytes.data(), bytes.size()),
                  length <= hkPackfile::kMaxNameLength ? hkPackfile::kOk : hkPackfile::kBadReference);
    }
}

TEST(HavokAnimationKit, TwoKeyClipSampledAtHalfTimeGivesTheMidpoint) {
    Loaded loaded(MakeSimpleAnimationPackfile(2, 2.0f));
    ASSERT_NE(loaded.contents, nullptr);
    hkaAnimationContainer* container = loaded.contents->getAnimationContainer();
    hkaSkeleton* skeleton = container->m_skeletons[0];
    // The control outlives the animated skeleton, which drops its reference when it goes.
    std::unique_ptr<hkaDefaultAnimationControl> owned(new hkaDefaultAnimationControl(container->m_bindings[0], true, -1));
    hkaDefaultAnimationControl* control = owned.get();
    hkaAnimatedSkeleton animated(skeleton);
    animated.setReferencePoseWeightThreshold(0.05f);
    // An ease-in of zero length gives the control its full weight at once, so the samples below
    // show the clip itself and not a blend.
    control->easeIn(0.0f);
    animated.addAnimationControl(control);
    {
        hkaPose pose(skeleton);
        EXPECT_EQ(pose.getCapacity(), 4);
        animated.stepDeltaTime(1.0f);
        animated.sampleAndCombineAnimations(pose.getLocalTransforms(), pose.getFloatSlotValues());
        hkQsTransform bone = plat::havok::testing::ReadPoseLocal(pose, 1);
        // One second into a two-second clip is the midpoint. A quaternion holds half the angle, so
        // sin(0.25) and cos(0.25) stand for a turn of 0.5 rad about y.
        EXPECT_NEAR(bone.m_translation.x, 0.5f, 1e-5f);
        EXPECT_NEAR(bone.m_rotation.y, std::sin(0.25f), 1e-5f);
        EXPECT_NEAR(bone.m_rotation.w, std::cos(0.25f), 1e-5f);
        // A locked translation keeps the reference pose.
        hkaSkeletonUtils::lockTranslations(*skeleton, true);
        // No time has passed since the last sample, so only the lock can change the result. A null
        // float output is allowed.
        animated.sampleAndCombineAnimations(pose.getLocalTransforms(), nullptr);
        EXPECT_NEAR(pose.getLocalTransforms()[1].m_translation.x, 0.0f, 1e-6f);
        EXPECT_NEAR(pose.getLocalTransforms()[1].m_translation.y, 1.0f, 1e-6f);
        EXPECT_NEAR(pose.getLocalTransforms()[0].m_translation.x, 0.5f, 1e-5f);  // root stays free
    }
    // Running past the end wraps and counts the overflow.
    animated.stepDeltaTime(1.5f);
    plat::havok::testing::ControlState state = plat::havok::testing::ReadControl(*control);
    EXPECT_EQ(state.overflowCount, 1);
    EXPECT_NEAR(state.localTime, 0.5f, 1e-5f);
    EXPECT_EQ(state.easeStatus, hkaDefaultAnimationControl::EASED_IN);
}

// A time that is not a number (a caller's 0/0 speed or step) samples the clip's first frame rather
// than a frame index computed from it.
TEST(HavokAnimationKit, ATimeThatIsNotANumberSamplesTheFirstFrame) {
    PackfileAnimationFile file;
    file.skeletons.push_back(MakeChainSkeleton("s", 2));
    file.clips.push_back(MakeTwoKeyClip(2, 1.0f, 0.0f, 1, true));
    file.bindings.push_back({0, "s", {0, 1}});
    Loaded loaded(WriteAnimationPackfile(file));
    ASSERT_NE(loaded.contents, nullptr);
    const hkaAnimation* clip = loaded.contents->getAnimationContainer()->m_bindings[0]->m_animation;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    hkQsTransform atStart[2], atNan[2];
    float floatsAtStart[1], floatsAtNan[1];
    clip->sampleTracks(0.0f, atStart, floatsAtStart);
    clip->sampleTracks(nan, atNan, floatsAtNan);
    for (int i = 0; i < 2; ++i) {
        // The comparison is exact because both calls must sample the same frame. It also catches a
        // NaN that leaks into the output, as NaN equals nothing, itself included.
        EXPECT_EQ(atNan[i].m_translation.x, atStart[i].m_translation.x) << i;
        EXPECT_EQ(atNan[i].m_rotation.w, atStart[i].m_rotation.w) << i;
    }
    EXPECT_EQ(floatsAtNan[0], floatsAtStart[0]);
    EXPECT_EQ(clip->getReferenceFrame(nan).m_translation.x, clip->getReferenceFrame(0.0f).m_translation.x);
}

TEST(HavokAnimationKit, ReferenceFrameDeltaFollowsTheMotionTrackAcrossTheLoop) {
    PackfileAnimationFile file;
    file.skeletons.push_back(MakeChainSkeleton("s", 1));
    file.clips.push_back(MakeTwoKeyClip(1, 1.0f, 0.0f, 0, true));  // motion 0 → (2, 0, 0)
    file.bindings.push_back({0, "s", {0}});
    Loaded loaded(WriteAnimationPackfile(file));
    ASSERT_NE(loaded.contents, nullptr);
    hkaAnimationContainer* container = loaded.contents->getAnimationContainer();
    hkaAnimatedSkeleton animated(container->m_skeletons[0]);
    hkaDefaultAnimationControl control(container->m_bindings[0], true, -1);
    control.easeIn(0.0f);
    animated.addAnimationControl(&control);
    hkQsTransform delta;
    // The motion track covers 2 units in one second, so a quarter of a second gives 0.5. The query
    // does not depend on a step having been made.
    animated.getDeltaReferenceFrame(0.25f, delta);
    EXPECT_NEAR(delta.m_translation.x, 0.5f, 1e-5f);
    control.setLocalTime(0.75f);
    // Each side of the loop adds 0.25 * 2 = 0.5. Subtracting the end positions without regard to
    // the wrap would give 0.5 - 1.5 = -1.
    animated.getDeltaReferenceFrame(0.5f, delta);  // 0.75 → 1.0, then 0 → 0.25
    EXPECT_NEAR(delta.m_translation.x, 1.0f, 1e-5f);
    // The control lives on the stack and is declared after the animated skeleton, so it is
    // destroyed first. It has to be taken out before that.
    animated.removeAnimationControl(&control);
}
