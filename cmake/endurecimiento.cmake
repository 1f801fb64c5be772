# Compiler and linker flags for every target of this project: warnings as
# errors, and the hardening a shipped binary gets. Third-party headers come
# in through imported targets, which CMake marks SYSTEM, so their warnings
# never stop the build.
include(CheckPIESupported)
check_pie_supported()

option(ARCAVO_WERROR "Treat compiler warnings in our code as errors" ON)
# Comma-separated -fsanitize list (for instance address,undefined), or empty.
set(ARCAVO_SANITIZE "" CACHE STRING "Sanitizers to build every target with")

add_compile_options(-Wall -Wextra)
if(ARCAVO_WERROR)
  add_compile_options(-Werror)
endif()

if(WIN32)
  # PE images: address randomisation (64-bit too) and no executable data.
  # mingw-w64's stack protector and fortified calls need libssp as a DLL of
  # its own, which the one-file bundle does not carry.
  add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
else()
  add_compile_options(-fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()

if(ARCAVO_SANITIZE)
  add_compile_options(-fsanitize=${ARCAVO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ARCAVO_SANITIZE})
elseif(NOT WIN32)
  # Fortified libc calls need optimisation, and the sanitizers check the
  # same calls themselves.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
