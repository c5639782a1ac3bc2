#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"

#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Manager/AppScene.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace FrontEndStandIn {
const FrontEndStandInAnswers*& Answers() {
    static const FrontEndStandInAnswers* answers = nullptr;
    return answers;
}
FeCentralObject* g_central = nullptr;
FrontEndMessageServices* g_messages = nullptr;
}  // namespace FrontEndStandIn

void SetFrontEndStandInAnswers(const FrontEndStandInAnswers* answers) { FrontEndStandIn::Answers() = answers; }

FeCentralObject* GetFeCentralObject() { return FrontEndStandIn::g_central; }
void SetFeCentralObject(FeCentralObject* object) { FrontEndStandIn::g_central = object; }
FrontEndMessageServices* GetFrontEndMessageServices() { return FrontEndStandIn::g_messages; }
void SetFrontEndMessageServices(FrontEndMessageServices* services) { FrontEndStandIn::g_messages = services; }

void FeManagerStandIn::OnSceneEvent(const AppMouseEvent& event) {
    LogValue("SceneEvent", event.kind);
    pointerState.ApplyEvent(event.kind, event.x, event.y, event.wheel);
}

void FeManagerStandIn::Update(zk_float32 dt) {
    Log("Update", dt);
    pointerState.Derive(pointerWindowActive);
}

bool FeManagerStandIn::IsAnyDialogBusy() const {
    // The stand-in is only ever the base of the real manager, whose NPC and bonfire menus are real.
    const FeManager* manager = static_cast<const FeManager*>(this);
    return !IsCommonOperatorIdle() || screenMessageOpen || manager->IsNpcMenuOpen() || talkMenuOpen ||
           manager->IsBonfireMenuOpen() ||
           itemGetSceneShowing || menuOperatorBusy;
}

bool FeManagerStandIn::IsCommonOperatorIdle() const {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    if (questionOpen || messageDialogOpen || itemDialogOpen) return false;
    return answers == nullptr || answers->IsCommonOperatorIdle();
}
bool FeManagerStandIn::IsFrontendBusy() const {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    return answers != nullptr && answers->IsFrontendBusy();
}

bool FeSystem::IsInputCaptured() {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    return answers != nullptr && answers->IsInputCaptured();
}

const zk_wchar* GetLanguageFolder() {
    const FrontEndStandInAnswers* answers = FrontEndStandIn::Answers();
    return LanguageFolderOf(answers != nullptr ? answers->GetTextLanguage() : GetMessageLanguage());
}

WordCheckerHolder* CreateWordCheckerHolder(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr || GameObjectCreationRefused("WordCheckerHolder")) return nullptr;
    WordCheckerHolder* holder = WordCheckerHolder::Create(allocator);
    if (holder != nullptr) GameCallLog::Add("WordCheckerHolder", "Create");
    return holder;
}
void DestroyWordCheckerHolder(WordCheckerHolder* holder, ZKKR::ZKAllocator* allocator) {
    if (holder == nullptr || holder != WordCheckerHolder::Get()) return;
    WordCheckerHolder::Destroy(allocator);
    GameCallLog::Add("WordCheckerHolder", "Destroy");
}

namespace FrontEndStandIn {
const FeTextAnswers*& TextAnswers() {
    static const FeTextAnswers* answers = nullptr;
    return answers;
}
}  // namespace FrontEndStandIn

void SetFeTextAnswers(const FeTextAnswers* answers) {
    FrontEndStandIn::TextAnswers() = answers;
}

const zk_wchar* FeTextId::GetText() const {
    const FeTextAnswers* answers = FrontEndStandIn::TextAnswers();
    if (answers != nullptr) return answers->GetText(category, id);
    // Callers of the stand-in read null as "no message file yet" until something creates the
    // repository.
    return FeMessageRepository::Current() != nullptr ? GetMessageText(category, id) : nullptr;
}
