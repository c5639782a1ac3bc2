/*
 * Loads and saves script events through archives, turns them into compiled event records, and
 * registers the loader's classes with the reflection system. An event with arguments writes its
 * record through a cursor: an array of evaluator records first, then the byte code they refer to
 * by offset. The same WriteRecord runs without a block to measure the size and with one to write,
 * so both passes must reserve storage in the same order. RegisterOrvaneLoaderModule names the
 * classes, links them to their bases and registers their constructors and _Serialize methods.
 */
#include "Orvane/Source/Interface/OrvaneEvent.h"

#include <cstring>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"

namespace Orvane23Loader {

namespace OrvaneEventDetail {

// Places the argument array of count evaluator records (8 bytes at 4) and each argument's bytes
// (single bytes at 1) at the cursor; without a block only advances it. False when it does not fit.
bool PlaceArguments(OrvaneRecordCursor& cursor, const OrvaneByteBlock* const* blocks, zk_uint32 count,
                    zk_uint32& arrayOffset) {
    // The whole array is reserved before any byte code, so its entries stay contiguous. Two
    // arguments of 3 and 5 bytes placed from offset 0 give the array 0 to 15 and code at 16 and
    // 19, leaving the cursor at 24.
    if (!ReserveRecordStorage(cursor, count, sizeof(Orvane::OrvaneEvaluatorRecord), 4, arrayOffset)) return false;
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint32 codeOffset = ZKSL::kNullOffset;
        if (!ReserveRecordStorage(cursor, blocks[i]->length, 1, 1, codeOffset)) return false;
        // When measuring there is nothing to write to, but the reservations above have still moved
        // the cursor.
        if (cursor.block == nullptr) continue;
        // An empty argument may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (blocks[i]->length != 0) std::memcpy(cursor.block + codeOffset, blocks[i]->data, blocks[i]->length);
        Orvane::OrvaneEvaluatorRecord evaluator;
        // An offset into the block, not an address, so the record does not depend on where the
        // block lies in memory.
        evaluator.code.offset = codeOffset;
        evaluator.codeLength = blocks[i]->length;
        std::memcpy(cursor.block + arrayOffset + i * sizeof evaluator, &evaluator, sizeof evaluator);
    }
    return true;
}

void FillRecord(Orvane::OrvaneEventRecord& record, zk_int32 kind, zk_uint32 idOrOperand, zk_uint32 arrayOffset,
                zk_uint32 count) {
    record.kind = kind;
    // The field is signed; the cast keeps the bits of a 32-bit event id.
    record.idOrOperand = static_cast<zk_int32>(idOrOperand);
    record.arguments.offset = arrayOffset;
    record.argumentCount = count;
}

// Evaluator byte code as a block to place (not owned).
OrvaneByteBlock ViewOf(const OrvaneEvaluator& evaluator) {
    OrvaneByteBlock view;
    // The cast is needed only because the block type holds a mutable pointer. Nothing may write
    // through the view or free it, and it is valid only while the evaluator's byte code is
    // unchanged.
    view.data = const_cast<zk_uint8*>(evaluator.byteCode.data());
    view.length = static_cast<zk_uint32>(evaluator.byteCode.size());
    return view;
}

}  // namespace OrvaneEventDetail

// ---- OrvaneEventImpl ---------------------------------------------------------------------------

void OrvaneEventImpl::_Serialize(ZKSZ::ZKOArchive&, const zk_uint32) {}
void OrvaneEventImpl::_Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
// Spawn and kill events inherit this, as their records need no storage beyond themselves.
void OrvaneEventImpl::MeasureRecord(zk_uint32&) const {}
// Reports success without touching the record, which keeps what the caller put there.
// OrvaneTransitionHostEvent inherits this as well.
bool OrvaneEventImpl::WriteRecord(OrvaneRecordCursor&, Orvane::OrvaneEventRecord&) const { return true; }

// ---- OrvaneExternalEventT ----------------------------------------------------------------------

template <int N>
OrvaneExternalEventT<N>::~OrvaneExternalEventT() {
    // Goes through all N slots, not just those parameterCount covers.
    for (OrvaneByteBlock& argument : arguments) FreeByteBlock(argument);
}

