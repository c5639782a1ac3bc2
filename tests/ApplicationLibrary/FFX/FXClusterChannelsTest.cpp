#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamEvaluate.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Fixtures/FXParamRecordFixture.h"
#include "Fixtures/TemporaryHeapFiller.h"

namespace FXClusterChannelsTest {

using namespace FFX;
using ZKTest::FXRecordBuffer;

constexpr zk_float32 kUnset = -777.0f;

// One cluster of eight particle slots with three channels:
//   channel 0: initial value r (a random fraction), rate 2 × (1 + r');
//   channel 1: initial value r'', rate r''' (both random, drawn after channel 0's);
//   channel 2: initial value 3, rate zero (type 28).
struct Cluster {
    alignas(16) zk_float32 channel[3][12];
    alignas(16) zk_float32 birth[12] = {0.0f, 0.25f, 0.5f, 0.75f, 0.9f, 1.05f, 1.1f, 0.0f, 1.15f, 0.0f, 0.0f, 0.0f};
    alignas(16) zk_uint32 seed[12] = {11, 22, 33, 44, 55, 66, 77, 88, 99, 111, 122, 133};
    FXRecordBuffer init0{25, {1.0f, 0.0f, 1.0f}}, rate0{25, {2.0f, 1.0f, 1.0f}};
    FXRecordBuffer init1{25, {1.0f, 0.0f, 1.0f}}, rate1{25, {1.0f, 0.0f, 1.0f}};
    FXRecordBuffer init2{24, {3.0f}}, rate2;  // default: the zero record
    const FXParamRecord* inits[3] = {&init0.record, &init1.record, &init2.record};
    const FXParamRecord* rates[3] = {&rate0.record, &rate1.record, &rate2.record};
    zk_float32* table[3] = {channel[0], channel[1], channel[2]};

    Cluster() {
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 12; ++i) channel[k][i] = 10.0f * static_cast<zk_float32>(k + 1) + static_cast<zk_float32>(i);
    }
    void Run(zk_uint32 oldCount, zk_uint32 newCount, zk_uint32 channels, const zk_uint32* seeds, zk_float32 now,
             zk_float32 previous, const zk_float32* rateScales = nullptr, zk_float32 factor = 0.0f) {
        FXIntegrateClusterChannels(oldCount, newCount, channels, table, birth, nullptr, seeds, now, previous, inits,
                                   rates, rateScales, factor);
    }
};

// The seed hash the integrator starts every particle's evaluations from.
zk_uint32 Hash(zk_uint32 s) {
    s ^= s << 7;
    s ^= s >> 21;
    s ^= s << 6;
    return s;
}

// The scalar reference of one particle: its channels after integration (existing) or at birth.
struct Reference {
    zk_float32 value[3];
};
Reference Integrated(const Cluster& c, int i, zk_uint32 seed, zk_float32 now, zk_float32 step, zk_float32 scale = 1.0f) {
    zk_uint32 state = Hash(seed);
    Reference r{};
    for (int k = 0; k < 3; ++k)
        r.value[k] = c.channel[k][i] + FXEvaluateParam(c.rates[k], now - c.birth[i], nullptr, &state) * scale * step;
    return r;
}
Reference Born(const Cluster& c, int i, zk_uint32 seed) {
    zk_uint32 state = Hash(seed);
    Reference r{};
    for (int k = 0; k < 3; ++k) r.value[k] = FXEvaluateParam(c.inits[k], c.birth[i], nullptr, &state);
    return r;
}

