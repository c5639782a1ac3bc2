/*
 * Owns the front end's shared scenes, such as the selection, caution, help and subtitle windows,
 * and passes callers' requests on to them. Load only asks for the layouts; the first Update that
 * finds the binder loaded builds the scenes, and from then on Update runs them by layer. A scene
 * is held twice, in m_slots for updating, hiding and deleting and in a typed pointer for the calls
 * made on it, so both must be set and cleared together. An absent binder item leaves its scenes
 * null, which is why the forwarding methods test their pointer first.
 */
#include "Title/Source/Game/FrontEnd/Common/FeOperatorCommon.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/Common/FeCautionWindow.h"
#include "Title/Source/Game/FrontEnd/Common/FeCommonItemMenuInfo.h"
#include "Title/Source/Game/FrontEnd/Common/FeCommonItemNumSelect.h"
#include "Title/Source/Game/FrontEnd/Common/FeCommonSelectWindow.h"
#include "Title/Source/Game/FrontEnd/Common/FeDemoTalk.h"
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonCursor.h"
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonHelp.h"
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonNetworkMessage.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeSceneCommonSort.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneServerMessage.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeOperatorCommonDetail {
// Fit flags of the selection windows and of the caution window.
constexpr zk_uint8 kSelectFit = 68;
constexpr zk_uint8 kCautionFit = 36;
// Positions of the layouts inside the binder, so they must follow its item order; kSelectItem
// serves three windows.
constexpr zk_uint32 kSelectItem = 0;
constexpr zk_uint32 kCautionItem = 1;
constexpr zk_uint32 kItemInfoItem = 2;
constexpr zk_uint32 kSortItem = 3;
constexpr zk_uint32 kNumSelectItem = 4;
constexpr zk_uint32 kDemoTalkItem = 5;
constexpr zk_uint32 kNetworkItem = 6;
constexpr zk_uint32 kHelpItem = 7;
constexpr zk_uint32 kServerItem = 8;
// The sort window draws with the selection windows.
constexpr zk_int32 kSortPriority = 99;

struct FlagRow {
    zk_uint32 flag;
    zk_int32 slot;
};
// Slots without a row here are not touched by the hide and show flags, and RefreshScenes passes
// over them too.
constexpr FlagRow kFlagRows[] = {{FeOperatorCommon::kFlagCommonSelect, FeOperatorCommon::kCommonSelect},
                                 {FeOperatorCommon::kFlagCaution, FeOperatorCommon::kCaution},
                                 {FeOperatorCommon::kFlagDemoTalk, FeOperatorCommon::kDemoTalk}};

// Text given directly wins, even when it is empty; the id is used only for a null pointer.
// Category 0 with id 0 means no text and gives an empty string, while category 0 with id 5 is
// still looked up.
const zk_wchar* TextOf(const zk_wchar* direct, const FeTextId& id) {
    if (direct != nullptr) return direct;
    if (id.category == 0 && id.id == 0) return u"";
    return id.GetText();
}
}  // namespace FeOperatorCommonDetail

FeOperatorCommon::FeOperatorCommon(FeManager* manager, Binder* binder, const FeTalk::Game* talkGame,
                                   ZKKR::ZKAllocator* sceneAllocator, ZKKR::ZKAllocator* binderAllocator,
                                   TextureBinder* languageTextures)
    : m_manager(manager),
      m_binder(binder),
      m_talkGame(talkGame),
      m_languageTextures(languageTextures),
      m_sceneAllocator(sceneAllocator),
      m_binderAllocator(binderAllocator) {}

FeOperatorCommon::~FeOperatorCommon() { Unload(); }

// Asks for the binder and the language textures at most once until Unload. No scene exists yet
// when a first call returns, as CreateScenes waits for Update to see the binder loaded; the
// textures are not waited for.
void FeOperatorCommon::Load() {
    if (m_scenesCreated) return;
    if (m_binder != nullptr && !m_binderRequested) {
        m_binder->Load(m_binderAllocator);
        m_binderRequested = true;
    }
    if (m_languageTextures != nullptr && !m_texturesRequested) {
        m_languageTextures->Load(m_binderAllocator);
        m_texturesRequested = true;
    }
}

