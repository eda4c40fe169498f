# tallyline_exact_doubles(TARGET): compiles TARGET so that every double operation is one IEEE
# double operation, rounded once, as on x86-64: on 32-bit x86 SSE2 arithmetic instead of the
# x87's wider registers (which round twice and keep an intermediate's extra range), and nowhere
# a multiply and an add fused into one operation with one rounding. The core refuses to compile
# where its arithmetic still evaluates in a wider type (values/Operations.cpp).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#if !defined(__i386__)
#error not 32-bit x86
#endif
int main() { return 0; }]] TALLYLINE_X86_32)

function(tallyline_exact_doubles target)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  if(TALLYLINE_X86_32)
    target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
  endif()
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()
