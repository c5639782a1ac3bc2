// Texture holders, texture file utilities and texture containers on a headless draw device: real
// DDS images inside TPF containers and binders, built through the graphics layer.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/HolderDrawSystem.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Framework/Source/Resource/TextureFileUtility.h"

namespace TextureHolderTest {

using ZKTest::Bytes;
using ZKTest::DdsKind;
using ZKTest::DdsSpec;

// The extra depth is set for volumes alone; the other kinds keep the default of the spec.
Bytes Dds(DdsKind kind, zk_uint32 levels = 1) {
    DdsSpec spec;
    spec.kind = kind;
    spec.levels = levels;
    if (kind == DdsKind::kVolume) spec.depth = 2;
    return ZKTest::WriteDds(spec);
}

// The image kind is derived from type, so the entry and the DDS inside it agree; a type that is
// neither cube nor volume gets a 2D image. The extras become the blocks that the parameter tests
// read back.
ZKTest::TpfEntrySpec Entry(const std::string& name, zk_uint8 type, std::vector<Bytes> extras = {}) {
    ZKTest::TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.format = 9;  // A8R8G8B8
    entry.image = Dds(type == ZKTest::kTpfTypeCube ? DdsKind::kCube
                      : type == ZKTest::kTpfTypeVolume ? DdsKind::kVolume
                                                       : DdsKind::k2D);
    entry.extras = std::move(extras);
    return entry;
}

class TextureHolderTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        // The device comes up before the draw system is installed, and TearDown undoes this in
        // reverse, so the draw system is never installed without a device behind it.
        GraphicsDeviceTest::SetUp();
        SetDrawSystem(&m_drawSystem);
    }
    void TearDown() override {
        SetDrawSystem(nullptr);
        GraphicsDeviceTest::TearDown();
    }

    ZKTest::HolderDrawSystem m_drawSystem;
};

