// A running Sfx system that every slot control finds while the fixture lives (the game's own
// source is put back after it; under a game in play the game's system serves instead), and what
// tests read of a control's slots. Header only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSlotCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace ZKTest {

class SfxSlotTestSystem {
public:
    SfxSlotTestSystem() {
        NotReady() = false;
        // A game in play already runs the effect library: its own system takes the effects.
        if (FFX::IsSystemStarted()) return;
        FFX::RegisterEffectLibraryModule();
        system = std::make_unique<SfxSystem>(ZKKR::GetDefaultHeap());
        if (system->Initialize(SfxSystemTestSupport::GameRecord())) {
            system->LoadBinders();
            system->Step(0.0f);
        }
        Current() = system.get();
        SfxSlotCtrl::SetSystemSource(&SfxSlotTestSystem::Find);
    }
    ~SfxSlotTestSystem() {
        NotReady() = false;
        if (system == nullptr) return;
        SfxSlotCtrl::SetSystemSource(&RaveloSfxSystem::FindGameSystem);
        Current() = nullptr;
        system.reset();
    }
    SfxSlotTestSystem(const SfxSlotTestSystem&) = delete;
    SfxSlotTestSystem& operator=(const SfxSlotTestSystem&) = delete;

    bool IsRunning() const { return SfxSlotCtrl::FindSystem(true) != nullptr; }
    // The system the slot controls use (the game's under a game in play), or null.
    SfxSystem* Get() const { return SfxSlotCtrl::FindSystem(false); }
    // Holds readiness back (creations then answer -1) or gives it again.
    void SetReady(bool ready) { notReady = !ready; }

    static SfxSystem* Find(bool ready) {
        SfxSystem* found = Current();
        if (found == nullptr || (ready && (NotReady() || !found->IsReady()))) return nullptr;
        return found;
    }

private:
    // The tests' effect ids come from no binder.
    ScopedOneStateEffects oneStateEffects;
    static SfxSystem*& Current() {
        static SfxSystem* current = nullptr;
        return current;
    }
    static bool& NotReady() {
        static bool value = false;
        return value;
    }

    std::unique_ptr<SfxSystem> system;
    bool& notReady = NotReady();
};

// An owner's dummy polygons as a test makes them: each id 0 or more has one dummy polygon of that
// id unless counts gives another number (0: none).
class FakeDummyPolys {
public:
    void Collect(zk_int32 dummyId, ModelDummyPolyCollector* collector) {
        if (collector == nullptr || dummyId < 0) return;
        const auto counted = counts.find(dummyId);
        const zk_int32 count = counted != counts.end() ? counted->second : 1;
        for (zk_int32 i = 0; i < count; ++i) {
            Flver::MdlDmyEntry& entry = m_entries.emplace_back();
            entry = Flver::MdlDmyEntry{};
            entry.referenceId = static_cast<zk_int16>(dummyId);
            DummyPolyMatrixQuery query;
            query.Set(&entry, ModelMatrixMath::Identity(), static_cast<zk_uint16>(i));
            collector->Add(query);
        }
    }
    std::map<zk_int32, zk_int32> counts;

private:
    std::deque<Flver::MdlDmyEntry> m_entries;
};

// A slot control with an owner of the test's making: every placement is at the owner's matrix
// (identity unless set; a world slot's at its matrix) over fake dummy polygons. Counts the
// placements asked for.
class TestSfxSlotCtrl : public RaveloSfxSlotCtrl {
public:
    explicit TestSfxSlotCtrl(ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap()) : RaveloSfxSlotCtrl(heap) {}
    ~TestSfxSlotCtrl() override { Clear(); }
    using SfxSlotCtrl::CreateAttachedSlotSfx;

