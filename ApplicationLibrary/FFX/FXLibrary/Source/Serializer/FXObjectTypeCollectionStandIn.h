// Stand-in for: effect data model definition collections and definition parts
// A set of effect definitions read from one effect file, and the three parts of a definition
// (its local value templates, its parameter table, its states) in their archive form, until the
// effect data model lands. The parts are reflected classes that read nothing; each read is
// counted so that tests can see the record reader visit them in archive order.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

// Owns its items array (on the heap that owns it) and each distinct definition it names once.
class FXObjectTypeCollection : public FXCreatableEffect {
public:
    FXObjectTypeCollection() : FXCreatableEffect(0) {}
    ~FXObjectTypeCollection() override;
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    FXObjectType* GetDefinition(FXManager*) override { return nullptr; }

    zk_int32 first = 0;
    zk_int32 second = 0;
    FXObjectType** items = nullptr;
    zk_int32 count = 0;
};

// The order in which the record reader read the parts: 1 local templates, 2 parameter table,
// 3 states (recorded up to 8 reads, for tests).
struct FXObjectTypePartLog {
    zk_int32 order[8] = {};
    zk_int32 reads = 0;
    void Record(zk_int32 part);
};
FXObjectTypePartLog& GetObjectTypePartLog();

template <zk_int32 Part>
class FXObjectTypePart {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(FXObjectTypePart)
    void _Serialize(ZKSZ::ZKOArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) { GetObjectTypePartLog().Record(Part); }
};
typedef FXObjectTypePart<1> FXSerializableValueTemplates;
typedef FXObjectTypePart<2> FXSerializableParamTable;
typedef FXObjectTypePart<3> FXSerializableStateMap;

}  // namespace FFX
