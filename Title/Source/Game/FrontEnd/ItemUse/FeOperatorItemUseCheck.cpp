/*
 * Turns an item use that needs confirming into a question, and an accepting answer into a request
 * on the player's record. The make functions build the text, the operator hands the request to its
 * scene, and the scene copies it, opens the window and then polls it from Update. Finish reads the
 * answer, and RequestUse asks the replaceable world object about the game's state at that moment.
 * The scene exists only between Load and Unload, and its waiting flag is what keeps the operator
 * from being idle.
 */
#include "Title/Source/Game/FrontEnd/ItemUse/FeOperatorItemUseCheck.h"

#include <new>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeItemUseCheckDetail {
// Null selects the built-in world. The pointer is not owned, so an installed world must be
// replaced or reset before it is destroyed.
FeItemUseCheckWorld* g_installed = nullptr;
constexpr zk_int32 kItemNameCategory = 8;
constexpr zk_int32 kCommonCategory = 0;
// The window the check asks about: the current one.
constexpr zk_int32 kCurrentWindow = 0;
}  // namespace FeItemUseCheckDetail

// ---- Requests

ItemUseCheckRequest MakeItemUseCheckRequest(zk_uint16 itemId, const zk_wchar* format, zk_int16 argument) {
    ItemUseCheckRequest request;
    request.itemId = itemId;
    request.argument = argument;
    request.ask = 1;
    // Without a format the message stays empty, but the request is still valid and its question
    // still opens.
    if (format != nullptr) {
        // The item's name text is its own id until item rows name another.
        const zk_wchar* name = FeTextId{FeItemUseCheckDetail::kItemNameCategory, itemId}.GetText();
        zk_wchar buffer[1024];
        // The capacity is counted in characters, not bytes: the division gives 1024.
        const zk_size_t length = FormatTextWithString(buffer, sizeof(buffer) / sizeof(buffer[0]), format, name);
        request.message.assign(buffer, length);
    }
    return request;
}

ItemUseCheckRequest MakeItemUseCheckRequestFromText(zk_int32 textId, zk_uint16 itemId, zk_int16 argument) {
    return MakeItemUseCheckRequest(itemId, FeTextId{FeItemUseCheckDetail::kCommonCategory, textId}.GetText(), argument);
}

// ---- The game's answers

ChrTargetRecord* FeItemUseCheckWorld::GetPlayerRequest() {
    CharacterCtrl* player = LocalPlayerCharacter();
    return player != nullptr ? player->GetTargetRecord() : nullptr;
}

zk_int32 FeItemUseCheckWorld::CountHeld(zk_int32 itemId) {
    FeItemInventory* inventory = GetFeItemInventory();
    return inventory != nullptr ? inventory->CountHeld(itemId) : 0;
}

bool FeItemUseCheckWorld::MayUseItems() { return GetFeInventoryJobWorld()->CanLocalPlayerReuseItem(); }

FeItemUseCheckWorld* GetFeItemUseCheckWorld() {
    // Built on the first call, even if another world is installed by then.
    static FeItemUseCheckWorld game;
    return FeItemUseCheckDetail::g_installed != nullptr ? FeItemUseCheckDetail::g_installed : &game;
}

void SetFeItemUseCheckWorld(FeItemUseCheckWorld* world) { FeItemUseCheckDetail::g_installed = world; }

// ---- The check scene

void FeSoeneItemUseCheck::StartCheck(const ItemUseCheckRequest& request) {
    // Copied because the request may be a temporary, as in OpenConfirmation. The message must be
    // stored before OpenQuestion reads it.
    m_itemId = request.itemId;
    m_argument = request.argument;
    m_ask = request.ask;
    m_message.assign(request.message.c_str());
    OpenQuestion();
}

