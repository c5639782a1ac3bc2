// The headless resources: textures, surfaces, buffers, declarations and shaders over real CPU
// memory, the copies between surfaces, and the count of live objects per kind and pool.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Layer.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9ResourcesDetail {

using plat::d3d9::internal::DeviceLink;
using plat::d3d9::internal::DeviceRegistry;
using plat::d3d9::internal::FormatLayout;
using plat::d3d9::internal::ObjectInfo;
using plat::d3d9::internal::SurfaceRole;

// No resource edge reaches past any adapter's limits; one resource holds at most 1 GiB, so a
// garbage size fails cleanly instead of exhausting the machine.
constexpr UINT kMaxExtent = 16384;
// Volumes get a lower edge limit than the other textures. The byte limit below still does most of
// the work: 2048 x 2048 x 2048 at one byte per texel would be 8 GiB.
constexpr UINT kMaxVolumeExtent = 2048;
// The limit is inclusive, so a resource of exactly 1 GiB passes. It also keeps row and slice
// pitches at or below 2^30, which is why the locks can narrow them to INT without losing bits.
constexpr size_t kMaxResourceBytes = size_t{1} << 30;

// ---- Accounting.

struct Accounting {
    // Guards the four fields below. Count and Uncount take it twice in a row, once for the totals
    // and once for blockingReset, and it is never held while other code is called.
    std::mutex mutex;
    // An entry appears when the first object of its kind and pool is counted, and stays at zero
    // after the last one goes.
    std::map<std::pair<uint32_t, uint32_t>, int32_t> live;  // (kind, pool) -> count
    int32_t liveTotal = 0;
    // Doubles as the source of serials: the value after counting a new object is that object's
    // serial.
    int32_t createdTotal = 0;
    int32_t blockingReset = 0;  // default-pool resources other than the implicit surfaces
};

// The local static is initialised exactly once even if two threads create the first objects at the
// same moment. Reach the counters through here, then lock their mutex.
Accounting& Counts() {
    static Accounting* counts = new Accounting();  // outlives any object released at exit
    return *counts;
}

// Takes +1 from Count and -1 from Uncount, both behind BlocksReset. The total balances only if
// kind, pool and m_implicit stay the same between those two calls.
void NoteBlocking(int32_t delta) {
    Accounting& counts = Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    counts.blockingReset += delta;
}

// ---- Memory.

struct FreeDeleter {
    // The bytes come from calloc, so they must go back through free. The default deleter of
    // unique_ptr<uint8_t[]> would use delete[], which is undefined for such memory.
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// One level (or face level) of memory: rows of blocks, slices for volumes.
struct Plane {
    // Width and height are in pixels, not blocks: a DXT level 5 pixels wide keeps 5 here and spans
    // two blocks.
    UINT width = 0;
    UINT height = 0;
    UINT depth = 1;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // A copy of the format's block layout, so offsets and fills need no table lookup.
    FormatLayout layout{};
    // Bytes per row of blocks, with no padding between rows. For DXT formats one such row covers
    // four pixel rows.
    size_t pitch = 0;
    // Rows of blocks in one slice, rounded up.
    size_t rows = 0;
    size_t slicePitch = 0;
    // Size of the whole plane over all slices, the amount Allocate asks for.
    size_t bytes = 0;
    // A plane takes one lock at a time. While this is set, FillPixels writes straight to memory
    // and the surface copies refuse the plane, so the pointer a caller holds stays current.
    bool locked = false;
    // Headless, targets are cleared and copied every frame and hardly ever read, so writes of one
    // pixel value are kept pending instead of written: a value that covers the whole plane
    // (`uniform`: `data` is not what the plane holds), then rectangles of one value each
    // (`fills`, applied in order over it). Everything that reads or writes `data` (a lock,
    // GetSurfaceMemory, a copy out of or into it that is not itself one value, a clear that keeps
    // some bits) takes it through Bytes, which writes them out first, so it sees what the writes
    // would have left. Only planes of one-pixel blocks (the formats a clear accepts) and one slice
    // ever hold pending writes.
    struct Fill {
        // Half-open and inside the plane. FillArea does no clipping, so whoever queues a rectangle
        // must have clipped or checked it.
        RECT area;
        // Sixteen bytes hold the widest pixel in the format table (128 bits). Only the first
        // layout.blockBytes of them mean anything.
        uint8_t pixel[16];
    };
    bool uniform = false;
    // Meaningful only while `uniform` is set. Materialize clears the flag and leaves these bytes
    // behind.
    uint8_t pixel[16] = {};
    // Later entries win where rectangles overlap, so the order must be kept when entries are
    // removed.
    std::vector<Fill> fills;

    // Zeroed memory (calloc: pages are only touched when written).
    bool Allocate() {
        // calloc may answer null for a size of zero, which would look like a failure, so at least
        // one byte is requested.
        m_memory.reset(static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)));
        return m_memory != nullptr;
    }
    // The memory as every write so far left it: what every reader and writer takes.
    uint8_t* Bytes();
    // The memory with nothing pending left, for a caller about to write every byte.
    uint8_t* Overwrite() {
        // Dropping the pending writes unapplied is right only when all the bytes are then
        // replaced. After a partial write, the rest would show contents from before the pending
        // clears.
        uniform = false;
        fills.clear();
        return m_memory.get();
    }
    // The memory as it is, pending writes not applied: only for writing them out.
    uint8_t* Unwritten() { return m_memory.get(); }

private:
    // Owning the bytes this way makes a Plane movable but not copyable. A move keeps the heap
    // address, so planes can be built in one vector and moved into a texture.
    std::unique_ptr<uint8_t[], FreeDeleter> m_memory;
};

// At most this many rectangles wait on one plane; one more writes them all out.
constexpr size_t kMaxPendingFills = 16;

// Writes the pending value and rectangles into the plane's memory.
void Materialize(Plane& plane);
// Exact equality is enough because areas are clipped to the plane, or checked against it, before
// they get here.
bool CoversPlane(const Plane& plane, const RECT& area) {
    return area.left == 0 && area.top == 0 && area.right == static_cast<LONG>(plane.width) &&
           area.bottom == static_cast<LONG>(plane.height);
}
// A rectangle contains itself, so clearing the same area again replaces its earlier pending entry
// instead of adding another.
bool Contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}
// Whether every pixel of the plane is `plane.pixel` (nothing but the whole value pending).
bool IsUniform(const Plane& plane) { return plane.uniform && plane.fills.empty(); }
// Makes every pixel of the plane `pixel` (layout.blockBytes bytes) without writing the memory.
void SetUniform(Plane& plane, const uint8_t* pixel) {
    // Pending rectangles can go because the new value lies over all of them. The old memory is
    // left stale until Materialize writes the value out.
    std::memcpy(plane.pixel, pixel, plane.layout.blockBytes);
    plane.uniform = true;
    plane.fills.clear();
}

// Sizes a plane; false when it would pass the resource limit.
bool SizePlane(Plane& plane, UINT width, UINT height, UINT depth, D3DFORMAT format, const FormatLayout& layout) {
    // The fields are filled in before the size is judged, so a plane refused here is already half
    // set up. The callers drop it without allocating.
    plane.width = width;
    plane.height = height;
    plane.depth = depth;
    plane.format = format;
    plane.layout = layout;
    // Rounds up so that a partial block at the edge gets a whole one. A 10 x 6 DXT1 level has 3 x
    // 2 blocks, a pitch of 24 and 48 bytes. Widening to size_t first keeps the sum out of 32-bit
    // arithmetic.
    const size_t blocksWide = (size_t{width} + layout.blockWidth - 1) / layout.blockWidth;
    plane.rows = (size_t{height} + layout.blockHeight - 1) / layout.blockHeight;
    plane.pitch = blocksWide * layout.blockBytes;
    plane.slicePitch = plane.pitch * plane.rows;
    plane.bytes = plane.slicePitch * depth;
    return plane.bytes <= kMaxResourceBytes;
}


// The default pool stands for video memory, so it reports a different code. The size limit and a
// failed allocation both answer through here.
HRESULT OutOfMemory(D3DPOOL pool) { return pool == D3DPOOL_DEFAULT ? D3DERR_OUTOFVIDEOMEMORY : E_OUTOFMEMORY; }

// The planes of a chain of `levels` levels from width x height x depth.
HRESULT BuildChain(std::vector<Plane>& planes, UINT width, UINT height, UINT depth, UINT levels, D3DFORMAT format,
                   const FormatLayout& layout, D3DPOOL pool) {
    // Running size of the chain. Each level may pass SizePlane alone while the sum passes the
    // limit, so both are checked.
    size_t total = 0;
    // The levels are built aside, so a failure leaves `planes` as it was. For a cube texture it
    // may already hold the faces made before.
    std::vector<Plane> made(levels);
    for (UINT level = 0; level < levels; ++level) {
        // Each level halves, rounding down, and stops at 1. An 8 x 2 texture gives 8 x 2, 4 x 1, 2
        // x 1 and 1 x 1.
        const UINT w = std::max<UINT>(1, width >> level);
        const UINT h = std::max<UINT>(1, height >> level);
        const UINT d = std::max<UINT>(1, depth >> level);
        if (!SizePlane(made[level], w, h, d, format, layout)) return OutOfMemory(pool);
        total += made[level].bytes;
        if (total > kMaxResourceBytes) return OutOfMemory(pool);
    }
    // Memory is requested only after all the sizes have passed, so an oversized chain allocates
    // nothing. When one allocation fails, `made` frees the others as it goes out of scope.
    for (Plane& plane : made) {
        if (!plane.Allocate()) return OutOfMemory(pool);
    }
    // Appends instead of replacing, because NewCubeTexture calls this once per face on the same
    // vector.
    for (Plane& plane : made) planes.push_back(std::move(plane));
    return D3D_OK;
}

// The byte offset of a rectangle's first block, after checking the rectangle lies in the plane
// and, for block formats, on block edges (or the plane's edge).
bool RectOffset(const Plane& plane, const RECT* rect, size_t* offset) {
    if (rect == nullptr) {
        *offset = 0;
        return true;
    }
    // Negative edges must be refused before the casts to unsigned below, which would turn them
    // into huge values. Empty and inverted rectangles fail here too.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom) return false;
    const auto right = static_cast<UINT>(rect->right);
    const auto bottom = static_cast<UINT>(rect->bottom);
    if (right > plane.width || bottom > plane.height) return false;
    const auto left = static_cast<UINT>(rect->left);
    const auto top = static_cast<UINT>(rect->top);
    const FormatLayout& layout = plane.layout;
    // The left and top edges must start a block, with no exception. The right and bottom edges may
    // also stop at the plane's own edge: in a DXT level 10 pixels wide, right = 10 passes and
    // right = 9 does not.
    if (left % layout.blockWidth != 0 || top % layout.blockHeight != 0) return false;
    if (right % layout.blockWidth != 0 && right != plane.width) return false;
    if (bottom % layout.blockHeight != 0 && bottom != plane.height) return false;
    *offset = (top / layout.blockHeight) * plane.pitch + (left / layout.blockWidth) * layout.blockBytes;
    // With a DXT1 plane 16 pixels wide (pitch 32), a rectangle starting at (4, 4) gives 1 * 32 + 1
    // * 8 = 40.
    return true;
}

// Discarding the contents and only reading them contradict each other, so that pair is refused.
// Other flags pass unexamined, and none of them changes what a lock does.
bool LockFlagsValid(DWORD flags) {
    return (flags & (D3DLOCK_DISCARD | D3DLOCK_READONLY)) != (D3DLOCK_DISCARD | D3DLOCK_READONLY);
}

HRESULT LockPlaneRect(Plane& plane, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // A second lock on a plane fails until the first is undone, whatever rectangles the two ask
    // for.
    if (locked == nullptr || plane.locked || !LockFlagsValid(flags)) return D3DERR_INVALIDCALL;
    size_t offset = 0;
    // The rectangle is checked before the plane is marked, so a refused lock leaves nothing to
    // unlock.
    if (!RectOffset(plane, rect, &offset)) return D3DERR_INVALIDCALL;
    plane.locked = true;
    locked->Pitch = static_cast<INT>(plane.pitch);
    // Bytes writes out pending clears and copies first, so the caller sees their result. The
    // pointer leads into the plane's own memory, and nothing can become pending behind it while
    // the plane is locked.
    locked->pBits = plane.Bytes() + offset;
    return D3D_OK;
}

// Needs no copy back, since the lock handed out the plane's own memory. An unlock without a lock
// fails.
HRESULT UnlockPlane(Plane& plane) {
    if (!plane.locked) return D3DERR_INVALIDCALL;
    plane.locked = false;
    return D3D_OK;
}

// ---- Formats.

struct FormatRow {
    // The key of the row; FindFormat compares nothing else.
    D3DFORMAT format;
    uint32_t bitsPerPixel;  // 0: block format (see below)
    bool depth;
    bool renderTarget;  // a colour format a target may have (ClearSurface can encode it)
};

