// The binary archive format: the saver's exact bytes, every header form the loader accepts in both
// byte orders, skipping of unread object tails, and the refusal of bad files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKForwardingInputStream.h"
#include "ClassLibrary/Serialize/Archive/ZKBinArchiveLoader.h"
#include "ClassLibrary/Serialize/Archive/ZKBinArchiveSaver.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/BinaryArchiveBuilder.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/SerializeTestClasses.h"

namespace ZKBinArchiveTest {

using ZKTest::Bar;
using ZKTest::BinaryArchiveBuilder;
using ZKTest::BufferHeap;
using ZKTest::Foo;
using ZKTest::Holder;
using ZKTest::Primitives;
typedef std::vector<std::uint8_t> Bytes;

// Saves a, a buffer of 4 bytes, b and c; its loading form reads a and the buffer, and the rest only
// when readAll is set: a newer class's object met by an older reader.
class Growing {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Growing)
    static constexpr zk_uint32 kClassVersion = 5;
    static inline bool readAll = false;
    Growing() = default;
    explicit Growing(ZKKR::ZKAllocator*) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::SerializeValue(archive, a);
        ZKSZ::SerializeBuffer(archive, buffer, 4);
        ZKSZ::SerializeValue(archive, b);
        ZKSZ::SerializeValue(archive, c);
    }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
        ZKSZ::SerializeValue(archive, a);
        void* block = nullptr;
        zk_uint32 size = 0;
        ZKSZ::SerializeBuffer(archive, block, size);
        if (size == 4) std::memcpy(buffer, block, 4);
        if (block != nullptr) ZKKR::GetAllocatorOf(block)->Free(block);
        if (readAll) {
            ZKSZ::SerializeValue(archive, b);
            ZKSZ::SerializeValue(archive, c);
        }
    }
    zk_int32 a = 0, b = 0, c = 0;
    zk_uint8 buffer[4] = {};
};

// A Growing behind a pointer, then a sentinel that must be read from the right place.
class Outer {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Outer)
    static constexpr zk_uint32 kClassVersion = 1;
    Outer() = default;
    explicit Outer(ZKKR::ZKAllocator*) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::SerializePointer(archive, inner);
        ZKSZ::SerializeValue(archive, sentinel);
    }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
        ZKSZ::SerializePointer(archive, inner);
        ZKSZ::SerializeValue(archive, sentinel);
    }
    Growing* inner = nullptr;
    zk_int32 sentinel = 0;
};

// A buffer element and a value after it, as the root.
class BinBlob {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(BinBlob)
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::SerializeBuffer(archive, block, size);
        ZKSZ::SerializeValue(archive, after);
    }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
        ZKSZ::SerializeBuffer(archive, block, size);
        ZKSZ::SerializeValue(archive, after);
    }
    void* block = nullptr;
    zk_uint32 size = 0;
    zk_int32 after = 0;
};

// Two Foos kept by value in a container: the second is named by the first.
class Shelf {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(Shelf)
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
        ZKSZ::ZKArchiveSaver* saver = archive.GetSaver();
        saver->BeginSized(u"ZKVector", 2);
        ZKSZ::SaveObject(archive, items[0]);
        saver->SkipNextName();
        ZKSZ::SaveObject(archive, items[1]);
        saver->End(u"ZKVector");
    }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
        ZKSZ::ZKArchiveLoader* loader = archive.GetLoader();
        zk_uint32 count = 0;
        loader->BeginSized(u"ZKVector", count);
        for (zk_uint32 i = 0; i < count && i < 2; ++i) {
            if (i != 0) loader->SkipNextName();
            zk_uint32 version = 0;
            loader->BeginObject(u"Foo", version);
            items[i]._Serialize(archive, version);
            loader->EndObject(u"Foo", version);
        }
        loader->End(u"ZKVector");
    }
    Foo items[2];
};

void RegisterClasses() {
    static const bool registered = [] {
        ZKTest::RegisterSerializeTestClasses();
        typedef void (Growing::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
        ZKRF::NameClass<Growing>(ZKRF_NAMES("Growing"));
        static ZKRF::ZKConcreteConstructor<Growing, ZKUT::TypeList::MakeTypeList<ZKKR::ZKAllocator*>> constructor;
        static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&Growing::_Serialize));
        ZKRF::RegisterMethodOf<Growing>(&load, ZKRF_NAMES("_Serialize"));
        ZKRF::NameClass<Outer>(ZKRF_NAMES("Outer"));
        ZKRF::NameClass<BinBlob>(ZKRF_NAMES("BinBlob"));
        ZKRF::NameClass<Shelf>(ZKRF_NAMES("Shelf"));
        return true;
    }();
    (void)registered;
}

