// Scalar items (one value) and fixed vectors (exactly N values) of one element type: the value
// alone on file, aligned to the element's width and in the holding chunk's byte order. They are
// never released; Skip reads the value like Read.
#pragma once

#include <cstdint>
#include <cstring>

#include "KWLibBin/CItem.h"
#include "KWLibBin/ElementTransfer.h"

namespace KWLibBin {

template <class T>
class CGenericItem : public CItem {
public:
    static constexpr int kWidth = static_cast<int>(sizeof(T));

    std::int32_t GetDataSize() const override { return kWidth; }
    bool IsReleasable() const override { return false; }
    void CopyFrom(const CItem& other) override {
        Reset(false);
        const CGenericItem* source = dynamic_cast<const CGenericItem*>(&other);
        if (!source) return;
        loaded = source->loaded;
        value = source->value;
    }
    // Floating-point values compare as numbers: NaN equals nothing, +0 equals -0.
    bool IsEqual(const CItem& other) const override {
        if (other.GetType() != GetType()) return false;
        const CGenericItem* that = dynamic_cast<const CGenericItem*>(&other);
        return that && that->value == value;
    }
    bool Read(CStream& stream, CChunk*, bool swap) override {
        Reset(false);
        return ReadAligned(stream, &value, 1, kWidth, swap);
    }
    bool Skip(CStream& stream, CChunk* chunk, bool swap) override { return Read(stream, chunk, swap); }
    bool Write(CStream& stream, bool swap) override { return WriteAligned(stream, &value, 1, kWidth, swap); }

    T value = T();
};

template <class T, int N>
class CPackedItem : public CItem {
public:
    static constexpr int kWidth = static_cast<int>(sizeof(T));

    std::int32_t GetDataSize() const override { return N * kWidth; }
    bool IsReleasable() const override { return false; }
    void CopyFrom(const CItem& other) override {
        Reset(false);
        const CPackedItem* source = dynamic_cast<const CPackedItem*>(&other);
        if (!source) return;
        loaded = source->loaded;
        std::memcpy(elements, source->elements, sizeof(elements));
    }
    // Vectors compare their bytes: a NaN equals its exact copy, +0 differs from -0.
    bool IsEqual(const CItem& other) const override {
        if (other.GetType() != GetType()) return false;
        const CPackedItem* that = dynamic_cast<const CPackedItem*>(&other);
        return that && std::memcmp(that->elements, elements, sizeof(elements)) == 0;
    }
    bool Read(CStream& stream, CChunk*, bool swap) override {
        Reset(false);
        if (!ReadAligned(stream, elements, N, kWidth, swap)) return false;
        loaded = true;
        return true;
    }
    bool Skip(CStream& stream, CChunk* chunk, bool swap) override { return Read(stream, chunk, swap); }
    bool Write(CStream& stream, bool swap) override { return WriteAligned(stream, elements, N, kWidth, swap); }

