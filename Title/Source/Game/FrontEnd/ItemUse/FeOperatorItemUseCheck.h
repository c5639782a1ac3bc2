// The confirmation some items ask before they are used: the item-use check operator (front-end
// slot 3) owns one check scene, which puts the question up in the front-end manager's common
// selection window (common texts 200 and 201 as the choices) and, on the first choice, asks the
// local player character to use the item (request bit 0x800 with the item and its argument) if the
// player still holds it and may use items at that moment. The second choice or a closed window
// drops the use. The operator is idle while no question is pending.
//
// Contract: main thread only (front-end update). The scene lives on the front end's dynamic heap
// from Load to Unload; without it StartCheck does nothing and the operator is idle. O(1) per frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

struct ChrTargetRecord;

struct ItemUseCheckRequest {
    static constexpr zk_uint16 kNoItem = 0xFFFF;

    zk_uint16 itemId = kNoItem;
    zk_int16 argument = 0;
    ZKTX::ZKWString message{ZKTX::GetStringSystemAllocator()};
    zk_uint8 ask = 1;
};

// The format (null: an empty message) with the name (8, item id) as its one argument; ask flag 1.
ItemUseCheckRequest MakeItemUseCheckRequest(zk_uint16 itemId, const zk_wchar* format, zk_int16 argument);
// The same with the format common text (0, textId).
ItemUseCheckRequest MakeItemUseCheckRequestFromText(zk_int32 textId, zk_uint16 itemId, zk_int16 argument);

// What the check asks of the game at the moment of the answer; tests install their own.
class FeItemUseCheckWorld {
public:
    virtual ~FeItemUseCheckWorld() = default;
    // The local player character's action request record (null without the character).
    virtual ChrTargetRecord* GetPlayerRequest();
    virtual zk_int32 CountHeld(zk_int32 itemId);
    // The character is in a state in which items may be used.
    virtual bool MayUseItems();
};
FeItemUseCheckWorld* GetFeItemUseCheckWorld();
void SetFeItemUseCheckWorld(FeItemUseCheckWorld* world);

class FeSoeneItemUseCheck : public FeSceneBase {
public:
    static constexpr zk_int32 kFirstChoiceText = 200;
    static constexpr zk_int32 kSecondChoiceText = 201;

    // The manager whose common selection window asks (null: none; the check then ends unasked).
    explicit FeSoeneItemUseCheck(FeManager* manager) : m_manager(manager) {}

    void Update(zk_float32 dt) override;

    // Stores the request and opens the question; waiting until the answer is handled.
    void StartCheck(const ItemUseCheckRequest& request);
    bool IsWaiting() const { return m_waiting; }
    zk_uint16 GetItemId() const { return m_itemId; }
    const zk_wchar* GetMessage() const { return m_message.c_str(); }

private:
    void OpenQuestion();
    void Finish();
    void RequestUse() const;

    FeManager* m_manager;
    zk_uint16 m_itemId = ItemUseCheckRequest::kNoItem;
    zk_int16 m_argument = 0;
    ZKTX::ZKWString m_message{ZKTX::GetStringSystemAllocator()};
    zk_uint8 m_ask = 1;
    bool m_waiting = false;
};

class FeOperatorItemUseCheck : public FeOperatorItemUseCheckBase {
public:
    explicit FeOperatorItemUseCheck(FeManager* manager) : m_manager(manager) {}
    ~FeOperatorItemUseCheck() override { Unload(); }
    void Load() override;
    void Unload() override;
    void Update(zk_float32 dt) override;
    // No scene, or the scene not waiting for an answer.
    bool IsIdle() const override { return m_check == nullptr || !m_check->IsWaiting(); }
    void StartCheck(const ItemUseCheckRequest& request) {
        if (m_check != nullptr) m_check->StartCheck(request);
    }
    // The front-end manager's confirmation: the common text as the question's format.
    void OpenConfirmation(zk_int32 messageId, zk_int32 itemId, zk_int32 value) override;

    FeSoeneItemUseCheck* GetCheck() const { return m_check; }

private:
    FeManager* m_manager;
    FeSceneBase* m_scenes[1] = {nullptr};
    FeSoeneItemUseCheck* m_check = nullptr;
    ZKKR::ZKAllocator* m_heap = nullptr;
};