// The layout is the event id, the parameter count and then one buffer per argument. The loading
// overload reads the same order.
template <int N>
void OrvaneExternalEventT<N>::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SerializeValue(archive, eventId);
    ZKSZ::SerializeValue(archive, parameterCount);
    // The count includes the event id, so 3 parameters mean 2 arguments. Testing for less than 2
    // also keeps a count of 0 from wrapping around.
    const zk_uint32 count = parameterCount < 2 ? 0 : parameterCount - 1;
    for (zk_uint32 i = 0; i < count && i < kArgumentSlots; ++i)
        ZKSZ::SerializeBuffer(archive, arguments[i].data, arguments[i].length);
}

template <int N>
void OrvaneExternalEventT<N>::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) {
    ZKSZ::SerializeValue(archive, eventId);
    ZKSZ::SerializeValue(archive, parameterCount);
    // Counts of 0 and 1 both mean an event without arguments; past this point the subtractions
    // below cannot wrap.
    if (parameterCount < 2) return;
    // More arguments than slots would be written past the event.
    if (parameterCount - 1 > kArgumentSlots) {
        // Reset before the abort, so the event never keeps a count larger than its slots, and the
        // loop below has nothing to read should the call return.
        parameterCount = 1;
        ZKSZ::SerializerAbort(archive);
    }
    for (zk_uint32 i = 0; i < parameterCount - 1; ++i) {
        // Before version 2 an argument was stored as a whole evaluator object; from version 2 on
        // it is a plain byte buffer. Both ways end with the bare byte code in the slot.
        if (version < 2) {
            // Lives for one pass of the loop only, so its byte code has to be in the slot before
            // the pass ends.
            OrvaneEvaluator evaluator(archive.GetLoaderAllocator());
            ZKSZ::LoadObject(archive, evaluator);
            if (!AssignByteBlock(arguments[i], evaluator.byteCode.data(), static_cast<zk_uint32>(evaluator.byteCode.size()),
                                 archive.GetLoaderAllocator()))
                ZKSZ::SerializerAbort(archive);
        } else {
            void* data = arguments[i].data;
            // The slot is emptied before the load and filled from the results after it, so pointer
            // and length change together and the event does not refer to the old buffer in the
            // meantime.
            arguments[i].data = nullptr;
            arguments[i].length = 0;
            zk_uint32 length = 0;
            archive.LoadBuffer(data, length);
            arguments[i].data = static_cast<zk_uint8*>(data);
            arguments[i].length = length;
        }
    }
}

// A dry run of WriteRecord: the counter has no block, so storage is reserved but nothing is
// written. Starting at the incoming size accounts for padding exactly as the real write will.
template <int N>
void OrvaneExternalEventT<N>::MeasureRecord(zk_uint32& size) const {
    OrvaneRecordCursor counter;
    counter.offset = size;
    // Keeps measured offsets below kNullOffset, which is reserved to mean no storage.
    counter.capacity = ZKSL::kNullOffset - 1;
    Orvane::OrvaneEventRecord unused;
    // If the event cannot be recorded, size is left as it was.
    if (WriteRecord(counter, unused)) size = counter.offset;
}

template <int N>
bool OrvaneExternalEventT<N>::WriteRecord(OrvaneRecordCursor& cursor, Orvane::OrvaneEventRecord& record) const {
    const zk_uint32 count = parameterCount < 2 ? 0 : parameterCount - 1;
    // The block list below has N entries; a larger count would write past it. parameterCount is a
    // public field, so the check made on loading is not enough.
    if (count > kArgumentSlots) return false;
    const OrvaneByteBlock* blocks[N];
    for (zk_uint32 i = 0; i < count; ++i) blocks[i] = &arguments[i];
    zk_uint32 arrayOffset = ZKSL::kNullOffset;
    // Placement comes before FillRecord, so a cursor without enough room leaves the record
    // unfilled.
    if (!OrvaneEventDetail::PlaceArguments(cursor, blocks, count, arrayOffset)) return false;
    OrvaneEventDetail::FillRecord(record, Orvane::OrvaneEventRecord::kExternal, eventId, arrayOffset, count);
    return true;
}

// The member bodies are visible only here, and the header declares these instantiations extern.
// Another slot count needs a line in both places.
template class OrvaneExternalEventT<6>;
template class OrvaneExternalEventT<14>;
template class OrvaneExternalEventT<22>;
template class OrvaneExternalEventT<30>;

// ---- Spawn, kill, register set -----------------------------------------------------------------

void OrvaneSpawnChildEvent::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, operand); }
void OrvaneSpawnChildEvent::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, operand); }
bool OrvaneSpawnChildEvent::WriteRecord(OrvaneRecordCursor&, Orvane::OrvaneEventRecord& record) const {
    // The record carries the operand directly; the null offset goes with an argument count of 0.
    OrvaneEventDetail::FillRecord(record, Orvane::OrvaneEventRecord::kSpawnChild, operand, ZKSL::kNullOffset, 0);
    return true;
}

