#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireWarpList.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FeBonfireWarpListDetail {

void PlaySound(zk_int32 number) { RequestCommandSound(FeCommandSE{number, FeCommandSE::kTablePriority}); }

// The cursor step of the held direction: up -1, down +1.
zk_int32 StepOf(const FeMenuInput& input) {
    if (input.repeat & FeInputBit::kUp) return -1;
    if (input.repeat & FeInputBit::kDown) return 1;
    return 0;
}

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

constexpr zk_uint32 kCaption = SceneObjProxy::kCaptionId;

zk_uint32 CellId(zk_int32 row) {
    return FeBonfireWarpRules::kCellIdBase + FeBonfireWarpRules::kCellRowStride * static_cast<zk_uint32>(row);
}

// The scene while it exists: only the area list's opening makes it, so nothing drawn after its
// close brings it back.
FrontendEx::FexDynamicLayoutScene* Live(FrontendEx::FexDynamicLayoutScene* scene) {
    return scene != nullptr && scene->HasScene() && scene->GetScene() != nullptr ? scene : nullptr;
}

void WriteRow(SceneObjProxy colour, const SceneObjProxy& mark, const FeWarpRow& row) {
    if (row.shown) {
        colour.Frame.PlayAnimation(static_cast<zk_uint32>(row.colour), 0, 0.0f);
        colour.Image.SetIcon(FeIconKey{row.iconKind, row.iconId}, 0, 0);
    } else {
        colour.Image.SetImage(nullptr, 0, 0);
    }
    mark.Visible.SetVisible(row.shown && row.mark);
}

// The waits after a warp request, on the window's second job slot (the first holds the menu).
class WarpWaits : public FeInventoryJobFactory {
public:
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return nullptr; }
};

}  // namespace FeBonfireWarpListDetail

// ---- Parts of the warp scene

FrontendEx::ComponentPath FeBonfireWarpRules::GetTextPath(zk_int32 n) {
    const zk_uint32 part = n == 0 ? 99992608u : n == 1 ? 99992609u : 99992610u;
    return FrontendEx::ComponentPath{99992546, part, FeBonfireWarpListDetail::kCaption};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetTitlePath() {
    return FrontendEx::ComponentPath{99992700, 99992705, 99992705, FeBonfireWarpListDetail::kCaption};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetHeaderPath(zk_int32 n) {
    return FrontendEx::ComponentPath{99992700, 99992710, n == 0 ? 99992720u : 99992715u,
                                     FeBonfireWarpListDetail::kCaption};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetAreaCellPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992544, 99992544, FeBonfireWarpListDetail::CellId(row), 99992545};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireRowPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992545, FeBonfireWarpListDetail::CellId(row), 99992544};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireMarkPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992545, FeBonfireWarpListDetail::CellId(row), 99992546};
}

FrontendEx::ComponentPath FeBonfireWarpRules::GetBonfireLevelPath(zk_int32 row) {
    return FrontendEx::ComponentPath{99992545, FeBonfireWarpListDetail::CellId(row), 99992610,
                                     FeBonfireWarpListDetail::kCaption};
}

// ---- Bonfire list

void FeGroupTestBonfireTransitionList::SetBonfires(const WarpBonfireEntry* entries, zk_int32 count) {
    if (entries == nullptr || count < 0) count = 0;
    if (count > FeBonfireWarpRules::kBonfireCapacity) count = FeBonfireWarpRules::kBonfireCapacity;
    for (zk_int32 i = 0; i < count; ++i) m_entries[i] = entries[i];
    m_count = count;
    if (m_cursor >= m_count) m_cursor = 0;
    m_top = 0;
    DrawRows();
}

void FeGroupTestBonfireTransitionList::DrawRows() {
    using namespace FeBonfireWarpRules;
    using FeBonfireWarpListDetail::SceneObjProxy;
    FrontendEx::FexDynamicLayoutScene* scene = FeBonfireWarpListDetail::Live(m_owner != nullptr ? m_owner->GetScene() : nullptr);
    if (scene == nullptr) return;
    for (zk_int32 row = 0; row < kVisibleRows; ++row) {
        const FeWarpRow shown = GetRow(row);
        FeBonfireWarpListDetail::WriteRow(SceneObjProxy(scene, GetBonfireRowPath(row)),
                                          SceneObjProxy(scene, GetBonfireMarkPath(row)), shown);
        const SceneObjProxy level(scene, GetBonfireLevelPath(row));
        if (shown.shown)
            level.Text.SetNumber(shown.level);
        else
            level.Text.SetText(u"");
    }
}

