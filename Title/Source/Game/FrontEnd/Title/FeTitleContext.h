// The one record the title operator, the title scenes and every title sub-state share while the
// title exists: the title scenes by layout-scene index, the linked layout scenes of the title
// binder, the text buffer the sub-states format their messages in and the words the title flow
// reads and writes (start value, network-error bits, save-load results, the chosen slot and the
// logo-skip, finish and return bytes). One process-wide pointer names it (null while none).
//
// Contract: main thread only. Create allocates and builds the scenes (each one's build cost);
// Destroy releases them and clears the pointer. Every other operation is O(1).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class FeLayoutFile;
class FeLayoutSceneLinked;
class FeSceneBase;
class FeSceneTitle;
class FeSceneProgressBar;

class FeTitleContext {
public:
    static constexpr zk_int32 kSceneCount = 16;
    static constexpr zk_int32 kLinkedSceneCount = 8;
    static constexpr zk_uint32 kLinkedSceneIds[kLinkedSceneCount] = {3, 7, 8, 14, 9, 2, 10, 11};
    // Layout-scene indexes of the scenes the context makes.
    static constexpr zk_uint32 kTitleSceneIndex = 0;
    static constexpr zk_uint32 kUserPolicySceneIndex = 5;
    static constexpr zk_uint32 kDataListSceneIndex = 6;
    static constexpr zk_uint32 kProgressBar1SceneIndex = 12;
    static constexpr zk_uint32 kProgressBar2SceneIndex = 13;
    static constexpr zk_int32 kProgressBarPriority = 110;
    static constexpr zk_uint32 kProgressBar2BasePart = 99992544;
    static constexpr zk_size_t kTextCapacity = 512;
    // Any of these network-error bits arms the operator's connection watch.
    static constexpr zk_uint32 kNetworkWatchBits = 0x1F;

    FeTitleContext();
    ~FeTitleContext();
    FeTitleContext(const FeTitleContext&) = delete;
    FeTitleContext& operator=(const FeTitleContext&) = delete;

    // Allocates the record on allocator, makes it the process-wide context and builds its
    // scenes; null when the allocator is missing or refuses. A context that exists already is
    // destroyed first (on the allocator it was made on).
    static FeTitleContext* Create(const FeLayoutFile* layout, zk_int32 valueA, zk_int32 valueB,
                                  ZKKR::ZKAllocator* allocator);
    // Releases the process-wide context's scenes, frees the record and clears the pointer;
    // nothing without one.
    static void Destroy(ZKKR::ZKAllocator* allocator);
    static FeTitleContext* Get();

    // Stores the layout and the values and makes the title scenes (a missing layout makes
    // scenes that stay detached) and the linked layout scenes.
    void BuildScenes(const FeLayoutFile* layout, zk_int32 valueA, zk_int32 valueB, ZKKR::ZKAllocator* allocator);
    // Deletes the shown character, every scene and linked layout scene and clears the typed
    // pointers.
    void Release(ZKKR::ZKAllocator* allocator);

    // ---- The character the title shows (the game's character manager's; nothing without one)
    // The one shown before is let go; a new one is made (out of the physics world, hidden from
    // the world's drawing), held once (its hold count) and becomes the game manager's title
    // character. The handle stays empty when the manager cannot make it.
    void CreatePreviewCharacter();
    // The shown character goes to the character manager's deletion; the handle empties and the
    // game manager's title character is cleared.
    void DeletePreviewCharacter();
    // A save slot's summary (its 496-byte entry; null: none) shown: the manager's preview word
    // cleared, a new character made and, with an entry, dressed in the entry's stored appearance;
    // the game's progress record takes the entry's name and character value.
    void ApplySaveSummary(const zk_uint8* summary);

    // The largest layer of the table's scenes, at least 1 (see FeSceneBase::GetTopSceneLayer).
    zk_int32 GetTopSceneLayer(bool ignoreTopmost) const;

    // ---- Scenes
    FeSceneBase* scenes[kSceneCount] = {};
    FeSceneTitle* titleScene = nullptr;
    FeSceneBase* unusedScene1 = nullptr;
    FeSceneBase* unusedScene2 = nullptr;
    FeSceneBase* dataListScene = nullptr;
    FeSceneBase* userPolicyScene = nullptr;
    FeSceneProgressBar* progressBar1 = nullptr;
    FeSceneProgressBar* progressBar2 = nullptr;
    FeLayoutSceneLinked* linkedScenes[kLinkedSceneCount] = {};
    const FeLayoutFile* layout = nullptr;
    zk_int32 valueA = 0;
    zk_int32 valueB = 0;

    // ---- What the title flow shares
    GameEntityHandle previewCharacter;
    // Reserved to kTextCapacity up front; the sub-states format their message texts here.
    std::u16string text;
    // The 16-bit value handed to the game manager when the game starts.
    zk_uint32 startValue = 0;
    zk_uint32 networkErrorBits = 0;
    zk_uint32 systemDataLoadResult = 0;
    zk_uint32 profileLoadResult = 0;
    zk_uint32 saveResult = 0;
    // 0-9.
    zk_int32 selectedSlot = 0;
    zk_uint8 logoSkip = 0;
    zk_uint8 finish = 0;
    zk_uint8 returned = 0;

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
};
