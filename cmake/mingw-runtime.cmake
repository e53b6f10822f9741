include_guard(GLOBAL)

# The C++ runtime DLLs that MinGW-w64 links the program and Qt against.
set(QUENDREL_MINGW_RUNTIME libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)

# Sets OUT to the full paths of the runtime DLLs, wherever this compiler keeps them.
function(quendrel_mingw_runtime_paths out)
    set(paths)
    foreach(runtime IN LISTS QUENDREL_MINGW_RUNTIME)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
            OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${runtime}")
        endif()
        list(APPEND paths ${runtime_path})
    endforeach()
    set(${out} ${paths} PARENT_SCOPE)
endfunction()
