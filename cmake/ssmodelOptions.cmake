# Compiler settings shared by every target of the project.

if(SSMODEL_SANITIZE)
  set(SSMODEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${SSMODEL_SANITIZER_FLAGS})
  add_link_options(${SSMODEL_SANITIZER_FLAGS})
endif()

# Warnings every target of ours is kept clean of.
function(ssmodel_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  endif()
endfunction()
