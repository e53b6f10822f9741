# Run by CPack after it made its packages, so that two builds of one commit give the same bytes
# whatever file system their build folders lie on and whoever runs them. With SOURCE_DATE_EPOCH
# set, every entry takes its time.

# Sets every file and folder below folder to SOURCE_DATE_EPOCH's time.
function(set_times folder)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        execute_process(
            COMMAND find . -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
            WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
endfunction()

# CPack's zip takes its entries in the order the file system lists them and records the builder's
# user id: the zip is written anew from the staged folder, sorted, without extra fields.
function(rewrite_zip package)
    find_program(ZIP_EXECUTABLE zip REQUIRED)
    cmake_path(GET CPACK_TEMPORARY_DIRECTORY PARENT_PATH stage)
    set_times("${CPACK_TEMPORARY_DIRECTORY}")
    file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${stage}"
         "${CPACK_TEMPORARY_DIRECTORY}/*")
    list(SORT entries)
    string(JOIN "\n" listing ${entries})
    file(WRITE "${CPACK_TEMPORARY_DIRECTORY}.entries" "${listing}\n")
    file(REMOVE "${package}")
    # -X: no extra fields (user ids, Unix times); -D: no folder entries; -@: names from input.
    execute_process(
        COMMAND ${ZIP_EXECUTABLE} -q -9 -X -D -@ "${package}"
        INPUT_FILE "${CPACK_TEMPORARY_DIRECTORY}.entries"
        WORKING_DIRECTORY "${stage}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# CPack counts the folders' sizes on the build's file system into Installed-Size; the package is
# built anew by dpkg-deb with the size as Debian counts it: each file in KiB, rounded up, and one
# for every other entry.
function(rewrite_deb package)
    find_program(DPKG_DEB_EXECUTABLE dpkg-deb REQUIRED)
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND ${DPKG_DEB_EXECUTABLE} --raw-extract "${package}" "${tree}"
        COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
    set(kib 0)
    foreach(entry IN LISTS entries)
        if(entry MATCHES "/DEBIAN(/|$)")
            continue()
        elseif(IS_DIRECTORY "${entry}" OR IS_SYMLINK "${entry}")
            math(EXPR kib "${kib} + 1")
        else()
            file(SIZE "${entry}" bytes)
            math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control
           "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
    set_times("${tree}")
    execute_process(
        COMMAND ${DPKG_DEB_EXECUTABLE} --root-owner-group -Zgzip -z9 --build "${tree}" "${package}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        rewrite_zip("${package}")
    elseif(package MATCHES "\\.deb$")
        rewrite_deb("${package}")
    endif()
endforeach()
