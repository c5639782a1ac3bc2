// Memory resources and front-end bind binders (layouts and front-end textures), from their own
// bytes and from a loaded memory resource's compressed bytes.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/FloWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Resource/ResourceObjectTestSupport.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FrontEndBindResourceTest {

using ZKTest::Bytes;

// Refuses every block.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Both allocation functions are overridden, so neither the plain nor the aligned path can
    // reach the fallback heap behind it.
    RefusingAllocator() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

// Records the largest block asked for and refuses any over 1 MiB, so a size taken on trust from a
// binder shows without being allocated.
class LargestRequestAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    LargestRequestAllocator() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    // Note runs before the target is asked, so a refused request is still recorded in largest.
    void* Allocate(zk_size_t size) override { return Note(size) ? GetTarget()->Allocate(size) : nullptr; }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Note(size) ? GetTarget()->AllocateAligned(size, alignment) : nullptr;
    }
    zk_size_t largest = 0;

private:
    // The limit is inclusive: 1048576 bytes pass and 1048577 are refused. The maximum is updated
    // first, so it may end up above the limit.
    bool Note(zk_size_t size) {
        if (size > largest) largest = size;
        return size <= (1u << 20);
    }
};

// Writes the value with its lowest byte first, so 0xF0000000 becomes 00 00 00 F0 00 00 00 00.
// There is no bounds check: the caller must leave eight bytes from at onward.
void Put64(Bytes& bytes, size_t at, zk_uint64 value) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<zk_uint8>(value >> (8 * i));
}

// A layout file of one empty scene, padded to size bytes (the header and tables come first).
Bytes MakeFlo(size_t size, zk_uint8 framesPerSecond = 30) {
    // The size is a minimum: a file already longer is left alone, so MakeFlo(0) gives the bare
    // file. The padding is zeros behind the tables, and the scene gets id 1 so that a test can
    // look it up. A frame rate of 0 yields a file that does not attach.
    ZKTest::FloFileSpec spec;
    spec.framesPerSecond = framesPerSecond;
    spec.groups.resize(1);
    spec.scenes.resize(1);
    spec.scenes[0].id = 1;
    Bytes bytes = ZKTest::WriteFloFile(spec);
    if (bytes.size() < size) bytes.resize(size, 0);
    return bytes;
}

class FrontEndBindTest : public ::testing::Test {
protected:
    // The draw system is set before the layout system starts and cleared only after it has shut
    // down, so textures still registered at shutdown can be released while a draw system exists.
    void SetUp() override {
        ResourceObjectTestSupport::RegisterTestClasses();
        SetDrawSystem(&draw);
        ASSERT_TRUE(FeLayoutSystem::Initialize(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap(), nullptr, nullptr));
    }
    void TearDown() override {
        FeLayoutSystem::Shutdown();
        SetDrawSystem(nullptr);
    }
    // The container belongs to the layout system, so this may be called only between Initialize
    // and Shutdown; outside that span there may be nothing to dereference.
    static TextureContainer& Textures() { return *FeLayoutSystem::GetTextureContainer(); }
    static bool IsTextureRegistered(const zk_wchar* name) { return Textures().FindTexture(name) != nullptr; }

    // The holder keeps the object alive and the returned pointer is only borrowed. It is invalid
    // once the holder is assigned something else or goes out of scope.
    FeBindResourceFileResourceObject* MakeBind(ResourceObjectRef& holder) {
        FeBindResourceFileResourceObject* bind = new (ZKKR::GetFallbackHeap())
            FeBindResourceFileResourceObject(u"menu:/a.fbnd", nullptr, ZKKR::GetFallbackHeap());
        holder.Assign(bind);
        return bind;
    }
    // Taking the bytes by value gives the read a writable buffer that dies on return. Layouts
    // checked afterwards must therefore live in memory of the object's own.
    static bool Read(FeBindResourceFileResourceObject* bind, Bytes bytes) {
        return bind->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }

    TextureTestSupport::FakeDrawSystem draw;
    // Both layouts are declared before the binder because members are initialised in declaration
    // order and the binder is built from them. The different sizes, 300 and 350, let a test tell
    // the two apart.
    const Bytes title = MakeFlo(300);
    const Bytes options = MakeFlo(350);
    // Two layouts (one written in capitals), one texture container, one file of another kind.
    const Bytes binder = ZKTest::WriteFrontEndBindBinder({{"menu\\title.flo", title},
                                                          {"menu\\icons.tpf", ZKTest::MakeSingleTpf("FE_Icons")},
                                                          {"menu\\OPTIONS.FLO", options},
                                                          {"menu\\readme.txt", Bytes(7, 3)}});
    // The same with layouts that do not attach (a frame rate of 0 and no header at all).
    const Bytes unreadable = ZKTest::WriteFrontEndBindBinder({{"menu\\title.flo", MakeFlo(300, 0)},
                                                              {"menu\\icons.tpf", ZKTest::MakeSingleTpf("FE_Icons")},
                                                              {"menu\\options.flo", Bytes(50, 2)}});
};

TEST_F(FrontEndBindTest, KeepsTheLayoutsAndRegistersATextureNameOnlyOnce) {
    ResourceObjectRef firstHolder;
    FeBindResourceFileResourceObject* first = MakeBind(firstHolder);
    ASSERT_TRUE(Read(first, binder));
    EXPECT_EQ(first->GetLayoutCount(), 2u);
    EXPECT_TRUE(first->GetLayout(1)->IsLoaded());
    // Index 1 is the file written in capitals, so the extension is matched without regard to case.
    // Indices count layouts only: the texture container stored between the two takes none.
    EXPECT_EQ(first->GetLayout(1)->GetSize(), 350u);
    EXPECT_NE(first->GetLayout(0)->FindScene(1), nullptr);
    ASSERT_EQ(first->GetTextureNameCount(), 1u);
    EXPECT_EQ(std::u16string(first->GetTextureName(0)), u"FE_Icons");
    // The name was registered as FE_Icons, so finding it in small letters shows that the lookup
    // ignores case.
    EXPECT_TRUE(IsTextureRegistered(u"fe_icons"));
    // Only the layouts count as main memory: 300 + 350 = 650. The text file adds nothing.
    EXPECT_EQ(first->GetMemorySize(kResourceMemoryMain), 650u);
    EXPECT_EQ(first->GetMemorySize(kResourceMemoryGraphics), Textures().GetMemorySize());
    EXPECT_NE(Textures().GetMemorySize(), 0u);

    ResourceObjectRef secondHolder;
    FeBindResourceFileResourceObject* second = MakeBind(secondHolder);
    ASSERT_TRUE(Read(second, binder));
    EXPECT_EQ(second->GetLayoutCount(), 2u);
    // The name is already taken by the first object, so the second lists no texture and is charged
    // no graphics memory. Counting it twice would also mean releasing it twice.
    EXPECT_EQ(second->GetTextureNameCount(), 0u);
    EXPECT_EQ(second->GetMemorySize(kResourceMemoryGraphics), 0u);
    EXPECT_EQ(Textures().GetTextureCount(), 1u);

    // The second object goes first on purpose: its release must leave the texture alone, because
    // the first one registered it. Only the release of the first takes the texture away.
    secondHolder.Assign(nullptr);
    EXPECT_TRUE(IsTextureRegistered(u"FE_Icons"));
    firstHolder.Assign(nullptr);
    EXPECT_FALSE(IsTextureRegistered(u"FE_Icons"));
    EXPECT_EQ(draw.live.textures, 0);
}

// A container of several textures registers each of them, and the release takes back each one,
// not only the first: none outlives the binder that brought it.
TEST_F(FrontEndBindTest, ReleaseUnregistersEveryTextureOfAContainer) {
    ResourceObjectRef holder;
    FeBindResourceFileResourceObject* bind = MakeBind(holder);
    // The small layout is there because a binder without a readable layout fails its read, and
    // that would hide what this test checks.
    const Bytes two = ZKTest::WriteFrontEndBindBinder(
        {{"menu\\a.flo", MakeFlo(0)},
         {"menu\\pair.tpf", ZKTest::WriteTpf({ZKTest::MakeTpfEntry("FE_First", 0, 8), ZKTest::MakeTpfEntry("FE_Second", 0, 8)})}});
    ASSERT_TRUE(Read(bind, two));
    ASSERT_EQ(bind->GetTextureNameCount(), 2u);
    EXPECT_EQ(std::u16string(bind->GetTextureName(0)), u"FE_First");
    EXPECT_TRUE(IsTextureRegistered(u"FE_Second"));
    // The data is released while the holder still keeps the object, so the textures go with the
    // data and not only with the destructor.
    bind->ReleaseData();
    EXPECT_FALSE(IsTextureRegistered(u"FE_First"));
    EXPECT_FALSE(IsTextureRegistered(u"FE_Second"));
    EXPECT_EQ(Textures().GetTextureCount(), 0u);
}

