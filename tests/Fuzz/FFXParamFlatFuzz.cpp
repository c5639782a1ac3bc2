// Builds a list of effect parameters from the input (integer, float, tick and colour families;
// key lists of every interpolation, runtime sequences with nested multipliers, random wrappers
// over any of them, random single bases, stored values, references and parent references), then
// converts them to flat records as a block builder does: every size first (data per record and
// channel, curve data and curve count), one allocation of exactly those sizes behind which a guard
// follows, then the writes, some through a random single base as modifier. No write may pass the
// size reported for it, the curve cursor and counter stay within what was counted, and the guard
// stays intact. The parameters are also evaluated, bounded, instantiated and copied.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace FFXParamFlatFuzzDetail {

using namespace FFX;

// Top-level entries start at depth 0 and a child is built only while depth is below this, so a
// tree has at most five levels, 0 to 4. It also bounds the recursion of the tree builders.
constexpr int kMaxDepth = 4;
constexpr int kMaxEntries = 12;
constexpr unsigned char kGuard = 0xA5;
// Two guards of this size are laid down, one behind the curve data and one behind the job data.
constexpr zk_size_t kGuardBytes = 64;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    // Past the end this returns 0 without advancing, so short input still yields complete
    // parameters. With empty input, Entry and FloatTree both take case 0 and FillKeys reads a
    // count of 0, which gives one float key list without keys.
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint16_t Half() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
    std::uint32_t Word() { return static_cast<std::uint32_t>(Half()) | (static_cast<std::uint32_t>(Half()) << 16); }
    // Mostly small numbers, sometimes any bit pattern (NaN, infinities, huge values).
    zk_float32 Float() {
        // Three of four selector values give a signed byte in eighths, from -16 to 15.875. For
        // example, selector 1 followed by 0xF4 is -12 / 8 = -1.5. A selector divisible by four
        // takes the next four bytes as a raw bit pattern.
        if (Byte() % 4 != 0) return static_cast<zk_float32>(static_cast<std::int8_t>(Byte())) / 8.0f;
        const std::uint32_t w = Word();
        zk_float32 f;
        std::memcpy(&f, &w, sizeof(f));
        return f;
    }
    // Braced initialisation evaluates left to right, so the components use up the input in the
    // order they are stored.
    Vector4 Four() { return Vector4{Float(), Float(), Float(), Float()}; }
};

// Gives s between zero and five keys. T supplies the key storage and the function pointer decides
// how a value is read, so one loop serves the integer, float and colour families.
template <class T, class Value>
void FillKeys(T* s, Reader& in, Value (*value)(Reader&)) {
    const zk_int32 count = in.Byte() % 6;
    // A refused key count leaves s as it is. The caller still holds the object and uses it like
    // any other.
    if (!s->SetKeyCount(count, nullptr)) return;
    for (zk_int32 i = 0; i < count; ++i) {
        // Ticks are taken as they come and not sorted, so a list can hold descending, equal or NaN
        // ticks. Reading the tick in its own statement fixes its place in the input ahead of the
        // value.
        const zk_float32 tick = in.Float();
        s->SetKey(i, tick, value(in));
        if (in.Byte() & 1) s->SetAngles(i, value(in), value(in));
    }
}
zk_float32 FloatValue(Reader& in) { return in.Float(); }
// An odd selector gives any 32-bit pattern, an even one a signed byte from -128 to 127, so both
// extremes and ordinary values turn up.
zk_int32 IntValue(Reader& in) { return in.Byte() & 1 ? static_cast<zk_int32>(in.Word()) : static_cast<std::int8_t>(in.Byte()); }
Vector4 FourValue(Reader& in) { return in.Four(); }

template <class T>
T* Scalars(Reader& in) {
    T* s = new T();
    if (s != nullptr) {
        // The choice has to be made at compile time, because only the reader whose return type
        // matches the key value may be instantiated. Tick lists take the float branch too.
        if constexpr (std::is_same_v<typename T::Value, zk_int32>)
            FillKeys<T, zk_int32>(s, in, &IntValue);
        else
            FillKeys<T, zk_float32>(s, in, &FloatValue);
    }
    return s;
}
template <class T>
T* Colours(Reader& in) {
    T* s = new T();
    if (s != nullptr) FillKeys<T, Vector4>(s, in, &FourValue);
    return s;
}

