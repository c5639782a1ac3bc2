// The game executable: everything happens in the application library's entry.
#include "Title/Source/App/AppEntry.h"

int main(int argc, char** argv) { return GreyvaultMain(argc, argv); }
