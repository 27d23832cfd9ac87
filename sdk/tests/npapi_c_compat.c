/* The NPAPI headers compile as C: a plug-in written in C includes them unchanged. */
#include "mv/sdk/npapi_funcs.h"

/* Fills a variant through the helper macros, so the C++ test can read what C wrote. */
int mv_npapi_c_fill_variants(NPVariant* out, int count) {
    if (count < 3) return 0;
    STRINGZ_TO_NPVARIANT("abc", out[0]);
    BOOLEAN_TO_NPVARIANT(5, out[1]);
    NULL_TO_NPVARIANT(out[2]);
    return (int)(sizeof(NPNetscapeFuncs) - offsetof(NPNetscapeFuncs, geturl)) / (int)sizeof(void*);
}