// Builds a runtime sequence with keys and perhaps a multiplier. The multiplier comes from make,
// the tree function of the same family, so it can be any kind of that family, including another
// runtime sequence with its own multiplier.
template <class Kind, class Family>
Family* RuntimeTree(Reader& in, Family* (*make)(Reader&, int), int depth) {
    auto* s = new Kind();
    if (s == nullptr) return nullptr;
    // Colour is recognised by its family; the other kinds are told apart by their key value type.
    if constexpr (std::is_same_v<Family, FXRGBASequenceParam>)
        FillKeys<Kind, Vector4>(s, in, &FourValue);
    else if constexpr (std::is_same_v<typename Kind::Value, zk_int32>)
        FillKeys<Kind, zk_int32>(s, in, &IntValue);
    else
        FillKeys<Kind, zk_float32>(s, in, &FloatValue);
    s->SetRuntimeKey(in.Byte() % 4);
    // The depth test comes first, so at the limit no byte is read for the multiplier and the
    // sequence stays without one.
    if (depth < kMaxDepth && (in.Byte() & 1)) s->SetScale(make(in, depth + 1));
    return s;
}

FXFloatSequenceParam* FloatTree(Reader& in, int depth);
FXIntSequenceParam* IntTree(Reader& in, int depth);
FXTickSequenceParam* TickTree(Reader& in, int depth);
FXRGBASequenceParam* ColourTree(Reader& in, int depth);

// One byte picks the kind: 0 to 5 are key lists, 6 to 8 a random single base, a random wrapper and
// a reference, 9 and 10 runtime sequences. A byte of 20 gives 20 % 11 = 9, the linear runtime
// kind. The integer, tick and colour builders below follow the same plan with their own counts.
FXFloatSequenceParam* FloatTree(Reader& in, int depth) {
    switch (in.Byte() % 11) {
        case 0: return Scalars<FXFloatSequenceParamReal>(in);
        case 1: return Scalars<FXFloatLinearSequenceParamReal>(in);
        case 2: return Scalars<FXFloatCyclicSequenceParamReal>(in);
        case 3: return Scalars<FXFloatLinearCyclicSequenceParamReal>(in);
        case 4: return Scalars<FXFloatCubicSequenceParamReal>(in);
        case 5: return Scalars<FXFloatCubicCyclicSequenceParamReal>(in);
        case 6: return new FXFloatSequenceParamRandomSingleBase(in.Float(), in.Float());
        case 7: {
            auto* s = new FXFloatSequenceParamRandomSequenceBase();
            // At the depth limit the wrapper gets a null base, so later calls also meet a wrapper
            // around nothing.
            if (s != nullptr) s->Set(depth < kMaxDepth ? FloatTree(in, depth + 1) : nullptr, in.Float());
            return s;
        }
        case 8: return new FXFloatSequenceParamRef(in.Byte() % 5, in.Byte() % 6);
        case 9: return RuntimeTree<FXFloatLinearSequenceParamRuntime, FXFloatSequenceParam>(in, &FloatTree, depth);
        default: return RuntimeTree<FXFloatSequenceParamRuntime, FXFloatSequenceParam>(in, &FloatTree, depth);
    }
}

FXIntSequenceParam* IntTree(Reader& in, int depth) {
    switch (in.Byte() % 9) {
        case 0: return Scalars<FXIntSequenceParamReal>(in);
        case 1: return Scalars<FXIntLinearSequenceParamReal>(in);
        case 2: return Scalars<FXIntCyclicSequenceParamReal>(in);
        case 3: return Scalars<FXIntLinearCyclicSequenceParamReal>(in);
        case 4: return new FXIntSequenceParamRandomSingleBase(IntValue(in), IntValue(in));
        case 5: {
            auto* s = new FXIntSequenceParamRandomSequenceBase();
            // As in the float family, a wrapper at the depth limit is given a null base and
            // consumes no input for it.
            if (s != nullptr) s->Set(depth < kMaxDepth ? IntTree(in, depth + 1) : nullptr, in.Float());
            return s;
        }
        case 6: return new FXIntSequenceParamRef(in.Byte() % 5, in.Byte() % 6);
        case 7: return RuntimeTree<FXIntLinearSequenceParamRuntime, FXIntSequenceParam>(in, &IntTree, depth);
        default: return RuntimeTree<FXIntSequenceParamRuntime, FXIntSequenceParam>(in, &IntTree, depth);
    }
}

