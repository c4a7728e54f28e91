# quarn_add_completions(target): the bash, zsh and fish completion scripts of a framework program,
# written by the program itself (quarngenerate=bash, zsh, fish) each time it is built, and
# installed where each shell finds completions of installed programs:
#   share/bash-completion/completions/NAME     (bash-completion loads it on the first tab)
#   share/zsh/site-functions/_NAME             (on zsh's default fpath for the /usr and /usr/local
#                                               prefixes)
#   share/fish/vendor_completions.d/NAME.fish
# NAME is the program's file name. The scripts only ask the program, so they never go stale.
#
# Run as a script (cmake -P) by the build step: writes the script of SHELL for PROGRAM to OUTPUT.
if(CMAKE_SCRIPT_MODE_FILE)
  set(ENV{quarngenerate} ${SHELL})
  execute_process(COMMAND ${PROGRAM} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed to write its ${SHELL} completion: ${status}")
  endif()
  return()
endif()

set(_quarn_completions_module ${CMAKE_CURRENT_LIST_FILE})
include(GNUInstallDirs)

function(quarn_add_completions target)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_completions)
  set(bash ${dir}/${name})
  set(zsh ${dir}/_${name})
  set(fish ${dir}/${name}.fish)
  file(MAKE_DIRECTORY ${dir})
  foreach(shell bash zsh fish)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -DSHELL=${shell} -DPROGRAM=$<TARGET_FILE:${target}>
                               -DOUTPUT=${${shell}} -P ${_quarn_completions_module}
                       VERBATIM)
  endforeach()
  install(FILES ${bash} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES ${zsh} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
  install(FILES ${fish} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endfunction()
