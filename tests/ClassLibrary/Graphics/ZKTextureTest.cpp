/*
 * Checks how textures and surfaces are created, attached, built, cloned and copied, and how those
 * in the default pool come back after a device loss. Dynamic textures, render targets and
 * stand-alone surfaces live in that pool and register a device-lost handler; managed textures need
 * none. LoseAndReset runs the loss and the reset, after which the same wrapper objects must hold
 * valid native ones again. Handler counts and the layer's live object counts show that releases
 * and failed creations leave nothing behind. ReadPixels and WritePixels reach pixels in either
 * pool so that copies can be compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/TextureVolume.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace ZKTextureTest {

using namespace ZKGR;
namespace layer = plat::d3d9::testing;

constexpr DWORD kDynamic = D3DUSAGE_DYNAMIC;
// One format in two numberings: Create on a texture takes code 45, while CreateRenderTarget and
// stand-alone surfaces take surface index 6.
constexpr zk_int32 kArgbCode = 45;
constexpr zk_int32 kArgbSurface = 6;

class TextureDeviceTest : public GraphicsTestSupport::GraphicsDeviceTest {};

// Bytes of a surface in any pool: written or read through a system-memory copy for the default pool.
std::vector<zk_uint32> ReadPixels(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    IDirect3DSurface9* readable = surface;
    // The default-pool surfaces used here are not lockable, so the pixels are first fetched into a
    // system-memory surface. GetRenderTargetData requires both to have the same size and format,
    // hence the values from desc.
    if (desc.Pool == D3DPOOL_DEFAULT) {
        readable = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                      &readable, nullptr),
                  D3D_OK);
        EXPECT_EQ(device->GetRenderTargetData(surface, readable), D3D_OK);
    }
    // One 32-bit value per pixel: the helper fits 4-byte formats only.
    std::vector<zk_uint32> pixels(desc.Width * desc.Height);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(readable->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y) {
        // Copied row by row, because Pitch may be larger than Width * 4; the result has no
        // padding.
        std::memcpy(&pixels[y * desc.Width], static_cast<char*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
    }
    readable->UnlockRect();
    // Only the temporary copy belongs to this function; the caller's surface keeps its reference
    // count.
    if (readable != surface) readable->Release();
    return pixels;
}

// The counterpart of ReadPixels: writes directly where the surface can be locked, otherwise
// through a system-memory surface. The vector must hold Width * Height values.
void WritePixels(IDirect3DDevice9* device, IDirect3DSurface9* surface, const std::vector<zk_uint32>& pixels) {
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    IDirect3DSurface9* writable = surface;
    if (desc.Pool == D3DPOOL_DEFAULT) {
        writable = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                      &writable, nullptr),
                  D3D_OK);
    }
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(writable->LockRect(&locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y) {
        std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch, &pixels[y * desc.Width], desc.Width * 4);
    }
    writable->UnlockRect();
    if (writable != surface) {
        // UpdateSurface copies from system memory to the default pool and needs the source
        // unlocked, so it follows UnlockRect.
        EXPECT_EQ(device->UpdateSurface(writable, nullptr, surface, nullptr), D3D_OK);
        writable->Release();
    }
}

// Consecutive values make every pixel distinct, so one that lands in the wrong place is noticed.
std::vector<zk_uint32> Pattern(zk_uint32 count, zk_uint32 base) {
    std::vector<zk_uint32> pixels(count);
    for (zk_uint32 i = 0; i < count; ++i) pixels[i] = base + i;
    return pixels;
}

TEST_F(TextureDeviceTest, UsageChoosesThePoolAndOnlyDynamicTexturesRegister) {
    const zk_int32 handlersBefore = m_device->GetDeviceLostHandlerCount();
    auto managed = Make<ZKTexture2D>();
    ASSERT_TRUE(managed->Create(8, 4, kArgbCode, 0, nullptr));
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore);
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_TEXTURE, D3DPOOL_MANAGED), 1);
    // Level count 0 built the full chain 8x4, 4x2, 2x1 and 1x1.
    EXPECT_EQ(managed->GetLevelCount(), 4u);
    EXPECT_EQ(managed->GetWidth(), 8u);
    EXPECT_EQ(managed->GetHeight(), 4u);

    ZKTextureCreateOptions options{};
    // Word 3 of the options carries the Direct3D usage; the dynamic flag there moves a texture
    // from the managed to the default pool.
    options.words[3] = kDynamic;
    auto dynamic = Make<ZKTexture2D>();
    auto volume = Make<ZKTextureVolume>();
    auto cube = Make<ZKTextureCube>();
    ASSERT_TRUE(dynamic->Create(16, 8, kArgbCode, 2, &options));
    ASSERT_TRUE(volume->Create(4, 4, 2, kArgbCode, 1, &options));
    ASSERT_TRUE(cube->Create(8, kArgbCode, 0, &options));
    // One handler for each of the three dynamic textures, whatever its kind or level count.
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore + 3);
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_TEXTURE, D3DPOOL_DEFAULT), 1);
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_VOLUMETEXTURE, D3DPOOL_DEFAULT), 1);
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_CUBETEXTURE, D3DPOOL_DEFAULT), 1);

    // The runtime restores managed textures by itself, so the pointer must be the same after the
    // reset. The dynamic ones have to be created again, and the checks below compare them with
    // what was first asked for.
    IDirect3DBaseTexture9* managedNative = managed->GetNative();
    LoseAndReset();
    EXPECT_EQ(managed->GetNative(), managedNative);
    ASSERT_TRUE(dynamic->IsValid());
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(dynamic->GetNativeTexture()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Usage, kDynamic);
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(dynamic->GetNativeTexture()->GetLevelCount(), 2u);
    EXPECT_TRUE(volume->IsValid());
    EXPECT_EQ(volume->GetDepth(), 2u);
    EXPECT_TRUE(cube->IsValid());
    // A full chain for edge 8: 8, 4, 2 and 1.
    EXPECT_EQ(cube->GetNativeTexture()->GetLevelCount(), 4u);

    dynamic->Release();
    volume->Release();
    cube->Release();
    EXPECT_EQ(dynamic->GetFormat(), kTextureFormatNone);
    EXPECT_EQ(dynamic->GetLevelCount(), 0u);
    EXPECT_EQ(volume->GetDepth(), 0u);
    // Release must take the handler away together with the native object, or the device would go
    // on notifying an empty texture.
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore);
    EXPECT_EQ(layer::LiveDefaultPoolResources(), 0);
}

// A heap with nothing to give: the device cannot record a device-lost handler from it.
class EmptyHeap : public ZKKR::TemporaryAllocator {
public:
    void* Allocate(zk_size_t) override { return nullptr; }
    zk_uint32 GetMaxFreeBlockSize() override { return 0; }
};

// A default-pool object that would miss loss notices keeps the device from ever resetting, so
// when its handler cannot be recorded the creation fails and gives the storage back.
TEST_F(TextureDeviceTest, DefaultPoolCreationsFailWhenTheyCannotRegister) {
    EmptyHeap empty;
    // The shared allocators now point at a local object. Up to the line that restores them only
    // EXPECT is used, because an ASSERT that returned early would leave them pointing at a
    // destroyed heap.
    GraphicsAllocators::GetInstance()->SetResourceAllocator(&empty);
    const zk_int32 handlersBefore = m_device->GetDeviceLostHandlerCount();
    ZKTextureCreateOptions options{};
    options.words[3] = kDynamic;
    auto dynamic = Make<ZKTexture2D>();
    auto volume = Make<ZKTextureVolume>();
    auto cube = Make<ZKTextureCube>();
    auto surface = Make<ZKSurface>();
    auto managed = Make<ZKTexture2D>();
    EXPECT_FALSE(dynamic->Create(8, 8, kArgbCode, 1, &options));
    EXPECT_FALSE(volume->Create(4, 4, 2, kArgbCode, 1, &options));
    // The cube and the surface go through render target creation, so that path has to undo its
    // work as well.
    EXPECT_FALSE(cube->CreateRenderTarget(4, kArgbSurface, 1, nullptr, nullptr));
    EXPECT_FALSE(surface->Create(4, 4, kArgbSurface, 0, nullptr));
    EXPECT_TRUE(managed->Create(8, 8, kArgbCode, 1, nullptr));  // nothing to register
    // Put back before the results are examined and before empty goes out of scope.
    GraphicsAllocators::GetInstance()->SetResourceAllocator(Allocator());
    EXPECT_FALSE(dynamic->IsValid());
    EXPECT_FALSE(volume->IsValid());
    EXPECT_FALSE(cube->IsValid());
    // The level surfaces must be gone too, not just the cube they belonged to.
    EXPECT_EQ(cube->GetSurface(0, 0), nullptr);
    EXPECT_FALSE(surface->IsValid());
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore);
    EXPECT_EQ(layer::LiveDefaultPoolResources(), 0);
}

TEST_F(TextureDeviceTest, FailedCreationsLeaveTheTextureEmpty) {
    auto texture = Make<ZKTexture2D>();
    EXPECT_FALSE(texture->Create(8, 8, 46, 1, nullptr));  // a second code: no device format
    EXPECT_FALSE(texture->IsValid());
    EXPECT_EQ(texture->GetFormat(), kTextureFormatNone);
    EXPECT_FALSE(texture->CreateRenderTarget(8, 8, 9, 1, nullptr, nullptr));  // index 9 has no format
    EXPECT_EQ(texture->GetSurface(0), nullptr);

    // Direct3D 9 has no texture arrays, so creation fails although the arguments are valid.
    ZKTextureArray array(m_device, &m_allocator);
    EXPECT_FALSE(array.Create(4, 4, 2, kArgbCode, 1, nullptr));
    EXPECT_FALSE(array.IsValid());

    // Without a device the texture can still be constructed, but creating storage reports failure.
    ZKTexture2D noDevice(nullptr, &m_allocator);
    EXPECT_FALSE(noDevice.Create(4, 4, kArgbCode, 1, nullptr));
}

TEST_F(TextureDeviceTest, DepthRenderTargetAndItsLevelSurfacesSurviveLossAndReset) {
    ZKSurfaceOptions surfaceOptions{};
    // An arbitrary marker, looked up again after the reset to see that the options stayed with the
    // level surfaces.
    surfaceOptions.words[1] = 7;
    const zk_int32 handlersBefore = m_device->GetDeviceLostHandlerCount();
    auto target = Make<ZKTexture2D>();
    ASSERT_TRUE(target->CreateRenderTarget(16, 16, 17, 2, nullptr, &surfaceOptions));
    // Surface index 17 is recorded as texture code 124, and being a depth format it selects
    // depth-stencil usage instead of render target usage.
    EXPECT_EQ(target->GetFormat(), 124);
    EXPECT_EQ(target->GetUsage(), D3DUSAGE_DEPTHSTENCIL);
    // Only the texture registers. Its level surfaces depend on it and are bound again by it, so
    // two levels still add a single handler.
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore + 1);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(target->GetNativeTexture()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);

    ZKSurface* level1 = target->GetSurface(1);
    ASSERT_NE(level1, nullptr);
    // The target has levels 0 and 1, so asking for 2 gives null.
    EXPECT_EQ(target->GetSurface(2), nullptr);
    EXPECT_EQ(level1->GetOrigin(), kSurfaceTextureLevel);
    EXPECT_EQ(level1->GetWidth(), 8u);
    EXPECT_EQ(level1->GetSurfaceFormat(), 17);
    EXPECT_EQ(level1->GetOwnerTexture(), target->GetNative());

    LoseAndReset();
    ASSERT_TRUE(target->IsValid());
    // The wrapper must be the very same object after the reset, so a pointer obtained before the
    // loss stays usable; only the native surface inside it is exchanged.
    ASSERT_EQ(target->GetSurface(1), level1);
    EXPECT_TRUE(level1->IsValid());
    EXPECT_EQ(level1->GetOwnerTexture(), target->GetNative());
    EXPECT_EQ(level1->GetLevel(), 1u);
    ASSERT_NE(level1->GetOptions(), nullptr);
    EXPECT_EQ(level1->GetOptions()->words[1], 7u);
    // GetSurfaceLevel adds a reference to what it returns, hence the Release after the comparison.
    IDirect3DSurface9* expected = nullptr;
    ASSERT_EQ(target->GetNativeTexture()->GetSurfaceLevel(1, &expected), D3D_OK);
    EXPECT_EQ(level1->GetNative(), expected);
    expected->Release();
    ASSERT_EQ(target->GetNativeTexture()->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DEPTHSTENCIL);

    target->Release();
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore);

    // A line is a texture of height 1: width 8 gives the levels 8, 4, 2 and 1, and level 3 is one
    // pixel wide.
    auto line = Make<ZKTextureLine>();
    ASSERT_TRUE(line->CreateRenderTarget(8, kArgbSurface, 0, nullptr, nullptr));
    EXPECT_EQ(GetTextureKind(line.Get()), 3);
    EXPECT_EQ(line->GetHeight(), 1u);
    EXPECT_EQ(line->GetLevelCount(), 4u);
    LoseAndReset();
    ASSERT_NE(line->GetSurface(3), nullptr);
    EXPECT_TRUE(line->GetSurface(3)->IsValid());
    EXPECT_EQ(line->GetSurface(3)->GetWidth(), 1u);
}

TEST_F(TextureDeviceTest, CubeRenderTargetRebindsEveryFaceLevelAfterReset) {
    auto cube = Make<ZKTextureCube>();
    ASSERT_TRUE(cube->CreateRenderTarget(8, kArgbSurface, 2, nullptr, nullptr));
    EXPECT_EQ(cube->GetFormat(), kArgbCode);
    // The highest face and level together, so a rebind that stopped too early would miss this one.
    ZKSurface* face5 = cube->GetSurface(5, 1);
    ASSERT_NE(face5, nullptr);
    EXPECT_EQ(face5->GetOrigin(), kSurfaceCubeFaceLevel);
    EXPECT_EQ(face5->GetFace(), 5u);
    // No options were given at creation, so the surface reports null and not an empty set.
    EXPECT_EQ(face5->GetOptions(), nullptr);
    // Faces run from 0 to 5.
    EXPECT_EQ(cube->GetSurface(6, 0), nullptr);

    LoseAndReset();
    ASSERT_TRUE(cube->IsValid());
    EXPECT_EQ(cube->GetSurface(5, 1), face5);
    EXPECT_TRUE(face5->IsValid());
    EXPECT_EQ(face5->GetOwnerTexture(), cube->GetNative());
    EXPECT_EQ(face5->GetWidth(), 4u);
}

TEST_F(TextureDeviceTest, CloneCopiesEveryLevel) {
    struct Case {
        zk_int32 code;
        zk_uint32 width;
        zk_uint32 height;
    };
    // A 32-bit format, a block-compressed one and a 64-bit one: the row count and the bytes per
    // row differ between them.
    const Case cases[] = {{kArgbCode, 8, 4}, {0, 8, 8} /* DXT1: block rows */, {87, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto source = Make<ZKTexture2D>();
        ASSERT_TRUE(source->Create(c.width, c.height, c.code, 0, nullptr));
        std::vector<std::vector<char>> levels;
        for (zk_uint32 level = 0; level < source->GetLevelCount(); ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(source->GetNativeTexture()->LockRect(level, &locked, nullptr, 0), D3D_OK);
            // GetLevelRowCount counts stored rows. For DXT1 of height 8, level 0 has 2 rows and
            // not 8, and writing 8 would run past the locked memory.
            const zk_uint32 bytes = locked.Pitch * GetLevelRowCount(c.code, c.height, level);
            std::vector<char> data(bytes);
            // Adding the level gives each level its own bytes, so a clone that mixed levels up
            // would fail.
            for (zk_uint32 i = 0; i < bytes; ++i) data[i] = static_cast<char>(i * 7 + level);
            std::memcpy(locked.pBits, data.data(), bytes);
            source->GetNativeTexture()->UnlockRect(level);
            levels.push_back(data);
        }

        auto copy = Make<ZKTexture2D>();
        ASSERT_TRUE(copy->Clone(source.Get()));
        EXPECT_EQ(copy->GetFormat(), c.code);
        ASSERT_EQ(copy->GetLevelCount(), source->GetLevelCount());
        // The clone must own a native texture of its own and not share the source's.
        EXPECT_NE(copy->GetNative(), source->GetNative());
        for (zk_uint32 level = 0; level < copy->GetLevelCount(); ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(copy->GetNativeTexture()->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            // The comparison covers whole stored rows, padding included if there is any, so it
            // also expects the clone to have the source's pitch.
            EXPECT_EQ(std::memcmp(locked.pBits, levels[level].data(), levels[level].size()), 0) << "level " << level;
            copy->GetNativeTexture()->UnlockRect(level);
        }
    }
}