void FeGroupTestBonfireTransitionList::AfterInput(zk_float32 frameTime) {
    using namespace FeBonfireWarpRules;
    using FeBonfireWarpListDetail::SceneObjProxy;
    (void)frameTime;
    FrontendEx::FexDynamicLayoutScene* scene = FeBonfireWarpListDetail::Live(m_owner != nullptr ? m_owner->GetScene() : nullptr);
    if (scene == nullptr) return;
    SceneObjProxy(scene, GetTextPath(0)).Text.SetTextId(GetNameText());
    SceneObjProxy(scene, GetTextPath(1)).Text.SetTextId(FeTextId{kBonfireCategory, kLevelLabel});
    const SceneObjProxy value(scene, GetTextPath(2));
    if (m_cursor >= 0 && m_cursor < m_count)
        value.Text.SetNumber(m_entries[m_cursor].level);
    else
        value.Text.SetText(u"");
}

FeWarpRow FeGroupTestBonfireTransitionList::GetRow(zk_int32 row) const {
    using namespace FeBonfireWarpRules;
    FeWarpRow shown;
    const zk_int32 index = m_top + row;
    if (row < 0 || row >= kVisibleRows || index >= m_count) return shown;
    const WarpBonfireEntry& entry = m_entries[index];
    shown.shown = true;
    shown.colour = entry.discovered != 0 ? kDiscoveredColour : kUndiscoveredColour;
    shown.iconKind = kBonfireIconKind;
    shown.iconId = entry.bonfireId;
    shown.mark = true;
    shown.level = entry.level;
    return shown;
}

FeTextId FeGroupTestBonfireTransitionList::GetNameText() const {
    using namespace FeBonfireWarpRules;
    if (m_cursor < 0 || m_cursor >= m_count || m_entries[m_cursor].discovered == 0)
        return FeTextId{kBonfireCategory, kUndiscoveredName};
    return FeTextId{kBonfireNameCategory, m_entries[m_cursor].bonfireId};
}

void FeGroupTestBonfireTransitionList::Update(zk_float32 frameTime, const FeMenuInput& input) {
    FeGroupBase::Update(frameTime, m_busy != 0 ? FeMenuInput{} : input);
}

void FeGroupTestBonfireTransitionList::OnOpen() {
    m_cursor = 0;
    m_top = 0;
    DrawRows();
    if (m_owner != nullptr) m_owner->SetHelp(FeBonfireWarpRules::kBonfireHelp);
}

void FeGroupTestBonfireTransitionList::OnClose() {
    if (m_owner != nullptr) m_owner->SetHelp(FeBonfireWarpRules::kAreaHelp);
}

void FeGroupTestBonfireTransitionList::OnDirection(const FeMenuInput& input) {
    const zk_int32 step = FeBonfireWarpListDetail::StepOf(input);
    if (step == 0 || m_count == 0) return;
    const zk_int32 next = m_cursor + step;
    if (next < 0 || next >= m_count) return;
    m_cursor = next;
    if (m_cursor < m_top) m_top = m_cursor;
    if (m_cursor >= m_top + FeBonfireWarpRules::kVisibleRows) m_top = m_cursor - FeBonfireWarpRules::kVisibleRows + 1;
    DrawRows();
}

void FeGroupTestBonfireTransitionList::OnDecide() {
    using namespace FeBonfireWarpRules;
    if (m_busy != 0 || m_cursor < 0 || m_cursor >= m_count) return;
    const WarpBonfireEntry& entry = m_entries[m_cursor];
    FeBonfireWarpListDetail::PlaySound(entry.discovered != 0 ? kDecideSound : kRefuseSound);
    if (entry.discovered == 0) return;
    FeBonfireMenuWorld* world = GetFeBonfireMenuWorld();
    if (entry.bonfireId == 0 || !world->HasBonfireManager()) return;
    world->RequestAction(4, entry.bonfireId);
    if (FrontendEx::FexDynamicLayoutScene* scene = m_owner != nullptr ? m_owner->GetScene() : nullptr)
        scene->GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
    m_busy = 1;
    if (m_window != nullptr) {
        const FeBonfireWarpListDetail::WarpWaits waits;
        m_window->SetParallelJob(FeInventoryJobFactory::JobPointer(
            FeJobSequence::Sequence(waits.WaitFrame(1), waits.WaitBonfireEvent()).Get()));
    }
}

