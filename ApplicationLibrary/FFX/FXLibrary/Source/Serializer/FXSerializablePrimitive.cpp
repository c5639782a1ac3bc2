/*
 * Moves one parameter value between runtime memory and an archive as a fixed sequence of 32-bit
 * fields. Both _Serialize overloads dereference the attached pointer and pass a default-built tag
 * to Body, so overload resolution on the tag picks the layout even where two kinds share a C++
 * type. Saving and loading run through the same Body, which keeps the field order of the two
 * directions identical. The registration function must name a class and hand over its invokers
 * before reflection can find the class by that name.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"

#include <new>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializablePrimitiveDetail {

// One body per value kind for both directions: Archive is ZKOArchive or ZKIArchive, and a value
// is only stored back when loading.
template <class Archive>
constexpr bool kLoading = std::is_same_v<Archive, ZKSZ::ZKIArchive>;

// The archive works on the caller's value directly, so a load writes into the runtime parameter
// without a local copy.
template <class Archive>
void Body(Archive& archive, FXPrimitive::Int32, zk_int32& value) {
    ZKSZ::SerializeValue(archive, value);
}
template <class Archive>
void Body(Archive& archive, FXPrimitive::Float32, zk_float32& value) {
    ZKSZ::SerializeValue(archive, value);
}
// Shares its value type with Float32; only the tag argument separates the two overloads, so
// dropping it would make them ambiguous.
template <class Archive>
void Body(Archive& archive, FXPrimitive::Tick, zk_float32& value) {
    zk_float32 tick = value;
    ZKSZ::SerializeValue(archive, tick);
    if constexpr (kLoading<Archive>) value = tick;
}
// Three floats are stored for a four-float vector. Saving (1, 2, 3, 9) writes 1, 2, 3, and loading
// that gives (1, 2, 3, 0).
template <class Archive>
void Body(Archive& archive, FXPrimitive::PosDistinct, Vector4& value) {
    zk_float32 x = value.x, y = value.y, z = value.z;
    ZKSZ::SerializeValue(archive, x);
    ZKSZ::SerializeValue(archive, y);
    ZKSZ::SerializeValue(archive, z);
    // Assigned only after all three reads have returned, so a read that ends early leaves the old
    // vector whole.
    if constexpr (kLoading<Archive>) value = Vector4{x, y, z, 0.0f};
}
// Stores seven floats: position x, y, z first, then rotation x, y, z, w. Both loops run in array
// order, so reordering either initializer changes the stored layout.
template <class Archive>
void Body(Archive& archive, FXPrimitive::PosDir, PosQuat& value) {
    zk_float32 p[3] = {value.position.x, value.position.y, value.position.z};
    for (zk_float32& f : p) ZKSZ::SerializeValue(archive, f);
    zk_float32 r[4] = {value.rotation.x, value.rotation.y, value.rotation.z, value.rotation.w};
    for (zk_float32& f : r) ZKSZ::SerializeValue(archive, f);
    // The position is set member by member to keep its fourth float, while the rotation is
    // replaced whole because all four of its components were read.
    if constexpr (kLoading<Archive>) {
        value.position.x = p[0];
        value.position.y = p[1];
        value.position.z = p[2];
        value.rotation = Vector4{r[0], r[1], r[2], r[3]};
    }
}
// Unlike PosDistinct, the fourth float is part of the record: (0.2, 0.4, 0.6, 0.5) comes back with
// its 0.5.
template <class Archive>
void Body(Archive& archive, FXPrimitive::ColorRGBA, Vector4& value) {
    zk_float32 c[4] = {value.x, value.y, value.z, value.w};
    for (zk_float32& f : c) ZKSZ::SerializeValue(archive, f);
    if constexpr (kLoading<Archive>) value = Vector4{c[0], c[1], c[2], c[3]};
}

// The statics are separate for each T and live until the program ends, which matters because the
// method table is given their addresses.
template <class T>
void Register(const char* name, const zk_wchar* wideName) {
    // _Serialize is overloaded by archive type, so these member pointer types are what lets the
    // casts below choose one overload each.
    typedef void (T::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (T::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<T>(name, wideName);
    static const FXSerializableConstructor<T> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&T::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&T::_Serialize));
    ZKRF::RegisterMethodOf<T>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<T>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FXSerializablePrimitiveDetail

// The value pointer is dereferenced unchecked: it must have been given through the constructor or
// SetValue first, since a default-built wrapper holds null.
template <class Kind>
void FXSerializablePrimitive<Kind>::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    FXSerializablePrimitiveDetail::Body(archive, Kind(), *m_value);
}

template <class Kind>
void FXSerializablePrimitive<Kind>::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    FXSerializablePrimitiveDetail::Body(archive, Kind(), *m_value);
}

// The header declares these instantiations extern, so users of the class link against the ones
// made here. A new kind needs a line in both places, a Body overload and a registration.
template class FXSerializablePrimitive<FXPrimitive::Int32>;
template class FXSerializablePrimitive<FXPrimitive::Float32>;
template class FXSerializablePrimitive<FXPrimitive::PosDistinct>;
template class FXSerializablePrimitive<FXPrimitive::PosDir>;
template class FXSerializablePrimitive<FXPrimitive::Tick>;
template class FXSerializablePrimitive<FXPrimitive::ColorRGBA>;

// These strings are the class names that frame stored values, and they differ from the C++ tag
// names. Changing one changes the name that records of that kind go by.
void RegisterSerializablePrimitives() {
    using FXSerializablePrimitiveDetail::Register;
    Register<FXSerializableInt32>(ZKRF_NAMES("FXSerializablePrimitive<zk_int32>"));
    Register<FXSerializableFloat32>(ZKRF_NAMES("FXSerializablePrimitive<zk_float32>"));
    Register<FXSerializablePosDistinct>(ZKRF_NAMES("FXSerializablePrimitive<FXPosDistinct>"));
    Register<FXSerializablePosDir>(ZKRF_NAMES("FXSerializablePrimitive<FXPosDir>"));
    Register<FXSerializableTick>(ZKRF_NAMES("FXSerializablePrimitive<FXTick>"));
    Register<FXSerializableColorRGBA>(ZKRF_NAMES("FXSerializablePrimitive<FXColorRGBA>"));
}

}  // namespace FFX