// A format missing here cannot be used for a texture or surface, and the index formats are left
// out on purpose of NewIndexBuffer's own check. A row marked renderTarget needs a matching case in
// EncodeColor, or a clear of such a target answers D3DERR_INVALIDCALL.
constexpr FormatRow kFormats[] = {
    {D3DFMT_R8G8B8, 24, false, false},         {D3DFMT_A8R8G8B8, 32, false, true},
    {D3DFMT_X8R8G8B8, 32, false, true},        {D3DFMT_R5G6B5, 16, false, true},
    {D3DFMT_X1R5G5B5, 16, false, true},        {D3DFMT_A1R5G5B5, 16, false, true},
    {D3DFMT_A4R4G4B4, 16, false, true},        {D3DFMT_A8, 8, false, true},
    {D3DFMT_X4R4G4B4, 16, false, true},        {D3DFMT_A2B10G10R10, 32, false, true},
    {D3DFMT_A8B8G8R8, 32, false, true},        {D3DFMT_X8B8G8R8, 32, false, true},
    {D3DFMT_G16R16, 32, false, true},          {D3DFMT_A2R10G10B10, 32, false, true},
    {D3DFMT_A16B16G16R16, 64, false, true},    {D3DFMT_L8, 8, false, false},
    {D3DFMT_A8L8, 16, false, false},           {D3DFMT_V8U8, 16, false, false},
    {D3DFMT_L6V5U5, 16, false, false},         {D3DFMT_X8L8V8U8, 32, false, false},
    {D3DFMT_Q8W8V8U8, 32, false, false},       {D3DFMT_V16U16, 32, false, false},
    {D3DFMT_A2W10V10U10, 32, false, false},    {D3DFMT_D32, 32, true, false},
    {D3DFMT_D24S8, 32, true, false},           {D3DFMT_D24X8, 32, true, false},
    {D3DFMT_D16, 16, true, false},             {D3DFMT_L16, 16, false, false},
    {D3DFMT_D24FS8, 32, true, false},          {D3DFMT_Q16W16V16U16, 64, false, false},
    {D3DFMT_R16F, 16, false, true},            {D3DFMT_G16R16F, 32, false, true},
    {D3DFMT_A16B16G16R16F, 64, false, true},   {D3DFMT_R32F, 32, false, true},
    {D3DFMT_G32R32F, 64, false, true},         {D3DFMT_A32B32G32R32F, 128, false, true},
    {D3DFMT_DXT1, 0, false, false},            {D3DFMT_DXT2, 0, false, false},
    {D3DFMT_DXT3, 0, false, false},            {D3DFMT_DXT4, 0, false, false},
    {D3DFMT_DXT5, 0, false, false},
};

// Null means the layer does not support the format. The table is short, so a linear search does.
const FormatRow* FindFormat(D3DFORMAT format) {
    for (const FormatRow& row : kFormats) {
        if (row.format == format) return &row;
    }
    return nullptr;
}

bool IsRenderTargetFormat(D3DFORMAT format) {
    const FormatRow* row = FindFormat(format);
    return row != nullptr && row->renderTarget;
}

// False for a format outside the table too, so a caller that needs a supported format must check
// that separately, as GetFormatLayout does.
bool IsDepthFormat(D3DFORMAT format) {
    const FormatRow* row = FindFormat(format);
    return row != nullptr && row->depth;
}

// The pools are numbered without gaps from D3DPOOL_DEFAULT (0) to D3DPOOL_SCRATCH (3), so one
// comparison covers them.
bool ValidPool(D3DPOOL pool) { return pool <= D3DPOOL_SCRATCH; }

// The usage and pool rules every texture kind shares; `volume` refuses target usages.
HRESULT CheckTextureUsage(DWORD usage, D3DFORMAT format, D3DPOOL pool, bool volume) {
    // Any other usage bit is refused. That includes D3DUSAGE_WRITEONLY, which the buffers accept.
    constexpr DWORD kKnown = D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP;
    if ((usage & ~kKnown) != 0 || !ValidPool(pool)) return D3DERR_INVALIDCALL;
    const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    const bool depth = (usage & D3DUSAGE_DEPTHSTENCIL) != 0;
    const bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
    if (target && depth) return D3DERR_INVALIDCALL;
    // Target and depth textures exist only as non-dynamic default-pool textures and never as
    // volumes.
    if ((target || depth) && (volume || dynamic || pool != D3DPOOL_DEFAULT)) return D3DERR_INVALIDCALL;
    if (target && !IsRenderTargetFormat(format)) return D3DERR_INVALIDCALL;
    // Works in both directions: a depth format needs depth-stencil usage, and that usage needs a
    // depth format.
    if (IsDepthFormat(format) != depth) return D3DERR_INVALIDCALL;
    if (dynamic && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// ---- Objects.

// What every object of the layer carries: its kind, pool, link to its device (registered with
// the device's registry, no reference held) and serial, and its reference count.
class ObjectCore {
public:
    // `registry` may be null for an object made without a device. GetDevice then fails from the
    // start.
    ObjectCore(uint32_t kind, D3DPOOL pool, std::shared_ptr<DeviceRegistry> registry)
        : m_kind(kind), m_pool(pool), m_registry(std::move(registry)) {
        // Registers the address of m_link, which is why the object must not be copied or moved
        // afterwards. If the device has already gone, Add leaves the link null.
        if (m_registry) m_registry->Add(&m_link);
    }
    // Virtual because each class of the layer derives from this one and adds its own members.
    virtual ~ObjectCore() {
        // Self-counted objects reach this with their count still standing. A level surface has
        // normally given its count back in Release already, and m_counted keeps it from being
        // subtracted twice.
        if (m_counted) Uncount();
        // Must happen before the link's memory goes. ReleaseDevice writes null through the
        // registered pointers and would otherwise write into a freed object.
        if (m_registry) m_registry->Remove(&m_link);
    }
    ObjectCore(const ObjectCore&) = delete;
    ObjectCore& operator=(const ObjectCore&) = delete;

    // Counts the object in the layer's live objects (once).
    void Count() {
        // Makes a repeated call harmless. The counts rise once until Uncount lowers them again.
        if (m_counted) return;
        m_counted = true;
        const uint32_t serial = plat::d3d9::internal::NoteCreated(m_kind, m_pool);
        // The first serial is kept for life. A level surface handed out again counts as newly
        // created in the totals, yet the call log goes on naming it by the same number.
        if (m_serial == 0) m_serial = serial;
        if (BlocksReset()) NoteBlocking(1);
    }
    // Mirrors Count, and returns at once when the object is not counted.
    void Uncount() {
        if (!m_counted) return;
        m_counted = false;
        plat::d3d9::internal::NoteReleased(m_kind, m_pool);
        if (BlocksReset()) NoteBlocking(-1);
    }

    // Resets the whole structure, so an override must call this first and add its own fields
    // afterwards.
    virtual void Describe(ObjectInfo* info) {
        *info = ObjectInfo{};
        info->kind = m_kind;
        info->pool = m_pool;
        // The pointer carries no reference, so it is good for comparing and not for keeping.
        info->device = m_registry ? m_registry->PeekDevice(m_link) : nullptr;
        info->serial = m_serial;
        info->format = D3DFMT_UNKNOWN;
        info->implicit = m_implicit;
        // A snapshot: another thread may change the count right after it is read.
        info->references = m_references.load();
    }

    // The device while it lives, with one more reference; null and D3DERR_INVALIDCALL once it
    // has gone (or for an object made without one).
    HRESULT DeviceOut(IDirect3DDevice9** device) {
        // With a null out pointer nothing is acquired, so no reference can leak.
        if (device == nullptr) return D3DERR_INVALIDCALL;
        *device = m_registry ? m_registry->AcquireDevice(m_link) : nullptr;
        // AcquireDevice adds the reference under the registry's mutex, so a device on its way out
        // is never answered. On failure the caller's pointer has already been set to null.
        return *device != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    }

    uint32_t Kind() const { return m_kind; }
    uint32_t Serial() const { return m_serial; }
    D3DPOOL Pool() const { return m_pool; }
    const std::shared_ptr<DeviceRegistry>& Registry() const { return m_registry; }

protected:
    // Queries live in video memory like default-pool resources and are lost with the device.
    bool BlocksReset() const {
        // Vertex declarations carry D3DPOOL_DEFAULT as well, but this test leaves them out, so a
        // live declaration does not hold up a device reset.
        const bool resourceOrQuery =
            m_kind < plat::d3d9::testing::kKindVertexDeclaration || m_kind == plat::d3d9::testing::kKindQuery;
        return resourceOrQuery && m_pool == D3DPOOL_DEFAULT && !m_implicit;
    }

    uint32_t m_kind;
    D3DPOOL m_pool;
    std::shared_ptr<DeviceRegistry> m_registry;
    // Registered by address; the device pointer inside is read and written through the registry,
    // under its mutex.
    DeviceLink m_link;
    // Must be set before Count runs, because BlocksReset reads it there and again in Uncount.
    bool m_implicit = false;
    bool m_counted = false;
    // Zero means never counted, since serials start at 1.
    uint32_t m_serial = 0;
    // Starts at 1 for whoever created the object. Level surfaces set it to 0 in their constructor,
    // because no caller holds them yet.
    std::atomic<ULONG> m_references{1};
};

// AddRef/Release for objects that own themselves.
#define D3D9RESOURCES_SELF_COUNTED                            \
    ULONG AddRef() override { return ++m_references; }        \
    ULONG Release() override {                                \
        const ULONG left = --m_references;                    \
        if (left == 0) delete this;                           \
        return left;                                          \
    }

// The layer's tag: every object answers the layer's own interface id with its core, without a
// reference, so the layer knows its objects (and their kinds) without run-time type information.
#define D3D9RESOURCES_TAGGED(Interface)                                                   \
    HRESULT QueryInterface(REFIID iid, void** object) override {                          \
        if (object != nullptr && iid == plat::d3d9::internal::kLayerObjectInterface) {    \
            *object = static_cast<ObjectCore*>(this);                                     \
            return S_OK;                                                                  \
        }                                                                                 \
        return Interface::QueryInterface(iid, object);                                    \
    }

// A surface: stand-alone (owns its plane) or a level of a texture (borrows the texture's plane
// and, while handed out, holds one reference to the texture).
class HeadlessSurface final : public IDirect3DSurface9, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(IDirect3DSurface9)
    // Stand-alone.
    HeadlessSurface(std::shared_ptr<DeviceRegistry> registry, SurfaceRole role, D3DPOOL pool, DWORD usage,
                    D3DMULTISAMPLE_TYPE ms, DWORD quality, bool lockable, Plane plane)
        : ObjectCore(D3DRTYPE_SURFACE, pool, std::move(registry)),
          m_owned(std::make_unique<Plane>(std::move(plane))),
          m_plane(m_owned.get()),
          m_usage(usage),
          m_multiSample(ms),
          m_quality(quality),
          m_lockable(lockable && ms == D3DMULTISAMPLE_NONE) {
        // Has to come before Count. Otherwise the back buffer and the automatic depth surface
        // would be counted as resources that block a reset.
        m_implicit = role == SurfaceRole::ImplicitBackBuffer || role == SurfaceRole::ImplicitDepthStencil;
        Count();
    }
    // A level of `container`: made with no references, counted while handed out. `handOut` is the
    // container's mutex that orders hand-outs against the release of the last reference.
    HeadlessSurface(IUnknown* container, std::shared_ptr<DeviceRegistry> registry, D3DPOOL pool, DWORD usage,
                    bool lockable, Plane* plane, std::mutex* handOut)
        : ObjectCore(D3DRTYPE_SURFACE, pool, std::move(registry)),
          m_container(container),
          m_handOut(handOut),
          m_plane(plane),
          m_usage(usage),
          m_multiSample(D3DMULTISAMPLE_NONE),
          m_quality(0),
          m_lockable(lockable) {
        // Undoes the base class's first reference. HandOut relies on seeing 0 to know that the
        // level is going out to a caller.
        m_references = 0;
    }
    ~HeadlessSurface() override = default;

    // A level surface given to a caller: one reference, which holds the texture. Runs under the
    // hand-out mutex.
    void HandOut() {
        // The step from 0 to 1 takes the reference on the texture and counts the surface. Further
        // hand-outs only raise the number, so however many references callers hold on a level, it
        // holds one on its texture.
        if (m_references++ == 0) {
            m_container->AddRef();
            Count();
        }
    }

    // Needs no mutex: a caller that may call this already holds a reference, so the count is not
    // at zero and no hand-out can be racing for the first one.
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // No container means a stand-alone surface, which deletes itself like the other objects.
        if (m_container == nullptr) {
            const ULONG left = --m_references;
            if (left == 0) delete this;
            return left;
        }
        // The last reference of a level goes under the hand-out mutex, so a hand-out on another
        // thread sees either the level still handed out or fully given back, and the live count
        // follows.
        ULONG left = 0;
        {
            // Orders this against SurfaceSet::Surface, which calls HandOut under the same mutex.
            std::lock_guard<std::mutex> lock(*m_handOut);
            left = --m_references;
            // Stays inside the lock. If a new hand-out came between the decrement and this call,
            // its Count would find m_counted still set and do nothing, and this call would then
            // remove a surface that is in use.
            if (left == 0) Uncount();
        }
        // The texture owns this object (and the mutex) and may go with the reference dropped here.
        if (left == 0) m_container->Release();
        // Answers from the local copy. The texture's Release may have destroyed this surface with
        // it, so no member may be touched from here on.
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
        // The description is read from the plane, so a level reports its own size and not the
        // texture's.
        if (desc == nullptr) return D3DERR_INVALIDCALL;
        *desc = D3DSURFACE_DESC{m_plane->format, D3DRTYPE_SURFACE, m_usage, m_pool, m_multiSample, m_quality,
                                m_plane->width, m_plane->height};
        return D3D_OK;
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
        // Refuses unlockable targets, all depth surfaces, multisampled surfaces, and levels of
        // textures that do not lock.
        if (!m_lockable) return D3DERR_INVALIDCALL;
        return LockPlaneRect(*m_plane, locked, rect, flags);
    }
    // Needs no m_lockable test: a plane that cannot be locked is never marked locked, so
    // UnlockPlane refuses it.
    HRESULT UnlockRect() override { return UnlockPlane(*m_plane); }

    void Describe(ObjectInfo* info) override {
        ObjectCore::Describe(info);
        info->usage = m_usage;
        info->format = m_plane->format;
        info->width = m_plane->width;
        info->height = m_plane->height;
        info->depth = 1;
        info->levels = 1;
    }

    // Hands out the plane without applying pending writes. To read or change pixels, go through
    // Plane::Bytes or the fill functions.
    Plane& Memory() { return *m_plane; }
    DWORD Usage() const { return m_usage; }
    D3DMULTISAMPLE_TYPE MultiSample() const { return m_multiSample; }
    bool IsLevel() const { return m_container != nullptr; }

private:
    // Null for a stand-alone surface. A level holds a reference on it only while handed out; an
    // idle level must not, or the texture would keep itself alive.
    IUnknown* m_container = nullptr;
    // Belongs to the texture's SurfaceSet and is shared by all its levels. Null for a stand-alone
    // surface.
    std::mutex* m_handOut = nullptr;
    // Declared before m_plane because members are initialised in this order, and the stand-alone
    // constructor takes m_plane from it.
    std::unique_ptr<Plane> m_owned;
    // The plane in use: m_owned's, or an element of the texture's plane vector.
    Plane* m_plane;
    DWORD m_usage;
    D3DMULTISAMPLE_TYPE m_multiSample;
    DWORD m_quality;
    bool m_lockable;
};