FXTickSequenceParam* TickTree(Reader& in, int depth) {
    switch (in.Byte() % 7) {
        case 0: return Scalars<FXTickSequenceParamReal>(in);
        case 1: return Scalars<FXTickLinearSequenceParamReal>(in);
        case 2: return new FXTickSequenceParamRandomSingleBase(in.Float(), in.Float());
        case 3: {
            auto* s = new FXTickSequenceParamRandomSequenceBase();
            if (s != nullptr) s->Set(depth < kMaxDepth ? TickTree(in, depth + 1) : nullptr, in.Float());
            return s;
        }
        case 4: return new FXTickSequenceParamRef(in.Byte() % 5, in.Byte() % 6);
        case 5: return RuntimeTree<FXTickLinearSequenceParamRuntime, FXTickSequenceParam>(in, &TickTree, depth);
        default: return RuntimeTree<FXTickSequenceParamRuntime, FXTickSequenceParam>(in, &TickTree, depth);
    }
}

FXRGBASequenceParam* ColourTree(Reader& in, int depth) {
    switch (in.Byte() % 11) {
        case 0: return Colours<FXRGBASequenceParamReal>(in);
        case 1: return Colours<FXRGBALinearSequenceParamReal>(in);
        case 2: return Colours<FXRGBACyclicSequenceParamReal>(in);
        case 3: return Colours<FXRGBALinearCyclicSequenceParamReal>(in);
        case 4: return Colours<FXRGBACubicSequenceParamReal>(in);
        case 5: return Colours<FXRGBACubicCyclicSequenceParamReal>(in);
        case 6: return new FXRGBASequenceParamRandomSingleBase(in.Four(), in.Four());
        case 7: {
            auto* s = new FXRGBASequenceParamRandomSequenceBase();
            if (s != nullptr) s->Set(depth < kMaxDepth ? ColourTree(in, depth + 1) : nullptr, in.Four());
            return s;
        }
        case 8: return new FXRGBASequenceParamRef(in.Byte() % 5, in.Byte() % 6);
        case 9: return RuntimeTree<FXRGBALinearSequenceParamRuntime, FXRGBASequenceParam>(in, &ColourTree, depth);
        default: return RuntimeTree<FXRGBASequenceParamRuntime, FXRGBASequenceParam>(in, &ColourTree, depth);
    }
}

FXParam* Value(Reader& in) {
    switch (in.Byte() % 8) {
        case 0: return new FXIntParamReal(IntValue(in));
        case 1: return new FXFloatParamReal(in.Float());
        case 2: return new FXRGBAParamReal(in.Four());
        case 3: return new FXTickParamReal(in.Float());
        case 4: return new FXFloatParamRef(in.Byte() % 5, in.Byte() % 6);
        case 5: {
            // The parent reference is default-constructed and then set. The integer one in the
            // default case below is left in its default-constructed state.
            auto* p = new FXFloatParamParentRef();
            if (p != nullptr) p->Set(in.Byte() % 5, in.Byte() % 6, in.Byte() % 4);
            return p;
        }
        case 6: return new FXRGBAArrayParamRef(in.Byte() % 5, in.Byte() % 6);
        default: return new FXIntParamParentRef();
    }
}

// Sequences of the four families start at depth 0, which leaves them the full nesting allowance.
// The fifth choice is a plain value or a reference to one.
FXParam* Entry(Reader& in) {
    switch (in.Byte() % 5) {
        case 0: return FloatTree(in, 0);
        case 1: return IntTree(in, 0);
        case 2: return TickTree(in, 0);
        case 3: return ColourTree(in, 0);
        default: return Value(in);
    }
}

// Decides how many channels Convert makes records for: four for these two types, one for any
// other. It also selects the modifier that goes with the entry.
bool IsColour(const FXParam* p) { return p->GetParamType() == 9 || p->GetParamType() == 7; }

// Finds the family by trying the casts in turn and calls its getters, whose results are dropped. A
// parameter of none of the four families skips to the instantiate and copy steps, which run for
// all.
void Evaluate(const FXParam* p, const FXEffectInstance* context, Reader& in) {
    // The time can be negative, huge, infinite or NaN, since it comes from the same reader as the
    // keys.
    const zk_float32 t = in.Float();
    if (const auto* f = CastParam<FXFloatSequenceParam>(p)) {
        (void)f->GetValue(context, t);
        (void)f->GetMaxValue(context);
        (void)f->GetMinValue(context);
        (void)f->IsConstant(context);
        (void)f->GetStorageMode(context);
    } else if (const auto* i = CastParam<FXIntSequenceParam>(p)) {
        (void)i->GetValue(context, t);
        (void)i->GetMaxValue(context);
        (void)i->GetMinValue(context);
    } else if (const auto* k = CastParam<FXTickSequenceParam>(p)) {
        (void)k->GetValue(context, t);
        (void)k->GetMaxValue(context);
    } else if (const auto* c = CastParam<FXRGBASequenceParam>(p)) {
        Vector4 v;
        (void)c->GetValue(&v, context, t);
        (void)c->GetMaxValue(&v, context);
        (void)c->GetMinValue(&v, context);
        (void)c->GetStorageMode(context);
    }
    // The instantiated parameter belongs to this function, which clears and deletes it below. A
    // null result ends the step.
    FXParam* copy = p->Instantiate(context, nullptr, 0);
    if (copy != nullptr) {
        // An empty parameter of the same kind receives a copy of p itself, not of the instantiated
        // one, and is destroyed before it.
        FXParam* again = p->NewOfKind();
        if (again != nullptr) {
            (void)p->CopyTo(again, nullptr);
            again->Clear();
            delete again;
        }
        copy->Clear();
        delete copy;
    }
}

