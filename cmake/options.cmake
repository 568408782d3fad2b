# The compile options every target of the project is built with, in one
# place (the language level is the top-level CMakeLists.txt's): the warnings
# (errors with TELIDX_WERROR), a section for each function and datum (so that
# the programs' link keeps only those used) and the sanitizers
# (TELIDX_SANITIZE).
function(telidx_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                         $<$<BOOL:${TELIDX_WERROR}>:-Werror> -ffunction-sections -fdata-sections)
  if(TELIDX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                           -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# telidx_add_library(name SOURCES...): a static library of the project's,
# its headers found as "folder/name.h" from src/: that folder is what a user
# of any library needs to include its headers, so it is the one include
# path they export. Each library's own target_link_libraries says which
# layers its headers use (PUBLIC) and which only its sources (PRIVATE).
function(telidx_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  telidx_set_options(${name})
endfunction()

# telidx_add_executable(name SOURCES...): every function the program calls
# in a shared library is bound as it starts (and the table then made
# read-only), never at its first call: the dynamic linker's resolver saves
# the vector registers on the stack, and with them whatever a copy had
# left there, a password among them.
function(telidx_add_executable name)
  add_executable(${name} ${ARGN})
  telidx_set_options(${name})
  target_link_options(${name} PRIVATE -Wl,-z,relro,-z,now)
endfunction()

# telidx_add_program(name SOURCES...): one of the two installed programs,
# linked as the top-level CMakeLists.txt says (TELIDX_PROGRAM_LINK_OPTIONS,
# and TELIDX_PROGRAM_RUNTIME last on the link line, for which the calling
# folder must build no other executable), installed with its upper-case
# name beside it.
function(telidx_add_program name)
  telidx_add_executable(${name} ${ARGN})
  target_link_options(${name} PRIVATE ${TELIDX_PROGRAM_LINK_OPTIONS})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/cold_sections.ld)
  set(CMAKE_CXX_STANDARD_LIBRARIES "${TELIDX_PROGRAM_RUNTIME}" PARENT_SCOPE)
  string(TOUPPER ${name} upper)
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink ${name}
                \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${upper})")
endfunction()
