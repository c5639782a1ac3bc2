// Texture containers, published textures, TPF files and texture files against a fake draw system.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TextureFileResourceObject.h"
#include "Framework/Source/Resource/TextureResourceObject.h"
#include "Framework/Source/Resource/TpfFileCap.h"
#include "FileLoadingTestSupport.h"
#include "ResourceObjectTestSupport.h"
#include "TextureTestSupport.h"

namespace TextureResourceTest {

using TextureTestSupport::FakeDrawSystem;
using TextureTestSupport::kFailFormat;
using TextureTestSupport::kTextureBaseMemory;
using ZKTest::Bytes;
using ZKTest::MakeTpfEntry;
using ZKTest::TpfEntrySpec;

// Every test runs with this fixture's fake draw system installed, so what a resource builds, drops
// or defers can be read from draw.live, draw.kinds and draw.deferred. The tests hand file bytes
// straight to OnFileRead and then compare load state, reported memory and live counts.
class TextureResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceObjectTestSupport::RegisterTestClasses();
        SetDrawSystem(&draw);
    }
    // The frame is ended first, so references still waiting in the deferred list are released
    // while the draw system is installed.
    void TearDown() override {
        draw.EndFrame();
        SetDrawSystem(nullptr);
    }

    // Holds obj as game code does (one use, one reference, load requested); the file part reads
    // nothing, since no file loading service runs here.
    template <class T>
    T* Hold(ResourceObjectRef& holder, T* obj) {
        // The holder takes over the new object; the returned pointer keeps its concrete type, so a
        // test can create the object inside the call and still reach the derived methods.
        holder.Assign(obj);
        return obj;
    }

    // Fake textures and devices keep a pointer to draw.live and count themselves down in their
    // destructors, so draw has to outlive them. As a base class member it is destroyed after the
    // holder of a derived fixture.
    FakeDrawSystem draw;
};

TEST_F(TextureResourceTest, ATextureNameIsCutTo31CharactersAndOneLongerThanTheReaderTakesIsMissing) {
    // Only 31 characters of a name are kept, so a name of any length must not need a block of
    // its own length on the temporary heap: a full one stops the program. The reader hands out
    // names of up to 256 bytes with their terminator; a longer one names no texture.
    FileLoadingTestSupport::AppHeap temporary(kAppHeapTemp, "TempHeap", 64 << 10);
    // The names straddle the limit: 255 characters and a terminator make 256 bytes and pass, 256
    // characters make 257 and do not. The 100000 character name would not fit the 65536 byte
    // temporary heap at all, so a copy made at full length would show up as a panic.
    Bytes tpf = ZKTest::WriteTpf({MakeTpfEntry(std::string(255, 'k'), ZKTest::kTpfType2D, 8),
                                  MakeTpfEntry(std::string(256, 'm'), ZKTest::kTpfType2D, 8),
                                  MakeTpfEntry(std::string(100000, 'n'), ZKTest::kTpfType2D, 8)});
    TextureContainer container(ZKKR::GetFallbackHeap());
    EXPECT_EQ(ZKTest::PanicText([&] { container.LoadFromTpf(tpf.data(), static_cast<zk_uint32>(tpf.size())); }),
              "(no panic)");
    // One of three entries is left. This has to stop the test on failure, because the next line
    // reads the name at index 0.
    ASSERT_EQ(container.GetTextureCount(), 1u);
    EXPECT_EQ(std::u16string(container.GetTextureName(0)), std::u16string(31, u'k'));
}