// Whether a texture's levels lock: never for target usages, in the default pool only when dynamic.
bool TextureLockable(DWORD usage, D3DPOOL pool) {
    // Target usages come first: they are confined to the default pool, where the pool rule alone
    // would also look at the dynamic flag.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0) return false;
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
}

// The planes and level surfaces of 2D and cube textures (faces one after another).
class SurfaceSet {
public:
    // Must not grow or shrink once a surface has been made, because each surface keeps a pointer
    // to its element here.
    std::vector<Plane> planes;
    // A surface stays until the texture goes, so asking for the same level twice answers the same
    // pointer.
    std::vector<std::unique_ptr<HeadlessSurface>> surfaces;  // made on first request

    HRESULT Surface(IUnknown* container, const std::shared_ptr<DeviceRegistry>& registry, D3DPOOL pool,
                    DWORD usage, size_t index, IDirect3DSurface9** out) {
        if (out == nullptr) return D3DERR_INVALIDCALL;
        *out = nullptr;
        // The caller's pointer is already null at this point, so a bad index leaves no stale
        // surface behind.
        if (index >= planes.size()) return D3DERR_INVALIDCALL;
        // Covers both the creation and the hand-out. Two threads asking for one level get the same
        // surface, and neither meets a release halfway through.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Sizes the list on the first request. Textures whose levels are never asked for build no
        // surfaces.
        if (surfaces.size() != planes.size()) surfaces.resize(planes.size());
        if (!surfaces[index]) {
            surfaces[index] = std::make_unique<HeadlessSurface>(
                container, registry, pool, usage, TextureLockable(usage, pool), &planes[index], &m_mutex);
        }
        // Takes the caller's reference. Until this runs, a newly made surface has none and is not
        // counted.
        surfaces[index]->HandOut();
        *out = surfaces[index].get();
        return D3D_OK;
    }

private:
    // Every level surface keeps a pointer to this and locks it for its last release.
    std::mutex m_mutex;
};

// What a texture answers for a level without building a surface. The sample type is fixed to none,
// since textures are never multisampled here.
D3DSURFACE_DESC LevelDesc(const Plane& plane, DWORD usage, D3DPOOL pool) {
    return D3DSURFACE_DESC{plane.format, D3DRTYPE_SURFACE, usage, pool, D3DMULTISAMPLE_NONE, 0, plane.width,
                           plane.height};
}

// A texture owns its planes and the surfaces made for its levels. A level in a caller's hands
// holds a reference on the texture, so the texture can outlive the caller's own last reference to
// it.
class HeadlessTexture final : public IDirect3DTexture9, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(IDirect3DTexture9)
    HeadlessTexture(std::shared_ptr<DeviceRegistry> registry, D3DPOOL pool, DWORD usage,
                    std::vector<Plane> planes)
        : ObjectCore(D3DRTYPE_TEXTURE, pool, std::move(registry)), m_usage(usage) {
        // The planes go in before any level can be requested, so their addresses are final.
        m_set.planes = std::move(planes);
        Count();
    }
    // The counting deletes the object at zero from inside the class, which is what lets the
    // destructor be private.
    D3D9RESOURCES_SELF_COUNTED
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_set.planes.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        // Levels run from 0 to the plane count less one; there is one plane per level.
        if (desc == nullptr || level >= m_set.planes.size()) return D3DERR_INVALIDCALL;
        *desc = LevelDesc(m_set.planes[level], m_usage, m_pool);
        return D3D_OK;
    }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override {
        // The texture passes itself as the container, which is what the level's first hand-out
        // adds a reference to.
        return m_set.Surface(this, m_registry, m_pool, m_usage, level, surface);
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
        // Lockability follows from usage and pool, so it is the same for every level.
        if (level >= m_set.planes.size() || !TextureLockable(m_usage, m_pool)) return D3DERR_INVALIDCALL;
        // Locks the same plane a level's surface would, so a lock through one route blocks the
        // other until it is undone.
        return LockPlaneRect(m_set.planes[level], locked, rect, flags);
    }
    HRESULT UnlockRect(UINT level) override {
        if (level >= m_set.planes.size()) return D3DERR_INVALIDCALL;
        return UnlockPlane(m_set.planes[level]);
    }
    void Describe(ObjectInfo* info) override {
        ObjectCore::Describe(info);
        info->usage = m_usage;
        // Element 0 always exists, because the factory never builds a chain of fewer than one
        // level.
        info->format = m_set.planes[0].format;
        info->width = m_set.planes[0].width;
        info->height = m_set.planes[0].height;
        info->depth = 1;
        info->levels = static_cast<UINT>(m_set.planes.size());
    }

private:
    ~HeadlessTexture() override = default;
    DWORD m_usage;
    SurfaceSet m_set;
};

// A cube texture keeps the planes of its six faces in one list, each face's whole chain after the
// last. The levels of one face number m_levels.
class HeadlessCubeTexture final : public IDirect3DCubeTexture9, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(IDirect3DCubeTexture9)
    HeadlessCubeTexture(std::shared_ptr<DeviceRegistry> registry, D3DPOOL pool, DWORD usage, UINT levels,
                        std::vector<Plane> planes)
        : ObjectCore(D3DRTYPE_CUBETEXTURE, pool, std::move(registry)), m_usage(usage), m_levels(levels) {
        m_set.planes = std::move(planes);
        Count();
    }
    D3D9RESOURCES_SELF_COUNTED
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    // Levels per face; the plane list is six times as long.
    DWORD GetLevelCount() override { return m_levels; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        if (desc == nullptr || level >= m_levels) return D3DERR_INVALIDCALL;
        *desc = LevelDesc(m_set.planes[level], m_usage, m_pool);
        return D3D_OK;
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override {
        // Checked here because a level past the end would otherwise index into the next face.
        // SurfaceSet::Surface is not reached in this case, so the out pointer has to be nulled by
        // hand.
        if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= m_levels) {
            if (surface != nullptr) *surface = nullptr;
            return D3DERR_INVALIDCALL;
        }
        return m_set.Surface(this, m_registry, m_pool, m_usage, Index(face, level), surface);
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override {
        if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= m_levels || !TextureLockable(m_usage, m_pool)) {
            return D3DERR_INVALIDCALL;
        }
        // Faces lock independently, since each level of each face has its own plane.
        return LockPlaneRect(m_set.planes[Index(face, level)], locked, rect, flags);
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override {
        if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= m_levels) return D3DERR_INVALIDCALL;
        return UnlockPlane(m_set.planes[Index(face, level)]);
    }
    void Describe(ObjectInfo* info) override {
        ObjectCore::Describe(info);
        info->usage = m_usage;
        info->format = m_set.planes[0].format;
        info->width = m_set.planes[0].width;
        info->height = m_set.planes[0].height;
        info->depth = 1;
        info->levels = m_levels;
    }

private:
    ~HeadlessCubeTexture() override = default;
    // With 3 levels per face, face 2 at level 1 is plane 2 * 3 + 1 = 7. NewCubeTexture must append
    // the planes in this same order.
    size_t Index(D3DCUBEMAP_FACES face, UINT level) const { return size_t{face} * m_levels + level; }
    DWORD m_usage;
    UINT m_levels;
    SurfaceSet m_set;
};

// A volume texture keeps one plane per level, and each plane holds all the slices of that level.
// It hands out no level surfaces, so it has no SurfaceSet.
class HeadlessVolumeTexture final : public IDirect3DVolumeTexture9, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(IDirect3DVolumeTexture9)
    HeadlessVolumeTexture(std::shared_ptr<DeviceRegistry> registry, D3DPOOL pool, DWORD usage,
                          std::vector<Plane> planes)
        : ObjectCore(D3DRTYPE_VOLUMETEXTURE, pool, std::move(registry)),
          m_usage(usage),
          m_planes(std::move(planes)) {
        Count();
    }
    D3D9RESOURCES_SELF_COUNTED
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_planes.size()); }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override {
        if (desc == nullptr || level >= m_planes.size()) return D3DERR_INVALIDCALL;
        const Plane& plane = m_planes[level];
        *desc = D3DVOLUME_DESC{plane.format, D3DRTYPE_VOLUME, m_usage, m_pool, plane.width, plane.height, plane.depth};
        return D3D_OK;
    }
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override {
        if (locked == nullptr || level >= m_planes.size() || !TextureLockable(m_usage, m_pool)) {
            return D3DERR_INVALIDCALL;
        }
        Plane& plane = m_planes[level];
        // Refused before anything is marked, as in LockPlaneRect.
        if (plane.locked || !LockFlagsValid(flags)) return D3DERR_INVALIDCALL;
        size_t offset = 0;
        if (box != nullptr) {
            // RectOffset knows only width and height, so the slice range is checked here. Back is
            // exclusive, like right and bottom.
            if (box->Front >= box->Back || box->Back > plane.depth) return D3DERR_INVALIDCALL;
            // A box has unsigned edges and a RECT signed ones. Anything above INT32_MAX would turn
            // negative in the conversion.
            if (box->Left > static_cast<UINT>(INT32_MAX) || box->Top > static_cast<UINT>(INT32_MAX) ||
                box->Right > static_cast<UINT>(INT32_MAX) || box->Bottom > static_cast<UINT>(INT32_MAX)) {
                return D3DERR_INVALIDCALL;
            }
            const RECT rect{static_cast<LONG>(box->Left), static_cast<LONG>(box->Top), static_cast<LONG>(box->Right),
                            static_cast<LONG>(box->Bottom)};
            if (!RectOffset(plane, &rect, &offset)) return D3DERR_INVALIDCALL;
            // Adds the slices in front of the box. With a slice pitch of 256, a box starting at
            // slice 3 begins 768 bytes further on.
            offset += size_t{box->Front} * plane.slicePitch;
        }
        plane.locked = true;
        locked->RowPitch = static_cast<INT>(plane.pitch);
        locked->SlicePitch = static_cast<INT>(plane.slicePitch);
        // Clears and surface copies work on surfaces, which a volume does not have, so nothing is
        // ever pending here.
        locked->pBits = plane.Bytes() + offset;
        return D3D_OK;
    }
    HRESULT UnlockBox(UINT level) override {
        if (level >= m_planes.size()) return D3DERR_INVALIDCALL;
        return UnlockPlane(m_planes[level]);
    }
    void Describe(ObjectInfo* info) override {
        ObjectCore::Describe(info);
        info->usage = m_usage;
        info->format = m_planes[0].format;
        info->width = m_planes[0].width;
        info->height = m_planes[0].height;
        info->depth = m_planes[0].depth;
        info->levels = static_cast<UINT>(m_planes.size());
    }

private:
    ~HeadlessVolumeTexture() override = default;
    DWORD m_usage;
    std::vector<Plane> m_planes;
};

// Bytes of a vertex or index buffer. Locks nest, as callers that fill a buffer in parts expect.
struct BufferStore {
    // Allocated once at creation and never resized, so pointers from Lock and GetBufferMemory hold
    // as long as the buffer does.
    std::unique_ptr<uint8_t[], FreeDeleter> data;
    UINT length = 0;
    // Number of locks not yet undone. Only the number is kept, not the ranges, so locks may
    // overlap.
    int32_t locks = 0;

