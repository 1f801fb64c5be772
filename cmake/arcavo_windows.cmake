# The root project built for Windows (scripts/build-windows), against the
# static libraries scripts/windows-deps makes.

# Static libcrypto calls advapi32 (CryptGenRandom, the event log) and user32
# (MessageBoxW); CMake's FindOpenSSL adds only ws2_32 and crypt32 after it.
set_property(TARGET OpenSSL::Crypto APPEND PROPERTY INTERFACE_LINK_LIBRARIES advapi32 user32)
