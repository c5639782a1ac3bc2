// The user's folder for the game's own files (graphics configuration, saves):
// "$XDG_CONFIG_HOME/GreyvaultII/" ("$HOME/.config/GreyvaultII/" when XDG_CONFIG_HOME is unset),
// created with mode 0700 when missing. When neither variable names an absolute folder, or the
// folder cannot be made, the answer is false with an empty path, so callers fail rather than
// write somewhere else.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

// The folder with a trailing "/".
bool GetUserFolder(ZKTX::ZKWString& out);
// GetUserFolder followed by "GraphicsConfig.xml".
bool GetGraphicsConfigPath(ZKTX::ZKWString& out);
// GetUserFolder followed by the name and "/", created (0700) when missing; without a name (null),
// GetUserFolder itself. False for an empty name, a name holding a "/" or "\" or being "." or "..",
// and whenever GetUserFolder fails.
bool GetUserSubFolder(ZKTX::ZKWString& out, const zk_wchar* name);
// The path GetUserSubFolder answers, with the trailing "/", worked out without making or checking
// anything, for lines that name where a file goes; false when no configuration home is set or the
// name is refused.
bool GetUserSubFolderPath(ZKTX::ZKWString& out, const zk_wchar* name);
