// The headless resources without a device: memory layout and locks, level surfaces and their
// textures, buffers, declarations, shader byte code, the surface copies and clears, the live
// counts per kind and pool, and the placeholder compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9ResourcesTest {

namespace testing = plat::d3d9::testing;
namespace internal = plat::d3d9::internal;
using internal::SurfaceRole;

// Every test must leave no object of the layer behind.
class D3D9ResourcesFixture : public ::testing::Test {
protected:
    // The baseline is read only after the reset, so whatever the reset itself changes in the live
    // count is not charged to the test that follows.
    void SetUp() override {
        testing::Reset();
        m_liveAtStart = internal::LiveObjectTotal();
    }
    // A missing Release fails the test here even when its own checks pass. An ASSERT that returns
    // early skips the releases below it, so a count mismatch after another failure is usually a
    // consequence of that first one.
    void TearDown() override { EXPECT_EQ(internal::LiveObjectTotal(), m_liveAtStart); }

    // Creates a surface without a device and hands its single reference to the caller, who must
    // release it. ASSERT macros cannot be used in a function that returns a value, so a failed
    // creation is only recorded and the test runs on with whatever pointer it got.
    static IDirect3DSurface9* Surface(SurfaceRole role, UINT width, UINT height, D3DFORMAT format,
                                      D3DPOOL pool = D3DPOOL_DEFAULT, BOOL lockable = 1) {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(internal::NewSurface(nullptr, role, width, height, format, pool, D3DMULTISAMPLE_NONE, 0, lockable,
                                       &surface),
                  D3D_OK);
        return surface;
    }

    // Writes 32-bit pixels row by row into a surface through its memory.
    static void Fill32(IDirect3DSurface9* surface, const std::vector<uint32_t>& pixels) {
        // The pixel list is tightly packed and must hold at least width times height values. The
        // ASSERT leaves only this helper, not the calling test.
        internal::SurfaceMemory memory{};
        ASSERT_TRUE(internal::GetSurfaceMemory(surface, &memory));
        // Rows are copied one at a time because the two sides step differently: the surface
        // advances by its pitch in bytes, the list by its width in pixels. A single copy would
        // shear the picture if a pitch were larger than width * 4.
        for (UINT y = 0; y < memory.height; ++y) {
            std::memcpy(memory.bits + y * memory.pitch, pixels.data() + y * memory.width, memory.width * 4);
        }
    }
    // Reads one pixel straight from the surface memory, which also works for surfaces that refuse
    // LockRect. The coordinates are not checked against the size, and the x * 4 step makes it fit
    // 32-bit formats only.
    static uint32_t Pixel32(IDirect3DSurface9* surface, UINT x, UINT y) {
        internal::SurfaceMemory memory{};
        EXPECT_TRUE(internal::GetSurfaceMemory(surface, &memory));
        uint32_t value = 0;
        // The copy through memcpy avoids reading bytes through a pointer of another type, which
        // would break aliasing and alignment rules.
        std::memcpy(&value, memory.bits + y * memory.pitch + x * 4, 4);
        return value;
    }

private:
    // Live object count at the start of the test; the teardown compares against this rather than
    // against zero.
    int32_t m_liveAtStart = 0;
};

