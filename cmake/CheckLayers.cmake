# Fails when a source file includes a header of a layer it must not know.
# Run as: cmake -DSOURCE_DIR=<repo> -P CheckLayers.cmake
#
# Each rule: a folder, a space, then a regular expression of the include paths its
# files may not name. platform/ knows nothing of the game; the game's own
# components know nothing of the scenes built from them; the interface and
# the scene camera know nothing of GL drawing.
set(rules
  "platform ^(game|content|app|tests|bench)/"
  "platform/core ^platform/[a-z]+/"
  "platform/scene ^platform/"
  "platform/ui ^platform/render/"
  "game ^(content|app|tests|bench)/"
  "content ^(app|tests|bench)/"
  "app ^(tests|bench)/")

set(failures "")
foreach(rule IN LISTS rules)
  string(FIND "${rule}" " " space)
  string(SUBSTRING "${rule}" 0 ${space} folder)
  math(EXPR from "${space} + 1")
  string(SUBSTRING "${rule}" ${from} -1 forbidden)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
      # A folder may always use itself, and scene/ the core below it.
      if(path MATCHES "^${folder}/" OR (folder STREQUAL "platform/scene" AND path MATCHES "^platform/core/"))
        continue()
      endif()
      if(path MATCHES "${forbidden}")
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
        list(APPEND failures "${rel} includes ${path} (${folder}/ may not)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Layer check failed:\n  ${text}")
endif()
