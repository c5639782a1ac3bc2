// The archive record of one parameter value: parameter readers and writers point a wrapper at
// the value inside a runtime parameter and pass the wrapper to the archive as an object by value,
// so every stored value is framed by its class name and version. The wrapper never owns the
// value and checks nothing; what the archive does at the end of its data is the archive's.
//
// The value kinds are tags rather than the value types themselves: a tick is a float and a
// position and a colour are both four-float vectors, yet each is its own record class.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace FFX {

namespace FXPrimitive {
// One signed 32-bit integer.
struct Int32 {
    typedef zk_int32 Value;
};
// One 32-bit float.
struct Float32 {
    typedef zk_float32 Value;
};
// x, y, z of a position; w is not stored and loads as 0.
struct PosDistinct {
    typedef Vector4 Value;
};
// Position x, y, z (the position's fourth float is neither stored nor changed), then the four
// rotation components.
struct PosDir {
    typedef PosQuat Value;
};
// A tick, stored as a float.
struct Tick {
    typedef zk_float32 Value;
};
// Red, green, blue, alpha.
struct ColorRGBA {
    typedef Vector4 Value;
};
}  // namespace FXPrimitive

template <class Kind>
class FXSerializablePrimitive {
public:
    typedef typename Kind::Value Value;
    static constexpr zk_uint32 kVersion = 1;

    FXSerializablePrimitive() = default;
    explicit FXSerializablePrimitive(Value* value) : m_value(value) {}
    FXSerializablePrimitive(const FXSerializablePrimitive&) = delete;
    FXSerializablePrimitive& operator=(const FXSerializablePrimitive&) = delete;
    virtual ~FXSerializablePrimitive() = default;

    ZKRF_DECLARE_RUNTIME_CLASS(FXSerializablePrimitive)
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return kVersion; }
    void GetVersion(zk_uint32& version) const { version = GetClassVersion(); }

    bool SetValue(Value* value) {
        m_value = value;
        return true;
    }
    Value* GetValue() const { return m_value; }

    // The stored version is not read: every version loads alike.
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);

private:
    Value* m_value = nullptr;
};

typedef FXSerializablePrimitive<FXPrimitive::Int32> FXSerializableInt32;
typedef FXSerializablePrimitive<FXPrimitive::Float32> FXSerializableFloat32;
typedef FXSerializablePrimitive<FXPrimitive::PosDistinct> FXSerializablePosDistinct;
typedef FXSerializablePrimitive<FXPrimitive::PosDir> FXSerializablePosDir;
typedef FXSerializablePrimitive<FXPrimitive::Tick> FXSerializableTick;
typedef FXSerializablePrimitive<FXPrimitive::ColorRGBA> FXSerializableColorRGBA;

extern template class FXSerializablePrimitive<FXPrimitive::Int32>;
extern template class FXSerializablePrimitive<FXPrimitive::Float32>;
extern template class FXSerializablePrimitive<FXPrimitive::PosDistinct>;
extern template class FXSerializablePrimitive<FXPrimitive::PosDir>;
extern template class FXSerializablePrimitive<FXPrimitive::Tick>;
extern template class FXSerializablePrimitive<FXPrimitive::ColorRGBA>;

// Names the six record classes "FXSerializablePrimitive<zk_int32>" … "<FXColorRGBA>" in this
// order, each with its no-argument constructor and both "_Serialize" methods.
void RegisterSerializablePrimitives();

}  // namespace FFX
