# cmake --install: libshowroom.so with its public headers, the built-in content and bundles, the Java glue
# jar and the CMake package `showroom` (find_package(showroom CONFIG REQUIRED), showroom::showroom).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SHOWROOM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/showroom)
set(SHOWROOM_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/showroom)

# Consumers include "showroom/module/ShowroomModule.h", "platform/gfx/gles/GlesDevice.h", ... from here;
# the headers use GLM and nlohmann-json, which the package finds for them.
target_include_directories(showroom INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(showroom INTERFACE $<INSTALL_INTERFACE:glm::glm> $<INSTALL_INTERFACE:nlohmann_json::nlohmann_json>)

install(TARGETS showroom EXPORT showroomTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/showroom
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h"
  PATTERN "fuzz" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${SHOWROOM_INSTALL_DATADIR}/content)
# The loader reads <location>/<platform folder>/<file>; on the desktop the platform folder is "Windows"
# (LoaderOuterController::getPlatform), so file://<prefix>/share/showroom/bundles/ is a bundle location.
if(TARGET demo_bundles)
  if(NOT IS_ABSOLUTE "${SHOWROOM_BUNDLE_DIR}" OR SHOWROOM_BUNDLE_DIR STREQUAL "/")
    message(FATAL_ERROR "SHOWROOM_BUNDLE_DIR must name the build's bundle folder, not '${SHOWROOM_BUNDLE_DIR}'")
  endif()
  install(DIRECTORY ${SHOWROOM_BUNDLE_DIR}/ DESTINATION ${SHOWROOM_INSTALL_DATADIR}/bundles/Windows
    FILES_MATCHING PATTERN "*.ab")
endif()
install_jar(showroom_java_glue DESTINATION ${SHOWROOM_INSTALL_DATADIR}/java)

install(EXPORT showroomTargets NAMESPACE showroom:: DESTINATION ${SHOWROOM_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/showroomConfig.cmake.in
  ${PROJECT_BINARY_DIR}/showroomConfig.cmake
  INSTALL_DESTINATION ${SHOWROOM_INSTALL_CMAKEDIR}
  PATH_VARS SHOWROOM_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/showroomConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/showroomConfig.cmake ${PROJECT_BINARY_DIR}/showroomConfigVersion.cmake
  DESTINATION ${SHOWROOM_INSTALL_CMAKEDIR})
