// One-dimensional array items: a count word and the elements, each aligned to its width and in the
// holding chunk's byte order. Arrays are releasable: after Skip or Unload they keep their count (the
// elements on file) with an empty store, and are read again from their payload position.
#pragma once

#include <cstdint>
#include <cstring>

#include "KWLibBin/CElementBuffer.h"
#include "KWLibBin/CItem.h"
#include "KWLibBin/CStream.h"
#include "KWLibBin/ElementTransfer.h"

namespace KWLibBin {

template <class T>
class CArrayItem : public CItem {
public:
    static constexpr int kWidth = static_cast<int>(sizeof(T));

    std::int32_t GetDataSize() const override { return count * kWidth; }
    bool IsReleasable() const override { return true; }

    void Reset(bool release) override {
        store.Clear();
        CItem::Reset(release);
        if (!release) count = 0;
    }

    void CopyFrom(const CItem& other) override {
        Reset(false);
        const CArrayItem* source = dynamic_cast<const CArrayItem*>(&other);
        if (!source) return;
        loaded = source->loaded;
        count = source->count;
        store.AssignFrom(source->store);
    }

    bool IsEqual(const CItem& other) const override {
        if (other.GetType() != GetType()) return false;
        const CArrayItem* that = dynamic_cast<const CArrayItem*>(&other);
        if (!that || that->count != count || that->store.GetLength() != store.GetLength()) return false;
        const T* a = store.GetData();
        const T* b = that->store.GetData();
        // Floating-point elements compare as numbers: NaN equals nothing, +0 equals -0.
        for (std::int32_t i = store.GetLength() - 1; i >= 0; --i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

    bool Read(CStream& stream, CChunk*, bool swap) override {
        Reset(false);
        std::int32_t n = 0;
        if (!ReadCount(stream, swap, kWidth, n)) return false;
        count = n;
        Allocate();
        if (!ReadAligned(stream, store.GetData(), count, kWidth, swap)) return false;
        loaded = true;
        return true;
    }

    bool Skip(CStream& stream, CChunk*, bool swap) override {
        Reset(false);
        std::int32_t n = 0;
        if (!ReadCount(stream, swap, kWidth, n)) return false;
        count = n;
        if (!SkipAligned(stream, count, kWidth)) return false;
        loaded = false;
        return true;
    }

    // A released item (store shorter than its count) has no elements to write: refused.
    bool Write(CStream& stream, bool swap) override {
        if (store.GetLength() < count) return false;
        return WriteAligned(stream, &count, 1, 4, swap) && WriteAligned(stream, store.GetData(), count, kWidth, swap);
    }

    virtual void Resize(std::int32_t n) {
        Reset(false);
        count = n < 0 ? 0 : n;
        Allocate();
        loaded = true;
    }
    // Takes a block from CElementBuffer<T>::AllocateElements holding n elements; the item owns it.
    virtual void Attach(T* block, std::int32_t n) {
        Reset(false);
        count = n;
        store.Adopt(block, n);
    }
    virtual void Assign(const T* elements, std::int32_t n) {
        count = n < 0 ? 0 : n;
        Allocate();
        if (count > 0) std::memcpy(store.GetData(), elements, static_cast<std::size_t>(count) * sizeof(T));
    }
    virtual void SetAt(std::int32_t index, T value) { store.GetData()[index] = value; }
    virtual void Allocate() {
        store.Clear();
        store.SetLength(count);
    }

    std::int32_t GetCount() const { return count; }
    T* GetElements() { return store.GetData(); }
    const T* GetElements() const { return store.GetData(); }
    const CElementBuffer<T>& GetStore() const { return store; }

protected:
    CElementBuffer<T> store;
    std::int32_t count = 0;
};

class CL_ITEM_U8_ARRAY_FIXED : public CItemKind<CL_ITEM_U8_ARRAY_FIXED, CArrayItem<unsigned char>, 0xB0> {};
class CL_ITEM_S8_ARRAY_FIXED : public CItemKind<CL_ITEM_S8_ARRAY_FIXED, CArrayItem<signed char>, 0xB1> {};
class CL_ITEM_U16_ARRAY_FIXED : public CItemKind<CL_ITEM_U16_ARRAY_FIXED, CArrayItem<unsigned short>, 0xB2> {};
class CL_ITEM_S16_ARRAY_FIXED : public CItemKind<CL_ITEM_S16_ARRAY_FIXED, CArrayItem<short>, 0xB3> {};
class CL_ITEM_U32_ARRAY_FIXED : public CItemKind<CL_ITEM_U32_ARRAY_FIXED, CArrayItem<unsigned int>, 0xB4> {};
class CL_ITEM_S32_ARRAY_FIXED : public CItemKind<CL_ITEM_S32_ARRAY_FIXED, CArrayItem<int>, 0xB5> {};
class CL_ITEM_F32_ARRAY_FIXED : public CItemKind<CL_ITEM_F32_ARRAY_FIXED, CArrayItem<float>, 0xBA> {};
class CL_ITEM_F64_ARRAY_FIXED : public CItemKind<CL_ITEM_F64_ARRAY_FIXED, CArrayItem<double>, 0xBB> {};
class CL_ITEM_U8_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U8_ARRAY_VARIABLE, CArrayItem<unsigned char>, 0xC0> {};
class CL_ITEM_S8_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S8_ARRAY_VARIABLE, CArrayItem<signed char>, 0xC1> {};
class CL_ITEM_U16_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U16_ARRAY_VARIABLE, CArrayItem<unsigned short>, 0xC2> {};
class CL_ITEM_S16_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S16_ARRAY_VARIABLE, CArrayItem<short>, 0xC3> {};
class CL_ITEM_U32_ARRAY_VARIABLE : public CItemKind<CL_ITEM_U32_ARRAY_VARIABLE, CArrayItem<unsigned int>, 0xC4> {};
class CL_ITEM_S32_ARRAY_VARIABLE : public CItemKind<CL_ITEM_S32_ARRAY_VARIABLE, CArrayItem<int>, 0xC5> {};
class CL_ITEM_F32_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F32_ARRAY_VARIABLE, CArrayItem<float>, 0xCA> {};
class CL_ITEM_F64_ARRAY_VARIABLE : public CItemKind<CL_ITEM_F64_ARRAY_VARIABLE, CArrayItem<double>, 0xCB> {};

// Texts and binary strings: an array of 8-bit elements that keeps a zero after its elements in
// memory (never on file), so a loaded text is also a zero-terminated string.
template <class T>
class CGenericStringItem : public CArrayItem<T> {
public:
    std::int32_t GetDataSize() const override { return this->count + 1; }
    void Allocate() override {
        this->store.Clear();
        this->store.SetLength(this->count + 1);
        this->store.GetData()[this->count] = T();
    }
};

class CL_ITEM_BINARY_FIXED : public CItemKind<CL_ITEM_BINARY_FIXED, CGenericStringItem<unsigned char>, 0xA0> {};
class CL_ITEM_BINARY_VARIABLE : public CItemKind<CL_ITEM_BINARY_VARIABLE, CGenericStringItem<unsigned char>, 0xA1> {};
class CL_ITEM_TEXT_FIXED : public CItemKind<CL_ITEM_TEXT_FIXED, CGenericStringItem<char>, 0xA2> {};
class CL_ITEM_TEXT_VARIABLE : public CItemKind<CL_ITEM_TEXT_VARIABLE, CGenericStringItem<char>, 0xA3> {};

}  // namespace KWLibBin
