# Builds DevicePage.cpp: the page's HTML with its style sheet and script put inline, as one C++
# string, so the server answers the page from memory.
file(READ ${PAGE_DIR}/device.html html)
file(READ ${PAGE_DIR}/device.css css)
file(READ ${PAGE_DIR}/device.js js)
string(REPLACE "/*STYLE*/" "${css}" html "${html}")
string(REPLACE "/*SCRIPT*/" "${js}" html "${html}")
string(FIND "${html}" ")PAGE\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "the device page contains the raw string's end marker")
endif()
file(WRITE ${OUTPUT}.tmp "// Generated from platform/web/page by EmbedDevicePage.cmake.\n#include \"platform/web/DevicePage.h\"\n\nnamespace web {\n\nconst std::string& DevicePage::html()\n{\n    static const std::string page = R\"PAGE(${html})PAGE\";\n    return page;\n}\n\n} // namespace web\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
