// The resource kinds of an effect and the per-effect resource set: for each of the kinds 1, 2, 3,
// 4 and 6, a growable array of 4-byte resource identifiers. What the identifiers name is for the
// effect data model and the framework; the library compares kinds by identifier only.
//
// Both classes are reflected: a constructor without arguments and the two "_Serialize" methods
// (loading form first) are registered with their names. A set's arrays go through an archive as
// "ZKVector" elements (count, items), in kind order 1, 2, 6, 3, 4; counts read are only claims.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}
namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

class FXTypeBase {
public:
    static constexpr zk_int32 kConstantCount = 8;

    explicit FXTypeBase(zk_int32 identifier = 0) : m_identifier(identifier) {}
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // Save and load: the identifier as one unsigned 32-bit value.
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~FXTypeBase() = default;

    zk_int32 GetIdentifier() const { return m_identifier; }
    bool operator==(const FXTypeBase& other) const { return m_identifier == other.m_identifier; }

    // The process-wide kind with the identifier 0 ... 7 (built by the library's registration);
    // null for any other identifier.
    static const FXTypeBase* GetConstant(zk_int32 identifier);

private:
    zk_int32 m_identifier;
};

class FXResourceSet {
public:
    // Arrays on the parameter allocator's heap (the default heap before the library starts).
    FXResourceSet();
    explicit FXResourceSet(ZKKR::ZKAllocator* allocator);
    FXResourceSet(const FXResourceSet&) = delete;
    FXResourceSet& operator=(const FXResourceSet&) = delete;
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    // Replaces every array; a count the input does not hold ends the run with the serializer's
    // missing-data code, a vector that cannot grow with its create-failed code.
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~FXResourceSet() = default;

    // Size and first identifier of the kind's array; 0 and null for kinds 0, 5, 7 and others.
    zk_int32 GetCount(const FXTypeBase& kind) const;
    const zk_uint32* GetData(const FXTypeBase& kind) const;
    // The kind's array for filling; null for a kind without one.
    ZKUT::PODVector<zk_uint32>* GetArray(const FXTypeBase& kind);

private:
    static constexpr zk_int32 kArrayCount = 5;
    ZKUT::PODVector<zk_uint32> m_arrays[kArrayCount];  // kinds 1, 2, 6, 4, 3
};

// Names both classes, registers their constructors and methods, and builds the eight kinds.
void RegisterResourceSetClasses();

}  // namespace FFX
