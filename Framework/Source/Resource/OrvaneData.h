// State-machine script data, counted, as the script resources hold it. Load hands a memory input
// stream over the file's bytes to the script runtime, which loads and validates the compiled
// script on the data's heap; the data keeps the script handle and gives it back to the runtime when
// it is reloaded or destroyed. The bytes are not kept.
//
// Contract: one thread at a time. Created on an allocator with Create; the last Unref destroys it
// and frees it to that allocator. Machines created from the handle must not be stepped once the
// data has dropped it (destroying them touches only their own memory): GetProjectSerial tells a
// holder that it did.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Orvane {
struct OrvaneScriptHandle;
}

class OrvaneData : public ZKUT::ZKReferenceCountObject {
public:
    // A new object holding no reference yet, or null when the allocator refuses.
    static OrvaneData* Create(ZKKR::ZKAllocator* allocator);

    void DeleteSelf() override;
    ~OrvaneData() override;

    // Loads the script from the bytes; false without data or when the runtime refused them.
    bool Load(const void* data, zk_uint32 size);
    bool HasScript() const { return m_handle != nullptr; }
    // The size of the image the script was loaded from; 0 without a script.
    zk_uint32 GetScriptSize() const { return m_scriptSize; }
    // The loaded script; null without one.
    Orvane::OrvaneScriptHandle* GetScriptHandle() const { return m_handle; }
    // Changes whenever Load replaces or drops the script: a machine made from the script of an
    // earlier serial must not be stepped again.
    zk_uint32 GetProjectSerial() const { return m_projectSerial; }
    ZKKR::ZKAllocator* GetHeap() const { return m_allocator; }

private:
    explicit OrvaneData(ZKKR::ZKAllocator* allocator);
    void ReleaseScript();

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_scriptSize;
    Orvane::OrvaneScriptHandle* m_handle;
    zk_uint32 m_projectSerial;
};
