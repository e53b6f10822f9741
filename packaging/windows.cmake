# What a Windows user unpacks or installs: the program with Qt's libraries, the two plugins it
# loads and the compiler's runtime next to it. Qt's deployment tool is not part of a cross-built
# Qt, so each of them is installed by name.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsIntegrationPlugin LIBRARY DESTINATION platforms)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::QWindowsVistaStylePlugin LIBRARY DESTINATION styles)
set(deployed
    $<TARGET_FILE_NAME:Qt6::Core> $<TARGET_FILE_NAME:Qt6::Gui> $<TARGET_FILE_NAME:Qt6::Widgets>
    platforms/$<TARGET_FILE_NAME:Qt6::QWindowsIntegrationPlugin>
    styles/$<TARGET_FILE_NAME:Qt6::QWindowsVistaStylePlugin>)

# Qt's German texts, which the program loads from Qt's translations folder: for a QtCore DLL
# that sits beside the program, Qt takes the program's folder as its prefix.
install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_de.qm DESTINATION translations)

# The C++ runtime the compiler links the program and Qt against.
include(${PROJECT_SOURCE_DIR}/cmake/mingw-runtime.cmake)
quendrel_mingw_runtime_paths(runtime_paths)
install(PROGRAMS ${runtime_paths} DESTINATION .)
list(APPEND deployed ${QUENDREL_MINGW_RUNTIME})
# The licence notes are read from the packages of two of them.
set(gcc_runtime ${runtime_paths})
list(FILTER gcc_runtime INCLUDE REGEX "/libstdc\\+\\+-6\\.dll$")
set(winpthreads ${runtime_paths})
list(FILTER winpthreads INCLUDE REGEX "/libwinpthread-1\\.dll$")

# Only the program's own target is stripped by CMake; what is copied in beside it is stripped
# here. A DLL's exports live in its export table, which stripping leaves alone.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(file ${deployed})
            execute_process(COMMAND \"${CMAKE_STRIP}\"
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

# The licences of everything the zip and the installer carry, in a folder beside the program,
# written from the Debian packages that the libraries come from.
if(NOT EXISTS ${QT6_INSTALL_PREFIX}/debian-source)
    message(FATAL_ERROR "${QT6_INSTALL_PREFIX} does not say which Debian source it was built from "
                        "(scripts/build-qt-mingw writes that)")
endif()
file(STRINGS ${QT6_INSTALL_PREFIX}/debian-source qt_debian_source LIMIT_COUNT 1)
set(licenses ${CMAKE_CURRENT_BINARY_DIR}/licenses)
set(license_files)
foreach(name Quendrel LGPL-3.0 GPL-3.0 GCC-runtime-library-exception winpthreads Qt Qt-copyright)
    list(APPEND license_files ${licenses}/${name}.txt)
endforeach()
add_custom_command(OUTPUT ${license_files}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${licenses}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows-licenses.sh ${licenses} ${PROJECT_SOURCE_DIR}/LICENSE
            ${Qt6_VERSION} ${qt_debian_source} ${gcc_runtime} ${winpthreads}
    DEPENDS windows-licenses.sh ${PROJECT_SOURCE_DIR}/LICENSE ${QT6_INSTALL_PREFIX}/debian-source
    VERBATIM)
add_custom_target(windows_licenses ALL DEPENDS ${license_files})
install(FILES ${license_files} DESTINATION licenses)

set(CPACK_PACKAGE_FILE_NAME Quendrel-${PROJECT_VERSION}-win64)
# Without a code-signing certificate, each package's SHA-256 is what a user can check; it is
# printed once the packages have their final bytes (CMakeLists.txt).
set(CPACK_PACKAGE_CHECKSUM SHA256)

# The installer, when NSIS is at hand, from the project's own script (nsis/NSIS.template.in),
# which CPack fills in with every file of the staged install.
find_program(MAKENSIS_EXECUTABLE makensis)
set(windows_generators ZIP)
if(MAKENSIS_EXECUTABLE)
    list(APPEND windows_generators NSIS)
    configure_file(makensis.in makensis @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)
    set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_BINARY_DIR}/makensis)
endif()
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/nsis)
# A 64-bit installer for the 64-bit program: it writes to the 64-bit registry and Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/icons/quendrel.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/icons/quendrel.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${QUENDREL_HOMEPAGE})