// A whole chain halves both sides, rounding down and never below 1, until the level is 1x1. So
// 16x8 gives 16, 8, 4, 2, 1 in width, which is 5 levels, and 5x3 gives 5, 2, 1, which is 3.
TEST_F(D3D9ResourcesFixture, LevelsHaveTheFormatsPitchAndTheWholeChainByDefault) {
    const struct {
        D3DFORMAT format;
        UINT width, height;
        INT pitch;      // level 0
        UINT levels;    // whole chain
        INT lastPitch;  // last level
    } cases[] = {
        {D3DFMT_DXT1, 16, 8, 32, 5, 8},      // 4 blocks of 8 bytes; a 1x1 level is still one block
        {D3DFMT_DXT5, 6, 6, 32, 3, 16},      // 6 texels make 2 blocks of 16 bytes
        {D3DFMT_A8R8G8B8, 5, 3, 20, 3, 4},   // 32 bits per pixel
        {D3DFMT_R8G8B8, 3, 1, 9, 2, 3},      // 24 bits per pixel
        {D3DFMT_A16B16G16R16F, 2, 2, 16, 2, 8},
        {D3DFMT_A32B32G32R32F, 1, 1, 16, 1, 16},
        {D3DFMT_L8, 7, 7, 7, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        IDirect3DTexture9* texture = nullptr;
        // The first 0 after the size is the level count and asks for the whole chain; the second
        // is the usage, meaning no special use.
        ASSERT_EQ(internal::NewTexture(nullptr, c.width, c.height, 0, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        EXPECT_EQ(texture->GetLevelCount(), c.levels);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.pitch);
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        // The last level is locked separately because pitch stops shrinking at one texel or one
        // block: DXT5 keeps 16 bytes for a 1x1 level, where L8 falls to 1 byte.
        ASSERT_EQ(texture->LockRect(c.levels - 1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.lastPitch);
        EXPECT_EQ(texture->UnlockRect(c.levels - 1), D3D_OK);
        D3DSURFACE_DESC desc{};
        // The remainder picks level 1 when the chain has one, and level 0 for the single-level 1x1
        // case, since 1 % 1 is 0. That way one line covers both without asking for a level that
        // does not exist.
        ASSERT_EQ(texture->GetLevelDesc(1 % c.levels, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.levels > 1 ? std::max(1u, c.width / 2) : c.width);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        // Levels count from 0, so an index equal to the level count is the first one out of range.
        EXPECT_EQ(texture->GetLevelDesc(c.levels, &desc), D3DERR_INVALIDCALL);
        texture->Release();
    }
}

TEST_F(D3D9ResourcesFixture, CreationRefusesWhatAPoolOrFormatCannotHold) {
    // Each row is a request to be refused for the reason named in its first field, which is also
    // printed when the row fails. For example, a 4x4 chain is 4, 2, 1, so asking for 4 levels is
    // one too many.
    const struct {
        const char* what;
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    } cases[] = {
        {"zero width", 0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"past the limit", 1u << 20, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"unknown format", 4, 4, 1, 0, static_cast<D3DFORMAT>(999), D3DPOOL_MANAGED},
        {"index format", 4, 4, 1, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED},
        {"levels past the chain", 4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"managed target", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"compressed target", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT},
        {"depth usage, colour format", 4, 4, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT},
        {"depth format without depth usage", 4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_DEFAULT},
        {"dynamic managed", 4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"unknown usage", 4, 4, 1, 0x10000, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"unknown pool", 4, 4, 1, 0, D3DFMT_A8R8G8B8, static_cast<D3DPOOL>(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The out pointer starts as a non-null address that is never dereferenced. Starting from
        // null would prove nothing, while this way the null check below shows that a refused
        // creation really clears the pointer.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
        EXPECT_EQ(internal::NewTexture(nullptr, c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(texture, nullptr);
    }
    // With no place to store the result, creation must refuse instead of writing through the null
    // pointer.
    EXPECT_EQ(internal::NewTexture(nullptr, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DVolumeTexture9* volume = nullptr;
    // The other creators have rules of their own: a volume cannot be a render target, a depth
    // surface needs a depth format, and an offscreen plain surface cannot live in the managed
    // pool.
    EXPECT_EQ(internal::NewVolumeTexture(nullptr, 4, 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                         D3DPOOL_DEFAULT, &volume),
              D3DERR_INVALIDCALL);
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(internal::NewSurface(nullptr, SurfaceRole::DepthStencil, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   D3DMULTISAMPLE_NONE, 0, 0, &surface),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::NewSurface(nullptr, SurfaceRole::OffscreenPlain, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                   D3DMULTISAMPLE_NONE, 0, 1, &surface),
              D3DERR_INVALIDCALL);
    // A resource too large to hold is refused as out of memory, not attempted.
    IDirect3DTexture9* huge = nullptr;
    // Each side is accepted, unlike the 1 << 20 width above, so the refusal comes from the total:
    // 16384 * 16384 * 16 bytes is exactly 2 to the 32nd. A size computed in 32 bits would wrap to
    // 0 and look small enough to allocate.
    EXPECT_EQ(internal::NewTexture(nullptr, 16384, 16384, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, &huge),
              E_OUTOFMEMORY);
}

TEST_F(D3D9ResourcesFixture, LocksRefuseASecondLockBadRectanglesAndUnlockableResources) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT whole{};
    // The pointer from this lock is kept after the unlock, but only as the base for the address
    // difference below. That comparison relies on the level's memory staying in place between
    // locks.
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    D3DLOCKED_RECT second{};
    EXPECT_EQ(texture->LockRect(0, &second, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // An unlock must pair with a lock; a second one has nothing to release and is refused.
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

    // The block at (4, 4) is the second block of the second row of blocks.
    const RECT block{4, 4, 8, 8};
    D3DLOCKED_RECT part{};
    ASSERT_EQ(texture->LockRect(0, &part, &block, 0), D3D_OK);
    // An 8 texel wide DXT1 level has 2 blocks of 8 bytes per row, so its pitch is 16. Stepping
    // down one block row adds 16 and stepping right one block adds 8, giving 24 bytes.
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 16 + 8);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // In order: a left edge inside a block, a right edge past the width of 8, an empty width, a
    // negative left edge, and a right edge inside a block. Rectangles on a compressed level must
    // start and end on 4 texel steps here.
    const RECT bad[] = {{2, 0, 6, 4}, {0, 0, 9, 4}, {4, 4, 4, 8}, {-4, 0, 4, 4}, {0, 0, 3, 4}};
    for (const RECT& rect : bad) {
        EXPECT_EQ(texture->LockRect(0, &part, &rect, 0), D3DERR_INVALIDCALL);
    }
    // Discarding the old contents and promising only to read them contradict each other, so the
    // pair of flags is refused.
    EXPECT_EQ(texture->LockRect(0, &part, nullptr, D3DLOCK_DISCARD | D3DLOCK_READONLY), D3DERR_INVALIDCALL);
    // The texture was made with one level, so level 1 does not exist.
    EXPECT_EQ(texture->LockRect(1, &part, nullptr, 0), D3DERR_INVALIDCALL);
    texture->Release();

    // Default-pool textures lock only when dynamic; target textures never.
    const struct {
        DWORD usage;
        HRESULT result;
    } pools[] = {{0, D3DERR_INVALIDCALL}, {D3DUSAGE_DYNAMIC, D3D_OK}, {D3DUSAGE_RENDERTARGET, D3DERR_INVALIDCALL}};
    for (const auto& p : pools) {
        ASSERT_EQ(internal::NewTexture(nullptr, 4, 4, 1, p.usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture), D3D_OK);
        // The same discard lock is tried on all three usages, so the result depends on the usage
        // alone. The usage is printed on failure because the rows have no names.
        EXPECT_EQ(texture->LockRect(0, &part, nullptr, D3DLOCK_DISCARD), p.result) << p.usage;
        // Only a lock that succeeded may be undone; an unlock without a lock would itself be an
        // invalid call.
        if (p.result == D3D_OK) texture->UnlockRect(0);
        texture->Release();
    }
    // The last argument makes this target not lockable, which is what the refusal below rests on.
    IDirect3DSurface9* target = Surface(SurfaceRole::RenderTarget, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, 0);
    EXPECT_EQ(target->LockRect(&part, nullptr, 0), D3DERR_INVALIDCALL);
    target->Release();
}

TEST_F(D3D9ResourcesFixture, ALevelSurfaceSharesTheLevelsMemoryAndKeepsItsTextureAlive) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture), D3D_OK);
    IDirect3DSurface9* level = nullptr;
    // Asking twice for the same level gives the same surface object, not a second wrapper. Each
    // hand-out still adds a reference, so the second pointer needs its own Release before the test
    // goes on.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    IDirect3DSurface9* again = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &again), D3D_OK);
    EXPECT_EQ(again, level);
    again->Release();
    EXPECT_EQ(texture->GetSurfaceLevel(2, &again), D3DERR_INVALIDCALL);
    // Two hand-outs of one level count as one live surface, because the count follows objects and
    // not references.
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_SYSTEMMEM), 1);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
    // Writes the second pixel of the first row of level 1, which is 2x2. It is read back later
    // through the surface to show that both paths reach the same memory.
    static_cast<uint32_t*>(locked.pBits)[1] = 0x11223344u;
    D3DLOCKED_RECT viaSurface{};
    EXPECT_EQ(level->LockRect(&viaSurface, nullptr, 0), D3DERR_INVALIDCALL);  // one lock per level
    texture->UnlockRect(1);

    // The test's own reference ends here and the one remaining is held for the level surface. From
    // now on the texture pointer must not be used, although the texture still counts as live.
    EXPECT_EQ(texture->Release(), 1u);  // the surface's reference
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_TEXTURE, D3DPOOL_SYSTEMMEM), 1);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 2u);
    ASSERT_EQ(level->LockRect(&viaSurface, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(viaSurface.pBits)[1], 0x11223344u);
    level->UnlockRect();
    // Releasing the level's last reference also drops the reference it held on the texture, so
    // both live counts fall to 0 in this one call.
    EXPECT_EQ(level->Release(), 0u);
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_SYSTEMMEM), 0);
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_TEXTURE, D3DPOOL_SYSTEMMEM), 0);

    IDirect3DCubeTexture9* cube = nullptr;
    // A cube has a single edge length; 4 with a level count of 0 gives edges of 4, 2 and 1, so 3
    // levels per face.
    ASSERT_EQ(internal::NewCubeTexture(nullptr, 4, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 3u);
    IDirect3DSurface9* faceA = nullptr;
    IDirect3DSurface9* faceB = nullptr;
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_Y, 0, &faceA), D3D_OK);
    ASSERT_EQ(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &faceB), D3D_OK);
    EXPECT_NE(faceA, faceB);
    IDirect3DSurface9* none = nullptr;
    // The six faces are numbered 0 to 5, so 6 is the first value out of range.
    EXPECT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, &none), D3DERR_INVALIDCALL);
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, 0), D3D_OK);
    // Writes to one face only. The other face must still read 0 below, which shows both that faces
    // do not share memory and that new memory starts zeroed.
    static_cast<uint32_t*>(locked.pBits)[0] = 7;
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    EXPECT_EQ(Pixel32(faceA, 0, 0), 0u);
    EXPECT_EQ(Pixel32(faceB, 0, 0), 7u);
    // The cube is released before its faces on purpose: the two face surfaces must keep it alive
    // until they are released themselves.
    cube->Release();
    faceA->Release();
    faceB->Release();  // the last reference: the cube goes with it
}

