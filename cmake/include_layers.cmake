# Includes run only down the layers: a project header included from a folder not allowed to
# see it stops the configure step with the file and the line.
set(INCLUDE_LAYERS
  "app:app scenes framework render engine serialization io"
  "scenes:scenes framework render engine serialization io"
  "framework:framework render engine"
  "render:render engine"
  "engine:engine"
  "serialization:serialization engine io"
  "io:io"
  "tools:tools serialization engine io")

function(check_include_layers root)
  set(problems "")
  foreach(row ${INCLUDE_LAYERS})
    string(REPLACE ":" ";" parts "${row}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    string(REPLACE " " ";" allowed "${allowed}")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
    foreach(source ${sources})
      file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" target "${line}")
        list(FIND allowed "${target}" found)
        if(found EQUAL -1)
          file(RELATIVE_PATH shown "${root}" "${source}")
          string(APPEND problems "\n  ${shown}: ${folder}/ may not include ${target}/ (${line})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Includes that point up the layers:${problems}")
  endif()
endfunction()