void FeSoeneItemUseCheck::OpenQuestion() {
    using namespace FeItemUseCheckDetail;
    if (FeManager* manager = m_manager) {
        const zk_wchar* first = FeTextId{kCommonCategory, kFirstChoiceText}.GetText();
        const zk_wchar* second = FeTextId{kCommonCategory, kSecondChoiceText}.GetText();
        // The serial is not kept: the answer is read from the current window.
        manager->OpenCommonSelectWindow3Text(m_message.c_str(), first, second, 1, 0, 0, 1);
    }
    // Set even without a manager: the next Update then takes the null branch and ends the check
    // with nothing requested.
    m_waiting = true;
}

void FeSoeneItemUseCheck::Update(zk_float32 dt) {
    (void)dt;
    if (!m_waiting) return;
    FeManager* manager = m_manager;
    if (manager == nullptr || manager->IsCommonSelectWindowClosed(FeItemUseCheckDetail::kCurrentWindow)) Finish();
}

void FeSoeneItemUseCheck::Finish() {
    using FeItemUseCheckDetail::kCurrentWindow;
    // Cleared before the manager test, so the operator becomes idle on either path and an answer
    // is handled once.
    m_waiting = false;
    FeManager* manager = m_manager;
    if (manager == nullptr) return;
    // Must come before the resets below, since RequestUse reads m_itemId and m_argument.
    if (manager->GetCommonSelectResult(kCurrentWindow) == 1) RequestUse();
    if (!manager->IsCommonSelectWindowClosed(kCurrentWindow)) manager->CloseCommonSelectWindow(kCurrentWindow);
    m_itemId = ItemUseCheckRequest::kNoItem;
    m_argument = 0;
    m_message.clear();
    m_ask = 1;
}

void FeSoeneItemUseCheck::RequestUse() const {
    if (m_itemId == ItemUseCheckRequest::kNoItem) return;
    FeItemUseCheckWorld* world = GetFeItemUseCheckWorld();
    ChrTargetRecord* request = world->GetPlayerRequest();
    // Read at the moment of the answer: the item may be gone or the character busy by now.
    if (request == nullptr || world->CountHeld(m_itemId) < 1 || !world->MayUseItems()) return;
    // Or-ed in, so other requests already set in the record survive.
    request->requestFlags |= ChrTargetRecord::kRequestItem;
    request->itemRequestId = m_itemId;
    request->itemRequestQuantity = m_argument;
}

// ---- The operator

void FeOperatorItemUseCheck::Load() {
    if (m_check != nullptr) return;
    ZKKR::ZKAllocator* heap = GetFeDynamicAllocator();
    void* block = heap != nullptr ? heap->AllocateAligned(sizeof(FeSoeneItemUseCheck),
                                                          alignof(FeSoeneItemUseCheck))
                                  : nullptr;
    if (block == nullptr) return;
    // Remembered so that Unload gives the block back to the allocator it came from.
    m_heap = heap;
    m_check = ::new (block) FeSoeneItemUseCheck(m_manager);
    // Both pointers name the same object: Update goes through the scene slot, the other calls
    // through m_check. They are set and cleared together.
    m_scenes[0] = m_check;
}

void FeOperatorItemUseCheck::Unload() {
    if (m_check == nullptr) return;
    FeSoeneItemUseCheck* check = m_check;
    // Cleared first, so a second Unload, such as the destructor's, returns early.
    m_check = nullptr;
    m_scenes[0] = nullptr;
    // Placement new needs the explicit destructor call, and it has to precede the Free.
    check->~FeSoeneItemUseCheck();
    m_heap->Free(check);
}

void FeOperatorItemUseCheck::Update(zk_float32 dt) {
    if (m_scenes[0] != nullptr) m_scenes[0]->Update(dt);
}

void FeOperatorItemUseCheck::OpenConfirmation(zk_int32 messageId, zk_int32 itemId, zk_int32 value) {
    // The casts keep the low 16 bits: an itemId of -1 becomes 0xFFFF, which is kNoItem, so
    // accepting that question requests nothing.
    StartCheck(MakeItemUseCheckRequestFromText(messageId, static_cast<zk_uint16>(itemId), static_cast<zk_int16>(value)));
}
