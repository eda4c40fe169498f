# The instrumented builds. They apply to every target of this project (its tests included),
# never to a parent project's.
if(TALLYLINE_FUZZ)
  # Everything is instrumented for coverage and checked by the sanitizers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TALLYLINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(TALLYLINE_TSAN)
  if(TALLYLINE_SANITIZE OR TALLYLINE_FUZZ)
    message(FATAL_ERROR "TALLYLINE_TSAN cannot be combined with TALLYLINE_SANITIZE or TALLYLINE_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