// A level handed out on one thread while another gives its last reference back: the level counts
// as live for as long as anyone holds it, and the texture's references balance.
TEST_F(D3D9ResourcesFixture, LevelHandOutsAndReleasesOnTwoThreadsKeepTheLiveCountExact) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // The threads only count mismatches, and the checks run once after both are joined. The
    // counters are atomic because both threads may raise them at the same moment.
    std::atomic<int32_t> uncounted{0};
    std::atomic<int32_t> refused{0};
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            IDirect3DSurface9* level = nullptr;
            if (texture->GetSurfaceLevel(0, &level) != D3D_OK) {
                // Nothing was handed out, so there is nothing to release in this round.
                ++refused;
                continue;
            }
            // While this thread holds the level, the count must be exactly 1. A 0 would mean the
            // other thread's last Release took the level off the count after this hand-out, and a
            // 2 would mean the level was counted twice.
            if (testing::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_MANAGED) != 1) ++uncounted;
            level->Release();
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(uncounted.load(), 0);
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_MANAGED), 0);
    // Across up to 40000 hand-outs, each reference a level takes on the texture must be given
    // back. One lost or extra reference would make this last Release return something other than
    // 0.
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(D3D9ResourcesFixture, VolumeBoxesAddSlicePitches) {
    IDirect3DVolumeTexture9* volume = nullptr;
    // The size 4x2x3 halves in all three directions: 4x2x3, then 2x1x1, then 1x1x1, which is 3
    // levels. Depth 3 rounds down to 1 at level 1.
    ASSERT_EQ(internal::NewVolumeTexture(nullptr, 4, 2, 3, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume), D3D_OK);
    EXPECT_EQ(volume->GetLevelCount(), 3u);
    D3DVOLUME_DESC desc{};
    ASSERT_EQ(volume->GetLevelDesc(1, &desc), D3D_OK);
    EXPECT_EQ(desc.Depth, 1u);
    EXPECT_EQ(desc.Width, 2u);
    D3DLOCKED_BOX whole{};
    ASSERT_EQ(volume->LockBox(0, &whole, nullptr, 0), D3D_OK);
    // A row is 4 texels of 4 bytes, so 16; a slice is 2 such rows, so 32.
    EXPECT_EQ(whole.RowPitch, 16);
    EXPECT_EQ(whole.SlicePitch, 32);
    D3DLOCKED_BOX second{};
    EXPECT_EQ(volume->LockBox(0, &second, nullptr, 0), D3DERR_INVALIDCALL);
    volume->UnlockBox(0);
    // The fields run left, top, right, bottom, front, back, so this box starts at x 1, y 1, slice
    // 2. Its address is two slices, one row and one texel in: 64 + 16 + 4 = 84 bytes.
    const D3DBOX box{1, 1, 3, 2, 2, 3};
    ASSERT_EQ(volume->LockBox(0, &second, &box, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(second.pBits) - static_cast<uint8_t*>(whole.pBits), 2 * 32 + 16 + 4);
    volume->UnlockBox(0);
    // The first box ends at slice 4 of 3, the second at column 5 of 4, and the third has equal
    // front and back and is therefore empty.
    const D3DBOX bad[] = {{0, 0, 4, 2, 2, 4}, {0, 0, 5, 2, 0, 1}, {0, 0, 4, 2, 1, 1}};
    for (const D3DBOX& b : bad) EXPECT_EQ(volume->LockBox(0, &second, &b, 0), D3DERR_INVALIDCALL);
    volume->Release();
}

TEST_F(D3D9ResourcesFixture, BuffersLockRangesAndNest) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(internal::NewVertexBuffer(nullptr, 64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices), D3D_OK);
    void* whole = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(vertices->Lock(0, 0, &whole, 0), D3D_OK);
    void* part = nullptr;
    // Taken while the first lock is still held: buffers nest their locks, where a texture level
    // refuses a second one. The range 16 + 48 ends exactly at the buffer's 64 bytes, the largest
    // that fits.
    ASSERT_EQ(vertices->Lock(16, 48, &part, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(part) - static_cast<uint8_t*>(whole), 16);
    // Two locks need two unlocks; the third call finds no lock left and is refused.
    EXPECT_EQ(vertices->Unlock(), D3D_OK);
    EXPECT_EQ(vertices->Unlock(), D3D_OK);
    EXPECT_EQ(vertices->Unlock(), D3DERR_INVALIDCALL);
    // One byte too long: 16 + 49 is 65 of 64. The pointer still holds the address from the earlier
    // lock, so the null check below shows that a refused lock clears it.
    EXPECT_EQ(vertices->Lock(16, 49, &part, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(part, nullptr);
    // The offset alone is past the end, so the request fails even though a size of 0 adds nothing
    // to it.
    EXPECT_EQ(vertices->Lock(65, 0, &part, 0), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(vertices->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    vertices->Release();

    IDirect3DIndexBuffer9* indices = nullptr;
    // The three refusals are a colour format for indices, dynamic usage in the managed pool, and a
    // length of 0.
    EXPECT_EQ(internal::NewIndexBuffer(nullptr, 12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::NewIndexBuffer(nullptr, 12, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::NewIndexBuffer(nullptr, 0, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3DERR_INVALIDCALL);
    ASSERT_EQ(internal::NewIndexBuffer(nullptr, 12, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indices), D3D_OK);
    D3DINDEXBUFFER_DESC indexDesc{};
    ASSERT_EQ(indices->GetDesc(&indexDesc), D3D_OK);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX32);
    // The vertex buffer was managed and is already gone, so this index buffer is the only
    // default-pool resource, and the count must return to 0 on its release.
    EXPECT_EQ(testing::LiveDefaultPoolResources(), 1);
    indices->Release();
    EXPECT_EQ(testing::LiveDefaultPoolResources(), 0);
}

TEST_F(D3D9ResourcesFixture, DeclarationsReadBackWithTheEndElementAndRefuseBadElements) {
    const D3DVERTEXELEMENT9 two[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                     {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                     D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(internal::NewVertexDeclaration(nullptr, two, &declaration), D3D_OK);
    UINT count = 0;
    // A null array only asks for the element count. The answer is 3 because the end element is
    // included with the two real ones.
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 3u);
    D3DVERTEXELEMENT9 read[3] = {};
    // The count is now an input as well: it still holds 3 and states the room in the array.
    // Setting it to 2 further down makes the same call fail.
    ASSERT_EQ(declaration->GetDeclaration(read, &count), D3D_OK);
    EXPECT_EQ(read[1].Offset, 8);
    EXPECT_EQ(read[2].Stream, 0xFF);
    EXPECT_EQ(read[2].Type, D3DDECLTYPE_UNUSED);
    count = 2;
    EXPECT_EQ(declaration->GetDeclaration(read, &count), D3DERR_INVALIDCALL);  // never past the caller's array
    // The internal element list leaves out the end element, so it has 2 entries where
    // GetDeclaration reports 3.
    EXPECT_EQ(internal::DeclarationElements(declaration).size(), 2u);
    EXPECT_EQ(testing::LiveObjectCount(testing::kKindVertexDeclaration, D3DPOOL_DEFAULT), 1);
    EXPECT_EQ(testing::LiveDefaultPoolResources(), 0);  // declarations never block a reset
    declaration->Release();

    // An unused type in stream 0 is accepted as an ordinary element. The type alone therefore does
    // not end a declaration; the end element also carries stream 0xFF.
    const D3DVERTEXELEMENT9 unused[] = {{0, 0, D3DDECLTYPE_UNUSED, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    ASSERT_EQ(internal::NewVertexDeclaration(nullptr, unused, &declaration), D3D_OK);
    declaration->Release();
    // Each row breaks one limit: stream 16 where 15 is the last, an offset of 2 that is not a
    // multiple of 4, type 18 where 17 is the last, and usage 14 where 13 is the last.
    const D3DVERTEXELEMENT9 bad[][2] = {
        {{16, 0, D3DDECLTYPE_FLOAT2, 0, 0, 0}, D3DDECL_END()},
        {{0, 2, D3DDECLTYPE_FLOAT2, 0, 0, 0}, D3DDECL_END()},
        {{0, 0, 18, 0, 0, 0}, D3DDECL_END()},
        {{0, 0, D3DDECLTYPE_FLOAT2, 0, 14, 0}, D3DDECL_END()},
    };
    for (const auto& elements : bad) {
        EXPECT_EQ(internal::NewVertexDeclaration(nullptr, elements, &declaration), D3DERR_INVALIDCALL);
    }
    // Both elements claim texture coordinate set 1. Usage and usage index must be unique together,
    // even when the offsets differ.
    const D3DVERTEXELEMENT9 twice[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                       {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                       D3DDECL_END()};
    EXPECT_EQ(internal::NewVertexDeclaration(nullptr, twice, &declaration), D3DERR_INVALIDCALL);
    // No end element within the longest declaration: refused without reading further.
    std::vector<D3DVERTEXELEMENT9> endless(MAXD3DDECLLENGTH, D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_UNUSED, 0, 0, 0});
    // The array holds exactly the maximum number of elements, so looking one further for the end
    // would read outside it.
    EXPECT_EQ(internal::NewVertexDeclaration(nullptr, endless.data(), &declaration), D3DERR_INVALIDCALL);
}

TEST_F(D3D9ResourcesFixture, ShaderCodeNeedsItsKindsVersionTokenAndKeepsTokensUpToTheEnd) {
    // A version token, one more token, the end token, and a value after the end that must never
    // become part of the shader.
    const DWORD vertex[] = {D3DVS_VERSION(3, 0), 0x01000001u, 0x0000FFFFu, 0xDEADBEEFu};
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(internal::NewVertexShader(nullptr, vertex, &vs), D3D_OK);
    UINT size = 0;
    ASSERT_EQ(vs->GetFunction(nullptr, &size), D3D_OK);
    // Three tokens of 4 bytes up to and including the end token; the value after it is not
    // counted.
    EXPECT_EQ(size, 12u);
    DWORD read[3] = {};
    UINT small = 8;
    // A buffer of 8 bytes cannot hold 12, so the call is refused rather than filling part of it.
    // The next call passes the size reported earlier and succeeds.
    EXPECT_EQ(vs->GetFunction(read, &small), D3DERR_INVALIDCALL);
    ASSERT_EQ(vs->GetFunction(read, &size), D3D_OK);
    EXPECT_EQ(read[2], 0x0000FFFFu);
    EXPECT_EQ(testing::ShaderEntry(vs), "");
    IDirect3DDevice9* device = nullptr;
    // The shader was created with a null device, so there is none to hand back.
    EXPECT_EQ(vs->GetDevice(&device), D3DERR_INVALIDCALL);
    vs->Release();

    IDirect3DPixelShader9* ps = nullptr;
    // The same tokens carry a vertex version, so they cannot make a pixel shader. The version
    // number is checked too: 9.0 below is refused although it is marked as a pixel version.
    EXPECT_EQ(internal::NewPixelShader(nullptr, vertex, &ps), D3DERR_INVALIDCALL);
    const DWORD badVersion[] = {D3DPS_VERSION(9, 0), 0x0000FFFFu};
    EXPECT_EQ(internal::NewPixelShader(nullptr, badVersion, &ps), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::NewPixelShader(nullptr, nullptr, &ps), D3DERR_INVALIDCALL);
    const DWORD pixel[] = {D3DPS_VERSION(2, 0), 0x0000FFFFu};
    ASSERT_EQ(internal::NewPixelShader(nullptr, pixel, &ps), D3D_OK);
    EXPECT_EQ(testing::LiveObjectCount(testing::kKindPixelShader, D3DPOOL_DEFAULT), 1);
    ps->Release();
}

// A comment block ((n << 16) | 0xFFFE, then n tokens) may hold any value, the end token's too;
// the code runs on to the real end token after it.
TEST_F(D3D9ResourcesFixture, ShaderCodeStepsOverCommentBlocksWhole) {
    // Seven tokens: the version, a comment of 2 tokens whose first has the value of the end token,
    // an ordinary token, a comment of length 0, and the real end.
    const DWORD commented[] = {D3DPS_VERSION(3, 0), (2u << 16) | 0xFFFEu, 0x0000FFFFu, 0x12345678u,
                               0x03000042u,         (0u << 16) | 0xFFFEu, 0x0000FFFFu};
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(internal::NewPixelShader(nullptr, commented, &ps), D3D_OK);
    UINT size = 0;
    ASSERT_EQ(ps->GetFunction(nullptr, &size), D3D_OK);
    // All 28 bytes must be kept. Stopping at the first token equal to the end value, inside the
    // comment, would give only 12.
    EXPECT_EQ(size, sizeof(commented));
    ps->Release();

    // A comment of the longest length is stepped over; one that would run past the token cap is
    // refused without reading past it.
    std::vector<DWORD> longest{D3DVS_VERSION(2, 0), 0xFFFFFFFEu, 0x0000FFFFu};
    // The total is the version, the comment token, 0xFFFF comment tokens and the end: 0x10002. The
    // body is filled with the end token's value, so the size comes out right only if the comment
    // is skipped by its exact length.
    longest.resize(0x10000 + 2, 0x0000FFFFu);
    // The comment token is the last of kMaxShaderTokens - 0xFFFF tokens, and its 0xFFFF tokens
    // would use up the rest of the cap, leaving no room for an end token. The array stops at the
    // comment token, so following the comment would read outside it.
    std::vector<DWORD> capped(internal::kMaxShaderTokens - 0xFFFF, 0u);
    capped[0] = D3DVS_VERSION(2, 0);
    capped.back() = 0xFFFFFFFEu;  // a comment of 0xFFFF tokens from here would pass the cap
    IDirect3DVertexShader9* vs = nullptr;
    ASSERT_EQ(internal::NewVertexShader(nullptr, longest.data(), &vs), D3D_OK);
    ASSERT_EQ(vs->GetFunction(nullptr, &size), D3D_OK);
    EXPECT_EQ(size, longest.size() * sizeof(DWORD));
    vs->Release();
    EXPECT_EQ(internal::NewVertexShader(nullptr, capped.data(), &vs), D3DERR_INVALIDCALL);
    EXPECT_EQ(vs, nullptr);
}

TEST_F(D3D9ResourcesFixture, TheCompilerAnswersTaggedPlaceholdersOrAnErrorText) {
    const char* text = "float4 main() : COLOR { return 1; }";
    // Each row pairs a source and a profile with whether they should compile. The null and unknown
    // profiles must lead to an error text, not a crash or a silent success.
    const struct {
        const char* source;
        const char* profile;
        bool compiles;
    } cases[] = {
        {text, "ps_2_0", true}, {text, "vs_1_1", true},  {text, "vs_3_0", true}, {text, "", false},
        {text, nullptr, false}, {text, "ps_9_9", false}, {"", "ps_2_0", false},
    };
    for (const auto& c : cases) {
        // A null profile is traced under a name of its own, because a null pointer is not a valid
        // string to print.
        SCOPED_TRACE(c.profile == nullptr ? "null" : c.profile);
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        // The length is passed separately and leaves out the terminating zero.
        const HRESULT result = D3DXCompileShader(c.source, static_cast<UINT>(std::strlen(c.source)), nullptr, nullptr,
                                                 "main", c.profile, 0, &code, &errors, nullptr);
        // Exactly one of the two buffers comes back: an error text on failure, code on success.
        // The test owns whichever it receives and must release it, or the teardown would report
        // it.
        if (!c.compiles) {
            EXPECT_TRUE(FAILED(result));
            EXPECT_EQ(code, nullptr);
            ASSERT_NE(errors, nullptr);
            EXPECT_GT(std::strlen(static_cast<const char*>(errors->GetBufferPointer())), 0u);
            errors->Release();
            continue;
        }
        ASSERT_EQ(result, D3D_OK);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(errors, nullptr);
        // The tokens belong to the code buffer, so that buffer is released only after the shaders
        // have been made from them.
        const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
        if (c.profile[0] == 'v') {
            IDirect3DVertexShader9* vs = nullptr;
            ASSERT_EQ(internal::NewVertexShader(nullptr, tokens, &vs), D3D_OK);
            // The shader is created from the tokens alone, so the entry name and profile given to
            // the compiler must have travelled inside them.
            EXPECT_EQ(testing::ShaderEntry(vs), "main");
            EXPECT_EQ(testing::ShaderProfile(vs), c.profile);
            IDirect3DPixelShader9* ps = nullptr;
            // The placeholder also carries the version token of its kind, so code compiled for a
            // vertex profile is refused as a pixel shader.
            EXPECT_EQ(internal::NewPixelShader(nullptr, tokens, &ps), D3DERR_INVALIDCALL);
            vs->Release();
        } else {
            IDirect3DPixelShader9* ps = nullptr;
            ASSERT_EQ(internal::NewPixelShader(nullptr, tokens, &ps), D3D_OK);
            EXPECT_EQ(testing::ShaderProfile(ps), c.profile);
            ps->Release();
        }
        code->Release();
    }
}

TEST_F(D3D9ResourcesFixture, UpdateSurfaceCopiesARectangleFromSystemMemoryToTheDefaultPool) {
    IDirect3DSurface9* source = Surface(SurfaceRole::OffscreenPlain, 4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    IDirect3DSurface9* destination = Surface(SurfaceRole::RenderTarget, 8, 8, D3DFMT_A8R8G8B8);
    std::vector<uint32_t> pixels(16);
    // Pixel (x, y) holds y * 4 + x + 1, so each value tells where it came from, and no source
    // pixel is 0 like untouched memory.
    for (uint32_t i = 0; i < 16; ++i) pixels[i] = i + 1;
    Fill32(source, pixels);
    const RECT rect{1, 1, 3, 3};
    const POINT at{5, 6};
    ASSERT_EQ(internal::CopyUpdateSurface(source, &rect, destination, &at), D3D_OK);
    // The source corner (1, 1) holds 1 * 4 + 1 + 1 = 6 and lands at (5, 6); the opposite pixel (2,
    // 2) holds 11 and lands at (6, 7). The pixel left of the target area must stay 0.
    EXPECT_EQ(Pixel32(destination, 5, 6), 6u);
    EXPECT_EQ(Pixel32(destination, 6, 7), 11u);
    EXPECT_EQ(Pixel32(destination, 4, 6), 0u);

    // The rectangle is 2x2, so from (7, 7) it would reach 9 on a side of 8. It is refused whole,
    // not clipped.
    const POINT outside{7, 7};
    EXPECT_EQ(internal::CopyUpdateSurface(source, &rect, destination, &outside), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::CopyUpdateSurface(destination, nullptr, source, nullptr), D3DERR_INVALIDCALL);  // pools
    IDirect3DSurface9* otherFormat = Surface(SurfaceRole::RenderTarget, 8, 8, D3DFMT_R5G6B5);
    EXPECT_EQ(internal::CopyUpdateSurface(source, nullptr, otherFormat, nullptr), D3DERR_INVALIDCALL);
    otherFormat->Release();
    destination->Release();

    // Compressed surfaces copy whole blocks.
    IDirect3DSurface9* dxtSource = Surface(SurfaceRole::OffscreenPlain, 8, 4, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM);
    IDirect3DTexture9* dxt = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_DXT1, D3DPOOL_DEFAULT, &dxt), D3D_OK);
    IDirect3DSurface9* dxtLevel = nullptr;
    ASSERT_EQ(dxt->GetSurfaceLevel(0, &dxtLevel), D3D_OK);
    internal::SurfaceMemory memory{};
    ASSERT_TRUE(internal::GetSurfaceMemory(dxtSource, &memory));
    // An 8x4 DXT1 surface is a single row of two 8 byte blocks, so the second block starts at byte
    // 8.
    std::memset(memory.bits + 8, 0xAB, 8);  // the second block
    const RECT block{4, 0, 8, 4};
    // Row 4 is the second row of blocks, so the copied block must appear one pitch into the
    // destination. The block next to it must still be 0.
    const POINT blockAt{0, 4};
    ASSERT_EQ(internal::CopyUpdateSurface(dxtSource, &block, dxtLevel, &blockAt), D3D_OK);
    ASSERT_TRUE(internal::GetSurfaceMemory(dxtLevel, &memory));
    EXPECT_EQ(memory.bits[memory.pitch], 0xAB);
    EXPECT_EQ(memory.bits[memory.pitch + 8], 0);
    // The destination point must lie on a block boundary too; x 2 falls inside a block.
    const POINT unaligned{2, 0};
    EXPECT_EQ(internal::CopyUpdateSurface(dxtSource, &block, dxtLevel, &unaligned), D3DERR_INVALIDCALL);
    dxtLevel->Release();
    dxt->Release();
    dxtSource->Release();
    source->Release();
}

TEST_F(D3D9ResourcesFixture, GetRenderTargetDataReadsATargetIntoSystemMemoryOfItsSizeAndFormat) {
    IDirect3DSurface9* target = Surface(SurfaceRole::RenderTarget, 2, 2, D3DFMT_X8R8G8B8);
    // Writes the target through its memory, so no lock is needed to prepare it.
    Fill32(target, {1, 2, 3, 4});
    IDirect3DSurface9* copy = Surface(SurfaceRole::OffscreenPlain, 2, 2, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM);
    ASSERT_EQ(internal::CopyRenderTargetData(target, copy), D3D_OK);
    EXPECT_EQ(Pixel32(copy, 1, 1), 4u);

    IDirect3DSurface9* wrongSize = Surface(SurfaceRole::OffscreenPlain, 4, 2, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM);
    IDirect3DSurface9* plain = Surface(SurfaceRole::OffscreenPlain, 2, 2, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    EXPECT_EQ(internal::CopyRenderTargetData(target, wrongSize), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::CopyRenderTargetData(plain, copy), D3DERR_INVALIDCALL);  // not a target
    EXPECT_EQ(internal::CopyRenderTargetData(target, plain), D3DERR_INVALIDCALL);  // not system memory
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
    // The copy is refused while the destination is locked, so the unlock must come before the next
    // copy into the same surface.
    EXPECT_EQ(internal::CopyRenderTargetData(target, copy), D3DERR_INVALIDCALL);  // locked
    copy->UnlockRect();

    // A level of a target texture is a target too.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    Fill32(level, {9, 9, 9, 9});
    ASSERT_EQ(internal::CopyRenderTargetData(level, copy), D3D_OK);
    EXPECT_EQ(Pixel32(copy, 0, 0), 9u);
    level->Release();
    texture->Release();
    for (IDirect3DSurface9* surface : {target, copy, wrongSize, plain}) surface->Release();
}

TEST_F(D3D9ResourcesFixture, StretchRectCopiesOrSamplesBetweenDefaultPoolSurfaces) {
    IDirect3DSurface9* source = Surface(SurfaceRole::RenderTarget, 2, 1, D3DFMT_X8R8G8B8);
    Fill32(source, {0x00000000u, 0x00FF8040u});
    IDirect3DSurface9* wide = Surface(SurfaceRole::RenderTarget, 4, 1, D3DFMT_A8R8G8B8);

    ASSERT_EQ(internal::CopyStretchRect(source, nullptr, wide, nullptr, D3DTEXF_POINT), D3D_OK);
    // Two source pixels spread over four, so each is taken twice. The source format has no alpha
    // and its top byte is 0, so the copy fills in 0xFF.
    const uint32_t point[] = {0xFF000000u, 0xFF000000u, 0xFFFF8040u, 0xFFFF8040u};  // alpha added
    for (UINT x = 0; x < 4; ++x) EXPECT_EQ(Pixel32(wide, x, 0), point[x]) << x;

    ASSERT_EQ(internal::CopyStretchRect(source, nullptr, wide, nullptr, D3DTEXF_LINEAR), D3D_OK);
    // Texel centres at 0.5 and 1.5 in source space: weights 0, 0.25, 0.75, 1 of the second texel.
    const uint32_t linear[] = {0xFF000000u, 0xFF402010u, 0xFFBF6030u, 0xFFFF8040u};
    // Pixel x samples at (x + 0.5) / 2 in source space: 0.25, 0.75, 1.25 and 1.75, and the outer
    // two are held at the edge texels. At weight 0.25 the channels FF, 80, 40 become 63.75, 32 and
    // 16, rounded to 40, 20 and 10 in hexadecimal.
    for (UINT x = 0; x < 4; ++x) EXPECT_EQ(Pixel32(wide, x, 0), linear[x]) << x;

    const RECT from{1, 0, 2, 1};
    const RECT to{0, 0, 1, 1};
    IDirect3DSurface9* same = Surface(SurfaceRole::OffscreenPlain, 2, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    ASSERT_EQ(internal::CopyStretchRect(source, &from, same, &to, D3DTEXF_NONE), D3D_OK);
    // Both sides have the same format here, so the unused top byte is copied as it is and stays 0
    // instead of becoming 0xFF.
    EXPECT_EQ(Pixel32(same, 0, 0), 0x00FF8040u);

    // The other channel order: red and blue change bytes, at the same size and scaled.
    IDirect3DSurface9* swapped = Surface(SurfaceRole::RenderTarget, 2, 1, D3DFMT_A8B8G8R8);
    ASSERT_EQ(internal::CopyStretchRect(source, nullptr, swapped, nullptr, D3DTEXF_POINT), D3D_OK);
    // The source pixel has red FF, green 80 and blue 40. In the other order blue comes above green
    // and red, which gives FF4080FF with the alpha added. The copy back below also scales from 2
    // to 4 pixels wide.
    EXPECT_EQ(Pixel32(swapped, 1, 0), 0xFF4080FFu);
    ASSERT_EQ(internal::CopyStretchRect(swapped, nullptr, wide, nullptr, D3DTEXF_POINT), D3D_OK);
    EXPECT_EQ(Pixel32(wide, 3, 0), 0xFFFF8040u);

    IDirect3DSurface9* sysmem = Surface(SurfaceRole::OffscreenPlain, 4, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    IDirect3DSurface9* small16 = Surface(SurfaceRole::RenderTarget, 1, 1, D3DFMT_R5G6B5);
    IDirect3DSurface9* big16 = Surface(SurfaceRole::RenderTarget, 2, 2, D3DFMT_R5G6B5);
    IDirect3DTexture9* dynamic = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 4, 1, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic),
              D3D_OK);
    IDirect3DSurface9* dynamicLevel = nullptr;
    ASSERT_EQ(dynamic->GetSurfaceLevel(0, &dynamicLevel), D3D_OK);
    const RECT overlap{0, 0, 2, 1};
    const RECT shifted{1, 0, 3, 1};
    // The refusals in order: a system memory destination, scaling a 16-bit format, a dynamic
    // texture level that is no target, rectangles in one surface that share column 1, and an
    // unknown filter.
    EXPECT_EQ(internal::CopyStretchRect(source, nullptr, sysmem, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::CopyStretchRect(small16, nullptr, big16, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::CopyStretchRect(source, nullptr, dynamicLevel, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::CopyStretchRect(wide, &overlap, wide, &shifted, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(internal::CopyStretchRect(source, nullptr, wide, nullptr, static_cast<D3DTEXTUREFILTERTYPE>(4)),
              D3DERR_INVALIDCALL);
    dynamicLevel->Release();
    dynamic->Release();
    for (IDirect3DSurface9* surface : {source, wide, same, swapped, sysmem, small16, big16})
        surface->Release();
}

TEST_F(D3D9ResourcesFixture, ClearWritesColourDepthAndStencilInTheFormatsBits) {
    IDirect3DSurface9* target = Surface(SurfaceRole::RenderTarget, 4, 4, D3DFMT_A8R8G8B8);
    // Only columns and rows 2 and 3 exist inside this rectangle, so (3, 3) changes and (1, 3) does
    // not. Compare the update copy, which refuses a rectangle that does not fit.
    const RECT rect{2, 2, 9, 9};  // clipped to the surface
    ASSERT_EQ(internal::ClearSurface(target, &rect, D3DCLEAR_TARGET, 0x80FF0000u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel32(target, 3, 3), 0x80FF0000u);
    EXPECT_EQ(Pixel32(target, 1, 3), 0u);
    target->Release();

    IDirect3DSurface9* rgb565 = Surface(SurfaceRole::RenderTarget, 1, 1, D3DFMT_R5G6B5);
    ASSERT_EQ(internal::ClearSurface(rgb565, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    internal::SurfaceMemory memory{};
    ASSERT_TRUE(internal::GetSurfaceMemory(rgb565, &memory));
    uint16_t value = 0;
    std::memcpy(&value, memory.bits, 2);
    // Green FF fills its 6 bits, 0x3F shifted left by 5, which is 0x07E0. The alpha has no place
    // in this format and is dropped.
    EXPECT_EQ(value, 0x07E0u);
    rgb565->Release();

    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(internal::NewSurface(nullptr, SurfaceRole::DepthStencil, 2, 2, D3DFMT_D24S8, D3DPOOL_DEFAULT,
                                   D3DMULTISAMPLE_NONE, 0, 0, &depth),
              D3D_OK);
    ASSERT_EQ(internal::ClearSurface(depth, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x5A), D3D_OK);
    // Depth sits in the upper 24 bits and stencil in the lower 8: depth 1.0 is FFFFFF and stencil
    // 5A follows it.
    EXPECT_EQ(Pixel32(depth, 1, 1), 0xFFFFFF5Au);
    // The depth of 0 passed here must be ignored, because only the flags decide which part is
    // written. The next clear does the reverse with a stencil of 0x77.
    ASSERT_EQ(internal::ClearSurface(depth, nullptr, D3DCLEAR_STENCIL, 0, 0.0f, 0x01), D3D_OK);
    EXPECT_EQ(Pixel32(depth, 1, 1), 0xFFFFFF01u);  // depth kept
    ASSERT_EQ(internal::ClearSurface(depth, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0x77), D3D_OK);
    EXPECT_EQ(Pixel32(depth, 1, 1), 0x00000001u);  // stencil kept
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(depth->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    depth->Release();
}

// Whole-surface clears and copies of one value are kept pending; each case chains writes with no
// read in between, so only the final read back can show a write lost or applied out of order.
TEST_F(D3D9ResourcesFixture, ChainedClearsAndCopiesReadBackAsIfEachWereWritten) {
    // A partial clear over a pending whole clear keeps the rest of the whole clear.
    IDirect3DSurface9* target = Surface(SurfaceRole::RenderTarget, 4, 2, D3DFMT_A8R8G8B8);
    // Covers the left half only, so (1, 1) takes the second colour and (2, 1) must keep the first.
    const RECT left{0, 0, 2, 2};
    ASSERT_EQ(internal::ClearSurface(target, nullptr, D3DCLEAR_TARGET, 0x11111111u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(internal::ClearSurface(target, &left, D3DCLEAR_TARGET, 0x22222222u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel32(target, 1, 1), 0x22222222u);
    EXPECT_EQ(Pixel32(target, 2, 1), 0x11111111u);

    // Bytes written through the memory after a clear stay until the next clear; a pending clear
    // copied into part of a written surface, then read back into system memory.
    Fill32(target, {1, 2, 3, 4, 5, 6, 7, 8});
    IDirect3DSurface9* cleared = Surface(SurfaceRole::RenderTarget, 4, 2, D3DFMT_X8R8G8B8);
    ASSERT_EQ(internal::ClearSurface(cleared, nullptr, D3DCLEAR_TARGET, 0x00336699u, 1.0f, 0), D3D_OK);
    // Only pixel (0, 0) is taken from the cleared surface; the seven others must still hold the
    // bytes written directly.
    const RECT corner{0, 0, 1, 1};
    ASSERT_EQ(internal::CopyStretchRect(cleared, &corner, target, &corner, D3DTEXF_POINT), D3D_OK);  // alpha added
    IDirect3DSurface9* copy = Surface(SurfaceRole::OffscreenPlain, 4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    ASSERT_EQ(internal::CopyRenderTargetData(target, copy), D3D_OK);
    // The first value is the clear colour with alpha FF, as the cleared surface has no alpha
    // channel. The rest are the numbers written earlier.
    const uint32_t expected[] = {0xFF336699u, 2, 3, 4, 5, 6, 7, 8};
    for (UINT i = 0; i < 8; ++i) EXPECT_EQ(Pixel32(copy, i % 4, i / 4), expected[i]) << i;

    // A pending clear stretched across channel orders, then read back whole and through a lock.
    IDirect3DSurface9* swapped = Surface(SurfaceRole::RenderTarget, 2, 2, D3DFMT_A8B8G8R8);
    IDirect3DSurface9* swappedCopy = Surface(SurfaceRole::OffscreenPlain, 2, 2, D3DFMT_A8B8G8R8, D3DPOOL_SYSTEMMEM);
    // Sampling a surface of one colour gives that colour whatever the filter or scale, so 4x2 into
    // 2x2 needs no blending. 336699 with red and blue exchanged is 996633.
    ASSERT_EQ(internal::CopyStretchRect(cleared, nullptr, swapped, nullptr, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(internal::CopyRenderTargetData(swapped, swappedCopy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(swappedCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < 2; ++y) {
        for (UINT x = 0; x < 2; ++x) {
            uint32_t value = 0;
            std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            EXPECT_EQ(value, 0xFF996633u) << x << "," << y;
        }
    }
    swappedCopy->UnlockRect();

    // Rectangles of one value wait over bytes written before them and over each other, in order;
    // past the number that may wait they are written out. Read back against the same clears
    // applied one by one to a plain copy.
    IDirect3DSurface9* atlas = Surface(SurfaceRole::RenderTarget, 8, 4, D3DFMT_A8R8G8B8);
    std::vector<uint32_t> model(32);
    // Every pixel starts with its own value, so one that is lost or moved shows up in the
    // comparison.
    for (uint32_t i = 0; i < 32; ++i) model[i] = 0xA0000000u + i;
    Fill32(atlas, model);
    // Forty clears are chained with no read of the surface between them. Only the model is touched
    // alongside, so checking inside this loop would defeat the case.
    for (LONG i = 0; i < 40; ++i) {
        // Twenty single pixels (none covers another), then wider pieces clipped to the surface.
        const RECT piece = i < 20 ? RECT{i % 8, i / 8, i % 8 + 1, i / 8 + 1} : RECT{i % 8, i % 3, i % 8 + 1 + i % 2, 4 - i % 2};
        // The colour is unique to the step, so a wrong pixel tells which clear it shows. As an
        // example of the wider pieces, step 23 covers columns 7 to 9 and row 2, and only (7, 2)
        // lies inside the surface.
        const uint32_t colour = 0xC0000000u + static_cast<uint32_t>(i);
        ASSERT_EQ(internal::ClearSurface(atlas, &piece, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        // Applies the same clear to the model in the same order. The ends are cut to 8 and 4
        // because the model is one flat list: column 8 would otherwise spill into the next row.
        for (LONG y = piece.top; y < std::min<LONG>(piece.bottom, 4); ++y) {
            for (LONG x = piece.left; x < std::min<LONG>(piece.right, 8); ++x) model[y * 8 + x] = colour;
        }
    }
    for (UINT i = 0; i < 32; ++i) EXPECT_EQ(Pixel32(atlas, i % 8, i / 8), model[i]) << i;
    atlas->Release();

    // A stencil-only clear over a pending depth clear keeps the depth; a partial depth clear then
    // changes only its rectangle.
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(internal::NewSurface(nullptr, SurfaceRole::DepthStencil, 2, 2, D3DFMT_D24S8, D3DPOOL_DEFAULT,
                                   D3DMULTISAMPLE_NONE, 0, 0, &depth),
              D3D_OK);
    const RECT first{0, 0, 1, 1};
    ASSERT_EQ(internal::ClearSurface(depth, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x5A), D3D_OK);
    ASSERT_EQ(internal::ClearSurface(depth, nullptr, D3DCLEAR_STENCIL, 0, 0.0f, 0x01), D3D_OK);
    // The stencil argument of 0 has no flag and must not be written, so the first pixel ends with
    // depth 0 and the stencil 01 of the clear before.
    ASSERT_EQ(internal::ClearSurface(depth, &first, D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    EXPECT_EQ(Pixel32(depth, 0, 0), 0x00000001u);
    EXPECT_EQ(Pixel32(depth, 1, 1), 0xFFFFFF01u);

    // A texture level cleared as a target and uploaded into part of: its read back holds both.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    IDirect3DSurface9* upload = Surface(SurfaceRole::OffscreenPlain, 1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    Fill32(upload, {0xABCDEF01u});
    ASSERT_EQ(internal::ClearSurface(level, nullptr, D3DCLEAR_TARGET, 0x44444444u, 1.0f, 0), D3D_OK);
    // Places the single uploaded pixel in the last corner; (0, 1) below must still show the clear
    // colour.
    const POINT at{1, 1};
    ASSERT_EQ(internal::CopyUpdateSurface(upload, nullptr, level, &at), D3D_OK);
    IDirect3DSurface9* levelCopy = Surface(SurfaceRole::OffscreenPlain, 2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(internal::CopyRenderTargetData(level, levelCopy), D3D_OK);
    EXPECT_EQ(Pixel32(levelCopy, 0, 1), 0x44444444u);
    EXPECT_EQ(Pixel32(levelCopy, 1, 1), 0xABCDEF01u);
    level->Release();
    texture->Release();
    for (IDirect3DSurface9* surface : {target, cleared, copy, swapped, swappedCopy, depth, upload, levelCopy}) {
        surface->Release();
    }
}

TEST_F(D3D9ResourcesFixture, LiveCountsFollowKindPoolAndTheImplicitSurfaces) {
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(internal::NewSurface(nullptr, SurfaceRole::ImplicitBackBuffer, 8, 8, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                   D3DMULTISAMPLE_NONE, 0, 0, &backBuffer),
              D3D_OK);
    IDirect3DSurface9* target = Surface(SurfaceRole::RenderTarget, 8, 8, D3DFMT_X8R8G8B8);
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(internal::NewTexture(nullptr, 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &managed), D3D_OK);
    // The back buffer and the target are both live surfaces in the default pool. The count of
    // resources that block a reset is narrower and takes in just the target.
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_DEFAULT), 2);
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_TEXTURE, D3DPOOL_MANAGED), 1);
    EXPECT_EQ(testing::LiveDefaultPoolResources(), 1);  // the back buffer does not block a reset

    // One record is filled again for each object, so the implicit flag set for the back buffer
    // must be cleared when the managed texture is described.
    internal::ObjectInfo info{};
    ASSERT_TRUE(internal::DescribeObject(backBuffer, &info));
    EXPECT_TRUE(info.implicit);
    // No usage was passed when the back buffer was created; the render target usage reported here
    // follows from its role.
    EXPECT_EQ(info.usage, D3DUSAGE_RENDERTARGET);
    ASSERT_TRUE(internal::DescribeObject(managed, &info));
    EXPECT_EQ(info.kind, static_cast<uint32_t>(D3DRTYPE_TEXTURE));
    EXPECT_EQ(info.pool, D3DPOOL_MANAGED);
    EXPECT_EQ(info.format, D3DFMT_DXT1);
    EXPECT_FALSE(info.implicit);
    EXPECT_FALSE(internal::DescribeObject(nullptr, &info));
    target->Release();
    // The back buffer is still alive at this point, which shows again that it is left out of this
    // count.
    EXPECT_EQ(testing::LiveDefaultPoolResources(), 0);
    managed->Release();
    backBuffer->Release();
    EXPECT_EQ(testing::LiveObjectCount(D3DRTYPE_SURFACE, D3DPOOL_DEFAULT), 0);
}

}  // namespace D3D9ResourcesTest
