// The application's side of the word filter: one process-wide holder that owns the definition
// file of the current language and the checker built from it, and FilterText, through which
// text other players wrote passes before it is shown. While no checker exists, text passes
// unchanged.
//
// Contract: main thread only (the game manager's world states drive it). FilterText copies the
// text once.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace WordChecker {
class Checker;
}
class LiveResourceManager;
class WordCheckerFileCap;

class WordCheckerHolder {
public:
    static constexpr zk_int32 kLexiconId = 1;
    static constexpr zk_int32 kFilterId = 2;

    // Replaces any holder with a new one on allocator; null when it cannot be allocated.
    static WordCheckerHolder* Create(ZKKR::ZKAllocator* allocator);
    // Releases the file and frees the holder to the allocator it was created on (the one given
    // is the caller's, which may not be it); nothing without one.
    static void Destroy(ZKKR::ZKAllocator* allocator);
    static WordCheckerHolder* Get();

    // The current language's folder name ("English" until set); the next request uses it.
    static void SetLanguageFolder(const char* folder);
    // "title:/NGWord/<folder>/win32OnlyNgWord.bin" for the current language.
    static std::u16string FormatPath();
    // The built-in lower-casing filter definition (190 bytes: FF FE, UTF-16LE text, a zero).
    static std::basic_string<zk_uint8> BuiltInFilter();

    // Asks the resource manager for the definition file of the current language (found under
    // its path, else made on allocator, null: the fallback heap, and registered) and holds a use
    // of it, which starts its load. Without a resource manager no file is held.
    void RequestFile(LiveResourceManager* resources, ZKKR::ZKAllocator* allocator);
    // Holds a use of a file requested elsewhere in place of the current one (null: none).
    void SetFile(WordCheckerFileCap* file);
    // Builds the checker once the file is loaded; true when a checker exists.
    bool Build();
    // Takes the file out of its resource manager and drops the use.
    void ReleaseFile();
    // Destroys the checker and the word filter's rules and lexicons.
    void Unload();

    WordCheckerFileCap* GetFile() const;
    WordChecker::Checker* GetChecker() const { return m_checker; }
    // The words of the lexicon the checker searches (the store's first of its id); 0 without a
    // checker.
    zk_size_t GetWordCount() const;

private:
    WordCheckerHolder() = default;
    ~WordCheckerHolder();

    WordChecker::Checker* m_checker = nullptr;
    ResourceObjectRef m_file;
    ZKKR::ZKAllocator* m_allocator = nullptr;
};

// out receives text with offending characters masked, or text unchanged (no holder, no checker,
// or nothing masked).
void FilterText(std::u16string& out, const std::u16string& text);
