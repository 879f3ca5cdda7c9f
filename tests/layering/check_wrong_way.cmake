# Runs the layering check on a small tree of its own, in which every layer has includes that
# point the right way and some that point the wrong way: the check must fail, naming each of
# the wrong ones and none of the others.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
  RESULT_VARIABLE status
  ERROR_VARIABLE said)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong-way includes")
endif()
set(wrong
  "loadgen/session.cpp includes verify/scan_state.h"
  "frame/helper.h includes loadgen/pools.h"
  "host/store.cpp includes verify/kivo_run.h"
  "verify/check.cpp includes loadgen/pools.h"
  "cli/command.cpp includes frame/report_format.h")
set(right
  "includes frame/kivoverify.h"
  "includes loadgen/pools.h (loadgen"
  "includes frame/messages.h"
  "includes frame/host/records.h"
  "includes host/store/encyclopedia.h")
foreach(line IN LISTS wrong)
  string(FIND "${said}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not named: ${line}\n${said}")
  endif()
endforeach()
foreach(line IN LISTS right)
  string(FIND "${said}" "${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "named though it points the right way: ${line}\n${said}")
  endif()
endforeach()
