// The layout base: turns one event into text in a character set, written into a writer.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKIO {
class ZKWriter;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLG {

struct ZKLoggingEvent;

// Character sets of a layout (the text conversion codes): text inside the logging system is
// UTF-16 throughout and is converted only when written.
enum LayoutCharacterSet : zk_uint8 {
    kCharacterSetUtf8 = 0,
    kCharacterSetUtf16 = 1,       // written as is, little-endian; the default
    kCharacterSetLatin1 = 2,
    kCharacterSetShiftJis = 3,    // also the platform code page
    kCharacterSetEucJp = 4,       // no converter: every converted piece is empty
};

// Owned by its repository and shared by appenders. Takes no lock.
class ZKLayout {
public:
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    // Writes one event; true when every piece of it was written in full.
    virtual bool Format(ZKLoggingEvent* event, ZKIO::ZKWriter* writer) = 0;
    // Text written once after the last event; none here.
    virtual const zk_wchar* GetFooter();
    // Text written once before the first event: the byte-order mark U+FEFF in UTF-16, else none.
    virtual const zk_wchar* GetHeader();
    virtual const ZKTX::ZKWString& GetName();
    virtual void SetName(const zk_wchar* name);
    virtual ~ZKLayout();

    ZKLayout(const ZKLayout&) = delete;
    ZKLayout& operator=(const ZKLayout&) = delete;

    // "utf16", "utf8" or "sjis" in any case selects 1, 0 or 3; any other text changes nothing.
    void SetCharacterSet(const zk_wchar* name);
    void SetCharacterSetCode(zk_uint8 code) { m_characterSet = code; }
    zk_uint8 GetCharacterSet() const { return m_characterSet; }

    // The reflected form of the name accessor.
    const ZKTX::ZKWString& GetNameReference() const { return m_name; }

protected:
    // Empty name on the log manager's log allocator, character set 1.
    ZKLayout();

    ZKTX::ZKWString m_name;
    zk_uint8 m_characterSet;
};

}  // namespace ZKLG
