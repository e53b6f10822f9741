# The release date of version.cmake (YYYY-MM-DD) in the forms the packaging needs.

# Sets out to the release date as RFC 5322 wants it in a Debian changelog's trailer line.
function(quendrel_release_date_rfc5322 out)
    string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" valid
           "${QUENDREL_RELEASE_DATE}")
    if(NOT valid)
        message(FATAL_ERROR "QUENDREL_RELEASE_DATE is not YYYY-MM-DD: ${QUENDREL_RELEASE_DATE}")
    endif()
    # Days since 1970-01-01 in the proleptic Gregorian calendar, the year counted from March.
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    math(EXPR year "${CMAKE_MATCH_1} - (14 - ${month}) / 12")
    math(EXPR month_from_march "(${month} + 9) % 12")
    math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
    math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${day_of_year} - 719468")
    # string(TIMESTAMP) formats SOURCE_DATE_EPOCH in place of the present time.
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    math(EXPR epoch "${days} * 86400")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    string(TIMESTAMP formatted "%a, %d %b %Y %H:%M:%S +0000" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    set(${out} "${formatted}" PARENT_SCOPE)
endfunction()
