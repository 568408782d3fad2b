# The compile options every target of the project is built with, in one
# place: the language level, the warnings (errors with TELIDX_WERROR), a
# section for each function and datum (so that the programs' link keeps only
# those used) and the sanitizers (TELIDX_SANITIZE).
function(telidx_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                         $<$<BOOL:${TELIDX_WERROR}>:-Werror> -ffunction-sections -fdata-sections)
  if(TELIDX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# telidx_add_library(name SOURCES...): a static library of the project's,
# its headers found as "folder/name.h" from src/.
function(telidx_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  telidx_set_options(${name})
endfunction()

# telidx_add_executable(name SOURCES...)
function(telidx_add_executable name)
  add_executable(${name} ${ARGN})
  telidx_set_options(${name})
endfunction()
