// The prefab files of one map area: one entry per prefab model of the area's layout, then the 25
// resident prefabs every area keeps. While its owner wants it, the set requests each entry's file
// "obj:/PrefabEditor/<name>.pfbbin", waits until every file has finished, wraps each loaded one in
// a PrefabBinaryData and answers look-ups by name; once the wish goes it releases the data and the
// files and keeps the names, so a renewed wish requests the same files again.
//
// Contract: main thread only; one Update per frame, after the area's resource set. Names, entries
// and data live on the owner's allocator. Collect and every update cost one pass over the entries.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Map/Stream/MapAreaSetLinks.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class MapAreaLayout;
class PrefabBinaryData;

class MapAreaPrefabSet final : public MapAreaPrefabSetLink {
public:
    enum State : zk_uint8 {
        kStateIdle = 0,
        kStateRequest = 1,
        kStateWait = 2,
        kStateBuild = 3,
        kStateReady = 4,
        kStateRelease = 5,
    };
    static constexpr zk_int32 kResidentCount = 25;
    // Longest name a path is formed from; longer names are left out.
    static constexpr zk_int32 kMaxNameLength = 64;
    // Byte 9 of a MapObjectGDParam row, bit value 2: the model is built from a prefab.
    static constexpr zk_uint32 kPrefabFlagOffset = 9;
    static constexpr zk_uint8 kPrefabFlag = 2;

    // The prefab names every area keeps, in order; null outside 0..24.
    static const zk_wchar* GetResidentName(zk_int32 index);
    // True when a name may become part of a path: not empty, at most kMaxNameLength characters,
    // and holding no "/", "\", ":" or "..".
    static bool IsSafeName(const zk_wchar* name);

    // The MapObjectGDParam table the prefab flags are read from. Null, the default, asks the
    // game's map manager.
    typedef ParamTable (*GdTableQuery)();
    static void SetGdTableQuery(GdTableQuery query);

    // resources: where the files are asked for (null: nothing is requested; the set runs through
    // its states with entries that have no file and no data).
    MapAreaPrefabSet(ZKKR::ZKAllocator* allocator, AppResourceManagerBase* resources);
    MapAreaPrefabSet(const MapAreaPrefabSet&) = delete;
    MapAreaPrefabSet& operator=(const MapAreaPrefabSet&) = delete;
    ~MapAreaPrefabSet() override;
    // A set on the allocator (null without an allocator or room on it); DeleteSelf gives it back.
    static MapAreaPrefabSet* Create(ZKKR::ZKAllocator* allocator, AppResourceManagerBase* resources);
    void DeleteSelf() override;

    // Fills the entries: every named object model of the layout (null: none) whose GD row (the
    // model id's, else row 0) carries the prefab flag, in layout order, then the resident names.
    // Names that could leave the prefab folder are left out. An earlier collection is cleared
    // first. True.
    bool Collect(MapAreaLayout* layout) override;
    void Update() override;
    // The first entry whose name equals the name without case (ASCII letters): its data, none when
    // that file did not load or was refused; none without such an entry.
    PrefabBinaryData* Find(const zk_wchar* name) const;
    // Frees names, data, files and the entries; the wish stays.
    void Clear();

    void SetWanted(bool wanted) override { m_countAndWish = static_cast<zk_uint16>((m_countAndWish & ~1u) | (wanted ? 1u : 0u)); }
    bool IsWanted() const { return (m_countAndWish & 1u) != 0; }
    zk_uint8 GetState() const override { return m_state; }
    zk_int32 GetEntryCount() const { return m_countAndWish >> 1; }
    const MapAreaLayout* GetLayout() const { return m_layout; }
    // Entry i's name, data and file holder; null outside the entries.
    const zk_wchar* GetEntryName(zk_int32 index) const;
    PrefabBinaryData* GetEntryData(zk_int32 index) const;
    const ResourceObject* GetEntryFile(zk_int32 index) const;

private:
    struct Entry {
        zk_wchar* name = nullptr;
        PrefabBinaryData* data = nullptr;
        ResourceObjectRef file{0};
    };

    void Append(const zk_wchar* name);
    void RequestAll();
    bool AllFinished() const;
    void BuildAll();
    void ReleaseAll();

    ZKKR::ZKAllocator* m_allocator;
    AppResourceManagerBase* m_resources;
    MapAreaLayout* m_layout = nullptr;
    zk_uint8 m_state = kStateIdle;
    zk_uint16 m_countAndWish = 0;
    Entry* m_entries = nullptr;
    zk_int32 m_capacity = 0;
};
