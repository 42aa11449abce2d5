include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Qor)
set(language_dir ${CMAKE_INSTALL_DATADIR}/qor)

install(TARGETS qor EXPORT QorTargets)
install(DIRECTORY include/qor TYPE INCLUDE)
install(DIRECTORY lang/ DESTINATION ${language_dir})

configure_package_config_file(cmake/QorConfig.cmake.in QorConfig.cmake
    INSTALL_DESTINATION ${package_dir} PATH_VARS language_dir NO_CHECK_REQUIRED_COMPONENTS_MACRO)
write_basic_package_version_file(QorConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT QorTargets NAMESPACE Qor:: DESTINATION ${package_dir})
install(FILES ${PROJECT_BINARY_DIR}/QorConfig.cmake ${PROJECT_BINARY_DIR}/QorConfigVersion.cmake
    DESTINATION ${package_dir})

# What the package tells a host's project, for the examples in this one.
set(Qor_LANGUAGE_DIR ${PROJECT_SOURCE_DIR}/lang/)
