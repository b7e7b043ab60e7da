# Writes the HTML Help project for Talvex.chm from the same sources the Qt Help build uses:
# the table of contents, the keywords and the file list of talvex.qhp, and the numbered topics
# of support/HelpTopics.h, so that a context number opens the same page in both engines.
#
#   cmake -DQHP=help/talvex.qhp -DTOPICS=support/HelpTopics.h -DOUT=<folder> -P chm-project.cmake
#
# Writes <folder>/Talvex.hhp, Talvex.hhc and Talvex.hhk; chmcmd compiles Talvex.hhp in that
# folder, next to the staged pages and pictures.
foreach(var QHP TOPICS OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "chm-project.cmake needs -D${var}=...")
  endif()
endforeach()

# HTML Help reads its contents and index files in the help file's ANSI code page; names with
# characters beyond ASCII go in as character references, which every code page reads alike.
# The names come from XML attributes, so "&", "<" and quotes are already references there.
function(chm_escape text out)
  string(HEX "${text}" hex)
  string(LENGTH "${hex}" length)
  set(result "")
  set(i 0)
  while(i LESS length)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    math(EXPR i "${i} + 2")
    math(EXPR b "0x${byte}")
    if(b LESS 128)
      string(ASCII ${b} c)
      string(APPEND result "${c}")
      continue()
    endif()
    # A UTF-8 sequence: the lead byte says how many bytes follow.
    if(b GREATER_EQUAL 240)
      math(EXPR cp "${b} & 7")
      set(more 3)
    elseif(b GREATER_EQUAL 224)
      math(EXPR cp "${b} & 15")
      set(more 2)
    else()
      math(EXPR cp "${b} & 31")
      set(more 1)
    endif()
    foreach(n RANGE 1 ${more})
      string(SUBSTRING "${hex}" ${i} 2 byte)
      math(EXPR i "${i} + 2")
      math(EXPR cp "(${cp} << 6) | (0x${byte} & 63)")
    endforeach()
    string(APPEND result "&#${cp};")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(chm_entry indent title ref out)
  chm_escape("${title}" name)
  set(${out} "${indent}<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"${name}\"><param name=\"Local\" value=\"${ref}\"></OBJECT>\n" PARENT_SCOPE)
endfunction()

file(READ "${QHP}" qhp)

# Contents: each <section> is one entry; a section with children opens a list below it.
set(hhc "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD></HEAD><BODY>\n<OBJECT type=\"text/site properties\"><param name=\"ImageType\" value=\"Folder\"></OBJECT>\n<UL>\n")
set(hhk "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><HEAD></HEAD><BODY>\n<UL>\n")
string(REGEX MATCH "<toc>.*</toc>" toc "${qhp}")
string(REGEX MATCHALL "<section title=\"[^\"]*\" ref=\"[^\"]*\"/?>|</section>" tokens "${toc}")
set(depth 1)
set(default_topic "")
foreach(token IN LISTS tokens)
  if(token STREQUAL "</section>")
    math(EXPR depth "${depth} - 1")
    string(REPEAT "  " ${depth} indent)
    string(APPEND hhc "${indent}</UL>\n")
    continue()
  endif()
  string(REGEX MATCH "<section title=\"([^\"]*)\" ref=\"([^\"]*)\"(/?)>" _ "${token}")
  set(title "${CMAKE_MATCH_1}")
  set(ref "${CMAKE_MATCH_2}")
  set(leaf "${CMAKE_MATCH_3}")
  if(default_topic STREQUAL "")
    string(REGEX REPLACE "#.*" "" default_topic "${ref}")
  endif()
  string(REPEAT "  " ${depth} indent)
  chm_entry("${indent}" "${title}" "${ref}" entry)
  string(APPEND hhc "${entry}")
  if(NOT leaf STREQUAL "/")
    string(APPEND hhc "${indent}<UL>\n")
    math(EXPR depth "${depth} + 1")
  endif()
endforeach()
string(APPEND hhc "</UL>\n</BODY></HTML>\n")
# A section written with an end tag but without children is a plain entry, not a book.
string(REGEX REPLACE " *<UL>\n *</UL>\n" "" hhc "${hhc}")
if(NOT depth EQUAL 1)
  message(FATAL_ERROR "${QHP}: the sections of the table of contents are not balanced")
endif()

string(REGEX MATCHALL "<keyword name=\"[^\"]*\"[^>]* ref=\"[^\"]*\"" keywords "${qhp}")
foreach(keyword IN LISTS keywords)
  string(REGEX MATCH "<keyword name=\"([^\"]*)\"[^>]* ref=\"([^\"]*)\"" _ "${keyword}")
  chm_entry("  " "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" entry)
  string(APPEND hhk "${entry}")
endforeach()
string(APPEND hhk "</UL>\n</BODY></HTML>\n")

set(files "")
string(REGEX MATCHALL "<file>[^<]*</file>" file_tokens "${qhp}")
foreach(token IN LISTS file_tokens)
  string(REGEX REPLACE "</?file>" "" file "${token}")
  string(APPEND files "${file}\n")
endforeach()
if(files STREQUAL "" OR default_topic STREQUAL "")
  message(FATAL_ERROR "${QHP}: no files or no table of contents")
endif()

# The numbered topics: {1001, "hauptfenster.html"} in the table of HelpTopics.h.
file(STRINGS "${TOPICS}" topic_lines REGEX "^[ \t]*{[0-9]+, \"[^\"]+\"}")
set(alias "")
set(map "")
foreach(line IN LISTS topic_lines)
  string(REGEX MATCH "{([0-9]+), \"([^\"]+)\"}" _ "${line}")
  string(APPEND alias "IDH_${CMAKE_MATCH_1}=${CMAKE_MATCH_2}\n")
  string(APPEND map "#define IDH_${CMAKE_MATCH_1} ${CMAKE_MATCH_1}\n")
endforeach()
if(alias STREQUAL "")
  message(FATAL_ERROR "${TOPICS}: no numbered topics found")
endif()

file(WRITE "${OUT}/Talvex.hhp" "[OPTIONS]
Compatibility=1.1 or later
Compiled file=Talvex.chm
Contents file=Talvex.hhc
Index file=Talvex.hhk
Default topic=${default_topic}
Display compile progress=No
Full-text search=Yes
Language=0x407 German (Germany)
Title=Peilomat-Hilfe

[FILES]
${files}
[ALIAS]
${alias}
[MAP]
${map}")
file(WRITE "${OUT}/Talvex.hhc" "${hhc}")
file(WRITE "${OUT}/Talvex.hhk" "${hhk}")
