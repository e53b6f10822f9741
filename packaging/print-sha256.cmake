# Run by CPack after each package is made: prints its SHA-256, with which a user can check a
# download, as the packages are not signed. CPack writes the same sum beside each package.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(SHA256 ${package} sum)
    get_filename_component(name ${package} NAME)
    message(STATUS "SHA-256 ${sum}  ${name}")
endforeach()
