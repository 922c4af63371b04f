// Compiled against the include root of kv_kvmain by the test LayerRoots.AProgramCannotSeeAnother:
// the export program's folder is not there, so this include fails to build.
#include "export/record_walk.h"
