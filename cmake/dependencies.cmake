# Libraries found on the machine (installed from Debian's packages, never copied in).
if(CMAKE_CROSSCOMPILING AND WIN32)
  # nlohmann-json is header-only; /usr/include must not join the cross include path
  # (glibc's headers would shadow mingw's), so expose only its own folder.
  set(MOORHAVEN_NLOHMANN_DIR "${CMAKE_BINARY_DIR}/nlohmann-include")
  file(MAKE_DIRECTORY "${MOORHAVEN_NLOHMANN_DIR}")
  file(CREATE_LINK /usr/include/nlohmann "${MOORHAVEN_NLOHMANN_DIR}/nlohmann" SYMBOLIC)
  add_library(moorhaven_json INTERFACE)
  target_include_directories(moorhaven_json SYSTEM INTERFACE "${MOORHAVEN_NLOHMANN_DIR}")
else()
  find_package(nlohmann_json 3 REQUIRED)
  add_library(moorhaven_json INTERFACE)
  target_link_libraries(moorhaven_json INTERFACE nlohmann_json::nlohmann_json)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(IDN2 REQUIRED IMPORTED_TARGET libidn2)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
endif()