    HRESULT Lock(UINT offset, UINT size, void** out, DWORD flags) {
        if (out == nullptr) return D3DERR_INVALIDCALL;
        *out = nullptr;
        // The out pointer is already null here, so a refused lock never leaves the caller an old
        // address.
        if (!LockFlagsValid(flags)) return D3DERR_INVALIDCALL;
        // Size 0 locks from the offset to the end.
        if (offset > length || (size != 0 && size > length - offset)) return D3DERR_INVALIDCALL;
        // Size 0 means the rest of the buffer, and at the very end there is no rest. The check
        // before this one compares the size with length - offset instead of adding offset and
        // size, so large values cannot wrap around.
        if (size == 0 && offset == length && length != 0) return D3DERR_INVALIDCALL;
        ++locks;
        *out = data.get() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() {
        // One unlock per lock; one too many fails and leaves the count at zero.
        if (locks == 0) return D3DERR_INVALIDCALL;
        --locks;
        return D3D_OK;
    }
};

HRESULT CheckBuffer(UINT length, DWORD usage, D3DPOOL pool) {
    // Usages a buffer may have. The target and mipmap usages that textures accept are refused.
    constexpr DWORD kKnown = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
    if (length == 0 || length > kMaxResourceBytes || (usage & ~kKnown) != 0) return D3DERR_INVALIDCALL;
    // The scratch pool is refused for buffers, although textures and plain surfaces may live
    // there.
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Checks a buffer's creation arguments and gives store its zeroed bytes.
HRESULT MakeBufferStore(UINT length, DWORD usage, D3DPOOL pool, BufferStore& store) {
    // Must come first: it refuses a length of zero, so a null from calloc below can only mean that
    // memory ran out.
    if (const HRESULT checked = CheckBuffer(length, usage, pool); FAILED(checked)) return checked;
    store.length = length;
    store.data.reset(static_cast<uint8_t*>(std::calloc(length, 1)));
    return store.data ? D3D_OK : OutOfMemory(pool);
}

// Vertex and index buffers differ only in their description: an index buffer has a format, a
// vertex buffer a vertex format code.
template <class Interface, D3DRESOURCETYPE kType>
class HeadlessBuffer final : public Interface, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(Interface)
    HeadlessBuffer(std::shared_ptr<DeviceRegistry> registry, D3DPOOL pool, DWORD usage, D3DFORMAT format, DWORD fvf,
                   BufferStore store)
        : ObjectCore(kType, pool, std::move(registry)),
          m_usage(usage),
          m_format(format),
          m_fvf(fvf),
          m_store(std::move(store)) {
        Count();
    }
    D3D9RESOURCES_SELF_COUNTED
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DRESOURCETYPE GetType() override { return kType; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return m_store.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_store.Unlock(); }
    template <class Desc>
    HRESULT FillDescription(Desc* desc) const {
        if (desc == nullptr) return D3DERR_INVALIDCALL;
        // The vertex description takes one value more, the format code, than D3DINDEXBUFFER_DESC
        // has room for. The unused branch must therefore be discarded at compile time and not
        // merely skipped.
        if constexpr (kType == D3DRTYPE_VERTEXBUFFER) {
            *desc = Desc{D3DFMT_UNKNOWN, kType, m_usage, m_pool, m_store.length, m_fvf};
        } else {
            *desc = Desc{m_format, kType, m_usage, m_pool, m_store.length};
        }
        return D3D_OK;
    }
    HRESULT GetDesc(typename std::conditional<kType == D3DRTYPE_VERTEXBUFFER, D3DVERTEXBUFFER_DESC,
                                              D3DINDEXBUFFER_DESC>::type* desc) override {
        return FillDescription(desc);
    }
    void Describe(ObjectInfo* info) override {
        ObjectCore::Describe(info);
        info->usage = m_usage;
        // A vertex buffer keeps the D3DFMT_UNKNOWN that the base class filled in.
        if (kType == D3DRTYPE_INDEXBUFFER) info->format = m_format;
        // Buffers have no width, so this field carries the size in bytes. The height stays 0.
        info->width = m_store.length;
    }
    const BufferStore& Store() const { return m_store; }

private:
    ~HeadlessBuffer() override = default;
    DWORD m_usage;
    D3DFORMAT m_format;
    DWORD m_fvf;
    BufferStore m_store;
};
using HeadlessVertexBuffer = HeadlessBuffer<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER>;
using HeadlessIndexBuffer = HeadlessBuffer<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER>;

class HeadlessVertexDeclaration final : public IDirect3DVertexDeclaration9, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(IDirect3DVertexDeclaration9)
    HeadlessVertexDeclaration(std::shared_ptr<DeviceRegistry> registry,
                              std::vector<D3DVERTEXELEMENT9> elements)
        : ObjectCore(plat::d3d9::testing::kKindVertexDeclaration, D3DPOOL_DEFAULT, std::move(registry)),
          m_elements(std::move(elements)) {
        Count();
    }
    D3D9RESOURCES_SELF_COUNTED
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override {
        if (count == nullptr) return D3DERR_INVALIDCALL;
        // Includes the end element, which is not stored but written back for the caller.
        const auto total = static_cast<UINT>(m_elements.size() + 1);
        // A null array only asks how many elements there are, so a caller can size its array
        // first.
        if (elements != nullptr) {
            // The caller's array holds *count elements when it says so; never write past it.
            if (*count != 0 && *count < total) return D3DERR_INVALIDCALL;
            std::copy(m_elements.begin(), m_elements.end(), elements);
            // Puts back the terminator that NewVertexDeclaration left out, so the array can be
            // used to create the same declaration again.
            elements[m_elements.size()] = D3DDECL_END();
        }
        *count = total;
        return D3D_OK;
    }
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return m_elements; }

private:
    ~HeadlessVertexDeclaration() override = default;
    std::vector<D3DVERTEXELEMENT9> m_elements;  // without the end element
};

// A query answered from the layer's record of progress: its answer is fixed at the END and is
// ready once enough presents have followed it. Pending answers need the device loss state and the
// present serial, read under the layer's lock.
class HeadlessQuery final : public IDirect3DQuery9, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(IDirect3DQuery9)
    HeadlessQuery(std::shared_ptr<DeviceRegistry> registry, D3DQUERYTYPE type)
        : ObjectCore(plat::d3d9::testing::kKindQuery, D3DPOOL_DEFAULT, std::move(registry)), m_type(type) {
        Count();
    }
    D3D9RESOURCES_SELF_COUNTED
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    D3DQUERYTYPE GetType() override { return m_type; }
    DWORD GetDataSize() override { return DataSize(m_type); }

    HRESULT Issue(DWORD issueFlags) override {
        // Gone takes the registry's mutex and lets go of it before the layer's lock is taken, so
        // the two are never held together.
        if (Gone()) return D3DERR_INVALIDCALL;
        plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
        if (issueFlags == D3DISSUE_BEGIN) {
            // Of the supported types only occlusion measures a span; the others take just an END.
            if (m_type != D3DQUERYTYPE_OCCLUSION) return D3DERR_INVALIDCALL;
            std::lock_guard<std::mutex> lock(state.mutex);
            m_open = true;
            // Remembers the running total, which END subtracts. A second BEGIN before the END
            // restarts the span from here.
            m_beginVertices = state.verticesDrawn;
            ++state.queryCounters.begins;
            return D3D_OK;
        }
        if (issueFlags != D3DISSUE_END) return D3DERR_INVALIDCALL;
        // The clock is read outside the layer's lock: it may be a test's, with locks of its own.
        const uint64_t now = m_type == D3DQUERYTYPE_TIMESTAMP ? Microseconds() : 0;
        std::lock_guard<std::mutex> lock(state.mutex);
        // The answer is fixed now. Draws and time after the END do not change it, even though it
        // is read later.
        switch (m_type) {
            case D3DQUERYTYPE_EVENT: m_answer = 1; break;
            case D3DQUERYTYPE_TIMESTAMP: m_answer = now; break;
            case D3DQUERYTYPE_TIMESTAMPFREQ: m_answer = kTimestampFrequency; break;
            default: {
                // An END without a BEGIN closes an empty span.
                const uint64_t begin = m_open ? m_beginVertices : state.verticesDrawn;
                // If the total stood at 300 at BEGIN and stands at 1200 now, the answer is 900.
                // Without a BEGIN both sides are equal and the answer is 0.
                const uint64_t drawn = state.verticesDrawn - begin;
                // A configured pixel count replaces the measured one. Otherwise the number is
                // capped at 32 bits, because GetData hands out four bytes for this type and would
                // cut off the upper part.
                m_answer = state.occlusionPixels.has_value() ? *state.occlusionPixels
                                                             : std::min<uint64_t>(drawn, 0xFFFFFFFFu);
                break;
            }
        }
        // Occlusion queries have their own delay. The timestamp types share the one for events.
        const uint32_t latency = m_type == D3DQUERYTYPE_OCCLUSION ? state.occlusionLatency : state.eventLatency;
        // At present 10 with a latency of 1, the answer is ready once the serial reaches 11. A
        // latency of 0 makes it ready at once.
        m_readyAt = state.presentSerial + latency;
        m_open = false;
        // Stays set from here on. Before the first END, GetData on a working device answers
        // D3DERR_INVALIDCALL.
        m_ended = true;
        ++state.queryCounters.ends;
        return D3D_OK;
    }

    HRESULT GetData(void* data, DWORD size, DWORD) override {
        plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
        {
            // A separate short lock: the read is counted even when the checks below refuse it, and
            // Gone must not run with this lock held.
            std::lock_guard<std::mutex> lock(state.mutex);
            ++state.queryCounters.reads;
        }
        // A null pointer goes with size 0, meaning the caller only asks whether the answer is
        // ready. One without the other is an error.
        if ((data == nullptr) != (size == 0)) return D3DERR_INVALIDCALL;
        // The size must match exactly; a larger buffer is refused as well.
        if (data != nullptr && size != DataSize(m_type)) return D3DERR_INVALIDCALL;
        if (Gone()) return D3DERR_INVALIDCALL;
        std::lock_guard<std::mutex> lock(state.mutex);
        // A lost device answers every query alike, ended or not.
        if (state.loss != plat::d3d9::layer::LossState::kOk) return D3DERR_DEVICELOST;
        if (!m_ended) return D3DERR_INVALIDCALL;
        // Only presents move the serial forward. A loop that polls without presenting keeps
        // getting S_FALSE while the answer is waiting for one, since the flush flag is ignored.
        if (state.presentSerial < m_readyAt) return S_FALSE;
        if (data == nullptr) return S_OK;
        // Timestamps and their frequency take the full 64 bits. Events and occlusion counts take
        // 32, and their answers always fit.
        if (size == sizeof(uint64_t)) {
            std::memcpy(data, &m_answer, sizeof(uint64_t));
        } else {
            const auto narrow = static_cast<uint32_t>(m_answer);
            std::memcpy(data, &narrow, sizeof(uint32_t));
        }
        return S_OK;
    }

    // The one place that knows the sizes. GetDataSize, the size check in GetData and the copy
    // there must agree.
    static DWORD DataSize(D3DQUERYTYPE type) {
        return type == D3DQUERYTYPE_TIMESTAMP || type == D3DQUERYTYPE_TIMESTAMPFREQ ? sizeof(uint64_t)
                                                                                      : sizeof(uint32_t);
    }

private:
    // Ticks per second that TIMESTAMPFREQ reports. It has to match the unit Microseconds returns.
    static constexpr uint64_t kTimestampFrequency = 1000000;

    ~HeadlessQuery() override = default;

    // True for a query made without a device as well as for one whose device has been freed.
    bool Gone() { return !m_registry || m_registry->PeekDevice(m_link) == nullptr; }

    // The shared clock in microseconds, without overflowing for any counter value.
    static uint64_t Microseconds() {
        ZKKR::ZKClock& clock = ZKKR::GetClock();
        const uint64_t ticks = clock.GetCounter();
        // Guards the division below against a clock that reports a frequency of 0.
        const uint64_t frequency = std::max<uint64_t>(clock.GetFrequency(), 1);
        // Whole seconds and the remainder are scaled apart, because ticks * 1000000 could
        // overflow. With 25,000,000 ticks at 10,000,000 per second this gives 2,000,000 + 500,000
        // = 2,500,000.
        return ticks / frequency * kTimestampFrequency + ticks % frequency * kTimestampFrequency / frequency;
    }

    D3DQUERYTYPE m_type;
    // These and the answer are guarded by the layer's lock: Issue and GetData may come from
    // different threads.
    bool m_open = false;
    // Set by the first END and never cleared, unlike m_open, which each END closes.
    bool m_ended = false;
    // The layer's vertex total at the last BEGIN; only meaningful while m_open is set.
    uint64_t m_beginVertices = 0;
    uint64_t m_answer = 0;
    // The present serial at which the answer may be read.
    uint64_t m_readyAt = 0;
};

// Vertex and pixel shaders store and return their tokens in the same way. ShaderKind keeps them
// apart in the counts and in AsKind.
template <class Interface, uint32_t ShaderKind>
class HeadlessShader final : public Interface, public ObjectCore {
public:
    D3D9RESOURCES_TAGGED(Interface)
    HeadlessShader(std::shared_ptr<DeviceRegistry> registry, std::vector<DWORD> tokens)
        : ObjectCore(ShaderKind, D3DPOOL_DEFAULT, std::move(registry)), m_tokens(std::move(tokens)) {
        Count();
    }
    D3D9RESOURCES_SELF_COUNTED
    HRESULT GetDevice(IDirect3DDevice9** device) override { return DeviceOut(device); }
    HRESULT GetFunction(void* data, UINT* size) override {
        if (size == nullptr) return D3DERR_INVALIDCALL;
        const auto bytes = static_cast<UINT>(m_tokens.size() * sizeof(DWORD));
        // A null buffer only asks for the size in bytes. With a buffer, *size must state its
        // capacity, and a buffer too small is left untouched.
        if (data != nullptr) {
            if (*size < bytes) return D3DERR_INVALIDCALL;
            std::memcpy(data, m_tokens.data(), bytes);
        }
        *size = bytes;
        return D3D_OK;
    }

private:
    ~HeadlessShader() override = default;
    std::vector<DWORD> m_tokens;
};

