// The headless run's command line: the bytes split at each NUL into arguments (each byte one
// UTF-16 unit, so any value reaches the parser), read by the window layer's option reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::u16string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back().push_back(static_cast<char16_t>(data[i]));
    }
    std::string error;
    if (plat::win32::ApplyHeadlessOptions(arguments, &error)) {
        const plat::win32::HeadlessOptions& options = plat::win32::GetHeadlessOptions();
        if (options.frames < 0 || !(options.frameStep > 0.0)) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    plat::win32::testing::Reset();
    ZKKR::SetClock(nullptr);
    return 0;
}
