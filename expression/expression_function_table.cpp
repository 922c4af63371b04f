// The 60 functions of the evaluator in function-number order, with the type letter of each argument
// ("C" text, "N" number, "D" date, "L" logical, '?' any type). The number of letters must equal the
// argument count that the shared block's `function_types` gives the function; the evaluator refuses
// a call where they differ.
#include "expression/expression_functions.h"

namespace kv::expr {

const std::array<FunctionEntry, kFunctionCount + 1> kFunctionTable = {{
    {"", "", nullptr},
    {"ASC", "C", Asc},  // 1
    {"AT", "CC", At},
    {"LEN", "C", Len},
    {"LOWER", "C", Lower},
    {"SPACE", "N", Space},  // 5
    {"TRIM", "C", Trim},
    {"UPPER", "C", Upper},
    {"VAL", "C", Val},
    {"CHR", "N", Chr},
    {"SUBSTR", "CN", Substr2},  // 10
    {"SUBSTR", "CNN", Substr3},
    {"BOF", "", Bof},
    {"DELETED", "", Deleted},
    {"EOF", "", Eof},
    {"RECNO", "", RecNo},  // 15
    {"CDOW", "D", CDow},
    {"CMONTH", "D", CMonth},
    {"DATE", "", Date},
    {"DAY", "D", Day},
    {"DOW", "D", Dow},  // 20
    {"DTOC", "D", DToC},
    {"MONTH", "D", Month},
    {"YEAR", "D", Year},
    {"CTOD", "C", CToD},
    {"EXP", "N", Exp},  // 25
    {"INT", "N", Int},
    {"LOG", "N", Log},
    {"ROUND", "NN", Round},
    {"SQRT", "N", Sqrt},
    {"DBF", "", Dbf},  // 30
    {"FIELD", "N", Field},
    {"IF", "L??", If},
    {"TIME", "", Time},
    {"ABS", "N", Abs},
    {"MOD", "NN", Mod},  // 35
    {"RAND", "", Rand},
    {"WORD", "CN", Word},
    {"ZBLANK", "N", ZBlank},
    {"W_UPPER", "C", WUpper},
    {"F_UPPER", "C", FUpper},  // 40
    {"REPLICATE", "CN", Replicate},
    {"ISBLANK", "C", IsBlank},
    {"INVERT", "?", Invert},
    {"STR", "N", Str1},
    {"STR", "NN", Str2},  // 45
    {"STR", "NNN", Str3},
    {"IIF", "L??", If},
    {"ISALPHA", "C", IsAlpha},
    {"ISLOWER", "C", IsLower},
    {"ISUPPER", "C", IsUpper},  // 50
    {"LEFT", "CN", Left},
    {"LTRIM", "C", LTrim},
    {"MAX", "NN", Max},
    {"MIN", "NN", Min},
    {"RECCOUNT", "", RecCount},  // 55
    {"RECSIZE", "", RecSize},
    {"RIGHT", "CN", Right},
    {"RTRIM", "C", Trim},
    {"STUFF", "CNNC", Stuff},
    {"CDATE", "D", CDate},  // 60
}};

}  // namespace kv::expr
