#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireWarpList.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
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

// The waits after a warp request, on the window's second job slot (the first holds the menu).
class WarpWaits : public FeInventoryJobFactory {
public:
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return nullptr; }
};

}  // namespace FeBonfireWarpListDetail

// ---- Bonfire list

void FeGroupTestBonfireTransitionList::SetBonfires(const WarpBonfireEntry* entries, zk_int32 count) {
    if (entries == nullptr || count < 0) count = 0;
    if (count > FeBonfireWarpRules::kBonfireCapacity) count = FeBonfireWarpRules::kBonfireCapacity;
    for (zk_int32 i = 0; i < count; ++i) m_entries[i] = entries[i];
    m_count = count;
    if (m_cursor >= m_count) m_cursor = 0;
    m_top = 0;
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
}

void FeGroupTestBonfireTransitionTop::LoadAreas() {
    m_count = GetFeBonfireMenuWorld()->ListAreas(m_entries, FeBonfireWarpRules::kAreaCapacity);
    if (m_count < 0) m_count = 0;
    if (m_count > FeBonfireWarpRules::kAreaCapacity) m_count = FeBonfireWarpRules::kAreaCapacity;
    m_cursor = 0;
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
    SetHelp(FeBonfireWarpRules::kAreaHelp);
    LoadAreas();
}

void FeGroupTestBonfireTransitionTop::OnClose() {
    if (m_list.IsActiveNext()) m_list.Close();
    if (m_window != nullptr) m_window->RemoveGroup(&m_list);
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
