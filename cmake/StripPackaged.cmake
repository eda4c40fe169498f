# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the files staged for the packages, before they are
# packed: strips them as dh_strip does. Programs lose their symbols and the .comment and .note
# sections, shared libraries also every symbol not needed for linking, static libraries their
# debug information and those sections (the symbols that programs link against stay); archives
# are written with zero dates and owners, so that they come out the same from every build.
find_program(strip NAMES ${CPACK_STRIP_COMMAND} strip REQUIRED)
set(sections --remove-section=.comment --remove-section=.note)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  if(file MATCHES "\\.a$")
    set(options --strip-debug ${sections} --enable-deterministic-archives)
  else()
    # ELF files only: they begin with 0x7f 'E' 'L' 'F'.
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      continue()
    endif()
    if(file MATCHES "\\.so(\\.[0-9]+)*$")
      set(options ${sections} --strip-unneeded)
    else()
      set(options ${sections})
    endif()
  endif()
  execute_process(COMMAND ${strip} ${options} "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${file}")
  endif()
endforeach()
