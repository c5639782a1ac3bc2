// The message texts of the front end: the 26 category files of one language (slots 0-22 for the
// whole game, 23-25 for the title), the regulation texts and up to four areas' talk and map
// message files, read whole from a file source into blocks of the file allocator. Look-ups by
// (category, id) are a binary search over one file's groups. Tag expansion and tag replacement
// write into a caller's buffer of a given capacity and never past it.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageFile.h"

namespace ZKKR {
class ZKAllocator;
}

// Where the repository's files come from: the whole file of a path ("menu:/Text/English/common.fmg").
class FeTextFileSource {
public:
    virtual ~FeTextFileSource() = default;
    // The file's bytes; false when it can not be read.
    virtual bool Read(const std::u16string& path, std::vector<zk_uint8>& bytes) = 0;
};

// What ReplaceTag measures for a caller that lays the text out: widths of the part before the
// replaced span, up to the end of the replacement, and of the whole result.
struct FeTagWidths {
    zk_float32 (*measure)(const zk_wchar* text, zk_int32 length, void* context) = nullptr;
    void* context = nullptr;
    zk_float32 before = 0;
    zk_float32 throughReplacement = 0;
    zk_float32 whole = 0;
};

class FeMessageRepository {
public:
    static constexpr zk_int32 kCategoryCount = 26;  // the menu texts of the game data paths
    static constexpr zk_int32 kResidentCategoryCount = 23;  // slots 0-22; 23-25 follow the title
    static constexpr zk_int32 kMapSlotCount = 4;
    static constexpr zk_int32 kItemNameCategory = 8;

    // Files go on fileAllocator (the fallback heap when null).
    FeMessageRepository(ZKKR::ZKAllocator* fileAllocator, FeTextFileSource* source);
    ~FeMessageRepository();
    FeMessageRepository(const FeMessageRepository&) = delete;
    FeMessageRepository& operator=(const FeMessageRepository&) = delete;

    // Drops what is held and reads slots 0-22 of the language (index 0-10; others read English).
    // With swapButtons every text has U+2472 and U+2473 traded. Answers the files opened.
    zk_int32 LoadAll(zk_int32 language, bool swapButtons);
    // Slots 23-25, and their release.
    zk_int32 LoadTitleTexts();
    void ReleaseTitleTexts();
    bool LoadRegulationText();
    void ReleaseRegulationText();
    // Every file, map texts included.
    void ReleaseAll();

    zk_int32 GetLanguage() const { return m_language; }
    // The files held among the 26 category slots.
    zk_int32 CountLoadedCategories() const;

    // The text of (category, id): one space for id 0, the empty text when the category, its file
    // or the id has none.
    const zk_wchar* GetText(zk_int32 category, zk_int32 id) const;
    // The n-th present text of the category in file order; null past the end.
    const zk_wchar* GetNthTextOfCategory(zk_int32 category, zk_int32 n) const;
    zk_int32 CountTextsInCategory(zk_int32 category) const;
    // The regulation file's text of the id; one space when that file is not held or lacks it.
    const zk_wchar* GetRegulationText(zk_int32 id) const;
    // The file of a category slot (for the linear comparison and tests); null when not held.
    const FeMessageFile* GetCategoryFile(zk_int32 category) const;

    // Map texts of an area. Load answers false when a slot already holds the area or all four
    // are taken; Release false when no slot holds it.
    bool LoadMapTexts(zk_int32 mapId);
    bool ReleaseMapTexts(zk_int32 mapId);
    // Null when the id is absent; one space when no slot holds the area.
    const zk_wchar* GetTalkText(zk_int32 mapId, zk_int32 id) const;
    const zk_wchar* GetMapMessageText(zk_int32 mapId, zk_int32 index) const;
    // -1 when absent or no slot holds the area.
    zk_int32 GetMapMessageIndex(zk_int32 mapId, zk_int32 id) const;
    // The text of a map message by its id: null when no slot holds the area, the id is absent or
    // has no text.
    const zk_wchar* GetMapMessage(zk_int32 mapId, zk_int32 id) const;

    // Copies text into out (capacity units, always terminated when capacity > 0) with the
    // "<?GameTitle ... ?>" span replaced by the substitution text; an "<?ItemName@<id>?>" tag
    // first makes the substitution the item's name. False when the result did not fit (out
    // holds what fit) or the item id is above INT32_MAX (out holds the unexpanded text).
    bool ExpandTags(const zk_wchar* text, zk_wchar* out, zk_size_t capacity);
    // Copies text into out with its first "<...>" span replaced by replacement (three U+FF0A
    // when null); at most capacity - 1 units, always terminated. Answers the length written.
    zk_int32 ReplaceTag(zk_wchar* out, zk_size_t capacity, const zk_wchar* text, const zk_wchar* replacement,
                        FeTagWidths* widths) const;
    // Borrows the text (not owned) as the substitution slot's text.
    void SetSubstitution(const zk_wchar* text);
    const zk_wchar* GetSubstitution() const;

    // The current repository (set by CreateMessageRepository), or null. SetCurrent makes a
    // repository its holder owns current (null: none) without taking it over; the one
    // CreateMessageRepository made stays owned by DestroyMessageRepository meanwhile.
    static FeMessageRepository* Current();
    static void SetCurrent(FeMessageRepository* repository);

private:
    struct HeldFile {
        zk_uint8* block = nullptr;
        FeMessageFile file;
    };
    struct MapSlot {
        HeldFile talk;
        HeldFile message;
        zk_int32 owner = -1;
    };
    bool LoadFile(HeldFile& held, const std::u16string& path);
    void ReleaseFile(HeldFile& held);
    const MapSlot* FindMapSlot(zk_int32 mapId) const;
    const zk_wchar* Folder() const;

    ZKKR::ZKAllocator* m_fileAllocator;
    FeTextFileSource* m_source;
    zk_int32 m_language = 1;
    bool m_swapButtons = false;
    HeldFile m_categories[kCategoryCount];
    HeldFile m_regulation;
    MapSlot m_mapSlots[kMapSlotCount];
    const zk_wchar* m_substitution = nullptr;
};

// The platform's game language as an index: "english" 1, "french" 2, "german" 3, "italian" 4,
// "spanish" 5, "koreana" 6, "tchinese" 7, "russian" 8, "polish" 9, "brazilian" 10, anything else
// (or no platform) 1.
zk_int32 GetPlatformLanguageIndex();
zk_int32 LanguageIndexOf(const char* platformLanguage);
// The folder of a language index ("English" for an index out of range).
const zk_wchar* LanguageFolderOf(zk_int32 language);
// The language index the last CreateMessageRepository took (1 before any).
zk_int32 GetMessageLanguage();
// The folder of that language index, which every language-dependent path of the game names.
const zk_wchar* GetLanguageFolder();
// The area name of a map id: bytes most significant first, two digits each ("m10_02_00_00"),
// "m??_??_??_??" for -1. out holds at least 13 units.
void FormatMapAreaName(zk_int32 mapId, zk_wchar out[13]);
// The relative path of category slot's file base name ("common", "talk/charaname", ...).
const zk_wchar* MessageCategoryName(zk_int32 category);

// Replaces the current repository by a new one on ownAllocator for the platform's language and
// loads slots 0-22; null when the allocator refuses.
FeMessageRepository* CreateMessageRepository(ZKKR::ZKAllocator* fileAllocator, ZKKR::ZKAllocator* ownAllocator,
                                             FeTextFileSource* source, bool swapButtons);
void DestroyMessageRepository();
// The current repository's text (the empty text without one).
const zk_wchar* GetMessageText(zk_int32 category, zk_int32 id);