// One conversion: a record of p for a channel, through modifier when there is one.
struct Job {
    // Both pointers are borrowed, so entries and modifiers must outlive the jobs. A null modifier
    // means the parameter is converted directly. The size is filled in by the first pass and is
    // the limit the second pass checks against.
    const FXParam* param;
    const FXParam* modifier;
    zk_int32 channel;
    zk_uint32 size;
};

// Must choose the same path as Write, or the size would describe a different conversion. A
// modifier has to be a float or colour sequence, because the last cast is used without a null
// check.
zk_uint32 SizeOf(const Job& job) {
    if (job.modifier == nullptr) return job.param->GetCurveDataSize(job.channel);
    if (const auto* f = CastParam<FXFloatSequenceParam>(job.modifier))
        return f->GetCurveDataSizeOf(job.param, job.channel);
    return CastParam<FXRGBASequenceParam>(job.modifier)->GetCurveDataSizeOf(job.param, job.channel);
}

// The cursors and the counter are passed by address, so the callee advances them and the next job
// carries on from there.
bool Write(const Job& job, FXParamBlock* block, FXParamRecord* record, zk_float32** data, zk_float32** curve,
           zk_int32* counter) {
    if (job.modifier == nullptr) return job.param->WriteCurve(block, record, data, curve, counter, job.channel);
    if (const auto* f = CastParam<FXFloatSequenceParam>(job.modifier))
        return f->WriteCurveOf(block, record, data, curve, counter, job.channel, job.param);
    return CastParam<FXRGBASequenceParam>(job.modifier)
        ->WriteCurveOf(block, record, data, curve, counter, job.channel, job.param);
}

