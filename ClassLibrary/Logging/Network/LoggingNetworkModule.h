// Start-up registration of the network appenders and the network layout.
#pragma once

namespace ZKNW {

// Registers the network layout, the network appender and the TCP server appender with their
// bases, constructors and setters, so configuration can build them by name. Call after
// ZKLG::RegisterLoggingModule; a second call does nothing.
void RegisterLoggingNetworkModule();

}  // namespace ZKNW
