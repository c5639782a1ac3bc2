/*
 * Runs a command popup as a job and supplies what such a popup needs: two layout sources and the
 * key guide's context menu. The job's first step makes the popup, pushes it on the host and begins
 * the menu mode; later steps poll the popup until it is no longer active. The popup reads the
 * job's own settings and asks their layout source for its scene and for the path of each part. The
 * context menu is an ordinary popup job whose commands wrap key-guide actions in one-step jobs.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"

#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace FrontendEx {

namespace FexCommandSelectJobDetail {

constexpr zk_int32 kCaptionIdCount = 12;
constexpr zk_int32 kRowIdCount = 11;

// The common binder's list layout.
class DefaultResourceProxy : public FexCommandSelectResourceProxy {
public:
    explicit DefaultResourceProxy(const FeManager* manager) : m_manager(manager) {}
    FeLayoutSceneLinked* CreateScene(ZKKR::ZKAllocator* allocator) override {
        // A null manager is resolved here, at scene creation, and not when the source is made.
        const FeManager* manager = m_manager != nullptr ? m_manager : GetFeManager();
        const FeLayoutFile* layout = manager != nullptr ? manager->GetCommonLayoutItem() : nullptr;
        if (layout == nullptr) return nullptr;
        return FeLayoutSystem::CreateScene(layout, 0, 0, 20, allocator);
    }
    ComponentPath GetRootPath() override { return ComponentPath{80050015}; }
    ComponentPath GetSecondRootPath() override { return ComponentPath{80050015, 80050033, 80050014}; }
    ComponentPath GetHitArea() override { return ComponentPath{80050015, 80050033, 99993600}; }
    ComponentPath GetTitlePath() override { return ComponentPath::Concat(GetSecondRootPath(), {80050016, 99990002}); }
    ComponentPath GetHelpPath1() override { return ComponentPath::Concat(GetSecondRootPath(), {80050012, 99990002}); }
    ComponentPath GetHelpPath2() override { return GetHelpPath1(); }
    ComponentPath GetCaptionPath(zk_int32 cell) override {
        // Out of range gives the empty path, which differs from the None path that parts missing
        // from this layout return.
        if (cell < 0 || cell >= kCaptionIdCount) return ComponentPath();
        // The ids run on from 80050000 only up to cell 10. Cell 11 takes 80050032 because 80050011
        // is already the parent id in the path below.
        const zk_uint32 id = cell == kCaptionIdCount - 1 ? 80050032u : 80050000u + static_cast<zk_uint32>(cell);
        return ComponentPath::Concat(GetSecondRootPath(), {80050013, 80050011, id, 99990002});
    }
    ComponentPath GetRightTextPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetStatePath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetRowPath(zk_int32 row) override {
        // Rows 0 to 10 map to 80050018 to 80050028. There is one row fewer than there are
        // captions, so index 11 has a caption path but an empty row path.
        if (row < 0 || row >= kRowIdCount) return ComponentPath();
        return ComponentPath::Append(GetSecondRootPath(), 80050018u + static_cast<zk_uint32>(row));
    }
    ComponentPath GetCellPath(zk_int32 column, zk_int32 row) override {
        return column != 0 ? ComponentPath::None() : GetRowPath(row);
    }
    ComponentPath GetIconPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetListRootPath() override { return ComponentPath::Append(GetSecondRootPath(), 99992900); }
    ComponentPath GetLastPath(zk_int32) override { return ComponentPath::None(); }

private:
    const FeManager* m_manager;
};

// The key guide's context menu: the front end's binder 99, its list at the scene's root.
class CustomResource : public FexCommandSelectResourceProxy {
public:
    CustomResource() : m_source(99, 10, FexLayoutBndResourceProxy::kModeFileBinder), m_scene(&m_source, 0, 0, 150) {}
    ~CustomResource() override {
        // The scene goes before the source it was built on.
        m_scene.ReleaseScene();
        m_source.Release();
    }
    // The popup destroys the scene with itself; the dynamic scene then finds it gone and forgets it.
    FeLayoutSceneLinked* CreateScene(ZKKR::ZKAllocator*) override {
        FeLayoutSceneLinked* scene = m_scene.GetScene();
        if (scene != nullptr) m_scene.ResetScene();
        return scene;
    }
    ComponentPath GetRootPath() override { return ComponentPath::Self(); }
    ComponentPath GetSecondRootPath() override { return ComponentPath::Self(); }
    ComponentPath GetHitArea() override { return ComponentPath{99993600}; }
    ComponentPath GetTitlePath() override { return ComponentPath::None(); }
    ComponentPath GetHelpPath1() override { return ComponentPath::None(); }
    ComponentPath GetHelpPath2() override { return ComponentPath::None(); }
    ComponentPath GetCaptionPath(zk_int32 cell) override {
        // The caption lies below its cell: cell 2 gives 99992546, 99992608, 99990002.
        return ComponentPath::Concat(GetLastPath(cell), {99992608, 99990002});
    }
    ComponentPath GetRightTextPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetStatePath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetRowPath(zk_int32 row) override { return GetLastPath(row); }
    ComponentPath GetCellPath(zk_int32 column, zk_int32 row) override {
        return column != 0 ? ComponentPath::None() : GetRowPath(row);
    }
    ComponentPath GetIconPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetListRootPath() override { return ComponentPath::None(); }
    ComponentPath GetLastPath(zk_int32 index) override {
        // The index is not range-checked here, unlike in the default source; index 3 gives
        // 99992547.
        return ComponentPath{99992544u + static_cast<zk_uint32>(index)};
    }

    FexLayoutBndResourceProxy& GetSource() { return m_source; }

private:
    // Must stay declared before m_scene, whose constructor takes its address; members are built in
    // declaration order and destroyed in reverse.
    FexLayoutBndResourceProxy m_source;
    FexDynamicLayoutScene m_scene;
};

}  // namespace FexCommandSelectJobDetail

// Covers a job destroyed while its popup is still open. After a normal finish the flag is already
// 0, so the mode is not ended twice and only the popup is left to destroy.
FexCommandSelectJob::~FexCommandSelectJob() {
    if (m_modeActive != 0) {
        m_mode.End(m_host != nullptr ? m_host->GetFrontEndManager() : GetFeManager());
        m_modeActive = 0;
    }
    DropDialog();
}

// Takes the popup off the host before destroying it, so that the host is not left with a pointer
// to a dead group. Does nothing when no popup was made, which lets the failure path in Update call
// it in every case.
void FexCommandSelectJob::DropDialog() {
    if (m_dialog == nullptr) return;
    FexCommandSelectDialog* dialog = m_dialog;
    m_dialog = nullptr;
    if (m_host != nullptr) m_host->RemoveGroup(dialog);
    dialog->Teardown(GetFeDynamicAllocator());
    FexCommandSelectDialog::Destroy(dialog);
}

// The popup keeps the address of m_settings, so the job must outlive it. The default layout source
// is stored in the settings because the popup fetches its source from there.
FexCommandSelectDialog* FexCommandSelectJob::_CreateDialog() {
    if (!m_settings.resource)
        m_settings.resource = MakeDefaultCommandSelectResource(m_host != nullptr ? m_host->GetFrontEndManager() : nullptr);
    return FexCommandSelectDialog::Create(&m_settings, m_host);
}

void FexCommandSelectJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    if (m_dialog == nullptr) {
        m_dialog = _CreateDialog();
        // Any failure here ends the job before the mode begins, so m_modeActive stays 0 and the
        // destructor has no mode to end.
        if (m_dialog == nullptr || m_host == nullptr || !m_host->PushGroup(m_dialog)) {
            DropDialog();
            SetResult(kFailed);
            return;
        }
        m_mode.Begin(m_host->GetFrontEndManager());
        m_modeActive = 1;
    }
    // Also reached in the step that opened the popup.
    if (m_dialog->IsActiveNext()) {
        SetResult(kRunning);
        return;
    }
    SetResult(kFinished);
    // The popup is only taken off the host; m_dialog stays valid, and GetDialog returns it until
    // the job is destroyed.
    if (m_host != nullptr) m_host->RemoveGroup(m_dialog);
    if (m_modeActive != 0) {
        m_mode.End(m_host != nullptr ? m_host->GetFrontEndManager() : GetFeManager());
        m_modeActive = 0;
    }
}

// The new object's temporary reference lasts until the return value holds its own, so the count
// does not reach zero during the change to the base type.
ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy> MakeDefaultCommandSelectResource(const FeManager* manager) {
    return ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy>(
        FeNewDynamic<FexCommandSelectJobDetail::DefaultResourceProxy>(manager).Get());
}

ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy> _CreateCotextMenuResource(const FeManager* manager) {
    ZKUT::ZKReferencePointer<FexCommandSelectJobDetail::CustomResource> resource =
        FeNewDynamic<FexCommandSelectJobDetail::CustomResource>();
    if (resource) {
        if (manager == nullptr) manager = GetFeManager();
        // The load job gets a single step here and nothing waits for it, so the layout may not be
        // ready when this returns.
        StepJobOnce(resource->GetSource().MakeLoadJob(manager != nullptr ? manager->GetResourceManager() : nullptr));
    }
    return ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy>(resource.Get());
}

// A missing action still finishes the job with the same result as one that ran.
void FeCommandJob::Update(zk_float32, FeJobUpdateContext&) {
    if (HasEnded()) return;
    if (m_action) m_action->Execute();
    SetResult(kFinished);
}

// The second parameter gives the function the two-argument shape that the creator in
// MakeKeyGuideContextMenuJob binds; it passes 0.
ZKUT::ZKReferencePointer<FeJob> MakeCommandJob(FeCommandProc proc, zk_int32 unused) {
    (void)unused;
    return ZKUT::ZKReferencePointer<FeJob>(FeNewDynamic<FeCommandJob>(proc).Get());
}

ZKUT::ZKReferencePointer<FeJob> MakeKeyGuideContextMenuJob(FexMenuWindow* host, const FexKeyGuideList& list) {
    FexCommandSelectSetup setup(host, FexMenuMode(FexMenuMode::kNone));
    FexCommandSelectSettings& settings = setup.GetSettings();
    const FeManager* manager = host != nullptr ? host->GetFrontEndManager() : GetFeManager();
    const FePointerState* pointer = manager != nullptr ? manager->GetPointerState() : nullptr;
    zk_float32 x = pointer != nullptr ? static_cast<zk_float32>(pointer->GetX()) : 0.0f;
    zk_float32 y = pointer != nullptr ? static_cast<zk_float32>(pointer->GetY()) : 0.0f;
    zk_uint32 width = 1280;
    zk_uint32 height = 720;
    GetDrawScreenSize(&width, &height);
    // Scales the pointer from screen pixels to a 1280 by 720 space: on a 1920 by 1080 screen, 960,
    // 540 becomes 640, 360. A zero size skips the division and leaves the coordinate as it is.
    if (width > 0) x = x * 1280.0f / static_cast<zk_float32>(width);
    if (height > 0) y = y * 720.0f / static_cast<zk_float32>(height);
    settings.position[0] = x;
    settings.position[1] = y;
    setup.SetResourceProxy(_CreateCotextMenuResource(manager));
    // Set explicitly because kDecideByLabelMode would pick the close style only for a
    // titleLabelMode of 0.
    settings.decideStyle = FexCommandSelectSettings::kDecideClose;
    settings.closeAfterSuccess = 1;
    typedef JOB_CREATOR_FUNC_ARG2<ZKUT::ZKReferencePointer<FeJob>, FeCommandProc, zk_int32> Call;
    // Keeps the loop inside the entry array if the count exceeds its capacity.
    const zk_int32 count = list.count < FexKeyGuideList::kCapacity ? list.count : FexKeyGuideList::kCapacity;
    for (zk_int32 i = 0; i < count; ++i) {
        const FexKeyGuideEntry& entry = list.entries[i];
        // An entry without a test counts as enabled. The test runs once, while the menu is built,
        // and a disabled entry is left out instead of being shown greyed.
        if (entry.enabled && !entry.enabled->Test()) continue;
        if (entry.key == nullptr || entry.key->inputMask == 0 || entry.key->label.id == 0) continue;
        // Holds counted references, so the action stays alive after the caller's list is gone.
        const FeCommandProc proc{entry.action, entry.enabled};
        setup.AddCommandId(entry.key->label, MakeFunctorJobCreator(Call{&MakeCommandJob, proc, 0}));
    }
    return ZKUT::ZKReferencePointer<FeJob>(setup.Build().Get());
}

}  // namespace FrontendEx
