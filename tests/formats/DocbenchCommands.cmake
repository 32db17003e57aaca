# Runs the docbench tool the way benchmarks and comparisons with other word
# processors drive it, one command after the other, and checks what each
# prints and leaves behind. Called by CTest with DOCBENCH (the tool),
# FIXTURES (tests/fixtures) and WORK (a scratch folder).
set(doc "${FIXTURES}/rtf/old-numbering.rtf")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
# The tool keeps its settings, dictionaries and temporary files in folders
# of this run's own, as every test does.
foreach(var HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR)
  file(MAKE_DIRECTORY "${WORK}/private/${var}")
  file(CHMOD "${WORK}/private/${var}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ENV{${var}} "${WORK}/private/${var}")
endforeach()

function(run expected_rc out_var err_var)
  execute_process(COMMAND "${DOCBENCH}" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc STREQUAL "${expected_rc}")
    message(FATAL_ERROR "docbench ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()

# text: the main text, one paragraph a line.
run(0 out err text "${doc}")
string(FIND "${out}" "Steps:\nOpen the box.\nTake out the parts.\n" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "docbench text: unexpected output\n${out}")
endif()
string(REGEX MATCHALL "\n" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 14)
  message(FATAL_ERROR "docbench text: ${count} lines, expected 14\n${out}")
endif()

# pages: the page count and nothing else.
run(0 out err pages "${doc}")
if(NOT out STREQUAL "1\n")
  message(FATAL_ERROR "docbench pages: \"${out}\"")
endif()

# render: a PNG of the page's size at the zoom, with something painted on it.
run(0 out err render "${doc}" 1 50 "${WORK}/page.png")
file(READ "${WORK}/page.png" png HEX)
string(SUBSTRING "${png}" 0 16 signature)
string(SUBSTRING "${png}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000019800000210")
  message(FATAL_ERROR "docbench render: not a 408 x 528 PNG (${signature} ${size})")
endif()
run(1 out err render "${doc}" 2 100 "${WORK}/none.png")
run(2 out err render "${doc}" 1 5000 "${WORK}/none.png")
if(EXISTS "${WORK}/none.png")
  message(FATAL_ERROR "docbench render: a failed render left a file")
endif()

# time: the three steps in milliseconds.
run(0 out err time "${doc}")
foreach(step load paginate save)
  if(NOT out MATCHES "${step} +[0-9.]+ ms")
    message(FATAL_ERROR "docbench time: no ${step} time\n${out}")
  endif()
endforeach()

# convert still writes other formats.
run(0 out err convert "${doc}" "${WORK}/out.txt" txt)
file(READ "${WORK}/out.txt" text)
if(NOT text MATCHES "Put them together")
  message(FATAL_ERROR "docbench convert: \"${text}\"")
endif()

# convert writes a web page, its pictures in the page's folder.
run(0 out err convert "${FIXTURES}/rtf/shown/everything.rtf" "${WORK}/page.htm" html)
file(READ "${WORK}/page.htm" page)
string(FIND "${page}" "</body>" body_end)
if(NOT page MATCHES "^<html>" OR body_end EQUAL -1 OR NOT page MATCHES "</html>$")
  message(FATAL_ERROR "docbench convert html: not a page\n${page}")
endif()
string(REGEX MATCHALL "<img border=0 src=\"page_files/Img[0-9]+\\.(png|jpg)\"" images "${page}")
list(LENGTH images count)
if(count EQUAL 0)
  message(FATAL_ERROR "docbench convert html: the pictures are missing\n${page}")
endif()
foreach(image ${images})
  string(REGEX REPLACE "^.*src=\"([^\"]+)\"$" "\\1" name "${image}")
  if(NOT EXISTS "${WORK}/${name}")
    message(FATAL_ERROR "docbench convert html: ${name} named but not written")
  endif()
endforeach()

# convert writes an e-book: a ZIP package whose first entry is the stored
# "mimetype"; the reference checker, where it is installed, finds no error.
run(0 out err convert "${FIXTURES}/rtf/shown/everything.rtf" "${WORK}/book.epub" epub)
file(READ "${WORK}/book.epub" book LIMIT 58 HEX)
string(SUBSTRING "${book}" 0 8 signature)
string(SUBSTRING "${book}" 16 4 method)
string(SUBSTRING "${book}" 60 56 first)
if(NOT signature STREQUAL "504b0304" OR NOT method STREQUAL "0000" OR NOT first STREQUAL "6d696d65747970656170706c69636174696f6e2f657075622b7a6970")
  message(FATAL_ERROR "docbench convert epub: no e-book")
endif()
find_program(JAVA java)
if(JAVA AND EXISTS "/usr/share/java/epubcheck.jar")
  execute_process(COMMAND "${JAVA}" -jar /usr/share/java/epubcheck.jar "${WORK}/book.epub"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "epubcheck on the converted book:\n${out}\n${err}")
  endif()
endif()
run(1 out err convert "${FIXTURES}/rtf/shown/everything.rtf" "${WORK}/no/such/folder/book.epub" epub)
if(NOT err MATCHES "Error writing file")
  message(FATAL_ERROR "docbench convert epub to a missing folder: \"${err}\"")
endif()

# batch converts a folder tree and counts what it wrote.
run(0 out err batch "${FIXTURES}/rtf/shown" "${WORK}/batch" HTML)
if(NOT out MATCHES "converted [1-9][0-9]* failed 0" OR NOT EXISTS "${WORK}/batch/everything.htm")
  message(FATAL_ERROR "docbench batch: \"${out}\"")
endif()
run(0 out err batch "${FIXTURES}/rtf/shown" "${WORK}/batch" EPUB)
if(NOT out MATCHES "converted [1-9][0-9]* failed 0" OR NOT EXISTS "${WORK}/batch/everything.epub")
  message(FATAL_ERROR "docbench batch EPUB: \"${out}\"")
endif()
run(2 out err batch "${FIXTURES}/rtf/shown" "${WORK}/batch" EPUB3)

# A document goes to DOCX and back: the same text, one page.
run(0 out err convert "${doc}" "${WORK}/out.docx" docx)
run(0 docx_text err text "${WORK}/out.docx")
run(0 rtf_text err text "${doc}")
if(NOT docx_text STREQUAL rtf_text)
  message(FATAL_ERROR "docbench text of the DOCX:\n${docx_text}\nexpected\n${rtf_text}")
endif()
run(0 out err pages "${WORK}/out.docx")
if(NOT out STREQUAL "1\n")
  message(FATAL_ERROR "docbench pages of the DOCX: \"${out}\"")
endif()

# And to a Word file and back: the same text, one page.
run(0 out err convert "${doc}" "${WORK}/out.doc" doc)
run(0 doc_text err text "${WORK}/out.doc")
if(NOT doc_text STREQUAL rtf_text)
  message(FATAL_ERROR "docbench text of the Word file:\n${doc_text}\nexpected\n${rtf_text}")
endif()
run(0 out err pages "${WORK}/out.doc")
if(NOT out STREQUAL "1\n")
  message(FATAL_ERROR "docbench pages of the Word file: \"${out}\"")
endif()

# Pages of documents with fields in headers, notes, symbol and national
# faces and pictures look the same after a trip through DOCX.
foreach(shown everything headers)
  set(src "${FIXTURES}/rtf/shown/${shown}.rtf")
  run(0 out err convert "${src}" "${WORK}/${shown}.docx" docx)
  foreach(page 1 2)
    run(0 out err render "${src}" ${page} 60 "${WORK}/${shown}-${page}-rtf.png")
    run(0 out err render "${WORK}/${shown}.docx" ${page} 60 "${WORK}/${shown}-${page}-docx.png")
    file(READ "${WORK}/${shown}-${page}-rtf.png" before HEX)
    file(READ "${WORK}/${shown}-${page}-docx.png" after HEX)
    if(NOT before STREQUAL after)
      message(FATAL_ERROR "docbench render: page ${page} of ${shown} differs after a trip through DOCX")
    endif()
  endforeach()
endforeach()

# An ODT file written by another word processor: its text, its pages as
# that program prints them, and a page painted.
set(odt "${FIXTURES}/odt/peer-structure.odt")
run(0 out err text "${odt}")
if(NOT out MATCHES "First heading\n" OR NOT out MATCHES "Closing words")
  message(FATAL_ERROR "docbench text of the ODT: \"${out}\"")
endif()
run(0 out err pages "${odt}")
if(NOT out STREQUAL "2\n")
  message(FATAL_ERROR "docbench pages of the ODT: \"${out}\"")
endif()
run(0 out err render "${odt}" 1 50 "${WORK}/odt-1.png")
if(NOT EXISTS "${WORK}/odt-1.png")
  message(FATAL_ERROR "docbench render of the ODT wrote no picture")
endif()

# A load failure: non-zero, one line naming the file.
foreach(command text pages time)
  run(1 out err ${command} "${WORK}/missing.rtf")
  string(REGEX REPLACE "QStandardPaths:[^\n]*\n" "" err "${err}")
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1 OR NOT err MATCHES "missing.rtf")
    message(FATAL_ERROR "docbench ${command} on a missing file: \"${err}\"")
  endif()
endforeach()
run(2 out err nonsense)

# A Windows Write file: its text (the picture paragraph joins the one after
# it, the running head is dropped) on one page.
run(0 out err text "${FIXTURES}/wri/picture.wri")
if(NOT out MATCHES "After the picture\n$" OR out MATCHES "Footer")
  message(FATAL_ERROR "docbench text of the Write file: \"${out}\"")
endif()
run(0 out err pages "${FIXTURES}/wri/picture.wri")
if(NOT out STREQUAL "1\n")
  message(FATAL_ERROR "docbench pages of the Write file: \"${out}\"")
endif()
file(REMOVE_RECURSE "${WORK}")

# Without a display named, the tool paints off screen by itself.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY --unset=WAYLAND_DISPLAY
    "${DOCBENCH}" pages "${doc}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "docbench pages without a display: exit ${rc}\n${out}\n${err}")
endif()
