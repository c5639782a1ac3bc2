// Interpreters tell a transfer task which bytes of a file to read when the file starts with a
// header that has to be parsed first; factories make them on demand from a request's flags byte.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKRS {

class ZKResourceRequest;

// Filled by an interpreter; the task clears it before each call.
struct InterpreterResult {
    zk_int64 start = 0;
    zk_int64 end = 0;          // -1: the file's size
    zk_int32 loopCount = 0;    // 0: none (stream tasks)
    zk_uint32 size = 0;        // destination buffer size; 0: end minus start
    zk_uint8 flags = 0;        // bit 0: more header is needed
};

class ZKResourceInterpreter {
public:
    virtual ~ZKResourceInterpreter() {}
    virtual bool GetHeaderRange(InterpreterResult& result, const ZKResourceRequest& request) = 0;
    virtual bool ParseHeader(InterpreterResult& result, const ZKResourceRequest& request, const void* header) = 0;
};

class ZKInterpreterFactory {
public:
    virtual ~ZKInterpreterFactory() {}
    // A new interpreter for the flags byte, or null when the factory has none for it.
    virtual ZKResourceInterpreter* CreateInterpreter(zk_uint8 flags) = 0;
};

// The resource manager's first factory: a DCX interpreter for every flags byte with bit 0x80 set,
// except 0xFF (no flags), allocated on the manager's back allocator. The task that gets it destroys
// it and frees it to the heap that owns it.
class DefaultInterpreterFactory : public ZKInterpreterFactory {
public:
    // Where interpreters are made (null: none are), and the largest uncompressed size they accept.
    void Setup(ZKKR::ZKAllocator* allocator, zk_uint32 maxUncompressedSize);
    ZKResourceInterpreter* CreateInterpreter(zk_uint8 flags) override;

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint32 m_maxUncompressedSize = 0;
};

}  // namespace ZKRS
