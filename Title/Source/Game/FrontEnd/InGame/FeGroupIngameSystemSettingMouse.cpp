/*
 * Runs a two-row settings page whose first row holds a number, and the yes/no dialog that runs a
 * restore callback. OnOpenPrepare gets the layout scene, which OnOpen then animates and fills
 * through DrawRows. Direction input changes m_cursor and m_value, while decide and cancel close
 * the page and leave their outcome in m_exitResult. m_openedFromElsewhere picks the backdrop at
 * both ends and whether decide works at all, so it has to be set before the page opens.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameSystemSettingMouse.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSystemSettingHost.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

FeGroupIngameSystemSettingMouse::FeGroupIngameSystemSettingMouse(FeInGameMenuWarehouse* warehouse,
                                                                 FeSystemSettingHost* host)
    : m_warehouse(warehouse), m_host(host != nullptr ? host : &FeSystemSettingHost::GetDefault()) {}

FeGroupIngameSystemSettingMouse::~FeGroupIngameSystemSettingMouse() {
    // Only a scene the page took itself; one set from outside stays its giver's.
    if (m_takenScene != nullptr && GetLayoutScene() == m_takenScene) ReleaseLayout();
}

void FeGroupIngameSystemSettingMouse::OnOpenPrepare() {
    // A scene already set, from outside or by an earlier opening, is kept, so reopening takes no
    // second one.
    if (GetLayoutScene() != nullptr || m_warehouse == nullptr) return;
    // Remembered apart from the layout scene so that the destructor can tell the page's own scene
    // from one set later by someone else.
    m_takenScene = m_warehouse->CreateLinkedScene(kLayoutNumber);
    SetLayoutScene(m_takenScene);
}

void FeGroupIngameSystemSettingMouse::OnOpen() {
    FeOperatorIngame* op = m_warehouse != nullptr ? m_warehouse->GetOperator() : nullptr;
    if (op != nullptr) op->PlayBackdropAnimation(m_openedFromElsewhere, kAnimBackdropOpen, 0);
    if (FeLayoutSceneLinked* scene = GetLayoutScene()) {
        FrontendEx::FexLayoutSceneHolder holder;
        holder.SetScene(scene);
        for (const zk_uint32 row : kRowIds)
            FrontendEx::SceneObjProxy(&holder, FrontendEx::ComponentPath{row, kRowFrame})
                .Frame.PlayAnimation(kAnimRowOpen, 0, 0.0f);
    }
    DrawRows();
}

void FeGroupIngameSystemSettingMouse::DrawRows() {
    FeLayoutSceneLinked* scene = GetLayoutScene();
    if (scene == nullptr) return;
    FrontendEx::FexLayoutSceneHolder holder;
    holder.SetScene(scene);
    for (zk_int32 row = 0; row < kRowCount; ++row) {
        const zk_int32 value = GetValue(row);
        zk_wchar digits[3];
        // The text starts after the leading blanks counted here, so a one-digit value is not shown
        // with a gap before it.
        const zk_int32 blanks = WriteDigits(digits, 3, value, true, true);
        FrontendEx::SceneObjProxy(&holder, FrontendEx::ComponentPath{kRowIds[row], kRowValue, kText})
            .Text.SetText(digits + blanks);
        FrontendEx::SceneObjProxy gauge(&holder, FrontendEx::ComponentPath{kRowIds[row], kRowGauge});
        gauge.Visible.SetVisible(true);
        gauge.Frame.SetFrame(GaugeFrame(value), 0);
    }
}

// Higher values give earlier frames: 0 gives 11 and 10 gives 10. The limits only act on values
// below 0 or above 100.
zk_float32 FeGroupIngameSystemSettingMouse::GaugeFrame(zk_int32 value) {
    zk_float32 frame = 11.0f - static_cast<zk_float32>(value) * 0.1f;
    if (frame < 1.0f) frame = 1.0f;
    if (frame > 11.0f) frame = 11.0f;
    return frame;
}

void FeGroupIngameSystemSettingMouse::FocusItem(zk_int32 index) {
    if (index >= 0 && index < kRowCount) m_cursor = index;
}

// The cursor moves first and the value changes after, so one input holding both down and right on
// row 2 wraps to row 1 and raises its value too. Up wins over down, and right over left.
void FeGroupIngameSystemSettingMouse::OnDirectionDefault(const FeMenuInput& input) {
    const zk_uint32 bits = input.pressed | input.repeat;
    if (bits & FeInputBit::kUp) m_cursor = m_cursor <= 0 ? kRowCount - 1 : m_cursor - 1;
    else if (bits & FeInputBit::kDown) m_cursor = m_cursor + 1 >= kRowCount ? 0 : m_cursor + 1;
    // Only row 1 carries a value; a press on row 2 changes nothing.
    if (m_cursor != 0) return;
    // The value stops at its ends instead of wrapping as the cursor does: right at 10 stays 10,
    // left at 0 stays 0.
    if (bits & FeInputBit::kRight) m_value = m_value + 1 > kMaxValue ? kMaxValue : m_value + 1;
    else if (bits & FeInputBit::kLeft) m_value = m_value - 1 < 0 ? 0 : m_value - 1;
    DrawRows();
}

void FeGroupIngameSystemSettingMouse::OnDecide() {
    if (!m_openedFromElsewhere) return;
    Close();
    m_host->PlaySound(kSoundDecide);
    m_exitResult = kExitAccepted;
}

void FeGroupIngameSystemSettingMouse::OnCancel() {
    Close();
    m_host->PlaySound(kSoundCancel);
    m_exitResult = kExitCancelled;
}

void FeGroupIngameSystemSettingMouse::OnClose() {
    // The reset question belongs to this page, so it must not stay up once the page is gone.
    if (m_warehouse != nullptr)
        if (FeGroupBase* check = m_warehouse->GetMenuGroup(FeInGameMenuGroupId::kDefaultSettingCheck))
            if (check->IsActiveNext()) check->Close();
    FeOperatorIngame* op = m_warehouse != nullptr ? m_warehouse->GetOperator() : nullptr;
    if (op != nullptr) op->PlayBackdropAnimation(m_openedFromElsewhere, kAnimBackdropClose, 0);
    // Cleared only after the backdrop call above, which still needs it to close the same backdrop
    // that was opened. Each opening from elsewhere has to set it again.
    m_openedFromElsewhere = false;
}

// ---------------------------------------------------------------- default-setting check

FeGroupInGameDefaultSettingCheck::FeGroupInGameDefaultSettingCheck(FeInGameMenuWarehouse* warehouse)
    : FeGroupCheckDialog(warehouse != nullptr ? warehouse->GetManager() : nullptr), m_warehouse(warehouse) {
    // Called from this constructor's body because virtual calls reach this class's GetMessageText
    // only once the base is built.
    InitTexts();
}

const zk_wchar* FeGroupInGameDefaultSettingCheck::GetMessageText() { return FeTextId{7, kMessage}.GetText(); }

// Both the page and its callback are needed; with either one null a yes restores nothing.
void FeGroupInGameDefaultSettingCheck::OnDecide() {
    if (m_target != nullptr && m_restore != nullptr) m_restore(m_target);
}

void FeGroupInGameDefaultSettingCheck::OnCancel() {}
