// Menu operators a test holds: the basic operators, with a bonfire menu
// that stays open until the test (or the game) closes it, as a player still in the menu would
// (FeHeldMenuFactory), or one the player leaves at its next update, which asks for the menus' save
// (code 10) as the real menu's end does (FeLeavingMenuFactory). Set the factory on the game's
// front-end manager before the menu opens. FeMenuTestFrontEnd is a
// front-end manager of a test's own with the running game's operators on a Menu heap of its own.
#pragma once

#include <memory>

#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Fixtures/FeBasicOperators.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

class FeHeldBonfireMenuFake : public FeOperatorTestBonfireBase {
public:
    void Open(zk_int32 bonfireId) override {
        open = true;
        lastBonfire = bonfireId;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool open = false;
    zk_int32 lastBonfire = 0;
};

class FeHeldMenuFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire))
            return FeOperatorAllocation::New<FeHeldBonfireMenuFake>(allocator);
        return CreateFeBasicOperator(slot, allocator, manager);
    }
};

class FeLeavingBonfireMenuFake : public FeOperatorTestBonfireBase {
public:
    void Open(zk_int32 bonfireId) override {
        m_open = true;
        lastBonfire = bonfireId;
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Update(zk_float32) override {
        if (!m_open) return;
        m_open = false;
        GameWorld* game = GetGameWorld();
        if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
            saves->RequestSave(SaveRequestCode::MenuClosed);
    }
    zk_int32 lastBonfire = 0;

private:
    bool m_open = false;
};

class FeLeavingMenuFactory : public FeOperatorFactory {
public:
    FeOperatorBase* Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) override {
        if (slot == FeOperatorSlot::ForMenuKind(FeMenuKind::kTestBonfire))
            return FeOperatorAllocation::New<FeLeavingBonfireMenuFake>(allocator);
        return CreateFeBasicOperator(slot, allocator, manager);
    }
};

class FeMenuTestFrontEnd {
    std::unique_ptr<unsigned char[]> m_block;
    RegularHeapMemory m_heap{26};
    FeLeavingMenuFactory m_operators;

public:
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    // The front-end heaps are the process's one set: a test that already has them (a game's
    // front end) gets a manager without operators rather than a second owner of them.
    FeMenuTestFrontEnd() : m_block(new unsigned char[kMenuHeapSize]) {
        if (GetFeHeapSet() != nullptr || !m_heap.CreateOnBuffer(m_block.get(), kMenuHeapSize, "Menu")) return;
        manager.SetOperatorFactory(&m_operators);
        manager.Initialize(&m_heap, nullptr);
    }
    // The heaps go back before the Menu heap does.
    ~FeMenuTestFrontEnd() {
        if (!m_heap.IsLive()) return;
        manager.Finalize();
        m_heap.Release();
    }
    FeManager manager;
};
