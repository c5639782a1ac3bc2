/*
 * Reads and writes the parts of a parameter record that contain another whole record, with one
 * template body per direction so that both follow the same field order. The bodies hand a slot
 * inside the holder to a fresh FXSerializableParam, which recurses through the archive. Each
 * record under way is bracketed by a Level, which counts the depth and publishes the owner in
 * per-thread state. Nested wrappers take their owner from that state, so a body must run while its
 * record's Level is alive.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamNested.h"

#include <type_traits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableParamNestedDetail {

// Records entered on this thread and not yet left (the outermost counts 1).
thread_local zk_int32 t_depth = 0;
// Owner of the innermost record entered; null on a thread with no record under way.
thread_local FXObjectType* t_owner = nullptr;

// Tested with if constexpr, so the call for the other direction is never instantiated for an
// archive type it does not fit.
template <class Archive>
constexpr bool kLoading = std::is_same_v<Archive, ZKSZ::ZKIArchive>;

// One value as its primitive record, by value.
template <class Kind, class Archive>
void Element(Archive& archive, typename Kind::Value& value) {
    // The record works on the caller's variable through its address, so a load leaves its result
    // in value.
    FXSerializablePrimitive<Kind> prim(&value);
    if constexpr (kLoading<Archive>)
        ZKSZ::LoadObject(archive, prim);
    else
        ZKSZ::SaveObject(archive, prim);
}

// The complete record of the parameter in slot, by value: read, it makes the parameter there.
template <class Archive>
void NestedRecord(Archive& archive, FXParam** slot) {
    FXSerializableParam record;
    record.Attach(t_owner, slot);
    if constexpr (kLoading<Archive>)
        ZKSZ::LoadObject(archive, record);
    else
        ZKSZ::SaveObject(archive, record);
    record.Detach();
}

// The rate record of each variation class: one float, or a colour of four for RGBA.
template <class T>
struct Rate {
    typedef FXPrimitive::Float32 Kind;
    static zk_float32 Get(const T* random) { return random->GetRatio(); }
    static void Set(T* random, zk_float32 rate) { random->SetRatio(rate); }
};
// Colour variations carry four rates, so they go through the spread instead of the single ratio.
template <>
struct Rate<FXRGBASequenceParamRandomSequenceBase> {
    typedef FXPrimitive::ColorRGBA Kind;
    static Vector4 Get(const FXRGBASequenceParamRandomSequenceBase* random) { return random->GetSpread(); }
    static void Set(FXRGBASequenceParamRandomSequenceBase* random, const Vector4& rates) {
        random->SetSpread(rates);
    }
};

}  // namespace FXSerializableParamNestedDetail

FXSerializableParamNested::Level::Level(ZKSZ::ZKArchive& archive, FXObjectType* owner)
    : m_previousOwner(FXSerializableParamNestedDetail::t_owner) {
    using namespace FXSerializableParamNestedDetail;
    // The check precedes the increment: the outermost record sees 0, the sixteenth nested level
    // sees 16 and still enters, the next sees 17 and aborts. The destructor does not run for a
    // constructor left this way, so neither the count nor the owner may have changed yet.
    if (t_depth > kMaxDepth) ZKSZ::SerializerAbort(archive);
    ++t_depth;
    t_owner = owner;
}

FXSerializableParamNested::Level::~Level() {
    using namespace FXSerializableParamNestedDetail;
    --t_depth;
    t_owner = m_previousOwner;
}

FXObjectType* FXSerializableParamNested::GetCurrentOwner() { return FXSerializableParamNestedDetail::t_owner; }

// The cast is unchecked: param must really be a T. The version is ignored, as the layout is the
// same in each. When saving, a null base slot is caught by the nested record, which aborts.
template <class T, class Archive>
void FXSerializableParamNested::RandomSequenceBody(Archive& archive, FXParam* param, zk_uint32) {
    using namespace FXSerializableParamNestedDetail;
    typedef Rate<T> R;
    T* random = static_cast<T*>(param);
    NestedRecord(archive, random->GetBaseSlot());
    // On loading this is only a starting value that the record overwrites.
    typename R::Kind::Value rate = R::Get(random);
    Element<typename R::Kind>(archive, rate);
    if constexpr (kLoading<Archive>) R::Set(random, rate);
}

template <class T, class Archive>
void FXSerializableParamNested::RuntimeTail(Archive& archive, FXParam* param) {
    using namespace FXSerializableParamNestedDetail;
    T* sequence = static_cast<T*>(param);
    // Both locals start from the sequence's present state: saving writes them, loading replaces
    // them with what the file holds.
    zk_uint32 variable = sequence->GetRuntimeKey();
    ZKSZ::SerializeValue(archive, variable);
    // Any byte but 0 announces a multiplier.
    bool hasChild = sequence->GetScaleParam() != nullptr;
    ZKSZ::SerializeValue(archive, hasChild);
    if constexpr (kLoading<Archive>) sequence->SetRuntimeKey(variable);
    // On loading, the flag from the file decides; when it is clear, the scale slot is left
    // untouched.
    if (hasChild) NestedRecord(archive, sequence->GetScaleSlot());
}

// The template bodies are visible only in this source file, so each class needs both directions
// instantiated here; a class left out fails at link time where it is used.
#define FX_SERIALIZABLE_PARAM_NESTED_RANDOM(T)                                                                    \
    template void FXSerializableParamNested::RandomSequenceBody<T, ZKSZ::ZKIArchive>(ZKSZ::ZKIArchive&, FXParam*, \
                                                                                     zk_uint32);                  \
    template void FXSerializableParamNested::RandomSequenceBody<T, ZKSZ::ZKOArchive>(ZKSZ::ZKOArchive&, FXParam*, \
                                                                                     zk_uint32);
#define FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(T)                                                            \
    template void FXSerializableParamNested::RuntimeTail<T, ZKSZ::ZKIArchive>(ZKSZ::ZKIArchive&, FXParam*); \
    template void FXSerializableParamNested::RuntimeTail<T, ZKSZ::ZKOArchive>(ZKSZ::ZKOArchive&, FXParam*);

FX_SERIALIZABLE_PARAM_NESTED_RANDOM(FXIntSequenceParamRandomSequenceBase)
FX_SERIALIZABLE_PARAM_NESTED_RANDOM(FXFloatSequenceParamRandomSequenceBase)
FX_SERIALIZABLE_PARAM_NESTED_RANDOM(FXRGBASequenceParamRandomSequenceBase)
FX_SERIALIZABLE_PARAM_NESTED_RANDOM(FXTickSequenceParamRandomSequenceBase)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXIntSequenceParamRuntime)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXIntLinearSequenceParamRuntime)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXFloatSequenceParamRuntime)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXFloatLinearSequenceParamRuntime)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXRGBASequenceParamRuntime)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXRGBALinearSequenceParamRuntime)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXTickSequenceParamRuntime)
FX_SERIALIZABLE_PARAM_NESTED_RUNTIME(FXTickLinearSequenceParamRuntime)

#undef FX_SERIALIZABLE_PARAM_NESTED_RANDOM
#undef FX_SERIALIZABLE_PARAM_NESTED_RUNTIME

}  // namespace FFX
