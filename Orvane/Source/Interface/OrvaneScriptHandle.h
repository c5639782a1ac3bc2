// A loaded script: what LoadScript hands out and machines are created from. A handle loaded from a
// file holds its project record (the start of the loaded block) and the allocator of the block and
// of the handle. The project's run-time words (its owning allocator and its debugger) are kept here
// rather than in the record's 32-bit slots. A code-generated project has no record; its second data
// pointer names its provider record instead.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Orvane {

struct OrvaneProjectRecord;
struct OrvaneMapRecord;
class OrvaneMachine;
class OrvaneDebuggerHook;
class OrvaneSimpleDebuggerHook;

namespace detail {
class OrvaneCGMap;

// Finds the code-generated map objects of one project; outside this system.
class OrvaneCGProjectProvider {
public:
    virtual ~OrvaneCGProjectProvider() {}
    // Null when the project has no map of that id.
    virtual OrvaneCGMap* FindMap(zk_int32 mapId) = 0;
};

// What a code-generated handle's second data pointer names.
struct OrvaneCGProjectRecord {
    OrvaneCGProjectProvider* provider = nullptr;
    ZKKR::ZKAllocator* allocator = nullptr;
};
}  // namespace detail

struct OrvaneScriptHandle {
    ZKKR::ZKAllocator* allocator = nullptr;
    const OrvaneProjectRecord* project = nullptr;
    detail::OrvaneCGProjectRecord* codeGenerated = nullptr;
    // The handle's fourth word: a simple debugger attached to every machine created from it.
    OrvaneSimpleDebuggerHook* simpleDebugger = nullptr;
    // The project record's run-time words, kept here: the allocator machines are created on and
    // the debugger attached to each of them.
    ZKKR::ZKAllocator* projectAllocator = nullptr;
    OrvaneDebuggerHook* projectDebugger = nullptr;

    // True when the project record has a map of that id, or the code-generated provider finds it.
    bool HasMap(zk_int32 mapId) const;
    // The first map record of that id; null for none or a code-generated project.
    const OrvaneMapRecord* FindMap(zk_int32 mapId) const;

    // A new machine on the map, or null when it is not there or memory ran out. Defined with the
    // machines.
    OrvaneMachine* CreateMachine(zk_int32 mapId, void* owner, bool enterInitial);
    // Destroys the machine and returns its memory to its heap; null is ignored.
    static void DestroyMachine(OrvaneMachine* machine);
};

}  // namespace Orvane
