/* Compiled as C: the public header must stay usable from C. */
#include "engine/include/nymcomm.h"

int nym_c_header_handle_is_int(void) { return (int)sizeof(int32_t) == 4 && sizeof(NymUploadResult) == 12; }
