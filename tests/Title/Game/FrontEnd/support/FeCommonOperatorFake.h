// A recording common operator for the menu dialogs' tests, and a front-end manager on its own Menu
// heap whose common slot holds it. The fake keeps the requests and calls it is given; tests play
// the player by setting the window states and the result, and hand it the sort and number scenes.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Fixtures/FeBasicOperators.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace FeCommonTest {

class FakeCommonOperator : public FeOperatorCommonBase {
public:
    static constexpr zk_int32 kOpen = 2;
    // The window copies its texts as it opens, as the real one does: the kept request points at
    // the fake's copies, which live as long as it.
    void OpenSelectWindow(const FeCommonSelectRequest& request) override {
        requests.push_back(request);
        FeCommonSelectRequest& kept = requests.back();
        for (const zk_wchar** text : {&kept.messageText, &kept.option1Text, &kept.option2Text}) {
            if (*text == nullptr) continue;
            keptTexts.emplace_back(*text);
            *text = keptTexts.back().c_str();
        }
        selectState = kOpen;
        result = 0;
    }
    zk_int32 GetSelectState() const override { return selectState; }
    zk_int32 GetSelectResult() const override { return result; }
    void ClearSelectResult() override {
        result = 0;
        calls.push_back("ClearSelectResult");
    }
    void CloseSelectWindow() override {
        selectState = FeWindowState::kClosed;
        calls.push_back("CloseSelectWindow");
    }
    bool IsSelectOpen() const { return !FeWindowState::IsClosed(selectState); }
    // The caution window: 1 waiting while shown, 3 once closed.
    void CloseItemInfoWindow() override { ++itemInfoCloses; }
    zk_int32 GetCautionState() const override { return cautionState; }
    void OpenCautionWindow(const zk_wchar* text, const zk_wchar* buttonText, zk_int32 layer) override {
        cautionText = text;
        cautionButton = buttonText;
        cautionLayer = layer;
        cautionState = 1;
    }
    void CloseCautionWindow() override {
        cautionState = 3;
        calls.push_back("CloseCautionWindow");
    }
    bool IsCautionShown() const { return cautionState == 1; }
    // The cut-scene subtitle: busy from its showing until closed.
    void ShowDemoTalk(zk_int32 mapId, zk_int32 textId, zk_float32) override {
        calls.push_back("ShowDemoTalk " + std::to_string(mapId) + " " + std::to_string(textId));
        demoTalkShown = true;
    }
    bool IsDemoTalkIdle() const override { return !demoTalkShown; }
    void CloseDemoTalk() override {
        calls.push_back("CloseDemoTalk");
        demoTalkShown = false;
    }
    bool demoTalkShown = false;
    FeSceneCommonSort* GetSortScene() const override { return sortScene; }
    FeCommonItemNumSelect* GetNumSelectScene() const override { return numSelectScene; }

    std::vector<FeCommonSelectRequest> requests;
    std::deque<std::u16string> keptTexts;
    std::vector<std::string> calls;
    zk_int32 selectState = FeWindowState::kIdle;
    zk_int32 result = 0;
    zk_int32 cautionState = 0;
    const zk_wchar* cautionText = nullptr;
    const zk_wchar* cautionButton = nullptr;
    zk_int32 cautionLayer = 0;
    zk_int32 itemInfoCloses = 0;
    FeSceneCommonSort* sortScene = nullptr;
    FeCommonItemNumSelect* numSelectScene = nullptr;
};

// Makes only the common operator (when asked for); every other slot stays empty.
class CommonOnlyFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager&) override {
        if (slot != FeOperatorSlot::kCommon || !makeCommon) return nullptr;
        return common = FeOperatorAllocation::New<FakeCommonOperator>(allocator);
    }
    // Gives a manager that already has its heaps (a game's) the fake common operator; declare the
    // factory so that it outlives that manager.
    bool Install(FeManager* manager) {
        if (manager == nullptr) return false;
        manager->SetOperatorFactory(this);
        // The game's own common operator gives way to the fake.
        manager->RemakeOperator(FeOperatorSlot::kCommon);
        manager->CreateResidentOperators();
        return common != nullptr;
    }
    bool makeCommon = true;
    FakeCommonOperator* common = nullptr;
};

// An NPC menu that stays open until closed and logs each opening to the game call log
// ("FeOperator.OpenNpcMenu <request>"), so a test sees which menu the game asked for.
class LoggingNpcMenuFake : public FeOperatorNpcMenuBase {
public:
    explicit LoggingNpcMenuFake(zk_int32* result) : FeOperatorNpcMenuBase(result) {}
    void Open(zk_int32 request, zk_int32 param) override {
        (void)param;
        m_open = true;
        GameCallLog::AddValue("FeOperator", "OpenNpcMenu", request);
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }

private:
    bool m_open = false;
};

// The fake common operator and the logging NPC menu beside the basic operators for every other
// slot, so that a game's menus keep answering as they do in the running game.
class CommonAndBasicOperatorsFactory : public CommonOnlyFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot == FeOperatorSlot::kCommon) return CommonOnlyFactory::Create(slot, allocator, manager);
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu))
            return FeOperatorAllocation::New<LoggingNpcMenuFake>(allocator, manager.GetNpcMenuResultWord());
        return CreateFeBasicOperator(slot, allocator, manager);
    }
};

// A manager whose resident operators exist: with the fake common operator, or (withCommon false)
// with none. One at a time: the front-end heaps it carves are the process's.
class ManagerWithCommon {
public:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    explicit ManagerWithCommon(bool withCommon = true) : m_block(std::make_unique<unsigned char[]>(kMenuHeapSize)) {
        m_menuHeap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu");
        m_factory.makeCommon = withCommon;
        manager.SetOperatorFactory(&m_factory);
        manager.Initialize(&m_menuHeap, nullptr);
        manager.CreateResidentOperators();
        manager.EnterGame();
    }
    ~ManagerWithCommon() {
        manager.Finalize();
        m_menuHeap.Release();
    }
    ManagerWithCommon(const ManagerWithCommon&) = delete;
    ManagerWithCommon& operator=(const ManagerWithCommon&) = delete;
    // Null without the common operator.
    FakeCommonOperator* Common() const { return m_factory.common; }

private:
    std::unique_ptr<unsigned char[]> m_block;
    RegularHeapMemory m_menuHeap{26};
    CommonOnlyFactory m_factory;

public:
    FeManager manager;
};

}  // namespace FeCommonTest