TEST(TextureFileKind, TakesTheMagicInEitherByteOrder) {
    struct Case {
        Bytes bytes;
        zk_int32 kind;
    };
    // A TPF magic gives 0, a DDS magic gives 1 and anything else gives -1. Bytes after the first
    // four do not matter, as the five byte DDS case shows, while three bytes are too few for a
    // magic even when the letters match.
    const Case cases[] = {
        {{'T', 'P', 'F', 0}, 0},   {{0, 'F', 'P', 'T'}, 0},   {{'D', 'D', 'S', ' ', 9}, 1},
        {{' ', 'S', 'D', 'D'}, 1}, {{'P', 'N', 'G', ' '}, -1}, {{'T', 'P', 'F'}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetTextureFileKind(c.bytes.data(), static_cast<zk_uint32>(c.bytes.size())), c.kind);
    }
}

// The .gtf extension, in either case, decides the kind before the contents are looked at: a TPF
// magic in a.gtf still asks for kind 2. Under other names the magic decides, and an unknown magic
// loads without asking the draw system.
TEST_F(TextureResourceTest, TextureFileAsksForGtfByItsNameAndDetectsEveryOtherKind) {
    const Bytes tpfMagic = {'T', 'P', 'F', 0, 1, 2, 3, 4};
    const Bytes ddsReversed = {' ', 'S', 'D', 'D', 1, 2, 3, 4};
    const Bytes unknown = {'P', 'N', 'G', ' ', 1, 2, 3, 4};
    struct Case {
        const char16_t* path;
        const Bytes* bytes;
        zk_int32 received;  // the kind the draw system is asked for; -1: not asked
    };
    const Case cases[] = {
        {u"x:/a.gtf", &tpfMagic, 2}, {u"x:/a.GTF", &ddsReversed, 2}, {u"x:/a.tpf", &tpfMagic, 0},
        {u"x:/a.dds", &ddsReversed, 1}, {u"x:/a.dds", &unknown, -1},
    };
    for (const Case& c : cases) {
        // The fake appends to kinds on each request, so the list is emptied to compare this case
        // alone.
        draw.kinds.clear();
        // The holder lives inside the loop, so each resource and its texture are gone before the
        // next case; the zero counts after the loop depend on that.
        ResourceObjectRef holder;
        TextureFileResourceObject* file =
            Hold(holder, new (ZKKR::GetFallbackHeap())
                             TextureFileResourceObject(c.path, nullptr, ZKKR::GetFallbackHeap()));
        Bytes bytes = *c.bytes;
        EXPECT_TRUE(file->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        if (c.received < 0) {
            EXPECT_TRUE(draw.kinds.empty());
            EXPECT_EQ(file->GetTexture(), nullptr);
        } else {
            EXPECT_EQ(draw.kinds, std::vector<zk_int32>{c.received});
            // The fake reports 1000 plus the file size, so these eight byte files give 1008.
            EXPECT_EQ(file->GetMemorySize(kResourceMemoryGraphics), kTextureBaseMemory + bytes.size());
        }
    }
    EXPECT_EQ(draw.live.textures, 0);
    EXPECT_EQ(draw.live.devices, 0);
}

TEST_F(TextureResourceTest, TextureFileWithoutATextureStillLoadsAndADeferredReleaseWaitsForTheFrame) {
    // With buildFiles off the fake returns no texture. The read still counts as a success, and the
    // resource reports no graphics memory.
    draw.buildFiles = false;
    ResourceObjectRef holder;
    TextureFileResourceObject* file = Hold(
        holder, new (ZKKR::GetFallbackHeap()) TextureFileResourceObject(u"x:/t.dds", nullptr, ZKKR::GetFallbackHeap()));
    Bytes dds = {'D', 'D', 'S', ' '};
    EXPECT_TRUE(file->OnFileRead(dds.data(), 4));
    EXPECT_EQ(file->GetTexture(), nullptr);
    EXPECT_EQ(file->GetMemorySize(kResourceMemoryGraphics), 0u);

    draw.buildFiles = true;
    EXPECT_TRUE(file->OnFileRead(dds.data(), 4));
    GraphicsObject* device = file->GetDeviceTexture();
    ASSERT_NE(device, nullptr);
    // The test needs a reference of its own to give away. The deferred release consumes it, clears
    // the pointer and leaves one with the frame's list; without this AddRef it would use up a
    // reference that belongs to the texture or the resource.
    device->AddRef();
    ReleaseGraphicsObjectDeferred(device);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(draw.deferred.size(), 1u);
    EXPECT_EQ(draw.deferred[0]->GetReferenceCount(), 3u);  // the wrapper, the resource, the frame
    // This gives up the wrapper's and the resource's references, so the device now lives on the
    // frame's reference alone until EndFrame releases it.
    holder.Assign(nullptr);
    EXPECT_EQ(draw.live.devices, 1);
    draw.EndFrame();
    EXPECT_EQ(draw.live.devices, 0);
}

TEST_F(TextureResourceTest, TpfFileKeepsItsLastBuilt2DTextureAndFailsWithoutOne) {
    struct Case {
        std::vector<TpfEntrySpec> entries;
        bool loads;
        zk_uint32 memory;  // of the texture kept
    };
    // Cube and volume entries are passed over, and a later 2D entry replaces an earlier one: sizes
    // 8 and 24 leave 1000 + 24 = 1024. An entry that fails to build does not displace the one
    // before it, so the third case keeps 1008. With no 2D texture built, the read fails.
    const Case cases[] = {
        {{MakeTpfEntry("cube", ZKTest::kTpfTypeCube, 16), MakeTpfEntry("flat", 0, 32)},
         true,
         kTextureBaseMemory + 32},
        {{MakeTpfEntry("one", 0, 8), MakeTpfEntry("two", 0, 24)}, true, kTextureBaseMemory + 24},
        {{MakeTpfEntry("one", 0, 8), MakeTpfEntry("bad", 0, 24, kFailFormat)}, true, kTextureBaseMemory + 8},
        {{MakeTpfEntry("cube", ZKTest::kTpfTypeCube, 16), MakeTpfEntry("vol", ZKTest::kTpfTypeVolume, 16)},
         false,
         0},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        ResourceObjectRef holder;
        TpfFileCap* cap = Hold(holder, new (ZKKR::GetFallbackHeap()) TpfFileCap(u"x:/a.tpf", nullptr));
        Bytes tpf = ZKTest::WriteTpf(c.entries);
        EXPECT_EQ(cap->OnFileRead(tpf.data(), static_cast<zk_uint32>(tpf.size())), c.loads);
        EXPECT_EQ(cap->GetMemorySize(kResourceMemoryGraphics), c.memory);
        EXPECT_EQ(draw.live.textures, c.loads ? 1 : 0);  // earlier builds were let go
        if (c.loads) {
            // The cast holds because the fake's CreateTexture makes nothing but FakeTexture2D. The
            // flag shows that the kept texture also went through CompleteFromTpf.
            EXPECT_TRUE(static_cast<TextureTestSupport::FakeTexture2D*>(cap->GetTexture())->completed);
        }
    }
    EXPECT_EQ(draw.live.textures, 0);
    ResourceObjectRef holder;
    TpfFileCap* cap = Hold(holder, new (ZKKR::GetFallbackHeap()) TpfFileCap(u"x:/a.tpf", nullptr));
    // A null buffer is refused even though the size given with it is not zero.
    EXPECT_FALSE(cap->OnFileRead(nullptr, 10));
}

TEST_F(TextureResourceTest, TextureResourceLoadsOnlyWithATextureGivenBeforeTheRequest) {
    ResourceObjectRef holder;
    TextureResourceObject* texture = Hold(holder, new (ZKKR::GetFallbackHeap()) TextureResourceObject(u"t", nullptr));
    // Hold has already requested the load, and no texture had been set by then.
    EXPECT_EQ(texture->GetLoadState(), kResourceLoadFailed);

    TextureTestSupport::FakeTexture2D* given = new TextureTestSupport::FakeTexture2D(&draw.live);
    given->SetMemorySize(77);
    texture->SetTexture(given);
    // The resource holds its own reference, so the test gives up the one from creation. Otherwise
    // the live count could not fall to zero on Unload.
    given->Release();
    texture->Unload();
    texture->RequestLoad();
    EXPECT_EQ(texture->GetLoadState(), kResourceLoadFailed);  // the unload dropped it

    given = new TextureTestSupport::FakeTexture2D(&draw.live);
    given->SetMemorySize(77);
    texture->SetTexture(given);
    given->Release();
    texture->Unload();
    EXPECT_EQ(draw.live.textures, 0);
    // Here the texture is set after the unload and before the request, the one order in this test
    // that ends in a loaded resource.
    given = new TextureTestSupport::FakeTexture2D(&draw.live);
    given->SetMemorySize(77);
    texture->SetTexture(given);
    given->Release();
    texture->RequestLoad();
    EXPECT_EQ(texture->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(texture->GetUsage().graphicsSize, 77u);
    holder.Assign(nullptr);
    EXPECT_EQ(draw.live.textures, 0);
}

class TextureContainerTest : public TextureResourceTest {
protected:
    // Assigning to the holder requests the load, so the publishing prefix, the raw TPF mode and
    // the category are set before it. Category 7 is a marker that published textures are later
    // checked for.
    TextureContainerResourceObject* MakeContainer(bool publish, const char16_t* prefix = u"lotpf:/m10/") {
        TextureContainerResourceObject* container = new (ZKKR::GetFallbackHeap())
            TextureContainerResourceObject(u"map:/m10.tpf", ZKKR::GetFallbackHeap());
        container->SetPublishing(publish, prefix);
        container->SetRawTpf(true);
        container->GetUsage().SetCategory(7);
        manager.Register(container);
        holder.Assign(container);
        return container;
    }
    // Taking the bytes by value gives OnFileRead a writable copy while the shared tpf stays const.
    // A failed assertion here leaves this helper, not the calling test.
    void Read(TextureContainerResourceObject* container, Bytes bytes) {
        ASSERT_TRUE(container->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }

    ResourceObjectTestSupport::TestManager manager;
    ResourceObjectRef holder;
    // The cube entry is skipped by the container, so this file yields two textures with 10 + 20 =
    // 30 image bytes.
    const Bytes tpf =
        ZKTest::WriteTpf({MakeTpfEntry("wall", 0, 10), MakeTpfEntry("sky", ZKTest::kTpfTypeCube, 4),
                          MakeTpfEntry("floor", 0, 20)});
};

TEST_F(TextureContainerTest, WithoutPublishingTheContainerReportsTheTextureMemory) {
    TextureContainerResourceObject* container = MakeContainer(false);
    Read(container, tpf);
    EXPECT_EQ(container->GetContainer().GetTextureCount(), 2u);
    // Two textures at 1000 each plus 30 image bytes make 2030.
    EXPECT_EQ(container->GetMemorySize(kResourceMemoryGraphics), 2 * kTextureBaseMemory + 30);
    EXPECT_EQ(container->GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_EQ(container->GetPublishedCount(), 0u);
    EXPECT_EQ(manager.Find(u"lotpf:/m10/wall", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
}

TEST_F(TextureContainerTest, PublishedTexturesReportTheirOwnMemoryAndGoWithTheUnload) {
    TextureContainerResourceObject* container = MakeContainer(true);
    Read(container, tpf);
    // Once published, each texture carries its own size, so the container reports none and nothing
    // is counted twice.
    EXPECT_EQ(container->GetMemorySize(kResourceMemoryGraphics), 0u);
    ASSERT_EQ(container->GetPublishedCount(), 2u);
    // The name is looked up in a different case than it was published in, and is still found.
    ResourceObject* wall = manager.Find(u"LOTPF:/m10/WALL", ZKRF::GetRuntimeClassOf<TextureResourceObject>());
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(wall->GetUsage().graphicsSize, kTextureBaseMemory + 10);
    EXPECT_EQ(wall->GetUsage().category, 7u);
    EXPECT_EQ(wall->GetUseCount(), 1u);
    ASSERT_NE(manager.Find(u"lotpf:/m10/floor", ZKRF::GetRuntimeClassOf<TextureResourceObject>()), nullptr);

    container->Unload();
    EXPECT_EQ(manager.Find(u"lotpf:/m10/wall", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    EXPECT_EQ(manager.Find(u"lotpf:/m10/floor", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    EXPECT_EQ(draw.live.textures, 0);

    // A new load publishes again; unregistering the container takes them out too.
    container->RequestLoad();
    Read(container, tpf);
    EXPECT_NE(manager.Find(u"lotpf:/m10/wall", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    // The holder still refers to the container, so it outlives its registration and is let go two
    // lines below.
    manager.Unregister(container);
    EXPECT_EQ(manager.Find(u"lotpf:/m10/wall", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    holder.Assign(nullptr);
    EXPECT_EQ(draw.live.textures, 0);
}

TEST_F(TextureContainerTest, BinderFormTakesTpfCompressedTpfAndDdsEntriesAndRefusesANonBinder) {
    TextureContainerResourceObject* container = MakeContainer(false);
    // With raw TPF mode off, the file is read as a binder and each entry is chosen by its
    // extension. The entries give 2 + 1 + 1 = 4 textures; d.txt is ignored although its bytes are
    // a TPF.
    container->SetRawTpf(false);
    ZKTest::Binder4Writer writer;
    writer.AddEntry("tex\\a.tpf", ZKTest::WriteTpf({MakeTpfEntry("a1", 0, 4), MakeTpfEntry("a2", 0, 4)}),
                    ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("tex\\b.tpf.dcx", ZKTest::WriteDcx(ZKTest::MakeSingleTpf("b1")).bytes, ZKTest::kBinder4EntryPresent, 2);
    writer.AddEntry("tex\\c.dds", Bytes{'D', 'D', 'S', ' ', 0, 0}, ZKTest::kBinder4EntryPresent, 3);
    writer.AddEntry("tex\\d.txt", ZKTest::MakeSingleTpf("d1"), ZKTest::kBinder4EntryPresent, 4);
    Read(container, writer.Build().bytes);
    const TextureContainer& textures = container->GetContainer();
    ASSERT_EQ(textures.GetTextureCount(), 4u);
    EXPECT_NE(textures.FindTexture(u"A1"), nullptr);
    EXPECT_NE(textures.FindTexture(u"b1"), nullptr);
    // A DDS entry has no texture name inside, so it goes by its file name without folder and
    // extension.
    EXPECT_NE(textures.FindTexture(u"c"), nullptr);
    EXPECT_EQ(textures.FindTexture(u"d1"), nullptr);
    // Only the DDS entry is created from file data; the TPF entries are built through
    // CreateTexture, which records no kind.
    EXPECT_EQ(draw.kinds, std::vector<zk_int32>{1});

    Bytes notABinder = tpf;
    EXPECT_FALSE(container->OnFileRead(notABinder.data(), static_cast<zk_uint32>(notABinder.size())));
}

TEST_F(TextureContainerTest, APrefixOfMoreThan31CharactersPanics) {
    TextureContainerResourceObject* container = MakeContainer(false);
    // The part up to the second slash is 20 characters long. Twelve more make 32 and panic, while
    // the eleven used below make 31, the longest prefix accepted.
    EXPECT_EQ(ZKTest::PanicText([&] { container->SetPublishing(true, u"lotpf:/m10_00_00_00/0123456789ab"); }),
              "Invalid item number.");
    container->SetPublishing(true, u"lotpf:/m10_00_00_00/0123456789a");
    EXPECT_EQ(std::u16string(container->GetPrefix()).size(), 31u);
}

}  // namespace TextureResourceTest
