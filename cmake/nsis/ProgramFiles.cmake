# Run by CPack once it has staged the program's folder: lists its files and folders for the
# installer (NSIS.template.in), which stages each, checks that each can be replaced, writes the
# list into the installed folder and removes each. Each macro takes the macro to apply to a name.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()
set(staged ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${staged} ${staged}/*)
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${staged} ${staged}/*)
list(REMOVE_ITEM folders ${files})
# The deepest first, as each must be empty when it goes.
list(SORT folders ORDER DESCENDING)
set(text "!macro PROGRAM_FILES MACRO\n")
foreach(file IN LISTS files)
    string(REPLACE "/" "\\" file "${file}")
    string(APPEND text "    !insertmacro \${MACRO} \"${file}\"\n")
endforeach()
string(APPEND text "!macroend\n!macro PROGRAM_FOLDERS MACRO\n")
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" folder "${folder}")
    string(APPEND text "    !insertmacro \${MACRO} \"${folder}\"\n")
endforeach()
string(APPEND text "!macroend\n")
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/program-files.nsh "${text}")

