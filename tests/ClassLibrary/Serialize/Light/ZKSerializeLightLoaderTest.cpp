#include "ClassLibrary/Serialize/Light/ZKSerializeLightLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Serialize/Light/ZKPointerIdMap.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightPointer.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/LargestRequestAllocator.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/SerializeLightSample.h"

namespace ZKSerializeLightLoaderTest {

using ZKTest::Bytes;
using ZKTest::LightLeaf;
using ZKTest::LightRoot;
using ZKTest::SerializeLightWriter;

// The caller's heap and the loader's own, whose block counts show what a load kept.
struct Heaps {
    ZKTest::BufferHeap caller{256 * 1024, 5101};
    ZKTest::BufferHeap loader{256 * 1024, 5102};
};

struct Loaded {
    void* block;
    zk_uint32 callerBlocks;  // blocks the load added to the caller's heap
    zk_uint32 loaderBlocks;  // blocks the load left on the loader's heap
};

Loaded LoadFile(Heaps& heaps, ZKSL::ZKSerializeLightLoader& loader, const Bytes& file,
                const void* rootKey = &ZKTest::kLightRootKey) {
    ZKIO::ZKMemoryInputStream stream(file.data(), static_cast<zk_uint32>(file.size()));
    const zk_uint32 caller = heaps.caller->GetAllocatedBlockCount();
    const zk_uint32 own = heaps.loader->GetAllocatedBlockCount();
    void* block = loader.Load(heaps.caller.get(), rootKey, &stream);
    return {block, heaps.caller->GetAllocatedBlockCount() - caller, heaps.loader->GetAllocatedBlockCount() - own};
}

// What the sample scene holds, read through the accessors.
void ExpectSampleContent(void* block, bool withAddedField) {
    const LightRoot* root = static_cast<const LightRoot*>(block);
    ASSERT_EQ(3u, root->leafCount);
    const LightLeaf* leaves = root->leaves.Get(block);
    const zk_uint32 leafSize = withAddedField ? 12 : 8;
    for (int i = 0; i < 3; ++i) {
        const LightLeaf& leaf =
            *reinterpret_cast<const LightLeaf*>(reinterpret_cast<const zk_uint8*>(leaves) + i * leafSize);
        EXPECT_EQ(100 + i, leaf.value);
        EXPECT_EQ(i, leaf.pair[0]);
        EXPECT_EQ(-i, leaf.pair[1]);
    }
    EXPECT_EQ(leaves, root->pair[0].Get(block));
    EXPECT_TRUE(root->pair[1].IsNull());
    EXPECT_EQ(nullptr, root->pair[1].Get(block));
    ASSERT_EQ(2u, root->tableCount);
    const ZKSL::ZKLightPointer<LightLeaf>* table = root->table.Get(block);
    EXPECT_EQ(reinterpret_cast<const zk_uint8*>(leaves) + 2 * leafSize,
              reinterpret_cast<const zk_uint8*>(table[0].Get(block)));
    EXPECT_EQ(nullptr, table[1].Get(block));
    ASSERT_EQ(3u, root->shortCount);
    const zk_uint16* shorts = root->shorts.Get(block);
    EXPECT_EQ(1, shorts[0]);
    EXPECT_EQ(2, shorts[1]);
    EXPECT_EQ(0xFFFF, shorts[2]);
    EXPECT_EQ(0xA5A5A5A5u, root->marker);
    EXPECT_EQ(0x0102030405060708ull, root->big);
    EXPECT_EQ(7u, root->inner.a);
    EXPECT_EQ(8u, root->inner.b);
    EXPECT_EQ(9u, root->inner.c);
}

TEST(ZKSerializeLightLoaderTest, LoadsTheFileAsItIsIntoOneBlockInEitherOrder) {
    for (bool leafFirst : {false, true}) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(leafFirst ? "leaf first" : "root first") + (bigEndian ? ", big" : ", little"));
            Heaps heaps;
            {
                ZKSL::ZKSerializeLightLoader loader(heaps.loader.get(), 2, 2, 0);
                ZKTest::RegisterLightSample(loader, 12, leafFirst);
                const zk_uint32 registered = heaps.loader->GetAllocatedBlockCount();
                SerializeLightWriter writer = ZKTest::MakeLightSample(12);
                writer.bigEndian = bigEndian;
                const Loaded loaded = LoadFile(heaps, loader, writer.Build());
                ASSERT_NE(nullptr, loaded.block);
                EXPECT_EQ(1u, loaded.callerBlocks);
                EXPECT_EQ(registered, heaps.loader->GetAllocatedBlockCount());
                // The slots keep the file's offsets: the block is the little-endian data as written.
                const Bytes data = writer.BuildData();
                ASSERT_GE(heaps.caller->GetBlockSize(loaded.block), data.size());
                EXPECT_EQ(0, std::memcmp(data.data(), loaded.block, data.size()));
                ExpectSampleContent(loaded.block, true);
                EXPECT_EQ(static_cast<LightRoot*>(loaded.block)->leaves.Get(loaded.block) + 1,
                          static_cast<LightRoot*>(loaded.block)->single.Get(loaded.block));
                heaps.caller->Free(loaded.block);
            }
            EXPECT_EQ(0u, heaps.loader->GetAllocatedBlockCount());
        }
    }
}