    // Held inside the item (the layout in memory is free); the block never changes size.
    T elements[N] = {};
};

class CL_ITEM_U8 : public CItemKind<CL_ITEM_U8, CGenericItem<unsigned char>, 0x10> {};
class CL_ITEM_S8 : public CItemKind<CL_ITEM_S8, CGenericItem<signed char>, 0x11> {};
class CL_ITEM_U16 : public CItemKind<CL_ITEM_U16, CGenericItem<unsigned short>, 0x22> {};
class CL_ITEM_S16 : public CItemKind<CL_ITEM_S16, CGenericItem<short>, 0x23> {};
class CL_ITEM_U32 : public CItemKind<CL_ITEM_U32, CGenericItem<unsigned int>, 0x34> {};
class CL_ITEM_S32 : public CItemKind<CL_ITEM_S32, CGenericItem<int>, 0x35> {};
class CL_ITEM_F32 : public CItemKind<CL_ITEM_F32, CGenericItem<float>, 0x3A> {};
class CL_ITEM_F64 : public CItemKind<CL_ITEM_F64, CGenericItem<double>, 0x4B> {};

class CL_ITEM_U8x3 : public CItemKind<CL_ITEM_U8x3, CPackedItem<unsigned char, 3>, 0x12> {};
class CL_ITEM_S8x3 : public CItemKind<CL_ITEM_S8x3, CPackedItem<signed char, 3>, 0x13> {};
class CL_ITEM_U16x3 : public CItemKind<CL_ITEM_U16x3, CPackedItem<unsigned short, 3>, 0x14> {};
class CL_ITEM_S16x3 : public CItemKind<CL_ITEM_S16x3, CPackedItem<short, 3>, 0x15> {};
class CL_ITEM_U32x3 : public CItemKind<CL_ITEM_U32x3, CPackedItem<unsigned int, 3>, 0x16> {};
class CL_ITEM_S32x3 : public CItemKind<CL_ITEM_S32x3, CPackedItem<int, 3>, 0x17> {};
class CL_ITEM_F32x3 : public CItemKind<CL_ITEM_F32x3, CPackedItem<float, 3>, 0x1A> {};
class CL_ITEM_F64x3 : public CItemKind<CL_ITEM_F64x3, CPackedItem<double, 3>, 0x1B> {};
class CL_ITEM_U8x2 : public CItemKind<CL_ITEM_U8x2, CPackedItem<unsigned char, 2>, 0x20> {};
class CL_ITEM_S8x2 : public CItemKind<CL_ITEM_S8x2, CPackedItem<signed char, 2>, 0x21> {};
class CL_ITEM_U8x4 : public CItemKind<CL_ITEM_U8x4, CPackedItem<unsigned char, 4>, 0x30> {};
class CL_ITEM_S8x4 : public CItemKind<CL_ITEM_S8x4, CPackedItem<signed char, 4>, 0x31> {};
class CL_ITEM_U16x2 : public CItemKind<CL_ITEM_U16x2, CPackedItem<unsigned short, 2>, 0x32> {};
class CL_ITEM_S16x2 : public CItemKind<CL_ITEM_S16x2, CPackedItem<short, 2>, 0x33> {};
class CL_ITEM_U8x8 : public CItemKind<CL_ITEM_U8x8, CPackedItem<unsigned char, 8>, 0x40> {};
class CL_ITEM_S8x8 : public CItemKind<CL_ITEM_S8x8, CPackedItem<signed char, 8>, 0x41> {};
class CL_ITEM_U16x4 : public CItemKind<CL_ITEM_U16x4, CPackedItem<unsigned short, 4>, 0x42> {};
class CL_ITEM_S16x4 : public CItemKind<CL_ITEM_S16x4, CPackedItem<short, 4>, 0x43> {};
class CL_ITEM_U32x2 : public CItemKind<CL_ITEM_U32x2, CPackedItem<unsigned int, 2>, 0x44> {};
class CL_ITEM_S32x2 : public CItemKind<CL_ITEM_S32x2, CPackedItem<int, 2>, 0x45> {};
class CL_ITEM_F32x2 : public CItemKind<CL_ITEM_F32x2, CPackedItem<float, 2>, 0x4A> {};
class CL_ITEM_U8x16 : public CItemKind<CL_ITEM_U8x16, CPackedItem<unsigned char, 16>, 0x50> {};
class CL_ITEM_S8x16 : public CItemKind<CL_ITEM_S8x16, CPackedItem<signed char, 16>, 0x51> {};
class CL_ITEM_U16x8 : public CItemKind<CL_ITEM_U16x8, CPackedItem<unsigned short, 8>, 0x52> {};
class CL_ITEM_S16x8 : public CItemKind<CL_ITEM_S16x8, CPackedItem<short, 8>, 0x53> {};
class CL_ITEM_U32x4 : public CItemKind<CL_ITEM_U32x4, CPackedItem<unsigned int, 4>, 0x54> {};
class CL_ITEM_S32x4 : public CItemKind<CL_ITEM_S32x4, CPackedItem<int, 4>, 0x55> {};
class CL_ITEM_F32x4 : public CItemKind<CL_ITEM_F32x4, CPackedItem<float, 4>, 0x5A> {};
class CL_ITEM_F64x2 : public CItemKind<CL_ITEM_F64x2, CPackedItem<double, 2>, 0x5B> {};
class CL_ITEM_F64x4 : public CItemKind<CL_ITEM_F64x4, CPackedItem<double, 4>, 0x5C> {};

}  // namespace KWLibBin
