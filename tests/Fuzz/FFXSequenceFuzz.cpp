// Builds effect sequence and reference parameters from the input, as an effect file's converter
// would store them (keys unsorted, NaN or equal ticks, no keys or one, cyclic ends of 0 ms, any
// source, index and number of levels), then reads them at ticks from the input, asks their
// extremes and writes their curve records into a buffer of exactly the reported size plus a
// guard. Nothing crashes, nothing reads outside its arrays, and no record runs past its size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FFXSequenceFuzzDetail {

using namespace FFX;

// Hands out the input as typed values and is passed by reference through the builders, so each
// choice takes up where the last one stopped. Past the end it yields zeros and stops advancing, so
// a short or empty input still builds a complete set: each zero byte picks case 0 of the switches
// below and a key count of 0, which also ends any nesting.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint16_t Half() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    std::uint32_t Word() { return static_cast<std::uint32_t>(Half()) | (static_cast<std::uint32_t>(Half()) << 16); }
    // The word's bits are copied, not converted, so NaN, infinities and denormals turn up as
    // ticks, values and angles.
    zk_float32 Float() {
        const std::uint32_t w = Word();
        zk_float32 f;
        std::memcpy(&f, &w, sizeof(f));
        return f;
    }
};

// Makes a key list of 0 to 9 keys, taken in input order without sorting. A count byte of 23 gives
// 3 keys, each using 16 bytes: tick, value and two angles. T has to offer SetKeyCount, SetKey and
// SetAngles, whichever family it belongs to.
template <class T>
T* KeyList(Reader& in) {
    T* s = new T();
    if (s == nullptr) return nullptr;
    const zk_int32 count = in.Byte() % 10;
    // On failure the object is still returned, without keys set here, so the caller can use and
    // free it like any other.
    if (!s->SetKeyCount(count, nullptr)) return s;
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_float32 tick = in.Float();
        // Integer families take the raw word, which reaches every 32-bit value; going through a
        // float would be undefined for NaN or for values outside the integer's range.
        if constexpr (T::FamilyType::kInteger)
            s->SetKey(i, tick, static_cast<zk_int32>(in.Word()));
        else
            s->SetKey(i, tick, in.Float());
        s->SetAngles(i, in.Float(), in.Float());
    }
    return s;
}

// One float sequence of a kind the input picks; depth bounds the nesting of random bases.
FXFloatSequenceParam* FloatSequence(Reader& in, int depth) {
    // A byte of 26 gives 26 % 11 = 4, a cubic key list; remainder 10 falls to the default.
    switch (in.Byte() % 11) {
        case 0: return KeyList<FXFloatSequenceParamReal>(in);
        case 1: return KeyList<FXFloatCyclicSequenceParamReal>(in);
        case 2: return KeyList<FXFloatLinearSequenceParamReal>(in);
        case 3: return KeyList<FXFloatLinearCyclicSequenceParamReal>(in);
        case 4: return KeyList<FXFloatCubicSequenceParamReal>(in);
        case 5: return KeyList<FXFloatCubicCyclicSequenceParamReal>(in);
        case 6: {
            auto* s = new FXFloatSequenceParamRandomSingleBase();
            if (s != nullptr) s->SetRange(in.Float(), in.Float());
            return s;
        }
        case 7: {
            auto* s = new FXFloatSequenceParamRandomSequenceBase();
            if (s == nullptr) return nullptr;
            // A random record under a random base is refused as a programming error: not offered.
            FXFloatSequenceParam* base = depth < 3 ? FloatSequence(in, depth + 1) : nullptr;
            if (base != nullptr && (CastParam<FXFloatSequenceParamRandomSingleBase>(base) != nullptr ||
                                    CastParam<FXFloatSequenceParamRandomSequenceBase>(base) != nullptr)) {
                delete base;
                base = nullptr;
            }
            // The base may be null here: at depth 3, after a failed allocation, or when a random
            // kind was dropped above. Once set, it is reachable only through s.
            s->Set(base, in.Float());
            return s;
        }
        // Neither number is clamped, so lookups far beyond the four table entries and two slots
        // are tried as well.
        case 8: return new FXFloatSequenceParamRef(in.Half(), in.Half());
        case 9: {
            auto* s = KeyList<FXFloatLinearSequenceParamRuntime>(in);
            if (s != nullptr) s->SetRuntimeKey(in.Byte() % 4);
            // Depth is tested before the byte is read, so at depth 3 no input is used up for a
            // scale. Unlike the random base above, a scale may itself be a random kind.
            if (s != nullptr && depth < 3 && (in.Byte() & 1)) s->SetScale(FloatSequence(in, depth + 1));
            return s;
        }
        default: return KeyList<FXFloatSequenceParamRuntime>(in);
    }
}

