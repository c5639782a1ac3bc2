#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"

#include <new>
#include <type_traits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosDirArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableArgs.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamNested.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableParamDetail {

template <class Archive>
constexpr bool kLoading = std::is_same_v<Archive, ZKSZ::ZKIArchive>;

// The fewest bytes a primitive record takes in a file: its version and a 4-byte value. A count
// read from a file is checked against the bytes left (as records of at least this size) before
// anything is allocated for it.
constexpr zk_uint64 kLeastRecordBytes = 8;

// One value as its primitive record, by value.
template <class Kind, class Archive>
void Element(Archive& archive, typename Kind::Value& value) {
    FXSerializablePrimitive<Kind> prim(&value);
    if constexpr (kLoading<Archive>)
        ZKSZ::LoadObject(archive, prim);
    else
        ZKSZ::SaveObject(archive, prim);
}

// The element accessors of the array classes in one form: the integer array answers by value.
inline zk_int32 ElementAt(const FXIntArrayParamReal* array, zk_int32 index) { return array->GetAt(nullptr, index); }
inline PosQuat ElementAt(const FXPosDirArrayParamReal* array, zk_int32 index) {
    PosQuat placement = {};
    return *array->GetAt(&placement, nullptr, index);
}
template <class Array>
typename Array::Element ElementAt(const Array* array, zk_int32 index) {
    typename Array::Element value = {};
    return *array->GetAt(&value, nullptr, index);
}

// Literal value: Clear (releases nothing for these classes), then the value's element record.
template <class T, class Kind, class Archive>
void LiteralBody(Archive& archive, FXParam* param, zk_uint32) {
    T* literal = static_cast<T*>(param);
    literal->Clear();
    typename Kind::Value value = literal->GetValue(nullptr);
    Element<Kind>(archive, value);
    if constexpr (kLoading<Archive>) literal->SetValue(nullptr, &value);
}

// Array: the count, then that many element records, element 0 first. A loaded count gets its
// storage before any element is read: a negative count, or one too large for an array, aborts.
template <class T, class Kind, class Archive>
void ArrayBody(Archive& archive, FXParam* param, zk_uint32) {
    T* array = static_cast<T*>(param);
    zk_int32 count = 0;
    if constexpr (!kLoading<Archive>) count = array->GetCount(nullptr);
    ZKSZ::SerializeValue(archive, count);
    if constexpr (kLoading<Archive>) {
        if (count < 0 || !ZKSZ::CountFitsInput(archive, static_cast<zk_uint64>(count), kLeastRecordBytes))
            ZKSZ::SerializerAbort(archive);
        array->Clear();
        if (!array->Allocate(count, archive.GetLoaderAllocator())) ZKSZ::SerializerAbort(archive);
    }
    for (zk_int32 i = 0; i < count; ++i) {
        typename Kind::Value value = ElementAt(static_cast<const T*>(array), i);
        Element<Kind>(archive, value);
        if constexpr (kLoading<Archive>) array->SetAt(nullptr, i, &value);
    }
}

// Resource and element ids: the id as an unsigned 32-bit value, bit for bit; nothing else runs
// (an id that names nothing is still an id).
template <class T, class Archive>
void IdBody(Archive& archive, FXParam* param, zk_uint32) {
    T* holder = static_cast<T*>(param);
    zk_uint32 id = static_cast<zk_uint32>(holder->GetValue(nullptr));
    ZKSZ::SerializeValue(archive, id);
    if constexpr (kLoading<Archive>) {
        const zk_int32 value = static_cast<zk_int32>(id);
        holder->SetValue(nullptr, &value);
    }
}

