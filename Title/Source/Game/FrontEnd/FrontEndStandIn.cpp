#include "Title/Source/Game/FrontEnd/FrontEndStandIn.h"
