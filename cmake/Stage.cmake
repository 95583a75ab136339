# Copies the program's run-time resources next to the executable.
foreach(item rc plugins locale)
  if(EXISTS ${SRC}/${item})
    file(COPY ${SRC}/${item} DESTINATION ${DST})
  endif()
endforeach()
if(EXISTS ${SRC}/index.html)
  file(COPY ${SRC}/index.html DESTINATION ${DST})
endif()
