# Included by CTest after the discovered GoogleTest tests (see CMakeLists.txt). Gives every
# test of the suites in searchThreadSuites the label search-thread, of the suites in
# realtimeSuites the label realtime and RUN_SERIAL, and of the suites in guiSuites the label
# gui. The suite of a test is the part of its name before the first dot, without the prefix
# of a parameterised instantiation ("Errors/RejectedFen.ReturnsFalse/3" is in RejectedFen).
foreach(test IN LISTS drogun_tests_TESTS)
  string(REGEX REPLACE "^([^./]*/)?([^./]+)\\..*$" "\\2" suite "${test}")
  set(labels "")
  set(serial FALSE)
  list(FIND searchThreadSuites "${suite}" found)
  if(found GREATER -1)
    list(APPEND labels search-thread)
  endif()
  list(FIND realtimeSuites "${suite}" found)
  if(found GREATER -1)
    list(APPEND labels realtime)
    set(serial TRUE)
  endif()
  list(FIND guiSuites "${suite}" found)
  if(found GREATER -1)
    list(APPEND labels gui)
  endif()
  if(labels)
    set_tests_properties("${test}" PROPERTIES LABELS "${labels}" RUN_SERIAL ${serial})
  endif()
endforeach()