// ---- Area list

FeGroupTestBonfireTransitionTop::FeGroupTestBonfireTransitionTop() : m_list(this) {
    SetHelp(FeBonfireWarpRules::kAreaHelp);
}

void FeGroupTestBonfireTransitionTop::SetMenuWindow(FrontendEx::FexMenuWindow* window) {
    m_window = window;
    m_list.SetMenuWindow(window);
}

void FeGroupTestBonfireTransitionTop::SetHelp(const zk_int32 (&help)[2]) {
    m_help[0] = help[0];
    m_help[1] = help[1];
    FrontendEx::FexDynamicLayoutScene* scene = FeBonfireWarpListDetail::Live(m_scene);
    if (scene == nullptr) return;
    for (zk_int32 i = 0; i < 2; ++i)
        FeBonfireWarpListDetail::SceneObjProxy(scene, FeBonfireWarpRules::GetHeaderPath(i))
            .Text.SetTextId(FeTextId{FeBonfireWarpRules::kBonfireCategory, m_help[i]});
}

zk_int32 FeGroupTestBonfireTransitionTop::CountAreaRows() {
    if (m_scene == nullptr) return 0;
    zk_int32 rows = 0;
    while (rows < FeBonfireWarpRules::kMaxAreaRows &&
           FeBonfireWarpListDetail::SceneObjProxy(m_scene, FeBonfireWarpRules::GetAreaCellPath(rows)).Get() != nullptr)
        ++rows;
    return rows;
}

void FeGroupTestBonfireTransitionTop::RefreshAreas() {
    using namespace FeBonfireWarpRules;
    using FeBonfireWarpListDetail::SceneObjProxy;
    FrontendEx::FexDynamicLayoutScene* scene = FeBonfireWarpListDetail::Live(m_scene);
    if (scene == nullptr) return;
    const zk_int32 rows = CountAreaRows();
    if (rows <= 0) return;
    if (m_cursor < m_top) m_top = m_cursor;
    if (m_cursor >= m_top + rows) m_top = m_cursor - rows + 1;
    if (m_top < 0) m_top = 0;
    for (zk_int32 row = 0; row < rows; ++row) {
        const SceneObjProxy cell(scene, GetAreaCellPath(row));
        FeBonfireWarpListDetail::WriteRow(cell.Child(FrontendEx::ComponentPath{99992544}),
                                          cell.Child(FrontendEx::ComponentPath{99992546}), GetRow(m_top + row));
    }
}

zk_int32 FeGroupTestBonfireTransitionTop::HitAreaRow(zk_float32 x, zk_float32 y) {
    if (FeBonfireWarpListDetail::Live(m_scene) == nullptr) return -1;
    const zk_int32 rows = CountAreaRows();
    for (zk_int32 row = 0; row < rows && m_top + row < m_count; ++row)
        if (FeBonfireWarpListDetail::SceneObjProxy(m_scene, FeBonfireWarpRules::GetAreaCellPath(row)).HitTest(x, y))
            return row;
    return -1;
}

void FeGroupTestBonfireTransitionTop::Update(zk_float32 frameTime, const FeMenuInput& input) {
    if ((input.pressed & FeInputBit::kPointerButton1) != 0 && !m_list.IsActiveNext() && IsActiveNext()) {
        const zk_int32 row = HitAreaRow(input.pointerX, input.pointerY);
        if (row >= 0) MoveCursor(m_top + row);
    }
    FeGroupBase::Update(frameTime, input);
}

void FeGroupTestBonfireTransitionTop::AfterInput(zk_float32 frameTime) {
    using namespace FeBonfireWarpRules;
    using FeBonfireWarpListDetail::SceneObjProxy;
    (void)frameTime;
    FrontendEx::FexDynamicLayoutScene* scene = FeBonfireWarpListDetail::Live(m_scene);
    // While the bonfire list is open the texts are its own.
    if (scene == nullptr || m_list.IsActiveNext()) return;
    SceneObjProxy(scene, GetTextPath(0)).Text.SetTextId(GetNameText());
    SceneObjProxy(scene, GetTextPath(1)).Text.SetText(u"");
    SceneObjProxy(scene, GetTextPath(2)).Text.SetText(u"");
}

