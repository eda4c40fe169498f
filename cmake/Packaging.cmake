# Debian packages from a Release build: `cpack -G DEB` makes `tallyline` (the "app"
# component: the calculator, its desktop metadata, icons and manual page) and
# `libtallyline-dev` (the "dev" component: headers, static library, CMake package, pkg-config
# file). With BUILD_SHARED_LIBS the shared library itself is the runtime package named after
# its SONAME, libtallyline-core<major>.<minor> (the "lib" component), which the other two depend on. Each
# package carries the licence as its copyright file and a Debian changelog.
# scripts/build-packages.sh builds them with the distribution's flags, reproducibly.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/PackagerSettings.cmake)
# The maintainer goes into the changelogs as well as into the packages.
set(TALLYLINE_PACKAGE_MAINTAINER "${tallyline_maintainer}")
# The copyright file's Source field, on a line of its own after Upstream-Name, when there is a
# home page.
if(TALLYLINE_HOMEPAGE_URL STREQUAL "")
  set(TALLYLINE_COPYRIGHT_SOURCE "")
else()
  set(TALLYLINE_COPYRIGHT_SOURCE "\nSource: ${TALLYLINE_HOMEPAGE_URL}")
endif()

# The copyright file and the gzipped changelog, once for each package.
set(tallyline_components app dev)
set(tallyline_packages tallyline libtallyline-dev)
# libtallyline_core.so.0.3 is libtallyline-core0.3.
set(tallyline_runtime_package libtallyline-core${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
if(BUILD_SHARED_LIBS)
  list(APPEND tallyline_components lib)
  list(APPEND tallyline_packages ${tallyline_runtime_package})
endif()
foreach(component package IN ZIP_LISTS tallyline_components tallyline_packages)
  set(doc_dir ${PROJECT_BINARY_DIR}/doc/${package})
  set(PACKAGE ${package})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${doc_dir}/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${doc_dir}/changelog.Debian @ONLY)
  add_custom_command(OUTPUT ${doc_dir}/changelog.Debian.gz
    COMMAND gzip -9nkf ${doc_dir}/changelog.Debian
    DEPENDS ${doc_dir}/changelog.Debian)
  add_custom_target(changelog_${component} ALL DEPENDS ${doc_dir}/changelog.Debian.gz)
  # Part of the packages only: cmake --install, which installs every component but those
  # excluded from all, leaves them out; CPack installs them with their component.
  install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component}
          EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallyline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${tallyline_maintainer}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as dh_strip strips, by cmake/StripPackaged.cmake: CPack's own stripping keeps the
# .comment section and leaves static libraries alone.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripPackaged.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${tallyline_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack falls back on the project's home page, which is not set.
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TALLYLINE_HOMEPAGE_URL}")
# CPack writes no Multi-Arch field of its own; it writes the Source field's value as it is, so
# the field follows it on a line of its own. The library's packages are co-installable across
# architectures (everything in them is under the architecture's library folder or the same for
# each); the calculator is not.
set(tallyline_multiarch_same "tallyline\nMulti-Arch: same")

# On 32-bit x86 the core is built for SSE2 arithmetic (cmake/ExactDoubles.cmake), which the
# architecture's baseline does not promise: every package of such a build says so.
set(tallyline_processor_note "")
if(TALLYLINE_X86_32)
  set(tallyline_processor_note "\n.\nOn 32-bit x86 it needs a processor with SSE2 (Pentium 4, Athlon 64 or\nlater): its arithmetic gives every result the same digits as on x86-64.")
endif()

set(CPACK_DEBIAN_APP_PACKAGE_NAME tallyline)
set(CPACK_DEBIAN_APP_PACKAGE_SECTION math)
# The first line is the synopsis; CPack indents the lines after it.
set(CPACK_COMPONENT_APP_DESCRIPTION "small, exact desktop calculator
Tallyline is a one-window calculator: type an expression on the input line,
press Enter, and read its value, or Error!, on the line below. Every result
is exactly what IEEE double precision gives, written with the shortest digits
that read back to the same number.${tallyline_processor_note}")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libtallyline-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SOURCE "${tallyline_multiarch_same}")
set(CPACK_COMPONENT_DEV_DESCRIPTION "calculator core of Tallyline as a C++20 library
The core of the Tallyline calculator, for C++20 programs: a dynamically typed
Value; SymbolEngine, a generic scanner that cuts a text into tokens with
symbol lists of its owner's and resolves brackets level by level; and
MathPlugin, which evaluates arithmetic expressions. It comes with a CMake
package (Tallyline::core) and a pkg-config file (tallyline).${tallyline_processor_note}")

if(BUILD_SHARED_LIBS)
  set(tallyline_exact_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  set(CPACK_DEBIAN_LIB_PACKAGE_NAME ${tallyline_runtime_package})
  set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_LIB_PACKAGE_SOURCE "${tallyline_multiarch_same}")
  # The runtime package's control files, as debhelper makes them for a library: the shlibs
  # and symbols files, by which dpkg-shlibdeps writes the dependencies of programs built on
  # it, and dpkg's ldconfig trigger, which refreshes the dynamic linker's cache once per run
  # instead of maintainer scripts that call ldconfig. CPack would write those scripts for any
  # library it looks at (with its shlibs file or dpkg-shlibdeps on), so it looks at none in
  # this package: cmake/PackageTime.cmake writes the symbols file and the package's
  # dependencies at cpack time, from the library built.
  # Every symbol of libtallyline_core.so.0.3 is there since 0.3: the SONAME changes with the
  # minor version, and scripts/check-exports.sh holds the exported symbols to
  # tests/library/exported-symbols.txt.
  set(tallyline_lib_control ${PROJECT_BINARY_DIR}/lib-control)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/lib.triggers ${tallyline_lib_control}/triggers
                 COPYONLY)
  file(WRITE ${tallyline_lib_control}/shlibs
       "libtallyline_core ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR} ${tallyline_runtime_package} (>= ${PROJECT_VERSION})\n")
  set(CPACK_DEBIAN_LIB_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
  set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA
      ${tallyline_lib_control}/shlibs ${tallyline_lib_control}/symbols ${tallyline_lib_control}/triggers)
  set(TALLYLINE_LIB_CONTROL ${tallyline_lib_control})
  set(TALLYLINE_RUNTIME_PACKAGE ${tallyline_runtime_package})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/PackageTime.cmake.in
                 ${PROJECT_BINARY_DIR}/CPackPackageTime.cmake.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CPackPackageTime.cmake
       INPUT ${PROJECT_BINARY_DIR}/CPackPackageTime.cmake.in)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackPackageTime.cmake)
  set(CPACK_COMPONENT_LIB_DESCRIPTION "calculator core of Tallyline, shared library
The core of the Tallyline calculator as a shared C++20 library: a
dynamically typed Value, the generic symbol scanner SymbolEngine and
MathPlugin, which evaluates arithmetic expressions. This package holds the
library that programs built on it need at run time.${tallyline_processor_note}")
  # dpkg-shlibdeps finds the library for the calculator in the build folder; the dependency
  # on its package is written here, since it is built in the same run.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "${tallyline_runtime_package} (= ${tallyline_exact_version})")
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${tallyline_runtime_package} (= ${tallyline_exact_version})")
endif()

include(CPack)
