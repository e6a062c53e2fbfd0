# Our own code builds with these warnings and keeps them at zero.
function(pelorin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
