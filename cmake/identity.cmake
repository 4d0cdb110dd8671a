# The product's identity: the names and the version that the executable's version
# block, AppContext, the desktop entry, the AppStream metainfo, the .deb and the
# Windows installer all carry. The version is the project's (the root project() call);
# everything else is set here and nowhere else.
set(MOORHAVEN_PRODUCT_NAME "Moorhaven")
# Names the profile folder, the desktop entry, the icons and the AppStream component.
set(MOORHAVEN_IDENTIFIER "com.lanternfield.moorhaven.desktop")
set(MOORHAVEN_PACKAGE_NAME "moorhaven-desktop")
set(MOORHAVEN_PUBLISHER "Lanternfield")
# The .deb's maintainer address.
set(MOORHAVEN_CONTACT "desktop@moorhaven.example")
# The main executable's name as the configuration records it; the files are
# Moorhaven.exe on Windows and moorhaven (lower case, as commands are) on Linux.
set(MOORHAVEN_MAIN_BINARY_NAME "Moorhaven")
set(MOORHAVEN_LINUX_EXECUTABLE "moorhaven")
set(MOORHAVEN_SUMMARY "Desktop client of the Moorhaven community")
set(MOORHAVEN_DESCRIPTION
    "Moorhaven in a window of its own: the community's site with the member kept signed in from run to run. Addresses of other sites open in the default browser.")
set(MOORHAVEN_VERSION "${PROJECT_VERSION}")
set(MOORHAVEN_RELEASE_DATE "2026-12-17")

# One C header for the C++ code and for the Windows resource compiler alike.
set(MOORHAVEN_IDENTITY_DIR "${CMAKE_BINARY_DIR}/identity")
configure_file("${CMAKE_CURRENT_LIST_DIR}/product_identity.h.in"
               "${MOORHAVEN_IDENTITY_DIR}/product_identity.h" @ONLY)
add_library(moorhaven_identity INTERFACE)
target_include_directories(moorhaven_identity INTERFACE "${MOORHAVEN_IDENTITY_DIR}")