void FeGroupTestBonfireTransitionTop::LoadAreas() {
    m_count = GetFeBonfireMenuWorld()->ListAreas(m_entries, FeBonfireWarpRules::kAreaCapacity);
    if (m_count < 0) m_count = 0;
    if (m_count > FeBonfireWarpRules::kAreaCapacity) m_count = FeBonfireWarpRules::kAreaCapacity;
    m_cursor = 0;
    m_top = 0;
    RefreshAreas();
    LoadBonfires();
}

void FeGroupTestBonfireTransitionTop::LoadBonfires() {
    WarpBonfireEntry bonfires[FeBonfireWarpRules::kBonfireCapacity];
    zk_int32 count = 0;
    if (m_cursor >= 0 && m_cursor < m_count)
        count = GetFeBonfireMenuWorld()->ListBonfires(m_entries[m_cursor].areaId, bonfires,
                                                      FeBonfireWarpRules::kBonfireCapacity);
    m_list.SetBonfires(bonfires, count);
}

void FeGroupTestBonfireTransitionTop::MoveCursor(zk_int32 index) {
    if (index < 0 || index >= m_count || index == m_cursor) return;
    m_cursor = index;
    RefreshAreas();
    LoadBonfires();
}

FeWarpRow FeGroupTestBonfireTransitionTop::GetRow(zk_int32 index) const {
    using namespace FeBonfireWarpRules;
    FeWarpRow shown;
    if (index < 0 || index >= m_count) return shown;
    const WarpAreaEntry& entry = m_entries[index];
    shown.shown = true;
    shown.colour = entry.discovered != 0 ? kDiscoveredColour : kUndiscoveredColour;
    shown.iconKind = kAreaIconKind;
    shown.iconId = entry.areaId;
    shown.mark = entry.discovered != 0;
    return shown;
}

FeTextId FeGroupTestBonfireTransitionTop::GetNameText() const {
    using namespace FeBonfireWarpRules;
    if (m_cursor < 0 || m_cursor >= m_count) return FeTextId{kBonfireCategory, kUndiscoveredName};
    const WarpAreaEntry& entry = m_entries[m_cursor];
    if (entry.areaId == 0) return FeTextId{0, 0};
    if (entry.discovered != 0) return FeTextId{kMapNameCategory, entry.areaId};
    return FeTextId{kBonfireCategory, kUndiscoveredName};
}

void FeGroupTestBonfireTransitionTop::OnOpen() {
    // The scene is made from the bonfire binder (nothing while it has no layout).
    if (m_scene != nullptr) m_scene->GetScene();
    if (FrontendEx::FexDynamicLayoutScene* scene = FeBonfireWarpListDetail::Live(m_scene)) {
        FeBonfireWarpListDetail::SceneObjProxy(scene, FeBonfireWarpRules::GetTitlePath()).Text.SetTextId(GetTitle());
        scene->GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    }
    SetHelp(FeBonfireWarpRules::kAreaHelp);
    LoadAreas();
}

void FeGroupTestBonfireTransitionTop::OnClose() {
    if (m_list.IsActiveNext()) m_list.Close();
    if (m_window != nullptr) m_window->RemoveGroup(&m_list);
    if (m_scene != nullptr && m_scene->HasScene()) {
        m_scene->GetFrameCtrl().PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
        m_scene->ReleaseScene();
    }
}

void FeGroupTestBonfireTransitionTop::OnDirection(const FeMenuInput& input) {
    if (m_list.IsActiveNext()) return;
    MoveCursor(m_cursor + FeBonfireWarpListDetail::StepOf(input));
}

void FeGroupTestBonfireTransitionTop::OnDecide() {
    using namespace FeBonfireWarpRules;
    if (m_cursor < 0 || m_cursor >= m_count || m_entries[m_cursor].discovered == 0) {
        FeBonfireWarpListDetail::PlaySound(kRefuseSound);
        return;
    }
    if (m_window != nullptr && m_window->PushGroup(&m_list)) FeBonfireWarpListDetail::PlaySound(kDecideSound);
}