TEST(FXClusterChannelsTest, ExistingParticlesIntegrateAndNewbornsTakeTheirInitialValues) {
    // Five particles existed, two were born since the previous update at 1.0: particle 4 shares
    // group 1 with them.
    Cluster c;
    const zk_float32 now = 1.125f, previous = 1.0f;
    std::vector<Reference> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(Integrated(c, i, c.seed[i], now, now - previous));
    for (int i = 5; i < 7; ++i) expected.push_back(Born(c, i, c.seed[i]));
    const std::vector<zk_uint32> seeds(c.seed, c.seed + 8);
    c.Run(5, 2, 3, c.seed, now, previous);
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(c.channel[k][i], expected[i].value[k]) << "particle " << i << " channel " << k;
    // A newborn gets no rate step; a zero rate keeps a channel constant, and a zero-free initial
    // value starts it there.
    EXPECT_FLOAT_EQ(c.channel[2][4], 34.0f);
    EXPECT_EQ(c.channel[2][5], 3.0f);
    EXPECT_EQ(c.channel[2][6], 3.0f);
    // Channel 1 drew after channel 0 from the same state: the two differ.
    EXPECT_NE(c.channel[0][5], c.channel[1][5]);
    // The stored seeds are never advanced; the table now points at the newborns' group.
    EXPECT_EQ(std::vector<zk_uint32>(c.seed, c.seed + 8), seeds);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c.table[k], c.channel[k] + 4);
}

TEST(FXClusterChannelsTest, OnlyIntegrationOrOnlyInitialisationAndTheSameFactorsEveryUpdate) {
    Cluster a;
    a.Run(6, 0, 3, a.seed, 1.5f, 1.25f);  // integration only: the table stays
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.table[k], a.channel[k]);
    const zk_float32 afterOne = a.channel[0][3];
    Cluster b;
    b.Run(6, 0, 3, b.seed, 1.5f, 1.25f);
    b.Run(6, 0, 3, b.seed, 1.75f, 1.5f);
    // The second step draws the same random rate factor as the first.
    EXPECT_FLOAT_EQ(b.channel[0][3] - afterOne, afterOne - 10.0f - 3.0f);

    Cluster born;
    born.Run(0, 3, 3, born.seed, 1.2f, 1.0f);  // initialisation only
    for (int i = 0; i < 3; ++i) {
        const Reference r = Born(born, i, born.seed[i]);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(born.channel[k][i], r.value[k]) << i << k;
    }
    EXPECT_EQ(born.channel[0][4], 14.0f);  // past the newborns' group
}

TEST(FXClusterChannelsTest, WithoutSeedsTheBirthTimesBitsServeAsSeeds) {
    Cluster c;
    c.birth[6] = c.birth[5];
    std::vector<Reference> expected;
    for (int i = 0; i < 5; ++i) {
        zk_uint32 bits;
        std::memcpy(&bits, &c.birth[i], 4);
        expected.push_back(Integrated(c, i, bits, 1.125f, 0.125f));
    }
    c.Run(5, 2, 2, nullptr, 1.125f, 1.0f);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 2; ++k) EXPECT_FLOAT_EQ(c.channel[k][i], expected[i].value[k]) << i << k;
    // Born at the same time: the same random values.
    EXPECT_EQ(c.channel[0][5], c.channel[0][6]);
    EXPECT_EQ(c.channel[1][5], c.channel[1][6]);
    EXPECT_EQ(c.channel[2][1], 31.0f);  // only two channels asked for
}

TEST(FXClusterChannelsTest, NewbornsAfterAFullerSharedGroupAndIntoTheNextGroup) {
    // Seven particles existed: 4-6 share group 1 with newborn 7, newborn 8 opens group 2.
    Cluster c;
    c.birth[7] = 1.12f;
    const zk_float32 now = 1.25f, previous = 1.125f;
    std::vector<Reference> expected;
    for (int i = 0; i < 7; ++i) expected.push_back(Integrated(c, i, c.seed[i], now, now - previous));
    for (int i = 7; i < 9; ++i) expected.push_back(Born(c, i, c.seed[i]));
    c.Run(7, 2, 3, c.seed, now, previous);
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(c.channel[k][i], expected[i].value[k]) << "particle " << i << " channel " << k;
    EXPECT_EQ(c.channel[2][7], 3.0f);
    EXPECT_EQ(c.channel[2][8], 3.0f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c.table[k], c.channel[k] + 4);
}

