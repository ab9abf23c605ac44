# Our own code builds warning-free at -Wall -Wextra; third-party headers are included as system headers.
function(atelier_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# Every .cpp below DIR (recursively), so adding a file never needs a CMake edit.
function(atelier_sources out dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${files} PARENT_SCOPE)
endfunction()