void OrvaneKillChildEvent::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, operand); }
void OrvaneKillChildEvent::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) { ZKSZ::SerializeValue(archive, operand); }
bool OrvaneKillChildEvent::WriteRecord(OrvaneRecordCursor&, Orvane::OrvaneEventRecord& record) const {
    OrvaneEventDetail::FillRecord(record, Orvane::OrvaneEventRecord::kKillChild, operand, ZKSL::kNullOffset, 0);
    return true;
}

// Index first, then value. The loading overload depends on this order.
void OrvaneRegisterSetEvent::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::SaveObject(archive, registerIndex);
    ZKSZ::SaveObject(archive, value);
}
void OrvaneRegisterSetEvent::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    ZKSZ::LoadObject(archive, registerIndex);
    ZKSZ::LoadObject(archive, value);
}

// The same dry run as for external events, needed here because the two expressions take storage
// outside the record.
void OrvaneRegisterSetEvent::MeasureRecord(zk_uint32& size) const {
    OrvaneRecordCursor counter;
    counter.offset = size;
    counter.capacity = ZKSL::kNullOffset - 1;
    Orvane::OrvaneEventRecord unused;
    if (WriteRecord(counter, unused)) size = counter.offset;
}

bool OrvaneRegisterSetEvent::WriteRecord(OrvaneRecordCursor& cursor, Orvane::OrvaneEventRecord& record) const {
    // The views only borrow the evaluators' bytes, and they must stay in scope until
    // PlaceArguments returns because `blocks` points at them.
    const OrvaneByteBlock views[2] = {OrvaneEventDetail::ViewOf(registerIndex), OrvaneEventDetail::ViewOf(value)};
    const OrvaneByteBlock* blocks[2] = {&views[0], &views[1]};
    zk_uint32 arrayOffset = ZKSL::kNullOffset;
    if (!OrvaneEventDetail::PlaceArguments(cursor, blocks, 2, arrayOffset)) return false;
    // The register index is itself an expression, so it travels as argument 0 with the value as
    // argument 1, and idOrOperand is simply 0.
    OrvaneEventDetail::FillRecord(record, Orvane::OrvaneEventRecord::kSetRegister, 0, arrayOffset, 2);
    return true;
}

// ---- OrvaneTransitionHostEvent -----------------------------------------------------------------

void OrvaneTransitionHostEvent::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    ZKSZ::DeferPointer(archive, transition);
}
void OrvaneTransitionHostEvent::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    ZKSZ::DeferPointer(archive, transition);
}

// ---- Registration ------------------------------------------------------------------------------

namespace OrvaneEventDetail {

// Registers a class under its name with a default constructor and both _Serialize overloads. T
// therefore has to be default constructible.
template <class T>
void RegisterWithoutAllocator(const char* name, const zk_wchar* wideName) {
    typedef void (T::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (T::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<T>(name, wideName);
    // Static, as are the two invokers below: registration is handed the invokers' addresses, so
    // they must outlive this call. Each T gets its own set.
    static ZKRF::ZKConcreteConstructor<T> plain;
    // The cast picks the loading overload; the bare name would be ambiguous between the two.
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&T::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&T::_Serialize));
    ZKRF::RegisterMethodOf<T>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<T>(&save, ZKRF_NAMES("_Serialize"));
}

template <class T>
void RegisterAllocatorConstructor() {
    // Constructing this static is the function's whole effect. T needs a constructor that takes a
    // ZKAllocator pointer.
    static ZKRF::ZKConcreteConstructor<T, ZKUT::TypeList::MakeTypeList<ZKKR::ZKAllocator*>> withAllocator;
}

template <class T>
void RegisterWithAllocator(const char* name, const zk_wchar* wideName) {
    RegisterWithoutAllocator<T>(name, wideName);
    RegisterAllocatorConstructor<T>();
}

}  // namespace OrvaneEventDetail

