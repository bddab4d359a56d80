# Project-wide warning flags, applied through nym_warnings().
add_library(nym_warnings INTERFACE)
target_compile_options(nym_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(NYM_WERROR)
  target_compile_options(nym_warnings INTERFACE -Werror)
endif()
