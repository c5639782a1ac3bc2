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

namespace ZKKR {
class ZKAllocator;
}
namespace WordChecker {
class Checker;
}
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

    // Requests the definition file of the current language (created on allocator, null: the
    // system heap) and keeps the reference.
    void RequestFile(ZKKR::ZKAllocator* allocator);
    // Keeps a reference to a file requested elsewhere in place of the current one (null: none).
    void SetFile(WordCheckerFileCap* file);
    // Builds the checker once the file is loaded; true when a checker exists.
    bool Build();
    // Drops the file reference.
    void ReleaseFile();
    // Destroys the checker and the registry's definitions.
    void Unload();

    WordCheckerFileCap* GetFile() const { return m_file; }
    WordChecker::Checker* GetChecker() const { return m_checker; }

private:
    WordCheckerHolder() = default;
    ~WordCheckerHolder();

    WordChecker::Checker* m_checker = nullptr;
    WordCheckerFileCap* m_file = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
};

// out receives text with offending characters masked, or text unchanged (no holder, no checker,
// or nothing masked).
void FilterText(std::u16string& out, const std::u16string& text);
