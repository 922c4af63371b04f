// Compiled against the include root of kv_kvmain by the test LayerRoots.AProgramSeesTheLayersBelow:
// its own headers, the shared library, the client module and the expression language are there.
#include "client/far_memory.h"
#include "common/screen.h"
#include "expression/expression_compiler.h"
#include "kvmain/current_database.h"
