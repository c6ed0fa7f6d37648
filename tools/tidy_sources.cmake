# Picks what tools/tidy.sh hands clang-tidy from a build's compile_commands.json, and writes a
# copy of the database for it: cmake -DBUILD=<build folder> -P tools/tidy_sources.cmake
#
# - A unity batch (Unity/unity_N_cxx.cxx) is parsed once for all the .cpp files it includes.
# - A file compiled by more than one target (the fuzz targets and the tests compile some sources
#   again) is parsed once.
# - Precompiled headers are dropped from the commands: clang-tidy then reads the header text the
#   build had compiled ahead, and needs no build to have run first.
#
# Writes <build>/tidy/compile_commands.json and <build>/tidy/sources.txt (one file a line).
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED BUILD)
  message(FATAL_ERROR "tidy: pass -DBUILD=<build folder>")
endif()
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
get_filename_component(BUILD "${BUILD}" ABSOLUTE BASE_DIR "${root}")
set(database "${BUILD}/compile_commands.json")
if(NOT EXISTS "${database}")
  message(FATAL_ERROR "tidy: ${database} is missing; configure that build first")
endif()
file(READ "${database}" json)
string(JSON count LENGTH "${json}")

# First pass: what the unity batches cover.
set(covered "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  if(file MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "tidy: ${file} is missing; rerun the build's configure step")
    endif()
    file(STRINGS "${file}" lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND covered "${included}")
    endforeach()
  endif()
endforeach()

# Second pass: the entries to parse, each source once.
set(entries "")
set(sources "")
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  if(file IN_LIST covered OR file IN_LIST sources)
    continue()
  endif()
  # Only our own sources, and the batches made of them.
  string(FIND "${file}" "${root}/" inRoot)
  string(FIND "${file}" "${BUILD}/" inBuild)
  if(file MATCHES "/Unity/unity_[0-9]+_cxx\\.cxx$")
    if(NOT inBuild EQUAL 0)
      continue()
    endif()
  elseif(NOT inRoot EQUAL 0 OR inBuild EQUAL 0)
    continue()
  endif()
  string(JSON entry GET "${json}" ${i})
  string(JSON command GET "${entry}" command)
  string(REGEX REPLACE " -Winvalid-pch" "" command "${command}")
  string(REGEX REPLACE " -Xclang -include-pch -Xclang [^ ]+" "" command "${command}")
  string(REPLACE "\\" "\\\\" command "${command}")
  string(REPLACE "\"" "\\\"" command "${command}")
  string(JSON entry SET "${entry}" command "\"${command}\"")
  list(APPEND sources "${file}")
  list(APPEND entries "${entry}")
endforeach()

list(JOIN entries ",\n" body)
file(WRITE "${BUILD}/tidy/compile_commands.json" "[\n${body}\n]\n")
list(JOIN sources "\n" listed)
file(WRITE "${BUILD}/tidy/sources.txt" "${listed}\n")
list(LENGTH sources chosen)
message(STATUS "tidy: ${chosen} files to parse (of ${count} compile commands)")
