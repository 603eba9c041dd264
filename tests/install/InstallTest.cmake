# Installs the build into a temporary prefix and starts the installed
# program as a desktop would: the command of its .desktop entry's Exec, in
# the folder its Path names, from a test that runs in another folder. The
# program reads its files beside the executable and the dictionaries from
# that folder; a file it cannot open would stop it at an error box, so its
# ending by itself with exit code 0 shows that it found them.
#
# Variables: BUILD_DIR (the build to install), WORK_DIR (scratch folder).
cmake_minimum_required(VERSION 3.25)

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(desktop "${prefix}/share/applications/org.example.MarlixEditor.desktop")
if(NOT EXISTS "${desktop}")
  message(FATAL_ERROR "no desktop entry at ${desktop}")
endif()
file(STRINGS "${desktop}" lines)
set(exec "")
set(path "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Exec=\"?([^\"]*)\"?$")
    set(exec "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Path=(.*)$")
    set(path "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Icon=(.*)$")
    set(icon "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT path STREQUAL "${prefix}/lib/marlix-editor")
  message(FATAL_ERROR "Path= is '${path}', not the installed program's folder")
endif()
if(NOT exec STREQUAL "${path}/MarlixEditor")
  message(FATAL_ERROR "Exec= is '${exec}', not the program in ${path}")
endif()

# What ships beside the executable, the icons and the metainfo.
foreach(file translations.ini Lang/lang_cz.ini novinky.txt Dictionaries/cs_CZ.dic
             Dictionaries/cs_CZ.aff Dictionaries/en_US.dic Dictionaries/en_US.aff)
  if(NOT EXISTS "${path}/${file}")
    message(FATAL_ERROR "${file} is not installed beside the program")
  endif()
endforeach()
foreach(size 16 24 32 48 64 72 96 128)
  set(png "${prefix}/share/icons/hicolor/${size}x${size}/apps/${icon}.png")
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "no ${size} px icon at ${png}")
  endif()
endforeach()
file(READ "${prefix}/share/metainfo/org.example.MarlixEditor.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<release version=\"3\\.25\\.3\"")
  message(FATAL_ERROR "the metainfo does not name version 3.25.3")
endif()

# Started as the desktop starts it; the test itself runs in another folder.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen MARLIX_QUIT_AFTER_START=1 "${exec}"
  WORKING_DIRECTORY "${path}"
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed program ended with '${result}'")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
