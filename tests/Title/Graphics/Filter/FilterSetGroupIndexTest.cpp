// The filter-set index: joining a filter parameter file's set table to the registry's groups by
// name, and driving the key stacks by group name.
#include <gtest/gtest.h>

#include <vector>

#include "FilterTestSupport.h"
#include "Fixtures/FilterParamWriter.h"
#include "Title/Source/Graphics/Filter/FilterSetGroupIndex.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

namespace FilterSetGroupIndexTest {

using FilterTestSupport::CountingHeap;
using FilterTestSupport::FloatFields;

// Registry groups Bloom (0), Fog (1), SSAO (2); the file names Fog, Shafts (unknown) and Bloom,
// with set 7 before set 2 and set 7 repeated.
struct Fixture {
    FloatFields fields;
    ZKTest::Bytes bytes;
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    const MetaInfoRegistry* registry = nullptr;

    Fixture() {
        for (const char* name : {"Bloom", "Fog", "SSAO"}) fields.AddField(fields.AddGroup(name), "Alpha", 1.0f);
        registry = fields.Registry();
        ZKTest::FilterParamDescription file;
        for (const char* name : {"Fog", "Shafts", "Bloom"}) {
            file.groups.push_back({name, {ZKTest::MakeFilterField<float>("Alpha", 9, {1.0f, 2.0f})}});
        }
        file.sets = {{7, 1, 2, 3}, {2, 4, 5, 6}, {7, 8, 9, 10}};
        bytes = ZKTest::WriteFilterParam(file);
        EXPECT_TRUE(reader.Open(bytes.data(), bytes.size()));
    }
};

std::vector<int> SetIds(const FilterSetGroupIndex& index) {
    std::vector<int> ids;
    for (const FilterSetGroupIndex::SetNode* node = index.GetFirstSet(); node != nullptr; node = node->next) {
        if (node->next != nullptr) {
            EXPECT_EQ(node->next->previous, node);
        }
        ids.push_back(node->id);
    }
    return ids;
}

TEST(FilterSetGroupIndex, JoinsFileGroupsToRegistryGroupsByName) {
    Fixture fixture;
    CountingHeap heap;
    FilterSetGroupIndex index(&heap);
    const zk_uint8 extra[] = {9, 2, 0};
    ASSERT_TRUE(index.Build(&fixture.registry->GetGroups(), &fixture.reader, extra, 3));

    // Ascending whatever the file's order; repeated and extra ids share one node.
    EXPECT_EQ(SetIds(index), (std::vector<int>{0, 2, 7, 9}));
    struct Case {
        int set;
        const char* group;
        bool found;
        zk_uint8 choice;
        zk_int32 index;
    };
    const Case cases[] = {
        {7, "Bloom", true, 10, 0},   // the later record of set 7 wins
        {7, "Fog", true, 8, 1},
        {7, "SSAO", true, 0, 2},     // not in the file
        {2, "Bloom", true, 0, 0},    // an extra id resets its node
        {9, "Fog", true, 0, 1},
        {7, "Shafts", false, 0, 0},  // a file group with no registry group
        {7, "bloom", false, 0, 0},   // names compare exactly
        {3, "Bloom", false, 0, 0},   // no such set
    };
    for (const Case& c : cases) {
        zk_uint8 choice = 99;
        zk_int32 group = -5;
        EXPECT_EQ(index.Lookup(c.set, c.group, &choice, &group), c.found) << c.set << c.group;
        if (!c.found) continue;
        EXPECT_EQ(choice, c.choice) << c.set << c.group;
        EXPECT_EQ(group, c.index) << c.set << c.group;
    }

    index.Clear();
    EXPECT_EQ(index.GetFirstSet(), nullptr);
    EXPECT_EQ(heap.Live(), 0);
}

TEST(FilterSetGroupIndex, BuildFailsEmptyWithoutASourceOrMemory) {
    Fixture fixture;
    FilterSetGroupIndex index(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(index.Build(nullptr, &fixture.reader));
    EXPECT_FALSE(index.Build(&fixture.registry->GetGroups(), nullptr));
    EXPECT_EQ(index.GetGroupCount(), 0);
    // A reader without a file gives the names and the extra sets only.
    FilterParamVer3::RaveloFilterParamReaderImplVer3 closed;
    const zk_uint8 extra[] = {4};
    ASSERT_TRUE(index.Build(&fixture.registry->GetGroups(), &closed, extra, 1));
    EXPECT_EQ(index.GetGroupCount(), 3);
    EXPECT_EQ(index.FindGroup("SSAO"), 2);
    EXPECT_EQ(SetIds(index), (std::vector<int>{4}));

    // Every allocation in turn fails once; each failure leaves nothing behind.
    for (int failAt = 0;; ++failAt) {
        struct FailingHeap : CountingHeap {
            int left = 0;
            void* Allocate(zk_size_t size) override { return left-- == 0 ? nullptr : CountingHeap::Allocate(size); }
        } heap;
        heap.left = failAt;
        FilterSetGroupIndex failing(&heap);
        const bool built = failing.Build(&fixture.registry->GetGroups(), &fixture.reader);
        if (built) {
            EXPECT_EQ(SetIds(failing), (std::vector<int>{2, 7}));
            break;
        }
        EXPECT_EQ(failing.GetFirstSet(), nullptr) << failAt;
        EXPECT_EQ(failing.GetGroupCount(), 0) << failAt;
        EXPECT_EQ(heap.Live(), 0) << failAt;
    }
}

TEST(FilterSetGroupIndex, ApplySetReplacesTopKeysOfTheListedGroups) {
    Fixture fixture;
    FilterSetGroupIndex index(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(index.Build(&fixture.registry->GetGroups(), &fixture.reader));
    ValueAccessorTable table(ZKKR::GetDefaultHeap());
    table.Build(fixture.registry, &fixture.reader);
    FilterSetApplier applier(&index, &table);

    applier.ApplySet(7, fixture.registry->GetGroups(), 0.5f);
    EXPECT_EQ(applier.GetCurrentSet(), 7);
    EXPECT_EQ(applier.GetChoice("Fog"), 8);
    EXPECT_EQ(applier.GetChoice("Shafts"), 0);
    zk_int32 top = -1;
    ASSERT_TRUE(table.TopKeyA(0, &top));
    EXPECT_EQ(top, 10);
    EXPECT_EQ(table.GetKeyState(0)->depthA, 0);  // replaced, not pushed
    ASSERT_TRUE(table.TopKeyA(2, &top));
    EXPECT_EQ(top, 0);

    // A set without a node changes no stack, but becomes the current set.
    applier.ApplySet(3, fixture.registry->GetGroups(), 0.5f);
    ASSERT_TRUE(table.TopKeyA(1, &top));
    EXPECT_EQ(top, 8);
    EXPECT_EQ(applier.GetChoice("Fog"), 0);
}

TEST(FilterSetGroupIndex, StackAccessWorksByNameAndIgnoresUnknownNames) {
    Fixture fixture;
    FilterSetGroupIndex index(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(index.Build(&fixture.registry->GetGroups(), &fixture.reader));
    ValueAccessorTable table(ZKKR::GetDefaultHeap());
    table.Build(fixture.registry, &fixture.reader);
    FilterGroupStackAccess access(&index, &table);

    EXPECT_EQ(access.GetDepth("Fog"), 255);  // empty
    EXPECT_EQ(access.GetDepth("Nope"), 255);
    access.PushSecondary("Fog", 4, 0.0f);
    EXPECT_EQ(access.GetDepth("Fog"), 0);
    access.PushSecondary("Nope", 4, 0.0f);
    access.PopSecondary("Fog", 0.0f);
    EXPECT_EQ(access.GetDepth("Fog"), 255);

    access.Push("SSAO", 3, 0.0f);
    access.Push("Nope", 3, 0.0f);
    EXPECT_EQ(table.GetKeyState(2)->depthA, 1);
    access.PushTopAll(0.25f);
    zk_int32 top = -1;
    for (zk_int32 g = 0; g < 3; ++g) ASSERT_TRUE(table.TopKeyA(g, &top));
    EXPECT_EQ(table.GetKeyState(2)->depthA, 2);
    EXPECT_EQ(table.GetKeyState(2)->stackA[2], 3);
    EXPECT_FLOAT_EQ(table.GetKeyState(2)->transitionTime, 0.25f);
    EXPECT_EQ(table.GetKeyState(0)->depthA, 1);
    access.PopAll(0.0f);
    access.Pop("Bloom", 0.0f);
    EXPECT_FALSE(table.TopKeyA(0, &top));
    EXPECT_EQ(table.GetKeyState(2)->depthA, 1);
}

}  // namespace FilterSetGroupIndexTest
