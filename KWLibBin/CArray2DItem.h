// Row items: a list of rows, each row its own length and elements. On file a row count, then per
// row its length word and its elements, every value aligned to its width and in the holding chunk's
// byte order. Row items are releasable: after Skip or Unload they keep the row count and every row
// length (so GetDataSize reports what a load needs) with no row storage.
//
// Counts and lengths read from a file are checked against what remains of the stream before
// anything is allocated for them. A released item (rows with a length but no storage) refuses to be
// written; copying one gives an item released the same way.
#pragma once

#include <cstdint>

#include "KWLibBin/CArray2D.h"
#include "KWLibBin/CItem.h"

namespace KWLibBin {

template <class T>
class CArray2DItem : public CItem {
public:
    static constexpr int kWidth = static_cast<int>(sizeof(T));

    // The sum of the rows' lengths times the element width.
    std::int32_t GetDataSize() const override;
    bool IsReleasable() const override { return true; }
    // Release keeps the row count and lengths and frees the rows; otherwise no row is left.
    void Reset(bool release) override;
    void CopyFrom(const CItem& other) override;
    bool IsEqual(const CItem& other) const override;
    bool Read(CStream& stream, CChunk* chunk, bool swap) override;
    bool Skip(CStream& stream, CChunk* chunk, bool swap) override;
    bool Write(CStream& stream, bool swap) override;