TEST(ZKSerializeLightLoaderTest, OffsetZeroIsTheRootAndAllOnesIsNull) {
    Heaps heaps;
    ZKSL::ZKSerializeLightLoader loader(heaps.loader.get(), 2, 2, 0);
    ZKTest::RegisterLightSample(loader, 12, false);
    const Loaded loaded = LoadFile(heaps, loader, ZKTest::MakeLightSample(12, true).Build());
    ASSERT_NE(nullptr, loaded.block);
    const LightRoot* root = static_cast<const LightRoot*>(loaded.block);
    EXPECT_EQ(loaded.block, root->single.Get(loaded.block));
    EXPECT_EQ(nullptr, ZKSL::ResolveField(loaded.block, root, 16));
    EXPECT_EQ(loaded.block, ZKSL::ResolveField(loaded.block, root, 8));
    heaps.caller->Free(loaded.block);
}

TEST(ZKSerializeLightLoaderTest, CurrentVersionTakesAnySizeForATypeWithoutInstances) {
    // The sample's inner type has no instances in the file: its recorded size moves nothing.
    Heaps heaps;
    ZKSL::ZKSerializeLightLoader loader(heaps.loader.get(), 2, 2, 0);
    ZKTest::RegisterLightSample(loader, 12, false);
    const SerializeLightWriter writer = ZKTest::MakeLightSample(12);
    Bytes file = writer.Build();
    writer.PatchWord(file, SerializeLightWriter::kExtendedHeaderOffset + 4 + 8 * 2, sizeof(ZKTest::LightInner) + 4);
    const Loaded loaded = LoadFile(heaps, loader, file);
    ASSERT_NE(nullptr, loaded.block);
    ExpectSampleContent(loaded.block, true);
    heaps.caller->Free(loaded.block);
}