using HeadlessVertexShader = HeadlessShader<IDirect3DVertexShader9, plat::d3d9::testing::kKindVertexShader>;
using HeadlessPixelShader = HeadlessShader<IDirect3DPixelShader9, plat::d3d9::testing::kKindPixelShader>;

// A comment block: (n << 16) | 0xFFFE, then n tokens of any value.
constexpr DWORD kShaderCommentWord = 0xFFFEu;

// Reads byte code of one kind (high word 0xFFFE vertex, 0xFFFF pixel) up to its end token.
// Comment blocks are stepped over whole, so a comment holding the end token's value does not cut
// the code short; nothing at or past the token cap is read.
bool ReadShaderTokens(const DWORD* function, DWORD kindWord, std::vector<DWORD>* tokens) {
    constexpr size_t kCap = plat::d3d9::internal::kMaxShaderTokens;
    // Checks the version token's high word, so vertex code cannot make a pixel shader or the other
    // way round.
    if (function == nullptr || (function[0] >> 16) != kindWord) return false;
    // The major version sits in the second byte: 0xFFFE0300 gives 3. Versions 1 to 3 are accepted.
    const DWORD major = (function[0] >> 8) & 0xFF;
    if (major < 1 || major > 3) return false;
    // Starts after the version token, which must not be mistaken for a comment: a vertex version
    // token has 0xFFFE in its high word, a comment in its low word.
    size_t i = 1;
    while (i < kCap) {
        const DWORD token = function[i];
        if (token == plat::d3d9::internal::kShaderEndToken) {
            // Copies everything from the version token through the end token, i + 1 tokens in all.
            // The output is only touched on success.
            tokens->assign(function, function + i + 1);
            return true;
        }
        if ((token & 0xFFFFu) == kShaderCommentWord) {
            // The upper half gives the length of the comment: 0x0002FFFE is followed by two
            // tokens, so i moves on by three.
            const size_t length = token >> 16;
            // Compares against what is left before the cap, so i can never be moved past it. The
            // subtraction cannot go below zero because i is less than kCap here.
            if (length >= kCap - i - 1) return false;  // the comment reaches the cap
            i += 1 + length;
        } else {
            ++i;
        }
    }
    // The cap was reached without an end token, so the code is refused instead of being cut off.
    return false;
}

// A shader of one kind (version token high word `kindWord`) from its byte code.
template <class Shader, class Interface>
HRESULT NewShader(IDirect3DDevice9* device, const DWORD* function, DWORD kindWord, Interface** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    // The tokens are collected into the shader's own copy, so the caller may free its byte code
    // after the call.
    std::vector<DWORD> tokens;
    if (!ReadShaderTokens(function, kindWord, &tokens)) return D3DERR_INVALIDCALL;
    *shader = new Shader(plat::d3d9::internal::RegistryOf(device), std::move(tokens));
    return D3D_OK;
}

// The core of an object the layer made, by its tag; null for null or a foreign object.
ObjectCore* CoreOf(IUnknown* object) {
    // Stays null unless the object recognises the layer's id.
    void* core = nullptr;
    if (object == nullptr || object->QueryInterface(plat::d3d9::internal::kLayerObjectInterface, &core) != S_OK)
        return nullptr;
    // The tag was stored as an ObjectCore pointer, so it must be cast back to exactly that type.
    // ObjectCore is the second base of each class, and its address can differ from that of the
    // interface pointer passed in.
    return static_cast<ObjectCore*>(core);
}

// The object as its class when its kind is that class's (one class per kind).
template <class T>
T* AsKind(IUnknown* object, uint32_t kind) {
    ObjectCore* core = CoreOf(object);
    // The kind is compared before the downcast, because static_cast checks nothing at run time. A
    // new class sharing a kind with an existing one would break this.
    return core != nullptr && core->Kind() == kind ? static_cast<T*>(core) : nullptr;
}

// How the copies, the clear and the memory access get from an interface pointer to the plane. Null
// and foreign surfaces come back as null.
HeadlessSurface* AsSurface(IDirect3DSurface9* surface) {
    return AsKind<HeadlessSurface>(surface, D3DRTYPE_SURFACE);
}

// ---- Copies.

// Copies a block-aligned rectangle of `source` to `at` in `destination` (same format).
void CopyBlocks(Plane& source, const RECT& rect, Plane& destination, POINT at) {
    // Relies on the caller having checked both rectangles and that the formats match; nothing is
    // checked again here.
    const FormatLayout& layout = source.layout;
    // Counts rows of blocks, rounding up for a partial block at the plane's edge. A 10 x 6 DXT1
    // rectangle is 2 rows of 24 bytes.
    const size_t rows = (static_cast<size_t>(rect.bottom - rect.top) + layout.blockHeight - 1) / layout.blockHeight;
    const size_t rowBytes =
        (static_cast<size_t>(rect.right - rect.left) + layout.blockWidth - 1) / layout.blockWidth * layout.blockBytes;
    // Taking the memory through Bytes applies pending writes on the source first, so they are part
    // of the copy.
    const uint8_t* from = source.Bytes() + (static_cast<size_t>(rect.top) / layout.blockHeight) * source.pitch +
                          (static_cast<size_t>(rect.left) / layout.blockWidth) * layout.blockBytes;
    // The destination's pending writes must land before the copy. Applied later, they would cover
    // the pixels just copied.
    uint8_t* to = destination.Bytes() + (static_cast<size_t>(at.y) / layout.blockHeight) * destination.pitch +
                  (static_cast<size_t>(at.x) / layout.blockWidth) * layout.blockBytes;
    for (size_t row = 0; row < rows; ++row) {
        // Source and destination may be the same plane, for a copy between two areas of one
        // surface, so memmove is used.
        std::memmove(to + row * destination.pitch, from + row * source.pitch, rowBytes);
    }
}

// The rectangle, or the whole plane for null; false when it is empty or outside the plane.
bool ResolveRect(const Plane& plane, const RECT* rect, RECT* out) {
    *out = rect == nullptr ? RECT{0, 0, static_cast<LONG>(plane.width), static_cast<LONG>(plane.height)} : *rect;
    // The offset is computed only because RectOffset does the checking; it is thrown away.
    size_t offset = 0;
    return RectOffset(plane, out, &offset);
}

// Formats whose four channels are bytes (sampling works per byte).
bool IsByteQuadFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8B8G8R8 ||
           format == D3DFMT_X8B8G8R8;
}

// Whether two byte-quad formats keep red and blue in the same bytes (otherwise a copy swaps them).
bool SameChannelOrder(D3DFORMAT a, D3DFORMAT b) {
    // The X formats place red and blue as their A counterparts do, so only the colour order
    // decides.
    const bool aRgb = a == D3DFMT_A8R8G8B8 || a == D3DFMT_X8R8G8B8;
    const bool bRgb = b == D3DFMT_A8R8G8B8 || b == D3DFMT_X8R8G8B8;
    return aRgb == bRgb;
}

// Works only for four-byte pixels and coordinates inside the plane. The first call writes out what
// is pending; later ones find nothing left to do.
uint32_t ReadPixel32(Plane& plane, LONG x, LONG y) {
    uint32_t value = 0;
    std::memcpy(&value, plane.Bytes() + static_cast<size_t>(y) * plane.pitch + static_cast<size_t>(x) * 4, 4);
    return value;
}

void WritePixel32(Plane& plane, LONG x, LONG y, uint32_t value) {
    std::memcpy(plane.Bytes() + static_cast<size_t>(y) * plane.pitch + static_cast<size_t>(x) * 4, &value, 4);
}

// A sampled pixel of one byte-quad format as the other holds it: red and blue swapped when the two
// order them differently, alpha opaque from an X format.
uint32_t ConvertQuad(D3DFORMAT from, D3DFORMAT to, uint32_t value) {
    // Green and alpha stay in place while the other two trade places: 0xFF112233 becomes
    // 0xFF332211.
    if (!SameChannelOrder(from, to)) value = (value & 0xFF00FF00u) | ((value >> 16) & 0xFFu) | ((value & 0xFFu) << 16);
    // The X byte may hold anything, so it is set to 255 instead of being passed on as alpha.
    if (from == D3DFMT_X8R8G8B8 || from == D3DFMT_X8B8G8R8) value |= 0xFF000000u;
    return value;
}

// Valid only when IsUniform holds and pixels are four bytes wide. It reads the pending value and
// leaves the memory alone.
uint32_t ReadUniform32(const Plane& plane) {
    uint32_t value = 0;
    std::memcpy(&value, plane.pixel, 4);
    return value;
}

// Samples source rectangle `from` into destination rectangle `to` (32-bit byte-quad formats),
// swapping red and blue when the two formats order them differently.
void StretchPixels(Plane& source, const RECT& from, Plane& destination, const RECT& to, bool linear) {
    // Held as double so the scale factors below are real divisions. The rectangles have been
    // checked as non-empty, so no size is zero.
    const double sw = from.right - from.left;
    const double sh = from.bottom - from.top;
    const LONG dw = to.right - to.left;
    const LONG dh = to.bottom - to.top;
    // All samples are gathered before the first write, so writing cannot disturb what is still to
    // be read when both rectangles lie in one surface.
    std::vector<uint32_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh));
    for (LONG y = 0; y < dh; ++y) {
        for (LONG x = 0; x < dw; ++x) {
            // Maps the centre of a destination pixel into the source. Shrinking 4 pixels to 2
            // gives u = 1.0 and 3.0, which picks source pixels 1 and 3.
            const double u = (x + 0.5) * sw / dw;
            const double v = (y + 0.5) * sh / dh;
            uint32_t value = 0;
            if (!linear) {
                // The minimum keeps the index inside the rectangle should rounding land u on its
                // right edge.
                const LONG sx = std::min<LONG>(from.left + static_cast<LONG>(u), from.right - 1);
                const LONG sy = std::min<LONG>(from.top + static_cast<LONG>(v), from.bottom - 1);
                value = ReadPixel32(source, sx, sy);
            } else {
                // Moves to coordinates where whole numbers are pixel centres, then clamps so the
                // border pixels repeat. Growing 2 pixels to 4, the second pixel has u = 0.75 and
                // fx = 0.25: three quarters of pixel 0 and one quarter of pixel 1.
                const double fx = std::clamp(u - 0.5, 0.0, sw - 1);
                const double fy = std::clamp(v - 0.5, 0.0, sh - 1);
                const LONG x0 = static_cast<LONG>(fx);
                const LONG y0 = static_cast<LONG>(fy);
                // On the last column both neighbours are the same pixel, so nothing outside the
                // source rectangle is mixed in.
                const LONG x1 = std::min<LONG>(x0 + 1, static_cast<LONG>(sw) - 1);
                const LONG y1 = std::min<LONG>(y0 + 1, static_cast<LONG>(sh) - 1);
                const double ax = fx - x0;
                const double ay = fy - y0;
                const uint32_t p00 = ReadPixel32(source, from.left + x0, from.top + y0);
                const uint32_t p10 = ReadPixel32(source, from.left + x1, from.top + y0);
                const uint32_t p01 = ReadPixel32(source, from.left + x0, from.top + y1);
                const uint32_t p11 = ReadPixel32(source, from.left + x1, from.top + y1);
                // Blends each byte on its own. The order of the channels does not matter here, so
                // swapping red and blue can wait until the write.
                for (int shift = 0; shift < 32; shift += 8) {
                    const double c00 = (p00 >> shift) & 0xFF;
                    const double c10 = (p10 >> shift) & 0xFF;
                    const double c01 = (p01 >> shift) & 0xFF;
                    const double c11 = (p11 >> shift) & 0xFF;
                    const double top = c00 + (c10 - c00) * ax;
                    const double bottom = c01 + (c11 - c01) * ax;
                    // Rounded to the nearest value, so blending equal bytes gives back the same
                    // byte.
                    const auto channel = static_cast<uint32_t>(std::lround(top + (bottom - top) * ay));
                    value |= std::min<uint32_t>(channel, 255) << shift;
                }
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)] = value;
        }
    }
    // The second pass converts and writes. The first write also applies what was pending on the
    // destination, so that ends up underneath.
    for (LONG y = 0; y < dh; ++y) {
        for (LONG x = 0; x < dw; ++x) {
            WritePixel32(destination, to.left + x, to.top + y,
                         ConvertQuad(source.format, destination.format,
                                     out[static_cast<size_t>(y) * static_cast<size_t>(dw) + static_cast<size_t>(x)]));
        }
    }
}

// ---- Clear encodings.

