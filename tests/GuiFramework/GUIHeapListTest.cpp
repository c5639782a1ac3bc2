// The heap list over fake allocators: the byte-size texts of every style, the columns, the live
// cells (fresh at every draw, "0.0 %" for a heap of no size), rows found and removed by allocator,
// a row the heap cannot hold, and the rows going with closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/FakeSizedAllocator.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIHeapList.h"

namespace GuiHeapListTests {

using namespace GuiFramework;
using ZKTest::FakeSizedAllocator;
typedef TGUI_RECT<zk_int32> Rect;

// Keeps the low byte of each unit, so it is faithful for ASCII texts only; a null GetCStr() gives
// an empty string.
std::string Narrow(const GUIString& s) {
    std::string out;
    for (const zk_wchar* p = s.GetCStr(); p != nullptr && *p != 0; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

std::string Formatted(zk_uint32 style, zk_int64 bytes) {
    // The preset text lets a test tell a Format() that wrote nothing from one that wrote an empty
    // text.
    GUIString out(u"untouched");
    GUISizeFormatter{style}.Format(out, bytes);
    return Narrow(out);
}

// Members are built in declaration order, so the heap stands before the count taken from it and
// before the objects the constructor makes, and it is destroyed last.
class GuiHeapListTest : public ::testing::Test {
protected:
    GuiHeapListTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 1280, 720});
        list = GUINew<GUIHeapList>(system->GetRootWindow(), GUIString(u"heaps"),
                                   GUIWindowCreateInfo{{0, 0, 900, 200}, 0, 0});
    }
    // The system and the list are released by hand because members are destroyed only after this
    // body, which would be too late for the block count below.
    ~GuiHeapListTest() override {
        // The allocators a test body put in the list were its locals and are gone by now. Close()
        // drops the rows that point at them before Update() runs.
        if (list) list->Close();
        system->Update(0.0f);
        list.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // Columns 0 to 8 of a row as the list draws them: computed, else stored.
    std::vector<std::string> Cells(zk_int32 row) {
        std::vector<std::string> out;
        GUIListViewItem* item = list->GetItem(row);
        for (zk_int16 id = 0; id <= 8; ++id) {
            GUIString text;
            // A 0 answer means the cell has no computed text, and the text stored in the row is
            // used. That is how the name and the two ids get here, while the size columns are
            // computed.
            if (item->GetCellText(text, id) == 0) text = item->GetColumnText(id);
            out.push_back(Narrow(text));
        }
        return out;
    }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUIHeapList> list;
};

TEST_F(GuiHeapListTest, SizeTextsOfEveryStyleAtTheirUnitBoundaries) {
    struct Case {
        zk_uint32 style;
        zk_int64 bytes;
        const char* text;
    };
    // In style 0 the threshold is tested before rounding: 102399 bytes are 99.999 KB, still below
    // 100, and print as "100.00 KB", while 102400 print as "100 KB". From 100 up the count is cut,
    // not rounded: 1048575 bytes are 1023.999 KB and give "1023 KB". In style 1 the leading group
    // takes whatever is left after three separators, and a negative count is not grouped.
    const Case cases[] = {
        // Bytes, grouped in thousands.
        {1, 0, "0 B"},
        {1, 999, "999 B"},
        {1, 1000, "1,000 B"},
        {1, 1002003, "1,002,003 B"},
        {1, 1000000000, "1,000,000,000 B"},
        {1, 4294967295LL, "4,294,967,295 B"},
        {1, 1234567890123LL, "1234,567,890,123 B"},
        {1, -1500, "-1500 B"},
        // Automatic: the unit follows the size; below 100 of a unit with two decimals.
        {0, 1023, "1023 B"},
        {0, 1024, "1.00 KB"},
        {0, 102399, "100.00 KB"},
        {0, 102400, "100 KB"},
        {0, 1048575, "1023 KB"},
        {0, 1048576, "1.00 MB"},
        {0, 104857600, "100 MB"},
        {0, 1073741824, "1.00 GB"},
        {0, 107374182400LL, "100 GB"},
        {0, -5, "-5 B"},
        // Fixed units: two decimals below 100 of the unit, else the whole count grouped.
        {2, 1536, "1.50 KB"},
        {2, 1048576, "1,024 KB"},
        {3, 1572864, "1.50 MB"},
        {3, 1099511627776LL, "1,048,576 MB"},
        {4, 1610612736, "1.50 GB"},
        {4, 1099511627776000LL, "1,024,000 GB"},
        {2, -2048, "-2.00 KB"},
    };
    for (const Case& c : cases) EXPECT_EQ(Formatted(c.style, c.bytes), c.text) << c.style << " " << c.bytes;
    EXPECT_EQ(Formatted(5, 100), "untouched") << "an unknown style writes nothing";
}

TEST_F(GuiHeapListTest, ColumnsAndTheCellsOfAHeap) {
    // The fixture made no Create() call: the constructor that takes a parent window has already
    // opened the list.
    ASSERT_TRUE(list->IsOpen());
    std::vector<std::string> headers;
    // Each column becomes one "name id width" string, so a single comparison covers names, ids,
    // widths and order. The first column has an empty name, hence the leading space in the
    // expected text.
    for (const GUIListViewColumn& column : list->GetColumns())
        headers.push_back(Narrow(column.name) + " " + std::to_string(column.id) + " " + std::to_string(column.width));
    EXPECT_EQ(headers, (std::vector<std::string>{" 0 200", "HeapID 1 50", "AllocatorID 2 50", "FreeSize 3 100",
                                                 "UseSize 4 100", "Use (%) 5 50", "TotalSize 6 100",
                                                 "MaxUseSize 7 100", "MaxUse (%) 8 50"}));

    // The arguments are heap id, allocator id, total size and free size. The rows keep pointers to
    // these locals, so they have to outlive every draw in this test.
    FakeSizedAllocator big(16, 3, 8000, 6000), huge(7, -1, 1002003, 999), empty(2048, 0, 0, 0);
    EXPECT_TRUE(list->AddHeap(GUIString(u"gui"), &big, -1));
    EXPECT_TRUE(list->AddHeap(GUIString(u"huge"), &huge, -1));
    EXPECT_TRUE(list->AddHeap(GUIString(u"none"), &empty, -1));
    // Use is total less free, 8000 - 6000 = 2000, and 2000 / 8000 gives 25.0 %.
    EXPECT_EQ(Cells(0), (std::vector<std::string>{"gui", "16", "3", "6,000 B", "2,000 B", "25.0 %", "8,000 B", "0 B",
                                                  "0.0 %"}));
    // 1002003 - 999 = 1001004 bytes in use, or 99.90 % of the total, shown with one decimal.
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"huge", "7", "-1", "999 B", "1,001,004 B", "99.9 %",
                                                  "1,002,003 B", "0 B", "0.0 %"}));
    // A heap that reports no size shows no use instead of dividing by zero.
    EXPECT_EQ(Cells(2), (std::vector<std::string>{"none", "2048", "0", "0 B", "0 B", "0.0 %", "0 B", "0 B", "0.0 %"}));

    // The ids are fixed when the row is added; the sizes are read at every draw.
    big.heapId = 99;
    // Use becomes 8000 - 2000 = 6000, or 75.0 %, while the HeapID cell must still say 16 although
    // the allocator now reports 99.
    big.free = 2000;
    ZKTest::RecordingRender render;
    system->Draw(&render);
    std::vector<std::string> texts;
    for (const auto& t : render.texts) texts.push_back(std::string(t.text.begin(), t.text.end()));
    // Eight texts come ahead of the row, as many as there are columns with a name; the nine after
    // them are the cells of row 0. A change in the number of named columns moves both offsets.
    const std::vector<std::string> firstRow(texts.begin() + 8, texts.begin() + 17);
    EXPECT_EQ(firstRow, (std::vector<std::string>{"gui", "16", "3", "2,000 B", "6,000 B", "75.0 %", "8,000 B", "0 B",
                                                  "0.0 %"}));
}