// References: list selector widened with zeros, index with its sign; read back, both keep their
// low 16 bits. Parent references add their levels, whole.
template <class T, bool Parent, class Archive>
void RefBody(Archive& archive, FXParam* param, zk_uint32) {
    T* ref = static_cast<T*>(param);
    if constexpr (kLoading<Archive>) ref->Clear();
    zk_uint32 type = ref->GetRefSource();
    zk_int32 index = static_cast<zk_int16>(ref->GetIndex());
    zk_uint32 levels = 0;
    if constexpr (Parent) levels = ref->GetLevels();
    ZKSZ::SerializeValue(archive, type);
    ZKSZ::SerializeValue(archive, index);
    if constexpr (Parent) ZKSZ::SerializeValue(archive, levels);
    if constexpr (kLoading<Archive>) {
        const zk_uint16 source = static_cast<zk_uint16>(type & 0xFFFFu);
        const zk_uint16 slot = static_cast<zk_uint16>(static_cast<zk_uint32>(index) & 0xFFFFu);
        if constexpr (Parent)
            ref->Set(source, slot, levels);
        else
            ref->Set(source, slot);
    }
}

// The key arrays of both key-list forms, read-only: the scalar one keeps them in a key list.
template <class T>
zk_int32 KeyCount(const T* sequence) {
    if constexpr (requires { sequence->GetKeys(); })
        return sequence->GetKeys().count;
    else
        return sequence->GetKeyCount();
}
template <class T>
const FXTick* KeyTicks(const T* sequence) {
    if constexpr (requires { sequence->GetKeys(); })
        return sequence->GetKeys().ticks;
    else
        return sequence->GetTicks();
}
template <class T>
auto KeyValues(const T* sequence) {
    if constexpr (requires { sequence->GetKeys(); })
        return sequence->GetKeys().values;
    else
        return sequence->GetValues();
}

// Version 1 stored one tangent per cubic key; it becomes an ease angle, linearly on each side of
// 0 (pi/4): +c gives 0, -c gives pi/2, and values beyond are not clamped.
constexpr zk_float32 kTangentScale = 2.071068f;
constexpr zk_float32 kQuarterPi = 0.785398185f;
constexpr zk_float32 kHalfPi = 1.57079637f;

inline zk_float32 TangentRatio(zk_float32 t) {
    const zk_float64 c = static_cast<zk_float64>(kTangentScale);
    return static_cast<zk_float32>(t < 0.0f ? t / -c : t / c);
}
inline zk_float32 TangentToAngle(zk_float32 t) {
    const zk_float64 u = TangentRatio(t);
    const zk_float64 quarter = kQuarterPi;
    if (t < 0.0f) return static_cast<zk_float32>((1.0 - u) * quarter + u * static_cast<zk_float64>(kHalfPi));
    return static_cast<zk_float32>((1.0 - u) * quarter);
}
// Vectors take their first component's ratio, and all four lanes get the same angle.
inline Vector4 TangentToAngle(const Vector4& t) {
    const zk_float32 u = TangentRatio(t.x);
    const zk_float32 to = t.x < 0.0f ? kHalfPi : 0.0f;
    const zk_float32 angle = kQuarterPi + (to - kQuarterPi) * u;
    return Vector4{angle, angle, angle, angle};
}
inline zk_int32 TangentToAngle(zk_int32 t) { return t; }
inline PosQuat TangentToAngle(const PosQuat& t) { return t; }

