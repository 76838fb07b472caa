# Warning flags shared by every target of the project.
add_library(showroom_warnings INTERFACE)
target_compile_options(showroom_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(SHOWROOM_WERROR)
  target_compile_options(showroom_warnings INTERFACE -Werror)
endif()
