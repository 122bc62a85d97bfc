# cmake -DSOURCE_DIR=<project root> -P CheckIncludeLayers.cmake
# Fails when a source of a folder includes a project header of a folder it may not include.
# Each rule is "folder=folders it may include besides itself"; a file or a header belongs to the
# longest folder of the table that holds it. ARCHITECTURE.md draws the same layers.
set(layers
  "platform="
  "platform/gtk=platform"
  "platform/http=platform"
  "platform/tray=platform"
  "platform/window=platform|engine"
  "engine=platform"
  "core/records=platform"
  "core/crypto=platform|core/records"
  "core/envelope=platform|core/records|core/crypto"
  "core/storage=platform|core/records|core/crypto|core/envelope"
  "core/biometric=platform|core/records|core/crypto"
  "core/recovery=platform|core/records|core/crypto"
  "core/unlock=platform|core/records|core/crypto|core/envelope|core/biometric"
  "core/service=platform|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock"
  "shell=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service"
  "shell/views=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell"
  "vault_ui=platform|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell"
  "vault_ui/views=platform|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell|shell/views|vault_ui"
  "data_tools/kdbx=platform"
  "data_tools=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell|data_tools/kdbx"
  "data_tools/views=platform|platform/gtk|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell|shell/views|data_tools|data_tools/kdbx"
  "cloud=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell"
  "bridge=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|engine|shell|vault_ui|platform/window"
  "cloud/views=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell|shell/views|cloud|vault_ui"
  "bridge/views=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell|shell/views|bridge"
  "sharing=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell|cloud"
  "sharing/views=platform|platform/http|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|shell|shell/views|cloud|sharing|vault_ui"
  "app=platform|core/records|core/crypto|core/envelope|core/storage|core/biometric|core/recovery|core/unlock|core/service|engine|shell|shell/views|vault_ui|vault_ui/views|cloud|cloud/views|sharing|sharing/views|bridge|bridge/views|platform/gtk|platform/tray|platform/window|data_tools|data_tools/views")

set(folders "")
foreach(rule IN LISTS layers)
  string(REGEX REPLACE "=.*" "" folder "${rule}")
  list(APPEND folders "${folder}")
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/LongestFolder.cmake)

set(failures "")
set(checked 0)
foreach(rule IN LISTS layers)
  string(REGEX REPLACE "=.*" "" folder "${rule}")
  string(REGEX REPLACE "^[^=]*=" "" allowed "${rule}")
  string(REPLACE "|" ";" allowed "${allowed}")
  list(APPEND allowed "${folder}")
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h"
       "${SOURCE_DIR}/${folder}/*.cc" "${SOURCE_DIR}/${folder}/*.cc.in")
  foreach(source IN LISTS sources)
    brimlode_longest_folder("${source}" "${folders}" owner)
    if(NOT owner STREQUAL folder)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" header "${line}")
      brimlode_longest_folder("${header}" "${folders}" target)
      if(target STREQUAL "")
        string(REGEX MATCH "^[a-z_]+/" top "${header}")
        if(top STREQUAL "" OR NOT IS_DIRECTORY "${SOURCE_DIR}/${top}")
          continue()  # a header of a library outside the project
        endif()
        set(target "${top}")
      endif()
      list(FIND allowed "${target}" found)
      if(found EQUAL -1)
        string(APPEND failures "\n  ${source} includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes against the layers:${failures}")
endif()
message(STATUS "${checked} sources include only the layers below them")
