# Writes OUTPUT, the header that names the commit a build comes from and its time, from git in SOURCE_DIR; run at
# every build. The file is rewritten only when its text changes, so that an unchanged commit relinks nothing. A
# tree that is not a checkout of its own (no history, or a folder inside another project's) names no commit, and
# the build keeps its default version line and build time.
set(commit "")
set(commit_time "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel OUTPUT_VARIABLE top
                  RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(rc EQUAL 0 AND top STREQUAL source)
    set(ENV{TZ} "UTC")
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --abbrev=7 --format=%h%n%cd
                            --date=format-local:%Y-%m-%dT%H:%M:%SZ
                    OUTPUT_VARIABLE out RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(rc EQUAL 0 AND out MATCHES "^([0-9a-f]+)\n([0-9T:Z-]+)$")
      set(commit "${CMAKE_MATCH_1}")
      set(commit_time "${CMAKE_MATCH_2}")
    endif()
  endif()
endif()
set(text "// Written by the build from git; empty texts: no commit is known.\n#define VORN_COMMIT \"${commit}\"\n#define VORN_COMMIT_TIME \"${commit_time}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