// A loader of its own over the bytes, its header read, for the loader's operations one by one.
struct LoaderOver {
    LoaderOver(const Bytes& source, ZKKR::ZKAllocator* heap)
        : bytes(source),
          stream(bytes.data(), static_cast<zk_uint32>(bytes.size())),
          reader(&stream, ZKIO::kLittleEndian),
          serializer(ZKSZ::CreateSerializer(0, &reader, heap)),
          loader(&reader, serializer, false) {
        ZKSZ::ArchiveHeader header = {0, 0};
        headerRead = loader.ReadHeader(header);
    }
    ~LoaderOver() { ZKSZ::DestroySerializer(serializer); }

    Bytes bytes;  // the loader's input lives as long as the loader
    ZKIO::ZKMemoryInputStream stream;
    ZKIO::ZKEndianInputStreamReader reader;
    ZKSZ::ZKSerializer* serializer;
    ZKSZD::ZKBinArchiveLoader loader;
    bool headerRead = false;
};

class BinArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClasses(); }

    template <class T>
    zk_int32 Load(const Bytes& bytes, T& object, zk_int32 kind = 0) {
        return ZKTest::LoadBinary(bytes, object, heap.get(), kind);
    }

    BufferHeap heap{4 << 20};
};

TEST_F(BinArchiveTest, WritesTheDocumentedExampleByteForByte) {
    Foo foo;
    foo.value = 5;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(foo, heap.get());
    ASSERT_EQ(saved.code, 0);
    const Bytes expected = {'Z', 'K', 's', 'E', 1, 3, 0, 0, 0,  // magic, marker, 3.0
                            0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,  // heap 0, deferred 0, id table 1
                            1, 0, 3, 0, 0, 0, 'F', 'o', 'o',     // one name
                            1, 0, 1, 0, 0, 0, 14, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(saved.bytes, expected);
    Foo loaded;
    ASSERT_EQ(Load(saved.bytes, loaded), 0);
    EXPECT_EQ(loaded.value, 5);
}

TEST_F(BinArchiveTest, BigEndianArchiveLoadsThroughLittleEndianReader) {
    Foo foo;
    foo.value = 0x01020304;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(foo, heap.get(), 0, true);
    ASSERT_EQ(saved.code, 0);
    ASSERT_GT(saved.bytes.size(), 9u);
    EXPECT_EQ(saved.bytes[5], 0);
    EXPECT_EQ(saved.bytes[6], 3);
    Foo loaded;
    ASSERT_EQ(Load(saved.bytes, loaded), 0);
    EXPECT_EQ(loaded.value, 0x01020304);
}

TEST_F(BinArchiveTest, EveryVersionLoadsInEitherByteOrder) {
    struct Case {
        zk_uint16 major, minor;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{2, 1}, Case{2, 2}, Case{2, 3}, Case{3, 0}, Case{3, 7}}) {
        for (bool bigEndian : {false, true}) {
            if (c.major == 1 && bigEndian) continue;  // 1.0 has no version to tell the order by
            SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << (bigEndian ? " big" : " little"));
            const Bytes bytes = ZKTest::WriteHolderArchive(c.major, c.minor, bigEndian);
            for (zk_int32 kind : {0, 2}) {
                Holder loaded(heap.get());
                ASSERT_EQ(Load(bytes, loaded, kind), 0) << "kind " << kind;
                EXPECT_EQ(loaded.value, 7);
                EXPECT_TRUE(loaded.name == u"hi");
                ASSERT_NE(loaded.first, nullptr);
                EXPECT_EQ(loaded.first, loaded.second);
                EXPECT_EQ(loaded.first->value, 9);
                ASSERT_EQ(loaded.children.size(), 2u);
                EXPECT_EQ(loaded.children[0], loaded.first);
                EXPECT_EQ(loaded.children[1]->value, 4);
                ASSERT_EQ(loaded.bytes.size(), 3u);
                EXPECT_EQ(loaded.bytes[2], 3);
                ZKTest::FreeLoadedChildren(loaded, heap.get());
            }
        }
    }
}

