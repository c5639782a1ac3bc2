/*
 * Decides each frame which action prompt the front end shows to the local player. AddPrompt fills
 * a slot, lists its handle and sorts; every sort also picks the current prompt, so m_slots,
 * m_order and m_current have to change together. Update steps the placed guides, handles the cycle
 * button, refreshes the dimmed flag and the suppress time, and last runs StepDisplay, which
 * compares m_current with m_previous to see whether the text must change. SuppressFor and
 * SetDeathMark take a shown prompt down themselves, without waiting for the next Update.
 */
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventKeyGuideManagerDetail {
// Indexed by kind. The sort reads these as unsigned bytes: kind 0 with -6 counts as 250 and comes
// first, and even -126 counts as 130, above the largest positive value, 100.
constexpr zk_int8 kPriorities[EventKeyGuideManager::kKindCount] = {
    -6,  -66, -75, -76, -86, -95, -96, -102, -116, -126, 35,  100, 90, 81,  80,  20,
    10,  70,  60,  61,  62,  63,  64,  -105, -104, -103, -74, 35,  40, 38,  37,  36,
    39,  50,  -56, -94, 100, -106, 95, 41,   65,   66,   67,  91,  92, 93,  21};
// Indexed by kind, in step with kPriorities. A 0 (kind 1 and kinds 38 to 42) gives no text, so
// such a prompt needs a text id in its request or it raises the no-text mark in Update.
constexpr zk_int32 kDefaultTexts[EventKeyGuideManager::kKindCount] = {
    701, 0,   400, 401, 310, 200, 201, 203, 610, 501, 104, 200, 704, 109, 110, 706,
    700, 309, 304, 301, 300, 301, 300, 203, 203, 203, 308, 104, 312, 104, 104, 104,
    104, 307, 100, 200, 900, 204, 0,   0,   0,   0,   0,   705, 750, 751, 707};
}  // namespace EventKeyGuideManagerDetail

zk_int8 EventKeyGuideManager::GetKindPriority(zk_int32 kind) {
    return kind >= 0 && kind < kKindCount ? EventKeyGuideManagerDetail::kPriorities[kind] : 0;
}

zk_int32 EventKeyGuideManager::GetKindDefaultText(zk_int32 kind) {
    return kind >= 0 && kind < kKindCount ? EventKeyGuideManagerDetail::kDefaultTexts[kind] : 0;
}

EventKeyGuideManager::EventKeyGuideManager() = default;

EventKeyGuideManager::~EventKeyGuideManager() {
    // Guides outlive no manager: they are left unplaced, not destroyed (their owners do that).
    DropGuides();
}

// m_serial is deliberately absent from this list: it runs on, so a handle given out before the
// reset does not match a prompt that later lands in the same slot.
void EventKeyGuideManager::Reset() {
    for (Slot& slot : m_slots) slot = Slot();
    DropGuides();
    m_orderCount = 0;
    m_current = 0;
    m_previous = 0;
    m_suppressTime = 0.0f;
    m_state = kHidden;
    m_disabled = 0;
    m_deathMark = 0;
    m_noTextMark = 0;
    m_holdCount = 0;
}

void EventKeyGuideManager::DropGuides() {
    while (m_placed != nullptr) {
        EventKeyGuideCtrl* guide = m_placed;
        guide->Hide();
        // Hide normally takes the guide off the list. If the guide is still at the head it is
        // unlinked here, since otherwise the loop would meet the same head forever.
        if (m_placed == guide) UnlinkGuide(guide);
    }
}

EventKeyGuideManager::Slot* EventKeyGuideManager::SlotOf(zk_uint32 handle) {
    // Free slots hold handle 0, so without this test a 0 handle would match slot 0 whenever that
    // slot is free.
    if (handle == 0) return nullptr;
    // The low five bits are the slot index, so the index stays within 0-31 for any value; the full
    // comparison below then rejects a handle whose slot was freed or reused.
    Slot& slot = m_slots[handle & 31u];
    return slot.handle == handle ? &slot : nullptr;
}