// Shape and creation are checked separately because they can differ: a volume DDS is recognised by
// its shape, yet no texture is made from it.
TEST_F(TextureHolderTest, ShapeAndCreationFollowTheFileHeader) {
    const Bytes cubeTpf = ZKTest::WriteTpf({Entry("sky", ZKTest::kTpfTypeCube)});
    Bytes shortDds = Dds(DdsKind::kCube);
    shortDds.resize(100);  // the capability word at 112 lies past the end
    struct Case {
        const char* what;
        Bytes file;
        zk_int32 shape;
        zk_int32 made;  // texture kind made, -1 none
    };
    const Case cases[] = {
        {"dds 2d", Dds(DdsKind::k2D), kTextureShape2D, kTextureKind2D},
        {"dds cube", Dds(DdsKind::kCube), kTextureShapeCube, kTextureKindCube},
        {"dds volume", Dds(DdsKind::kVolume), kTextureShapeVolume, -1},
        {"short dds", shortDds, kTextureShapeNone, -1},
        {"tpf cube", cubeTpf, kTextureShapeCube, kTextureKindCube},
        {"unknown", Bytes{'P', 'N', 'G', 0, 1, 2, 3, 4}, kTextureShapeNone, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zk_uint32 size = static_cast<zk_uint32>(c.file.size());
        EXPECT_EQ(GetTextureShape(c.file.data(), size, kTextureFileDetect), c.shape);
        Texture* texture = CreateTextureFromFileData(nullptr, c.file.data(), size, kTextureFileDetect);
        // A case without a texture ends here, since the checks below would dereference null.
        if (c.made < 0) {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetKind(), c.made);
        EXPECT_NE(texture->GetGraphicsTexture(), nullptr);
        EXPECT_GT(texture->GetMemorySize(), 0u);
        // The creating function hands its caller a reference, which has to be given back here.
        texture->Release();
    }
}

TEST_F(TextureHolderTest, SurfacesStopAtTheLevelCountAndSharedTargetsAreRefused) {
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> target = Make<ZKGR::ZKTexture2D>();
    // The target has a single level, so surface 0 exists and surface 1 is the first one out of
    // range.
    ASSERT_TRUE(target->CreateRenderTarget(8, 8, 6, 1, nullptr, nullptr));
    Texture2D holder(nullptr);
    holder.SetTexture(target.Get());
    ZKGR::ZKSurface* surface = holder.GetSurface(0);
    ASSERT_NE(surface, nullptr);
    // GetSurface returns a surface with a reference for the caller, so a successful call is paired
    // with Unref.
    surface->Unref();
    EXPECT_EQ(holder.GetSurface(1), nullptr);

    EXPECT_FALSE(holder.CreateSharedRenderTarget(target.Get(), 8, 8, 22, 1, nullptr));
    // The refusal leaves the holder as it was: it still holds the texture set before the call.
    EXPECT_EQ(holder.GetGraphicsTexture(), target.Get());

    holder.Empty();
    EXPECT_EQ(holder.GetSurface(0), nullptr);
    EXPECT_EQ(holder.GetMemorySize(), 0u);
}

// Records the lock the holders take around device creation and keeps what is deferred.
class LockingDrawSystem : public DrawSystemBase {
public:
    // The lock calls are counted and nothing is blocked, so this draw system suits tests that run
    // on one thread.
    void Lock() override { ++locks; }
    void Unlock() override { ++unlocks; }
    void DeferRelease(GraphicsObject* object) override {
        // The draw system takes its own reference because the holder drops the one it had. Without
        // it the stored pointer could outlive the object.
        object->AddRef();
        deferred.push_back(object);
    }
    int locks = 0;
    int unlocks = 0;
    // Each pointer stored here carries one reference, which the test gives back with Release.
    std::vector<GraphicsObject*> deferred;
};

TEST_F(TextureHolderTest, RenderTargetsAndSurfacesAreMadeUnderTheLockAndCopiesKeepEveryLevel) {
    // Declared ahead of the holders, so it is destroyed after them and is still there while they
    // let go of their textures.
    LockingDrawSystem drawSystem;
    SetDrawSystem(&drawSystem);
    Texture2D target(nullptr);
    ASSERT_TRUE(target.CreateRenderTarget(16, 8, 6, 2));
    EXPECT_EQ(target.GetTexture2D()->GetLevelCount(), 2u);
    EXPECT_GT(target.GetMemorySize(), 0u);
    ZKGR::ZKSurface* level1 = target.GetSurface(1);
    ASSERT_NE(level1, nullptr);
    level1->Unref();
    // Creating the target took the lock once; fetching the surface of level 1 added nothing.
    EXPECT_EQ(drawSystem.locks, 1);
    EXPECT_EQ(drawSystem.unlocks, 1);

    TextureCube cube(nullptr);
    ASSERT_TRUE(cube.CreateRenderTarget(8, 6, 1));
    ZKGR::ZKSurface* face5 = cube.GetSurface(5, 0);
    ASSERT_NE(face5, nullptr);
    face5->Unref();
    // A cube has faces 0 to 5, so face 6 is answered with null.
    EXPECT_EQ(cube.GetSurface(6, 0), nullptr);

    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> colour;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> depth;
    ASSERT_TRUE(CreateRenderSurface(colour, 8, 8, 6, 0));
    ASSERT_TRUE(CreateRenderSurface(depth, 8, 8, 17, 0));
    EXPECT_EQ(colour->GetSurfaceFormat(), 6);
    EXPECT_EQ(depth->GetSurfaceFormat(), 17);
    // Four creations make four lock pairs: the 2D target, the cube target, the colour surface and
    // the depth surface. Equal counts show that each lock was matched by an unlock.
    EXPECT_EQ(drawSystem.locks, 4);
    EXPECT_EQ(drawSystem.unlocks, 4);

    // A copy of a DDS texture with three levels, also made from the texture the holder holds.
    const Bytes dds = Dds(DdsKind::k2D, 3);
    Texture2D source(nullptr);
    ASSERT_TRUE(source.CreateFromFileData(dds.data(), static_cast<zk_uint32>(dds.size()), 0, kTextureFileDds));
    Texture2D copy(nullptr);
    ASSERT_TRUE(copy.CreateCopy(source.GetTexture2D()));
    // The copy is a texture of its own, not a second reference to the source, though its level
    // count and memory size are the same.
    EXPECT_NE(copy.GetTexture2D(), source.GetTexture2D());
    EXPECT_EQ(copy.GetTexture2D()->GetLevelCount(), 3u);
    EXPECT_EQ(copy.GetMemorySize(), source.GetMemorySize());
    // Here the source is the texture the destination is about to replace. It has to stay alive
    // until its levels have been copied; three levels afterwards show that nothing was lost.
    ASSERT_TRUE(copy.CreateCopy(copy.GetTexture2D()));
    EXPECT_EQ(copy.GetTexture2D()->GetLevelCount(), 3u);
    EXPECT_FALSE(copy.CreateCopy(nullptr));
    // A failed copy empties the holder, unlike the refused shared target, which leaves the old
    // texture in place.
    EXPECT_EQ(copy.GetGraphicsTexture(), nullptr);

    // The deferred release empties the holder at once; the texture lives until the draw system
    // lets go of what it was handed.
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> watched(target.GetTexture2D());
    // The count is taken while both the holder and watched have a reference, so it serves as the
    // baseline for the two checks below.
    const zk_int32 held = watched->GetRefCount();
    target.ReleaseDeferred();
    EXPECT_EQ(target.GetGraphicsTexture(), nullptr);
    EXPECT_EQ(target.GetMemorySize(), 0u);
    ASSERT_EQ(drawSystem.deferred.size(), 1u);
    // The draw system added a reference and the holder dropped one, so the count is unchanged. It
    // falls by one when the deferred reference is released.
    EXPECT_EQ(watched->GetRefCount(), held);
    drawSystem.deferred[0]->Release();
    EXPECT_EQ(watched->GetRefCount(), held - 1);
}

TEST_F(TextureHolderTest, TpfEntryCarriesItsParameterOnlyInAFourByteLastBlock) {
    const float scale = 2.5f;
    Bytes four(4);
    __builtin_memcpy(four.data(), &scale, 4);
    ZKTest::TpfEntrySpec withParam = Entry("a", ZKTest::kTpfType2D, {Bytes{1, 2}, four});
    withParam.format = 0x20;
    // The four-byte block comes first here and a three-byte block comes last, so this entry has no
    // parameter. Both entries use the same format byte, which leaves the blocks to decide.
    ZKTest::TpfEntrySpec withOther = Entry("b", ZKTest::kTpfType2D, {four, Bytes{1, 2, 3}});
    withOther.format = 0x20;
    const Bytes tpf = ZKTest::WriteTpf({withParam, withOther});
    const zk_uint32 size = static_cast<zk_uint32>(tpf.size());

    Texture2D holder(nullptr);
    ASSERT_TRUE(holder.CreateFromFileData(tpf.data(), size, 0, kTextureFileTpf));
    auto* extension = static_cast<ZKGR::ZKTexture2DEx::Extension*>(holder.GetTexture2D()->GetExtension());
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->set);
    EXPECT_EQ(extension->scale, scale);

    ASSERT_TRUE(holder.CreateFromFileData(tpf.data(), size, 1, kTextureFileDetect));
    // The extension belongs to the texture, and the holder now has a new one, so the pointer from
    // the first load must not be used again.
    extension = static_cast<ZKGR::ZKTexture2DEx::Extension*>(holder.GetTexture2D()->GetExtension());
    EXPECT_FALSE(extension->set);
    // The file has entries 0 and 1. Index 2 fails, and the holder loses the texture it had from
    // entry 1.
    EXPECT_FALSE(holder.CreateFromFileData(tpf.data(), size, 2, kTextureFileTpf));
    EXPECT_EQ(holder.GetGraphicsTexture(), nullptr);

    // A block-compressed texture keeps the parameter in its holder instead (the format byte -1
    // keeps the image's own format).
    DdsSpec dxt;
    dxt.format = D3DFMT_DXT5;
    ZKTest::TpfEntrySpec compressed = Entry("c", ZKTest::kTpfType2D, {four});
    compressed.format = 0xFF;
    compressed.image = ZKTest::WriteDds(dxt);
    const Bytes dxtTpf = ZKTest::WriteTpf({compressed});
    ASSERT_TRUE(holder.CreateFromFileData(dxtTpf.data(), static_cast<zk_uint32>(dxtTpf.size()), 0, kTextureFileTpf));
    EXPECT_TRUE(holder.GetParams().present);
    EXPECT_EQ(holder.GetParams().value, scale);
    extension = static_cast<ZKGR::ZKTexture2DEx::Extension*>(holder.GetTexture2D()->GetExtension());
    EXPECT_FALSE(extension->set);
}