// A cut archive never loads, also where the value it ends inside holds zeros in the missing bytes
// (the reader answers zeros for them) and where the prefix would read as an archive of its own:
// every cut of every version, in either byte order. What a failed load made is freed with the
// root's children; nothing else stays on the heap.
TEST_F(BinArchiveTest, EveryCutOfAnArchiveFails) {
    struct Case {
        zk_uint16 major, minor;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{2, 3}, Case{3, 0}}) {
        for (bool bigEndian : {false, true}) {
            if (c.major == 1 && bigEndian) continue;
            SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << (bigEndian ? " big" : " little"));
            const Bytes bytes = ZKTest::WriteHolderArchive(c.major, c.minor, bigEndian);
            for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
                const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
                const zk_uint32 blocks = heap->GetAllocatedBlockCount();
                {
                    Holder loaded(heap.get());
                    EXPECT_NE(Load(prefix, loaded), 0) << cut;
                    ZKTest::FreeLoadedChildren(loaded, heap.get());
                }
                EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks) << cut;
            }
        }
    }
}

TEST_F(BinArchiveTest, SaverWritesWhatTheHandWrittenVersionThreeHolds) {
    Holder holder(heap.get());
    holder.value = 7;
    holder.name = u"hi";
    Bar bar, other;
    bar.value = 9;
    other.value = 4;
    holder.first = holder.second = &bar;
    holder.children.push_back(&bar);
    holder.children.push_back(&other);
    for (zk_uint8 b : {1, 2, 3}) holder.bytes.push_back(b);
    for (bool bigEndian : {false, true}) {
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(holder, heap.get(), 0, bigEndian);
        ASSERT_EQ(saved.code, 0);
        // "Bar" is used six times and stored once; the indices follow first use from 1.
        EXPECT_EQ(saved.bytes, ZKTest::WriteHolderArchive(3, 0, bigEndian));
    }
}

TEST_F(BinArchiveTest, ObjectsByValueAfterSkipNextNameCarryNoIndex) {
    Shelf shelf;
    shelf.items[0].value = 5;
    shelf.items[1].value = 6;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(shelf, heap.get());
    ASSERT_EQ(saved.code, 0);
    const Bytes data = {1, 0, 0, 0, 0, 0, 42, 0, 0, 0,    // Shelf, version 0, 42 bytes
                        2, 0, 2, 0, 0, 0,                 // ZKVector of 2
                        3, 0, 1, 0, 0, 0, 14, 0, 0, 0, 5, 0, 0, 0,  // Foo
                        1, 0, 0, 0, 12, 0, 0, 0, 6, 0, 0, 0};       // Foo without its index
    ASSERT_GE(saved.bytes.size(), data.size());
    EXPECT_EQ(Bytes(saved.bytes.end() - static_cast<std::ptrdiff_t>(data.size()), saved.bytes.end()), data);
    Shelf loaded;
    ASSERT_EQ(Load(saved.bytes, loaded), 0);
    EXPECT_EQ(loaded.items[0].value, 5);
    EXPECT_EQ(loaded.items[1].value, 6);
}

TEST_F(BinArchiveTest, EveryPrimitiveAndNarrowTextRoundTrip) {
    Primitives saved;
    saved.flag = true;
    saved.unit = u'\u3042';
    saved.wide = -2.5e300;
    saved.narrowFloat = 1.25f;
    saved.letter = 'q';
    saved.u64 = 0xF0E1D2C3B4A59687ull;
    saved.u32 = 0xDEADBEEF;
    saved.u16 = 0xBEEF;
    saved.u8 = 0xEE;
    saved.i64 = -1234567890123ll;
    saved.i32 = -7;
    saved.i16 = -300;
    saved.i8 = -100;
    saved.text = "narrow text";
    for (bool bigEndian : {false, true}) {
        const ZKTest::SavedArchive archive = ZKTest::SaveBinary(saved, heap.get(), 0, bigEndian);
        ASSERT_EQ(archive.code, 0);
        Primitives loaded;
        ASSERT_EQ(Load(archive.bytes, loaded), 0);
        EXPECT_TRUE(loaded.flag);
        EXPECT_EQ(loaded.unit, saved.unit);
        EXPECT_EQ(loaded.wide, saved.wide);
        EXPECT_EQ(loaded.narrowFloat, saved.narrowFloat);
        EXPECT_EQ(loaded.letter, 'q');
        EXPECT_EQ(loaded.u64, saved.u64);
        EXPECT_EQ(loaded.u32, saved.u32);
        EXPECT_EQ(loaded.u16, saved.u16);
        EXPECT_EQ(loaded.u8, saved.u8);
        EXPECT_EQ(loaded.i64, saved.i64);
        EXPECT_EQ(loaded.i32, -7);
        EXPECT_EQ(loaded.i16, -300);
        EXPECT_EQ(loaded.i8, -100);
        EXPECT_EQ(std::string(loaded.text.c_str()), "narrow text");
        // A narrow string cut short is missing data.
        Bytes cut = archive.bytes;
        cut.pop_back();
        EXPECT_EQ(Load(cut, loaded), 8);
    }
}