TEST(ZKSerializeLightLoaderTest, RefusesForeignMalformedAndOutOfRangeFiles) {
    const zk_uint32 ext = SerializeLightWriter::kExtendedHeaderOffset;
    const zk_uint32 types = 3;
    const zk_uint32 extSize = 8 * types + 36;
    const zk_uint32 data = ext + extSize;
    const zk_uint32 regions = ext + 4 + 8 * types;
    struct Case {
        const char* name;
        std::function<void(SerializeLightWriter&)> change;
        std::function<void(const SerializeLightWriter&, Bytes&)> patch;
        zk_uint32 minimumVersion = 2;
        const void* rootKey = &ZKTest::kLightRootKey;
    };
    const char kUnregistered = 0;
    const Case cases[] = {
        {"64-bit pointers", [](SerializeLightWriter& w) { w.pointers64 = true; }, nullptr},
        {"other magic", nullptr, [](const SerializeLightWriter&, Bytes& f) { f[3] = 'X'; }},
        {"other first letter", nullptr, [](const SerializeLightWriter&, Bytes& f) { f[0] = 'x'; }},
        {"header version 2", [](SerializeLightWriter& w) { w.headerVersion = 2; }, nullptr},
        {"requires version 3", [](SerializeLightWriter& w) { w.requiredVersion = 3; }, nullptr},
        {"file version 1 below minimum 2", [](SerializeLightWriter& w) { w.fileVersion = 1; }, nullptr},
        {"no root type", nullptr, nullptr, 2, &kUnregistered},
        {"basic header cut", nullptr, [](const SerializeLightWriter&, Bytes& f) { f.resize(23); }},
        {"extended header cut", nullptr, [=](const SerializeLightWriter&, Bytes& f) { f.resize(data - 1); }},
        {"data cut", nullptr, [](const SerializeLightWriter&, Bytes& f) { f.pop_back(); }},
        {"extended size not 8N + 36",
         nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, 16, extSize + 8); }},
        {"extended size below 36", nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, 16, 28); }},
        {"type count against size", nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, ext, 4); }},
        {"no root instance", nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, ext + 8, 0); }},
        {"run past the block", nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, ext + 16, 4000); }},
        {"sizes differ in the current version",
         nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, ext + 4, 8); }},
        {"instances of size 0", nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, ext + 12, 0); }},
        {"region past the block",
         nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, regions + 24, f.size() - data - 4); }},
        {"pointer-region count past the block",
         nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, regions + 4, 1000); }},
        {"data size huge", nullptr, [](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, 20, 0xFFFFFFF0u); }},
        {"pointer target outside",
         nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, data + 8, f.size() - data); }},
        {"count field reaches past the block",
         nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, data + 32, 1u << 16); }},
        {"inline array entry outside",
         nullptr, [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, data + 16, 0x7FFFFFFF); }},
        {"pointer-region entry outside", nullptr,
         [=](const SerializeLightWriter& w, Bytes& f) { w.PatchWord(f, data + w.Layout().pointerRegion + 4, 1u << 20); }},
    };
    for (const Case& c : cases) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? " (big)" : " (little)"));
            Heaps heaps;
            ZKSL::ZKSerializeLightLoader loader(heaps.loader.get(), 2, c.minimumVersion, 0);
            ZKTest::RegisterLightSample(loader, 12, false);
            const zk_uint32 registered = heaps.loader->GetAllocatedBlockCount();
            SerializeLightWriter writer = ZKTest::MakeLightSample(12);
            writer.bigEndian = bigEndian;
            if (c.change) c.change(writer);
            Bytes file = writer.Build();
            if (c.patch) c.patch(writer, file);
            const Loaded loaded = LoadFile(heaps, loader, file, c.rootKey);
            EXPECT_EQ(nullptr, loaded.block);
            EXPECT_EQ(0u, loaded.callerBlocks);
            EXPECT_EQ(registered, heaps.loader->GetAllocatedBlockCount());
        }
    }
}