uint16_t ToHalf(float value) {
    // Copied as bits, since the conversion works on the sign, exponent and mantissa fields.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    // Moves the exponent from the float's bias of 127 to the half's bias of 15.
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Values too small for a normal half become a signed zero. Clear colours never lose anything
    // to this: the smallest non-zero channel, 1/255, still has a biased exponent of 7.
    if (exponent <= 0) return static_cast<uint16_t>(sign);
    // Too large for a half, or already infinite or not a number: the answer is infinity with the
    // sign kept.
    if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
    // The low 13 bits of the mantissa are dropped, not rounded. 1.0 gives exponent 15 and so
    // 0x3C00.
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13));
}

// The colour in the format's bytes; false for a format that cannot hold a clear colour.
bool EncodeColor(D3DFORMAT format, D3DCOLOR color, uint8_t* bytes, size_t* size) {
    // D3DCOLOR holds alpha in the top byte, then red, green and blue.
    const uint32_t a = color >> 24;
    const uint32_t r = (color >> 16) & 0xFF;
    const uint32_t g = (color >> 8) & 0xFF;
    const uint32_t b = color & 0xFF;
    // Red comes first, so the one- and two-channel float formats can take the leading entries.
    const float channels[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};  // R, G, B, A
    auto put16 = [&](uint32_t v) {
        const auto value = static_cast<uint16_t>(v);
        std::memcpy(bytes, &value, 2);
        *size = 2;
    };
    auto put32 = [&](uint32_t v) {
        std::memcpy(bytes, &v, 4);
        *size = 4;
    };
    // Scales 0..255 to the given number of bits with rounding: 255 gives 31 in 5 bits, and 128
    // gives (3968 + 127) / 255 = 16. Sixteen bits still fit the 32-bit product.
    auto scale = [](uint32_t channel, uint32_t bits) { return (channel * ((1u << bits) - 1) + 127) / 255; };
    switch (format) {
        case D3DFMT_A8R8G8B8:
        // D3DCOLOR already has the bit layout of these formats, so it is stored as it is.
        case D3DFMT_X8R8G8B8: put32(color); return true;
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8: put32((a << 24) | (b << 16) | (g << 8) | r); return true;
        case D3DFMT_R5G6B5: put16((scale(r, 5) << 11) | (scale(g, 6) << 5) | scale(b, 5)); return true;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            // One bit of alpha: 128 and above count as opaque. The X format gets the same bit,
            // where it has no meaning.
            put16(((a >= 128 ? 1u : 0u) << 15) | (scale(r, 5) << 10) | (scale(g, 5) << 5) | scale(b, 5));
            return true;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            put16((scale(a, 4) << 12) | (scale(r, 4) << 8) | (scale(g, 4) << 4) | scale(b, 4));
            return true;
        case D3DFMT_A8: bytes[0] = static_cast<uint8_t>(a); *size = 1; return true;
        case D3DFMT_A2R10G10B10:
            put32((scale(a, 2) << 30) | (scale(r, 10) << 20) | (scale(g, 10) << 10) | scale(b, 10));
            return true;
        case D3DFMT_A2B10G10R10:
            put32((scale(a, 2) << 30) | (scale(b, 10) << 20) | (scale(g, 10) << 10) | scale(r, 10));
            return true;
        case D3DFMT_G16R16: put32((scale(g, 16) << 16) | scale(r, 16)); return true;
        case D3DFMT_A16B16G16R16: {
            // Stored as an array with red at the lowest address, where the format expects it.
            const uint16_t v[4] = {static_cast<uint16_t>(scale(r, 16)), static_cast<uint16_t>(scale(g, 16)),
                                   static_cast<uint16_t>(scale(b, 16)), static_cast<uint16_t>(scale(a, 16))};
            std::memcpy(bytes, v, 8);
            *size = 8;
            return true;
        }
        case D3DFMT_R16F:
        case D3DFMT_G16R16F:
        case D3DFMT_A16B16G16R16F: {
            // One, two or four channels, taken from the front of the array: red, then green, then
            // blue and alpha.
            const size_t count = format == D3DFMT_R16F ? 1 : format == D3DFMT_G16R16F ? 2 : 4;
            for (size_t i = 0; i < count; ++i) {
                const uint16_t half = ToHalf(channels[i]);
                std::memcpy(bytes + i * 2, &half, 2);
            }
            *size = count * 2;
            return true;
        }
        case D3DFMT_R32F:
        case D3DFMT_G32R32F:
        case D3DFMT_A32B32G32R32F: {
            const size_t count = format == D3DFMT_R32F ? 1 : format == D3DFMT_G32R32F ? 2 : 4;
            std::memcpy(bytes, channels, count * 4);
            *size = count * 4;
            return true;
        }
        // Formats that cannot be render targets end here, and ClearSurface then answers
        // D3DERR_INVALIDCALL.
        default: return false;
    }
}

// Depth and stencil into the pixel `value` of a depth format (the bits not asked for kept).
uint32_t EncodeDepth(D3DFORMAT format, uint32_t value, DWORD flags, float z, DWORD stencil) {
    // Keeps the integer scaling below within each format's range.
    const float clamped = std::clamp(z, 0.0f, 1.0f);
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    const bool writeStencil = (flags & D3DCLEAR_STENCIL) != 0;
    switch (format) {
        case D3DFMT_D16: return depth ? static_cast<uint32_t>(std::lround(clamped * 65535.0)) : value;
        // Computed in double because a float cannot represent 4294967295, and rounded to a long
        // long because the result may not fit a 32-bit long.
        case D3DFMT_D32: return depth ? static_cast<uint32_t>(std::llround(clamped * 4294967295.0)) : value;
        default: {
            // These formats keep depth in the upper 24 bits and stencil, where there is one, in
            // the low 8.
            uint32_t depthBits = value & 0xFFFFFF00u;
            if (depth) {
                if (format == D3DFMT_D24FS8) {
                    uint32_t bits = 0;
                    std::memcpy(&bits, &clamped, 4);
                    depthBits = bits & 0xFFFFFF00u;
                } else {
                    // Depth 1.0 gives 0xFFFFFF and so 0xFFFFFF00 in place. Depth 0.5 rounds up to
                    // 0x800000 and gives 0x80000000.
                    depthBits = static_cast<uint32_t>(std::lround(clamped * 16777215.0)) << 8;
                }
            }
            uint32_t stencilBits = value & 0xFFu;
            if (writeStencil && format == D3DFMT_D24S8) stencilBits = stencil & 0xFFu;
            // A format without stencil always gets zero in its low byte. A depth clear then leaves
            // no old bits to keep, so ClearSurface can hold it pending as one value.
            if (format != D3DFMT_D24S8 && format != D3DFMT_D24FS8) stencilBits = 0;
            if (writeStencil && format == D3DFMT_D24FS8) stencilBits = stencil & 0xFFu;
            return depthBits | stencilBits;
        }
    }
}

// Writes one pixel pattern of pixelBytes over area: the first row by doubling copies, the other
// rows as copies of it.
void FillArea(Plane& plane, const RECT& area, const uint8_t* pattern, size_t pixelBytes) {
    // Treats a block as one pixel, so it must not be given a DXT plane.
    const size_t rowBytes = static_cast<size_t>(area.right - area.left) * pixelBytes;
    // Uses the memory as it is. Calling Bytes here would start Materialize again while it is
    // working through its list.
    uint8_t* first = plane.Unwritten() + static_cast<size_t>(area.top) * plane.pitch +
                     static_cast<size_t>(area.left) * pixelBytes;
    // Seeds the row with one pixel for the loop to double.
    std::memcpy(first, pattern, pixelBytes);
    // Each pass copies what is already there. A row of seven 4-byte pixels grows from 4 to 8, 16
    // and then 28 bytes, the last chunk being cut to the 12 that remain.
    for (size_t done = pixelBytes; done < rowBytes;) {
        const size_t chunk = std::min(done, rowBytes - done);
        std::memcpy(first + done, first, chunk);
        done += chunk;
    }
    // Copies the finished first row down. The rows are separate ranges, so memcpy will do.
    for (LONG y = area.top + 1; y < area.bottom; ++y) {
        std::memcpy(plane.Unwritten() + static_cast<size_t>(y) * plane.pitch + static_cast<size_t>(area.left) * pixelBytes,
                    first, rowBytes);
    }
}

// The whole-plane value goes first and the rectangles after it in the order they came, which
// leaves the same bytes as writing each one at once. With nothing pending it does nothing.
void Materialize(Plane& plane) {
    if (plane.uniform) {
        plane.uniform = false;
        FillArea(plane, RECT{0, 0, static_cast<LONG>(plane.width), static_cast<LONG>(plane.height)}, plane.pixel,
                 plane.layout.blockBytes);
    }
    for (const Plane::Fill& fill : plane.fills) FillArea(plane, fill.area, fill.pixel, plane.layout.blockBytes);
    plane.fills.clear();
}

// Calling this often costs little once nothing is pending. The pointer stays the same for the
// plane's life, but a later clear reaches the memory only at the next call.
uint8_t* Plane::Bytes() {
    Materialize(*this);
    return m_memory.get();
}

// Gives `area` (inside the plane) one pixel value, kept pending unless the plane is locked: the
// whole plane becomes that value; a rectangle drops the pending rectangles it covers and waits
// after the others.
void FillPixels(Plane& plane, const RECT& area, const uint8_t* pixel) {
    // Pending values exist only for formats whose block is one pixel, so the block size is the
    // pixel size.
    const size_t bytes = plane.layout.blockBytes;
    if (plane.locked) {
        // Whoever holds the lock reads the memory now.
        Materialize(plane);
        // Writes over what Materialize has just put down, so this fill ends up on top.
        FillArea(plane, area, pixel, bytes);
        return;
    }
    if (CoversPlane(plane, area)) {
        // Replaces whatever was pending, so clearing a whole target each frame costs a few bytes
        // and no memory traffic.
        SetUniform(plane, pixel);
        return;
    }
    // The area already has this value. It also ends a copy between two areas of one uniform
    // surface.
    if (IsUniform(plane) && std::memcmp(plane.pixel, pixel, bytes) == 0) return;
    // Older rectangles hidden by the new one need not be written. The rest keep their order, and
    // clearing the same area repeatedly holds one entry instead of many.
    std::erase_if(plane.fills, [&](const Plane::Fill& fill) { return Contains(area, fill.area); });
    // Checked after the removal, so hidden entries make room first. With 16 still waiting, they
    // are written out and this fill follows directly, which keeps the list short.
    if (plane.fills.size() >= kMaxPendingFills) {
        Materialize(plane);
        FillArea(plane, area, pixel, bytes);
        return;
    }
    // Added at the end, because it must be applied after the others.
    Plane::Fill& fill = plane.fills.emplace_back();
    fill.area = area;
    std::memcpy(fill.pixel, pixel, bytes);
}

// Copies `rect` of `source` to `at` in `destination` (same format); a source of one value fills.
void CopyPlaneRect(Plane& source, const RECT& rect, Plane& destination, POINT at) {
    // A uniform source need not be written out just to be copied. Pending rectangles on the source
    // rule this out, since it then holds more than one value.
    if (IsUniform(source)) {
        FillPixels(destination, RECT{at.x, at.y, at.x + (rect.right - rect.left), at.y + (rect.bottom - rect.top)},
                   source.pixel);
        return;
    }
    // The ordinary route, which brings both planes' memory up to date first.
    CopyBlocks(source, rect, destination, at);
}

}  // namespace D3D9ResourcesDetail