// Keyframe sequences: the key count, then per key its tick, its value and, for the cubic kinds,
// both ease angles (version 2) or one tangent (version 1). A version-1 tangent is key i's first
// angle and key i-1's second; the last key's second angle, which the file does not give, takes
// its first.
template <class T, class Kind, class Archive>
void SequenceBody(Archive& archive, FXParam* param, zk_uint32 version) {
    typedef typename Kind::Value Value;
    T* sequence = static_cast<T*>(param);
    zk_int32 count = 0;
    if constexpr (!kLoading<Archive>) count = KeyCount(static_cast<const T*>(sequence));
    ZKSZ::SerializeValue(archive, count);
    if constexpr (kLoading<Archive>) {
        // A key is a tick and a value record, and a cubic key one or two angle records more.
        const zk_uint64 records = sequence->HasSimpleKeys() ? 2 : (version < 2 ? 3 : 4);
        if (count < 0 || !ZKSZ::CountFitsInput(archive, static_cast<zk_uint64>(count), records * kLeastRecordBytes))
            ZKSZ::SerializerAbort(archive);
        sequence->Clear();
        if (!sequence->SetKeyCount(count, archive.GetLoaderAllocator())) ZKSZ::SerializerAbort(archive);
    }
    const bool cubic = !sequence->HasSimpleKeys();
    const bool tangents = kLoading<Archive> && version < 2;
    const FXTick* ticks = KeyTicks(static_cast<const T*>(sequence));
    const auto* values = KeyValues(static_cast<const T*>(sequence));
    Value previousLeft = {};
    for (zk_int32 i = 0; i < count; ++i) {
        FXTick tick = ticks[i];
        Value value = values[i];
        Element<FXPrimitive::Tick>(archive, tick);
        Element<Kind>(archive, value);
        if constexpr (kLoading<Archive>) sequence->SetKey(i, tick, value);
        if (!cubic) continue;
        Value left = values[count + 2 * i];
        Value right = values[count + 2 * i + 1];
        if (!tangents) {
            Element<Kind>(archive, left);
            Element<Kind>(archive, right);
            if constexpr (kLoading<Archive>) sequence->SetAngles(i, left, right);
            continue;
        }
        Element<Kind>(archive, left);
        left = TangentToAngle(left);
        if (i > 0) sequence->SetAngles(i - 1, previousLeft, left);
        sequence->SetAngles(i, left, left);
        previousLeft = left;
    }
}

// Random variation with a single-value base: the minimum's element record, then the maximum's.
template <class T, class Kind, class Archive>
void RandomSingleBody(Archive& archive, FXParam* param, zk_uint32) {
    T* random = static_cast<T*>(param);
    typename Kind::Value minimum = random->GetMinimum();
    typename Kind::Value maximum = random->GetMaximum();
    Element<Kind>(archive, minimum);
    Element<Kind>(archive, maximum);
    if constexpr (kLoading<Archive>) random->SetRange(minimum, maximum);
}

// Runtime sequences: the keyframe record of their key list (never cubic), then the variable id,
// the flag and the multiplier's record.
template <class T, class Kind, class Archive>
void RuntimeBody(Archive& archive, FXParam* param, zk_uint32 version) {
    SequenceBody<T, Kind, Archive>(archive, param, version);
    FXSerializableParamNested::RuntimeTail<T>(archive, param);
}

typedef void (*LoadBody)(ZKSZ::ZKIArchive&, FXParam*, zk_uint32);
typedef void (*SaveBody)(ZKSZ::ZKOArchive&, FXParam*, zk_uint32);

// One record code: its class, how to make an empty one and the two directions of its layout.
// Bodies that hold further records (nested parameters, argument lists) attach them to the owner
// of the record being read or written, FXSerializableParamNested::GetCurrentOwner.
struct Code {
    zk_uint32 code;
    ZKRF::ZKRuntimeClass* (*runtimeClass)();
    FXParam* (*create)();
    LoadBody load;
    SaveBody save;
};

template <class T>
FXParam* Create() {
    // The parameter classes' own new: the parameter allocator, with the class's alignment; null
    // when it gives nothing.
    return new T();
}

template <class T, class Kind>
constexpr Code Literal(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &LiteralBody<T, Kind, ZKSZ::ZKIArchive>,
            &LiteralBody<T, Kind, ZKSZ::ZKOArchive>};
}
template <class T, class Kind>
constexpr Code Array(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &ArrayBody<T, Kind, ZKSZ::ZKIArchive>,
            &ArrayBody<T, Kind, ZKSZ::ZKOArchive>};
}

template <class T>
constexpr Code Id(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &IdBody<T, ZKSZ::ZKIArchive>, &IdBody<T, ZKSZ::ZKOArchive>};
}

