#include "tools/nymctl/failure.h"

#include <cstdarg>
#include <cstdio>

namespace nym::ctl {

int Fail(int code, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("nymctl: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    return code;
}

}  // namespace nym::ctl