// Scenes go first, then the binder whose items they were attached to. Empty slots and loads that
// were never requested are skipped, so a second call, or one with no Load before it, releases
// nothing.
void FeOperatorCommon::Unload() {
    for (FeSceneBase*& scene : m_slots) {
        if (scene == nullptr) continue;
        scene->Detach(m_sceneAllocator);
        ZKKR::DeleteObject(scene, m_sceneAllocator);
        scene = nullptr;
    }
    // These point to the scenes just deleted, so without clearing them the forwarding calls would
    // use freed objects.
    m_common = m_system = m_subSelect = nullptr;
    m_caution = nullptr;
    m_demoTalk = nullptr;
    m_sort = nullptr;
    m_help = nullptr;
    m_itemInfo = nullptr;
    m_numSelect = nullptr;
    m_networkMessage = nullptr;
    m_serverMessage = nullptr;
    m_cursor = nullptr;
    // The flag pairs each Release with a Load made here; a binder passed in but never requested is
    // left alone.
    if (m_binder != nullptr && m_binderRequested) m_binder->Release();
    m_binderRequested = false;
    if (m_languageTextures != nullptr && m_texturesRequested) m_languageTextures->Release();
    m_texturesRequested = false;
    m_scenesCreated = false;
}

// Attaches a new scene to its layout and enters it in its slot. The caller must have checked that
// the item exists. A null scene is handed back with the slot untouched, so the typed pointer and
// the slot agree.
template <class T>
T* FeOperatorCommon::Make(zk_int32 slot, zk_uint32 item, zk_uint8 fitFlags, zk_int32 priority, T* scene) {
    if (scene == nullptr) return nullptr;
    scene->Attach(m_sceneAllocator, m_binder->GetItem(item), 0, fitFlags, priority);
    m_slots[slot] = scene;
    return scene;
}

// Needs a loaded binder, as both the item test and Make use m_binder without a null check; Update
// makes sure of it before calling.
void FeOperatorCommon::CreateScenes() {
    using namespace FeOperatorCommonDetail;
    ZKKR::ZKAllocator* a = m_sceneAllocator;
    FeManager* manager = m_manager;
    const auto has = [this](zk_uint32 item) { return m_binder->GetItem(item) != nullptr; };
    if (has(kSelectItem)) {
        // The three windows share one layout item but are separate objects with their own state,
        // so a system message does not disturb an open selection.
        m_common = Make(kCommonSelect, kSelectItem, kSelectFit, 99, new (a) FeCommonSelectWindow(false, manager));
        m_system = Make(kSystemMessage, kSelectItem, kSelectFit, 110, new (a) FeCommonSelectWindow(true, manager));
        m_subSelect = Make(kSubSelect, kSelectItem, kSelectFit, 99, new (a) FeCommonSelectWindow(false, manager));
    }
    if (has(kCautionItem)) m_caution = Make(kCaution, kCautionItem, kCautionFit, 99, new (a) FeCautionWindow(manager));
    if (has(kHelpItem)) m_help = Make(kHelp, kHelpItem, 0, 30, new (a) FeSceneCommonHelp());
    if (has(kSortItem)) m_sort = Make(kSort, kSortItem, 0, kSortPriority, new (a) FeSceneCommonSort(manager, nullptr));
    if (has(kItemInfoItem)) m_itemInfo = Make(kItemInfo, kItemInfoItem, 0, 35, new (a) FeCommonItemMenuInfo(manager));
    if (has(kNumSelectItem)) m_numSelect = Make(kNumSelect, kNumSelectItem, 0, 40, new (a) FeCommonItemNumSelect());
    if (has(kDemoTalkItem)) m_demoTalk = Make(kDemoTalk, kDemoTalkItem, 0, 0, new (a) FeDemoTalk(m_talkGame));
    if (has(kNetworkItem))
        m_networkMessage = Make(kNetworkMessage, kNetworkItem, 0, 98, new (a) FeSceneCommonNetworkMessage(manager));
    if (has(kServerItem)) m_serverMessage = Make(kServerMessage, kServerItem, 0, 120, new (a) FeSceneServerMessage());
    // The pointer has no layout of its own.
    m_cursor = new (a) FeSceneCommonCursor(manager);
    // Entered by hand, since Make would attach a binder item; the slot is what gets the pointer
    // updated and deleted with the rest.
    m_slots[kCursor] = m_cursor;
    // Set even if some items were missing: their scenes stay null, and the build is not tried
    // again until after an Unload.
    m_scenesCreated = true;
}

void FeOperatorCommon::Update(zk_float32 dt) {
    if (!m_scenesCreated) {
        if (m_binder == nullptr || !m_binder->IsLoaded()) return;
        CreateScenes();
    }
    // New scenes get their first update in the same call that built them. Without a manager the
    // top layer is taken as 1.
    const zk_int32 top = m_manager != nullptr ? m_manager->GetTopLayer() : 1;
    FeSceneBase::UpdateScenesByLayer(dt, m_slots, kSlotCount, top);
}

zk_int32 FeOperatorCommon::GetTopLayer(bool ignoreTopmost) const {
    return FeSceneBase::GetTopSceneLayer(m_slots, kSlotCount, ignoreTopmost);
}

