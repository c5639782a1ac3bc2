// The image buffers the face model set and the texture job work in: 8-bit RGB (3 bytes a pixel,
// blue, green, red), 8-bit ARGB (4 bytes a pixel) and three float planes. Each owns its storage
// on the allocator it was given; new storage is zeroed so no reader ever sees stale bytes.
//
// Contract: one thread at a time. Resize costs one allocation (three for the float planes) and a
// clear of the new storage; an unchanged size costs nothing. A refused allocation leaves the
// buffer empty (0 x 0) and Resize answers false.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// Storage and size of one buffer of fixed bytes a pixel.
class FaceGenImageBytes {
public:
    FaceGenImageBytes(ZKKR::ZKAllocator* allocator, zk_uint32 bytesPerPixel)
        : m_allocator(allocator), m_width(0), m_height(0), m_pixels(nullptr), m_bytesPerPixel(bytesPerPixel) {}
    virtual ~FaceGenImageBytes();
    FaceGenImageBytes(const FaceGenImageBytes&) = delete;
    FaceGenImageBytes& operator=(const FaceGenImageBytes&) = delete;

    bool Resize(zk_uint32 width, zk_uint32 height);
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }
    zk_uint8* GetPixels() { return m_pixels; }
    const zk_uint8* GetPixels() const { return m_pixels; }
    // Bytes of one row (width x bytes a pixel, no gap).
    zk_size_t GetRowSize() const { return static_cast<zk_size_t>(m_width) * m_bytesPerPixel; }

private:
    void Release();

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_width;
    zk_uint32 m_height;
    zk_uint8* m_pixels;
    zk_uint32 m_bytesPerPixel;
};

class FaceGenImageRGB : public FaceGenImageBytes {
public:
    explicit FaceGenImageRGB(ZKKR::ZKAllocator* allocator) : FaceGenImageBytes(allocator, 3) {}
};

class FaceGenImageARGB : public FaceGenImageBytes {
public:
    explicit FaceGenImageARGB(ZKKR::ZKAllocator* allocator) : FaceGenImageBytes(allocator, 4) {}
};

class FaceGenImageFloatCh3 {
public:
    explicit FaceGenImageFloatCh3(ZKKR::ZKAllocator* allocator)
        : m_allocator(allocator), m_width(0), m_height(0), m_planes{nullptr, nullptr, nullptr} {}
    virtual ~FaceGenImageFloatCh3();
    FaceGenImageFloatCh3(const FaceGenImageFloatCh3&) = delete;
    FaceGenImageFloatCh3& operator=(const FaceGenImageFloatCh3&) = delete;

    bool Resize(zk_uint32 width, zk_uint32 height);
    // Zeroes the three planes when all three exist.
    void Clear();
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }
    // Plane 0 to 2 (width x height floats, row after row), or null.
    float* GetPlane(zk_uint32 index) { return index < 3 ? m_planes[index] : nullptr; }
    const float* GetPlane(zk_uint32 index) const { return index < 3 ? m_planes[index] : nullptr; }

private:
    void Release();

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_width;
    zk_uint32 m_height;
    float* m_planes[3];
};

// The mean face image of a face model binder: a 24-bit uncompressed BMP whose pixel rows (from
// byte 54, bottom-up, each padded to 4 bytes) become the image's top-down rows of 3 x width bytes.
// Refused (image unchanged): fewer than 54 bytes, a width or height not above 0, a bit depth other
// than 24, a compression other than 0, fewer bytes than 54 + padded row x height, or an image the
// allocator cannot hold.
bool ReadFaceGenMeanImage(const void* block, zk_size_t size, FaceGenImageRGB& image);
