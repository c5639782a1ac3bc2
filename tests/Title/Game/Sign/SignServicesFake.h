// What the sign manager's tests give it in place of the game: a scripted player, block and areas,
// a network parameter row written at byte offsets, real effects made by a running Sfx system
// (their ids recorded), an optional real key-guide manager and the player's prompt list. Header only.
#pragma once

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Fixtures/SfxSlotTestSystem.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Sign/SignWorldServices.h"

namespace SignServicesFake {

// Answers come straight from the public fields, so a test changes a field and the next query sees
// it. Nothing is cached between calls.
class Services : public SignWorldServices {
public:
    // The row is 512 zero bytes, so a parameter that no test has written reads as 0.
    Services() : row(512, 0) {}

    // A null out is allowed and only asks whether there is a player. GetObserverBlock has no such
    // case and needs a valid pointer whenever a block is set.
    bool GetPlayerPosition(Vector4* out) const override {
        if (!hasPlayer) return false;
        if (out != nullptr) *out = player;
        return true;
    }
    bool CanPlayerInteract() const override { return hasPlayer && canInteract; }
    bool GetObserverBlock(SignBlockKey* out) const override {
        if (!hasBlock) return false;
        *out = block;
        return true;
    }
    // An area missing from the table gives -1, which is how a test plays an area that is no longer
    // loaded.
    zk_int32 GetMapIdOfArea(zk_int32 area) const override {
        const auto it = areaMaps.find(area);
        return it != areaMaps.end() ? it->second : -1;
    }
    bool HasEffectSystem() const override { return effectSystem && effects.Get() != nullptr; }
    bool CreateEffect(FX4CG::FXCGSfxCtrl* out, zk_int32 effectId, const Matrix44& at) override {
        SfxSystem* system = effects.Get();
        if (!effectSystem || system == nullptr) return false;
        // Recorded before the effect is made, so a request is listed even if the system then fails
        // to create it. Requests made while the system is off are not listed.
        made.push_back({effectId, out != nullptr});
        return system->CreateSfxAtMatrix(out, effectId, at, 0, 255, false);
    }
    bool HasKeyGuideManager() const override { return guides != nullptr; }
    zk_uint32 AddKeyGuidePrompt(zk_int32 kind, GameEntity* entity, zk_int32 textId) override {
        if (guides == nullptr) return 0;
        EventKeyGuideManager::PromptRequest request;
        request.kind = kind;
        request.entity = entity;
        request.textId = textId;
        return guides->AddPrompt(request);
    }
    // Does nothing without a manager, matching the action id 0 that AddKeyGuidePrompt returned in
    // that case.
    void RemoveKeyGuidePrompt(zk_uint32 actionId) override {
        if (guides != nullptr) guides->RemovePrompt(actionId);
    }
    bool AddPrompt(zk_int32 textId, GameEntity* entity) override {
        // The list holds eight prompts and refuses the ninth.
        if (prompts.size() >= 8) return false;
        prompts.push_back({textId, entity});
        return true;
    }
    void RemovePrompt(zk_int32 textId, GameEntity* entity) override {
        // Removes the first match only, so a prompt added twice has to be removed twice. The
        // return right after the erase matters because the iterator is no longer valid.
        for (auto it = prompts.begin(); it != prompts.end(); ++it)
            if (it->first == textId && it->second == entity) {
                prompts.erase(it);
                return;
            }
    }
    zk_float32 ParamFloat(zk_int32 offset) const override {
        zk_float32 value = 0.0f;
        // The sign is checked before the cast, which would turn a negative offset into a huge one.
        // The last offset that can be read is 508, as 508 + 4 = 512; beyond it the result is 0.
        // Copying bytes avoids any demand on alignment.
        if (offset >= 0 && static_cast<zk_size_t>(offset) + 4 <= row.size()) std::memcpy(&value, &row[offset], 4);
        return value;
    }
    zk_uint8 ParamByte(zk_int32 offset) const override {
        return offset >= 0 && static_cast<zk_size_t>(offset) < row.size() ? row[offset] : 0;
    }
    zk_int32 ParamWord(zk_int32 offset) const override {
        zk_int32 value = 0;
        if (offset >= 0 && static_cast<zk_size_t>(offset) + 4 <= row.size()) std::memcpy(&value, &row[offset], 4);
        return value;
    }

    // Writes four bytes without a range check, so the offset has to lie between 0 and 508.
    void SetFloat(zk_int32 offset, zk_float32 value) { std::memcpy(&row[offset], &value, 4); }
    // The effect ids made since the last call, in order.
    std::vector<zk_int32> TakeEffects() {
        // Clears the record as well, so each call returns only the effects asked for since the one
        // before.
        std::vector<zk_int32> ids;
        for (const auto& entry : made) ids.push_back(entry.first);
        made.clear();
        return ids;
    }

    ZKTest::SfxSlotTestSystem effects;
    bool hasPlayer = true;
    Vector4 player{0.0f, 0.0f, 0.0f, 1.0f};
    bool canInteract = true;
    bool hasBlock = true;
    SignBlockKey block{0, 1};
    std::map<zk_int32, zk_int32> areaMaps;
    bool effectSystem = true;
    // Each effect asked for: its id and whether its handle was kept.
    std::vector<std::pair<zk_int32, bool>> made;
    EventKeyGuideManager* guides = nullptr;
    std::vector<std::pair<zk_int32, GameEntity*>> prompts;
    std::vector<zk_uint8> row;
};

}  // namespace SignServicesFake