// A header that declares gigabytes it does not hold is refused after asking for no more than the
// bytes that arrived (and a first step of 1 MiB), before or after the type table is read; a file
// larger than that step still loads whole.
TEST(ZKSerializeLightLoaderTest, DeclaredSizesBeyondTheFileAllocateNothingLarge) {
    const SerializeLightWriter sample = ZKTest::MakeLightSample(12);
    const Bytes file = sample.Build();
    struct Case {
        const char* name;
        zk_uint32 field;  // 16: extended header, 20: data block
        zk_uint32 value;
        std::size_t keep;  // bytes of the file kept
    };
    const Case cases[] = {
        {"extended header of 4 GB in a 27-byte file", 16, 0xF9000004u, 27},
        {"extended header of 4 GB in a whole file", 16, 0xF9000004u, file.size()},
        {"data block of 2.6 GB", 20, 0x9C000000u, file.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = file;
        sample.PatchWord(bad, c.field, c.value);
        bad.resize(c.keep);
        ZKTest::LargestRequestAllocator watched;
        ZKSL::ZKSerializeLightLoader loader(&watched, 2, 1, 0);
        ZKTest::RegisterLightSample(loader, 12, false);
        ZKIO::ZKMemoryInputStream stream(bad.data(), static_cast<zk_uint32>(bad.size()));
        EXPECT_EQ(nullptr, loader.Load(&watched, &ZKTest::kLightRootKey, &stream));
        EXPECT_LE(watched.Largest(), zk_size_t(1) << 20);
    }

    // Above the first step the block grows as it is read and the file loads as before.
    SerializeLightWriter large = ZKTest::MakeLightSample(12);
    large.tail.assign((3u << 20) + 5, 0x5A);
    const Bytes bytes = large.Build();
    ZKTest::BufferHeap caller{16u << 20, 5103};
    ZKTest::BufferHeap own{16u << 20, 5104};
    ZKSL::ZKSerializeLightLoader loader(own.get(), 2, 1, 0);
    ZKTest::RegisterLightSample(loader, 12, false);
    const zk_uint32 registered = own->GetAllocatedBlockCount();
    ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    void* block = loader.Load(caller.get(), &ZKTest::kLightRootKey, &stream);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1u, caller->GetAllocatedBlockCount());
    EXPECT_EQ(registered, own->GetAllocatedBlockCount());
    const Bytes data = large.BuildData();
    ASSERT_GT(data.size(), 3u << 20);
    EXPECT_EQ(0, std::memcmp(data.data(), block, data.size()));
    ExpectSampleContent(block, true);
    caller->Free(block);
}

TEST(ZKSerializeLightLoaderTest, ConvertsFilesOfAnotherVersion) {
    struct Case {
        const char* name;
        zk_uint32 fileLeafSize;
        zk_uint32 fileVersion;
        zk_uint32 programLeafSize;
    };
    const Case cases[] = {
        {"leaf grew by 4 bytes", 8, 1, 12},
        {"leaf lost 4 bytes", 12, 3, 8},
    };
    for (const Case& c : cases) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? " (big)" : " (little)"));
            Heaps heaps;
            ZKSL::ZKSerializeLightLoader loader(heaps.loader.get(), 2, 1, 0);
            ZKTest::RegisterLightSample(loader, c.programLeafSize, true);
            const zk_uint32 registered = heaps.loader->GetAllocatedBlockCount();
            SerializeLightWriter writer = ZKTest::MakeLightSample(c.fileLeafSize);
            writer.fileVersion = c.fileVersion;
            writer.requiredVersion = 1;
            writer.bigEndian = bigEndian;
            const Loaded loaded = LoadFile(heaps, loader, writer.Build());
            ASSERT_NE(nullptr, loaded.block);
            EXPECT_EQ(1u, loaded.callerBlocks);
            EXPECT_EQ(registered, heaps.loader->GetAllocatedBlockCount());
            ExpectSampleContent(loaded.block, c.programLeafSize == 12);
            const LightRoot* root = static_cast<const LightRoot*>(loaded.block);
            if (c.programLeafSize == 12) {
                for (int i = 0; i < 3; ++i) EXPECT_EQ(0, root->leaves.Get(loaded.block)[i].added);
            }
            // A plain pointer is not moved: it keeps the offset the file gave it.
            EXPECT_EQ(writer.Layout().Instance(writer.types, 1, 1), root->single.offset);
            heaps.caller->Free(loaded.block);
        }
    }
}

