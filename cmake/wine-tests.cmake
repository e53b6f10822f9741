# A Windows build runs its tests under wine (tests/windows/wine-run), which finds Qt's libraries
# and the compiler's runtime in the folders named here.
find_package(Qt6 REQUIRED COMPONENTS Core)
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(dll_folders ${qt_core_dll} DIRECTORY)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-runtime.cmake)
quendrel_mingw_runtime_paths(runtime_paths)
foreach(runtime_path IN LISTS runtime_paths)
    get_filename_component(runtime_folder ${runtime_path} DIRECTORY)
    list(APPEND dll_folders ${runtime_folder})
endforeach()
list(REMOVE_DUPLICATES dll_folders)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine-run ${dll_folders} --)