// A texture whose recorded height reads 0, as one attached from outside may.
class HeightlessTexture : public ZKTexture2D {
public:
    using ZKTexture2D::ZKTexture2D;
    // Only the recorded height changes; the native texture is still four rows high.
    void ForgetHeight() { m_height = 0; }
};

TEST_F(TextureDeviceTest, CloneReadsHeightZeroAsOneAndKeepsTheUsage) {
    HeightlessTexture source(m_device, &m_allocator);
    ZKTextureCreateOptions options{};
    options.words[3] = kDynamic;
    ASSERT_TRUE(source.Create(4, 4, kArgbCode, 1, &options));
    source.ForgetHeight();
    auto copy = Make<ZKTexture2D>();
    ASSERT_TRUE(copy->Clone(&source));
    // Clone takes the size from the recorded fields, reading height 0 as 1, and so makes a 4x1
    // texture with the dynamic usage of the source.
    EXPECT_EQ(copy->GetHeight(), 1u);
    EXPECT_EQ(copy->GetWidth(), 4u);
    EXPECT_EQ(copy->GetUsage(), kDynamic);

    auto none = Make<ZKTexture2D>();
    EXPECT_FALSE(none->Clone(nullptr));
    // Cloning a texture from itself is refused before anything is released, so it is still valid
    // afterwards.
    EXPECT_FALSE(copy->Clone(copy.Get()));
    EXPECT_TRUE(copy->IsValid());

    auto cube = Make<ZKTextureCube>();
    ASSERT_TRUE(cube->Create(4, kArgbCode, 1, nullptr));
    D3DLOCKED_RECT locked{};
    // The negative Z face is the last of the six, so it is reached only if the clone goes through
    // all faces.
    ASSERT_EQ(cube->GetNativeTexture()->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, 0), D3D_OK);
    // With rows of 16 bytes, element 5 is the pixel at (1, 1), so the copy has to get beyond the
    // first row.
    static_cast<zk_uint32*>(locked.pBits)[5] = 0xC0FFEE;
    cube->GetNativeTexture()->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    auto cubeCopy = Make<ZKTextureCube>();
    ASSERT_TRUE(cubeCopy->Clone(cube.Get()));
    ASSERT_EQ(cubeCopy->GetNativeTexture()->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, D3DLOCK_READONLY),
              D3D_OK);
    EXPECT_EQ(static_cast<zk_uint32*>(locked.pBits)[5], 0xC0FFEEu);
    cubeCopy->GetNativeTexture()->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    source.Release();
}