TEST_F(BinArchiveTest, OtherByteOrderNeedsAKeptInput) {
    const Bytes bytes = BinaryArchiveBuilder(true).Header("ZKsE", 3, 0, 0, 0, 1, {}).Bytes();
    ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
    ZKSZD::ZKBinArchiveLoader loader(&reader, serializer, false);
    ZKSZ::ArchiveHeader header = {0, 0};
    EXPECT_THROW(loader.ReadHeader(header), ZKSZD::ZKSerializeAbort);
    EXPECT_EQ(serializer->GetErrorCode(), 8);
    ZKSZ::DestroySerializer(serializer);
}

TEST_F(BinArchiveTest, HeaderRefusals) {
    struct Case {
        const char* what;
        Bytes bytes;
        zk_int32 code;
    };
    Bytes cutInsideACount = BinaryArchiveBuilder().Header("ZKsE", 3, 0, 0, 0, 1, {"Foo"}).Bytes();
    cutInsideACount.resize(19);  // two bytes of the id-table size
    const std::vector<Case> cases = {
        {"empty", {}, 5},
        {"cut inside the id-table size", cutInsideACount, 8},
        {"three bytes", {'Z', 'K', 's'}, 5},
        {"other magic", {'Z', 'X', 's', 'E', 1, 3, 0, 0, 0}, 5},
        {"other letters", {'Z', 'K', 's', 'e', 1, 3, 0, 0, 0}, 5},
        {"2.4", BinaryArchiveBuilder().Header("ZKsE", 2, 4, 0, 0, 1, {}).Bytes(), 10},
        {"4.0", BinaryArchiveBuilder().Header("ZKsE", 4, 0, 0, 0, 1, {}).Bytes(), 10},
        {"1.0 behind ZKSE", BinaryArchiveBuilder().Header("ZKSE", 1, 0, 0, 0, 1, {}).Bytes(), 10},
        {"4.0 big-endian", BinaryArchiveBuilder(true).Header("ZKsE", 4, 0, 0, 0, 1, {}).Bytes(), 10},
        {"name cut short", BinaryArchiveBuilder().Header("ZKsE", 3, 0, 0, 0, 1, {"Foo"}).Bytes(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.bytes;
        zk_int32 expected = c.code;
        if (expected == 0) {  // drop the name's last byte
            bytes.pop_back();
            expected = 8;
        }
        Foo foo;
        EXPECT_EQ(Load(bytes, foo), expected);
    }
}

TEST_F(BinArchiveTest, OverlongNamesAreRefusedBeforeTheyAreCopied) {
    const std::string longName(256, 'x');
    Foo foo;
    EXPECT_EQ(Load(BinaryArchiveBuilder().Header("ZKsE", 3, 0, 0, 0, 1, {longName}).Bytes(), foo), 8);
    // 255 characters still fit.
    Bytes fits = BinaryArchiveBuilder().Header("ZKsE", 3, 0, 0, 0, 1, {std::string(255, 'x'), "Foo"}).Bytes();
    BinaryArchiveBuilder data;
    data.ObjectV3(2, 1, 14).I32(6);
    fits.insert(fits.end(), data.Bytes().begin(), data.Bytes().end());
    EXPECT_EQ(Load(fits, foo), 0);
    EXPECT_EQ(foo.value, 6);
    // A version 1 inline name of 256 units.
    BinaryArchiveBuilder v1;
    v1.Header("ZKSe", 1, 0, 0, 0, 0, {}).InlineName(std::u16string(256, u'x'));
    EXPECT_EQ(Load(v1.Bytes(), foo), 8);
    // The saver's names are fixed strings too: one past 255 characters stops the program.
    ZKIO::ZKMemoryOutputStream stream(heap.get(), 64, true, 0);
    ZKIO::ZKEndianOutputStreamWriter writer(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSavingSerializer(0, &writer, heap.get());
    ZKSZD::ZKBinArchiveSaver saver(&writer, serializer, false, heap.get());
    saver.SetCountingMode(true);
    const std::u16string wide(256, u'y');
    EXPECT_EQ(ZKTest::PanicText([&] { saver.Begin(wide.c_str()); }), "Invalid item number.");
    ZKSZ::DestroySerializer(serializer);
}

TEST_F(BinArchiveTest, VersionOneComparesInlineNames) {
    BinaryArchiveBuilder w;
    w.Header("ZKSe", 1, 0, 0, 0, 0, {}).InlineName(u"Fob").U32(1).I32(5);
    Foo foo;
    EXPECT_EQ(Load(w.Bytes(), foo), 1);
}

TEST_F(BinArchiveTest, IdsOutsideTheIdTableAreRefused) {
    // 3.0 with an id table of 2 (ids 0 and 1) and a pointer with id 5.
    BinaryArchiveBuilder w;
    w.Header("ZKsE", 3, 0, 0, 0, 2, {"Holder", "ZKString", "Bar"});
    w.ObjectV3(1, 1, 0).I32(0).U16(2).U32(0).U16(3).U32(5);
    Holder holder(heap.get());
    EXPECT_EQ(Load(w.Bytes(), holder), 8);
}

TEST_F(BinArchiveTest, PointedClassOutsideThePointersChainIsRefusedAnUnknownOneFallsBack) {
    // A Holder whose first Bar pointer names the class Foo (another registered tree: refused with
    // 7), then one naming no class at all (read directly, it yields the declared Bar.
    struct Case {
        const char* typeName;
        zk_int32 code;
    };
    for (const Case& c : {Case{"Foo", 7}, Case{"NoSuchClass", 0}}) {
        BinaryArchiveBuilder w;
        w.Header("ZKsE", 3, 0, 0, 0, 2, {"Holder", "ZKString", c.typeName, "ZKVector"});
        w.ObjectV3(1, 1, 0).I32(0).U16(2).U32(0).U16(3).U32(1).ObjectV3(3, 1, 14).I32(5);
        w.U16(3).U32(0).U16(4).U32(0).U16(4).U32(0);  // second null, no children, no bytes
        Holder holder(heap.get());
        EXPECT_EQ(Load(w.Bytes(), holder), c.code) << c.typeName;
        if (c.code == 7) {
            EXPECT_EQ(holder.first, nullptr);
        } else {
            ASSERT_NE(holder.first, nullptr);
            EXPECT_EQ(holder.first->value, 5);
        }
        FreeLoadedChildren(holder, heap.get());
    }
}

TEST_F(BinArchiveTest, VersionTwoOneKeepsLoadedObjectsInTheIdMap) {
    // 2.1 carries no id-table size: the table stays empty and a reference finds its object by id
    // in the map, even a large id.
    BinaryArchiveBuilder w;
    w.Header("ZKSE", 2, 1, 0, 0, 0, {"Holder", "ZKString", "Bar", "ZKVector"});
    w.U16(1).U32(1).I32(1).U16(2).U32(0);
    w.U16(3).U32(70000).U16(3).U32(2).I32(8);  // first: new Bar, id 70000
    w.U16(3).U32(70000);                       // second: the same
    w.U16(4).U32(0).U16(4).U32(0);             // no children, no bytes
    Holder holder(heap.get());
    ASSERT_EQ(Load(w.Bytes(), holder), 0);
    ASSERT_NE(holder.first, nullptr);
    EXPECT_EQ(holder.first, holder.second);
    EXPECT_EQ(holder.first->value, 8);
}

TEST_F(BinArchiveTest, UnreadTailOfAVersionThreeObjectIsSkipped) {
    Outer outer;
    Growing growing;
    growing.a = 1;
    growing.b = 2;
    growing.c = 3;
    for (int i = 0; i < 4; ++i) growing.buffer[i] = static_cast<zk_uint8>(0xA0 + i);
    outer.inner = &growing;
    outer.sentinel = 0x5EA1;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(outer, heap.get());
    ASSERT_EQ(saved.code, 0);
    for (bool readAll : {true, false}) {
        SCOPED_TRACE(readAll ? "reads all" : "reads a and the buffer");
        Growing::readAll = readAll;
        Outer loaded;
        ASSERT_EQ(Load(saved.bytes, loaded), 0);
        ASSERT_NE(loaded.inner, nullptr);
        EXPECT_EQ(loaded.inner->a, 1);
        EXPECT_EQ(loaded.inner->buffer[3], 0xA3);
        EXPECT_EQ(loaded.inner->c, readAll ? 3 : 0);
        // The pointed object was closed with EndObject, so its skip entries are gone and the
        // sentinel comes from the right place.
        EXPECT_EQ(loaded.sentinel, 0x5EA1);
    }
    Growing::readAll = false;
}

TEST_F(BinArchiveTest, EmptyBufferStillGetsABlockOfItsOwn) {
    // The buffer element replaces whatever block the variable held, also with an empty one.
    BinaryArchiveBuilder w;
    w.Header("ZKsE", 3, 0, 0, 0, 1, {"BinBlob", "buffer"}).ObjectV3(1, 0, 20).U16(2).U32(0).I32(9);
    BinBlob blob;
    blob.block = heap->AllocateAligned(8, 1);
    ASSERT_EQ(Load(w.Bytes(), blob), 0);
    EXPECT_EQ(blob.size, 0u);
    EXPECT_EQ(blob.after, 9);
    ASSERT_NE(blob.block, nullptr);
    EXPECT_EQ(ZKKR::GetAllocatorOf(blob.block), heap.get());
    heap->Free(blob.block);
}

// A buffer longer than one read piece is staged before its block is made: whole, it loads as
// saved; cut short, the read ends with 8 and the variable holds no block.
TEST_F(BinArchiveTest, BufferLongerThanOnePieceLoadsWholeOrNotAtAll) {
    const zk_uint32 size = 2 * ZKSZD::ZKBinArchiveLoader::kBufferPiece + 77;
    std::vector<zk_uint8> data(size);
    for (zk_uint32 i = 0; i < size; ++i) data[i] = static_cast<zk_uint8>(i * 13);
    BinBlob saving;
    saving.block = data.data();
    saving.size = size;
    saving.after = 5;
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(saving, heap.get());
    saving.block = nullptr;
    ASSERT_EQ(saved.code, 0);

    BinBlob blob;
    ASSERT_EQ(Load(saved.bytes, blob), 0);
    ASSERT_EQ(blob.size, size);
    EXPECT_EQ(std::memcmp(blob.block, data.data(), size), 0);
    EXPECT_EQ(blob.after, 5);
    heap->Free(blob.block);

    const Bytes cut(saved.bytes.begin(), saved.bytes.end() - 1000);
    BinBlob short_;
    EXPECT_EQ(Load(cut, short_), 8);
    EXPECT_EQ(short_.block, nullptr);
}

TEST_F(BinArchiveTest, SkipThatFallsShortGivesNine) {
    // A 3.0 Foo whose stated size runs past the end of the file, also by more than a stream
    // skips at once.
    for (zk_uint32 size : {400u, 0x90000000u, 0xFFFFFFFFu}) {
        BinaryArchiveBuilder w;
        w.Header("ZKsE", 3, 0, 0, 0, 1, {"Foo"}).ObjectV3(1, 1, size).I32(5);
        Foo foo;
        EXPECT_EQ(Load(w.Bytes(), foo), 9) << size;
    }
}

TEST_F(BinArchiveTest, BulkBytesOnlyForVersionTwoThree) {
    struct Case {
        zk_uint16 major, minor;
        bool bulk;
    };
    for (const Case& c : {Case{2, 0, false}, Case{2, 2, false}, Case{2, 3, true}, Case{3, 0, false}}) {
        LoaderOver over(BinaryArchiveBuilder().Header("ZKsE", c.major, c.minor, 0, 0, 1, {}).Bytes(), heap.get());
        ASSERT_TRUE(over.headerRead);
        EXPECT_EQ(over.loader.PrefersBulkBytes(), c.bulk) << c.major << "." << c.minor;
    }
    // Kind 2 saves byte vectors in one block (3.0); the loader reads them byte by byte, which
    // gives the same bytes.
    Holder holder(heap.get());
    for (int i = 0; i < 40; ++i) holder.bytes.push_back(static_cast<zk_uint8>(i * 7));
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(holder, heap.get(), 2);
    ASSERT_EQ(saved.code, 0);
    Holder loaded(heap.get());
    ASSERT_EQ(Load(saved.bytes, loaded, 2), 0);
    ASSERT_EQ(loaded.bytes.size(), 40u);
    EXPECT_EQ(loaded.bytes[39], static_cast<zk_uint8>(39 * 7));
}

TEST_F(BinArchiveTest, VersionTwoZeroRemembersAtMost1023Units) {
    LoaderOver over(BinaryArchiveBuilder().Header("ZKSE", 2, 0, 0, 0, 0, {}).U32(0).Bytes(), heap.get());
    ASSERT_TRUE(over.headerRead);
    const std::u16string longName(2000, u'n');
    over.loader.End(longName.c_str());
    over.loader.SkipNextName();
    std::vector<zk_wchar> buffer(4096, u'?');
    zk_uint32 id = 99;
    EXPECT_EQ(over.loader.BeginPointer(buffer.data(), static_cast<zk_uint32>(buffer.size()), id), 0);
    EXPECT_EQ(std::u16string(buffer.data()).size(), 1023u);
    EXPECT_EQ(id, 0u);
}

TEST_F(BinArchiveTest, SecondCountingPassPanics) {
    ZKIO::ZKMemoryOutputStream stream(heap.get(), 64, true, 0);
    ZKIO::ZKEndianOutputStreamWriter writer(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSavingSerializer(0, &writer, heap.get());
    ZKSZD::ZKBinArchiveSaver saver(&writer, serializer, false, heap.get());
    EXPECT_TRUE(saver.SetCountingMode(true));
    EXPECT_EQ(ZKTest::PanicText([&] { saver.SetCountingMode(true); }), "Logic Error inside a library");
    saver.SetCountingMode(false);
    EXPECT_EQ(ZKTest::PanicText([&] { saver.SetCountingMode(false); }), "Logic Error inside a library");
    EXPECT_EQ(ZKTest::PanicText([&] { saver.BeginObject(u"Foo", 1); }), "Logic Error inside a library");
    ZKSZ::DestroySerializer(serializer);
}

// The object heap is sized from the archive's recorded figures: what it has no room for (a
// buffer, which no figure counts, or an object larger than its class's registered archived size)
// comes from the serializer's heap, and the load reads everything.
TEST_F(BinArchiveTest, ObjectHeapThatRunsShortOverflowsToTheSerializersHeap) {
    ZKRF::ZKRuntimeClass* growing = Growing::GetRuntimeClass();
    for (zk_uint32 archived : {0u, 4u}) {
        SCOPED_TRACE(archived);
        growing->SetArchivedInstanceSize(archived);
        Growing inner;
        inner.a = 3;
        const zk_uint8 data[4] = {1, 2, 3, 4};
        std::memcpy(inner.buffer, data, 4);
        Outer outer;
        outer.inner = &inner;
        outer.sentinel = 77;
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(outer, heap.get(), 2);
        outer.inner = nullptr;
        ASSERT_EQ(saved.code, 0);
        // "ZKsE", the marker byte and the two versions, then the object-heap total.
        ASSERT_GT(saved.bytes.size(), 13u);
        zk_uint32 total = 0;
        std::memcpy(&total, saved.bytes.data() + 9, 4);
        EXPECT_EQ(total, archived != 0 ? archived : static_cast<zk_uint32>(sizeof(Growing)));

        Outer loaded;
        ASSERT_EQ(Load(saved.bytes, loaded, 2), 0);
        ASSERT_NE(loaded.inner, nullptr);
        EXPECT_EQ(loaded.inner->a, 3);
        EXPECT_EQ(std::memcmp(loaded.inner->buffer, data, 4), 0);
        EXPECT_EQ(loaded.sentinel, 77);
        EXPECT_EQ(ZKKR::GetAllocatorOf(loaded.inner) == heap.get(), archived != 0);
        ZKKR::DeleteObject(loaded.inner, ZKKR::GetAllocatorOf(loaded.inner));
    }
    growing->SetArchivedInstanceSize(0);
}

TEST_F(BinArchiveTest, ObjectHeapTotalFollowsAlignment) {
    ZKIO::ZKMemoryOutputStream stream(heap.get(), 64, true, 0);
    ZKIO::ZKEndianOutputStreamWriter writer(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSavingSerializer(2, &writer, heap.get());
    ZKSZD::ZKBinArchiveSaver saver(&writer, serializer, true, heap.get());
    saver.SetCountingMode(true);
    saver.ReserveObject(5, 0);   // 0 -> 5
    saver.ReserveObject(3, 0);   // 8 -> 11
    saver.ReserveObject(1, 16);  // 16 -> 17
    saver.ReserveObject(2, 1);   // 19
    EXPECT_EQ(saver.GetObjectHeapTotal(), 19u);
    saver.SetCountingMode(false);
    saver.ReserveObject(100, 0);  // outside counting: nothing
    EXPECT_EQ(saver.GetObjectHeapTotal(), 19u);
    ZKSZ::DestroySerializer(serializer);
}

}  // namespace ZKBinArchiveTest

namespace ZKBinArchiveTest {

// A stream that forwards to memory but cannot say how much is left exactly (as a decompressor).
class VagueStream : public ZKIO::ZKForwardingInputStream {
public:
    explicit VagueStream(ZKIO::ZKInputStream* parent) : ZKIO::ZKForwardingInputStream(parent) {}
};

// The bytes left follow the reads in either byte order; a stream that cannot tell answers false.
TEST_F(BinArchiveTest, BytesLeftFollowTheReadsInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big" : "little");
        BinaryArchiveBuilder builder(bigEndian);
        builder.Header("ZKSE", 2, 1, 0, 0, 0, {}).U32(0x01020304).U32(5);
        const Bytes bytes = builder.Bytes();
        ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
        ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
        ZKSZD::ZKBinArchiveLoader loader(&reader, serializer, false, &reader);
        ZKSZ::ArchiveHeader header = {0, 0};
        ASSERT_TRUE(loader.ReadHeader(header));
        zk_uint64 left = 0;
        ASSERT_TRUE(loader.GetBytesLeft(left));
        EXPECT_EQ(left, 8u);
        zk_uint32 value = 0;
        loader.Load(&value);
        EXPECT_EQ(value, 0x01020304u);
        ASSERT_TRUE(loader.GetBytesLeft(left));
        EXPECT_EQ(left, 4u);
        ZKSZ::DestroySerializer(serializer);
    }
    const Bytes bytes = BinaryArchiveBuilder().Header("ZKSE", 2, 1, 0, 0, 0, {}).U32(1).Bytes();
    ZKIO::ZKMemoryInputStream memory(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    VagueStream vague(&memory);
    ZKIO::ZKEndianInputStreamReader reader(&vague, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
    ZKSZD::ZKBinArchiveLoader loader(&reader, serializer, false);
    ZKSZ::ArchiveHeader header = {0, 0};
    ASSERT_TRUE(loader.ReadHeader(header));
    zk_uint64 left = 7;
    EXPECT_FALSE(loader.GetBytesLeft(left));
    ZKSZ::DestroySerializer(serializer);
}

// A text longer than the input is a short read (8), refused before its block is asked of the heap
// (which could not give 6 MB: that would be 9).
TEST_F(BinArchiveTest, TextLongerThanTheInputIsRefusedBeforeItsBlock) {
    BinaryArchiveBuilder builder;
    builder.Header("ZKSE", 2, 1, 0, 0, 0, {}).U16(0).U32(3u << 20).U16(0x41);
    LoaderOver over(builder.Bytes(), heap.get());
    ASSERT_TRUE(over.headerRead);
    ZKTX::ZKWString text;
    EXPECT_THROW(over.loader.BeginWideString(u"s", text), ZKSZD::ZKSerializeAbort);
    EXPECT_EQ(over.serializer->GetErrorCode(), 8);
}

// A name table count the input cannot hold is a short read (8), refused before the table is sized
// (65535 entries of room for 255 units each would not fit the heap: that would be 9).
TEST_F(BinArchiveTest, NameCountLongerThanTheInputIsRefusedBeforeTheTable) {
    const Bytes bytes = BinaryArchiveBuilder().Raw("ZKSE", 4).U16(2).U16(1).U16(0xFFFF).U32(3).Bytes();
    ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
    {
        ZKSZD::ZKBinArchiveLoader loader(&reader, serializer, false);
        ZKSZ::ArchiveHeader header = {0, 0};
        EXPECT_THROW(loader.ReadHeader(header), ZKSZD::ZKSerializeAbort);
    }
    EXPECT_EQ(serializer->GetErrorCode(), 8);
    ZKSZ::DestroySerializer(serializer);
}

}  // namespace ZKBinArchiveTest

namespace ZKBinArchiveTest {

// Over a file the bytes left are the file's, in either byte order.
TEST_F(BinArchiveTest, BytesLeftOfAnArchiveReadFromAFile) {
    ZKTest::DiskTestFolder folder;
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big" : "little");
        BinaryArchiveBuilder builder(bigEndian);
        builder.Header("ZKSE", 2, 1, 0, 0, 0, {}).U32(7).U32(8).U32(9);
        const Bytes& bytes = builder.Bytes();
        folder.Write("a.zk", std::string(bytes.begin(), bytes.end()));
        FileHandle handle(u"title:/a.zk", heap.get());
        ZKIO::ZKFileInputStream stream(&handle, false);
        ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
        ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(0, &reader, heap.get());
        {
            ZKSZD::ZKBinArchiveLoader loader(&reader, serializer, false, &reader);
            ZKSZ::ArchiveHeader header = {0, 0};
            ASSERT_TRUE(loader.ReadHeader(header));
            zk_uint64 left = 0;
            ASSERT_TRUE(loader.GetBytesLeft(left));
            EXPECT_EQ(left, 12u);
            zk_uint32 value = 0;
            loader.Load(&value);
            EXPECT_EQ(value, 7u);
            ASSERT_TRUE(loader.GetBytesLeft(left));
            EXPECT_EQ(left, 8u);
        }
        ZKSZ::DestroySerializer(serializer);
        stream.Close();
    }
}

}  // namespace ZKBinArchiveTest
