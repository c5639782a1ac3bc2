/*
 * Holds the part that concrete layouts share: a name, a character set code, and the text written
 * before and after the events. The character set decides what GetHeader returns, so it has to be
 * chosen before the header is asked for.
 */
#include "ClassLibrary/Logging/ZKLayout.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLogManager.h"

namespace ZKLG {

namespace ZKLayoutDetail {

const zk_wchar kByteOrderMark[] = {0xFEFF, 0};

// True when the text, lower-cased, is exactly the ASCII name.
bool EqualsLowerCase(const zk_wchar* text, const char* name) {
    // Both texts end in 0, so a shorter one fails the comparison at its terminator: "UTF8" matches
    // "utf8", while "UTF" stops with 0 against '8'.
    for (;; ++text, ++name) {
        zk_wchar c = *text;
        if (c >= u'A' && c <= u'Z') c = static_cast<zk_wchar>(c - u'A' + u'a');
        if (c != static_cast<zk_wchar>(static_cast<unsigned char>(*name))) return false;
        if (c == 0) return true;
    }
}

}  // namespace ZKLayoutDetail

ZKLayout::ZKLayout() : m_name(GetLogAllocatorOrSystemHeap()), m_characterSet(kCharacterSetUtf16) {}

ZKLayout::~ZKLayout() {}

ZKRF::ZKRuntimeClass* ZKLayout::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKLayout>(); }

const zk_wchar* ZKLayout::GetFooter() { return nullptr; }

const zk_wchar* ZKLayout::GetHeader() {
    return m_characterSet == kCharacterSetUtf16 ? ZKLayoutDetail::kByteOrderMark : nullptr;
}

const ZKTX::ZKWString& ZKLayout::GetName() { return m_name; }

void ZKLayout::SetName(const zk_wchar* name) {
    if (name == nullptr)
        m_name.clear();
    else
        m_name.assign(name);
}

void ZKLayout::SetCharacterSet(const zk_wchar* name) {
    if (name == nullptr) return;
    // Codes 2 and 4 have no name here; SetCharacterSetCode can set them.
    if (ZKLayoutDetail::EqualsLowerCase(name, "utf16"))
        m_characterSet = kCharacterSetUtf16;
    else if (ZKLayoutDetail::EqualsLowerCase(name, "utf8"))
        m_characterSet = kCharacterSetUtf8;
    else if (ZKLayoutDetail::EqualsLowerCase(name, "sjis"))
        m_characterSet = kCharacterSetShiftJis;
}

}  // namespace ZKLG