// Stands in for a real builder: it hands out a native texture the test made, without adding a
// reference. A null texture makes BuildTexture fail.
class FixedBuilder : public ZKTextureBuilder {
public:
    explicit FixedBuilder(IDirect3DBaseTexture9* texture) : m_texture(texture) {}
    bool BuildTexture(ZKDrawDevice*, zk_uint32, zk_uint32, zk_uint32) override { return m_texture != nullptr; }
    bool GetResult(IDirect3DBaseTexture9** texture, zk_uint32* word) override {
        *texture = m_texture;
        *word = 0;
        return true;
    }
    zk_int32 GetBuilderType() const override { return 0; }

private:
    IDirect3DBaseTexture9* m_texture;
};

TEST_F(TextureDeviceTest, BuildAndAttachReadTheNativeDescription) {
    IDirect3DTexture9* native = nullptr;
    // Level count 0 gives 8x2, 4x1, 2x1 and 1x1. Format and sizes checked below can only come from
    // the native texture, since Build receives nothing but the builder.
    ASSERT_EQ(D3DXCreateTexture(Native(), 8, 2, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &native), D3D_OK);
    FixedBuilder builder(native);
    auto built = Make<ZKTexture2D>();
    ASSERT_TRUE(built->Build(&builder, false));
    EXPECT_EQ(built->GetFormat(), 8);
    EXPECT_EQ(built->GetLevelCount(), 4u);
    EXPECT_EQ(built->GetHeight(), 2u);
    auto cube = Make<ZKTextureCube>();
    EXPECT_FALSE(cube->Build(&builder, false));  // a 2D texture is not a cube
    FixedBuilder failing(nullptr);
    // A failed build also drops what the texture held before. The test's own reference keeps
    // native alive here, and it is attached next.
    EXPECT_FALSE(built->Build(&failing, false));
    EXPECT_FALSE(built->IsValid());

    auto attached = Make<ZKTexture2D>();
    ASSERT_TRUE(attached->Attach(native));
    native->Release();  // the texture keeps its own reference
    EXPECT_EQ(attached->GetWidth(), 8u);
    // Refresh records the code it is given, 9 here, although the native DXT5 format reads as 8;
    // size and level count still follow the native texture.
    attached->Refresh(9);
    EXPECT_EQ(attached->GetFormat(), 9);
    EXPECT_EQ(attached->GetLevelCount(), 4u);

    IDirect3DCubeTexture9* nativeCube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTexture(Native(), 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &nativeCube), D3D_OK);
    FixedBuilder cubeBuilder(nativeCube);
    // The kinds are checked in both directions: neither a cube nor a 2D texture is accepted as the
    // other.
    EXPECT_FALSE(built->Build(&cubeBuilder, false));  // a cube is not a 2D texture
    ASSERT_TRUE(cube->Build(&cubeBuilder, false));
    nativeCube->Release();
    EXPECT_EQ(cube->GetFormat(), kArgbCode);
    EXPECT_EQ(cube->GetWidth(), 4u);
    EXPECT_EQ(cube->GetLevelCount(), 1u);
}