// Works in two passes over the same jobs: the first adds up sizes and curve counts, the second
// writes into one buffer laid out from those sums. Parameters must not change in between.
void Convert(const std::vector<FXParam*>& entries, const FXParam* floatModifier, const FXParam* colourModifier,
             Reader& in) {
    std::vector<Job> jobs;
    zk_uint64 dataSize = 0;
    zk_uint64 curveSize = 0;
    zk_int32 curves = 0;
    for (const FXParam* p : entries) {
        const zk_int32 channels = IsColour(p) ? 4 : 1;
        for (zk_int32 c = 0; c < channels; ++c) {
            // One byte value in four sends the job through a modifier. Once the input has run out
            // the byte is 0, so the remaining jobs are all modified.
            const bool modified = (in.Byte() & 3) == 0;
            Job job{p, modified ? (channels == 4 ? colourModifier : floatModifier) : nullptr, c, 0};
            job.size = SizeOf(job);
            dataSize += job.size;
            // Counted once per channel and not once per entry, because each channel is written as
            // its own job. A colour entry therefore adds its runtime curves four times.
            curveSize += FXParameterUtility::GetRuntimeCurveDataSizeOf(p, &curves);
            jobs.push_back(job);
        }
    }
    // The sums are 64-bit, so adding 32-bit sizes cannot wrap before this comparison. Larger
    // conversions are dropped before anything is allocated.
    if (dataSize > (1u << 20) || curveSize > (1u << 20) || curves > 4096) return;
    const zk_size_t count = static_cast<zk_size_t>(curves);
    const zk_size_t keysAt = FXParamBlock::kHeaderSize;
    // Keys take four bytes each, rounded up to a multiple of eight so that the 8-byte records
    // start aligned. Three curves need 8 * ((3 + 1) / 2) = 16 bytes of keys, then 24 bytes of
    // records, so curve data begins 40 bytes after the header.
    const zk_size_t recordsAt = keysAt + 8 * ((count + 1) / 2);
    const zk_size_t curveAt = recordsAt + 8 * count;
    // The job records sit behind the first guard, so a curve write that runs over hits the guard
    // before it reaches them.
    const zk_size_t ownAt = curveAt + static_cast<zk_size_t>(curveSize) + kGuardBytes;
    const zk_size_t dataAt = ownAt + 8 * jobs.size();
    const zk_size_t total = dataAt + static_cast<zk_size_t>(dataSize) + kGuardBytes;
    // 64-bit elements give the block 8-byte alignment, and the extra one covers the remainder of
    // the division: a total of 100 bytes becomes 13 elements, or 104 bytes.
    std::vector<std::uint64_t> storage(total / 8 + 1, 0);
    auto* bytes = reinterpret_cast<unsigned char*>(storage.data());
    std::memset(bytes + curveAt + curveSize, kGuard, kGuardBytes);
    std::memset(bytes + dataAt + dataSize, kGuard, kGuardBytes);
    auto* block = reinterpret_cast<FXParamBlock*>(bytes);
    // Only the fields describing the runtime tables are set, as offsets from the start of the
    // block. The rest of the header stays zero.
    block->runtimeCount = static_cast<zk_uint32>(count);
    block->runtimeKeys = static_cast<zk_uint32>(keysAt);
    block->runtimeRecords = static_cast<zk_uint32>(recordsAt);
    zk_float32* curveCursor = reinterpret_cast<zk_float32*>(bytes + curveAt);
    zk_float32* dataCursor = reinterpret_cast<zk_float32*>(bytes + dataAt);
    const zk_float32* curveEnd = reinterpret_cast<const zk_float32*>(bytes + curveAt + curveSize);
    const zk_float32* dataEnd = reinterpret_cast<const zk_float32*>(bytes + dataAt + dataSize);
    zk_int32 counter = 0;
    for (zk_size_t j = 0; j < jobs.size(); ++j) {
        auto* record = reinterpret_cast<FXParamRecord*>(bytes + ownAt + 8 * j);
        zk_float32* before = dataCursor;
        (void)Write(jobs[j], block, record, &dataCursor, &curveCursor, &counter);
        // The difference is in floats, hence the factor 4: a job of 16 bytes may advance by at
        // most four floats. A cursor that moved backwards turns into a huge unsigned number and
        // aborts as well.
        if (static_cast<zk_uint64>(dataCursor - before) * 4 > jobs[j].size) std::abort();
        // These are upper bounds against the totals, so writing less than was counted is accepted.
        if (dataCursor > dataEnd || curveCursor > curveEnd || counter > curves) std::abort();
    }
    // The cursor checks see only what a writer reports. Comparing the guard bytes also catches a
    // write past the end that did not move its cursor.
    for (zk_size_t i = 0; i < kGuardBytes; ++i)
        if (bytes[curveAt + curveSize + i] != kGuard || bytes[dataAt + dataSize + i] != kGuard) std::abort();
}

// Parameters are cleared before they are deleted, here as in Evaluate. Null is accepted.
void Destroy(FXParam* p) {
    if (p == nullptr) return;
    p->Clear();
    delete p;
}

}  // namespace FFXParamFlatFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXParamFlatFuzzDetail;
    // Runs once per process, on the first input, and has to come before any parameter is created.
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    Reader in{data, size};

    // The entries are the instance's creation list, so references find each other (and loops).
    const int n = 1 + in.Byte() % kMaxEntries;
    std::vector<FFX::FXParam*> entries;
    for (int i = 0; i < n; ++i) {
        FFX::FXParam* p = Entry(in);
        // Null results are left out, so Convert and Evaluate can use the entries without checking
        // them.
        if (p != nullptr) entries.push_back(p);
    }
    FFX::FXParamList list;
    if (!list.Reserve(nullptr, 0, static_cast<zk_int32>(entries.size()))) {
        // The list has not taken the entries yet, so they are destroyed by hand on this path.
        for (FFX::FXParam* p : entries) Destroy(p);
        return 0;
    }
    for (zk_size_t i = 0; i < entries.size(); ++i) list.items[i] = entries[i];
    // Parent and child share one creation list, so references through the parent reach the same
    // entries. The list is declared first and is therefore destroyed after both instances.
    FFX::FXEffectInstance parent;
    parent.creationParams = &list;
    FFX::FXEffectInstance child;
    child.creationParams = &list;
    child.parent = &parent;

    // The modifiers live on the stack for the whole conversion, since the jobs only point to them.
    FFX::FXFloatSequenceParamRandomSingleBase floatModifier(in.Float(), in.Float());
    FFX::FXRGBASequenceParamRandomSingleBase colourModifier(in.Four(), in.Four());
    Convert(entries, &floatModifier, &colourModifier, in);
    for (FFX::FXParam* p : entries) Evaluate(p, &child, in);
    // The list destroys its entries.
    return 0;
}
