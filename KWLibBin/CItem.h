// The base of every item kind: a typed value of a chunk, one type code and a payload on file.
// An item is loaded while its value is in memory; releasable kinds (arrays, texts) can drop their
// value and have it read again from their recorded payload position.
#pragma once

#include <cstdint>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

class CChunk;
class CStream;

class CItem : public HookAllocated {
public:
    CItem() = default;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    virtual std::uint8_t GetType() const = 0;
    virtual std::int32_t GetDataSize() const = 0;
    virtual void Clear();
    virtual bool IsReleasable() const;
    virtual void CopyFrom(const CItem& other);
    virtual void Touch();
    // A new, empty item of the same kind, or null when no memory is left.
    virtual CItem* CreateNew() const = 0;
    virtual ~CItem();
    virtual void Unload(bool release);
    virtual bool IsEqual(const CItem& other) const;
    // Payload transfers; swap is the holding chunk's byte order (true: big-endian).
    virtual bool Read(CStream& stream, CChunk* chunk, bool swap);
    virtual bool Skip(CStream& stream, CChunk* chunk, bool swap);
    virtual bool WriteHead(CStream& stream, bool swap);
    virtual bool Write(CStream& stream, bool swap);
    virtual void Reset(bool release);
    virtual bool IsChunk() const;

    bool WriteTypeCode(CStream& stream);
    bool WriteWithType(CStream& stream, bool swap);
    // CreateNew, then CopyFrom this item; null when no memory is left.
    CItem* Clone() const;

    bool IsLoaded() const { return loaded; }
    std::int32_t GetRefCount() const { return refCount; }

protected:
    friend class CChunk;
    bool loaded = true;
    std::int32_t refCount = 0;
};

// Binds a kind to its type code and its factory; every concrete kind derives from one of these.
template <class Derived, class Base, std::uint8_t Code>
class CItemKind : public Base {
public:
    static constexpr std::uint8_t kTypeCode = Code;
    std::uint8_t GetType() const override { return Code; }
    CItem* CreateNew() const override { return new Derived; }
};

}  // namespace KWLibBin