TEST(FXClusterChannelsTest, ARateScaleOfMinusOneStopsAParticle) {
    Cluster c;
    alignas(16) zk_float32 scales[8] = {-1.0f, 0.0f, 1.0f, -0.5f, 0, 0, 0, 0};
    const Reference plain = Integrated(c, 1, c.seed[1], 2.0f, 0.5f);
    const Reference twice = Integrated(c, 2, c.seed[2], 2.0f, 0.5f, 2.0f);
    const Reference half = Integrated(c, 3, c.seed[3], 2.0f, 0.5f, 0.5f);
    c.Run(4, 0, 2, c.seed, 2.0f, 1.5f, scales, 1.0f);
    EXPECT_EQ(c.channel[0][0], 10.0f);
    EXPECT_EQ(c.channel[1][0], 20.0f);
    EXPECT_FLOAT_EQ(c.channel[0][1], plain.value[0]);
    EXPECT_FLOAT_EQ(c.channel[1][2], twice.value[1]);
    EXPECT_FLOAT_EQ(c.channel[0][3], half.value[0]);
    EXPECT_FLOAT_EQ(c.channel[1][3], half.value[1]);
    // The set hands the scale on too.
    Cluster viaSet;
    FXClusterChannelSet set;
    set.Add(viaSet.channel[0], viaSet.inits[0], viaSet.rates[0]);
    set.Integrate(4, 0, viaSet.birth, nullptr, viaSet.seed, 2.0f, 1.5f, scales, 1.0f);
    EXPECT_EQ(viaSet.channel[0][0], 10.0f);
    EXPECT_FLOAT_EQ(viaSet.channel[0][3], half.value[0]);
}

TEST(FXClusterChannelsTest, NoChannelsTouchesNothingAndAFailedAllocationLeavesTheNewbornsAlone) {
    Cluster none;
    none.Run(5, 2, 0, none.seed, 1.125f, 1.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(none.table[k], none.channel[k]);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(none.channel[k][i], 10.0f * (k + 1) + i);
    }

    Cluster c;
    const Reference four = Integrated(c, 4, c.seed[4], 1.125f, 0.125f);
    for (int k = 0; k < 3; ++k) c.channel[k][5] = c.channel[k][6] = kUnset;
    {
        ZKTest::TemporaryHeapFiller full;
        ASSERT_TRUE(ZKTest::TemporaryHeapFiller::Fails(16));
        c.Run(5, 2, 3, c.seed, 1.125f, 1.0f);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(c.channel[k][4], four.value[k]) << k;  // integrated already
        EXPECT_EQ(c.table[k], c.channel[k]);
    }
    // The existing pass ran over the whole last group, also the newborns' lanes; nothing else
    // wrote them.
    EXPECT_EQ(c.channel[2][5], kUnset);
    EXPECT_EQ(c.channel[2][6], kUnset);
}

TEST(FXClusterChannelsTest, AnglesWrapIntoMinusPiToPi) {
    struct Case {
        zk_float32 in, out;
    };
    const Case cases[] = {
        {-4.0f, 2.2831855f},
        {10.0f, -2.5663710f},
        {3.0f, 3.0f},
        {1.0f, 1.0f},
        {3.5f, 3.5f - 6.2831855f},
        {7.0f, 7.0f - 6.2831855f},
        // Quotients exactly halfway round to even.
        {3.14159274f, 3.14159274f},
        {9.42477798f, 9.42477798f - 2.0f * 6.2831855f},
        {15.7079639f, 15.7079639f - 2.0f * 6.2831855f},
        {-15.7079639f, -15.7079639f + 2.0f * 6.2831855f},
        // A quotient of 2^23 or more is used unrounded.
        {1e9f, 1e9f - (1e9f * 0.15915494f) * 6.2831855f},
    };
    const int n = sizeof(cases) / sizeof(cases[0]);
    alignas(16) zk_float32 a[12], b[12];
    for (int i = 0; i < 12; ++i) a[i] = b[i] = i < n ? cases[i].in : 100.0f;
    FXWrapClusterAngles(n, a, nullptr, b);
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(a[i], cases[i].out) << cases[i].in;
        EXPECT_EQ(a[i], b[i]);
    }
    alignas(16) zk_float32 untouched[4] = {10, 10, 10, 10};
    FXWrapClusterAngles(0, untouched, untouched, untouched);
    FXWrapClusterAngles(4, nullptr, nullptr, nullptr);
    EXPECT_EQ(untouched[0], 10.0f);
}