TEST_F(TextureDeviceTest, StandAloneSurfacesRecreateThemselvesAfterReset) {
    ZKSurfaceOptions options{};
    options.words[0] = 0;
    // A marker value that must still be there after the surface has been created again.
    options.words[8] = 3;
    auto depth = Make<ZKSurface>();
    auto colour = Make<ZKSurface>();
    const zk_int32 handlersBefore = m_device->GetDeviceLostHandlerCount();
    // The format chooses the usage: index 21 is D16 and becomes a depth-stencil surface, index 6 a
    // render target. The fourth argument is a multisample index, so the 1 given for colour means
    // two samples.
    ASSERT_TRUE(depth->Create(32, 16, 21, 0, &options));
    ASSERT_TRUE(colour->Create(32, 16, kArgbSurface, 1, nullptr));
    // Unlike the level surfaces of a texture, each stand-alone surface registers for itself.
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore + 2);
    EXPECT_EQ(depth->GetOrigin(), kSurfaceStandAlone);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(depth->GetNative()->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DEPTHSTENCIL);
    ASSERT_EQ(colour->GetNative()->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);

    LoseAndReset();
    ASSERT_TRUE(depth->IsValid());
    ASSERT_TRUE(colour->IsValid());
    ASSERT_EQ(colour->GetNative()->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 32u);
    // The sample count is part of what has to be remembered, as the surface is created anew after
    // the reset.
    EXPECT_EQ(desc.MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);
    EXPECT_EQ(depth->GetOptions()->words[8], 3u);

    depth->Release();
    EXPECT_EQ(depth->GetOrigin(), kSurfaceEmpty);
    EXPECT_EQ(depth->GetSurfaceFormat(), kSurfaceFormatNone);
    // Only depth was released; colour stays registered.
    EXPECT_EQ(m_device->GetDeviceLostHandlerCount(), handlersBefore + 1);
    // Index 22 is the one that stands for no format, so creation fails.
    EXPECT_FALSE(depth->Create(4, 4, 22, 0, nullptr));
}