const EventKeyGuideManager::Slot* EventKeyGuideManager::SlotOf(zk_uint32 handle) const {
    return const_cast<EventKeyGuideManager*>(this)->SlotOf(handle);
}

zk_uint32 EventKeyGuideManager::AddPrompt(const PromptRequest& request) {
    if (request.kind < 0 || request.kind >= kKindCount) return 0;
    zk_int32 index = 0;
    while (index < kSlotCount && m_slots[index].handle != 0) ++index;
    if (index == kSlotCount) return 0;
    // The serial has 27 bits above the 5 index bits. Wrapping to 0 before the increment makes 1
    // follow the limit, so the serial used is not 0 and slot 0 cannot produce the invalid handle
    // 0. Example: serial 2 in slot 1 gives 1 | 64 = 65, and 65 & 31 leads back to slot 1.
    if (m_serial == kSerialLimit) m_serial = 0;
    ++m_serial;
    Slot& slot = m_slots[index];
    slot.handle = static_cast<zk_uint32>(index) | (m_serial << 5);
    slot.entity = GameEntityHandle::FromEntity(request.entity);
    // A request text id of 0 means the kind's default, which can itself be 0.
    slot.textId = request.textId != 0 ? request.textId : GetKindDefaultText(request.kind);
    slot.priority = GetKindPriority(request.kind);
    slot.kind = static_cast<zk_uint8>(request.kind);
    slot.hidden = 0;
    slot.ignoreBusy = request.ignoreBusy;
    // No bounds test is needed: each listed handle owns one used slot, so finding a free slot
    // means the list holds fewer than 32 entries.
    m_order[m_orderCount++] = slot.handle;
    SortPrompts();
    return slot.handle;
}

void EventKeyGuideManager::RemovePrompt(zk_uint32 handle) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) return;
    for (zk_int32 i = 0; i < m_orderCount; ++i) {
        if (m_order[i] != handle) continue;
        // Closes the gap by shifting the rest down, which keeps the sorted order. The handle must
        // leave the list along with its slot, because the sort and the visible count read slots
        // through the list without checking the handle.
        for (zk_int32 j = i + 1; j < m_orderCount; ++j) m_order[j - 1] = m_order[j];
        --m_orderCount;
        break;
    }
    *slot = Slot();
    SortPrompts();
}

void EventKeyGuideManager::SortPrompts() {
    // Insertion sort, stable: prompts of equal priority keep their arrival order.
    for (zk_int32 i = 1; i < m_orderCount; ++i) {
        const zk_uint32 handle = m_order[i];
        // The cast makes negative priorities rank high. Priorities 100, -126 and -6 have the keys
        // 100, 130 and 250, so they end up in the order -6, -126, 100.
        const zk_uint8 key = static_cast<zk_uint8>(m_slots[handle & 31u].priority);
        zk_int32 j = i - 1;
        while (j >= 0 && static_cast<zk_uint8>(m_slots[m_order[j] & 31u].priority) < key) {
            m_order[j + 1] = m_order[j];
            --j;
        }
        m_order[j + 1] = handle;
    }
    // Every add or remove therefore moves the current prompt back to the first visible one, even
    // if the player had cycled to another.
    SelectFirstVisible();
}

void EventKeyGuideManager::SelectFirstVisible() {
    m_current = 0;
    for (zk_int32 i = 0; i < m_orderCount; ++i) {
        if (m_slots[m_order[i] & 31u].hidden == 0) {
            m_current = m_order[i];
            return;
        }
    }
}

zk_int32 EventKeyGuideManager::CountVisible() const {
    zk_int32 count = 0;
    for (zk_int32 i = 0; i < m_orderCount; ++i) count += m_slots[m_order[i] & 31u].hidden == 0 ? 1 : 0;
    return count;
}

void EventKeyGuideManager::SetPromptHidden(zk_uint32 handle, bool hidden) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) return;
    slot->hidden = hidden ? 1 : 0;
    // Hiding the current prompt passes the choice on at once. Showing one again takes over only
    // when nothing is current, so a prompt of higher priority does not displace the current one
    // until the next sort.
    if (hidden && handle == m_current) {
        SelectNextPrompt();
    } else if (!hidden && m_current == 0) {
        m_current = handle;
    }
}

