# Run by CPack before the NSIS installer of an older version that tst_windows_package.sh makes
# for the upgrade test: every file of it ends with the version's own line, so that a file of it
# is told from the same file of the newer version, and it ships a plugin that the newer one
# does not.
file(GLOB_RECURSE files ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(file IN LISTS files)
    # Windows reads nothing past the sections of an executable or a DLL.
    file(APPEND ${file} "pension-lottery ${CPACK_PACKAGE_VERSION}\n")
endforeach()
file(WRITE ${CPACK_TEMPORARY_DIRECTORY}/imageformats/qico.dll
     "pension-lottery ${CPACK_PACKAGE_VERSION}'s plugin, which later versions do not ship\n")