// The four pool pairs of CopyToTexture: a 4x4 source copies its rectangle (1,1)-(3,3) to (2,0) of a
// 4x4 destination; the rest of the destination keeps its bytes.
TEST_F(TextureDeviceTest, CopyToTextureMovesTheRectangleInEveryPoolPair) {
    struct Case {
        bool sourceDefault;
        bool destinationDefault;
    };
    // Direct3D 9 has a different call for each direction between the pools, and none serves all
    // four pairs.
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "source default " << c.sourceDefault << ", destination default "
                                          << c.destinationDefault);
        auto sourceTexture = Make<ZKTexture2D>();
        auto source = Make<ZKSurface>();
        if (c.sourceDefault) {
            // A stand-alone surface lies in the default pool. For the other pool the source is
            // bound to a level of a managed texture, and sourceTexture must outlive that use.
            ASSERT_TRUE(source->Create(4, 4, kArgbSurface, 0, nullptr));
        } else {
            ASSERT_TRUE(sourceTexture->Create(4, 4, kArgbCode, 1, nullptr));
            ASSERT_TRUE(source->BindTextureLevel(sourceTexture->GetNativeTexture(), 0, nullptr));
        }
        auto destination = Make<ZKTexture2D>();
        if (c.destinationDefault) {
            ASSERT_TRUE(destination->CreateRenderTarget(4, 4, kArgbSurface, 1, nullptr, nullptr));
        } else {
            ASSERT_TRUE(destination->Create(4, 4, kArgbCode, 1, nullptr));
        }
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(destination->GetNativeTexture()->GetSurfaceLevel(0, &target), D3D_OK);
        const auto sourcePixels = Pattern(16, 0x100);
        // The two patterns have no value in common, so a destination pixel shows whether it was
        // copied or left alone.
        auto expected = Pattern(16, 0x900);
        WritePixels(Native(), source->GetNative(), sourcePixels);
        WritePixels(Native(), target, expected);

        const RECT rect = {1, 1, 3, 3};
        const POINT point = {2, 0};
        // The last two arguments are the cube face and the level.
        ASSERT_TRUE(source->CopyToTexture(&rect, destination.Get(), &point, 0, 0));
        for (int y = 0; y < 2; ++y) {
            // The pixel at (1, 1) of the source moves to (2, 0): expected[2] takes
            // sourcePixels[5], which is 0x105.
            for (int x = 0; x < 2; ++x) expected[y * 4 + 2 + x] = sourcePixels[(1 + y) * 4 + 1 + x];
        }
        // All 16 pixels are compared, so writes outside the rectangle fail as well.
        EXPECT_EQ(ReadPixels(Native(), target), expected);
        target->Release();
    }
    // System-memory surfaces made during a copy must be released again, whichever pair was used.
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_SYSTEMMEM), 0);
}

