// State-machine script data, counted, as the script resources hold it. Load hands a memory input
// stream over the file's bytes to the script runtime's project loader when one is installed and
// keeps the project it builds (handed back to the runtime on destruction); until the runtime
// exists, a narrow script loader stands in and only what it reports is kept. The bytes are not
// kept. The default script loader takes any non-empty input as a script of that size.
//
// Contract: one thread at a time. Created on an allocator with Create; the last Unref destroys it
// and frees it to that allocator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/OrvaneMachine.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
}

class OrvaneData : public ZKUT::ZKReferenceCountObject {
public:
    // Reads a script from input (size bytes available); true with the script's size in *scriptSize
    // when one was built.
    typedef bool (*ScriptLoader)(ZKIO::ZKInputStream& input, zk_uint32 size, zk_uint32* scriptSize);

    // A new object holding no reference yet, or null when the allocator refuses.
    static OrvaneData* Create(ZKKR::ZKAllocator* allocator);
    // Installs the loader; null goes back to the default.
    static void SetScriptLoader(ScriptLoader loader);
    // Installs the runtime's project loader (null: none); while installed it takes precedence.
    static void SetProjectLoader(Orvane::OrvaneProjectLoader loader);

    void DeleteSelf() override;
    ~OrvaneData() override;

    // Builds the script from the bytes; false without data or when no script was built.
    bool Load(const void* data, zk_uint32 size);
    bool HasScript() const { return m_hasScript; }
    zk_uint32 GetScriptSize() const { return m_scriptSize; }
    // The loaded project; null without one.
    Orvane::OrvaneProject* GetProject() const { return m_project; }
    // Changes whenever Load replaces or drops the project: a machine made from the project of an
    // earlier serial has ended with that project.
    zk_uint32 GetProjectSerial() const { return m_projectSerial; }
    ZKKR::ZKAllocator* GetHeap() const { return m_allocator; }

private:
    explicit OrvaneData(ZKKR::ZKAllocator* allocator);
    void ReleaseProject();

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_scriptSize;
    bool m_hasScript;
    Orvane::OrvaneProject* m_project;
    zk_uint32 m_projectSerial;
};
