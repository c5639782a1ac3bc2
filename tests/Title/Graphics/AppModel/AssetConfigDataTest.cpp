/*
 * Checks two loaders by building small files in memory, reading them back and then damaging single
 * fields. AssetConfigData checks the file in Load and is left empty when that fails, while
 * ModelLinkHolder accepts damaged data and checks offsets at lookup, so one broken entry does not
 * hide the others. The byte helpers patch and read little-endian words at given offsets in the
 * written files.
 */
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

#include <gtest/gtest.h>

#include <functional>

#include "Fixtures/AppModelDataWriter.h"

namespace {

using ZKTest::Bytes;

void PutU32At(Bytes& b, zk_size_t at, zk_uint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<zk_uint8>(v >> (8 * i));
}
zk_uint32 U32At(const Bytes& b, zk_size_t at) {
    // The top byte is widened to unsigned before the shift; as a promoted int, a value of 0x80 or
    // more would run into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (zk_uint32(b[at + 3]) << 24);
}

ZKTest::AcbSpec TwoEntries() {
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"abc.sib", 2, {}});
    spec.entries.push_back({u"model/abc.sib", 2, Bytes{0x34, 0x12}});
    spec.entries.push_back({u"map\\ABC.sib", 3, {}});
    return spec;
}

TEST(AssetConfigDataTest, LoadsEntriesAndFindsThemByFileNameIgnoringCase) {
    AssetConfigData data;
    EXPECT_TRUE(data.Load(nullptr, 0));
    const Bytes empty = ZKTest::WriteAcbFile({});
    ASSERT_TRUE(data.Load(empty.data(), empty.size()));
    EXPECT_EQ(data.GetEntryCount(), 0u);
    EXPECT_EQ(data.FindEntry(u"abc.sib"), nullptr);

    const Bytes file = ZKTest::WriteAcbFile(TwoEntries());
    ASSERT_TRUE(data.Load(file.data(), file.size()));
    ASSERT_EQ(data.GetEntryCount(), 3u);
    // "abc.sib" has no separator, so it has no file-name part and the later entry is found.
    EXPECT_FALSE(data.GetEntry(0).hasFileName);
    // Entries 1 and 2 both have this file name when case is ignored, and the first in file order
    // wins.
    const AssetConfigData::Entry* found = data.FindEntry(u"ABC.SIB");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, u"model/abc.sib");
    EXPECT_EQ(found->GetKind(), 2);
    EXPECT_EQ(found->GetU16(16), 0x1234);
    EXPECT_EQ(data.GetEntry(2).fileName, u"ABC.sib");
    // The search compares file-name parts, so a key with a directory in it matches nothing.
    EXPECT_EQ(data.FindEntry(u"model/abc.sib"), nullptr);
    // A later failed load leaves the data empty.
    Bytes bad = file;
    bad[4] = 1;
    EXPECT_FALSE(data.Load(bad.data(), bad.size()));
    EXPECT_EQ(data.GetEntryCount(), 0u);
}

