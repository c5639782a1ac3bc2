// The base of the host's draw context that the library's draw code receives: the host derives
// its own context from it; the library only passes it on.
#pragma once

namespace FFX {

class alignas(16) FXDrawContext {
public:
    FXDrawContext() = default;
    virtual ~FXDrawContext() = default;
    FXDrawContext(const FXDrawContext&) = delete;
    FXDrawContext& operator=(const FXDrawContext&) = delete;
};

}  // namespace FFX
