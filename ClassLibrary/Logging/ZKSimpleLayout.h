// The simple layout: one line per event from a fixed sequence of optional parts. The repository's
// default layout.
#pragma once

#include "ClassLibrary/Logging/ZKLayout.h"

namespace ZKLG {

// The fields of a line, in writing order: level name, level number, event category, processor
// category, thread id, nested context (never written: the feature is off in this system), date,
// time, message, file path, file line, then always "\n". Each field but the processor category is
// followed by a blank. By default the level name, thread id, message and event category are on.
class ZKSimpleLayout : public ZKLayout {
public:
    // X(bit, accessor stem): the switches in bit order.
#define ZKLG_SIMPLE_LAYOUT_SWITCHES(X) \
    X(0, LogLevel)                     \
    X(1, LogLevelNumber)               \
    X(2, ThreadID)                     \
    X(3, Message)                      \
    X(4, EventCategory)                \
    X(5, ProcessorCategory)            \
    X(6, NDC)                          \
    X(7, Date)                         \
    X(8, Time)                         \
    X(9, FilePath)                     \
    X(10, FileLine)

    static constexpr zk_uint16 kDefaultSwitches = 29;

    ZKSimpleLayout();
    ~ZKSimpleLayout() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // True only when every piece was written in full; a failed piece does not stop the others.
    bool Format(ZKLoggingEvent* event, ZKIO::ZKWriter* writer) override;

#define ZKLG_SIMPLE_LAYOUT_ACCESSORS(bit, stem)                                                      \
    bool Is##stem##Enabled() const { return (m_switches >> (bit)) & 1u; }                            \
    void Set##stem##Enabled(bool on) {                                                               \
        m_switches = static_cast<zk_uint16>(on ? (m_switches | (1u << (bit))) : (m_switches & ~(1u << (bit)))); \
    }
    ZKLG_SIMPLE_LAYOUT_SWITCHES(ZKLG_SIMPLE_LAYOUT_ACCESSORS)
#undef ZKLG_SIMPLE_LAYOUT_ACCESSORS

    zk_uint16 GetSwitches() const { return m_switches; }
    void SetSwitches(zk_uint16 switches) { m_switches = switches; }

    // The base's header and footer, reflected under this class.
    const zk_wchar* GetHeaderText() { return GetHeader(); }
    const zk_wchar* GetFooterText() { return GetFooter(); }

private:
    zk_uint16 m_switches;
};

}  // namespace ZKLG
