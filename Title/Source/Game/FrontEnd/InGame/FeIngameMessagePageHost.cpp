/*
 * Answers the message pages from three sources: the current repository for texts, the warehouse's
 * world for sounds and camera, and the warehouse's manager for the message window and menu
 * closing. Each is looked up anew on every call and none is kept, so a source may appear or vanish
 * between calls. A missing one yields an empty text, zero, false or no action. The warehouse is
 * held by plain pointer and must outlive the host.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessagePageHost.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageComposer.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace FeIngameMessagePageHostDetail {
// Static storage keeps this valid after GetText or GetNthText has returned its address.
const zk_wchar kEmpty[1] = {0};
}

const zk_wchar* FeIngameMessagePageHost::GetText(zk_int32 category, zk_int32 id) const {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    const zk_wchar* text = texts != nullptr ? texts->GetText(category, id) : nullptr;
    return text != nullptr ? text : FeIngameMessagePageHostDetail::kEmpty;
}

// Asks the repository directly, because GetText turns a missing text into an empty one and would
// hide the difference.
bool FeIngameMessagePageHost::HasText(zk_int32 category, zk_int32 id) const {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    return texts != nullptr && texts->GetText(category, id) != nullptr;
}

const zk_wchar* FeIngameMessagePageHost::GetNthText(zk_int32 category, zk_int32 n) const {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    const zk_wchar* text = texts != nullptr ? texts->GetNthTextOfCategory(category, n) : nullptr;
    return text != nullptr ? text : FeIngameMessagePageHostDetail::kEmpty;
}

zk_int32 FeIngameMessagePageHost::CountTexts(zk_int32 category) const {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    return texts != nullptr ? texts->CountTextsInCategory(category) : 0;
}

void FeIngameMessagePageHost::ComposeMessage(zk_int16 template1, zk_int16 word1, zk_uint8 conjunction,
                                             zk_int16 template2, zk_int16 word2, zk_wchar* out,
                                             zk_size_t capacity) const {
    if (out == nullptr || capacity == 0) return;
    // Terminated before the repository check, so a caller without a repository reads an empty
    // string and not old buffer contents.
    out[0] = 0;
    const FeMessageRepository* texts = FeMessageRepository::Current();
    if (texts == nullptr) return;
    FeComposedMessage message;
    // Templates keep their bit pattern, so -1 is passed as 65535, while a negative word is passed
    // as 0.
    message.templateA = static_cast<zk_uint16>(template1);
    message.templateB = static_cast<zk_uint16>(template2);
    message.wordA = word1 < 0 ? 0 : static_cast<zk_uint16>(word1);
    message.wordB = word2 < 0 ? 0 : static_cast<zk_uint16>(word2);
    message.conjunction = conjunction;
    ComposeThreePartText(*texts, message, out, capacity);
}

FeInGameMenuWorld& FeIngameMessagePageHost::World() const {
    // The default world has no camera manager, so without a warehouse RequestCamera returns 0 and
    // EndCamera does nothing.
    return m_warehouse != nullptr ? m_warehouse->GetWorld() : FeInGameMenuWorld::GetDefault();
}

void FeIngameMessagePageHost::PlaySound(zk_int32 number) {
    World().PlaySound(number);
}

zk_int32 FeIngameMessagePageHost::RequestCamera() {
    return FeRequestMenuCamera(World());
}

void FeIngameMessagePageHost::EndCamera(zk_int32 handle) {
    FeEndMenuCamera(World(), handle);
}

void FeIngameMessagePageHost::OpenMessageWindow(zk_int32 mode, const zk_wchar* text, zk_uint32 messageId,
                                                zk_uint32 ratingCount) {
    FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr;
    if (manager == nullptr) return;
    // The window erases or rates the message by its id.
    const zk_int32 id = static_cast<zk_int32>(messageId);
    const zk_int32 rating = static_cast<zk_int32>(ratingCount);
    // A mode other than these two opens nothing, and IsMessageWindowOpen answers false for it.
    if (mode == kWindowOwn)
        manager->OpenPlayerMessageWindowMode2(text, id, rating);
    else if (mode == kWindowRead)
        manager->OpenPlayerMessageWindowMode3(text, id, rating);
}

// Answers for the given mode alone: a page asking about kWindowOwn is not told of a window in the
// read mode.
bool FeIngameMessagePageHost::IsMessageWindowOpen(zk_int32 mode) const {
    const FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr;
    if (manager == nullptr) return false;
    if (mode == kWindowOwn) return manager->IsMessageWindowInMode2();
    if (mode == kWindowRead) return manager->IsMessageWindowInMode3();
    return false;
}

// Takes no mode and does not check for an open window; the request goes to the manager whenever
// there is one.
void FeIngameMessagePageHost::CloseMessageWindow() {
    if (FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr)
        manager->ClosePlayerMessageWindow();
}

void FeIngameMessagePageHost::CloseInGameMenu() {
    if (FeManager* manager = m_warehouse != nullptr ? m_warehouse->GetManager() : nullptr)
        manager->RequestInGameMenuClose();
}

bool FeIngameMessagePageHost::IsOnlinePlayOff() const {
    // A registry exists exactly while online play is set up: play is never off with one.
    return GetNetManagerRegistry() != nullptr && !NetIsOnlineSetUp();
}
