// The character appearance parameter tables the game manager loads for the renderer: wet aspect,
// phantom and emissive, held as three counted uses of parameter-file resources. Publishing hands
// their current bytes to the model shader system, whose row accessors answer null while a table
// has no data.
//
// Contract: main thread (the game manager's states). Load, Publish and Release are O(1) apart from
// the resource manager's look-ups.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class ParamFileResourceObject;

class AppChrAppearanceParams {
public:
    enum Table : zk_int32 { kWetAspect, kPhantom, kEmissive, kTableCount };
    static const zk_wchar* const kPaths[kTableCount];
    // The bytes a row of the table must hold for its reader (AppFlverShaderSystem's row sizes).
    static constexpr zk_size_t GetRequiredRowSize(Table which) {
        return which == kWetAspect ? AppFlverShaderSystem::kWetAspectRowSize
               : which == kPhantom ? AppFlverShaderSystem::kPhantomRowSize
                                   : AppFlverShaderSystem::kEmissiveRowSize;
    }

    AppChrAppearanceParams() = default;
    AppChrAppearanceParams(const AppChrAppearanceParams&) = delete;
    AppChrAppearanceParams& operator=(const AppChrAppearanceParams&) = delete;
    // Takes itself back from the system it was published to, then lets the tables go.
    ~AppChrAppearanceParams();

    // Requests the three tables through the manager's parameter-file getter on heap with flags 0.
    // A table the manager cannot give stays empty; earlier tables are let go first.
    void Load(AppResourceManagerBase* manager, ZKKR::ZKAllocator* heap);
    // Hands the tables' current bytes to shaders (a table not loaded yet has no rows).
    void Publish(AppFlverShaderSystem* shaders);
    // Takes the tables back from the system they were published to, when it still shows them.
    void Unpublish();
    // Unpublishes and drops the three uses.
    void Release();

    ParamFileResourceObject* GetTable(Table which) const;
    const AppChrAppearanceTables& GetPublished() const { return m_view; }

private:
    ResourceObjectRef m_tables[kTableCount];
    AppChrAppearanceTables m_view;
    AppFlverShaderSystem* m_publishedTo = nullptr;
};

// The game manager's steps for the tables (its play-load, play-loaded, end-play and release
// states). Load makes the holder (replacing one held); Publish and Unpublish do nothing without
// one; Release frees it. holder is the game manager's slot.
void LoadChrAppearanceParams(AppChrAppearanceParams*& holder, AppResourceManagerBase* manager,
                             ZKKR::ZKAllocator* heap);
void PublishChrAppearanceParams(AppChrAppearanceParams* holder, AppFlverShaderSystem* shaders);
void UnpublishChrAppearanceParams(AppChrAppearanceParams* holder);
void ReleaseChrAppearanceParams(AppChrAppearanceParams*& holder);
