// The save and load contents: what they accept, and that nothing changes while a session holds them.
#include <gtest/gtest.h>

#include <string>

#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "SaveLoadTestSupport.h"

namespace SLContentTest {

using SaveLoad2::SLLoadContent;
using SaveLoad2::SLSaveContent;
using SaveLoadTestSupport::Bytes;
using SaveLoadTestSupport::MakeFormat;
using SaveLoadTestSupport::Pattern;

// Entry 7 declares 0, which accepts any size above zero, while entry 8 declares 16 and takes
// exactly that many bytes.
TEST(SLSaveContent, SetEntryDataTakesACopyOnlyWhenTheSlotAndSizeAllow) {
    SLSaveContent content(MakeFormat({{7, 0}, {8, 16}}));
    Bytes data = Pattern(16, 1);
    EXPECT_FALSE(content.SetEntryData(7, data.data(), 0));
    EXPECT_FALSE(content.SetEntryData(7, nullptr, 4));
    EXPECT_FALSE(content.SetEntryData(9, data.data(), 4));   // not described
    EXPECT_FALSE(content.SetEntryData(8, data.data(), 15));  // declared 16
    EXPECT_TRUE(content.SetEntryData(8, data.data(), 16));
    EXPECT_FALSE(content.SetEntryData(8, data.data(), 16));  // already filled
    content.AddUse();
    // Entry 7 is still empty and 4 bytes would suit it, so only the use count can cause this
    // refusal.
    EXPECT_FALSE(content.SetEntryData(7, data.data(), 4));
    content.ClearEntries();  // refused while in use
    // ClearEntries reports nothing when it is refused, so the surviving slot is the only evidence.
    EXPECT_NE(content.GetEntry(8), nullptr);
    content.ReleaseUse();
    EXPECT_TRUE(content.SetEntryData(7, data.data(), 5));
    data[0] ^= 0xFF;  // the content keeps its own copy
    const SaveLoad2::SLSaveSlot* slot = content.GetEntry(7);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->entry, 7);
    // Comparing with Pattern(5, 1) relies on a pattern's leading bytes depending on the seed and
    // not on its length, since the source was made with 16.
    EXPECT_EQ(Bytes(slot->data, slot->data + slot->size), Pattern(5, 1));
    content.ClearEntries();
    EXPECT_EQ(content.GetEntry(7), nullptr);
    EXPECT_EQ(content.GetEntry(8), nullptr);
}

TEST(SLSaveContent, TheTextEntryGetsATerminatorWhenItHasNone) {
    const std::u16string text = u"Ashen";
    // The explicit length of 6 keeps the characters after the embedded zero, which the constructor
    // would otherwise stop at.
    const std::u16string terminated(u"Ash\0en", 6);
    SLSaveContent content(MakeFormat({{5, 0}}));
    // Sizes are in bytes: five characters make 10, and the added two-byte terminator makes 12.
    ASSERT_TRUE(content.SetEntryData(5, text.data(), 10));
    const SaveLoad2::SLSaveSlot* slot = content.GetEntry(5);
    ASSERT_EQ(slot->size, 12u);
    EXPECT_EQ(slot->data[10], 0);
    EXPECT_EQ(slot->data[11], 0);
    SLSaveContent other(MakeFormat({{5, 0}}));
    ASSERT_TRUE(other.SetEntryData(5, terminated.data(), 12));
    // A zero character anywhere in the text counts as a terminator, even with "en" after it, so
    // the 12 bytes stay 12.
    EXPECT_EQ(other.GetEntry(5)->size, 12u);

    // A label that is too long is cut to 127 characters, not refused.
    content.SetLabel(std::u16string(200, u'x').c_str(), 4);
    EXPECT_EQ(content.GetLabel().size(), 127u);
    EXPECT_EQ(content.GetLabelNumber(), 4);
}

TEST(SLLoadContent, RequestsAndDataWaitUntilNoSessionHoldsTheContent) {
    SLLoadContent content(MakeFormat({{7, 0}, {8, 0}}));
    EXPECT_FALSE(content.RequestEntry(9));
    EXPECT_TRUE(content.RequestEntry(7));
    EXPECT_FALSE(content.RequestEntry(7));
    content.AddUse();
    // Entry 8 is described and not yet requested, so the use count alone blocks it.
    EXPECT_FALSE(content.RequestEntry(8));
    // What the session's reader leaves in the slot.
    SaveLoad2::SLLoadSlot* slot = content.GetEntry(7);
    ASSERT_NE(slot, nullptr);
    slot->data = static_cast<zk_uint8*>(ZKKR::HeapNew(3, 16, ZKKR::GetDefaultHeap()));
    slot->data[0] = 7;
    slot->size = 3;
    // The slot already holds data, but the public getters hide it until the use is released, so a
    // caller cannot read an entry the session may still be filling. GetEntry does hand out the
    // slot during use.
    EXPECT_EQ(content.GetEntryData(7), nullptr);
    EXPECT_EQ(content.GetEntryDataSize(7), 0u);
    content.Reset();  // refused while in use
    content.ReleaseUse();
    // The data is still there, which also shows that the Reset above changed nothing.
    ASSERT_NE(content.GetEntryData(7), nullptr);
    EXPECT_EQ(static_cast<const zk_uint8*>(content.GetEntryData(7))[0], 7);
    EXPECT_EQ(content.GetEntryDataSize(7), 3u);
    EXPECT_EQ(content.GetEntryData(8), nullptr);  // not requested
    EXPECT_EQ(content.GetEntry(8), nullptr);
    content.Reset();
    EXPECT_EQ(content.GetEntry(7), nullptr);
    // Reset drops the request together with its data, so the same entry can be requested again and
    // starts out empty.
    EXPECT_TRUE(content.RequestEntry(7));
    EXPECT_EQ(content.GetEntryData(7), nullptr);
}

}  // namespace SLContentTest