TEST_F(TextureDeviceTest, CopyToTextureRefusesWhatItCannotCopy) {
    auto source = Make<ZKSurface>();
    auto destination = Make<ZKTexture2D>();
    ASSERT_TRUE(destination->Create(4, 4, kArgbCode, 1, nullptr));
    EXPECT_FALSE(source->CopyToTexture(nullptr, destination.Get(), nullptr, 0, 0));  // no native surface

    ASSERT_TRUE(source->Create(4, 4, kArgbSurface, 0, nullptr));
    auto volume = Make<ZKTextureVolume>();
    ASSERT_TRUE(volume->Create(4, 4, 4, kArgbCode, 1, nullptr));
    EXPECT_FALSE(source->CopyToTexture(nullptr, volume.Get(), nullptr, 0, 0));
    EXPECT_FALSE(source->CopyToTexture(nullptr, nullptr, nullptr, 0, 0));
    // The destination has one level, so level 1 does not exist.
    EXPECT_FALSE(source->CopyToTexture(nullptr, destination.Get(), nullptr, 0, 1));  // no level 1

    // The right edge 6 passes the source width of 4, while empty has equal left and right edges
    // and so no pixels.
    const RECT outside = {2, 2, 6, 4};
    const RECT empty = {1, 1, 1, 3};
    // Without a rectangle the whole 4x4 surface is meant, and placed at x = 3 it would reach 7 in
    // a level 4 wide.
    const POINT past = {3, 0};
    const POINT negative = {-1, 0};
    EXPECT_FALSE(source->CopyToTexture(&outside, destination.Get(), nullptr, 0, 0));
    EXPECT_FALSE(source->CopyToTexture(&empty, destination.Get(), nullptr, 0, 0));
    EXPECT_FALSE(source->CopyToTexture(nullptr, destination.Get(), &past, 0, 0));
    EXPECT_FALSE(source->CopyToTexture(nullptr, destination.Get(), &negative, 0, 0));
    // Null for both means the whole surface to (0, 0). It succeeds, so the refusals above came
    // from their arguments.
    EXPECT_TRUE(source->CopyToTexture(nullptr, destination.Get(), nullptr, 0, 0));

    auto cube = Make<ZKTextureCube>();
    ASSERT_TRUE(cube->Create(4, kArgbCode, 1, nullptr));
    EXPECT_TRUE(source->CopyToTexture(nullptr, cube.Get(), nullptr, 3, 0));
    // Face 6 is one past the last.
    EXPECT_FALSE(source->CopyToTexture(nullptr, cube.Get(), nullptr, 6, 0));
}