TEST_F(GuiHeapListTest, RowsAreFoundAndRemovedByAllocator) {
    FakeSizedAllocator a(1, 0, 100, 50), b(2, 0, 100, 50), c(3, 0, 100, 50), stranger(4, 0, 1, 1);
    // A null allocator is refused outright and leaves no row behind.
    EXPECT_FALSE(list->AddHeap(GUIString(u"null"), nullptr, -1));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(list->AddHeap(GUIString(u"a"), &a, -1));
    EXPECT_TRUE(list->AddHeap(GUIString(u"b"), &b, 0));
    EXPECT_TRUE(list->AddHeap(GUIString(u"c"), &c, 99));
    ASSERT_EQ(list->GetItemCount(), 3);
    // Index 0 put b in front of a, and 99, past the end, appended c just as -1 would, so the order
    // is b, a, c.
    EXPECT_EQ(list->GetHeap(0), &b);
    EXPECT_EQ(list->GetHeap(1), &a);
    EXPECT_EQ(list->GetHeap(2), &c);
    EXPECT_EQ(list->GetHeap(-1), nullptr);
    EXPECT_EQ(list->GetHeap(3), nullptr);
    // The row carries its allocator's address in userData.
    EXPECT_EQ(list->GetItem(1)->userData, reinterpret_cast<uintptr_t>(&a));
    EXPECT_EQ(list->GetItem(1)->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("GUIHeapListItem"));

    EXPECT_TRUE(list->RemoveHeap(&a));
    // The first call took the only row of this allocator, so the second finds none and answers
    // false.
    EXPECT_FALSE(list->RemoveHeap(&a));
    EXPECT_FALSE(list->RemoveHeap(&stranger));
    EXPECT_FALSE(list->RemoveHeap(nullptr));
    // With a gone the rows are b and c, so c moved up from index 2 to 1.
    EXPECT_EQ(list->GetHeap(1), &c);
    list->RemoveAll();
    EXPECT_EQ(list->GetItemCount(), 0);

    // Closing drops the rows: no draw reads an allocator afterwards.
    list->AddHeap(GUIString(u"a"), &a, -1);
    // This reference keeps the row alive after the list has let go of it, so that its cells can
    // still be asked for below.
    TGUIObjectPtr<GUIListViewItem> row(list->GetItem(0));
    list->Close();
    EXPECT_EQ(list->GetItemCount(), 0);
    GUIString text;
    EXPECT_EQ(row->GetCellText(text, GUIHeapList::kColumnFreeSize), 1) << "the row itself still reads its heap";
    row->EndLife();
    // The count is taken after the last successful read; if it stays the same, the ended row did
    // not even ask the allocator for its size.
    const zk_uint32 queries = a.sizeQueries;
    EXPECT_EQ(row->GetCellText(text, GUIHeapList::kColumnFreeSize), 0) << "an ended row forgets its allocator";
    EXPECT_EQ(a.sizeQueries, queries);
}

