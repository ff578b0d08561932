# cmake -DSHELL=... -DRUNTIME=... -DPAGE=... -P one_file_page.cmake
# Makes PAGE, one file that opens from disk and fetches nothing, from the
# page's SHELL, the runtime's script RUNTIME (NAME.js) and the module beside
# it (NAME.wasm): the module as a data block of base64, which
# module_bytes.js decodes, then the runtime's script, in place of the
# shell's {{{ SCRIPT }}}. The link's symbol map, where there is one, goes
# beside PAGE.
string(REGEX REPLACE "\\.js$" "" base "${RUNTIME}")
file(READ "${SHELL}" shell)
file(READ "${RUNTIME}" runtime)
execute_process(COMMAND base64 --wrap=0 "${base}.wasm" OUTPUT_VARIABLE module COMMAND_ERROR_IS_FATAL ANY)
string(FIND "${shell}" "{{{ SCRIPT }}}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SHELL} has no {{{ SCRIPT }}}")
endif()
string(REPLACE "{{{ SCRIPT }}}"
  "<script type=\"application/wasm;base64\" id=\"module\">${module}</script>\n<script>\n${runtime}\n</script>"
  page "${shell}")
file(WRITE "${PAGE}" "${page}")
if(EXISTS "${RUNTIME}.symbols")
  file(COPY_FILE "${RUNTIME}.symbols" "${PAGE}.symbols")
endif()
