// The collector that keeps every dummy polygon it is handed: order, growth and release.
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ModelDummyPolyAllCollectorTest {

TEST(ModelDummyPolyAllCollector, KeepsEveryQueryInOrderAndGrowsByHalves) {
    ModelDummyPolyAllCollector collector(ZKKR::GetDefaultHeap());
    EXPECT_EQ(collector.GetFirst(), nullptr);
    std::vector<zk_size_t> capacities;
    // Indices start at 10 so a stored index can't be mistaken for a position. Capacity is sampled
    // after every Add: the fifth grows it from 4 to 6, the sixth fits, and the seventh grows it to
    // 9.
    for (zk_uint16 i = 0; i < 7; ++i) {
        DummyPolyMatrixQuery query;
        query.index = static_cast<zk_uint16>(10 + i);
        collector.Add(query);
        capacities.push_back(collector.GetCapacity());
    }
    ASSERT_EQ(collector.GetCount(), 7u);
    for (zk_uint16 i = 0; i < 7; ++i) EXPECT_EQ(collector[i].GetIndex(), 10 + i);
    EXPECT_EQ(collector.GetFirst()->GetIndex(), 10);
    // 1, 2 (1.5 rounds below the need), 3, 4, 6, 6, 9.
    EXPECT_EQ(capacities, (std::vector<zk_size_t>{1, 2, 3, 4, 6, 6, 9}));
    // Clear gives up the storage as well as the elements, so the capacity drops from 9 to 0.
    collector.Clear();
    EXPECT_TRUE(collector.IsEmpty());
    EXPECT_EQ(collector.GetCapacity(), 0u);
}

}  // namespace ModelDummyPolyAllCollectorTest
