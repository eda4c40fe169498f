# Installs the core as a library others build on: the public headers under
# include/tallyline/, the library, a CMake package (find_package(Tallyline) gives
# Tallyline::core) and a pkg-config file. All of it belongs to the "dev" component but a shared
# library itself, which is the "lib" component (the runtime package).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# A shared core installed into a prefix of its own is found by the programs installed with it,
# wherever that prefix is moved: they look for it relative to their own folder. In a system
# folder (the packages' /usr) the dynamic linker finds it without help.
if(BUILD_SHARED_LIBS AND NOT DEFINED CMAKE_INSTALL_RPATH)
  list(FIND CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" tallyline_system_libdir)
  if(tallyline_system_libdir EQUAL -1)
    file(RELATIVE_PATH tallyline_bin_to_lib "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(CMAKE_INSTALL_RPATH "$ORIGIN/${tallyline_bin_to_lib}")
  endif()
endif()

# The public headers and every header they include; nothing else is part of the contract.
set(tallyline_public_headers
  values/Value.h
  values/ValueFault.h
  engine/SymbolEngine.h
  plugin/MathPlugin.h)
foreach(header IN LISTS tallyline_public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/include/tallyline/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tallyline/${folder} COMPONENT dev)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/include/tallyline/Version.h
              ${PROJECT_BINARY_DIR}/include/tallyline/Export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tallyline COMPONENT dev)

install(TARGETS tallyline_core EXPORT TallylineTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev)

set(tallyline_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tallyline)
install(EXPORT TallylineTargets NAMESPACE Tallyline:: DESTINATION ${tallyline_cmake_dir}
        COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TallylineConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TallylineConfig.cmake INSTALL_DESTINATION ${tallyline_cmake_dir})
# 0.x releases are compatible within the same minor version only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TallylineConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TallylineConfig.cmake
              ${PROJECT_BINARY_DIR}/TallylineConfigVersion.cmake
        DESTINATION ${tallyline_cmake_dir} COMPONENT dev)

# Written when installing, so that it names the prefix actually installed into (cmake --install
# --prefix, or the package's /usr).
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(version \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/tallyline.pc.in\"
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/tallyline.pc\" @ONLY)
  " COMPONENT dev)
