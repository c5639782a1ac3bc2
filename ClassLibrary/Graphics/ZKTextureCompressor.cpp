/*
 * Turns 32-bit Direct3D 9 textures into DXT1, DXT3 or DXT5 ones on the CPU, handing libsquish one
 * 4x4 block at a time. A session starts with Begin, which fills a texture the caller supplies, or
 * BeginNew, which creates one; both go through SetUp, which locks the mip levels and records a
 * pitch and pointer pair for each. CompressAll or CompressLevel then reads and writes through
 * those records, whether they point at locked texture memory or at heap copies. End writes back
 * buffered blocks and releases the locks, and GetDestination and TakeDestination refuse until it
 * has run.
 */
#include "ClassLibrary/Graphics/ZKTextureCompressor.h"

#include <squish.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

namespace ZKTextureCompressorDetail {

// Null when there is no native texture or when it is not a plain 2D one. The resource type is
// tested first because the downcast is valid for D3DRTYPE_TEXTURE alone; a cube texture, for
// instance, yields null.
IDirect3DTexture9* NativeOf(ZKTextureBase* texture) {
    IDirect3DBaseTexture9* native = texture->GetNative();
    return native != nullptr && native->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(native)
                                                                      : nullptr;
}

// Keeps a dimension usable when it is stored as 0 or has been shifted away: the height of level 5
// in a 16-high texture is 16 >> 5 = 0, which becomes 1.
zk_uint32 AtLeastOne(zk_uint32 value) { return value != 0 ? value : 1; }

// Block rows of a level height; a height of 0 still has one.
zk_uint32 BlockRows(zk_uint32 height) { return height == 0 ? 1 : (height + 3) / 4; }

// The weights libsquish gives red, green and blue when it measures colour error.
constexpr float kPerceptualMetric[3] = {0.2126f, 0.7152f, 0.0722f};

}  // namespace ZKTextureCompressorDetail

// Just stores the device, which BeginNew needs for creating a texture; Begin works without one.
ZKTextureCompressorDXT::ZKTextureCompressorDXT(ZKDrawDevice* device) : m_device(device) {}

// An open session is ended before clearing, because Clear drops the buffer and the texture
// references without unlocking a level or copying a block.
ZKTextureCompressorDXT::~ZKTextureCompressorDXT() {
    if (m_active != 0) End();
    Clear();
}

