# Fails unless a document quotes a file verbatim (every line, in order, as
# one block), so the document cannot drift from the file the tests use:
#   cmake -DDOC=file -DQUOTED=file -P check_doc_quotes.cmake
foreach(v DOC QUOTED)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check_doc_quotes.cmake needs -D${v}=...")
  endif()
endforeach()
file(READ "${DOC}" _doc)
file(READ "${QUOTED}" _quoted)
string(FIND "${_doc}" "${_quoted}" _at)
if(_at LESS 0)
  message(FATAL_ERROR "${DOC} does not quote ${QUOTED} as it is: copy the file into it again")
endif()
message(STATUS "${DOC} quotes ${QUOTED}")