TEST_F(TextureHolderTest, TheParameterComesFromTheLastBlockWhateverTheBlockCount) {
    const float scale = 0.75f;
    Bytes four(4);
    __builtin_memcpy(four.data(), &scale, 4);
    for (size_t count : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 33u, 1000u}) {
        SCOPED_TRACE(count);
        // All blocks but the last are empty. A count of 3 gives two empty blocks and then the
        // four-byte one; a count of 1 gives the four-byte block alone.
        std::vector<Bytes> extras(count - 1, Bytes{});
        extras.push_back(four);
        const Bytes last = ZKTest::WriteTpf({Entry("a", ZKTest::kTpfType2D, extras)});
        // Only the last block changes, from four bytes to three, so both files have the same
        // number of blocks and differ in what decides the result.
        extras.back() = Bytes{1, 2, 3};
        const Bytes other = ZKTest::WriteTpf({Entry("a", ZKTest::kTpfType2D, extras)});
        ZKGR::ZKTextureBuilder_TPF builder(last.data(), static_cast<zk_uint32>(last.size()));
        ASSERT_TRUE(builder.SelectEntry(0));
        TextureParams params;
        ASSERT_TRUE(ReadTextureParams(builder, params));
        EXPECT_TRUE(params.present);
        EXPECT_EQ(params.value, scale);
        ZKGR::ZKTextureBuilder_TPF otherBuilder(other.data(), static_cast<zk_uint32>(other.size()));
        ASSERT_TRUE(otherBuilder.SelectEntry(0));
        TextureParams untouched;
        // Without a four-byte last block the function returns false and present keeps its default.
        EXPECT_FALSE(ReadTextureParams(otherBuilder, untouched));
        EXPECT_FALSE(untouched.present);
    }
}

