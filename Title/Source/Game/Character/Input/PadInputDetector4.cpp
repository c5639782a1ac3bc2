/*
 * Reads the interaction button straight from the logical input and, in Step, matches a press
 * against the prompt the event system shows, leaving its kind and entity in m_values until the
 * next Step.
 */
#include "Title/Source/Game/Character/Input/PadInputDetector4.h"

#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/World/GameWorld.h"

bool PadInputDetector4::Bind(CharacterCtrl* character) {
    m_character = character;
    return character != nullptr;
}

bool PadInputDetector4::IsPress(const ChrLogicalInput* input) const {
    return m_character && input && input->IsPressed(kActionPress);
}

bool PadInputDetector4::IsHold(const ChrLogicalInput* input) const {
    return m_character && input && input->IsHeld(kActionPress);
}

bool PadInputDetector4::IsSecondPress(const ChrLogicalInput* input) const {
    return m_character && input && input->IsPressed(kActionSecondPress);
}

void PadInputDetector4::Step(zk_float32 frameTime, const ChrLogicalInput* input) {
    (void)frameTime;
    // Clearing comes before the early returns, so a frame without a press, a world or a shown
    // prompt can't keep the previous target.
    m_values = ChrTargetInfo{};
    m_confirmed = false;
    if (!IsPress(input)) return;
    GameWorld* game = GetGameWorld();
    EventManager* events = game ? game->GetEventManager() : nullptr;
    const EventKeyGuideManager* guides = events ? events->GetKeyGuideManager() : nullptr;
    if (!guides) return;
    const EventKeyGuideManager::Slot* entry = guides->GetShownPrompt();
    // A suppressed prompt is treated like none: the press stays unconfirmed.
    if (!entry || guides->IsSuppressed(entry)) return;
    m_values.value = entry->kind;
    m_values.target = entry->entity;
    m_confirmed = true;
}
