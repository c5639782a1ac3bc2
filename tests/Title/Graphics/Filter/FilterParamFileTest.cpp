// Filter parameter files: the reader over each version, the checks that refuse damaged files, the
// file data's copy and loaded flag, and the resource's map id.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "FilterTestSupport.h"
#include "Fixtures/FilterParamWriter.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Graphics/Filter/FilterModule.h"
#include "Title/Source/Graphics/Filter/FilterParamFileData.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"

namespace FilterParamFileTest {

using FilterTestSupport::CountingHeap;
using ZKTest::Bytes;

// Builds filter parameter files in memory, opens them through the readers and checks what comes
// back, from single queries up to a whole resource. Sample gives a well-formed description,
// WriteFilterParam turns it into bytes, and a test then opens those bytes as they are or after
// patching a word or byte of them. Readers answer from the caller's buffer, so the bytes have to
// outlive the reader, while the file data and the resource hold a copy from a counting heap.
// Refusal tests start from bytes that are otherwise good, so that the one change is what gets
// refused.
ZKTest::FilterParamDescription Sample(zk_int32 version) {
    ZKTest::FilterParamDescription file;
    file.version = version;
    ZKTest::FilterParamGroup ssao{"SSAO",
                                  {ZKTest::MakeFilterField<float>("Alpha", 9, {0.5f, 0.75f, 1.0f}, {3, 5, 7}),
                                   ZKTest::MakeFilterField<zk_uint8>("On", 11, {1, 0})}};
    ssao.declares = true;
    ssao.declaredKeys = {3, 5};
    file.groups = {ssao, {"Bloom", {ZKTest::MakeFilterField<zk_int32>("Count", 3, {4})}}};
    file.sets = {{1, 10, 11}, {2, 20, 21}, {1, 30, 31}};
    return file;
}

// Runs one description through the three versions with the same reader class, so differences in
// the answers come from the format alone: per-value keys start at version 1 and declared keys at
// version 2.
TEST(FilterFiles, ReaderAnswersEachVersion) {
    for (zk_int32 version : {0, 1, 2}) {
        SCOPED_TRACE(version);
        const Bytes bytes = ZKTest::WriteFilterParam(Sample(version));
        FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
        ASSERT_TRUE(reader.Open(bytes.data(), bytes.size()));
        EXPECT_EQ(reader.GetVersion(), version);
        ASSERT_EQ(reader.GetGroupCount(), 2);
        EXPECT_STREQ(reader.GetGroupName(1), "Bloom");
        // Index 2 is one past the last group; such an index gives null instead of a read beyond
        // the group records.
        EXPECT_EQ(reader.GetGroupName(2), nullptr);
        EXPECT_EQ(reader.GetFieldCount(0), 2);
        const void* values = nullptr;
        const char* name = nullptr;
        zk_int32 count = 0;
        EXPECT_EQ(reader.GetField(&values, &name, &count, 0, 0), 9);
        EXPECT_STREQ(name, "Alpha");
        ASSERT_EQ(count, 3);
        // The values are raw file bytes, so the float is copied out rather than read through a
        // cast pointer, which alignment might not allow. Byte 4 is the second of 0.5, 0.75, 1.0.
        float second;
        std::memcpy(&second, static_cast<const zk_uint8*>(values) + 4, 4);
        EXPECT_EQ(second, 0.75f);
        // Group 0 has fields 0 and 1 only. A failed query also clears the pointer, which still
        // held Alpha's values from the call above.
        EXPECT_EQ(reader.GetFieldValues(&values, &count, 0, 2), 0);
        EXPECT_EQ(values, nullptr);
        // Version 0 has no per-value keys (value v belongs to key v); the others list them.
        const void* keys = nullptr;
        EXPECT_EQ(reader.GetFieldKeys(&keys, &count, 0, 0), version > 0);
        if (version > 0) {
            EXPECT_EQ(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(keys) + 8), 7u);
        }
        // Two sets with id 1: the later one is found.
        EXPECT_EQ(reader.GetSetCount(), 3);
        ASSERT_NE(reader.FindSet(1), nullptr);
        // Byte 0 of a set record is its id and the bytes after it are one choice per group, in
        // group order: {1, 30, 31} gives group 0 the choice 30.
        EXPECT_EQ(reader.FindSet(1)[1], 30);
        EXPECT_EQ(reader.FindSet(9), nullptr);
        // Ids take one byte in the file, and both 257 and -255 have the low byte 1. The lookup
        // must compare the whole argument, or these would find set 1.
        EXPECT_EQ(reader.FindSet(257), nullptr);
        EXPECT_EQ(reader.FindSet(1 - 256), nullptr);
        // GetSet goes by position, not by id: position 1 is {2, 20, 21}.
        EXPECT_EQ(reader.GetSet(1)[2], 21);
        EXPECT_EQ(reader.HasDeclaredKeys(0), version == 2);
        EXPECT_FALSE(reader.HasDeclaredKeys(1));
        EXPECT_EQ(reader.GetDeclaredKeyCount(0), version == 2 ? 2 : 0);
        EXPECT_EQ(reader.GetDeclaredKey(0, 1), version == 2 ? 5 : 0);
        // An index out of range gives 0, which can also be a real key, so callers need the count
        // to tell the two apart.
        EXPECT_EQ(reader.GetDeclaredKey(0, 2), 0);
        reader.Reset();
        EXPECT_FALSE(reader.IsLoaded());
        EXPECT_EQ(reader.GetGroupCount(), 0);
        EXPECT_EQ(reader.GetGroupName(0), nullptr);
    }
}

