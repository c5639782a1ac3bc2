#include "Title/Source/Game/FaceGen/FaceGenImage.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

FaceGenImageRGB::~FaceGenImageRGB() {
    if (m_pixels != nullptr) m_allocator->Free(m_pixels);
}

bool FaceGenImageRGB::Resize(zk_uint32 width, zk_uint32 height) {
    if (width == m_width && height == m_height) return true;
    if (m_pixels != nullptr) m_allocator->Free(m_pixels);
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    const zk_uint64 bytes = static_cast<zk_uint64>(width) * height * 3;
    if (bytes == 0) return true;
    if (bytes > 0xFFFFFFFFu) return false;
    m_pixels = static_cast<zk_uint8*>(m_allocator->Allocate(static_cast<zk_size_t>(bytes)));
    if (m_pixels == nullptr) return false;
    m_width = width;
    m_height = height;
    return true;
}

bool ReadFaceGenMeanImage(const void*, zk_size_t, FaceGenImageRGB&) { return false; }