    CArray2D<T>& GetTable() { return table; }
    const CArray2D<T>& GetTable() const { return table; }

protected:
    CArray2D<T> table;

private:
    // Read and Skip: the same counts and lengths, the elements either read into rows or passed over.
    bool ReadRows(CStream& stream, bool swap, bool skip);
};

// A list of N-element vectors. Each row is meant to hold one vector, but a row of another length is
// read, held and written with its own length: nothing compares it with N.
template <class T, int N>
class CPackedArrayItem : public CArray2DItem<T> {
public:
    static constexpr int kVectorLength = N;
};

// A list of strings, each row one string with its terminating zero (the row length counts it).
template <class T>
class CGenericStringArrayItem : public CArray2DItem<T> {
public:
    // The rows' lengths, counting 1 for a row of length 0 (the zero it will need).
    std::int32_t GetDataSize() const override;
    std::int32_t GetStringCount() const { return this->table.GetRowCount(); }
    // The length of a row's string: its row length less the zero, or 0 for an empty row.
    std::int32_t GetStringLength(std::int32_t row) const {
        const std::int32_t n = this->table.GetRowLength(row);
        return n > 0 ? n - 1 : 0;
    }
};


// Vector-array kinds. Codes: F32/F64 in row 0x6_ (x2, x3, x4 from 0x60, 0x64, 0x68; fixed F32, fixed
// F64, variable F32, variable F64); integers in rows 0x7_, 0x8_, 0x9_ for x2, x3, x4 (S8, S16, S32,
// U8, U16, U32 fixed, then the same six variable). String-array kinds: 0xD_ fixed, 0xE_ variable
// arrays (binary fixed, binary variable, text fixed, text variable strings).
class CL_ITEM_F32x2_ARRAY_FIXED : public CItemKind<CL_ITEM_F32x2_ARRAY_FIXED, CPackedArrayItem<float, 2>, 0x60> {};
class CL_ITEM_F64x2_ARRAY_FIXED : public CItemKind<CL_ITEM_F64x2_ARRAY_FIXED, CPackedArrayItem<double, 2>, 0x61> {};
class CL_ITEM_F32x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F32x2_ARRAY_VARIABLE, CPackedArrayItem<float, 2>, 0x62> {};
class CL_ITEM_F64x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F64x2_ARRAY_VARIABLE, CPackedArrayItem<double, 2>, 0x63> {};
class CL_ITEM_F32x3_ARRAY_FIXED : public CItemKind<CL_ITEM_F32x3_ARRAY_FIXED, CPackedArrayItem<float, 3>, 0x64> {};
class CL_ITEM_F64x3_ARRAY_FIXED : public CItemKind<CL_ITEM_F64x3_ARRAY_FIXED, CPackedArrayItem<double, 3>, 0x65> {};
class CL_ITEM_F32x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F32x3_ARRAY_VARIABLE, CPackedArrayItem<float, 3>, 0x66> {};
class CL_ITEM_F64x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F64x3_ARRAY_VARIABLE, CPackedArrayItem<double, 3>, 0x67> {};
class CL_ITEM_F32x4_ARRAY_FIXED : public CItemKind<CL_ITEM_F32x4_ARRAY_FIXED, CPackedArrayItem<float, 4>, 0x68> {};
class CL_ITEM_F64x4_ARRAY_FIXED : public CItemKind<CL_ITEM_F64x4_ARRAY_FIXED, CPackedArrayItem<double, 4>, 0x69> {};
class CL_ITEM_F32x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F32x4_ARRAY_VARIABLE, CPackedArrayItem<float, 4>, 0x6A> {};
class CL_ITEM_F64x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F64x4_ARRAY_VARIABLE, CPackedArrayItem<double, 4>, 0x6B> {};
class CL_ITEM_S8x2_ARRAY_FIXED : public CItemKind<CL_ITEM_S8x2_ARRAY_FIXED, CPackedArrayItem<signed char, 2>, 0x70> {};
class CL_ITEM_S16x2_ARRAY_FIXED : public CItemKind<CL_ITEM_S16x2_ARRAY_FIXED, CPackedArrayItem<short, 2>, 0x71> {};
class CL_ITEM_S32x2_ARRAY_FIXED : public CItemKind<CL_ITEM_S32x2_ARRAY_FIXED, CPackedArrayItem<int, 2>, 0x72> {};
class CL_ITEM_U8x2_ARRAY_FIXED : public CItemKind<CL_ITEM_U8x2_ARRAY_FIXED, CPackedArrayItem<unsigned char, 2>, 0x73> {};
class CL_ITEM_U16x2_ARRAY_FIXED : public CItemKind<CL_ITEM_U16x2_ARRAY_FIXED, CPackedArrayItem<unsigned short, 2>, 0x74> {};
class CL_ITEM_U32x2_ARRAY_FIXED : public CItemKind<CL_ITEM_U32x2_ARRAY_FIXED, CPackedArrayItem<unsigned int, 2>, 0x75> {};
class CL_ITEM_S8x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S8x2_ARRAY_VARIABLE, CPackedArrayItem<signed char, 2>, 0x76> {};
class CL_ITEM_S16x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S16x2_ARRAY_VARIABLE, CPackedArrayItem<short, 2>, 0x77> {};
class CL_ITEM_S32x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S32x2_ARRAY_VARIABLE, CPackedArrayItem<int, 2>, 0x78> {};
class CL_ITEM_U8x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U8x2_ARRAY_VARIABLE, CPackedArrayItem<unsigned char, 2>, 0x79> {};
class CL_ITEM_U16x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U16x2_ARRAY_VARIABLE, CPackedArrayItem<unsigned short, 2>, 0x7A> {};
class CL_ITEM_U32x2_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U32x2_ARRAY_VARIABLE, CPackedArrayItem<unsigned int, 2>, 0x7B> {};
class CL_ITEM_S8x3_ARRAY_FIXED : public CItemKind<CL_ITEM_S8x3_ARRAY_FIXED, CPackedArrayItem<signed char, 3>, 0x80> {};
class CL_ITEM_S16x3_ARRAY_FIXED : public CItemKind<CL_ITEM_S16x3_ARRAY_FIXED, CPackedArrayItem<short, 3>, 0x81> {};
class CL_ITEM_S32x3_ARRAY_FIXED : public CItemKind<CL_ITEM_S32x3_ARRAY_FIXED, CPackedArrayItem<int, 3>, 0x82> {};
class CL_ITEM_U8x3_ARRAY_FIXED : public CItemKind<CL_ITEM_U8x3_ARRAY_FIXED, CPackedArrayItem<unsigned char, 3>, 0x83> {};
class CL_ITEM_U16x3_ARRAY_FIXED : public CItemKind<CL_ITEM_U16x3_ARRAY_FIXED, CPackedArrayItem<unsigned short, 3>, 0x84> {};
class CL_ITEM_U32x3_ARRAY_FIXED : public CItemKind<CL_ITEM_U32x3_ARRAY_FIXED, CPackedArrayItem<unsigned int, 3>, 0x85> {};
class CL_ITEM_S8x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S8x3_ARRAY_VARIABLE, CPackedArrayItem<signed char, 3>, 0x86> {};
class CL_ITEM_S16x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S16x3_ARRAY_VARIABLE, CPackedArrayItem<short, 3>, 0x87> {};
class CL_ITEM_S32x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S32x3_ARRAY_VARIABLE, CPackedArrayItem<int, 3>, 0x88> {};
class CL_ITEM_U8x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U8x3_ARRAY_VARIABLE, CPackedArrayItem<unsigned char, 3>, 0x89> {};
class CL_ITEM_U16x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U16x3_ARRAY_VARIABLE, CPackedArrayItem<unsigned short, 3>, 0x8A> {};
class CL_ITEM_U32x3_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U32x3_ARRAY_VARIABLE, CPackedArrayItem<unsigned int, 3>, 0x8B> {};
class CL_ITEM_S8x4_ARRAY_FIXED : public CItemKind<CL_ITEM_S8x4_ARRAY_FIXED, CPackedArrayItem<signed char, 4>, 0x90> {};
class CL_ITEM_S16x4_ARRAY_FIXED : public CItemKind<CL_ITEM_S16x4_ARRAY_FIXED, CPackedArrayItem<short, 4>, 0x91> {};
class CL_ITEM_S32x4_ARRAY_FIXED : public CItemKind<CL_ITEM_S32x4_ARRAY_FIXED, CPackedArrayItem<int, 4>, 0x92> {};
class CL_ITEM_U8x4_ARRAY_FIXED : public CItemKind<CL_ITEM_U8x4_ARRAY_FIXED, CPackedArrayItem<unsigned char, 4>, 0x93> {};
class CL_ITEM_U16x4_ARRAY_FIXED : public CItemKind<CL_ITEM_U16x4_ARRAY_FIXED, CPackedArrayItem<unsigned short, 4>, 0x94> {};
class CL_ITEM_U32x4_ARRAY_FIXED : public CItemKind<CL_ITEM_U32x4_ARRAY_FIXED, CPackedArrayItem<unsigned int, 4>, 0x95> {};
class CL_ITEM_S8x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S8x4_ARRAY_VARIABLE, CPackedArrayItem<signed char, 4>, 0x96> {};
class CL_ITEM_S16x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S16x4_ARRAY_VARIABLE, CPackedArrayItem<short, 4>, 0x97> {};
class CL_ITEM_S32x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S32x4_ARRAY_VARIABLE, CPackedArrayItem<int, 4>, 0x98> {};
class CL_ITEM_U8x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U8x4_ARRAY_VARIABLE, CPackedArrayItem<unsigned char, 4>, 0x99> {};
class CL_ITEM_U16x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U16x4_ARRAY_VARIABLE, CPackedArrayItem<unsigned short, 4>, 0x9A> {};
class CL_ITEM_U32x4_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U32x4_ARRAY_VARIABLE, CPackedArrayItem<unsigned int, 4>, 0x9B> {};

class CL_ITEM_BINARY_FIXED_ARRAY_FIXED : public CItemKind<CL_ITEM_BINARY_FIXED_ARRAY_FIXED, CGenericStringArrayItem<unsigned char>, 0xD0> {};
class CL_ITEM_BINARY_VARIABLE_ARRAY_FIXED : public CItemKind<CL_ITEM_BINARY_VARIABLE_ARRAY_FIXED, CGenericStringArrayItem<unsigned char>, 0xD1> {};
class CL_ITEM_TEXT_FIXED_ARRAY_FIXED : public CItemKind<CL_ITEM_TEXT_FIXED_ARRAY_FIXED, CGenericStringArrayItem<char>, 0xD2> {};
class CL_ITEM_TEXT_VARIABLE_ARRAY_FIXED : public CItemKind<CL_ITEM_TEXT_VARIABLE_ARRAY_FIXED, CGenericStringArrayItem<char>, 0xD3> {};
class CL_ITEM_BINARY_FIXED_ARRAY_VARIABLE : public CItemKind<CL_ITEM_BINARY_FIXED_ARRAY_VARIABLE, CGenericStringArrayItem<unsigned char>, 0xE0> {};
class CL_ITEM_BINARY_VARIABLE_ARRAY_VARIABLE : public CItemKind<CL_ITEM_BINARY_VARIABLE_ARRAY_VARIABLE, CGenericStringArrayItem<unsigned char>, 0xE1> {};
class CL_ITEM_TEXT_FIXED_ARRAY_VARIABLE : public CItemKind<CL_ITEM_TEXT_FIXED_ARRAY_VARIABLE, CGenericStringArrayItem<char>, 0xE2> {};
class CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE : public CItemKind<CL_ITEM_TEXT_VARIABLE_ARRAY_VARIABLE, CGenericStringArrayItem<char>, 0xE3> {};

}  // namespace KWLibBin