TEST(FilterFiles, WrongMagicOrVersionIsRefused) {
    ZKTest::FilterParamDescription file = Sample(1);
    file.magic = "filx";
    Bytes bytes = ZKTest::WriteFilterParam(file);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    EXPECT_FALSE(reader.Open(bytes.data(), bytes.size()));
    bytes = ZKTest::WriteFilterParam(Sample(2));
    // The version is the little-endian word right after the four magic bytes, and 3 is the first
    // number above the accepted ones.
    ZKUT::StoreLittleEndian32(bytes.data() + 4, 3);
    EXPECT_FALSE(reader.Open(bytes.data(), bytes.size()));
    EXPECT_FALSE(reader.IsLoaded());
    // The base reader keeps the address but refuses everything; version 1's reader refuses 2.
    RaveloFilterParamReaderImplBase base;
    const Bytes good = ZKTest::WriteFilterParam(Sample(2));
    EXPECT_FALSE(base.Open(good.data(), good.size()));
    FilterParamVer1::RaveloFilterParamReaderImplVer1 first;
    EXPECT_FALSE(first.Open(good.data(), good.size()));
}

// Every base, offset, count and name is checked against the size before the reader answers: a
// damaged file is refused like a bad magic.
TEST(FilterFiles, DamagedFilesAreRefused) {
    const Bytes good = ZKTest::WriteFilterParam(Sample(2));
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    ASSERT_TRUE(reader.Open(good.data(), good.size()));
    // The buffer itself keeps its full length, so only the size argument tells the reader of the
    // cut. The longest cut drops a single byte, so this also relies on the writer adding no spare
    // bytes at the end.
    for (zk_size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(reader.Open(good.data(), size)) << "cut to " << size;

    // These positions are read from the file itself, so the patches below follow the writer's
    // layout if it moves.
    const zk_uint32 groupIndex = ZKUT::LoadLittleEndian32(good.data() + ZKTest::kFilterGroupIndexAt);
    const zk_uint32 groupBase = ZKUT::LoadLittleEndian32(good.data() + 0x18);
    const zk_uint32 fieldRecords = ZKUT::LoadLittleEndian32(good.data() + 0x20);
    struct Damage {
        const char* what;
        zk_size_t at;
        zk_uint32 value;
    };
    // 0xFFFFFFFF and 0x80000000 are negative as signed words and would pass a check against the
    // upper limit alone. 0x7FFFFFF0 is so near the signed maximum that adding 16 or more
    // overflows.
    const Damage damages[] = {
        {"group count past the index", ZKTest::kFilterGroupCountAt, 1000},
        {"negative group count", ZKTest::kFilterGroupCountAt, 0xFFFFFFFFu},
        {"set count past the end", ZKTest::kFilterSetCountAt, 1000},
        {"group record offset out", groupIndex, 0x7FFFFFF0u},
        {"negative group record offset", groupIndex, 0x80000000u},
        {"field count past the index", groupBase, 0x10000},
        {"values past the end", ZKTest::kFilterValueBaseAt, static_cast<zk_uint32>(good.size())},
        {"declared entries past the end", 0x30, 100},
    };
    for (const Damage& damage : damages) {
        // Each case patches a fresh copy, so damage does not add up and hide which check refused
        // the file.
        Bytes bytes = good;
        ZKUT::StoreLittleEndian32(bytes.data() + damage.at, damage.value);
        EXPECT_FALSE(reader.Open(bytes.data(), bytes.size())) << damage.what;
    }
    // An unknown type code has no width, so its values cannot be bounded.
    Bytes badType = good;
    badType[fieldRecords + 8] = 16;
    EXPECT_FALSE(reader.Open(badType.data(), badType.size()));

    // Declared-key entries that each fit but share their keys claim more keys than the file has
    // words; a table builder would read them once per entry.
    ZKTest::FilterParamDescription declaring;
    // Eight groups with eight keys each put 64 keys in the file.
    for (int g = 0; g < 8; ++g) declaring.groups.push_back({"G" + std::to_string(g), {}, true, {1, 2, 3, 4, 5, 6, 7, 8}});
    Bytes shared = ZKTest::WriteFilterParam(declaring);
    ASSERT_TRUE(reader.Open(shared.data(), shared.size()));
    const zk_uint32 table = ZKUT::LoadLittleEndian32(shared.data() + 0x34);
    for (zk_uint32 e = 0; e < 8; ++e) {
        // Table entries are 12 bytes, with the key count at byte 4 and the start of the keys at
        // byte 8. Each entry now claims all 64 keys from the start, which is in range for one
        // entry taken alone.
        ZKUT::StoreLittleEndian32(shared.data() + table + 12 * e + 4, 64);
        ZKUT::StoreLittleEndian32(shared.data() + table + 12 * e + 8, 0);
    }
    // Together the entries claim 8 * 64 * 4 = 2048 bytes. The case only proves something while
    // that exceeds the file size, so a larger file layout must fail here first.
    ASSERT_GT(8u * 64u * 4u, shared.size());
    EXPECT_FALSE(reader.Open(shared.data(), shared.size()));

    // A name must end inside the file, whatever NULs come before it: here the only group's name is
    // the file's last bytes.
    ZKTest::FilterParamDescription oneGroup;
    oneGroup.version = 0;
    oneGroup.groups = {{"SSAO", {}}};
    Bytes named = ZKTest::WriteFilterParam(oneGroup);
    // Confirms that the last byte is the name's terminator; otherwise the overwrite below would
    // test something else.
    ASSERT_EQ(named.back(), 0);
    ASSERT_TRUE(reader.Open(named.data(), named.size()));
    EXPECT_STREQ(reader.GetGroupName(0), "SSAO");
    named.back() = 'X';
    EXPECT_FALSE(reader.Open(named.data(), named.size()));
}

TEST(FilterFiles, FileDataKeepsOnlyAcceptedFiles) {
    CountingHeap heap;
    FilterParamFileData data;
    data.Init(&heap);
    EXPECT_EQ(data.GetMapId(), -1);
    const Bytes good = ZKTest::WriteFilterParam(Sample(1));
    Bytes bad = good;
    bad[0] = 'F';
    // A refused file is not kept and does not look loaded.
    EXPECT_FALSE(data.LoadFromBytes(bad.data(), bad.size()));
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_EQ(data.GetBytes().GetData(), nullptr);
    EXPECT_EQ(heap.Live(), 0);
    // A valid pointer with size 0 is refused too, and leaves no block behind.
    EXPECT_FALSE(data.LoadFromBytes(good.data(), 0));
    EXPECT_EQ(heap.Live(), 0);

    ASSERT_TRUE(data.LoadFromBytes(good.data(), good.size()));
    EXPECT_TRUE(data.IsLoaded());
    EXPECT_EQ(heap.Live(), 1);
    EXPECT_NE(data.GetReader().GetBytes(), good.data());  // reads its own copy
    data.Unload();
    EXPECT_EQ(heap.frees, heap.allocations);
    // After Unload the reader, not the file data's flag, tells whether there are bytes to read.
    EXPECT_FALSE(data.GetReader().IsLoaded());
    EXPECT_TRUE(data.IsLoaded());  // the flag stays as it was
    // With the copy already released, neither a second Unload nor Destroy may free it again.
    const int frees = heap.frees;
    data.Unload();
    data.Destroy();
    EXPECT_EQ(heap.frees, frees);
}

TEST(FilterFiles, ResourceTakesTheMapIdFromItsNameAndRefusesBadFiles) {
    struct Case {
        const zk_wchar* path;
        zk_int32 mapId;
    };
    // The four two-digit decimal numbers become one byte each, highest first: 12, 01, 03, 04 gives
    // 0x0C010304. Either slash, or no directory and extension at all, is accepted; a third digit
    // or a missing number gives -1.
    const Case cases[] = {
        {u"map:/Filter/filter_m12_01_03_04.fltparam", 0x0C010304},
        {u"map:\\Filter\\filter_m10_02_00_00.fltparam", 0x0A020000},
        {u"filter_m10_02_00_00", 0x0A020000},
        {u"map:/Filter/filter_m10_02_00_001.fltparam", -1},
        {u"map:/Filter/filter_m10_02.fltparam", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaveloFilterParamResourceObject::MapIdFromPath(c.path), c.mapId)
            << std::u16string(c.path).size();

    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterTitleFilterModule();
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("RaveloFilterParamResourceObject");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetBaseClass(), ZKRF::FindRuntimeClassByName("FileResourceObject"));

    CountingHeap heap;
    {
        // The inner scope destroys the resource before the heap is checked, so its destructor
        // alone has to give the copy back.
        RaveloFilterParamResourceObject resource(u"map:/Filter/filter_m12_01_03_04.fltparam", &heap);
        EXPECT_EQ(resource.GetMapId(), 0x0C010304);
        EXPECT_EQ(resource.GetRuntimeClass(), cls);
        Bytes bytes = ZKTest::WriteFilterParam(Sample(2));
        bytes[3] = '!';
        EXPECT_FALSE(resource.OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        EXPECT_EQ(resource.GetMainMemorySize(), 0u);
        // Restoring the magic's last byte lets the same object load, so a refused read does not
        // spoil it for a later one.
        bytes[3] = 't';
        EXPECT_TRUE(resource.OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        EXPECT_EQ(resource.GetMainMemorySize(), bytes.size());
        EXPECT_TRUE(resource.GetReader().IsLoaded());
    }
    EXPECT_EQ(heap.Live(), 0);
}

}  // namespace FilterParamFileTest