template <class T>
constexpr Code Ref(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &RefBody<T, false, ZKSZ::ZKIArchive>,
            &RefBody<T, false, ZKSZ::ZKOArchive>};
}
template <class T>
constexpr Code ParentRef(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &RefBody<T, true, ZKSZ::ZKIArchive>,
            &RefBody<T, true, ZKSZ::ZKOArchive>};
}

template <class T, class Kind>
constexpr Code Sequence(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &SequenceBody<T, Kind, ZKSZ::ZKIArchive>,
            &SequenceBody<T, Kind, ZKSZ::ZKOArchive>};
}

template <class T, class Kind>
constexpr Code RandomSingle(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &RandomSingleBody<T, Kind, ZKSZ::ZKIArchive>,
            &RandomSingleBody<T, Kind, ZKSZ::ZKOArchive>};
}
template <class T>
constexpr Code RandomSequence(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>,
            &FXSerializableParamNested::RandomSequenceBody<T, ZKSZ::ZKIArchive>,
            &FXSerializableParamNested::RandomSequenceBody<T, ZKSZ::ZKOArchive>};
}
template <class T, class Kind>
constexpr Code Runtime(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &RuntimeBody<T, Kind, ZKSZ::ZKIArchive>,
            &RuntimeBody<T, Kind, ZKSZ::ZKOArchive>};
}

template <class T>
constexpr Code Call(zk_uint32 code) {
    return {code, &T::GetRuntimeClassStatic, &Create<T>, &FXSerializableArgs::Load, &FXSerializableArgs::Save};
}

