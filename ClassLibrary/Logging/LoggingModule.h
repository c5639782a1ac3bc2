// The logging module's start-up registration.
#pragma once

namespace ZKLG {

// Registers the module's reflected classes (categories, repositories, strategies, the appender,
// layout and condition bases, the console appender, the simple and pattern layouts) with their
// bases, constructors and methods, and installs the module's hooks in the runtime (the enabled switch
// and the configuration from system properties), so the runtime's start-up and shutdown reach
// logging. Second in the start-up order, after ZKRF::RegisterReflectionModule; call it on the
// start-up thread before ZKSY::InitializeRuntime. A second call does nothing.
void RegisterLoggingModule();

}  // namespace ZKLG
