// The system's language and locale as the runtime names them in "Core.System.Language" and
// "Core.System.Region". Ids are the Windows language and locale ids the name tables are keyed
// by; on this platform they come from a locale text in the LANG form ("ja_JP.UTF-8").
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSY {

// The language and locale ids of English (United States), the answer when nothing else is known.
constexpr zk_uint32 kDefaultLocaleId = 0x0409;

// The locale id of a LANG-style text: language, then optionally "_" and territory, then an
// optional ".charset" and "@modifier" that are ignored. A known language with an unknown or
// missing territory takes that language's primary locale; null, empty, "C", "POSIX" and unknown
// languages answer English (United States). One pass over a small table.
zk_uint32 LocaleIdFromText(const char* text);
// The locale id of the process: the LANG environment setting, English (United States) when unset.
zk_uint32 GetSystemLocaleId();
// The language id of a locale id (its low 16 bits).
inline zk_uint16 LanguageIdOf(zk_uint32 localeId) { return static_cast<zk_uint16>(localeId & 0xFFFF); }

// The language name of a language id, by its primary language (low 10 bits) and, for Chinese,
// its sub-language: "Japanese", "Chinese_T", ... and "English" for every language not named.
const zk_wchar* GetLanguageName(zk_uint16 languageId);
// The region name of a locale id: "Japan", "Korea", "China", "America", "Asia", "Oceania",
// "Europe", else "RestWorldAll".
const zk_wchar* GetRegionName(zk_uint32 localeId);

}  // namespace ZKSY
