/*
 * Turns parameter lists into small constant records while effects load, answers which ids belong
 * to two fixed id lists, judges running effect instances by type key, and gives the records back
 * to their heap. Creation goes from a switch on the id to a fill step that gets its memory from
 * NewRecord, and a null result means that no record exists. Values are read without an instance at
 * that stage, while QueryEffectType evaluates against a live one. The kind number at the start of
 * a record ties creation to release: ReleaseRecord picks the size to free from it, so both
 * switches must stay in step.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandlerPreprocessor.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace FFX {

namespace FXBasicActionHandlerPreprocessorDetail {

// Only CreateEffectData and the getter look at this switch. Action records are built whatever it
// says, and records made while it was on are still released after it goes off.
zk_uint8 effectDataEnabled = 0;

// The scan is linear, so the order of entries does not matter, but an entry of 120 or more would
// have no effect because InList answers those ids before it looks at the list.
constexpr zk_uint32 kEntityActions[] = {3, 20, 24, 40, 43, 59, 60, 61, 66, 71, 75, 82, 107, 108};
constexpr zk_uint32 kSpawnActions[] = {1, 6, 15, 19, 34, 46, 69, 83, 86, 106, 110, 113};
constexpr zk_float32 kDegreesToRadians = 0.017453292f;

template <zk_size_t N>
bool InList(const zk_uint32 (&list)[N], zk_uint32 id) {
    // The bound is tested first: 119 is searched for and gives false as neither list holds it,
    // while 120 gives true without a search.
    if (id >= kCapabilityListSize) return true;
    for (zk_uint32 entry : list)
        if (entry == id) return true;
    return false;
}

// The value of a scalar parameter read with no instance; 0 for a missing one or another family.
zk_float64 ReadNumber(const FXParam* param) {
    // A double holds every 32-bit integer exactly, so integers, floats and ticks can share this
    // return type without loss.
    if (const auto* i = CastParam<FXIntParam>(param)) return i->GetValue(nullptr);
    if (const auto* f = CastParam<FXFloatParam>(param)) return f->GetValue(nullptr);
    if (const auto* t = CastParam<FXTickParam>(param)) return t->GetValue(nullptr);
    return 0.0;
}
zk_float64 NumberAt(const FXParamList* params, zk_int32 index) {
    return ReadNumber(params != nullptr ? params->Get(index) : nullptr);
}
zk_uint8 FlagAt(const FXParamList* params, zk_int32 index) { return NumberAt(params, index) != 0.0 ? 1 : 0; }
FXTick TickAt(const FXParamList* params, zk_int32 index) { return static_cast<FXTick>(NumberAt(params, index)); }
// Goes through SaturateToInt because a plain cast of a double outside the integer range is
// undefined in C++.
zk_int32 IntAt(const FXParamList* params, zk_int32 index) { return SaturateToInt(NumberAt(params, index)); }

// Whether a candidate can yield anything: a reference (its value is known only when the effect
// runs), an effect or action naming something, or a scalar that is not 0. A parameter of any
// other kind is left for the handler to judge.
bool CanYield(const FXParam* param) {
    if (param == nullptr) return false;
    // Must come before the value reads below: those pass no instance, so a reference could look
    // like 0 and its candidate would be cut off.
    if (param->GetRefSource() != 0) return true;
    if (CastParam<FXEffectParam>(param) != nullptr) return ReadEffectParam(param, nullptr).id != 0;
    if (CastParam<FXActionParam>(param) != nullptr) return ReadActionParam(param, nullptr).id != 0;
    if (CastParam<FXIntParam>(param) != nullptr || CastParam<FXFloatParam>(param) != nullptr ||
        CastParam<FXTickParam>(param) != nullptr)
        return ReadNumber(param) != 0.0;
    return true;
}

template <class Record>
void FreeRecord(void* record) {
    // Size and alignment must match what NewRecord asked for. No destructor runs, so record types
    // have to stay plain data.
    GetParameterAllocator()->Free(record, sizeof(Record), alignof(Record));
}

template <class Record>
Record* NewRecord(FXEnvironmentAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(Record), alignof(Record));
    // The placement new runs the member initialisers, so a record such as FXEffectData2 has its
    // kind and zeroed fields before the caller fills anything in.
    return memory != nullptr ? new (memory) Record() : nullptr;
}

void* MakeLastIndex(FXEnvironmentAllocator* allocator, const FXParamList* params, zk_int32 candidates) {
    // Walks back from the last slot to the last one that can yield. With 8 candidates of which
    // only slots 0 and 3 name something, n goes 7, 6, 5, 4 and stops at 3; the empty slots 1 and 2
    // stay in range. Slot 0 is not tested, so an empty list also gives 0.
    zk_int32 n = candidates - 1;
    while (n > 0 && !CanYield(params != nullptr ? params->Get(n) : nullptr)) --n;
    FXActionLastParamIndex* record = NewRecord<FXActionLastParamIndex>(allocator);
    if (record != nullptr) record->SetLastIndex(static_cast<zk_uint32>(n));
    return record;
}

// Slots 0 to 2 hold the translation and 3 to 5 the angles in degrees. It is all or nothing: a
// single reference among the six means the offset can depend on the instance, so no constant
// record is made.
void* MakeLocalOffset(FXEnvironmentAllocator* allocator, const FXParamList* params) {
    zk_float32 f[6];
    for (zk_int32 i = 0; i < 6; ++i) {
        const FXFloatParam* param = GetActionParam<FXFloatParam>(params, i);
        // A missing or foreign parameter gives no record either: the handler reads the list itself.
        if (param == nullptr || param->GetRefSource() != 0) return nullptr;
        f[i] = param->GetValue(nullptr);
    }
    // Allocated only after all six values have been read, so the early returns above have nothing
    // to free.
    FXActionLocalOffset* record = NewRecord<FXActionLocalOffset>(allocator);
    if (record == nullptr) return nullptr;
    // Exact comparison with 0 is enough, since the flags only tell a written offset from none. Six
    // zeros still make a record, with both flags 0, which differs from having no record.
    const bool moved = f[0] != 0.0f || f[1] != 0.0f || f[2] != 0.0f;
    const bool turned = f[3] != 0.0f || f[4] != 0.0f || f[5] != 0.0f;
    record->SetTranslation(Vector4{-f[0], f[1], f[2], 0.0f}, moved ? 1 : 0);
    record->SetRotation(
        Quaternion::FromEuler(-f[3] * kDegreesToRadians, f[4] * kDegreesToRadians, f[5] * kDegreesToRadians),
        turned ? 1 : 0);
    return record;
}

// The value of a scalar parameter through its Evaluate for the instance; 0 otherwise.
zk_float32 EvaluateNumber(const FXParam* param, const FXEffectInstance* instance) {
    if (const auto* t = CastParam<FXTickParam>(param)) return t->Evaluate(instance);
    if (const auto* f = CastParam<FXFloatParam>(param)) return f->Evaluate(instance);
    if (const auto* i = CastParam<FXIntParam>(param)) return static_cast<zk_float32>(i->Evaluate(instance));
    return 0.0f;
}
zk_float32 MaxKeyValue(const FXParam* param, const FXEffectInstance* instance) {
    if (const auto* t = CastParam<FXTickSequenceParam>(param)) return t->GetMaxValue(instance);
    if (const auto* f = CastParam<FXFloatSequenceParam>(param)) return f->GetMaxValue(instance);
    // The conversion can round integers above 2^24, which does no harm here because the caller
    // only compares the result with 0.
    if (const auto* i = CastParam<FXIntSequenceParam>(param)) return static_cast<zk_float32>(i->GetMaxValue(instance));
    return 0.0f;
}

}  // namespace FXBasicActionHandlerPreprocessorDetail

void SetEffectDataEnabled(zk_uint8 enabled) { FXBasicActionHandlerPreprocessorDetail::effectDataEnabled = enabled; }
bool IsEffectDataEnabled() { return FXBasicActionHandlerPreprocessorDetail::effectDataEnabled != 0; }

void* FXBasicActionHandlerPreprocessor::CreateActionData(FXEnvironmentAllocator* allocator, zk_uint32 actionId,
                                                         FXParamList* params) {
    namespace D = FXBasicActionHandlerPreprocessorDetail;
    switch (actionId) {
        // The number passed is the count of candidate slots for the id. For 87, 92 and 95 it has
        // to equal the count the matching CreateEffectList function uses, or the stored index
        // would describe another range.
        case 14:
        case 16: return D::MakeLastIndex(allocator, params, 8);
        case 87: return D::MakeLastIndex(allocator, params, 16);
        case 92: return D::MakeLastIndex(allocator, params, 32);
        case 95: return D::MakeLastIndex(allocator, params, 64);
        case 35: return D::MakeLocalOffset(allocator, params);
        default: return nullptr;
    }
}

void* FXBasicActionHandlerPreprocessor::CreateEffectData(FXEnvironmentAllocator* allocator, zk_uint32 effectTypeKey,
                                                         FXParamList* params) {
    namespace D = FXBasicActionHandlerPreprocessorDetail;
    // Tested before any allocation, so a switched-off call costs no memory.
    if (D::effectDataEnabled == 0) return nullptr;
    switch (effectTypeKey) {
        // Slot numbers are specific to the type key: flagB comes from slot 9 here but from slot 7
        // for 2020 and 2024. A missing slot leaves 0 in its field and does not stop the record
        // from being made.
        case 2023: {
            FXEffectData2* r = D::NewRecord<FXEffectData2>(allocator);
            if (r == nullptr) return nullptr;
            r->tickA = D::TickAt(params, 0);
            r->tickB = D::TickAt(params, 1);
            r->value = D::IntAt(params, 7);
            r->tickC = D::TickAt(params, 8);
            r->flagA = D::FlagAt(params, 2);
            r->flagB = D::FlagAt(params, 9);
            return r;
        }
        case 2020:
        case 2024: {
            FXEffectData3* r = D::NewRecord<FXEffectData3>(allocator);
            if (r == nullptr) return nullptr;
            r->tickA = D::TickAt(params, 0);
            r->value = D::IntAt(params, 5);
            r->tickB = D::TickAt(params, 6);
            r->flagA = D::FlagAt(params, 1);
            r->flagB = D::FlagAt(params, 7);
            return r;
        }
        case 2031:
        case 2035:
        case 2032:
        case 2034:
        case 2102: {
            // This struct serves three kinds and starts with kind 0, which belongs to the
            // candidate list record. Each branch below must therefore set kind, or ReleaseRecord
            // would free the memory as the wrong type.
            FXEffectFlagData* r = D::NewRecord<FXEffectFlagData>(allocator);
            if (r == nullptr) return nullptr;
            if (effectTypeKey == 2102) {
                r->kind = 7;
                r->flagA = D::FlagAt(params, 2);
            } else if (effectTypeKey == 2031 || effectTypeKey == 2035) {
                r->kind = 4;
                r->flagA = D::FlagAt(params, 11);
                r->flagB = D::FlagAt(params, 12);
            } else {
                // Only 2032 and 2034 get here, as the case labels admit no other keys.
                r->kind = 5;
                r->flagA = D::FlagAt(params, 13);
                r->flagB = D::FlagAt(params, 15);
            }
            return r;
        }
        case 2101: {
            FXEffectData6* r = D::NewRecord<FXEffectData6>(allocator);
            if (r == nullptr) return nullptr;
            r->tick = D::TickAt(params, 0);
            r->flag = D::FlagAt(params, 1);
            return r;
        }
        default: return nullptr;
    }
}

bool FXBasicActionHandlerPreprocessor::IsEntityAction(zk_uint32 actionId) {
    return FXBasicActionHandlerPreprocessorDetail::InList(FXBasicActionHandlerPreprocessorDetail::kEntityActions,
                                                          actionId);
}

bool FXBasicActionHandlerPreprocessor::IsSpawnAction(zk_uint32 actionId) {
    return FXBasicActionHandlerPreprocessorDetail::InList(FXBasicActionHandlerPreprocessorDetail::kSpawnActions,
                                                          actionId);
}

void FXBasicActionHandlerPreprocessor::QueryEffectType(FXEffectInstance* instance, bool* handled, bool* result) {
    namespace D = FXBasicActionHandlerPreprocessorDetail;
    // A missing instance or definition gives key 0, which is outside the range below, so the
    // instance is dereferenced there only when it exists.
    const zk_int32 k = instance != nullptr && instance->definition != nullptr ? instance->definition->GetKey() : 0;
    bool isHandled = false;
    // True is the answer for keys outside the range; inside it every branch overwrites this value.
    bool answer = true;
    if (k >= 2000 && k <= 2199) {
        isHandled = true;
        const FXParamList* params = instance->creationParams;
        const auto at = [params](zk_int32 i) { return params != nullptr ? params->Get(i) : nullptr; };
        if (k == 2101) {
            answer = TickLess(D::EvaluateNumber(at(0), instance), 0.0f);
        } else if (k == 2102) {
            // Tests the largest key: if even that one is below 0, the whole sequence is. A slot
            // that holds no sequence counts as 0.
            answer = TickLess(D::MaxKeyValue(at(1), instance), 0.0f);
        } else if (k == 2117) {
            answer = TickLess(D::EvaluateNumber(at(9), instance), 0.0f);
        } else {
            answer = false;
        }
    }
    // Either output pointer may be null when the caller wants only the other answer.
    if (handled != nullptr) *handled = isHandled;
    if (result != nullptr) *result = answer;
}

void FXBasicActionHandlerPreprocessor::ReleaseRecord(void* record) {
    namespace D = FXBasicActionHandlerPreprocessorDetail;
    if (record == nullptr) return;
    ZKKR::ZKAllocator* owner = ZKKR::GetAllocatorOf(record);
    FXEnvironmentAllocator* parameters = GetParameterAllocator();
    // Records from another heap are freed by their owner without a size, so their kind is not
    // read. A record with no known owner is left alone.
    if (!parameters->HasAllocator() || owner != parameters->GetHeap()) {
        if (owner != nullptr) owner->Free(record);
        return;
    }
    zk_uint32 kind = 0;
    ReadRecordKind(record, &kind);
    switch (kind) {
        // The parameter allocator needs the exact size back, and the kind is the only thing that
        // tells which struct lies behind the untyped pointer.
        case FXActionLastParamIndex::kKind:
            D::FreeRecord<FXActionLastParamIndex>(record);
            break;
        case FXActionLocalOffset::kKind:
            D::FreeRecord<FXActionLocalOffset>(record);
            break;
        case 2:
            D::FreeRecord<FXEffectData2>(record);
            break;
        case 3:
            D::FreeRecord<FXEffectData3>(record);
            break;
        case 4:
        case 5:
        case 7:
            D::FreeRecord<FXEffectFlagData>(record);
            break;
        case 6:
            D::FreeRecord<FXEffectData6>(record);
            break;
        // A kind without a case has no known size and is not freed here, so a new record type
        // needs its own case above.
        default:
            break;
    }
}

}  // namespace FFX
