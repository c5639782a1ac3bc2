/*
 * Manages the pixel storage behind the face images and fills one of them from a BMP held in
 * memory. Both buffer kinds follow the same path: Resize frees the old storage, checks the byte
 * count, allocates zeroed memory and records the new size last, so a failed call reads as 0 x 0.
 * ReadFaceGenMeanImage checks the header first, then sizes the image through Resize and copies the
 * rows in reverse order.
 */
#include "Title/Source/Game/FaceGen/FaceGenImage.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace FaceGenImageDetail {

// Larger images than this are refused; a face texture is far smaller, and the cap keeps every
// byte count within 32 bits.
constexpr zk_uint64 kMaxImageBytes = 0x40000000u;

constexpr zk_size_t kBmpPixelOffset = 54;

}  // namespace FaceGenImageDetail

FaceGenImageBytes::~FaceGenImageBytes() { Release(); }

void FaceGenImageBytes::Release() {
    if (m_pixels != nullptr && m_allocator != nullptr) m_allocator->Free(m_pixels);
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
}

bool FaceGenImageBytes::Resize(zk_uint32 width, zk_uint32 height) {
    if (width == m_width && height == m_height) return true;
    // The old block goes before the new one is requested, so the two never take up heap space
    // together; the old pixels are lost even if the allocation then fails.
    Release();
    const zk_uint64 bytes = static_cast<zk_uint64>(width) * height * m_bytesPerPixel;
    if (bytes == 0) return true;
    if (m_allocator == nullptr || bytes > FaceGenImageDetail::kMaxImageBytes) return false;
    void* block = m_allocator->AllocateAligned(static_cast<zk_size_t>(bytes), 4);
    if (block == nullptr) return false;
    std::memset(block, 0, static_cast<zk_size_t>(bytes));
    m_pixels = static_cast<zk_uint8*>(block);
    m_width = width;
    m_height = height;
    return true;
}

FaceGenImageFloatCh3::~FaceGenImageFloatCh3() { Release(); }

void FaceGenImageFloatCh3::Release() {
    for (float*& plane : m_planes) {
        if (plane != nullptr && m_allocator != nullptr) m_allocator->Free(plane);
        plane = nullptr;
    }
    m_width = 0;
    m_height = 0;
}

bool FaceGenImageFloatCh3::Resize(zk_uint32 width, zk_uint32 height) {
    if (width == m_width && height == m_height) return true;
    Release();
    const zk_uint64 bytes = static_cast<zk_uint64>(width) * height * sizeof(float);
    if (bytes == 0) return true;
    if (m_allocator == nullptr || bytes > FaceGenImageDetail::kMaxImageBytes) return false;
    for (float*& plane : m_planes) {
        void* block = m_allocator->AllocateAligned(static_cast<zk_size_t>(bytes), 4);
        // If the second plane fails, Release frees the first one as well. The size is still 0 x 0
        // here, because it is set only once all three planes exist.
        if (block == nullptr) {
            Release();
            return false;
        }
        std::memset(block, 0, static_cast<zk_size_t>(bytes));
        plane = static_cast<float*>(block);
    }
    m_width = width;
    m_height = height;
    return true;
}

void FaceGenImageFloatCh3::Clear() {
    if (m_planes[0] == nullptr || m_planes[1] == nullptr || m_planes[2] == nullptr) return;
    const zk_size_t bytes = static_cast<zk_size_t>(m_width) * m_height * sizeof(float);
    for (float* plane : m_planes) std::memset(plane, 0, bytes);
}

bool ReadFaceGenMeanImage(const void* block, zk_size_t size, FaceGenImageRGB& image) {
    using namespace FaceGenImageDetail;
    // The size check also guards the subtraction below: size - kBmpPixelOffset is unsigned and
    // would wrap for a shorter block.
    if (block == nullptr || size < kBmpPixelOffset) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(block);
    const zk_int32 width = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 18));
    const zk_int32 height = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 22));
    const zk_uint16 bitDepth = ZKUT::LoadLittleEndian16(bytes + 28);
    const zk_uint32 compression = ZKUT::LoadLittleEndian32(bytes + 30);
    // A negative height, which marks a top-down BMP, is refused too, because the copy below
    // assumes bottom-up rows.
    if (width <= 0 || height <= 0 || bitDepth != 24 || compression != 0) return false;
    const zk_uint64 rowBytes = static_cast<zk_uint64>(width) * 3;
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes in the image and 16 in the file,
    // while a width of 4 gives 12 in both.
    const zk_uint64 fileRow = (rowBytes + 3) & ~zk_uint64(3);
    const zk_uint64 pixelBytes = fileRow * static_cast<zk_uint64>(height);
    if (pixelBytes > size - kBmpPixelOffset) return false;
    if (!image.Resize(static_cast<zk_uint32>(width), static_cast<zk_uint32>(height))) return false;
    zk_uint8* out = image.GetPixels();
    const zk_uint8* rows = bytes + kBmpPixelOffset;
    for (zk_int32 row = 0; row < height; ++row) {
        // File row 0 is the bottom of the picture: the image's last row.
        std::memcpy(out + static_cast<zk_size_t>(height - 1 - row) * rowBytes,
                    rows + static_cast<zk_size_t>(row) * fileRow, static_cast<zk_size_t>(rowBytes));
    }
    return true;
}