// Needs no depth limit: the only nested base is a plain linear key list, which also keeps random
// kinds from being nested in each other.
FXIntSequenceParam* IntSequence(Reader& in) {
    switch (in.Byte() % 6) {
        case 0: return KeyList<FXIntSequenceParamReal>(in);
        case 1: return KeyList<FXIntCyclicSequenceParamReal>(in);
        case 2: return KeyList<FXIntLinearSequenceParamReal>(in);
        case 3: return KeyList<FXIntLinearCyclicSequenceParamReal>(in);
        case 4: {
            auto* s = new FXIntSequenceParamRandomSingleBase();
            // The two ends are not ordered, so a range may run from high to low.
            if (s != nullptr) s->SetRange(static_cast<zk_int32>(in.Word()), static_cast<zk_int32>(in.Word()));
            return s;
        }
        default: {
            auto* s = new FXIntSequenceParamRandomSequenceBase();
            if (s != nullptr) s->Set(KeyList<FXIntLinearSequenceParamReal>(in), in.Float());
            return s;
        }
    }
}

// Scalars and references for the definition table and the parent's.
FXParam* Scalar(Reader& in) {
    switch (in.Byte() % 6) {
        case 0: return new FXIntParamReal(static_cast<zk_int32>(in.Word()));
        case 1: return new FXIntParamRef(in.Half(), in.Half());
        case 2: {
            auto* p = new FXIntParamParentRef();
            if (p != nullptr) p->Set(in.Half(), in.Half(), in.Word());
            return p;
        }
        case 3: return new FXFloatParamRef(in.Half(), in.Half());
        case 4: return new FXIntSequenceParamRef(in.Half(), in.Half());
        default: return new FXIntArrayParamRef(in.Half(), in.Half());
    }
}

