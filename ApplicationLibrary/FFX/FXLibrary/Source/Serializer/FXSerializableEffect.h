// The archive form of one effect definition or of a set of them: an effect file's root record
// and the records a set names. Loading builds the runtime object (an FXObjectType or an
// FXObjectTypeCollection) and the record only holds it: destroying the record leaves the object to
// whoever takes it.
//
// Records behind pointers are read by this class's own pointer protocol: a class name outside the
// record's tree, or one whose construction fails twice, gives an empty record (kind 2), and every
// allocation failure ends the read through SerializerAbort. A read that fails part-way frees the
// records it made and the objects they hold through the archive's end-of-read check.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXCreatableEffect;

// The keyed entry table a loaded definition keeps (its cached block): the entries of the kinds 1,
// 2, 6 and 4, in this order, follow the header (null and 0 for a kind without entries).
struct FXKeyedEntryTable {
    static constexpr zk_int32 kKinds[4] = {1, 2, 6, 4};
    const zk_uint32* entries[4];
    zk_int32 counts[4];
};

class FXSerializableEffect {
public:
    enum Kind : zk_int32 { kKindType = 0, kKindCollection = 1, kKindNone = 2 };
    static constexpr zk_uint32 kVersion = 5;
    // What an archive records for a record's object-heap room: the 32-bit layout's size, which
    // effect files and their readers keep; the objects here are larger.
    static constexpr zk_uint32 kArchivedInstanceSize = 12;

    // Holds nothing (kind 2).
    FXSerializableEffect() = default;
    // Kind 2 for null, 1 for a collection (or a class derived from it), else 0.
    explicit FXSerializableEffect(FXCreatableEffect* object);
    FXSerializableEffect(const FXSerializableEffect&) = delete;
    FXSerializableEffect& operator=(const FXSerializableEffect&) = delete;
    virtual ~FXSerializableEffect() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializableEffect)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }

    // Version 4 or below clears the record (kind 0, no object) and reads or writes nothing.
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

    zk_int32 GetKind() const { return m_kind; }
    FXCreatableEffect* GetObject() const { return m_object; }
    // Gives up the object: the record then holds nothing and its kind is unchanged.
    FXCreatableEffect* TakeObject();

    // Whether a collection took the record's effect while the file was read.
    bool IsHandedOver() const { return m_handedOver; }

    // Reads one record pointer (see above) into record; id 0 leaves it as it is.
    static void LoadPointer(ZKSZ::ZKIArchive& archive, FXSerializableEffect*& record);
    static void SavePointer(ZKSZ::ZKOArchive& archive, FXSerializableEffect* const& record);

private:
    void LoadType(ZKSZ::ZKIArchive& archive);
    void LoadCollection(ZKSZ::ZKIArchive& archive);

    zk_int32 m_kind = kKindNone;
    FXCreatableEffect* m_object = nullptr;
    // Set while the record's body is read: a set naming a record that is still being read (itself
    // or one that contains it) would destroy it under its own reader.
    bool m_loading = false;
    bool m_handedOver = false;
};

// Names FXSerializableEffect and registers its constructor and its "_Serialize" methods.
void RegisterSerializableEffect();

}  // namespace FFX
