// The navigation graph resource: a read that loads holds the area's graph data, any other read
// holds none.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/NgpWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

namespace NgpFileCapTest {

// Gives each test a new manager and one graph resource obtained from it, plus helpers that make a
// small graph file for an area and feed it to the resource.
class NgpFileCapTest : public ::testing::Test {
protected:
    using Heap = ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy>;
    void SetUp() override {
        // gtest builds a new fixture for every test, but the registration must run once per
        // process, so it sits in the initializer of a function-local static.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
        cap = manager.GetNgpFileCap(u"map:/map/m10_02_00_00/m10_02_00_00.ngp", resources.get(), 0x100);
        ASSERT_NE(cap, nullptr);
    }
    // Takes the bytes by value, so the caller's data is untouched and the buffer is gone by the
    // time the tests look at the graph data.
    bool Read(ZKTest::Bytes bytes) { return cap->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())); }
    static ZKTest::Bytes Area(zk_int32 area) {
        ZKTest::NgpGridOptions options;
        options.area = area;
        return ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
    }

    // Declared before the manager: the objects made on it go when the manager does.
    Heap resources{1 << 18, 5231};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    // Not deleted here, as the object belongs to the manager and is valid only while the manager
    // lives.
    NgpFileCap* cap = nullptr;
};

TEST_F(NgpFileCapTest, AReadThatLoadsHoldsOneReferenceToTheGraphData) {
    EXPECT_EQ(cap->GetGraphData(), nullptr);
    ASSERT_TRUE(Read(Area(3)));
    NvNaviGraphData* first = cap->GetGraphData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAreaKey(), NvAreaKey(3));
    // The single reference is the resource's own; GetGraphData hands out the pointer without
    // adding one.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(first->GetAllocator(), cap->GetFileDataAllocator());
    // A second read replaces it.
    ASSERT_TRUE(Read(Area(4)));
    // The pointer is fetched again because the first graph lost its only reference in the second
    // read, so the old pointer must not be used.
    ASSERT_NE(cap->GetGraphData(), nullptr);
    EXPECT_EQ(cap->GetGraphData()->GetAreaKey(), NvAreaKey(4));
    EXPECT_EQ(cap->GetGraphData()->GetRefCount(), 1);
}

TEST_F(NgpFileCapTest, AReadThatFailsHoldsNothing) {
    // Loads a good graph first, so that the null below shows the failed read dropped it rather
    // than that none was ever there.
    ASSERT_TRUE(Read(Area(3)));
    ZKTest::Bytes version = Area(3);
    version[ZKTest::kNgpVersionAt] = 2;
    EXPECT_FALSE(Read(version));
    EXPECT_EQ(cap->GetGraphData(), nullptr);
    // A null buffer fails even with a nonzero size, and a good buffer fails below when its size is
    // zero.
    EXPECT_FALSE(cap->OnFileRead(nullptr, 64));
    ZKTest::Bytes bytes = Area(3);
    EXPECT_FALSE(cap->OnFileRead(bytes.data(), 0));
    EXPECT_EQ(cap->GetGraphData(), nullptr);
}

}  // namespace NgpFileCapTest