// A plain source has a row per pixel row, a block-compressed destination a row per four: the copy
// must never write more rows than the destination holds.
TEST_F(TextureDeviceTest, CopyToTextureIntoABlockCompressedLevelStaysInsideIt) {
    auto sourceTexture = Make<ZKTexture2D>();
    auto source = Make<ZKSurface>();
    ASSERT_TRUE(sourceTexture->Create(8, 8, kArgbCode, 1, nullptr));
    ASSERT_TRUE(source->BindTextureLevel(sourceTexture->GetNativeTexture(), 0, nullptr));
    auto destination = Make<ZKTexture2D>();
    // The 8x8 source has 8 rows of 32 bytes, but this level holds only 2 block rows of 16 bytes,
    // so source sizes cannot be used for the destination.
    ASSERT_TRUE(destination->Create(8, 8, 0 /* DXT1 */, 1, nullptr));
    EXPECT_TRUE(source->CopyToTexture(nullptr, destination.Get(), nullptr, 0, 0));
}

// A source whose recorded format was set by Refresh to one with more rows than its native level.
TEST_F(TextureDeviceTest, CloneReadsNoMoreRowsThanTheSourceLevelHolds) {
    IDirect3DTexture9* native = nullptr;
    ASSERT_EQ(D3DXCreateTexture(Native(), 8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &native), D3D_OK);
    auto source = Make<ZKTexture2D>();
    ASSERT_TRUE(source->Attach(native));
    native->Release();
    // The recorded code 45 now promises 8 rows, while the native DXT1 level holds 2. Clone creates
    // its texture from the recorded format but has to limit the rows it reads by the native one.
    source->Refresh(kArgbCode);
    auto copy = Make<ZKTexture2D>();
    ASSERT_TRUE(copy->Clone(source.Get()));
    EXPECT_EQ(copy->GetHeight(), 8u);
}

