# Warnings and sanitizers shared by every target of the project.

add_library(tarvex_warnings INTERFACE)
target_compile_options(tarvex_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror=return-type)

if(TARVEX_SANITIZE)
  string(REPLACE "," ";" _tarvex_sanitizers "${TARVEX_SANITIZE}")
  foreach(_s IN LISTS _tarvex_sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fno-sanitize-recover=all)
endif()

# A core library: standard C++ only. Linking Qt into one of these is a layering bug, so the
# check below fails the configure step if it ever happens.
function(tarvex_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE tarvex_warnings)
  set_property(GLOBAL APPEND PROPERTY TARVEX_CORE_TARGETS ${name})
endfunction()

function(tarvex_check_core_targets)
  get_property(_targets GLOBAL PROPERTY TARVEX_CORE_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_libs ${_t} LINK_LIBRARIES)
    if(_libs)
      foreach(_l IN LISTS _libs)
        if(_l MATCHES "^Qt")
          message(FATAL_ERROR "core target ${_t} links ${_l}; the core must stay free of Qt")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