// Runs one parameter through the calls its family supports, each cast yielding null for a
// parameter of another family, then through curve writing and instantiation, which apply to all.
// The context may be null, and p stays the caller's to free.
void Exercise(const FXParam* p, const FXEffectInstance* context, Reader& in) {
    if (p == nullptr) return;
    CastParam<FXIntParam>(p) != nullptr ? (void)CastParam<FXIntParam>(p)->GetValue(context) : (void)0;
    if (const auto* f = CastParam<FXFloatSequenceParam>(p)) {
        for (int i = 0; i < 4; ++i) (void)f->GetValue(context, in.Float());
        (void)f->GetMaxValue(context);
        (void)f->GetMinValue(context);
        (void)f->IsConstant(context);
        (void)f->GetStorageMode(context);
    }
    if (const auto* s = CastParam<FXIntSequenceParam>(p)) {
        for (int i = 0; i < 4; ++i) (void)s->GetValue(context, in.Float());
        (void)s->GetMaxValue(context);
    }
    if (const auto* a = CastParam<FXIntArrayParam>(p)) (void)a->GetAt(context, static_cast<zk_int32>(in.Word()));
    const zk_uint32 size = p->GetCurveDataSize(in.Byte() % 5);
    // The size is in bytes and the buffer in floats: 40 bytes give 10 floats plus 4 of guard. The
    // guard also keeps the buffer from being empty when the size is 0.
    std::vector<zk_float32> buffer(size / 4 + 4, 0.0f);
    FXParamRecord record{0, 0};
    zk_float32* cursor = buffer.data();
    if (p->WriteCurve(nullptr, &record, &cursor, nullptr, 0, 0)) {
        // WriteCurve advances the cursor, so its distance from the start is what was written: with
        // a size of 40, 11 floats make 44 bytes and abort. An overrun of up to four floats lands
        // in the guard and is caught here.
        if (static_cast<std::size_t>(cursor - buffer.data()) * 4 > size) std::abort();
    }
    FXParam* copy = p->Instantiate(context, nullptr, 0);
    if (copy != nullptr) {
        copy->Clear();
        delete copy;
    }
}

}  // namespace FFXSequenceFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXSequenceFuzzDetail;
    // The fuzzer calls this function many times in one process; the static initialiser registers
    // and starts the library only once, before the first parameter is built.
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    Reader in{data, size};

    // A parent and a child instance with two local slots each, a definition table of four
    // entries, and a root with key/value pairs from the input.
    FFX::FXObjectType definition(1);
    if (!definition.paramTable.Reserve(nullptr, 0, 4)) return 0;
    for (int i = 0; i < 4; ++i) {
        // One byte picks the family and the next the kind within it: 4 then 5 gives an integer
        // sequence with a random base.
        const std::uint8_t pick = in.Byte() % 3;
        definition.paramTable.items[i] = pick == 0 ? FloatSequence(in, 0) : pick == 1 ? IntSequence(in) : Scalar(in);
    }
    // Keys are limited to 0 to 3, so both pairs may carry the same key. The array lives on this
    // stack frame and root only points at it.
    FFX::FXKeyValuePair pairs[2] = {{static_cast<zk_int32>(in.Byte() % 4), static_cast<zk_int32>(in.Word())},
                                    {static_cast<zk_int32>(in.Byte() % 4), static_cast<zk_int32>(in.Word())}};
    FFX::FXObjectRoot root;
    root.keyValues = pairs;
    root.keyValueCount = 2;
    FFX::FXEffectInstance parent;
    FFX::FXEffectInstance child;
    for (FFX::FXEffectInstance* instance : {&parent, &child}) {
        instance->slotCount = 2;
        // The two slots are built in place, back to back, in the instance's own storage; slotCount
        // must match the number constructed.
        new (instance->inlineSlots) FFX::FXIntParamReal(static_cast<zk_int32>(in.Word()));
        new (instance->inlineSlots + sizeof(FFX::FXIntParamReal)) FFX::FXIntParamReal(static_cast<zk_int32>(in.Word()));
        instance->definition = &definition;
        instance->root = &root;
    }
    // The parent gets no parent of its own here, so a reference asking for more than one level up
    // runs out of instances.
    child.parent = &parent;

    for (int i = 0; i < 4; ++i) {
        Exercise(definition.paramTable.items[i], &child, in);
        // The second pass has no instance to resolve references against, and reads fresh ticks
        // because the reader has moved on.
        Exercise(definition.paramTable.items[i], nullptr, in);
    }
    // This parameter stays outside the table but may refer to its entries, so it is exercised and
    // freed before the table is emptied.
    FFX::FXParam* extra = in.Byte() & 1 ? static_cast<FFX::FXParam*>(FloatSequence(in, 0)) : Scalar(in);
    Exercise(extra, &child, in);
    if (extra != nullptr) {
        extra->Clear();
        delete extra;
    }
    for (int i = 0; i < 4; ++i) {
        FFX::FXParam* p = definition.paramTable.items[i];
        // The entry is cleared before its object is deleted, so the definition's destructor finds
        // no dangling pointer.
        definition.paramTable.items[i] = nullptr;
        if (p != nullptr) {
            p->Clear();
            delete p;
        }
    }
    // Detaches the stack array before root is destroyed, so root's destructor sees no pairs.
    root.keyValues = nullptr;
    root.keyValueCount = 0;
    return 0;
}
