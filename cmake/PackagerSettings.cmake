# What the packages say about who made them and where to find more, taken from the packager's
# settings and never made up: TALLYLINE_MAINTAINER, TALLYLINE_HOMEPAGE_URL,
# TALLYLINE_BUGTRACKER_URL and TALLYLINE_SCREENSHOT_URL, CMake cache variables that are empty
# unless the packager sets them. An empty address is left out of the packages (their Homepage
# field, the copyright file's Source) and of the AppStream metadata, and configuring says which
# were left out.
#
# A .deb must name its maintainer: with TALLYLINE_MAINTAINER empty it is taken from DEBFULLNAME
# and DEBEMAIL, as Debian's own tools read them (DEBEMAIL may be "name <address>" itself), and
# without those it is a local build's placeholder, whose address is under the reserved top-level
# domain .invalid: it names no one and can reach no one, and lintian accepts its form.
#
# In script mode, `cmake [-DTALLYLINE_MAINTAINER=...] -P cmake/PackagerSettings.cmake` prints
# the maintainer so chosen, for scripts that write a debian/ folder of their own.

set(TALLYLINE_LOCAL_MAINTAINER "Local build <local-build@build.invalid>")

# tallyline_packager_maintainer(OUT): the maintainer, as above.
function(tallyline_packager_maintainer out)
  set(maintainer "${TALLYLINE_MAINTAINER}")
  if(maintainer STREQUAL "")
    set(name "$ENV{DEBFULLNAME}")
    set(email "$ENV{DEBEMAIL}")
    if(email MATCHES "^(.*[^ ]) *<([^>]+)>$")
      if(name STREQUAL "")
        set(name "${CMAKE_MATCH_1}")
      endif()
      set(email "${CMAKE_MATCH_2}")
    endif()
    if(NOT email STREQUAL "" AND NOT name STREQUAL "")
      set(maintainer "${name} <${email}>")
    elseif(NOT email STREQUAL "")
      set(maintainer "${email}")
    else()
      set(maintainer "${TALLYLINE_LOCAL_MAINTAINER}")
    endif()
  endif()
  set(${out} "${maintainer}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  tallyline_packager_maintainer(maintainer)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${maintainer}")
  return()
endif()

set(TALLYLINE_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian packages, 'name <address>'; empty: DEBFULLNAME and DEBEMAIL, or a local build's placeholder")
set(TALLYLINE_HOMEPAGE_URL "" CACHE STRING "The home page; empty: none is named")
set(TALLYLINE_BUGTRACKER_URL "" CACHE STRING "Where users report problems; empty: none is named")
set(TALLYLINE_SCREENSHOT_URL "" CACHE STRING
    "Address of a screenshot for software centres (docs/screenshot.png, published); empty: none")
set(TALLYLINE_DEVELOPER "Tallyline developers" CACHE STRING "Developer name shown by software centres")

tallyline_packager_maintainer(tallyline_maintainer)
if(tallyline_maintainer STREQUAL TALLYLINE_LOCAL_MAINTAINER)
  message(NOTICE "Packages: maintainer '${tallyline_maintainer}', a local build's: set "
                 "TALLYLINE_MAINTAINER, or DEBFULLNAME and DEBEMAIL, to name one")
endif()
set(tallyline_left_out)
foreach(setting IN ITEMS HOMEPAGE BUGTRACKER SCREENSHOT)
  if(TALLYLINE_${setting}_URL STREQUAL "")
    list(APPEND tallyline_left_out TALLYLINE_${setting}_URL)
  endif()
endforeach()
if(tallyline_left_out)
  list(JOIN tallyline_left_out ", " tallyline_left_out)
  message(NOTICE "Packages and AppStream metadata: left out, as not set: ${tallyline_left_out}")
endif()