struct SortFixture {
    alignas(16) zk_float32 x[8] = {};
    alignas(16) zk_float32 y[8] = {};
    alignas(16) zk_float32 z[8] = {};
    zk_uint32 keys[9];
    Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Vector4 bounds[2] = {{-1, -1, 0, 1}, {1, 1, 4, 1}};

    SortFixture() {
        for (zk_uint32& k : keys) k = 0xDEADBEEFu;
    }
    void Run(zk_uint32 count) { FXBuildClusterSortKeys(keys, count, x, y, z, rows, bounds); }
    zk_uint32 PartOf(zk_uint32 particle, zk_uint32 count) const {
        for (zk_uint32 i = 0; i < count; ++i)
            if (keys[i] >> 16 == particle) return keys[i] & 0xFFFFu;
        return 0xFFFFFFFFu;
    }
};

TEST(FXClusterChannelsTest, SortKeysQuantiseTheDepthAndPutTheFarthestFirst) {
    SortFixture s;
    const zk_float32 depths[8] = {1.0f, 3.0f, 0.0f, 4.0f, 2.0f, 3.0f, 9.0f, 9.0f};
    std::memcpy(s.z, depths, sizeof(depths));
    s.Run(6);
    EXPECT_EQ(s.PartOf(0, 6), 16383u);
    EXPECT_EQ(s.PartOf(1, 6), 49151u);
    EXPECT_EQ(s.PartOf(2, 6), 0u);
    EXPECT_GE(s.PartOf(3, 6), 65534u);  // zmax: the single-precision products may fall just short
    EXPECT_EQ(s.keys[0] >> 16, 3u);
    for (int i = 0; i + 1 < 6; ++i) EXPECT_GE(s.keys[i] & 0xFFFFu, s.keys[i + 1] & 0xFFFFu);
    EXPECT_EQ(s.keys[5], 2u << 16);
    // Eight keys written, the spare two unsorted in particle order, the ninth slot untouched.
    EXPECT_EQ(s.keys[6] >> 16, 6u);
    EXPECT_EQ(s.keys[7] >> 16, 7u);
    EXPECT_EQ(s.keys[8], 0xDEADBEEFu);

    // The whole third row: d = 0.5 x + 1 + z. With zmin 10 and zmax 20 depth 15 gets 32767.
    SortFixture row;
    row.rows[2] = {0.5f, 0.0f, 1.0f, 1.0f};
    row.bounds[0].z = 10.0f;
    row.bounds[1].z = 20.0f;
    row.x[0] = 4.0f;
    row.z[0] = 12.0f;
    row.Run(1);
    EXPECT_EQ(row.keys[0], 32767u);
}

TEST(FXClusterChannelsTest, DepthsOutsideTheBoxOrABoxOfNoDepthClampTheDepthPart) {
    SortFixture s;
    const zk_float32 depths[4] = {-1.0f, 5.0f, 1e30f, std::nanf("")};
    std::memcpy(s.z, depths, sizeof(depths));
    s.Run(4);
    EXPECT_EQ(s.PartOf(0, 4), 0u);
    EXPECT_EQ(s.PartOf(1, 4), 65535u);
    EXPECT_EQ(s.PartOf(2, 4), 65535u);
    EXPECT_EQ(s.PartOf(3, 4), 0u);

    for (zk_float32 flat : {0.0f, 2.0f}) {
        SortFixture f;
        f.bounds[0].z = f.bounds[1].z = flat;
        const zk_float32 d[4] = {flat - 1.0f, flat, flat + 1.0f, flat};
        std::memcpy(f.z, d, sizeof(d));
        f.Run(4);
        // The scale is infinite and every product undefined: all parts come out 0, none wraps.
        for (zk_uint32 p = 0; p < 4; ++p) EXPECT_EQ(f.PartOf(p, 4), 0u) << flat << p;
    }
}

}  // namespace FXClusterChannelsTest