TEST_F(FrontEndBindTest, FailsWithoutAReadableLayoutButKeepsItsTexturesUntilReleased) {
    ResourceObjectRef holder;
    FeBindResourceFileResourceObject* bind = MakeBind(holder);
    EXPECT_FALSE(Read(bind, unreadable));
    // A layout that does not attach still keeps its place in the list, so the count is 2 although
    // neither is usable, and neither adds to main memory.
    EXPECT_EQ(bind->GetLayoutCount(), 2u);
    EXPECT_EQ(bind->GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_TRUE(IsTextureRegistered(u"FE_Icons"));
    bind->ReleaseData();
    EXPECT_FALSE(IsTextureRegistered(u"FE_Icons"));

    EXPECT_FALSE(Read(bind, ZKTest::MakeSingleTpf("x")));  // not a binder
    // A null buffer of size 0 must fail as a normal read error, without being looked into.
    EXPECT_FALSE(bind->OnFileRead(nullptr, 0));
}

// A texture binder needs no layout: its read succeeds on its packs alone, and a file that is no
// binder still fails.
TEST_F(FrontEndBindTest, ATextureBinderLoadsWithoutLayouts) {
    ResourceObjectRef holder;
    FeBindResourceFileResourceObject* bind = MakeBind(holder);
    // The mode is set before the read, since the read is what decides whether missing layouts are
    // a failure.
    bind->SetTexturesOnly(true);
    EXPECT_TRUE(Read(bind, ZKTest::WriteFrontEndBindBinder({{"menu\\words.tpf", ZKTest::MakeSingleTpf("FE_Words")}})));
    EXPECT_EQ(bind->GetLayoutCount(), 0u);
    EXPECT_TRUE(IsTextureRegistered(u"FE_Words"));
    EXPECT_FALSE(Read(bind, ZKTest::MakeSingleTpf("x")));
    bind->ReleaseData();
    EXPECT_FALSE(IsTextureRegistered(u"FE_Words"));
}

TEST_F(FrontEndBindTest, SkipsALayoutWhoseStatedSizeItsStoredBytesCannotDeliver) {
    // A layout whose stored bytes pass the data block, and a compressed one whose few stored bytes
    // could never inflate to its stated size: each states 3.75 GiB, and neither may size a block.
    ZKTest::Binder4Writer writer;
    writer.AddEntry("menu\\past.flo", Bytes(40, 1), ZKTest::kBinder4EntryPresent, 0);
    writer.AddEntry("menu\\packed.flo", Bytes(400, 2),
                    ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 1);
    writer.AddEntry("menu\\good.flo", MakeFlo(400), ZKTest::kBinder4EntryPresent, 2);
    ZKTest::Binder4File file = writer.Build();
    // These are offsets inside one entry record. The records follow a 64-byte header, so the
    // uncompressed size of entry 1 lies at 64 + entrySize + 16.
    const size_t storedField = 8, uncompressedField = 16;
    Put64(file.bytes, 64 + 0 * size_t(file.entrySize) + storedField, 0xF0000000u);
    Put64(file.bytes, 64 + 0 * size_t(file.entrySize) + uncompressedField, 0xF0000000u);
    // Only the uncompressed size of the compressed entry is raised. Its stored size stays at the
    // true 400 bytes, so the entry passes a check of stored bytes and has to be caught by
    // comparing the two sizes.
    Put64(file.bytes, 64 + 1 * size_t(file.entrySize) + uncompressedField, 0xF0000000u);

    // Declared before the holder so that it is destroyed after it: the object gives its blocks
    // back to this allocator.
    LargestRequestAllocator recording;
    ResourceObjectRef holder;
    FeBindResourceFileResourceObject* bind =
        new (ZKKR::GetFallbackHeap()) FeBindResourceFileResourceObject(u"menu:/a.fbnd", nullptr, &recording);
    holder.Assign(bind);
    ASSERT_TRUE(Read(bind, file.bytes));
    // Unlike a layout that merely does not attach, these two get no place in the list, so the good
    // one is at index 0.
    ASSERT_EQ(bind->GetLayoutCount(), 1u);
    EXPECT_EQ(bind->GetLayout(0)->GetSize(), 400u);
    EXPECT_EQ(bind->GetMemorySize(kResourceMemoryMain), 400u);
    // The bound of 65536 bytes leaves ample room for the 400-byte layout and is far below the
    // stated 3.75 GiB.
    EXPECT_LT(recording.largest, zk_size_t(1) << 16);
}

TEST_F(FrontEndBindTest, MemoryVariantReadsTheSourceWhenItsContentFitsTwoMebibytes) {
    ResourceObjectRef sourceHolder;
    MemoryResourceObject* source = new (ZKKR::GetFallbackHeap())
        MemoryResourceObject(u"menu:/a.fbnd.dcx", nullptr, ZKKR::GetFallbackHeap());
    sourceHolder.Assign(source);

    // The layout alone is 0x200000 bytes, exactly 2 MiB, so the binder around it pushes the
    // content over the limit. Its padding is zeros, so it is the size after decompression that
    // counts.
    const Bytes big = ZKTest::WriteFrontEndBindBinder({{"menu\\huge.flo", MakeFlo(0x200000)}});
    struct Case {
        const Bytes* content;
        bool fromSource;
    };
    const Case cases[] = {{&binder, true}, {&big, false}};
    for (const Case& c : cases) {
        Bytes compressed = ZKTest::WriteDcx(*c.content).bytes;
        ASSERT_TRUE(source->OnFileRead(compressed.data(), static_cast<zk_uint32>(compressed.size())));
        // No loading service runs here, so the state is set by hand. The object built next starts
        // from a source that is already loaded.
        source->SetLoadState(kResourceLoadLoaded);

        ResourceObjectRef holder;
        FeBindResourceMemoryResourceObject* bind = new (ZKKR::GetFallbackHeap())
            FeBindResourceMemoryResourceObject(u"menu:/a.fbnd", nullptr, ZKKR::GetFallbackHeap(), source);
        // One use is the holder's and the other is taken by the constructor, which keeps the
        // source alive for as long as the object needs it.
        EXPECT_EQ(source->GetUseCount(), 2u);
        holder.Assign(bind);
        if (c.fromSource) {
            EXPECT_EQ(bind->GetLoadState(), kResourceLoadLoaded);
            EXPECT_EQ(bind->GetLayoutCount(), 2u);
            EXPECT_EQ(bind->GetUsage().mainSize, 650u);
        } else {
            // Its own file read is issued instead (no file loading service runs here).
            EXPECT_EQ(bind->GetLoadState(), kResourceLoadRequested);
            EXPECT_EQ(bind->GetLayoutCount(), 0u);
        }
        holder.Assign(nullptr);
        // The use is given back in both cases, also where the source was not read from. The next
        // round can then refill the source without another user.
        EXPECT_EQ(source->GetUseCount(), 1u);
    }
}

TEST_F(FrontEndBindTest, MemoryResourceCopiesAlignedBytesAndFailsWhenItCannotAllocate) {
    Bytes bytes = {1, 2, 3, 4, 5};
    ResourceObjectRef holder;
    MemoryResourceObject* memory =
        new (ZKKR::GetFallbackHeap()) MemoryResourceObject(u"x:/m.bin", nullptr, ZKKR::GetFallbackHeap());
    holder.Assign(memory);
    ASSERT_TRUE(memory->OnFileRead(bytes.data(), 5));
    // The stored copy starts on a 16-byte boundary, while the size reported below stays at the 5
    // bytes that were read.
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(memory->GetMemory().GetData()) % 16, 0u);
    EXPECT_EQ(Bytes(static_cast<zk_uint8*>(memory->GetMemory().GetData()),
                    static_cast<zk_uint8*>(memory->GetMemory().GetData()) + 5),
              bytes);
    EXPECT_EQ(memory->GetMemorySize(kResourceMemoryMain), 5u);
    EXPECT_EQ(memory->GetFileDataAllocator(), nullptr);
    memory->ReleaseData();
    EXPECT_EQ(memory->GetMemorySize(kResourceMemoryMain), 0u);

    // Like the recording allocator above, this one precedes its holder so that it outlives the
    // object that refers to it.
    RefusingAllocator refusing;
    ResourceObjectRef refusedHolder;
    MemoryResourceObject* refused =
        new (ZKKR::GetFallbackHeap()) MemoryResourceObject(u"x:/m.bin", nullptr, &refusing);
    refusedHolder.Assign(refused);
    EXPECT_FALSE(refused->OnFileRead(bytes.data(), 5));
}

}  // namespace FrontEndBindResourceTest
