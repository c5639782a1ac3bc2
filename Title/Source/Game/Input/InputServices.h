// What game code asks of the input the application runs: whether its input object is up, the
// object itself and its soft keyboard. The application's subsystem object answers (it registers
// itself, and every object that takes its place, before any game code runs); null while no
// application is linked in, and then there is no input.
#pragma once

class AppInput;
class SoftKeyManager;

class InputServices {
public:
    virtual ~InputServices() {}

    virtual bool HasInput() const = 0;
    // The input object and its soft keyboard while input is up, else null.
    virtual AppInput* GetAppInput() const = 0;
    virtual SoftKeyManager* GetSoftKeyManager() const = 0;
};

InputServices* GetInputServices();
// The application's; the caller keeps the object alive while it is set.
void SetInputServices(InputServices* services);
