/*
 * Checks how the breakable-object and packfile resources take in file bytes, refuse damaged ones
 * and report their memory. Damaged bytes are usually given to an object that already holds a good
 * file, so a refusal is also seen to drop the earlier data. The two resources differ afterwards:
 * the breakable-object one keeps an empty holder, while the packfile one has no physics data left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"
#include "Title/Source/Physics/PXUserData.h"

namespace PhysicsFileResourceTestSupport {

using Bytes = std::vector<zk_uint8>;

zk_uint32 FileSize(const Bytes& b) { return static_cast<zk_uint32>(b.size()); }

struct PhysicsFileResourceFixture : ::testing::Test {
    void SetUp() override {
        // SetUp runs before each test, but the static initialiser runs its lambda only once per
        // process, so the modules are not registered again by the next test.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitlePhysicsModule();
            return true;
        }();
        (void)registered;
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
};

}  // namespace PhysicsFileResourceTestSupport

using namespace PhysicsFileResourceTestSupport;

TEST_F(PhysicsFileResourceFixture, BreakableObjectFilesAreKeptWholeOnlyWithMagicAndVersionOneZero) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
        zk_uint32 held;
    };
    const Bytes good = ZKTest::WriteBreakobjFile(1, 0, {9, 8, 7});
    Bytes badMagic = good;
    badMagic[3] = 'C';
    // The header takes six bytes (four of magic, two of version), so three payload bytes give 6 +
    // 3 = 9 held and an empty payload gives 6.
    const Case cases[] = {
        {"whole file", good, true, 9},
        {"header only", ZKTest::WriteBreakobjFile(1, 0, {}), true, 6},
        {"empty", {}, true, 0},
        {"version byte 2", ZKTest::WriteBreakobjFile(2, 0, {1}), false, 0},
        {"second byte 1", ZKTest::WriteBreakobjFile(1, 1, {1}), false, 0},
        {"wrong magic", badMagic, false, 0},
        {"shorter than the header", {'O', 'B', 'J', 'B', 1}, false, 0},
    };
    for (const Case& c : cases) {
        PXBreakobjData data(heap);
        // Filling the object first makes a held size of 0 mean that Parse threw the earlier nine
        // bytes away, not merely that it stored nothing.
        ASSERT_TRUE(data.Parse(good.data(), FileSize(good)));
        EXPECT_EQ(data.Parse(c.bytes.empty() ? nullptr : c.bytes.data(), FileSize(c.bytes)), c.accepted) << c.what;
        EXPECT_EQ(data.GetSize(), c.held) << c.what;
        if (c.held != 0) {
            EXPECT_EQ(std::memcmp(data.GetData(), c.bytes.data(), c.held), 0) << c.what;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetData()) % 16, 0u) << c.what;
        } else {
            EXPECT_EQ(data.GetData(), nullptr) << c.what;
        }
    }
    // A sound file's bytes with a length of five: the sixth byte is readable but not part of the
    // file, so only the length check can refuse it.
    PXBreakobjData cut(heap);
    EXPECT_FALSE(cut.Parse(good.data(), 5));
    EXPECT_EQ(cut.GetSize(), 0u);
    EXPECT_EQ(cut.GetData(), nullptr);
    ZKTest::CappedAllocator capped;
    PXBreakobjData large(&capped);
    // The payload alone is kCap bytes, so the whole file is kCap + 6. Its contents are sound,
    // which leaves the failed allocation as the reason for refusal.
    const Bytes big = ZKTest::WriteBreakobjFile(1, 0, Bytes(ZKTest::CappedAllocator::kCap, 0));
    EXPECT_FALSE(large.Parse(big.data(), FileSize(big)));
    EXPECT_EQ(large.GetSize(), 0u);
}

TEST_F(PhysicsFileResourceFixture, ABreakableObjectResourceKeepsAnEmptyHolderWhenTheFileIsDamaged) {
    auto* resource = new (ZKKR::GetFallbackHeap()) PXBreakobjResourceObject(u"obj:/o1234.objbreak", heap);
    resource->AddReference();
    EXPECT_TRUE(ZKRF::IsInChain(resource->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<FileResourceObject>()));
    EXPECT_STREQ(resource->GetRuntimeClass()->GetName(), "PXBreakobjResourceObject");
    Bytes good = ZKTest::WriteBreakobjFile(1, 0, {1, 2});
    // Six header bytes and two of payload make the 8 reported below; it counts as main memory and
    // under index 0, with nothing under index 1.
    ASSERT_TRUE(resource->OnFileRead(good.data(), FileSize(good)));
    EXPECT_EQ(resource->GetMainMemorySize(), 8u);
    EXPECT_EQ(resource->GetMemorySize(0), 8u);
    EXPECT_EQ(resource->GetMemorySize(1), 0u);
    Bytes bad = ZKTest::WriteBreakobjFile(2, 0, {1, 2});
    EXPECT_FALSE(resource->OnFileRead(bad.data(), FileSize(bad)));
    // The holder is still there after a refused file, so a caller has to look at its size, not
    // just at the pointer, to know whether there is data.
    ASSERT_NE(resource->GetBreakobjData(), nullptr);
    EXPECT_EQ(resource->GetBreakobjData()->GetSize(), 0u);
    EXPECT_EQ(resource->GetMainMemorySize(), 0u);
    // A null, zero-length read is a failure here, although PXBreakobjData::Parse accepts the same
    // input as an empty file.
    EXPECT_FALSE(resource->OnFileRead(nullptr, 0));
    resource->ReleaseData();
    EXPECT_EQ(resource->GetBreakobjData(), nullptr);
    resource->Release();
}

TEST_F(PhysicsFileResourceFixture, AnUnloadablePackfileLeavesNoPhysicsDataAndNoMemory) {
    auto* cap = new (ZKKR::GetFallbackHeap()) HkxPhysFileCap(u"map:/m10_00_00_00/h0001.hkx", heap);
    cap->AddReference();
    EXPECT_TRUE(ZKRF::IsInChain(cap->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<FileResourceObject>()));
    EXPECT_STREQ(cap->GetRuntimeClass()->GetName(), "HkxPhysFileCap");
    Bytes good = ZKTest::MakeTwoSystemPhysicsPackfile();
    ASSERT_TRUE(cap->OnFileRead(good.data(), FileSize(good)));
    ASSERT_NE(cap->GetPhysicsData(), nullptr);
    EXPECT_NE(cap->GetPhysicsData()->FindRigidBody("alpha"), nullptr);
    EXPECT_EQ(cap->GetMemorySize(1), cap->GetPhysicsData()->GetBufferSize());
    EXPECT_GT(cap->GetMemorySize(1), FileSize(good));
    EXPECT_EQ(cap->GetMemorySize(0), 0u);
    EXPECT_EQ(cap->GetMainMemorySize(), 0u);

    Bytes bad = good;
    bad[4] = 9;  // packfile version
    // The good packfile is loaded at this point, so the refusal has to drop its physics data and
    // bring the reported size back to 0.
    EXPECT_FALSE(cap->OnFileRead(bad.data(), FileSize(bad)));
    EXPECT_EQ(cap->GetPhysicsData(), nullptr);
    EXPECT_EQ(cap->GetMemorySize(1), 0u);
    EXPECT_FALSE(cap->OnFileRead(good.data(), 0));

    ASSERT_TRUE(cap->OnFileRead(good.data(), FileSize(good)));
    // A holder kept by a body outlives the resource's release.
    HavokPhysicsData* kept = cap->GetPhysicsData();
    // The reference has to be taken before ReleaseData, which gives up the resource's own hold;
    // Unref below balances it.
    kept->AddRef();
    cap->ReleaseData();
    EXPECT_EQ(cap->GetPhysicsData(), nullptr);
    EXPECT_NE(kept->FindRigidBody("Hinged"), nullptr);
    kept->Unref();
    cap->Release();
}