    void GetSlotPlacement(PosQuat* out, zk_int32 dummyId, SfxSlotTargetPoints* targets) override {
        ++slotPlacements;
        GetModelPlacement(out, dummyId);
        if (targets != nullptr) *targets = targetPoints;
    }
    void GetDefaultPlacement(PosQuat* out, zk_int32 dummyId, const Matrix44& matrix) override {
        (void)dummyId;
        ++defaultPlacements;
        PosQuat placement;
        placement.FromMatrix(out, &matrix);
    }
    void GetModelPlacement(PosQuat* out, zk_int32 dummyId) override {
        (void)dummyId;
        ++modelPlacements;
        PosQuat placement;
        placement.FromMatrix(out, &owner);
    }
    void CollectDummyPolys(zk_int32 dummyId, ModelDummyPolyCollector* collector) override {
        dummies.Collect(dummyId, collector);
    }

    Matrix44 owner = Matrix44::Identity();
    FakeDummyPolys dummies;
    SfxSlotTargetPoints targetPoints;
    zk_int32 slotPlacements = 0;
    zk_int32 defaultPlacements = 0;
    zk_int32 modelPlacements = 0;
};

// The character's slot control over the fake dummy polygons (its placements stay the
// character's: the owner's world matrix without an owner).
class TestCharacterSfxSlotCtrl : public CharacterSfxSlotCtrl {
public:
    explicit TestCharacterSfxSlotCtrl(ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap()) : CharacterSfxSlotCtrl(heap) {}
    void CollectDummyPolys(zk_int32 dummyId, ModelDummyPolyCollector* collector) override {
        dummies.Collect(dummyId, collector);
    }
    FakeDummyPolys dummies;
};

// One attached slot as a test reads it: its handle id (-1 once ended), number, effect, dummy id,
// and whether it is ended or fixed and its effect still runs.
struct SfxSlotEntry {
    zk_int32 handleId = -1;
    zk_int32 slot = 0;
    zk_int32 effectId = 0;
    zk_int32 dummyId = 0;
    bool ended = false;
    bool fixed = false;
    bool running = false;
};

// The nodes of one list, newest first.
template <class Node>
inline std::vector<SfxSlotEntry> SlotsOfList(const Node* node) {
    std::vector<SfxSlotEntry> out;
    for (; node != nullptr; node = node->next) {
        SfxSlotEntry entry;
        entry.handleId = node->handleId;
        entry.slot = SfxSlotCtrl::SlotOf(node->flags);
        entry.effectId = node->effectId;
        entry.dummyId = SfxSlotCtrl::DummyOf(node->flags);
        entry.ended = (node->flags & SfxSlotCtrl::kEndedBit) != 0;
        entry.fixed = (node->flags & SfxSlotCtrl::kFixedBit) != 0;
        entry.running = !node->handle.IsEmpty();
        out.push_back(entry);
    }
    return out;
}

// The attached slots, newest first.
inline std::vector<SfxSlotEntry> AttachedSlots(const SfxSlotCtrl& control) {
    return SlotsOfList(control.GetAttachedList());
}

// The world slots, newest first.
inline std::vector<SfxSlotEntry> WorldSlots(const SfxSlotCtrl& control) { return SlotsOfList(control.GetWorldList()); }

// The slots not ended, attached then world ones, each oldest first (the order they were
// created in).
inline std::vector<SfxSlotEntry> LiveSlots(const SfxSlotCtrl& control) {
    std::vector<SfxSlotEntry> attached;
    for (const SfxSlotEntry& entry : AttachedSlots(control))
        if (!entry.ended) attached.insert(attached.begin(), entry);
    std::vector<SfxSlotEntry> world;
    for (const SfxSlotEntry& entry : WorldSlots(control))
        if (!entry.ended) world.insert(world.begin(), entry);
    attached.insert(attached.end(), world.begin(), world.end());
    return attached;
}

// The live slot of the number with the effect, or null.
inline const SfxSlotEntry* FindLiveSlot(const std::vector<SfxSlotEntry>& live, zk_int32 slot, zk_int32 effectId) {
    for (const SfxSlotEntry& entry : live)
        if (entry.slot == static_cast<zk_int16>(slot) && entry.effectId == effectId) return &entry;
    return nullptr;
}

}  // namespace ZKTest
