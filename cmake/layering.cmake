# Checks that every include of the module, the host and the kivo command points one way:
#   frame    frame/
#   host     frame/host/ and host/ (the host's operations and records, and itself)
#   verify   frame/ and verify/
#   loadgen  frame/ and loadgen/: it reaches verification only through the module's public
#            interface, frame/kivoverify.h
#   cli      cli/, host/, frame/host/, and of the module only its public interface and its
#            message catalogue (frame/kivoverify.h, frame/messages.h)
# Run as: cmake -DROOT=<source folder> -P layering.cmake. Fails, naming every include that
# points the wrong way.
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "layering.cmake: pass -DROOT=<source folder>")
endif()

set(kivo_layers frame host verify loadgen cli)
set(allowed_frame "frame/")
set(allowed_host "frame/host/;host/")
set(allowed_verify "frame/;verify/")
set(allowed_loadgen "frame/;loadgen/")
set(allowed_cli "cli/;host/;frame/host/;frame/kivoverify.h;frame/messages.h")

set(wrong_way "")
foreach(layer IN LISTS kivo_layers)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      set(fits FALSE)
      foreach(prefix IN LISTS allowed_${layer})
        string(FIND "${included}" "${prefix}" at)
        if(at EQUAL 0)
          set(fits TRUE)
        endif()
      endforeach()
      if(NOT fits)
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        string(REPLACE ";" ", " allowed "${allowed_${layer}}")
        string(APPEND wrong_way "\n  ${shown} includes ${included} (${layer} may include ${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(NOT wrong_way STREQUAL "")
  message(FATAL_ERROR "includes that point the wrong way:${wrong_way}")
endif()
