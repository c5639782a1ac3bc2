// A named signal: a static descriptor whose address is the signal's identity (two descriptors of
// one name are different signals) and whose number holds the flags below.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace GuiFramework {

typedef ZKRF::SignalDescriptor GUISignal;

// Per-frame signal; changes nothing in posting or delivery.
constexpr zk_uint32 kGUISignalPeriodic = 0x01u;
// While a posting from the same sender is still queued, a new posting is dropped.
constexpr zk_uint32 kGUISignalCoalesce = 0x10u;
// A new posting removes the queued posting from the same sender and is appended in its place.
constexpr zk_uint32 kGUISignalReplace = 0x20u;

}  // namespace GuiFramework
