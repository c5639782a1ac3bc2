// The RGB image buffer the face model set keeps its mean face images in: width x height pixels of
// 3 bytes (blue, green, red), rows top-down without gaps, on the allocator it was made with.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class FaceGenImageRGB {
public:
    explicit FaceGenImageRGB(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~FaceGenImageRGB();
    FaceGenImageRGB(const FaceGenImageRGB&) = delete;
    FaceGenImageRGB& operator=(const FaceGenImageRGB&) = delete;

    // Nothing when the size is unchanged; otherwise new storage of width x height x 3 bytes.
    // False (and 0 x 0) when the allocation fails.
    bool Resize(zk_uint32 width, zk_uint32 height);

    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }
    zk_uint8* GetPixels() { return m_pixels; }
    const zk_uint8* GetPixels() const { return m_pixels; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_uint8* m_pixels = nullptr;
};

// A 24-bit uncompressed BMP of size bytes into the image, rows turned top-down.
bool ReadFaceGenMeanImage(const void* block, zk_size_t size, FaceGenImageRGB& image);