TEST(ZKSerializeLightLoaderTest, PointerFieldsAddedByTheNewVersionLoadAsNull) {
    // Version 1 of the root is one value; version 2 adds a counted pointer (count at 8), an inline
    // array of one pointer and a plain pointer. Their zero-filled slots must read as null, not as
    // offset 0 (the root).
    static const char kKey = 0;
    Heaps heaps;
    ZKSL::ZKSerializeLightLoader loader(heaps.loader.get(), 2, 1, 0);
    ZKSL::ZKSerializeLightTypeDescriptor* root = loader.RegisterType(20, 4, &kKey);
    ZKSL::AppendFieldRecord(root->primitives, {0, 4, 1, -1, nullptr, 0});
    ZKSL::AppendFieldRecord(root->pointers, {4, 4, -1, 8, nullptr, 0});
    ZKSL::AppendFieldRecord(root->pointers, {12, 4, 1, -1, nullptr, ZKSL::kFieldInlinePointerArray});
    ZKSL::AppendFieldRecord(root->pointers, {16, 4, 1, -1, nullptr, 0});
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big" : "little");
        SerializeLightWriter writer;
        writer.bigEndian = bigEndian;
        writer.fileVersion = 1;
        writer.requiredVersion = 1;
        writer.types.push_back({4, 4, {{{0, 4, 77}}}});
        const Loaded loaded = LoadFile(heaps, loader, writer.Build(), &kKey);
        ASSERT_NE(nullptr, loaded.block);
        EXPECT_EQ(77u, ZKSL::ReadSlot(loaded.block, 0));
        EXPECT_EQ(0u, ZKSL::ReadSlot(loaded.block, 8));
        for (zk_uint32 slot : {4u, 12u, 16u}) {
            EXPECT_EQ(ZKSL::kNullOffset, ZKSL::ReadSlot(loaded.block, slot)) << slot;
            EXPECT_EQ(nullptr, ZKSL::ResolveField(loaded.block, loaded.block, slot)) << slot;
        }
        heaps.caller->Free(loaded.block);
    }
}

TEST(ZKSerializeLightLoaderTest, ConversionRefusesTargetsThatAreNoInstance) {
    Heaps heaps;
    ZKSL::ZKSerializeLightLoader loader(heaps.loader.get(), 2, 1, 0);
    ZKTest::RegisterLightSample(loader, 12, false);
    const zk_uint32 registered = heaps.loader->GetAllocatedBlockCount();
    SerializeLightWriter writer = ZKTest::MakeLightSample(8);
    writer.requiredVersion = 1;
    Bytes file = writer.Build();
    const zk_uint32 data = SerializeLightWriter::kExtendedHeaderOffset + 8 * 3 + 36;
    writer.PatchWord(file, data + 12, writer.Layout().Instance(writer.types, 1, 0) + 2);  // inside leaf 0
    const Loaded loaded = LoadFile(heaps, loader, file);
    EXPECT_EQ(nullptr, loaded.block);
    EXPECT_EQ(0u, loaded.callerBlocks);
    EXPECT_EQ(registered, heaps.loader->GetAllocatedBlockCount());
}

