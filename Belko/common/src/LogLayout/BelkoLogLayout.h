// The online client's log layout: the simple layout's parts plus the source file, the source line
// and a compact location id per line. The first line from a source location also writes the
// mapping of id to file and line, once, into a separate location file.
#pragma once

#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"
#include "ClassLibrary/Logging/ZKLayout.h"

namespace Belko {
namespace System {

class BelkoLogLayout : public ZKLG::ZKLayout {
public:
    // X(bit, accessor stem): the switches in bit order.
#define BELKO_LOG_LAYOUT_SWITCHES(X) \
    X(0, LogLevel)                   \
    X(1, LogLevelNumber)             \
    X(2, ThreadID)                   \
    X(3, Message)                    \
    X(4, EventCategory)              \
    X(5, ProcessorCategory)          \
    X(6, NDC)                        \
    X(7, Date)                       \
    X(8, Time)                       \
    X(9, FilePath)                   \
    X(10, FileLine)                  \
    X(11, LocationID)

    // Level name, message, date and time.
    static constexpr zk_uint16 kDefaultParts = 0x189;

    BelkoLogLayout();
    ~BelkoLogLayout() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    bool Format(ZKLG::ZKLoggingEvent* event, ZKIO::ZKWriter* writer) override;

#define BELKO_LOG_LAYOUT_ACCESSORS(bit, stem)                                                     \
    bool Is##stem##Enabled() const { return (m_parts >> (bit)) & 1u; }                            \
    void Set##stem##Enabled(bool on) {                                                            \
        m_parts = static_cast<zk_uint16>(on ? (m_parts | (1u << (bit))) : (m_parts & ~(1u << (bit)))); \
    }
    BELKO_LOG_LAYOUT_SWITCHES(BELKO_LOG_LAYOUT_ACCESSORS)
#undef BELKO_LOG_LAYOUT_ACCESSORS

    zk_uint16 GetParts() const { return m_parts; }

    // Starts a new location file named after path with the date and time of now (and a counter
    // when that name is taken); ids and known locations carry on.
    void SetFilePath(const zk_wchar* path);
    const zk_wchar* GetHeaderText() { return GetHeader(); }
    const zk_wchar* GetFooterText() { return GetFooter(); }
    // The location file's name; empty before SetFilePath.
    const ZKTX::ZKWString& GetLocationFileName() const { return m_locationFileName; }

private:
    struct Locations;

    zk_int32 LocationIdOf(const zk_wchar* file, zk_int32 line);
    void CloseLocationFile();

    zk_uint16 m_parts;
    Locations* m_locations;
    zk_int32 m_lastLocationId;
    FileHandle m_locationFile;
    ZKIO::ZKFileOutputStream m_locationStream;
    ZKIO::ZKOutputStreamWriter m_locationWriter;
    ZKTX::ZKWString m_locationFileName;
};

// Registers the layout and its methods with reflection; repeated calls do nothing.
void RegisterBelkoLoggingModule();

}  // namespace System
}  // namespace Belko
