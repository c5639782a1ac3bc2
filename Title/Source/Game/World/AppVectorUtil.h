// Small shared helpers: four-lane vector operations (arc cosine, lane merge), the axis lengths of
// a matrix and an oriented box built from a box and a matrix, an in-place 16-bit byte swap for big-endian data, and a heap-backed bit set.
// Quaternions are (x, y, z, w) with w the scalar part; matrices are row-vector Matrix44s.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"

namespace ZKKR {
class ZKAllocator;
}

// The arc cosines, in radians, of the four lanes (inputs in [-1, 1]); absolute error below 3e-5.
// The value at 1 is about 3.5e-7 rather than 0.
Vector4 AcosVec4(const Vector4& v);

// (a.x, b.y, a.z, b.w).
Vector4 MergeAlternateLanes(const Vector4& a, const Vector4& b);

// lengths = (|row 0|, |row 1|, |row 2|, 0) over x, y, z. With out, out receives m with rows 0 to 2
// (all four lanes) divided by their lengths and row 3 copied; answers out (null without one). A
// row of length 0 gives non-finite values.
Matrix44* GetAxisLengths(const Matrix44& m, Vector4* lengths, Matrix44* out);

// The oriented box of a box (minimum, maximum in the matrix's space) under m: each side widened by
// half the matrix's axis length, the axes m's normalised rows, the centre placed by the normalised
// matrix (m's scale does not reach the centre or the extents).
void MakeOrientedBox(const Aabb& box, const Matrix44& m, Obb* out);

// Exchanges the two bytes of each of count consecutive 16-bit values in place.
void SwapBytes16(void* data, zk_uint32 count);

// A bit set over storage from an allocator: (bit count + 7) / 8 bytes, not cleared.
class DynamicBitset : public ZKUT::ZKNonCopyable {
public:
    DynamicBitset() = default;
    ~DynamicBitset() override { Release(); }

    // Takes storage for the bits from the allocator; false (keeping the old storage and count)
    // for a null allocator or when the allocator gives nothing. The old storage goes back to its
    // own allocator.
    bool Allocate(ZKKR::ZKAllocator* allocator, zk_uint32 bitCount);
    void Release();

    zk_uint32 GetBitCount() const { return m_bitCount; }
    zk_uint32 GetByteCount() const { return (m_bitCount + 7) / 8; }
    zk_uint8* GetStorage() const { return m_storage; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Bits outside the count read as false and are not written.
    bool Test(zk_uint32 bit) const {
        return bit < m_bitCount && (m_storage[bit >> 3] & (1u << (bit & 7))) != 0;
    }
    void Set(zk_uint32 bit, bool value) {
        if (bit >= m_bitCount) return;
        const zk_uint8 mask = static_cast<zk_uint8>(1u << (bit & 7));
        m_storage[bit >> 3] = static_cast<zk_uint8>(value ? (m_storage[bit >> 3] | mask) : (m_storage[bit >> 3] & ~mask));
    }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint8* m_storage = nullptr;
    zk_uint32 m_bitCount = 0;
};
