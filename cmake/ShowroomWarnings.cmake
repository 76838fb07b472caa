# Warning flags shared by every target of the project.
add_library(showroom_warnings INTERFACE)
target_compile_options(showroom_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(SHOWROOM_WERROR)
  target_compile_options(showroom_warnings INTERFACE -Werror)
endif()
# GCC 12 reports std::variant members as "maybe uninitialized" in optimised builds (a known false
# positive); keep the warning visible but not fatal.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(showroom_warnings INTERFACE -Wno-error=maybe-uninitialized)
endif()
