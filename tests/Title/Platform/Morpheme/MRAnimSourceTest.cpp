// The clip codec: located in place, sampled between keys, refused when its bytes do not add up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "Fixtures/MorphemeWriter.h"
#include "Platform/Morpheme/MRAnimSource.h"

namespace MRAnimSourceTest {

// A 16-aligned copy, as the game locates clips.
struct Aligned {
    explicit Aligned(const std::vector<uint8_t>& b) : size(b.size()) {
        bytes = static_cast<uint8_t*>(std::aligned_alloc(16, (b.size() + 16) / 16 * 16));
        if (!b.empty()) std::memcpy(bytes, b.data(), b.size());
    }
    ~Aligned() { std::free(bytes); }
    uint8_t* bytes;
    size_t size;
};

TEST(MorphemeClip, SamplesKeysAndInterpolatesBetweenThem) {
    Aligned clip(ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("qsa", 2, 4, 10.0f, 5.0f)));
    const MR::AnimSource* anim = MR::AnimSource::locate(clip.bytes, clip.size, "qsa");
    ASSERT_NE(anim, nullptr);
    EXPECT_STREQ(anim->getFormatName(), "qsa");
    EXPECT_EQ(anim->getNumChannels(), 2u);
    EXPECT_EQ(anim->getNumKeys(), 4u);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    EXPECT_EQ(anim->getDataSize(), clip.size);

    NMP::Vector3 pos;
    NMP::Quat rot;
    anim->sampleChannel(1, 0.1f, pos, rot);  // exactly key 1 of channel 1: position (2, 2, seed)
    EXPECT_FLOAT_EQ(pos.x, 2.0f);
    EXPECT_FLOAT_EQ(pos.y, 2.0f);
    EXPECT_FLOAT_EQ(pos.z, 5.0f);
    EXPECT_NEAR(rot.y, std::sin(0.5f * 0.15f), 1e-5f);
    anim->sampleChannel(0, 0.15f, pos, rot);  // half-way between keys 1 and 2
    EXPECT_NEAR(pos.x, 1.5f, 1e-5f);
    EXPECT_NEAR(rot.y, std::sin(0.5f * 0.15f), 1e-4f);
    anim->sampleChannel(0, 9.0f, pos, rot);  // clamped to the last key
    EXPECT_FLOAT_EQ(pos.x, 3.0f);
    anim->sampleChannel(0, std::numeric_limits<float>::quiet_NaN(), pos, rot);  // NaN time: first key
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
    anim->sampleTrajectory(0.25f, pos, rot);
    EXPECT_NEAR(pos.z, 0.25f, 1e-5f);
    anim->sampleChannel(2, 0.0f, pos, rot);  // no such channel: identity
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
    EXPECT_FLOAT_EQ(rot.w, 1.0f);
}

TEST(MorphemeClip, RefusesClipsWhoseBytesDoNotAddUp) {
    const std::vector<uint8_t> good = ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 3, 5, 30.0f));
    {
        Aligned clip(good);
        EXPECT_NE(MR::AnimSource::locate(clip.bytes, clip.size, "nsa"), nullptr);
        EXPECT_EQ(MR::AnimSource::locate(clip.bytes, clip.size, "qsa"), nullptr);  // recorded as another format
        EXPECT_EQ(MR::AnimSource::locate(clip.bytes, clip.size - 1, "nsa"), nullptr);  // one byte short
        EXPECT_EQ(MR::AnimSource::locate(nullptr, clip.size, "nsa"), nullptr);
    }
    {
        std::vector<uint8_t> shifted(good.size() + 4);
        std::memcpy(shifted.data() + 4, good.data(), good.size());
        Aligned clip(shifted);
        EXPECT_EQ(MR::AnimSource::locate(clip.bytes + 4, good.size(), "nsa"), nullptr);  // not 16-aligned
    }
    struct Patch {
        size_t offset;
        uint32_t value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    const Patch patches[] = {
        {0, 0x12345678u},   // magic
        {8, 0xFFFFFFFFu},   // channel count far past the bytes
        {12, 0},            // no keys
        {12, 0x40000000u},  // key count far past the bytes
        {16, 0},            // rate 0
        {16, nanBits},      // rate NaN
        {20, nanBits},      // duration NaN
        {24, 2},            // unknown flag
        {28, 0x7FFFFFFFu},  // user floats past the bytes
    };
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + p.offset, &p.value, 4);
        Aligned clip(bad);
        EXPECT_EQ(MR::AnimSource::locate(clip.bytes, clip.size, "nsa"), nullptr) << "offset " << p.offset;
    }
    {
        // 2^32 channels (with the trajectory) of 2^30 keys: the key bytes are 7 * 2^64, which a
        // 64-bit size wraps to 0, so the header alone would seem to hold them.
        std::vector<uint8_t> bad = good;
        const uint32_t fields[][2] = {{8, 0xFFFFFFFFu}, {12, 0x40000000u}, {24, 1}, {28, 0}};
        for (const auto& f : fields) std::memcpy(bad.data() + f[0], &f[1], 4);
        Aligned clip(bad);
        EXPECT_EQ(MR::AnimSource::locate(clip.bytes, clip.size, "nsa"), nullptr);
    }
}

}  // namespace MRAnimSourceTest