TEST_F(TextureDeviceTest, AttachingTheHeldNativeObjectAgainKeepsIt) {
    auto texture = Make<ZKTexture2D>();
    ASSERT_TRUE(texture->Create(4, 4, kArgbCode, 1, nullptr));
    // The object passed in is the one the texture already holds. Attach must not drop its old
    // reference before it has the new one, or the count could reach zero and destroy the object
    // being attached.
    ASSERT_TRUE(texture->Attach(texture->GetNativeTexture()));
    EXPECT_EQ(texture->GetWidth(), 4u);
    auto volume = Make<ZKTextureVolume>();
    ASSERT_TRUE(volume->Create(4, 4, 2, kArgbCode, 1, nullptr));
    // The same rule holds for each kind of wrapper, down to the surface at the end.
    ASSERT_TRUE(volume->Attach(static_cast<IDirect3DVolumeTexture9*>(volume->GetNative())));
    EXPECT_EQ(volume->GetDepth(), 2u);
    auto cube = Make<ZKTextureCube>();
    ASSERT_TRUE(cube->Create(4, kArgbCode, 1, nullptr));
    ASSERT_TRUE(cube->Attach(cube->GetNativeTexture()));
    EXPECT_EQ(cube->GetWidth(), 4u);
    auto surface = Make<ZKSurface>();
    ASSERT_TRUE(surface->Create(4, 4, kArgbSurface, 0, nullptr));
    ASSERT_TRUE(surface->Attach(surface->GetNative()));
    EXPECT_EQ(surface->GetWidth(), 4u);
    surface->Release();
}

TEST_F(TextureDeviceTest, DrawSystemVolumeTextureKeepsOneCountedTexture) {
    // TextureVolume is not given a device, so the current draw device has to be set before
    // CreateVolume.
    SetCurrentDrawDevice(m_device);
    TextureVolume volume;
    EXPECT_EQ(volume.GetTexture(), nullptr);
    EXPECT_EQ(volume.GetScale(), 1.0f);
    ASSERT_TRUE(volume.CreateVolume(8, 4, 2, kArgbCode, 0, nullptr));
    ASSERT_NE(volume.GetTexture(), nullptr);
    EXPECT_EQ(volume.GetTexture()->GetDepth(), 2u);
    // The slot holds the only reference, so replacing or clearing it destroys the texture.
    EXPECT_EQ(volume.GetTexture()->GetRefCount(), 1);
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_VOLUMETEXTURE, D3DPOOL_MANAGED), 1);

    // The slot is changed from its defaults so that the reset by the next call can be seen.
    volume.GetSlot().scale = 2.0f;
    volume.GetSlot().set = true;
    // A failed creation still clears the slot: the old texture is released, the scale returns to 1
    // and the set flag to false.
    EXPECT_FALSE(volume.CreateVolume(8, 4, 2, kTextureFormatNone, 0, nullptr));
    EXPECT_EQ(volume.GetTexture(), nullptr);
    EXPECT_EQ(volume.GetScale(), 1.0f);
    EXPECT_FALSE(volume.IsSet());
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_VOLUMETEXTURE, D3DPOOL_MANAGED), 0);

    ASSERT_TRUE(volume.CreateVolume(2, 2, 2, kArgbCode, 1, nullptr));
    // Clear drops the one reference, and the live count shows that the native volume went with it.
    volume.Clear();
    EXPECT_EQ(layer::LiveObjectCount(D3DRTYPE_VOLUMETEXTURE, D3DPOOL_MANAGED), 0);
}

}  // namespace ZKTextureTest