TEST_F(GuiHeapListTest, ARowTheHeapCannotHoldChangesNothing) {
    // Only the four ways of obtaining memory are overridden; the rest is left to the forwarding
    // base over the real heap.
    class Refusing : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
    public:
        explicit Refusing(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
        void* Allocate(zk_size_t) override { return nullptr; }
        void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
        void* Reallocate(void*, zk_size_t) override { return nullptr; }
        void* ReallocateAligned(void*, zk_size_t, zk_size_t) override { return nullptr; }
    };
    FakeSizedAllocator a(1, 0, 100, 50), b(2, 0, 100, 50);
    ASSERT_TRUE(list->AddHeap(GUIString(u"a"), &a, -1));
    Refusing refusing(heap.get());
    ZKKR::ZKAllocator* objects = GUIObjectAllocator;
    // Counted with row a already in place, so the comparison at the end shows that the failed call
    // kept no block.
    const zk_uint32 blocks = heap.BlockCount();
    GUIObjectAllocator = &refusing;
    // This is an EXPECT, not an ASSERT: an early return here would leave the global allocator
    // pointing at a local that is about to be destroyed.
    EXPECT_FALSE(list->AddHeap(GUIString(u"b"), &b, -1));
    GUIObjectAllocator = objects;
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetHeap(0), &a);
    EXPECT_EQ(heap.BlockCount(), blocks);
}

}  // namespace GuiHeapListTests
