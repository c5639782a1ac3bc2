// The files a cut-scene needs beside its binder, all named by its scene number: the object,
// point-light and spot-light tables ("map:/param/Demo*_scn%06d.param") and the scene's two sound
// banks. A missing file still counts as finished; its table then reads as null and its users skip
// their work. Main thread only; the resource system reads the files.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

class AppResourceManager;

class DemoExtraResource {
public:
    static constexpr zk_int32 kTableCount = 3;
    static constexpr zk_int32 kBankCount = 2;
    // The bytes the cut-scene reads of a row of each table.
    static constexpr zk_size_t kObjectRowSize = 6;
    static constexpr zk_size_t kPointLightRowSize = 41;
    static constexpr zk_size_t kSpotLightRowSize = 53;
    // The parameter heap the tables load on.
    static constexpr zk_int32 kParamHeapId = 28;

    // manager null: the game manager's application resource manager at each Load.
    explicit DemoExtraResource(AppResourceManager* manager = nullptr);
    virtual ~DemoExtraResource() { Release(); }
    DemoExtraResource(const DemoExtraResource&) = delete;
    DemoExtraResource& operator=(const DemoExtraResource&) = delete;

    // Lets the five files go, then asks for those of the scene SetScene named.
    void Load();
    // All five asked for and at least one not finished.
    bool IsLoading() const;
    // All five asked for and every one loaded or failed.
    bool IsReady() const;
    void Release();
    bool SetScene(zk_int32 sceneNumber, zk_int32 cutCount) {
        m_sceneNumber = sceneNumber;
        m_cutCount = cutCount;
        return true;
    }
    void ClearScene() { m_sceneNumber = m_cutCount = 0; }
    zk_int32 GetSceneNumber() const { return m_sceneNumber; }
    zk_int32 GetCutCount() const { return m_cutCount; }

    // The loaded table (rows bounded to the bytes read), or null while it is not loaded.
    const CheckedParamTable* GetObjectTable() const { return Loaded(m_tables[0]); }
    const CheckedParamTable* GetPointLightTable() const { return Loaded(m_tables[1]); }
    const CheckedParamTable* GetSpotLightTable() const { return Loaded(m_tables[2]); }
    // The five files' objects (tables first, then the banks); null where nothing was asked for.
    ResourceObject* GetFile(zk_int32 index) const;

private:
    static const CheckedParamTable* Loaded(const CheckedParamTable& table) {
        return table.IsAccepted() ? &table : nullptr;
    }

    AppResourceManager* m_manager;
    CheckedParamTable m_tables[kTableCount];
    ResourceObjectRef m_banks[kBankCount];
    zk_int32 m_sceneNumber = 0;
    zk_int32 m_cutCount = 0;
};
