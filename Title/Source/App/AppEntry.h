// The process entry of the game and the window-system pieces around it: the single-instance
// guard, the class library's defaults hook, the window class, the window and the window procedure.
#pragma once

#include <string>
#include <vector>

#include "Platform/Win32Ui/WinTypes.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKSY {
class SettingsTable;
}
struct AppWindowRecord;

// The whole run: answers the quit message's wparam, 0 when a second instance found the first, 1
// after the one line that says why start-up failed, 2 when a headless option is malformed. argv is
// the process's (UTF-8).
int GreyvaultMain(int argc, char** argv);

namespace AppEntry {

// The name of the single-instance lock the entry creates.
extern const zk_wchar kInstanceMutexName[];

// A key setting: none configured, taken, or present but refused (not 32 hexadecimal digits).
enum class KeyRead { None, Taken, Refused };

// The class library's defaults hook: sets the debugger switch, the keyboard cooperative level,
// the title id, that the title's saves are enciphered and, when one is configured, the save-data
// key, and installs the regulation and word-filter keys; a key that is present but refused records
// a start-up failure. A missing regulation or word-filter key gets a line; a missing save-data key
// is the save system's to announce. Answers 1 (load nothing more).
zk_int32 ApplicationDefaults(ZKSY::SettingsTable* properties, ZKKR::ZKAllocator* heap);
// The save-data key as configured: $GREYVAULT2_SAVE_KEY, else the title folder's
// "SaveDataKey.txt"; only 32 hexadecimal digits count. Empty when none.
bool ReadSaveDataKey(char16_t (&key)[33]);

// The preference service's local users for the run: four made, the first active (and, in the
// first slot, signed in); DestroyLocalUsers deactivates and destroys them all.
void CreateLocalUsers();
void DestroyLocalUsers();

// Names on standard error every argument after the program that begins with "--" and is neither
// the runtime's option nor the headless layer's (the values of known options are skipped).
void WarnUnknownOptions(const std::vector<std::u16string>& arguments);
// True when the title folder the command line named is a folder (or none was named); otherwise
// records the start-up failure.
bool CheckTitleFolder();

// Registers the window class (style CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, icons 107 and 108,
// background COLOR_WINDOW + 1, the class name of string 109).
bool RegisterWindowClass(HINSTANCE instance);
// Creates the window from the record (already run through AdjustWindowRectEx), shows it; null
// when no window was made.
HWND CreateMainWindow(const AppWindowRecord& record, int32_t showCommand);
LRESULT WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Fills string resources 103 and 109 and loads them into the title and class-name buffers.
void LoadNames();
// The window title (string 103) and class name (string 109) as loaded.
const zk_wchar* GetWindowTitle();
const zk_wchar* GetWindowClassName();
// The hit-test code of the last left press on the frame (0 when none).
WPARAM GetFramePressHitCode();

}  // namespace AppEntry
