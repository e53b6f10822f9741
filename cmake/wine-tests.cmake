# A Windows build runs its tests under wine (tests/windows/wine-run), which finds Qt's libraries
# and the compiler's runtime in the folders named here.
find_package(Qt6 REQUIRED COMPONENTS Core)
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(dll_folders ${qt_core_dll} DIRECTORY)
foreach(runtime libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    get_filename_component(runtime_folder ${runtime_path} DIRECTORY)
    list(APPEND dll_folders ${runtime_folder})
endforeach()
list(REMOVE_DUPLICATES dll_folders)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine-run ${dll_folders} --)
