// Compiled against the include root of kv_formats by the test LayerRoots.FormatsSeeTheirOwnHeaders:
// the codecs' own headers and the screen-free conversion routines are there.
#include "common/date_number.h"
#include "common/text_utils.h"
#include "formats/text_lines.h"
