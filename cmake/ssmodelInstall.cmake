# Install rules: headers, both libraries, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

set(SSMODEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ssmodel)

install(TARGETS ssmodel kpllocale
  EXPORT ssmodelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ssmodel)
install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ssmodel
  FILES_MATCHING PATTERN "*.h")
install(FILES kpllocale/include/kpllocale.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ssmodel)
install(EXPORT ssmodelTargets NAMESPACE ssmodel:: DESTINATION ${SSMODEL_CMAKE_DIR})

configure_package_config_file(cmake/ssmodelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ssmodelConfig.cmake
  INSTALL_DESTINATION ${SSMODEL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ssmodelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/ssmodelConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/ssmodelConfigVersion.cmake
  DESTINATION ${SSMODEL_CMAKE_DIR})

file(RELATIVE_PATH SSMODEL_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file(cmake/ssmodel.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ssmodel.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ssmodel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