// The codes whose layouts are read and written here.
const Code kCodes[] = {
    Literal<FXIntParamReal, FXPrimitive::Int32>(1),
    Array<FXIntArrayParamReal, FXPrimitive::Int32>(2),
    Sequence<FXIntSequenceParamReal, FXPrimitive::Int32>(3),
    Sequence<FXIntCyclicSequenceParamReal, FXPrimitive::Int32>(4),
    Sequence<FXIntLinearSequenceParamReal, FXPrimitive::Int32>(5),
    Sequence<FXIntLinearCyclicSequenceParamReal, FXPrimitive::Int32>(6),
    Literal<FXFloatParamReal, FXPrimitive::Float32>(7),
    Array<FXFloatArrayParamReal, FXPrimitive::Float32>(8),
    Sequence<FXFloatSequenceParamReal, FXPrimitive::Float32>(9),
    Sequence<FXFloatCyclicSequenceParamReal, FXPrimitive::Float32>(10),
    Sequence<FXFloatLinearSequenceParamReal, FXPrimitive::Float32>(11),
    Sequence<FXFloatLinearCyclicSequenceParamReal, FXPrimitive::Float32>(12),
    Sequence<FXFloatCubicSequenceParamReal, FXPrimitive::Float32>(13),
    Sequence<FXFloatCubicCyclicSequenceParamReal, FXPrimitive::Float32>(14),
    Literal<FXRGBAParamReal, FXPrimitive::ColorRGBA>(15),
    Array<FXRGBAArrayParamReal, FXPrimitive::ColorRGBA>(16),
    Sequence<FXRGBASequenceParamReal, FXPrimitive::ColorRGBA>(17),
    Sequence<FXRGBACyclicSequenceParamReal, FXPrimitive::ColorRGBA>(18),
    Sequence<FXRGBALinearSequenceParamReal, FXPrimitive::ColorRGBA>(19),
    Sequence<FXRGBALinearCyclicSequenceParamReal, FXPrimitive::ColorRGBA>(20),
    Sequence<FXRGBACubicSequenceParamReal, FXPrimitive::ColorRGBA>(21),
    Sequence<FXRGBACubicCyclicSequenceParamReal, FXPrimitive::ColorRGBA>(22),
    Literal<FXPosParamReal, FXPrimitive::PosDistinct>(23),
    Array<FXPosArrayParamReal, FXPrimitive::PosDistinct>(24),
    Sequence<FXPosSequenceParamReal, FXPrimitive::PosDistinct>(25),
    Sequence<FXPosCyclicSequenceParamReal, FXPrimitive::PosDistinct>(26),
    Sequence<FXPosLinearSequenceParamReal, FXPrimitive::PosDistinct>(27),
    Sequence<FXPosLinearCyclicSequenceParamReal, FXPrimitive::PosDistinct>(28),
    Sequence<FXPosCubicSequenceParamReal, FXPrimitive::PosDistinct>(29),
    Sequence<FXPosCubicCyclicSequenceParamReal, FXPrimitive::PosDistinct>(30),
    Literal<FXPosDirParamReal, FXPrimitive::PosDir>(31),
    Array<FXPosDirArrayParamReal, FXPrimitive::PosDir>(32),
    Sequence<FXPosDirSequenceParamReal, FXPrimitive::PosDir>(33),
    Sequence<FXPosDirCyclicSequenceParamReal, FXPrimitive::PosDir>(34),
    Sequence<FXPosDirLinearSequenceParamReal, FXPrimitive::PosDir>(35),
    Sequence<FXPosDirLinearCyclicSequenceParamReal, FXPrimitive::PosDir>(36),
    Call<FXEffectParamReal>(37),
    Call<FXActionParamReal>(38),
    Call<FXCallbackParamReal>(39),
    Id<FXBillboardParamReal>(40),
    Id<FXRenderModelParamReal>(41),
    Id<FXElementParamReal>(43),
    Ref<FXIntParamRef>(44),
    Ref<FXIntArrayParamRef>(45),
    Ref<FXIntSequenceParamRef>(46),
    Ref<FXFloatParamRef>(47),
    Ref<FXFloatArrayParamRef>(48),
    Ref<FXFloatSequenceParamRef>(49),
    Ref<FXRGBAParamRef>(50),
    Ref<FXRGBAArrayParamRef>(51),
    Ref<FXRGBASequenceParamRef>(52),
    Ref<FXPosParamRef>(53),
    Ref<FXPosArrayParamRef>(54),
    Ref<FXPosSequenceParamRef>(55),
    Ref<FXPosDirParamRef>(56),
    Ref<FXPosDirArrayParamRef>(57),
    Ref<FXPosDirSequenceParamRef>(58),
    Ref<FXEffectParamRef>(59),
    Ref<FXActionParamRef>(60),
    Ref<FXCallbackParamRef>(61),
    Ref<FXBillboardParamRef>(62),
    Ref<FXRenderModelParamRef>(63),
    Ref<FXInstanceParamRef>(64),
    Ref<FXElementParamRef>(65),
    Ref<FXSoundParamRef>(66),
    Ref<FXAnimationParamRef>(67),
    Id<FXSoundParamReal>(68),
    Id<FXAnimationParamReal>(69),
    Literal<FXTickParamReal, FXPrimitive::Tick>(70),
    Ref<FXTickParamRef>(71),
    ParentRef<FXIntParamParentRef>(72),
    ParentRef<FXFloatParamParentRef>(73),
    ParentRef<FXRGBAParamParentRef>(74),
    ParentRef<FXBillboardParamParentRef>(75),
    ParentRef<FXSoundParamParentRef>(76),
    ParentRef<FXRenderModelParamParentRef>(77),
    ParentRef<FXTickParamParentRef>(78),
    RandomSingle<FXIntSequenceParamRandomSingleBase, FXPrimitive::Int32>(79),
    RandomSequence<FXIntSequenceParamRandomSequenceBase>(80),
    RandomSingle<FXFloatSequenceParamRandomSingleBase, FXPrimitive::Float32>(81),
    RandomSequence<FXFloatSequenceParamRandomSequenceBase>(82),
    RandomSingle<FXRGBASequenceParamRandomSingleBase, FXPrimitive::ColorRGBA>(83),
    RandomSequence<FXRGBASequenceParamRandomSequenceBase>(84),
    RandomSingle<FXTickSequenceParamRandomSingleBase, FXPrimitive::Tick>(85),
    RandomSequence<FXTickSequenceParamRandomSequenceBase>(86),
    Ref<FXTickSequenceParamRef>(87),
    Runtime<FXIntSequenceParamRuntime, FXPrimitive::Int32>(88),
    Runtime<FXIntLinearSequenceParamRuntime, FXPrimitive::Int32>(89),
    Runtime<FXFloatSequenceParamRuntime, FXPrimitive::Float32>(90),
    Runtime<FXFloatLinearSequenceParamRuntime, FXPrimitive::Float32>(91),
    Runtime<FXRGBASequenceParamRuntime, FXPrimitive::ColorRGBA>(92),
    Runtime<FXRGBALinearSequenceParamRuntime, FXPrimitive::ColorRGBA>(93),
    Runtime<FXTickSequenceParamRuntime, FXPrimitive::Tick>(94),
    Runtime<FXTickLinearSequenceParamRuntime, FXPrimitive::Tick>(95),
};