void EventKeyGuideManager::SelectNextPrompt() {
    // Stays -1 when the current handle is not in the list, and the search then starts at entry 0.
    zk_int32 at = -1;
    for (zk_int32 i = 0; i < m_orderCount; ++i)
        if (m_order[i] == m_current) at = i;
    for (zk_int32 step = 1; step <= m_orderCount; ++step) {
        // Wraps round the list: with 3 entries and the current one at 2, step 1 gives (2 + 1 + 3)
        // % 3 = 0. The last step returns to the current entry, so a lone visible prompt stays
        // selected. An empty list skips the loop, and with it the division by 0.
        const zk_uint32 handle = m_order[(at + step + m_orderCount) % m_orderCount];
        if (m_slots[handle & 31u].hidden == 0) {
            m_current = handle;
            return;
        }
    }
    m_current = 0;
}

const EventKeyGuideManager::Slot* EventKeyGuideManager::FindPrompt(zk_uint32 handle) const { return SlotOf(handle); }

const EventKeyGuideManager::Slot* EventKeyGuideManager::GetShownPrompt() const {
    return m_state == kSingle || m_state == kSeveral ? SlotOf(m_current) : nullptr;
}

bool EventKeyGuideManager::GetPromptInfo(PromptInfo* out, zk_uint32 handle) const {
    const Slot* slot = SlotOf(handle);
    if (slot == nullptr || out == nullptr) return false;
    out->kind = slot->kind;
    out->entity = slot->entity.GetEntity();
    return true;
}

void EventKeyGuideManager::SuppressFor(zk_float32 seconds) {
    // Only ever lengthens the wait: asking for 2 seconds while 5 remain leaves 5.
    if (seconds > m_suppressTime) m_suppressTime = seconds;
    if (!(m_suppressTime > 0.0f) || m_state == kHidden) return;
    // In the blocked state the scene was already closed by EnterBlocked.
    if (m_state != kBlocked) HideScene(GetFrontEnd());
    m_state = kHidden;
}

void EventKeyGuideManager::SetDeathMark() {
    m_deathMark = 1;
    // StepDisplay does not leave kHidden while the mark is set. A blocked display is left alone
    // here: it falls back to kHidden once the block ends and then stays there.
    if (m_state == kSingle || m_state == kSeveral) m_state = kHidden;
    HideScene(GetFrontEnd());
}

void EventKeyGuideManager::LinkGuide(EventKeyGuideCtrl* guide) {
    if (guide == nullptr) return;
    // A guide already in the list is left where it is. Linking it again would overwrite its
    // nextPlaced and could lose guides or close the list into a ring.
    for (EventKeyGuideCtrl* at = m_placed; at != nullptr; at = at->nextPlaced)
        if (at == guide) return;
    guide->nextPlaced = m_placed;
    m_placed = guide;
}

void EventKeyGuideManager::UnlinkGuide(EventKeyGuideCtrl* guide) {
    // Walks the links rather than the guides, so removing the head needs no case of its own. A
    // guide that is not in the list changes nothing.
    for (EventKeyGuideCtrl** link = &m_placed; *link != nullptr; link = &(*link)->nextPlaced) {
        if (*link != guide) continue;
        *link = guide->nextPlaced;
        guide->nextPlaced = nullptr;
        return;
    }
}

void EventKeyGuideManager::HideScene(FeManager* frontEnd) {
    if (frontEnd != nullptr) frontEnd->CloseGuide();
}