TEST_F(TextureHolderTest, ContainerStripsHqOnlyWithTheSwitchSkipsVolumesAndMatchesNamesWithoutCase) {
    // Two of the four entries are added: the volume "fog" is skipped, and "SKY" is refused because
    // "sky" is already there.
    const Bytes tpf = ZKTest::WriteTpf({Entry("HQ_wall", ZKTest::kTpfType2D), Entry("sky", ZKTest::kTpfTypeCube),
                                        Entry("fog", ZKTest::kTpfTypeVolume), Entry("SKY", ZKTest::kTpfType2D)});
    const zk_uint32 size = static_cast<zk_uint32>(tpf.size());
    for (bool strip : {false, true}) {
        SCOPED_TRACE(strip);
        TextureContainer container(nullptr);
        container.SetStripPrefix(strip);
        EXPECT_EQ(container.LoadFromTpf(tpf.data(), size), 2u);
        ASSERT_EQ(container.GetTextureCount(), 2u);
        // With the switch on, the texture is found as "wall" and no longer as "HQ_wall"; with it
        // off, the other way round.
        EXPECT_EQ(container.FindTexture(u"wall") != nullptr, strip);
        EXPECT_EQ(container.FindTexture(u"HQ_wall") != nullptr, !strip);
        ASSERT_NE(container.FindTexture(u"sky"), nullptr);
        // The cube came first and "SKY" is a 2D texture, so the kind shows which of the two was
        // kept.
        EXPECT_EQ(container.FindTexture(u"Sky")->GetKind(), kTextureKindCube);
        EXPECT_EQ(container.FindTexture(u"fog"), nullptr);

        // A second add of a name differing only in case changes nothing.
        const zk_uint32 total = container.GetMemorySize();
        Texture* other = container.FindTexture(u"sky");
        // Texture 0 is offered under a name that already belongs to the cube. If the add replaced
        // the old texture, the lookup below would return texture 0 instead.
        EXPECT_FALSE(container.AddTexture(u"SKY", container.GetTexture(0)));
        EXPECT_EQ(container.GetMemorySize(), total);
        EXPECT_EQ(container.FindTexture(u"sky"), other);
    }
}

TEST_F(TextureHolderTest, BinderTakesCompressedTpfByItsLongExtensionAndDdsByBaseName) {
    ZKTest::Binder4Writer writer;
    writer.AddEntry("tex\\a.tpf.dcx", ZKTest::WriteDcx(ZKTest::WriteTpf({Entry("inner", 0)})).bytes,
                    ZKTest::kBinder4EntryPresent, 1);
    // This entry also holds a compressed TPF, but its extension is just ".dcx", so it is passed
    // over and "other" is never found.
    writer.AddEntry("tex\\b.dcx", ZKTest::WriteDcx(ZKTest::WriteTpf({Entry("other", 0)})).bytes,
                    ZKTest::kBinder4EntryPresent, 2);
    writer.AddEntry("tex\\c.dds", Dds(DdsKind::k2D), ZKTest::kBinder4EntryPresent, 3);
    const Bytes binder = writer.Build().bytes;
    BinderMemoryReader reader(nullptr);
    ASSERT_TRUE(reader.Open(binder.data(), static_cast<zk_uint32>(binder.size())));
    TextureContainer container(nullptr);
    EXPECT_EQ(container.LoadFromBinder(reader), 2u);
    EXPECT_NE(container.FindTexture(u"inner"), nullptr);
    EXPECT_EQ(container.FindTexture(u"other"), nullptr);
    EXPECT_NE(container.FindTexture(u"c"), nullptr);
    // Loading an entry again adds nothing, and says so.
    EXPECT_EQ(container.LoadEntry(reader, 0), 0u);
    // The index is the position in the binder, so 2 is "c.dds", not the second texture in the
    // container.
    EXPECT_EQ(container.LoadEntry(reader, 2), 0u);
    EXPECT_EQ(container.GetTextureCount(), 2u);
}

