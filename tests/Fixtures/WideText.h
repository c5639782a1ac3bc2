// Wide strings in tests: the class library's ZKWString to and from std::u16string (which
// GoogleTest compares and prints), and ASCII test text widened.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKTest {

inline std::u16string Text(const ZKTX::ZKWString& s) { return std::u16string(s.data(), s.size()); }

// On the default heap.
inline ZKTX::ZKWString Wide(const std::u16string& s) {
    return ZKTX::ZKWString(s.size(), s.data(), ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
}

// Each byte becomes one unit: for ASCII text only.
inline std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace ZKTest
