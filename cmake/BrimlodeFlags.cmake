# Warnings and hardening for every target of the project.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-Wall -Wextra -Wpedantic -fstack-protector-strong)
if(BRIMLODE_WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
# _FORTIFY_SOURCE needs optimisation; debug builds leave it out.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
# Debug builds carry the diagnostic logger; release builds print nothing.
add_compile_definitions($<$<CONFIG:Debug>:BRIMLODE_DEBUG_LOG=1>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