namespace plat::d3d9::internal {

// Called through ObjectCore::Count for the objects here. The answer is the serial.
uint32_t NoteCreated(uint32_t kind, D3DPOOL pool) {
    using namespace D3D9ResourcesDetail;
    Accounting& counts = Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    ++counts.live[{kind, pool}];
    ++counts.liveTotal;
    // Incremented first, so the first object gets 1.
    return static_cast<uint32_t>(++counts.createdTotal);
}

// Leaves the created total alone: serials are not reused when objects go.
void NoteReleased(uint32_t kind, D3DPOOL pool) {
    using namespace D3D9ResourcesDetail;
    Accounting& counts = Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    --counts.live[{kind, pool}];
    --counts.liveTotal;
}

int32_t LiveObjectTotal() {
    using namespace D3D9ResourcesDetail;
    Accounting& counts = Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    return counts.liveTotal;
}

int32_t CreatedObjectTotal() {
    using namespace D3D9ResourcesDetail;
    Accounting& counts = Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    return counts.createdTotal;
}

void ResetCreatedCount() {
    using namespace D3D9ResourcesDetail;
    Accounting& counts = Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    // With three objects still alive the total becomes 3 and the next object gets serial 4.
    // Objects that are alive keep the serials they have.
    counts.createdTotal = counts.liveTotal;
}

bool GetFormatLayout(D3DFORMAT format, FormatLayout* layout) {
    using namespace D3D9ResourcesDetail;
    const FormatRow* row = FindFormat(format);
    // The output is left untouched on failure.
    if (row == nullptr || layout == nullptr) return false;
    // Zero bits marks the DXT formats, which are sized per 4 x 4 block.
    if (row->bitsPerPixel == 0) {
        *layout = FormatLayout{4, 4, format == D3DFMT_DXT1 ? 8u : 16u, false};
    } else {
        *layout = FormatLayout{1, 1, row->bitsPerPixel / 8, row->depth};
    }
    return true;
}

UINT FullChainLevels(UINT width, UINT height, UINT depth) {
    // The extra 1 keeps a zero size from reaching the loop as the largest value, so the answer is
    // at least one level.
    UINT largest = std::max({width, height, depth, 1u});
    UINT levels = 1;
    // Counts the halvings of the longest edge: 256 x 64 gives 9 levels, and an edge of 5 goes 5,
    // 2, 1 and gives 3.
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// The arguments are checked before any memory is requested. On failure the caller's pointer is
// null; on success the texture has one reference, which belongs to the caller.
HRESULT NewTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool, IDirect3DTexture9** texture) {
    using namespace D3D9ResourcesDetail;
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    FormatLayout layout{};
    if (width == 0 || height == 0 || width > kMaxExtent || height > kMaxExtent) return D3DERR_INVALIDCALL;
    if (!GetFormatLayout(format, &layout)) return D3DERR_INVALIDCALL;
    // Passes on the exact failure code. The last argument says that this is not a volume, so
    // target usages may be allowed.
    if (const HRESULT usageResult = CheckTextureUsage(usage, format, pool, false); FAILED(usageResult)) {
        return usageResult;
    }
    const UINT chain = FullChainLevels(width, height, 1);
    // Asking for more levels than the chain has is an error and is not trimmed. Zero passes and is
    // replaced by the full chain below.
    if (levels > chain) return D3DERR_INVALIDCALL;
    std::vector<Plane> planes;
    if (const HRESULT made = BuildChain(planes, width, height, 1, levels == 0 ? chain : levels, format, layout, pool);
        FAILED(made)) {
        return made;
    }
    *texture = new HeadlessTexture(RegistryOf(device), pool, usage, std::move(planes));
    return D3D_OK;
}

HRESULT NewCubeTexture(IDirect3DDevice9* device, UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool, IDirect3DCubeTexture9** texture) {
    using namespace D3D9ResourcesDetail;
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    FormatLayout layout{};
    if (edgeLength == 0 || edgeLength > kMaxExtent) return D3DERR_INVALIDCALL;
    if (!GetFormatLayout(format, &layout)) return D3DERR_INVALIDCALL;
    if (const HRESULT usageResult = CheckTextureUsage(usage, format, pool, false); FAILED(usageResult)) {
        return usageResult;
    }
    const UINT chain = FullChainLevels(edgeLength, edgeLength, 1);
    if (levels > chain) return D3DERR_INVALIDCALL;
    // The real number of levels per face. The texture stores it because its plane list alone
    // counts all six faces.
    const UINT count = levels == 0 ? chain : levels;
    std::vector<Plane> planes;
    size_t total = 0;
    // The faces are appended in numerical order, the layout HeadlessCubeTexture::Index expects.
    for (int face = 0; face < 6; ++face) {
        if (const HRESULT made = BuildChain(planes, edgeLength, edgeLength, 1, count, format, layout, pool);
            FAILED(made)) {
            return made;
        }
        // BuildChain limits one face at a time, so the six are added up here. The face just made
        // is the last `count` entries. A single-level cube of 16384 texels at 4 bytes reaches 1
        // GiB with its first face and is refused at the second.
        for (size_t i = planes.size() - count; i < planes.size(); ++i) total += planes[i].bytes;
        if (total > kMaxResourceBytes) return OutOfMemory(pool);
    }
    *texture = new HeadlessCubeTexture(RegistryOf(device), pool, usage, count, std::move(planes));
    return D3D_OK;
}

HRESULT NewVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                         D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture) {
    using namespace D3D9ResourcesDetail;
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    FormatLayout layout{};
    if (width == 0 || height == 0 || depth == 0) return D3DERR_INVALIDCALL;
    // All three edges have the volume limit. The byte limit is left to BuildChain.
    if (width > kMaxVolumeExtent || height > kMaxVolumeExtent || depth > kMaxVolumeExtent) return D3DERR_INVALIDCALL;
    if (!GetFormatLayout(format, &layout)) return D3DERR_INVALIDCALL;
    // The volume flag refuses render-target and depth-stencil usage.
    if (const HRESULT usageResult = CheckTextureUsage(usage, format, pool, true); FAILED(usageResult)) {
        return usageResult;
    }
    // Depth counts towards the chain too: 4 x 4 x 16 has five levels, with width and height
    // staying at 1 for the last ones.
    const UINT chain = FullChainLevels(width, height, depth);
    if (levels > chain) return D3DERR_INVALIDCALL;
    std::vector<Plane> planes;
    if (const HRESULT made =
            BuildChain(planes, width, height, depth, levels == 0 ? chain : levels, format, layout, pool);
        FAILED(made)) {
        return made;
    }
    *texture = new HeadlessVolumeTexture(RegistryOf(device), pool, usage, std::move(planes));
    return D3D_OK;
}

HRESULT NewVertexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                        IDirect3DVertexBuffer9** buffer) {
    using namespace D3D9ResourcesDetail;
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    BufferStore store;
    // On failure the partly filled store goes away here, and the caller keeps its null pointer.
    if (const HRESULT made = MakeBufferStore(length, usage, pool, store); FAILED(made)) return made;
    *buffer = new HeadlessVertexBuffer(RegistryOf(device), pool, usage, D3DFMT_UNKNOWN, fvf, std::move(store));
    return D3D_OK;
}

HRESULT NewIndexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                       IDirect3DIndexBuffer9** buffer) {
    using namespace D3D9ResourcesDetail;
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The index formats are not in the format table, so they are checked by name.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    BufferStore store;
    if (const HRESULT made = MakeBufferStore(length, usage, pool, store); FAILED(made)) return made;
    *buffer = new HeadlessIndexBuffer(RegistryOf(device), pool, usage, format, 0, std::move(store));
    return D3D_OK;
}

