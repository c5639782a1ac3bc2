// Log levels: one signed 32-bit number, larger is more severe. Any value is a valid level; the
// named ones below are those configuration and the log calls use.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLG {

// X(name, value): the named levels, least severe first. The display names of the layouts are
// chosen by the thresholds INFO and up; anything below INFO displays as "DEBUG".
#define ZKLG_LOG_LEVEL_LIST(X) \
    X(NEVER, 0)                \
    X(DEBUG, 200000001)        \
    X(INFO, 1000000001)        \
    X(NOTICE, 1200000001)      \
    X(WARN, 1300000001)        \
    X(ERROR, 1400000001)       \
    X(FATAL, 1500000001)

// A value class of one number: trivially copyable, 4 bytes, so reflection passes it in a slot.
class ZKLogLevel {
public:
#define ZKLG_LOG_LEVEL_CONSTANT(name, value) static constexpr zk_int32 name = value;
    ZKLG_LOG_LEVEL_LIST(ZKLG_LOG_LEVEL_CONSTANT)
#undef ZKLG_LOG_LEVEL_CONSTANT

    ZKLogLevel() = default;
    constexpr ZKLogLevel(zk_int32 value) : m_value(value) {}

    constexpr zk_int32 GetValue() const { return m_value; }
    constexpr operator zk_int32() const { return m_value; }

    // A category at this level admits an event of the other level: 0 < this <= event.
    constexpr bool Admits(zk_int32 eventLevel) const { return m_value > 0 && m_value <= eventLevel; }

    // "FATAL", "ERROR", "WARN", "NOTICE" or "INFO" by the highest threshold the value reaches;
    // "DEBUG" for anything lower.
    static const char* GetDisplayName(zk_int32 value);
    static const zk_wchar* GetWideDisplayName(zk_int32 value);

private:
    zk_int32 m_value;
};

static_assert(sizeof(ZKLogLevel) == 4, "a log level is one 32-bit number");

}  // namespace ZKLG