const Code* FindCode(zk_uint32 code) {
    for (const Code& c : kCodes)
        if (c.code == code) return &c;
    return nullptr;
}

const Code* FindClass(const FXParam* param) {
    if (param == nullptr) return nullptr;
    for (const Code& c : kCodes)
        if (param->GetRuntimeClass() == c.runtimeClass()) return &c;
    return nullptr;
}

// Instance identifiers are made at run time; a record that holds one is a broken file.
void ReportInstanceIdRecord() {
    ZKKR::TracePrint(true, "%s(%d): %s\n", "ApplicationLibrary/FFX/FXLibrary/Include/FFX/Serializer/FXSerializableParam",
                     290, "インスタンスIDはランタイムで生成されるので、シリアライズするはずはない");
}

}  // namespace FXSerializableParamDetail

bool FXSerializableParam::Attach(FXObjectType* owner, FXParam** target) {
    m_owner = owner;
    m_target = target;
    return true;
}

bool FXSerializableParam::Detach() {
    m_owner = nullptr;
    m_target = nullptr;
    return true;
}

zk_uint32 FXSerializableParam::GetTypeCode(const FXParam* param) {
    const FXSerializableParamDetail::Code* code = FXSerializableParamDetail::FindClass(param);
    return code != nullptr ? code->code : 0;
}

void FXSerializableParam::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) {
    const FXSerializableParamNested::Level level(archive, m_owner);
    FXParam* param = m_target != nullptr ? *m_target : nullptr;
    const FXSerializableParamDetail::Code* code = FXSerializableParamDetail::FindClass(param);
    if (code == nullptr) ZKSZ::SerializerAbort(archive);
    zk_uint32 type = code->code;
    ZKSZ::SerializeValue(archive, type);
    code->save(archive, param, version);
}

void FXSerializableParam::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    const FXSerializableParamNested::Level level(archive, m_owner);
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    zk_uint32 type = 0;
    ZKSZ::SerializeValue(archive, type);
    if (type == kInstanceIdCode) {
        // Reported, and the load ends: the slot keeps what it held.
        FXSerializableParamDetail::ReportInstanceIdRecord();
        ZKSZ::SerializerAbort(archive);
    }
    // Codes outside 1 to 95 are invalid; a defined code whose layout this build does not read
    // cannot be skipped either, since a record carries no length.
    const FXSerializableParamDetail::Code* code = FXSerializableParamDetail::FindCode(type);
    if (code == nullptr) ZKSZ::SerializerAbort(archive);
    FXParam* param = code->create();
    if (param == nullptr) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    *m_target = param;
    code->load(archive, param, version);
}

void RegisterSerializableParam() {
    typedef void (FXSerializableParam::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (FXSerializableParam::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<FXSerializableParam>(ZKRF_NAMES("FXSerializableParam"));
    static const FXSerializableConstructor<FXSerializableParam> constructor;
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&FXSerializableParam::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&FXSerializableParam::_Serialize));
    ZKRF::RegisterMethodOf<FXSerializableParam>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<FXSerializableParam>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FFX
