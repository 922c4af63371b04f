// Compiled against the include root of kv_formats by the test LayerRoots.FormatsCannotSeeAScreen:
// a screen of the shared library is not there, so this include fails to build.
#include "common/screen.h"
