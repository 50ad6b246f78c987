# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUTPUT, a header holding the build's local wall-clock time as seconds from
# 1970-01-01 00:00:00 counted without a time zone. Runs at every build; the file is rewritten
# only when the value changed.
#
# With SOURCE_DATE_EPOCH set, that value is taken as it stands, i.e. shown as UTC: a build then
# gives the same program on every machine, whatever its time zone.

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(_seconds "$ENV{SOURCE_DATE_EPOCH}")
    string(LENGTH "${_seconds}" _digits)
    if(NOT _seconds MATCHES "^[0-9]+$" OR _digits GREATER 15)
        message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a whole number of seconds, not '${_seconds}'")
    endif()
    string(REGEX REPLACE "^0+([0-9])" "\\1" _seconds "${_seconds}")
else()
    # Local time fields, counted as if they were UTC.
    string(TIMESTAMP _now "%Y;%m;%d;%H;%M;%S")
    set(_fields "")
    foreach(_f IN LISTS _now)
        string(REGEX REPLACE "^0+([0-9])" "\\1" _f "${_f}")
        list(APPEND _fields ${_f})
    endforeach()
    list(GET _fields 0 _y)
    list(GET _fields 1 _m)
    list(GET _fields 2 _d)
    list(GET _fields 3 _hour)
    list(GET _fields 4 _minute)
    list(GET _fields 5 _second)
    # Days from 1970-01-01, counting years from March so that the leap day ends the year.
    if(_m LESS_EQUAL 2)
        math(EXPR _y "${_y} - 1")
        math(EXPR _m "${_m} + 9")
    else()
        math(EXPR _m "${_m} - 3")
    endif()
    math(EXPR _era "${_y} / 400")
    math(EXPR _year_of_era "${_y} - ${_era} * 400")
    math(EXPR _day_of_year "(153 * ${_m} + 2) / 5 + ${_d} - 1")
    math(EXPR _day_of_era
        "${_year_of_era} * 365 + ${_year_of_era} / 4 - ${_year_of_era} / 100 + ${_day_of_year}")
    math(EXPR _days "${_era} * 146097 + ${_day_of_era} - 719468")
    math(EXPR _seconds "${_days} * 86400 + ${_hour} * 3600 + ${_minute} * 60 + ${_second}")
endif()

set(_content "// Generated at build time.\n#pragma once\n#include <cstdint>\n\ninline constexpr int64_t kBuildWallClockSeconds = ${_seconds};\n")
set(_old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _content)
    file(WRITE "${OUTPUT}" "${_content}")
endif()