// Uses the texture's own level count, or derives the full chain down to 1x1 when that count is 0.
// For 64x16 the sizes run 64x16, 32x8, 16x4, 8x2, 4x1, 2x1, 1x1, giving 7 levels.
zk_uint32 ZKTextureCompressorDXT::GetMipMapLevelNum(const ZKTextureBase* texture) {
    if (texture == nullptr) ZK_PANIC("pTexture is null... in GetMipMapLevelNum.");
    if (texture->GetLevelCount() != 0) return texture->GetLevelCount();
    zk_uint32 width = ZKTextureCompressorDetail::AtLeastOne(texture->GetWidth());
    zk_uint32 height = ZKTextureCompressorDetail::AtLeastOne(texture->GetHeight());
    zk_uint32 levels = 1;
    // The shorter side stays at 1 while the longer one keeps halving, so the loop ends only when
    // both have reached 1.
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

// Accepts 2D textures with a native object, 32-bit colour and a top level made of whole 4x4
// blocks. Lower levels may still have odd sizes (20 wide becomes 10, then 5), which CompressRegion
// handles by padding.
bool ZKTextureCompressorDXT::CheckSource(ZKTextureBase* source) {
    using ZKTextureCompressorDetail::AtLeastOne;
    if (source == nullptr || GetTextureKind(source) != 0 || ZKTextureCompressorDetail::NativeOf(source) == nullptr) {
        return false;
    }
    const zk_uint32 width = AtLeastOne(source->GetWidth());
    const zk_uint32 height = AtLeastOne(source->GetHeight());
    if (width % 4 != 0 || height % 4 != 0) return false;
    return source->GetFormat() == kFormatA8R8G8B8 || source->GetFormat() == kFormatX8R8G8B8;
}

// Returns the object to its idle state. It unlocks nothing, so callers must release any locks
// first, while the texture references needed for that still exist. The blocks are freed through
// m_allocator, which must still be the allocator that made them.
void ZKTextureCompressorDXT::Clear() {
    if (m_allocator != nullptr) {
        if (m_levels != nullptr) ZKKR::HeapDelete(m_levels, m_allocator);
        if (m_sourceCopy != nullptr) ZKKR::HeapDelete(m_sourceCopy, m_allocator);
        if (m_destinationBuffer != nullptr) ZKKR::HeapDelete(m_destinationBuffer, m_allocator);
    }
    m_levels = nullptr;
    m_sourceCopy = nullptr;
    m_destinationBuffer = nullptr;
    m_levelCount = 0;
    m_source.Reset(nullptr);
    m_destination.Reset(nullptr);
    m_active = 0;
    m_options = 0;
    m_squishFlags = 0;
    m_sourceFormat = 134;
}

// Unlocks levels 0 to levels - 1. The count lets SetUp undo a partly finished locking loop, and an
// empty holder means there is nothing to unlock.
void ZKTextureCompressorDXT::UnlockSource(zk_uint32 levels) {
    if (m_source.Get() == nullptr) return;
    IDirect3DTexture9* native = ZKTextureCompressorDetail::NativeOf(m_source.Get());
    for (zk_uint32 i = 0; native != nullptr && i < levels; ++i) native->UnlockRect(i);
}

void ZKTextureCompressorDXT::UnlockDestination(zk_uint32 levels) {
    if (m_destination.Get() == nullptr) return;
    IDirect3DTexture9* native = ZKTextureCompressorDetail::NativeOf(m_destination.Get());
    for (zk_uint32 i = 0; native != nullptr && i < levels; ++i) native->UnlockRect(i);
}

// Opens a session on two existing textures. Sizes must agree, with 0 counting as 1, and so must
// the level counts, since one record pairs level i of the source with level i of the destination.
// A session already open is refused and left untouched.
bool ZKTextureCompressorDXT::Begin(ZKTextureBase* source, ZKTextureBase* destination, zk_uint32 options,
                                   ZKKR::ZKAllocator* allocator) {
    using ZKTextureCompressorDetail::AtLeastOne;
    if (m_active != 0 || !CheckSource(source) || destination == nullptr || GetTextureKind(destination) != 0 ||
        ZKTextureCompressorDetail::NativeOf(destination) == nullptr) {
        return false;
    }
    if (AtLeastOne(source->GetWidth()) != AtLeastOne(destination->GetWidth()) ||
        AtLeastOne(source->GetHeight()) != AtLeastOne(destination->GetHeight()) || !IsDxtCode(destination->GetFormat()) ||
        GetMipMapLevelNum(source) != GetMipMapLevelNum(destination)) {
        return false;
    }
    return SetUp(source, destination, options, allocator);
}

// Opens a session on a destination it creates with the source's size and level count. The two
// unnamed parameters are ignored. A null allocator selects the resource allocator for the texture
// object, as SetUp does for the working memory.
bool ZKTextureCompressorDXT::BeginNew(ZKTextureBase* source, zk_int32 formatCode, zk_uint32 options, zk_uint32,
                                      zk_uint32, ZKKR::ZKAllocator* allocator) {
    using ZKTextureCompressorDetail::AtLeastOne;
    if (m_active != 0 || !CheckSource(source) || !IsDxtCode(formatCode) || m_device == nullptr) return false;
    ZKKR::ZKAllocator* objects =
        allocator != nullptr ? allocator : GraphicsAllocators::GetInstance()->GetResourceAllocator();
    ZKGfxRefPtr<ZKTexture2D> created(NewGfxObject<ZKTexture2D>(objects, m_device, objects));
    // The derived level count is passed rather than the source's raw one, which may be 0, so that
    // both textures have the levels SetUp is going to lock.
    if (!created || !created->Create(AtLeastOne(source->GetWidth()), AtLeastOne(source->GetHeight()), formatCode,
                                     GetMipMapLevelNum(source), nullptr)) {
        Clear();
        return false;
    }
    if (!SetUp(source, created.Get(), options, allocator)) {
        Clear();
        return false;
    }
    return true;
}

// Locks every level of both textures, optionally moves either side to heap memory, and translates
// the options for libsquish. Each failure releases the locks still held and then calls Clear, so a
// false result leaves no session open.
bool ZKTextureCompressorDXT::SetUp(ZKTextureBase* source, ZKTextureBase* destination, zk_uint32 options,
                                   ZKKR::ZKAllocator* allocator) {
    using ZKTextureCompressorDetail::AtLeastOne;
    using ZKTextureCompressorDetail::BlockRows;
    // Must come before m_allocator is replaced, because blocks left from an earlier session have
    // to go back to the allocator they came from.
    Clear();
    m_allocator = allocator != nullptr ? allocator : GraphicsAllocators::GetInstance()->GetResourceAllocator();
    if (m_allocator == nullptr) return false;
    const zk_uint32 levels = GetMipMapLevelNum(source);
    IDirect3DTexture9* sourceNative = ZKTextureCompressorDetail::NativeOf(source);
    IDirect3DTexture9* destinationNative = ZKTextureCompressorDetail::NativeOf(destination);
    m_levels = static_cast<LevelRecord*>(ZKKR::HeapNew(sizeof(LevelRecord) * levels, alignof(LevelRecord), m_allocator));
    if (m_levels == nullptr) return false;
    // The source and destination are held from here, so a failure part-way can unlock what it locked.
    m_source.Reset(source);
    m_destination.Reset(destination);
    // Counted separately because a level's source is locked before its destination. If the
    // destination lock fails at level 2, three source levels and two destination levels have to be
    // unlocked.
    zk_uint32 sourceLocked = 0;
    zk_uint32 destinationLocked = 0;
    bool ok = true;
    for (zk_uint32 i = 0; i < levels && ok; ++i) {
        D3DLOCKED_RECT sourceRect{};
        D3DLOCKED_RECT destinationRect{};
        // The source is only read, so it is locked read-only; the destination lock below asks for
        // write access.
        ok = SUCCEEDED(sourceNative->LockRect(i, &sourceRect, nullptr, D3DLOCK_READONLY));
        if (ok) ++sourceLocked;
        ok = ok && SUCCEEDED(destinationNative->LockRect(i, &destinationRect, nullptr, 0));
        if (ok) ++destinationLocked;
        if (ok) {
            m_levels[i] = {static_cast<zk_uint32>(sourceRect.Pitch), static_cast<zk_uint8*>(sourceRect.pBits),
                           static_cast<zk_uint32>(destinationRect.Pitch), static_cast<zk_uint8*>(destinationRect.pBits)};
        }
    }
    if (!ok) {
        UnlockSource(sourceLocked);
        UnlockDestination(destinationLocked);
        Clear();
        return false;
    }
    m_levelCount = levels;
    const zk_uint32 height = AtLeastOne(source->GetHeight());
    // With this option the source texels move into one heap block and the texture is unlocked and
    // released during setup, so the caller may use it again while compression runs.
    if ((options & kCopySource) != 0) {
        // Summed in 64 bits so that a total past 32 bits is detected and refused instead of
        // wrapping to a small allocation.
        zk_uint64 total = 0;
        for (zk_uint32 i = 0; i < levels; ++i) total += static_cast<zk_uint64>(AtLeastOne(height >> i)) * m_levels[i].sourcePitch;
        m_sourceCopy = total <= 0xFFFFFFFFu ? static_cast<zk_uint8*>(ZKKR::HeapNew(total, 16, m_allocator)) : nullptr;
        if (m_sourceCopy == nullptr) {
            UnlockSource(levels);
            UnlockDestination(levels);
            Clear();
            return false;
        }
        zk_uint8* at = m_sourceCopy;
        for (zk_uint32 i = 0; i < levels; ++i) {
            const zk_uint64 bytes = static_cast<zk_uint64>(AtLeastOne(height >> i)) * m_levels[i].sourcePitch;
            std::memcpy(at, m_levels[i].sourceBits, bytes);
            // Redirecting the record is all CompressLevel needs to read from the copy. The levels
            // lie back to back and keep their locked pitch, so the row arithmetic does not change.
            m_levels[i].sourceBits = at;
            sourceNative->UnlockRect(i);
            at += bytes;
        }
        // An empty m_source goes with kCopySource: the levels were unlocked in the loop above, and
        // End skips the source for this option.
        m_source.Reset(nullptr);
    }
    if ((options & kBufferDestination) != 0) {
        zk_uint64 total = 0;
        // Destination memory is counted in rows of blocks, not texels: a 64-high level has 16
        // rows, a 10-high level 3, and a 1-high level 1.
        for (zk_uint32 i = 0; i < levels; ++i) total += static_cast<zk_uint64>(BlockRows(height >> i)) * m_levels[i].destinationPitch;
        m_destinationBuffer =
            total <= 0xFFFFFFFFu ? static_cast<zk_uint8*>(ZKKR::HeapNew(total, 16, m_allocator)) : nullptr;
        if (m_destinationBuffer == nullptr) {
            // With kCopySource the source levels are already unlocked by this point, so they must
            // not be unlocked a second time.
            if ((options & kCopySource) == 0) UnlockSource(levels);
            UnlockDestination(levels);
            Clear();
            return false;
        }
        // End copies whole levels from this buffer, so a block that is never compressed reaches
        // the texture as zeros, not as its earlier content.
        std::memset(m_destinationBuffer, 0, total);
        // The destination is unlocked while the buffer takes the blocks: End locks it again to copy
        // them in, which a level that stayed locked would refuse.
        zk_uint8* at = m_destinationBuffer;
        for (zk_uint32 i = 0; i < levels; ++i) {
            m_levels[i].destinationBits = at;
            at += static_cast<zk_uint64>(BlockRows(height >> i)) * m_levels[i].destinationPitch;
            destinationNative->UnlockRect(i);
        }
    }
    m_options = options;
    // The destination's format picks the block type, and this flag later decides the block size in
    // BlockBytes as well. The assignment starts the flags afresh; the options below are added to
    // it.
    switch (destination->GetFormat()) {
        case kFormatDXT1: m_squishFlags = squish::kDxt1; break;
        case kFormatDXT3: m_squishFlags = squish::kDxt3; break;
        case kFormatDXT5: m_squishFlags = squish::kDxt5; break;
        default: ZK_PANIC("internal error. invalid texture format.");
    }
    if ((options & kClusterFit) != 0) m_squishFlags |= squish::kColourClusterFit;
    if ((options & kRangeFit) != 0) m_squishFlags |= squish::kColourRangeFit;
    if ((options & kWeightColourByAlpha) != 0) m_squishFlags |= squish::kWeightColourByAlpha;
    // Remembered here because m_source may already be empty, while CompressLevel still checks the
    // format.
    m_sourceFormat = source->GetFormat();
    // Set last, once the records, buffers and flags are complete, since CompressLevel, End and the
    // getters all go by it.
    m_active = 1;
    return true;
}

// Stops at the first level that fails. The final test covers an object with no levels, where the
// loop does not run and the result must still be false.
bool ZKTextureCompressorDXT::CompressAll() {
    for (zk_uint32 i = 0; i < m_levelCount; ++i) {
        if (!CompressLevel(i, nullptr)) return false;
    }
    return m_active != 0;
}

// Measured on the destination because the source may have been released; Begin and BeginNew make
// sure the two sizes match.
zk_uint32 ZKTextureCompressorDXT::LevelWidth(zk_uint32 level) const {
    return ZKTextureCompressorDetail::AtLeastOne(ZKTextureCompressorDetail::AtLeastOne(m_destination->GetWidth()) >> level);
}

zk_uint32 ZKTextureCompressorDXT::LevelHeight(zk_uint32 level) const {
    return ZKTextureCompressorDetail::AtLeastOne(ZKTextureCompressorDetail::AtLeastOne(m_destination->GetHeight()) >> level);
}

// A 4x4 block takes 8 bytes in DXT1 and 16 in DXT3 and DXT5.
zk_uint32 ZKTextureCompressorDXT::BlockBytes() const { return (m_squishFlags & squish::kDxt1) != 0 ? 8 : 16; }

// Compresses one level, or the part of it inside rect, and may be called in any level order
// between a successful begin and End. An empty rect that lies inside the level compresses nothing
// and returns true.
bool ZKTextureCompressorDXT::CompressLevel(zk_uint32 level, const RECT* rect) {
    if (m_active == 0) return false;
    if (m_destination.Get() == nullptr) ZK_PANIC("m_pDstTexture is null...");
    if (level >= m_levelCount) return false;
    const zk_uint32 levelWidth = LevelWidth(level);
    const zk_uint32 levelHeight = LevelHeight(level);
    zk_uint32 left = 0;
    zk_uint32 top = 0;
    zk_uint32 width = levelWidth;
    zk_uint32 height = levelHeight;
    if (rect != nullptr) {
        // Checked while the values are still signed, since a negative edge or a reversed rectangle
        // would become a huge unsigned number in the casts below.
        if (rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top) return false;
        width = static_cast<zk_uint32>(rect->right - rect->left);
        height = static_cast<zk_uint32>(rect->bottom - rect->top);
        // Blocks start at multiples of four, so the origin moves down to one: a left of 6 becomes
        // 4. In the bounds test that follows, the origin is compared with the level size first,
        // which keeps the unsigned subtraction from wrapping.
        left = static_cast<zk_uint32>(rect->left) & ~3u;
        top = static_cast<zk_uint32>(rect->top) & ~3u;
        // The region is read from the locked level: one reaching past the level is refused rather
        // than read beyond the level's rows.
        if (left > levelWidth || width > levelWidth - left || top > levelHeight || height > levelHeight - top) {
            return false;
        }
    }
    // The pointers here lead to locked texture memory or to the heap copies, depending on the
    // options; the offsets are the same either way. For left 4 and top 8 in DXT1, the output
    // starts two block rows down and 8 bytes in, and the source eight texel rows down and 16 bytes
    // in.
    const LevelRecord& record = m_levels[level];
    const zk_uint32 block = BlockBytes();
    // Block rows are one destination pitch apart, as the region compression steps them: on a level
    // whose width is not a multiple of four, width / 4 blocks would fall short of a row.
    zk_uint8* destination = record.destinationBits + static_cast<zk_uint64>(top / 4) * record.destinationPitch +
                            static_cast<zk_uint64>(left / 4) * block;
    const zk_uint8* source = record.sourceBits + static_cast<zk_uint64>(top) * record.sourcePitch + left * 4u;
    if (m_sourceFormat != kFormatA8R8G8B8 && m_sourceFormat != kFormatX8R8G8B8) {
        ZK_PANIC("internal error. invalid texture format.");
    }
    CompressRegion(width, height, record.sourcePitch, record.destinationPitch, source, destination);
    return true;
}

// Walks the region in 4x4 steps, gathers each block into a tightly packed RGBA array and has
// libsquish write the result. The pitches are in bytes: sourcePitch spans one texel row,
// destinationPitch one row of blocks.
void ZKTextureCompressorDXT::CompressRegion(zk_uint32 width, zk_uint32 height, zk_uint32 sourcePitch,
                                            zk_uint32 destinationPitch, const zk_uint8* source,
                                            zk_uint8* destination) const {
    const zk_uint32 block = BlockBytes();
    // libsquish takes the weights through a non-const pointer but only reads them.
    float weights[3] = {ZKTextureCompressorDetail::kPerceptualMetric[0], ZKTextureCompressorDetail::kPerceptualMetric[1],
                        ZKTextureCompressorDetail::kPerceptualMetric[2]};
    // A null metric leaves libsquish to its own default weighting.
    float* metric = (m_options & kPerceptualMetric) != 0 ? weights : nullptr;
    for (zk_uint32 by = 0; by < height; by += 4) {
        zk_uint8* out = destination + static_cast<zk_uint64>(by / 4) * destinationPitch;
        // Partial blocks at the right and bottom edges repeat the last column or row that exists.
        const zk_uint32 rows = height - by < 4 ? height - by : 4;
        for (zk_uint32 bx = 0; bx < width; bx += 4) {
            // At least 1, because bx is below width. For a width of 10 the blocks start at 0, 4
            // and 8; the last has 2 columns, so its third and fourth texels repeat column 9.
            const zk_uint32 columns = width - bx < 4 ? width - bx : 4;
            zk_uint8 rgba[64];
            for (zk_uint32 y = 0; y < 4; ++y) {
                const zk_uint32 sy = y < rows ? y : rows - 1;
                const zk_uint8* row = source + static_cast<zk_uint64>(by + sy) * sourcePitch + bx * 4u;
                for (zk_uint32 x = 0; x < 4; ++x) {
                    const zk_uint32 sx = x < columns ? x : columns - 1;
                    const zk_uint8* texel = row + sx * 4u;  // B, G, R, A
                    zk_uint8* to = rgba + (y * 4 + x) * 4;
                    // Red and blue trade places, because the texture stores B, G, R, A in memory
                    // and libsquish expects R, G, B, A.
                    to[0] = texel[2];
                    to[1] = texel[1];
                    to[2] = texel[0];
                    to[3] = texel[3];
                }
            }
            squish::Compress(rgba, out, m_squishFlags, metric);
            out += block;
        }
    }
}

// Closes the session and does nothing when none is open. The destination reference is kept for the
// getters, and the heap blocks stay allocated until the next SetUp or the destructor clears them.
void ZKTextureCompressorDXT::End() {
    using ZKTextureCompressorDetail::BlockRows;
    if (m_active == 0) return;
    if (m_destination.Get() == nullptr) ZK_PANIC("m_pDstTexture is null...");
    if ((m_options & kCopySource) == 0) {
        if (m_source.Get() == nullptr) ZK_PANIC("m_pSrcTexture is null...");
        UnlockSource(m_levelCount);
    }
    IDirect3DTexture9* native = ZKTextureCompressorDetail::NativeOf(m_destination.Get());
    const zk_uint32 height = ZKTextureCompressorDetail::AtLeastOne(m_destination->GetHeight());
    if ((m_options & kBufferDestination) != 0) {
        for (zk_uint32 i = 0; i < m_levelCount; ++i) {
            D3DLOCKED_RECT locked{};
            // A level that cannot be locked again is skipped, and the others are still written.
            if (native == nullptr || FAILED(native->LockRect(i, &locked, nullptr, 0))) continue;
            // The buffer's rows were laid out with the pitch of the first lock; a differing pitch
            // copies row by row what both hold.
            const zk_uint32 rows = BlockRows(height >> i);
            const zk_uint32 lockedPitch = static_cast<zk_uint32>(locked.Pitch);
            const zk_uint32 bufferPitch = m_levels[i].destinationPitch;
            // The smaller pitch keeps each copy inside both rows: with 512 locked and 256
            // buffered, 256 bytes are copied and each side then advances by its own pitch.
            const zk_uint32 bytes = lockedPitch < bufferPitch ? lockedPitch : bufferPitch;
            for (zk_uint32 r = 0; r < rows; ++r) {
                std::memcpy(static_cast<zk_uint8*>(locked.pBits) + static_cast<zk_uint64>(r) * lockedPitch,
                            m_levels[i].destinationBits + static_cast<zk_uint64>(r) * bufferPitch, bytes);
            }
        }
    }
    // Serves both modes: it releases either the locks held since SetUp or the ones just taken for
    // the copy.
    UnlockDestination(m_levelCount);
    m_source.Reset(nullptr);
    m_active = 0;
}

// Shares the finished texture through the caller's holder while this object keeps its own
// reference. It fails during a session, when the levels may still be locked or the blocks still in
// the buffer.
bool ZKTextureCompressorDXT::GetDestination(ZKGfxRefPtr<ZKTextureBase>& holder) {
    if (m_active != 0 || m_destination.Get() == nullptr) return false;
    holder = m_destination;
    return true;
}

bool ZKTextureCompressorDXT::TakeDestination(ZKTextureBase** out) {
    if (out == nullptr || m_active != 0 || m_destination.Get() == nullptr) return false;
    // This extra reference belongs to the caller, who must release it; the compressor's own is
    // dropped separately by Clear.
    m_destination->AddRef();
    *out = m_destination.Get();
    return true;
}

}  // namespace ZKGR
