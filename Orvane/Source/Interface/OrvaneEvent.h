// The events of a script project's states and transitions. Each reads and writes itself through
// the reflective archives and writes itself as one compiled event record: MeasureRecord advances a
// size counter by the storage the record needs beyond itself, WriteRecord places exactly that much
// at a cursor and fills the record.
#pragma once

#include "Orvane/Source/Interface/OrvaneProject.h"

namespace Orvane23Loader {

// The abstract base of every event (not reflected). It carries the serialising operations so that
// an event pointer writes whatever event it holds.
class OrvaneEvent {
public:
    // A pointer to an event whose stored class cannot be built reads as the plain event.
    typedef OrvaneEventImpl SerializeFallback;
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneEvent)
    virtual ~OrvaneEvent() {}
    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const = 0;
    virtual zk_uint32 GetClassVersion() const = 0;
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) = 0;
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) = 0;
};

// The plain event: reads, writes and records nothing.
class OrvaneEventImpl : public OrvaneEvent {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneEventImpl)
    ~OrvaneEventImpl() override {}
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const override { return 1; }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) override;
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) override;
    virtual void MeasureRecord(zk_uint32& size) const;
    // False when the cursor's storage cannot hold what the record needs.
    virtual bool WriteRecord(OrvaneRecordCursor& cursor, Orvane::OrvaneEventRecord& record) const;
};

// An event handed to the host: its id and up to N arguments, each a compiled expression. The
// event id counts as the first parameter.
template <int N>
class OrvaneExternalEventT : public OrvaneEventImpl {
public:
    static constexpr zk_uint32 kArgumentSlots = N;
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneExternalEventT)
    OrvaneExternalEventT() = default;
    // Takes an allocator to match the reflected signature; keeps none.
    explicit OrvaneExternalEventT(ZKKR::ZKAllocator*) {}
    OrvaneExternalEventT(const OrvaneExternalEventT&) = delete;
    OrvaneExternalEventT& operator=(const OrvaneExternalEventT&) = delete;
    ~OrvaneExternalEventT() override;

    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const override { return 2; }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) override;
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) override;
    void MeasureRecord(zk_uint32& size) const override;
    bool WriteRecord(OrvaneRecordCursor& cursor, Orvane::OrvaneEventRecord& record) const override;

    zk_uint32 eventId = 0;
    zk_uint32 parameterCount = 1;
    OrvaneByteBlock arguments[N];
};

extern template class OrvaneExternalEventT<6>;
extern template class OrvaneExternalEventT<14>;
extern template class OrvaneExternalEventT<22>;
extern template class OrvaneExternalEventT<30>;

// The six-slot external event under a runtime class of its own.
class OrvaneExternalEvent : public OrvaneExternalEventT<6> {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneExternalEvent)
    OrvaneExternalEvent() = default;
    explicit OrvaneExternalEvent(ZKKR::ZKAllocator*) {}
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
};

// Events the runtime handles itself.
class OrvaneInternalEvent : public OrvaneEventImpl {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneInternalEvent)
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    // Answers false in every internal event.
    virtual bool IsHostQuery() const { return false; }
};

class OrvaneSpawnChildEvent : public OrvaneInternalEvent {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneSpawnChildEvent)
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) override;
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) override;
    bool WriteRecord(OrvaneRecordCursor& cursor, Orvane::OrvaneEventRecord& record) const override;

    zk_uint32 operand = 0;
};

class OrvaneKillChildEvent : public OrvaneInternalEvent {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneKillChildEvent)
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) override;
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) override;
    bool WriteRecord(OrvaneRecordCursor& cursor, Orvane::OrvaneEventRecord& record) const override;

    zk_uint32 operand = 0;
};

// Sets a register: the register index expression, then the value expression.
class OrvaneRegisterSetEvent : public OrvaneInternalEvent {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneRegisterSetEvent)
    OrvaneRegisterSetEvent() : OrvaneRegisterSetEvent(nullptr) {}
    explicit OrvaneRegisterSetEvent(ZKKR::ZKAllocator* allocator) : registerIndex(allocator), value(allocator) {}
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) override;
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) override;
    void MeasureRecord(zk_uint32& size) const override;
    bool WriteRecord(OrvaneRecordCursor& cursor, Orvane::OrvaneEventRecord& record) const override;

    OrvaneEvaluator registerIndex;
    OrvaneEvaluator value;
};

// Names the transition that hosts it (not owned), read after the objects that own transitions.
class OrvaneTransitionHostEvent : public OrvaneEventImpl {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneTransitionHostEvent)
    ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const override { return GetRuntimeClass(); }
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version) override;
    void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version) override;

    OrvaneTransition* transition = nullptr;
};

}  // namespace Orvane23Loader
