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

# The C++ runtime the compiler links the program and Qt against, wherever this compiler keeps it.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${runtime}")
    endif()
    install(PROGRAMS ${runtime_path} DESTINATION .)
    list(APPEND deployed ${runtime})
endforeach()

# Only the program's own target is stripped by CMake; what is copied in beside it is stripped
# here. A DLL's exports live in its export table, which stripping leaves alone.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(file ${deployed})
            execute_process(COMMAND \"${CMAKE_STRIP}\"
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

set(CPACK_PACKAGE_FILE_NAME Quendrel-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quendrel)
set(CPACK_PACKAGE_EXECUTABLES quendrel Quendrel)

# The installer, when NSIS is at hand: a Start-menu entry and an uninstaller.
find_program(MAKENSIS_EXECUTABLE makensis)
set(windows_generators ZIP)
if(MAKENSIS_EXECUTABLE)
    list(APPEND windows_generators NSIS)
    configure_file(makensis.in makensis @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)
    set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_BINARY_DIR}/makensis)
endif()
# A 64-bit installer for the 64-bit program: it writes to the 64-bit registry and Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quendrel)
set(CPACK_NSIS_PACKAGE_NAME Quendrel)
set(CPACK_NSIS_DISPLAY_NAME Quendrel)
set(CPACK_NSIS_INSTALLED_ICON_NAME quendrel.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/icons/quendrel.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/icons/quendrel.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${QUENDREL_HOMEPAGE})
