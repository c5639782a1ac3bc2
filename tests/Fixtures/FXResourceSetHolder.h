// An effect resource set as the root object of a serializer run (the serializer names its root
// through a static class accessor, which the reflected set answers per object), for the tests
// and the fuzz target.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXResourceSet.h"
#include "ClassLibrary/Serialize/Archive/ZKArchive.h"

namespace ZKTest {

struct FXResourceSetHolder {
    FFX::FXResourceSet set;
    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FFX::FXResourceSet::GetRuntimeClassStatic(); }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) { set._Serialize(archive, version); }
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) { set._Serialize(archive, version); }
};

}  // namespace ZKTest