void EventKeyGuideManager::Update(zk_float32 frameTime) {
    // During a cut scene the whole step is skipped, so the suppress time does not run down and the
    // display state stays as it was.
    if (IsWorldInCutScene()) return;
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return;
    CharacterCtrl* player = GetLocalPlayer();

    // A guide's step may hide guides (its own among them): the next one is taken first.
    for (EventKeyGuideCtrl* guide = m_placed; guide != nullptr;) {
        EventKeyGuideCtrl* next = guide->nextPlaced;
        if (guide->GetRow() != nullptr && !guide->GetTarget().IsEmpty()) {
            if (guide->GetRow()->follow != 0) guide->UpdatePlacement();
            // Either sign is enough: the flag recorded on the guide, or a direct test of the
            // player's position now.
            const bool playerInside = (guide->GetFlags() & EventPointChrInsideCheckListener::kFlagPlayerEntered) != 0 ||
                                      (player != nullptr && guide->IsCharacterInside(player));
            if (player != nullptr && playerInside) guide->UpdateForPlayer(this, player);
        }
        guide = next;
    }

    // Done before StepDisplay, so the new prompt's text goes out in the same frame.
    if (m_state == kSeveral && IsCycleTriggered()) SelectNextPrompt();

    bool noText = false;
    // One listed prompt with a text id below 1 is enough, and hidden prompts count too.
    for (zk_int32 i = 0; i < m_orderCount; ++i) noText = noText || m_slots[m_order[i] & 31u].textId < 1;
    // Acts only when the mark changes. Both changes close a scene that is up; when the last prompt
    // without text goes, the state also returns to kHidden so that StepDisplay can open the scene
    // afresh through ShowGuide.
    if ((noText ? 1 : 0) != m_noTextMark) {
        m_noTextMark = noText ? 1 : 0;
        if (m_state == kSingle || m_state == kSeveral) HideScene(frontEnd);
        if (!noText && (m_state == kSingle || m_state == kSeveral)) m_state = kHidden;
    }

    m_disabled = m_orderCount == 0 ? 1 : 0;
    if (m_orderCount != 0 && player != nullptr) {
        const Slot* current = SlotOf(m_current);
        // A prompt that ignores the busy state is never dimmed: the usability test is skipped for
        // it.
        if (current != nullptr && current->ignoreBusy != 0) {
            m_disabled = 0;
        } else {
            m_disabled = current != nullptr && IsEntryUsable(*current, player) ? 0 : 1;
        }
    }
    // The guide shows dimmed while the current prompt cannot be used.
    frontEnd->SetGuideRequest(m_disabled != 0 ? 0 : 1);

    const Slot* current = SlotOf(m_current);
    if (current != nullptr && current->hidden != 0) {
        const zk_float32 hold = GetHiddenHoldTime();
        if (hold > m_suppressTime) m_suppressTime = hold;
    }
    // Counted down before StepDisplay, so a prompt can return in the very frame the time runs out.
    // With 0.05 seconds left and frames of 0.033, the first frame leaves 0.017 and the second
    // reaches 0 and may show it.
    m_suppressTime -= frameTime;
    if (m_suppressTime < 0.0f) m_suppressTime = 0.0f;

    StepDisplay(frontEnd);
    // Set after the display step, so that a change of prompt made at any time before the next
    // display step is still noticed there.
    m_previous = m_current;
}

void EventKeyGuideManager::EnterBlocked(FeManager* frontEnd) {
    if (m_state == kSingle || m_state == kSeveral) HideScene(frontEnd);
    m_state = kBlocked;
}

