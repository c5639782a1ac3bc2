// Told when the screen size or the display settings change; and what keeps the listeners (the
// application object).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AppSystemMessageListener {
public:
    virtual ~AppSystemMessageListener() {}
    virtual void OnScreenSizeChanged(zk_int32 width, zk_int32 height) = 0;
    virtual void OnSettingsChanged(zk_uint32 flags) = 0;
};

class AppSystemMessageSource {
public:
    virtual ~AppSystemMessageSource() {}
    virtual void AddDisplayModeListener(AppSystemMessageListener* listener) = 0;
    virtual void RemoveDisplayModeListener(AppSystemMessageListener* listener) = 0;
};