// Runs the jobs on two threads taking turns by index parity; device work goes under one mutex.
class TwoThreadRunner : public TextureLoadRunner {
public:
    // The first thread takes even indices and the second odd ones: with a count of 3 they run 0
    // and 2, and 1. Run returns after both have ended, so the context may live on the caller's
    // stack.
    void Run(zk_uint32 count, void (*job)(void*, zk_uint32), void* context) override {
        std::vector<std::thread> threads;
        for (zk_uint32 first = 0; first < 2; ++first) {
            // The capture copies first, because the loop changes it while the thread that was just
            // started may still be reading it.
            threads.emplace_back([=] {
                for (zk_uint32 i = first; i < count; i += 2) job(context, i);
            });
        }
        for (std::thread& thread : threads) thread.join();
        // Written by the calling thread after the joins, so it needs no lock.
        ran += count;
    }
    // The mutex is not recursive, so a job must unlock the device before it locks it again.
    void LockDevice() override { m_device.lock(); }
    void UnlockDevice() override { m_device.unlock(); }
    zk_uint32 ran = 0;

private:
    std::mutex m_device;
};

TEST_F(TextureHolderTest, ParallelLoadAddsWhatTheSerialLoadAddsInEntryOrder) {
    ZKTest::Binder4Writer writer;
    writer.AddEntry("a.tpf", ZKTest::WriteTpf({Entry("HQ_one", 0), Entry("two", ZKTest::kTpfTypeCube)}),
                    ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("b.tpf.dcx", ZKTest::WriteDcx(ZKTest::WriteTpf({Entry("ONE", 0), Entry("three", 0)})).bytes,
                    ZKTest::kBinder4EntryPresent, 2);
    writer.AddEntry("c.dds", Dds(DdsKind::k2D), ZKTest::kBinder4EntryPresent, 3);
    // The content is a valid TPF, so it is the extension ".txt" that keeps "four" out.
    writer.AddEntry("d.txt", ZKTest::WriteTpf({Entry("four", 0)}), ZKTest::kBinder4EntryPresent, 4);
    const Bytes binder = writer.Build().bytes;
    const zk_uint32 size = static_cast<zk_uint32>(binder.size());

    TwoThreadRunner threads;
    // A null runner selects the serial load, and both passes must meet the same expectations. The
    // casts give the list one element type, which nullptr and the address of the runner would not
    // do by themselves.
    for (TextureLoadRunner* runner : {static_cast<TextureLoadRunner*>(nullptr), static_cast<TextureLoadRunner*>(&threads)}) {
        SCOPED_TRACE(runner != nullptr);
        TextureContainer container(nullptr);
        container.SetStripPrefix(true);
        // "one" comes from the first entry; the second entry's "ONE" is refused at the merge.
        EXPECT_EQ(container.LoadFileParallel(binder.data(), size, runner), 4u);
        ASSERT_EQ(container.GetTextureCount(), 4u);
        for (const char16_t* name : {u"one", u"two", u"three", u"c"}) EXPECT_NE(container.FindTexture(name), nullptr);
        // The container is left as the sole owner; no reference from the loading jobs remains.
        EXPECT_EQ(container.GetTexture(0)->GetReferenceCount(), 1u);
        // Starting one byte late shifts the header, so the data is no longer recognised as a
        // binder and the load adds nothing.
        EXPECT_EQ(container.LoadFileParallel(binder.data() + 1, size - 1, runner), 0u);
    }
    // The serial pass never reaches this runner, so the count comes from the second pass alone.
    // Four is also the number of entries in the binder.
    EXPECT_EQ(threads.ran, 4u);
}

}  // namespace TextureHolderTest
