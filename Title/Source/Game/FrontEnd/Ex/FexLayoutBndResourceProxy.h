// Names one front-end binder ("menu:/%02d.febnd.dcx") and keeps it loaded through the resource
// manager. Mode 0 holds the binder of layouts read from its file, mode 1 the binder read from the
// memory resource registered under its path (its own file when there is none), mode 2 only the
// binder's bytes as a memory resource on the proxy's allocator (the front-end manager keeps its
// always-mounted binders so, for the menus' binders to read from).
//
// Contract: main thread only; a proxy with binder number 0 names nothing. Two proxies naming the
// same binder share one binder object (found by path and class), and a copy holds the objects
// again. Loading is a hashed look-up or two in the resource manager; Release lets the references
// go. MakeLoadJob's job loads the proxy and ends once its layout is there (2) or cannot come (3);
// the proxy outlives its job.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class FeJob;
class FeLayoutFile;

namespace FrontendEx {

// A layout source: a dynamic scene can be made from the layout at the proxy's index.
class FexLayoutBndResourceProxy : public FexLayoutResourceProxy {
public:
    static constexpr zk_int32 kModeFileBinder = 0;
    static constexpr zk_int32 kModeMemoryBinder = 1;
    static constexpr zk_int32 kModeMemoryOnly = 2;

    // How long a load job waits for its binder, in seconds of the frame times it is stepped
    // with, before it gives up with 3: far beyond any real load, so only a load that never ends
    // trips it.
    static constexpr zk_float32 kDefaultLoadWaitSeconds = 60.0f;

    class FexLoadResourceExecJob;

    FexLayoutBndResourceProxy() : m_binder(0), m_memory(0) {}
    explicit FexLayoutBndResourceProxy(zk_int32 binderNumber, zk_int32 mode = kModeFileBinder)
        : m_binder(0), m_memory(0), m_binderNumber(binderNumber), m_mode(mode) {}
    FexLayoutBndResourceProxy(zk_int32 binderNumber, zk_int32 layoutIndex, zk_int32 mode)
        : m_binder(0), m_memory(0), m_binderNumber(binderNumber), m_layoutIndex(layoutIndex), m_mode(mode) {}
    // Copies the fields and holds the other's objects again.
    FexLayoutBndResourceProxy(const FexLayoutBndResourceProxy& other);
    FexLayoutBndResourceProxy& operator=(const FexLayoutBndResourceProxy& other);

    void SetBinderNumber(zk_int32 number) { m_binderNumber = number; }
    zk_int32 GetBinderNumber() const { return m_binderNumber; }
    void SetLayoutIndex(zk_int32 index) { m_layoutIndex = index; }
    zk_int32 GetLayoutIndex() const { return m_layoutIndex; }
    void SetLoadWaitSeconds(zk_float32 seconds) { m_loadWaitSeconds = seconds; }
    zk_float32 GetLoadWaitSeconds() const { return m_loadWaitSeconds; }
    void SetMode(zk_int32 mode) { m_mode = mode; }
    zk_int32 GetMode() const { return m_mode; }
    // Null: the resource manager's own heap.
    void SetAllocator(ZKKR::ZKAllocator* allocator) { m_allocator = allocator; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Formats the binder's path ("menu:/02.febnd.dcx"); false for binder number 0 or a number
    // the form does not hold.
    bool FormatPath(zk_wchar* out, zk_size_t capacity) const;
    // True at once when a reference holds an object already; else asks for the resource of the
    // mode and answers whether a reference holds one.
    bool Load(AppResourceManagerBase* resources);
    // At least one reference holds an object and every held one has loaded.
    bool IsReady() const;
    // Takes the binder out of the resource manager it came from, then lets both references go.
    void Release();
    ResourceObject* GetMemoryResource() const { return m_memory.Get(); }
    ResourceObject* GetBinderResource() const { return m_binder.Get(); }
    // The layout at index of the binder's layout list once the binder has loaded; else null (and
    // always in mode 2).
    FeLayoutFile* GetLayout(zk_uint32 index) const;
    // The layout at the proxy's layout index (null for a negative one).
    FeLayoutFile* GetLayout() const;
    const FeLayoutFile* GetLayout() override;
    // A new load job over this proxy on allocator (null: the front end's dynamic allocator), held
    // once by the answer; empty for binder number 0 or when the allocator gives no memory.
    ZKUT::ZKReferencePointer<FeJob> MakeLoadJob(AppResourceManagerBase* resources,
                                                ZKKR::ZKAllocator* allocator = nullptr);

private:
    ResourceObjectRef m_binder;
    ResourceObjectRef m_memory;
    AppResourceManagerBase* m_resources = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_int32 m_binderNumber = 0;
    zk_int32 m_layoutIndex = 0;
    zk_int32 m_mode = kModeFileBinder;
    zk_float32 m_loadWaitSeconds = kDefaultLoadWaitSeconds;
};

}  // namespace FrontendEx