TEST(ZKSerializeLightLoaderTest, FormatUtilities) {
    zk_uint8 bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<zk_uint8>(i);
    ZKSL::SwapPrimitives(bytes, 1, 16);
    EXPECT_EQ(1, bytes[1]);
    ZKSL::SwapPrimitives(bytes, 2, 1);
    ZKSL::SwapPrimitives(bytes + 2, 4, 1);
    ZKSL::SwapPrimitives(bytes + 8, 8, 1);
    const zk_uint8 expected[16] = {1, 0, 5, 4, 3, 2, 6, 7, 15, 14, 13, 12, 11, 10, 9, 8};
    EXPECT_EQ(0, std::memcmp(expected, bytes, 16));
    EXPECT_EQ("Unexpected primitive size!", ZKTest::PanicText([&] { ZKSL::SwapPrimitives(bytes, 3, 1); }));

    EXPECT_EQ(8u, ZKSL::AlignUp(0, 5, 0));
    EXPECT_EQ(108u, ZKSL::AlignUp(100, 101, 8));
    EXPECT_EQ(100u, ZKSL::AlignUp(100, 100, 16));
    zk_uint8 fill[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(fill + 4, ZKSL::AlignUpFill(fill, fill + 1, 4));
    EXPECT_EQ(9, fill[0]);
    EXPECT_EQ(0, fill[1] | fill[2] | fill[3]);
    EXPECT_EQ(9, fill[4]);

    zk_uint8 magic[4];
    ZKSL::MakeMagic(magic, true, 32);
    EXPECT_EQ(0, std::memcmp(magic, "kWSL", 4));
    ZKSL::MakeMagic(magic, false, 64);
    EXPECT_EQ(0, std::memcmp(magic, "KwSL", 4));
    EXPECT_EQ("internal logic error", ZKTest::PanicText([&] { ZKSL::MakeMagic(magic, true, 16); }));
}

TEST(ZKSerializeLightLoaderTest, TypeTableAndObjectMaps) {
    ZKTest::BufferHeap heap(64 * 1024);
    {
        ZKSL::ZKSerializeLightArchiver archiver(heap.get(), 2, 2, 4);
        ZKTest::RegisterLightSample(archiver, 12, true);
        EXPECT_EQ(3u, archiver.GetTypeCount());
        EXPECT_EQ(1, archiver.GetTypeIndex(&ZKTest::kLightRootKey));
        EXPECT_EQ(-1, archiver.GetTypeIndex(&heap));
        EXPECT_EQ(nullptr, archiver.FindType(&heap));
        const ZKSL::ZKSerializeLightTypeDescriptor* root = archiver.FindType(&ZKTest::kLightRootKey);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(5u, root->GetPointerCount());
        EXPECT_EQ(ZKSL::kFieldInlinePointerArray, root->GetPointer(2).flags);
        EXPECT_EQ(&ZKTest::kLightInnerKey, root->GetNested(0).typeKey);

        ZKSL::ZKSerializeLightObjectMap* map = archiver.AddObjectMap(7, 3);
        int a = 0;
        map->Add(&a, 42);
        zk_uint32 value = 0;
        EXPECT_TRUE(archiver.FindObjectMap(7)->GetValue(&a, value));
        EXPECT_EQ(42u, value);
        EXPECT_EQ(&a, archiver.FindObjectMapByCategory(3)->GetPointer(42));
        EXPECT_EQ(nullptr, map->GetPointer(41));
        EXPECT_EQ(nullptr, archiver.FindObjectMap(8));
    }
    EXPECT_EQ(0u, heap->GetAllocatedBlockCount());
}

TEST(ZKSerializeLightLoaderTest, PointerIdMapNumbersFromOne) {
    ZKTest::BufferHeap heap(64 * 1024);
    ZKSL::ZKPointerIdMap ids(heap.get());
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(ids.Register(nullptr));
    EXPECT_TRUE(ids.Register(&a));
    EXPECT_FALSE(ids.Register(&a));
    EXPECT_TRUE(ids.Register(&b));
    EXPECT_EQ(1u, ids.GetId(&a));
    EXPECT_EQ(2u, ids.GetId(&b));
    // Asking for an unknown pointer enters it with id 0, and it counts for the next id.
    EXPECT_EQ(0u, ids.GetId(&c));
    EXPECT_FALSE(ids.Register(&c));
    int d = 0;
    EXPECT_TRUE(ids.Register(&d));
    EXPECT_EQ(4u, ids.GetId(&d));
    ids.Clear();
    EXPECT_TRUE(ids.Register(&d));
    EXPECT_EQ(1u, ids.GetId(&d));
}

}  // namespace ZKSerializeLightLoaderTest
