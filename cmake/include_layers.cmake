# Includes and calls run only down the layers, and no files use each other in a loop:
# scripts/check_layers.py reads the includes when CMake configures, stopping it with the file and
# the line, and the test layer_check reads the calls between the built object files as well.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(check_include_layers root)
  # Configured again when a source is added or removed, so that its includes are read.
  foreach(folder app scenes framework render engine serialization io tools)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
  endforeach()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${root}/scripts/check_layers.py ${root}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Includes that point up the layers or tie files in a loop:\n${output}")
  endif()
endfunction()