// Must run before archives holding these classes are read by name. Later calls return at once, so
// each class is registered once.
void RegisterOrvaneLoaderModule() {
    static bool done = false;
    if (done) return;
    done = true;
    using namespace OrvaneEventDetail;
    RegisterWithAllocator<OrvaneProject>(ZKRF_NAMES("OrvaneProject"));
    RegisterWithAllocator<OrvaneMap>(ZKRF_NAMES("OrvaneMap"));
    RegisterWithAllocator<OrvaneMapState>(ZKRF_NAMES("OrvaneMapState"));
    RegisterWithAllocator<OrvaneTransition>(ZKRF_NAMES("OrvaneTransition"));
    // Archives carry the condition under the name of the namespace it first lived in.
    RegisterWithAllocator<OrvaneCondition>(ZKRF_NAMES("Orvane::detail::OrvaneCondition"));
    RegisterWithAllocator<OrvaneEvaluator>(ZKRF_NAMES("OrvaneEvaluator"));

    // OrvaneEvent is linked as a base but gets no constructor, since an abstract class cannot be
    // built.
    ZKRF::LinkBaseClass<OrvaneEventImpl, OrvaneEvent>();
    RegisterWithoutAllocator<OrvaneEventImpl>(ZKRF_NAMES("OrvaneEventImpl"));
    ZKRF::LinkBaseClass<OrvaneExternalEventT<6>, OrvaneEventImpl>();
    ZKRF::LinkBaseClass<OrvaneExternalEventT<14>, OrvaneEventImpl>();
    ZKRF::LinkBaseClass<OrvaneExternalEventT<22>, OrvaneEventImpl>();
    ZKRF::LinkBaseClass<OrvaneExternalEventT<30>, OrvaneEventImpl>();
    // Has the same six slots as OrvaneExternalEventT<6> but a name of its own, so either name can
    // be resolved to its class.
    ZKRF::LinkBaseClass<OrvaneExternalEvent, OrvaneExternalEventT<6>>();
    RegisterWithoutAllocator<OrvaneExternalEvent>(ZKRF_NAMES("OrvaneExternalEvent"));
    // The registered names are written out by hand and do not follow from the template argument,
    // so the two must be kept in step.
    RegisterWithoutAllocator<OrvaneExternalEventT<6>>(ZKRF_NAMES("OrvaneExternalEventT<OV_EVENT_PARAM_NUM_6>"));
    RegisterWithoutAllocator<OrvaneExternalEventT<14>>(ZKRF_NAMES("OrvaneExternalEventT<OV_EVENT_PARAM_NUM_14>"));
    RegisterWithoutAllocator<OrvaneExternalEventT<22>>(ZKRF_NAMES("OrvaneExternalEventT<OV_EVENT_PARAM_NUM_22>"));
    RegisterWithoutAllocator<OrvaneExternalEventT<30>>(ZKRF_NAMES("OrvaneExternalEventT<OV_EVENT_PARAM_NUM_30>"));
    // The allocator constructors of the five external events follow the other registrations of
    // all five.
    RegisterAllocatorConstructor<OrvaneExternalEvent>();
    RegisterAllocatorConstructor<OrvaneExternalEventT<6>>();
    RegisterAllocatorConstructor<OrvaneExternalEventT<14>>();
    RegisterAllocatorConstructor<OrvaneExternalEventT<22>>();
    RegisterAllocatorConstructor<OrvaneExternalEventT<30>>();

    ZKRF::LinkBaseClass<OrvaneInternalEvent, OrvaneEventImpl>();
    ZKRF::LinkBaseClass<OrvaneSpawnChildEvent, OrvaneInternalEvent>();
    ZKRF::LinkBaseClass<OrvaneKillChildEvent, OrvaneInternalEvent>();
    ZKRF::LinkBaseClass<OrvaneRegisterSetEvent, OrvaneInternalEvent>();
    ZKRF::LinkBaseClass<OrvaneTransitionHostEvent, OrvaneEventImpl>();
    RegisterWithoutAllocator<OrvaneInternalEvent>(ZKRF_NAMES("OrvaneInternalEvent"));
    RegisterWithoutAllocator<OrvaneSpawnChildEvent>(ZKRF_NAMES("OrvaneSpawnChildEvent"));
    RegisterWithoutAllocator<OrvaneKillChildEvent>(ZKRF_NAMES("OrvaneKillChildEvent"));
    // The one internal event with an allocator constructor: it passes the allocator to its two
    // evaluators, while the others here have only a default constructor.
    RegisterWithAllocator<OrvaneRegisterSetEvent>(ZKRF_NAMES("OrvaneRegisterSetEvent"));
    RegisterWithoutAllocator<OrvaneTransitionHostEvent>(ZKRF_NAMES("OrvaneTransitionHostEvent"));
}

}  // namespace Orvane23Loader