// Each PushHide here is answered by a PopHide in ShowScenes, so pair the two calls with the same
// flags. RefreshScenes takes no flags and clears the hides of all the table's slots.
void FeOperatorCommon::HideScenes(zk_uint32 flags) {
    for (const auto& row : FeOperatorCommonDetail::kFlagRows) {
        if ((flags & row.flag) != 0 && m_slots[row.slot] != nullptr) m_slots[row.slot]->PushHide();
    }
}

void FeOperatorCommon::ShowScenes(zk_uint32 flags) {
    for (const auto& row : FeOperatorCommonDetail::kFlagRows) {
        if ((flags & row.flag) != 0 && m_slots[row.slot] != nullptr) m_slots[row.slot]->PopHide();
    }
}

void FeOperatorCommon::RefreshScenes() {
    for (const auto& row : FeOperatorCommonDetail::kFlagRows) {
        if (m_slots[row.slot] != nullptr) m_slots[row.slot]->ClearHide();
    }
}

FeSceneBase* FeOperatorCommon::GetScene(zk_int32 slot) const {
    return slot >= 0 && slot < kSlotCount ? m_slots[slot] : nullptr;
}

// Tied to m_scenesCreated so that no item is handed out before the scenes exist or after Unload
// has released the binder.
const FeLayoutFile* FeOperatorCommon::ItemWhileCreated(zk_uint32 item) const {
    // A binder with fewer items answers null for the missing one.
    return m_scenesCreated && m_binder != nullptr ? m_binder->GetItem(item) : nullptr;
}

const FeLayoutFile* FeOperatorCommon::GetLayoutItem() const {
    return ItemWhileCreated(FeOperatorCommonDetail::kSortItem);
}

const FeLayoutFile* FeOperatorCommon::GetLayoutValue8() const {
    return ItemWhileCreated(FeOperatorCommonDetail::kItemInfoItem);
}

const FeLayoutFile* FeOperatorCommon::GetLayoutValue20() const {
    return ItemWhileCreated(FeOperatorCommonDetail::kDemoTalkItem);
}

zk_int32 FeOperatorCommon::GetLayoutSceneCount() const {
    zk_int32 count = 0;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        // The sort window and the pointer are left out. With all nine items present and every
        // scene allocated the answer is 10: eleven scenes made with a layout, less the sort
        // window.
        if (slot != kSort && slot != kCursor && m_slots[slot] != nullptr) ++count;
    }
    return count;
}

// ---- Selection windows

void FeOperatorCommon::OpenSelectWindow(const FeCommonSelectRequest& request) {
    if (m_common == nullptr) return;
    // The layer comes from the request on each opening, as the same window object is used again
    // and would otherwise keep its last one.
    m_common->SetLayer(request.layer);
    m_common->Open(request);
}

zk_int32 FeOperatorCommon::GetSelectState() const {
    return m_common != nullptr ? m_common->GetState() : FeWindowState::kIdle;
}

// Folds the window's states into two values: kClosing (3) and kClosed (4) give 2, while kIdle,
// kOpening and kOpen give 0, as does a missing window.
zk_int32 FeOperatorCommon::GetSelectAnswerState() const {
    return m_common != nullptr && m_common->GetState() >= FeCommonSelectWindow::kClosing ? 2 : 0;
}

// 0 stands for a missing window and a cleared result but is also the value of kSingle, so check
// the state before trusting it.
zk_int32 FeOperatorCommon::GetSelectResult() const { return m_common != nullptr ? m_common->GetResult() : 0; }

void FeOperatorCommon::ClearSelectResult() {
    if (m_common != nullptr) m_common->ClearResult();
}

void FeOperatorCommon::CloseSelectWindow() {
    if (m_common != nullptr) m_common->CloseWindow();
}

bool FeOperatorCommon::IsSelectCloseFinished() const {
    // No window counts as closed, so a caller waiting for the close is not held up.
    if (m_common == nullptr) return true;
    if (!FeWindowState::IsClosed(m_common->GetState())) return false;
    const FeComponentBase* frame = nullptr;
    if (const FeLayoutSceneLinked* layout = m_common->GetLayoutScene()) {
        const zk_uint32 ids[] = {FeCommonSelectWindow::kFrame};
        const zk_uint32 alt[] = {FeCommonSelectWindow::kFrameAlt};
        // The label must be read from the frame the request chose; variant 1 uses kFrameAlt, any
        // other value kFrame.
        const bool alternate = m_common->GetRequest().frameVariant == 1;
        frame = layout->FindComponentByPath(alternate ? alt : ids, 1);
    }
    // The closed state alone is not enough: the answer stays false while the frame still plays its
    // disappear label. A missing frame has nothing to wait for.
    return frame == nullptr || !frame->IsPlayingLabel(FeSceneBase::kLabelDisappear);
}

