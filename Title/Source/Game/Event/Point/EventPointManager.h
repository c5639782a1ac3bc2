// The event point manager: the event points of each active map area (an EventPointAreaCtrl made
// from the area's event point table when it activates), found by id for scripts and services,
// appearance points for arriving players, blood messages shown and hidden by sign events, and the
// advice messages, which show while the local player holds the advice effect.
//
// Contract: main thread only. Look-ups are O(areas + log rows); Update is O(areas + advice
// messages).
#pragma once

#include <vector>

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Network/Server/NetSvrSignEventListener.h"

class CharacterCtrlBase;
class EventPointAreaCtrl;
class EventPointChrInsideCheckManager;
struct MapAreaCtrl;
class MapGeneralLocation;

class EventPointManager : public EventSubManager, public SignEventListener {
public:
    // The special effect whose holder sees the advice messages.
    static constexpr zk_int32 kAdviceSpEffectId = 32220000;

    EventPointManager();
    ~EventPointManager() override;

    // Game start and teardown: the inside-check manager and room for the area controls; Clear
    // deletes every area control and the inside-check manager.
    void Initialize();
    void Clear();
    void OnMapEnter() { SetActive(true); }
    // The map's point area from the area's event point table (moved by the area's origin); false
    // without a table or when the map has one already (the first stays).
    bool OnAreaActivated(zk_int32 mapId, const MapAreaCtrl* area);
    void OnAreaDeactivated(zk_int32 mapId) override;
    // The inside checks advance; each area makes at most one statue and follows the advice mark.
    void Update(zk_float32 frameTime) override;
    // The inside-check manager registers and drops characters, and drops its entries when the
    // map is left.
    void RegisterCharacter(CharacterCtrlBase* character);
    void UnregisterCharacter(CharacterCtrlBase* character);
    void UpdateCharacterClasses(CharacterCtrlBase* character);
    void DropInsideChecks();
    // A new local player: the inside checks track it (when they did not yet) with the classes it
    // has now, so the regions that watch players count it from its first frame.
    void OnPlayerCreated(CharacterCtrlBase* player);
    // Null before Initialize (or without memory).
    EventPointChrInsideCheckManager* GetInsideCheckManager() const { return m_insideChecks; }

    EventPointAreaCtrl* FindArea(zk_int32 mapId) const;

    // The sign manager's block events: entering a block creates the fixed blood messages of the
    // map's locations of that group (once each); leaving it forgets them (the sign sets drop the
    // group's messages themselves). The other sign events concern no event point.
    void OnBlockEnter(const zk_int32& mapId, zk_int32 group) override;
    void OnBlockLeave(const zk_int32& mapId, zk_int32 group) override;
    void OnSignUsed(zk_uint32) override {}
    void OnSignUseEnded(zk_uint32, zk_int32) override {}
    void OnPreviewStart(zk_uint32) override {}
    void OnPreviewEnd(zk_uint32) override {}
    zk_size_t GetAreaCount() const { return m_areas.size(); }
    const std::vector<EventPointAreaCtrl*>& GetAreas() const { return m_areas; }
    // The location of the id in the map's point area, or null.
    virtual const MapGeneralLocation* Evaluate(zk_int32 mapId, zk_int32 locationId) const;
    // The first location of the id in the areas in activation order, or null.
    const MapGeneralLocation* FindInAnyArea(zk_int32 locationId) const;
    // Appends the map's locations from the one of the first id upward, stopping before the first
    // id above the last; false when the first id is not found.
    bool CollectLocations(std::vector<const MapGeneralLocation*>* out, zk_int32 mapId, zk_int32 firstId,
                          zk_int32 lastId) const;
    // A location of the appearance-point set chosen for the session kind, or null: kind 5 the
    // nearest beyond the inner radius (else the farthest), 7, 9, 12, 16 and 17 a random one
    // beyond the outer radius (else any), 0-17 otherwise a random one beyond the outer radius of
    // at least the nearest one's priority (else the highest priority), 18 and above none.
    const MapGeneralLocation* ChooseSpawnPoint(zk_int32 mapId, zk_int32 setId, zk_int32 sessionKind) const;
    // The map's locations whose kind byte is the category and whose group byte is the filter,
    // nearest first to the location of the reference id (in row order when the map has no such
    // location); empty without the map's area. O(rows log rows).
    std::vector<const MapGeneralLocation*> FindPoints(zk_int32 mapId, zk_int32 reference, zk_int32 category,
                                                      zk_int32 filter) const;
    // Sign events: the map's blood messages of the message slot show or hide.
    void OnSignEvent(zk_int32 mapId, zk_int32 messageId, bool show);
    // Whether the local player holds the advice effect, or, online, any session member's character.
    static bool ReadAdviceMark();

private:
    std::vector<EventPointAreaCtrl*> m_areas;
    EventPointChrInsideCheckManager* m_insideChecks = nullptr;
};