// Makes at most one state change a frame. Two prompts added while hidden first appear as kSingle,
// and only the next frame turns to kSeveral with the cycle hint; leaving kBlocked likewise spends
// a frame in kHidden.
void EventKeyGuideManager::StepDisplay(FeManager* frontEnd) {
    const Slot* current = SlotOf(m_current);
    switch (m_state) {
        case kHidden:
            // The only way to open the scene; the other states just replace its text or close it.
            if (!IsSuppressed(current) && !(m_suppressTime > 0.0f) && current != nullptr && m_deathMark == 0 &&
                current->hidden == 0) {
                frontEnd->ShowGuide(current->textId, 0);
                m_state = kSingle;
            }
            break;
        case kSingle: {
            if (IsSuppressed(current)) {
                EnterBlocked(frontEnd);
                break;
            }
            const zk_int32 visible = CountVisible();
            if (visible >= 2) {
                m_state = kSeveral;
                // The same prompt now has others to cycle to: its text comes back with the cycle
                // hint.
                if (current != nullptr) frontEnd->ShowGuideAlt(current->textId, 1);
            } else if (visible == 0 || current == nullptr) {
                HideScene(frontEnd);
                m_state = kHidden;
            } else if (m_current != m_previous) {
                frontEnd->ShowGuideAlt(current->textId, 0);
            }
            break;
        }
        case kSeveral: {
            if (IsSuppressed(current)) {
                EnterBlocked(frontEnd);
                break;
            }
            const zk_int32 visible = CountVisible();
            // Back to one visible prompt: its text is sent again with 0 to drop the cycle hint.
            if (visible == 1 && current != nullptr) {
                m_state = kSingle;
                frontEnd->ShowGuideAlt(current->textId, 0);
            } else if (current == nullptr) {
                HideScene(frontEnd);
                m_state = kHidden;
            } else if (m_current != m_previous) {
                frontEnd->ShowGuideAlt(current->textId, 1);
            }
            break;
        }
        case kBlocked:
        default:
            // Goes through kHidden rather than straight back to a shown state, so the suppress
            // time and the death mark are tested before anything reappears.
            if (!IsSuppressed(current)) m_state = kHidden;
            break;
    }
}

bool EventKeyGuideManager::IsWorldInCutScene() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetDemoWorldFlag() != 0;
}

FeManager* EventKeyGuideManager::GetFrontEnd() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetFeManager() : nullptr;
}

bool EventKeyGuideManager::IsCycleTriggered() const {
    InputServices* services = GetInputServices();
    AppInput* input = services != nullptr ? services->GetAppInput() : nullptr;
    return input != nullptr && (static_cast<zk_uint32>(input->GetCurrentInputState().pressed) & kCycleButton) != 0;
}

CharacterCtrl* EventKeyGuideManager::GetLocalPlayer() const {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

// True means the prompt must come down altogether, whereas a failed IsEntryUsable only dims it. A
// missing player or front end counts as suppressed.
bool EventKeyGuideManager::IsSuppressed(const Slot* entry) const {
    CharacterCtrl* player = GetLocalPlayer();
    if (player == nullptr) return true;
    // A player without its action control cannot act on a prompt.
    if (player->GetActionCtrl() == nullptr) return true;
    const EventKeyGuideActors& actors = GetEventKeyGuideActors();
    // ignoreBusy lifts this one test only; talks, menus and multiplayer flows still hold such a
    // prompt down. With no entry the busy test applies.
    if ((entry == nullptr || entry->ignoreBusy == 0) && actors.IsBusy(player)) return true;
    FeManager* frontEnd = GetFrontEnd();
    if (frontEnd == nullptr) return true;
    // An open menu or window (an NPC menu among them) keeps the prompts down.
    if (IsTalkBusy() || frontEnd->IsFrontendBusy() || frontEnd->IsMenuOpen()) return true;
    if (!frontEnd->IsCommonSelectWindowClosed(0)) return true;
    // Online, a multiplayer flow (a summon or a return) keeps the prompts down.
    return NetIsOnlineSetUp() && !NetIsMultiplayIdle();
}

bool EventKeyGuideManager::IsEntryUsable(const Slot& entry, CharacterCtrl* player) const {
    const EventKeyGuideActors& actors = GetEventKeyGuideActors();
    // Required for every kind; kinds 2 and 3 must pass the character check on top of it.
    if (!actors.CanDoEventAction(player)) return false;
    if (entry.kind != kKindCharacterCheckA && entry.kind != kKindCharacterCheckB) return true;
    return actors.PassesCharacterCheck(entry.entity.GetEntity(), player);
}

bool EventKeyGuideManager::IsTalkBusy() const {
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventTalkManager* talk = events != nullptr ? events->GetTalkManager() : nullptr;
    return talk != nullptr && talk->IsBusy();
}

zk_float32 EventKeyGuideManager::GetHiddenHoldTime() const {
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetEventCommonFloat(kHiddenHoldFloat) : 0.0f;
}
