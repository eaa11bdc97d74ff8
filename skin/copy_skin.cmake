# cmake -DSRC=DIR -DOUT=DIR "-DFILES=REL;..." -DSTAMP=FILE -P copy_skin.cmake
#
# Copies the skin's files beside the programs. A file that changed is written
# beside its old copy and renamed over it, so that a program reading the skin
# meanwhile (the tests of an earlier run) sees the old file or the new one, never
# a half-written one; a file that did not change is left alone.

string(RANDOM LENGTH 12 token)
foreach(rel ${FILES})
  set(from ${SRC}/${rel})
  set(to ${OUT}/${rel})
  if(EXISTS ${to})
    file(SHA256 ${from} new_sum)
    file(SHA256 ${to} old_sum)
    if(new_sum STREQUAL old_sum)
      continue()
    endif()
  endif()
  get_filename_component(dir ${to} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${from} ${to}.${token}.part)
  file(RENAME ${to}.${token}.part ${to})
endforeach()
file(TOUCH ${STAMP})
