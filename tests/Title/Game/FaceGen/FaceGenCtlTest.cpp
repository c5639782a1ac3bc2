#include <gtest/gtest.h>

#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Title/Source/Game/FaceGen/FaceGenCtl.h"

namespace FaceGenCtlTest {

TEST(FaceGenCtlTest, LoadFailsWithoutAControlSetOrWhenItDoesNotParse) {
    ZKTest::CappedAllocator heap;
    BinderMemoryReader reader(&heap);
    FaceGenCtl ctl(&heap);
    const ZKTest::Bytes none = ZKTest::WriteFaceBinder({{"face.tri", {1, 2}}, {"face.ctlx", {1}}});
    ASSERT_TRUE(reader.Open(none.data(), static_cast<zk_uint32>(none.size())));
    EXPECT_FALSE(ctl.Load(reader));
    // The first ".ctl" entry (any case) is the one parsed; a broken one fails the load.
    const ZKTest::Bytes broken = ZKTest::WriteFaceBinder({{"a.CTL", {'F', 'R', 'C', 'T', 'L'}}, {"b.ctl", {}}});
    ASSERT_TRUE(reader.Open(broken.data(), static_cast<zk_uint32>(broken.size())));
    EXPECT_FALSE(ctl.Load(reader));
    EXPECT_EQ(ctl.GetData(), nullptr);
    EXPECT_EQ(ctl.GetMemoryUsed(), 0);
}

}  // namespace FaceGenCtlTest
