// The object form of a state-machine script project: a project with its maps, states,
// transitions, their compiled conditions and expressions, and the events of states and
// transitions. Every class but the abstract event base is reflected and reads and writes itself
// through the reflective archives (XML or binary), any older stored version coming back in the
// current form. Events also write themselves as the compiled event records the runtime executes,
// measured first and then written into storage laid out by the same measure.
// Containers live on the allocator an object was made with; owned children are freed to the heap
// that owns their address.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKSZ {
class ZKIArchive;
class ZKOArchive;
}  // namespace ZKSZ

namespace Orvane {
struct OrvaneEventRecord;
struct OrvaneEvaluatorRecord;
}  // namespace Orvane

namespace Orvane23Loader {

class OrvaneEvent;
class OrvaneEventImpl;
class OrvaneMapState;
class OrvaneTransition;

// The heap an object's containers use: its allocator, else the containers' default (the system
// heap).
ZKKR::ZKAllocator* OrvaneContainerHeap(ZKKR::ZKAllocator* allocator);

// A byte block owned by its holder (empty: null and 0).
struct OrvaneByteBlock {
    zk_uint8* data = nullptr;
    zk_uint32 length = 0;
};
// Frees the block to the heap that owns it and empties it.
void FreeByteBlock(OrvaneByteBlock& block);
// Replaces the block with a copy of the bytes taken from the allocator; false when it cannot
// serve them (the block is then empty).
bool AssignByteBlock(OrvaneByteBlock& block, const zk_uint8* data, zk_uint32 length, ZKKR::ZKAllocator* allocator);

// Storage for compiled event records: a block of capacity bytes and the offset of its next free
// byte. Pieces are placed by the rule of Reserve below; a cursor without a block only measures.
struct OrvaneRecordCursor {
    zk_uint8* block = nullptr;
    zk_uint32 offset = 0;
    zk_uint32 capacity = 0;
};
// Reserves count elements of size bytes at alignment (0 means 4): the offset is raised to the
// alignment and answered in reserved, then advanced by count times the size rounded up to the
// alignment. A count of 0 reserves nothing and answers 0xFFFFFFFF (no pointer). False when the
// extent passes the capacity or overflows (the cursor is then unchanged).
bool ReserveRecordStorage(OrvaneRecordCursor& cursor, zk_uint32 count, zk_uint32 size, zk_uint32 alignment,
                          zk_uint32& reserved);

// A compiled expression: its byte code on the allocator given at construction.
class OrvaneEvaluator {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneEvaluator)
    OrvaneEvaluator() : OrvaneEvaluator(nullptr) {}
    explicit OrvaneEvaluator(ZKKR::ZKAllocator* allocator);
    OrvaneEvaluator(const OrvaneEvaluator&) = delete;
    OrvaneEvaluator& operator=(const OrvaneEvaluator&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return 1; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~OrvaneEvaluator();

    ZKKR::ZKAllocator* allocator;
    ZKUT::PODVector<zk_uint8> byteCode;
};

// A transition's test as stored by older projects: one evaluator.
class OrvaneCondition {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneCondition)
    OrvaneCondition() : OrvaneCondition(nullptr) {}
    explicit OrvaneCondition(ZKKR::ZKAllocator* allocator) : evaluator(allocator) {}

    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return 1; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~OrvaneCondition() {}

    OrvaneEvaluator evaluator;
};

class OrvaneTransition {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneTransition)
    OrvaneTransition() : OrvaneTransition(nullptr) {}
    explicit OrvaneTransition(ZKKR::ZKAllocator* allocator) : events(OrvaneContainerHeap(allocator)) {}
    OrvaneTransition(const OrvaneTransition&) = delete;
    OrvaneTransition& operator=(const OrvaneTransition&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return 3; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~OrvaneTransition();

    OrvaneMapState* targetState = nullptr;  // not owned
    ZKUT::PODVector<OrvaneEvent*> events;   // owned
    OrvaneByteBlock condition;              // owned
};

class OrvaneMapState {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneMapState)
    OrvaneMapState() : OrvaneMapState(nullptr) {}
    explicit OrvaneMapState(ZKKR::ZKAllocator* allocator)
        : transitions(OrvaneContainerHeap(allocator)),
          entryEvents(OrvaneContainerHeap(allocator)),
          exitEvents(OrvaneContainerHeap(allocator)),
          whileEvents(OrvaneContainerHeap(allocator)) {}
    OrvaneMapState(const OrvaneMapState&) = delete;
    OrvaneMapState& operator=(const OrvaneMapState&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return 3; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~OrvaneMapState();

    zk_uint32 stateId = 0;
    ZKUT::PODVector<OrvaneTransition*> transitions;  // not owned: the map owns them
    ZKUT::PODVector<OrvaneEvent*> entryEvents;       // owned
    ZKUT::PODVector<OrvaneEvent*> exitEvents;        // owned
    ZKUT::PODVector<OrvaneEvent*> whileEvents;       // owned
};

class OrvaneMap {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneMap)
    OrvaneMap() : OrvaneMap(nullptr) {}
    explicit OrvaneMap(ZKKR::ZKAllocator* allocator)
        : states(OrvaneContainerHeap(allocator)), transitions(OrvaneContainerHeap(allocator)) {}
    OrvaneMap(const OrvaneMap&) = delete;
    OrvaneMap& operator=(const OrvaneMap&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return 2; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~OrvaneMap();

    zk_uint32 mapId = 0;
    OrvaneMapState* initialState = nullptr;          // not owned: one of states
    ZKUT::PODVector<OrvaneMapState*> states;         // owned
    ZKUT::PODVector<OrvaneTransition*> transitions;  // owned: every transition of every state
};

class OrvaneProject {
public:
    ZKRF_DECLARE_RUNTIME_CLASS(OrvaneProject)
    OrvaneProject() : OrvaneProject(nullptr) {}
    explicit OrvaneProject(ZKKR::ZKAllocator* allocator);
    OrvaneProject(const OrvaneProject&) = delete;
    OrvaneProject& operator=(const OrvaneProject&) = delete;

    virtual ZKRF::ZKRuntimeClass* GetObjectRuntimeClass() const { return GetRuntimeClass(); }
    virtual zk_uint32 GetClassVersion() const { return 3; }
    virtual void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32 version);
    virtual void _Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32 version);
    virtual ~OrvaneProject();

    ZKKR::ZKAllocator* allocator;
    ZKUT::PODVector<OrvaneMap*> maps;  // owned
    zk_uint8 identifier[16] = {};
    ZKTX::ZKWString name;
};

// Registers the 17 reflected classes of the project model with their constructors and their two
// "_Serialize" methods. The script loader's module registration: runs right after logging's, once.
void RegisterOrvaneLoaderModule();

}  // namespace Orvane23Loader
