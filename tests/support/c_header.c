/* Compiled as C: the public header must stay usable from C. */
#include "engine/include/nymcomm.h"

int nym_c_header_handle_is_int(void) { return (int)sizeof(int32_t) == 4 && sizeof(NymUploadResult) == 12; }

/* The named values are plain C enums, usable where the functions take integers. */
int nym_c_header_names_are_c(void) {
    NymConnectState state = NYM_CONNECT_CONNECTED;
    NymFilterType type = NYM_FILTER_HIGH_PASS;
    return (int)state + (int)type + NYM_RUN_NORMAL + NYM_RESET_FULL + NYM_UPLOAD_NONE;
}
