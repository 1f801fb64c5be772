# The reference Argon2 library (Debian's libargon2-dev, or the static build
# that scripts/windows-deps puts under the Windows prefix), as Argon2::Argon2.
# The cross build's find roots do not reach that prefix: scripts/build-windows
# gives ARGON2_INCLUDE_DIR and ARGON2_LIBRARY.
find_path(ARGON2_INCLUDE_DIR argon2.h)
find_library(ARGON2_LIBRARY NAMES argon2 libargon2)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Argon2 REQUIRED_VARS ARGON2_LIBRARY ARGON2_INCLUDE_DIR)

if(Argon2_FOUND AND NOT TARGET Argon2::Argon2)
  add_library(Argon2::Argon2 UNKNOWN IMPORTED)
  set_target_properties(Argon2::Argon2 PROPERTIES
    IMPORTED_LOCATION "${ARGON2_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${ARGON2_INCLUDE_DIR}")
  if(WIN32)
    # The static Windows build runs its lanes on threads.
    find_package(Threads REQUIRED)
    set_property(TARGET Argon2::Argon2 APPEND PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads)
  endif()
endif()
mark_as_advanced(ARGON2_INCLUDE_DIR ARGON2_LIBRARY)