zk_int32 FeOperatorCommon::GetSubSelectState() const {
    return m_subSelect != nullptr ? m_subSelect->GetState() : FeWindowState::kIdle;
}

void FeOperatorCommon::CloseSubSelectWindow() {
    if (m_subSelect != nullptr) m_subSelect->CloseWindow();
}

// Takes only the message, the first option's text, the number and the accent from the request. Its
// layer is ignored, as this window goes on the topmost one.
void FeOperatorCommon::OpenSystemMessageWindow(const FeCommonSelectRequest& request) {
    using FeOperatorCommonDetail::TextOf;
    if (m_system == nullptr) return;
    m_system->SetLayer(FeSceneBase::kTopmostLayer);
    m_system->OpenWithTexts(TextOf(request.messageText, request.message), TextOf(request.option1Text, request.option1),
                            request.number, request.accent);
}

zk_int32 FeOperatorCommon::GetSystemMessageState() const {
    return m_system != nullptr ? m_system->GetState() : FeWindowState::kIdle;
}

void FeOperatorCommon::CloseSystemMessageWindow() {
    if (m_system == nullptr) return;
    // Dropped to layer 0 before the close starts, so the window gives up the topmost layer at once
    // and not when its closing animation ends.
    m_system->SetLayer(0);
    m_system->CloseWindow();
}

// ---- Caution window

zk_int32 FeOperatorCommon::GetCautionState() const { return m_caution != nullptr ? m_caution->GetState() : 0; }

void FeOperatorCommon::OpenCautionWindow(const zk_wchar* text, const zk_wchar* buttonText, zk_int32 layer) {
    if (m_caution == nullptr) return;
    m_caution->SetLayer(layer);
    m_caution->Open(text, buttonText);
}

void FeOperatorCommon::CloseCautionWindow() {
    if (m_caution != nullptr) m_caution->CloseWindow();
}

// ---- Help, banner, subtitle

void FeOperatorCommon::ShowHelp(const zk_wchar* content, zk_int32 value) {
    if (m_help == nullptr) return;
    // Only a null content falls back to the value; an empty string is still shown as text.
    // UpdateHelp chooses in the same way.
    if (content != nullptr) {
        m_help->ShowText(content, nullptr);
    } else {
        m_help->Show(value, nullptr);
    }
}

void FeOperatorCommon::UpdateHelp(const zk_wchar* content, zk_int32 value) {
    if (m_help == nullptr) return;
    if (content != nullptr) {
        m_help->SetContentText(content, nullptr);
    } else {
        m_help->SetContent(value, nullptr);
    }
}

bool FeOperatorCommon::IsHelpShown() const { return m_help != nullptr && m_help->IsShown(); }

zk_int32 FeOperatorCommon::ShowNetworkMessage(const zk_wchar* text) {
    return m_networkMessage != nullptr ? m_networkMessage->Add(text) : 0;
}

void FeOperatorCommon::UpdateNetworkMessage(zk_int32 value) {
    if (m_networkMessage != nullptr) m_networkMessage->MarkDone(value);
}

void FeOperatorCommon::ShowDemoTalk(zk_int32 mapId, zk_int32 textId, zk_float32 seconds) {
    if (m_demoTalk != nullptr) m_demoTalk->ShowTalk(mapId, textId, seconds, true);
}

// With flag 0 the subtitle stays up after its time until CloseDemoTalk, whereas ShowDemoTalk
// always closes by itself.
void FeOperatorCommon::SetDemoTalk(zk_int32 textId, zk_float32 seconds, zk_int32 flag) {
    if (m_demoTalk != nullptr) m_demoTalk->ShowPrologue(textId, seconds, flag != 0);
}

// True does not mean hidden: a subtitle without auto-close also counts as idle once its time has
// run out, though it is still up.
bool FeOperatorCommon::IsDemoTalkIdle() const { return m_demoTalk == nullptr || m_demoTalk->IsIdle(); }

void FeOperatorCommon::CloseDemoTalk() {
    if (m_demoTalk != nullptr) m_demoTalk->CloseTalk();
}

const zk_wchar* FeOperatorCommon::GetDemoTalkText() const {
    return m_demoTalk != nullptr ? m_demoTalk->GetText() : nullptr;
}

void FeOperatorCommon::ShowServerMessage(const zk_wchar* text, zk_int32 value) {
    (void)value;
    if (m_serverMessage != nullptr) m_serverMessage->Show(text);
}

void FeOperatorCommon::CloseItemInfoWindow() {
    // Hide is called only on a window that does not report itself hidden, so closing a hidden one
    // does nothing.
    if (m_itemInfo != nullptr && !m_itemInfo->IsHidden()) m_itemInfo->Hide();
}
