# tallyline_warnings(TARGET): the warnings every target of this project is built with, errors
# when TALLYLINE_WERROR is on. Set per target, so that a parent project's own targets keep
# its own flags.
function(tallyline_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast)
  if(TALLYLINE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