// The role decides usage, pool and whether the surface can lock. The caller's `pool` counts only
// for plain surfaces, and `lockable` only for colour targets.
HRESULT NewSurface(IDirect3DDevice9* device, SurfaceRole role, UINT width, UINT height, D3DFORMAT format,
                   D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample, DWORD multiSampleQuality, BOOL lockable,
                   IDirect3DSurface9** surface) {
    using namespace D3D9ResourcesDetail;
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    FormatLayout layout{};
    if (width == 0 || height == 0 || width > kMaxExtent || height > kMaxExtent) return D3DERR_INVALIDCALL;
    if (!GetFormatLayout(format, &layout)) return D3DERR_INVALIDCALL;
    // Accepts none, nonmaskable and 2 to 16 samples; other values are refused for every role.
    const bool knownSamples = multiSample == D3DMULTISAMPLE_NONE || multiSample == D3DMULTISAMPLE_NONMASKABLE ||
                              (multiSample >= D3DMULTISAMPLE_2_SAMPLES && multiSample <= D3DMULTISAMPLE_16_SAMPLES);
    if (!knownSamples) return D3DERR_INVALIDCALL;
    DWORD usage = 0;
    bool canLock = false;
    // Pool and usage must be settled here, since the error code for lack of memory and the
    // finished surface both depend on them.
    switch (role) {
        case SurfaceRole::RenderTarget:
        case SurfaceRole::ImplicitBackBuffer:
            if (!IsRenderTargetFormat(format)) return D3DERR_INVALIDCALL;
            pool = D3DPOOL_DEFAULT;
            usage = D3DUSAGE_RENDERTARGET;
            canLock = lockable != 0;
            break;
        case SurfaceRole::DepthStencil:
        case SurfaceRole::ImplicitDepthStencil:
            // canLock stays false for depth surfaces, whatever the caller asked for.
            if (!layout.depth) return D3DERR_INVALIDCALL;
            pool = D3DPOOL_DEFAULT;
            usage = D3DUSAGE_DEPTHSTENCIL;
            break;
        case SurfaceRole::OffscreenPlain:
            // Plain surfaces hold colour data and may live in any pool but the managed one.
            if (layout.depth || !ValidPool(pool) || pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
            if (multiSample != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
            canLock = true;
            break;
        default: return D3DERR_INVALIDCALL;
    }
    // Even a multisampled surface gets memory for one value per pixel; the sample type and quality
    // are only remembered.
    Plane plane;
    // Allocation runs only if the size passed. Both failures answer alike.
    if (!SizePlane(plane, width, height, 1, format, layout) || !plane.Allocate()) return OutOfMemory(pool);
    *surface = new HeadlessSurface(RegistryOf(device), role, pool, usage, multiSample,
                                   multiSample == D3DMULTISAMPLE_NONE ? 0 : multiSampleQuality, canLock,
                                   std::move(plane));
    return D3D_OK;
}

HRESULT NewVertexDeclaration(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements,
                             IDirect3DVertexDeclaration9** declaration) {
    using namespace D3D9ResourcesDetail;
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (elements == nullptr) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> kept;
    for (UINT i = 0;; ++i) {
        // Tested before the element is read, so no more than MAXD3DDECLLENGTH elements are looked
        // at.
        if (i >= MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;  // no end element within the limit
        const D3DVERTEXELEMENT9& element = elements[i];
        if (element.Stream == 0xFF) break;
        // Unused elements carry no data; they are kept so the declaration reads back as given.
        if (element.Stream >= 16 || element.Type > D3DDECLTYPE_UNUSED || element.Usage > D3DDECLUSAGE_SAMPLE ||
            element.Method != D3DDECLMETHOD_DEFAULT || element.Offset % 4 != 0) {
            return D3DERR_INVALIDCALL;
        }
        // Two elements may not supply the same input: a second TEXCOORD0 is refused, while
        // TEXCOORD0 and TEXCOORD1 pass. Unused elements are exempt.
        for (const D3DVERTEXELEMENT9& other : kept) {
            if (element.Type != D3DDECLTYPE_UNUSED && other.Type != D3DDECLTYPE_UNUSED &&
                other.Usage == element.Usage && other.UsageIndex == element.UsageIndex) {
                return D3DERR_INVALIDCALL;
            }
        }
        // The end element never gets here. GetDeclaration adds it back.
        kept.push_back(element);
    }
    *declaration = new HeadlessVertexDeclaration(RegistryOf(device), std::move(kept));
    return D3D_OK;
}

HRESULT NewQuery(IDirect3DDevice9* device, D3DQUERYTYPE type, IDirect3DQuery9** query) {
    using namespace D3D9ResourcesDetail;
    // Comes before the null test, so a caller that passes no pointer still learns whether the type
    // is supported.
    if (!QueryAvailable(type)) {
        if (query != nullptr) *query = nullptr;
        return D3DERR_NOTAVAILABLE;
    }
    if (query == nullptr) return D3D_OK;  // only asked whether the type is answered
    *query = new HeadlessQuery(RegistryOf(device), type);
    // Counted after the query exists, so the layer's lock is not held while the object registers
    // with its device and is added to the live counts.
    plat::d3d9::layer::LayerState& state = plat::d3d9::layer::State();
    std::lock_guard<std::mutex> lock(state.mutex);
    ++state.queryCounters.created;
    return D3D_OK;
}

// The types HeadlessQuery can answer. A type added here also needs its own case in Issue and the
// right size in DataSize.
bool QueryAvailable(D3DQUERYTYPE type) {
    return type == D3DQUERYTYPE_EVENT || type == D3DQUERYTYPE_OCCLUSION || type == D3DQUERYTYPE_TIMESTAMP ||
           type == D3DQUERYTYPE_TIMESTAMPFREQ;
}

// The high word 0xFFFE marks vertex byte code. The shared NewShader does the reading and the
// copying.
HRESULT NewVertexShader(IDirect3DDevice9* device, const DWORD* function, IDirect3DVertexShader9** shader) {
    return D3D9ResourcesDetail::NewShader<D3D9ResourcesDetail::HeadlessVertexShader>(device, function, 0xFFFE,
                                                                                     shader);
}

HRESULT NewPixelShader(IDirect3DDevice9* device, const DWORD* function, IDirect3DPixelShader9** shader) {
    return D3D9ResourcesDetail::NewShader<D3D9ResourcesDetail::HeadlessPixelShader>(device, function, 0xFFFF,
                                                                                    shader);
}

HRESULT CopyUpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const POINT* destinationPoint) {
    using namespace D3D9ResourcesDetail;
    HeadlessSurface* from = AsSurface(source);
    HeadlessSurface* to = AsSurface(destination);
    // Catches null and foreign surfaces, and a surface given as both source and destination.
    if (from == nullptr || to == nullptr || from == to) return D3DERR_INVALIDCALL;
    if (from->Pool() != D3DPOOL_SYSTEMMEM || to->Pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    Plane& fromPlane = from->Memory();
    Plane& toPlane = to->Memory();
    if (fromPlane.format != toPlane.format || fromPlane.layout.depth) return D3DERR_INVALIDCALL;
    // Multisampled surfaces take no part in this copy on either side.
    if (from->MultiSample() != D3DMULTISAMPLE_NONE || to->MultiSample() != D3DMULTISAMPLE_NONE) {
        return D3DERR_INVALIDCALL;
    }
    // A locked plane may be in the middle of being written by its holder, so the copy is refused.
    if (fromPlane.locked || toPlane.locked) return D3DERR_INVALIDCALL;
    RECT rect{};
    if (!ResolveRect(fromPlane, sourceRect, &rect)) return D3DERR_INVALIDCALL;
    const POINT at = destinationPoint == nullptr ? POINT{0, 0} : *destinationPoint;
    // Refused before the position is used as an offset into memory.
    if (at.x < 0 || at.y < 0) return D3DERR_INVALIDCALL;
    // Added in 64 bits, because a large position plus the width could overflow a LONG.
    const int64_t right = int64_t{at.x} + (rect.right - rect.left);
    const int64_t bottom = int64_t{at.y} + (rect.bottom - rect.top);
    if (right > toPlane.width || bottom > toPlane.height) return D3DERR_INVALIDCALL;
    // Once the sums fit the destination, narrowing them is exact.
    const RECT target{at.x, at.y, static_cast<LONG>(right), static_cast<LONG>(bottom)};
    size_t offset = 0;
    // Checks that the destination rectangle falls on block edges. An 8 x 8 DXT rectangle may go to
    // (4, 4) but not to (2, 0).
    if (!RectOffset(toPlane, &target, &offset)) return D3DERR_INVALIDCALL;
    CopyPlaneRect(fromPlane, rect, toPlane, at);
    return D3D_OK;
}

HRESULT CopyRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
    using namespace D3D9ResourcesDetail;
    HeadlessSurface* from = AsSurface(renderTarget);
    HeadlessSurface* to = AsSurface(destination);
    if (from == nullptr || to == nullptr || from == to) return D3DERR_INVALIDCALL;
    if (from->Pool() != D3DPOOL_DEFAULT || (from->Usage() & D3DUSAGE_RENDERTARGET) == 0) return D3DERR_INVALIDCALL;
    if (from->MultiSample() != D3DMULTISAMPLE_NONE || to->Pool() != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    Plane& fromPlane = from->Memory();
    Plane& toPlane = to->Memory();
    // This copy takes whole surfaces and never scales or converts, so format and size must be
    // equal.
    if (fromPlane.format != toPlane.format || fromPlane.width != toPlane.width || fromPlane.height != toPlane.height) {
        return D3DERR_INVALIDCALL;
    }
    if (fromPlane.locked || toPlane.locked) return D3DERR_INVALIDCALL;
    // A target that has only been cleared is handed on as one value. Neither plane's memory is
    // touched until someone reads the destination.
    if (IsUniform(fromPlane)) {
        SetUniform(toPlane, fromPlane.pixel);
        return D3D_OK;
    }
    // Equal format and size mean equal byte counts. The destination's pending writes can be
    // dropped because all of its bytes are replaced, while the source's must be applied first.
    std::memcpy(toPlane.Overwrite(), fromPlane.Bytes(), fromPlane.bytes);
    return D3D_OK;
}

HRESULT CopyStretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter) {
    using namespace D3D9ResourcesDetail;
    HeadlessSurface* from = AsSurface(source);
    HeadlessSurface* to = AsSurface(destination);
    // The same surface may be both source and destination, provided the rectangles do not overlap,
    // which is tested below.
    if (from == nullptr || to == nullptr) return D3DERR_INVALIDCALL;
    if (from->Pool() != D3DPOOL_DEFAULT || to->Pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // The destination is a target (stand-alone or a target texture's level) or a plain surface.
    if ((to->Usage() & D3DUSAGE_RENDERTARGET) == 0 && (to->IsLevel() || to->Usage() != 0)) return D3DERR_INVALIDCALL;
    // The values 4 and 5 are unassigned in D3DTEXTUREFILTERTYPE.
    if (filter > D3DTEXF_GAUSSIANQUAD || filter == 4 || filter == 5) return D3DERR_INVALIDCALL;
    Plane& fromPlane = from->Memory();
    Plane& toPlane = to->Memory();
    if (fromPlane.layout.depth || toPlane.layout.depth) return D3DERR_INVALIDCALL;
    if (fromPlane.locked || toPlane.locked) return D3DERR_INVALIDCALL;
    RECT fromRect{};
    RECT toRect{};
    // A null rectangle means the whole surface. An empty or outlying one is refused, not clipped
    // as a clear would do.
    if (!ResolveRect(fromPlane, sourceRect, &fromRect) || !ResolveRect(toPlane, destinationRect, &toRect)) {
        return D3DERR_INVALIDCALL;
    }
    // Rectangles that merely touch do not overlap, because right and bottom are exclusive.
    if (from == to && fromRect.left < toRect.right && toRect.left < fromRect.right && fromRect.top < toRect.bottom &&
        toRect.top < fromRect.bottom) {
        return D3DERR_INVALIDCALL;  // overlapping rectangles of one surface
    }
    const bool sameSize =
        fromRect.right - fromRect.left == toRect.right - toRect.left && fromRect.bottom - fromRect.top == toRect.bottom - toRect.top;
    // Nothing to scale or convert, so the filter plays no part and block formats are allowed as
    // well.
    if (sameSize && fromPlane.format == toPlane.format) {
        CopyPlaneRect(fromPlane, fromRect, toPlane, POINT{toRect.left, toRect.top});
        return D3D_OK;
    }
    // From here on pixels are sampled byte by byte, which only the four 32-bit formats allow.
    if (!IsByteQuadFormat(fromPlane.format) || !IsByteQuadFormat(toPlane.format)) return D3DERR_INVALIDCALL;
    if (IsUniform(fromPlane)) {
        // Point and linear sampling of one value give that value, converted as StretchPixels does.
        const uint32_t value = ConvertQuad(fromPlane.format, toPlane.format, ReadUniform32(fromPlane));
        FillPixels(toPlane, toRect, reinterpret_cast<const uint8_t*>(&value));
        return D3D_OK;
    }
    // Linear and the filters numbered above it are all sampled linearly; none and point take the
    // nearest pixel.
    StretchPixels(fromPlane, fromRect, toPlane, toRect, filter >= D3DTEXF_LINEAR);
    return D3D_OK;
}

HRESULT ClearSurface(IDirect3DSurface9* surface, const RECT* rect, DWORD flags, D3DCOLOR color, float z,
                     DWORD stencil) {
    using namespace D3D9ResourcesDetail;
    HeadlessSurface* target = AsSurface(surface);
    if (target == nullptr) return D3DERR_INVALIDCALL;
    Plane& plane = target->Memory();
    // Block formats have no single-pixel value to fill with.
    if (plane.layout.blockWidth != 1) return D3DERR_INVALIDCALL;
    RECT area{0, 0, static_cast<LONG>(plane.width), static_cast<LONG>(plane.height)};
    if (rect != nullptr) {
        // The rectangle is clipped here, unlike in the copies, which refuse one that sticks out.
        // FillPixels needs an area inside the plane.
        area.left = std::max(area.left, rect->left);
        area.top = std::max(area.top, rect->top);
        area.right = std::min(area.right, rect->right);
        area.bottom = std::min(area.bottom, rect->bottom);
        if (area.left >= area.right || area.top >= area.bottom) return D3D_OK;  // nothing inside
    }
    const size_t pixelBytes = plane.layout.blockBytes;
    if (plane.layout.depth) {
        // A depth surface ignores a request that names neither depth nor stencil, and that counts
        // as success.
        if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0) return D3D_OK;
        // Each bit of a cleared pixel is either kept or set from the clear values, so the clear is
        // worked out once: value' = (value & keep) | set.
        const uint32_t pixelMask = pixelBytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * pixelBytes)) - 1u;
        // Encoding into an all-zero pixel gives the bits the clear sets. The mask cuts the result
        // to the pixel's width, 0xFFFF for D16.
        const uint32_t set = EncodeDepth(plane.format, 0, flags, z, stencil) & pixelMask;
        // Encoding into an all-one pixel shows which bits survive. Clearing only the depth of a
        // D24S8 surface to 1.0 gives set = 0xFFFFFF00 and keep = 0x000000FF, the stencil byte.
        const uint32_t keep = EncodeDepth(plane.format, 0xFFFFFFFFu, flags, z, stencil) & ~set & pixelMask;
        // No old bits matter, so the clear is an ordinary fill and can stay pending.
        if (keep == 0) {
            FillPixels(plane, area, reinterpret_cast<const uint8_t*>(&set));
            return D3D_OK;
        }
        if (IsUniform(plane)) {
            // One value in, one value out.
            uint32_t value = 0;
            std::memcpy(&value, plane.pixel, pixelBytes);
            // The old value is the same everywhere, so the result is one value too, and clearing
            // depth and stencil in turn stays cheap.
            value = (value & keep) | set;
            FillPixels(plane, area, reinterpret_cast<const uint8_t*>(&value));
            return D3D_OK;
        }
        // Reached when some bits are kept and the pixels may differ, so each one has to be read.
        // Bytes applies earlier pending clears first, because their bits may be among those kept.
        uint8_t* const memory = plane.Bytes();
        for (LONG y = area.top; y < area.bottom; ++y) {
            uint8_t* row = memory + static_cast<size_t>(y) * plane.pitch;
            for (LONG x = area.left; x < area.right; ++x) {
                uint8_t* pixel = row + static_cast<size_t>(x) * pixelBytes;
                uint32_t value = 0;
                std::memcpy(&value, pixel, pixelBytes);
                // Changes just the bits the clear asked for, pixel by pixel within the clipped
                // area.
                value = (value & keep) | set;
                std::memcpy(pixel, &value, pixelBytes);
            }
        }
        return D3D_OK;
    }
    // Depth and stencil flags mean nothing to a colour surface, so without the target flag there
    // is nothing to do.
    if ((flags & D3DCLEAR_TARGET) == 0) return D3D_OK;
    uint8_t encoded[16] = {};
    size_t size = 0;
    // The encoded size must equal the plane's pixel size, because FillPixels reads that many bytes
    // from the buffer.
    if (!EncodeColor(plane.format, color, encoded, &size) || size != pixelBytes) return D3DERR_INVALIDCALL;
    // Stays pending unless the surface is locked or its list of rectangles is full.
    FillPixels(plane, area, encoded);
    return D3D_OK;
}

bool DescribeObject(IUnknown* object, ObjectInfo* info) {
    using namespace D3D9ResourcesDetail;
    if (info == nullptr) return false;
    ObjectCore* core = CoreOf(object);
    if (core == nullptr) return false;
    // A virtual call, so each class adds its own size, usage and format to the common part.
    core->Describe(info);
    return true;
}

bool GetObjectTag(IUnknown* object, ObjectTag* tag) {
    using namespace D3D9ResourcesDetail;
    ObjectCore* core = CoreOf(object);
    if (core == nullptr || tag == nullptr) return false;
    *tag = ObjectTag{core->Kind(), core->Serial()};
    return true;
}

bool GetSurfaceMemory(IDirect3DSurface9* surface, SurfaceMemory* memory) {
    using namespace D3D9ResourcesDetail;
    HeadlessSurface* headless = AsSurface(surface);
    if (headless == nullptr || memory == nullptr) return false;
    // No lockability test: this also reaches targets and depth surfaces, which LockRect refuses.
    Plane& plane = headless->Memory();
    *memory = SurfaceMemory{plane.Bytes(), plane.pitch,    plane.bytes,      plane.width,
                            plane.height,     plane.format,   headless->Pool(), headless->Usage()};
    return true;
}

bool GetBufferMemory(IDirect3DVertexBuffer9* buffer, const uint8_t** bytes, size_t* size) {
    using namespace D3D9ResourcesDetail;
    // The kind check must go with the class named in the cast: vertex and index buffers are two
    // separate instances of the template.
    auto* headless = AsKind<HeadlessVertexBuffer>(buffer, D3DRTYPE_VERTEXBUFFER);
    // The outputs are written only when everything is in order.
    if (headless == nullptr || bytes == nullptr || size == nullptr) return false;
    *bytes = headless->Store().data.get();
    *size = headless->Store().length;
    return true;
}

bool GetBufferMemory(IDirect3DIndexBuffer9* buffer, const uint8_t** bytes, size_t* size) {
    using namespace D3D9ResourcesDetail;
    // Same route as for vertex buffers, with the index kind and class.
    auto* headless = AsKind<HeadlessIndexBuffer>(buffer, D3DRTYPE_INDEXBUFFER);
    if (headless == nullptr || bytes == nullptr || size == nullptr) return false;
    *bytes = headless->Store().data.get();
    *size = headless->Store().length;
    return true;
}

const std::vector<D3DVERTEXELEMENT9>& DeclarationElements(IDirect3DVertexDeclaration9* declaration) {
    using namespace D3D9ResourcesDetail;
    // The function answers a reference, so the empty list must outlive the call.
    static const std::vector<D3DVERTEXELEMENT9> none;
    auto* headless = AsKind<HeadlessVertexDeclaration>(declaration, plat::d3d9::testing::kKindVertexDeclaration);
    return headless == nullptr ? none : headless->Elements();
}

}  // namespace plat::d3d9::internal

namespace plat::d3d9::testing {

int32_t LiveObjectCount(uint32_t kind, D3DPOOL pool) {
    D3D9ResourcesDetail::Accounting& counts = D3D9ResourcesDetail::Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    // Looks the entry up instead of using operator[], which would add one for each kind and pool
    // merely asked about.
    const auto found = counts.live.find({kind, pool});
    return found == counts.live.end() ? 0 : found->second;
}

// Reads the separate tally kept through NoteBlocking. Summing the per-pool counts would not do,
// since those include the implicit surfaces and the declarations.
int32_t LiveDefaultPoolResources() {
    D3D9ResourcesDetail::Accounting& counts = D3D9ResourcesDetail::Counts();
    std::lock_guard<std::mutex> lock(counts.mutex);
    return counts.blockingReset;
}

}  // namespace plat::d3d9::testing

#undef D3D9RESOURCES_SELF_COUNTED
#undef D3D9RESOURCES_TAGGED