TEST(AssetConfigDataTest, RefusesDamagedFilesAndKeepsNothing) {
    const Bytes good = ZKTest::WriteAcbFile(TwoEntries());
    // The word at 12 is the size of the data, which is also where the relocation table starts, and
    // the word at 16 points to entry 0.
    const zk_uint32 dataSize = U32At(good, 12);
    const zk_uint32 entry0 = U32At(good, 16);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Some values sit on an edge: the count 0x40000000 times four bytes a pointer wraps to 0 in 32
    // bits, and the unterminated name is a single character in the last two bytes of the data,
    // which leaves no room for a terminator.
    const Case cases[] = {
        {"magic", [](Bytes& b) { b[2] = 'C'; }},
        {"version byte 4 = 1", [](Bytes& b) { b[4] = 1; }},
        {"version byte 5", [](Bytes& b) { b[5] = 2; }},
        {"short header", [](Bytes& b) { b.resize(12); }},
        {"data size past the end", [&](Bytes& b) { PutU32At(b, 12, zk_uint32(b.size() + 4)); }},
        {"data size under the header", [](Bytes& b) { PutU32At(b, 12, 8); }},
        {"entry count past the data", [](Bytes& b) { PutU32At(b, 8, 0x40000000); }},
        {"relocated slot past the data", [&](Bytes& b) { PutU32At(b, dataSize, dataSize + 64); }},
        {"entry pointer out of range", [](Bytes& b) { PutU32At(b, 16, 0xFFFFFFF0u); }},
        {"entry too close to the end", [&](Bytes& b) { PutU32At(b, 16, dataSize - 8); }},
        {"name out of range", [&](Bytes& b) { PutU32At(b, entry0, dataSize + 2); }},
        {"name unterminated", [&](Bytes& b) { PutU32At(b, entry0, dataSize - 2); b[dataSize - 2] = 'x'; }},
        {"entry pointer not relocated", [&](Bytes& b) { b.resize(dataSize); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        AssetConfigData data;
        EXPECT_FALSE(data.Load(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(data.GetEntryCount(), 0u) << c.what;
        EXPECT_EQ(data.GetDataSize(), 0u) << c.what;
    }
}

TEST(AssetConfigDataTest, ModelLinkFindsEntriesAndSettingsAndSkipsBrokenOnes) {
    Bytes settings(30, 0);
    settings[0] = 7;
    const Bytes file = ZKTest::WriteMlbFile({{u"", {}}, {u"dir\\HR_A.sib\\", settings}, {u"plain.sib", {}}});
    ModelLinkHolder holder;
    holder.Init();
    EXPECT_FALSE(holder.SetData(nullptr, 4, true));
    // With true the holder keeps its own copy, so GetData differs from the file's address; with
    // false, further down, it uses the caller's bytes in place.
    ASSERT_TRUE(holder.SetData(file.data(), file.size(), true));
    EXPECT_NE(holder.GetData(), file.data());
    const ModelLinkHolder::Entry hr = holder.FindEntry(u"hr_a.SIB");
    ASSERT_TRUE(hr);
    const zk_uint8* record = holder.GetSettings(hr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[0], 7);
    const ModelLinkHolder::Entry plain = holder.FindEntry(u"PLAIN.sib");
    ASSERT_TRUE(plain);
    EXPECT_EQ(holder.GetSettings(plain), nullptr);
    EXPECT_FALSE(holder.FindEntry(u"missing"));
    EXPECT_FALSE(holder.GetSettings({}));
    holder.Reset();
    EXPECT_FALSE(holder.FindEntry(u"plain.sib"));

    // Damaged tables: an entry or name outside the file is skipped, a settings record that does not
    // fit is none, and a count larger than the table is no entries.
    Bytes bad = file;
    const zk_uint32 entry1 = U32At(bad, 12);
    // The settings offset counts from the entry, so the record now starts 10 bytes before the end
    // of the file.
    PutU32At(bad, entry1 + 32, zk_uint32(bad.size() - entry1 - 10));
    PutU32At(bad, 8, zk_uint32(bad.size()));
    ASSERT_TRUE(holder.SetData(bad.data(), bad.size(), false));
    EXPECT_EQ(holder.GetData(), bad.data());
    EXPECT_FALSE(holder.FindEntry(u""));
    const ModelLinkHolder::Entry again = holder.FindEntry(u"hr_a.sib");
    ASSERT_TRUE(again);
    EXPECT_EQ(holder.GetSettings(again), nullptr);
    // The holder reads bad in place, so this edit takes effect without another SetData.
    PutU32At(bad, 12, 0x7FFFFFF0u);
    EXPECT_FALSE(holder.FindEntry(u"hr_a.sib"));
    PutU32At(bad, 4, 0x40000000);
    EXPECT_FALSE(holder.FindEntry(u"plain.sib"));
}

}  // namespace
