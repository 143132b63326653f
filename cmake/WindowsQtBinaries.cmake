# The Qt binaries the Windows program ships, each as Qt's build and install name it (bin/ or
# plugins/FOLDER/) and the CMake target it is found by: Qt's DLLs and the two plugins Qt loads at
# start-up, the Windows platform and its native styles (Windows Vista's and, on Windows 11,
# Windows 11's, both in one plugin since Qt 6.7). The packages (WindowsPackage.cmake), their
# notices (WindowsNotices.cmake) and scripts/lib/qt-notices, which reads this file, all take
# them from here.
set(windows_qt_binaries
    bin/Qt6Core.dll:Qt6::Core
    bin/Qt6Gui.dll:Qt6::Gui
    bin/Qt6Widgets.dll:Qt6::Widgets
    plugins/platforms/qwindows.dll:Qt6::QWindowsIntegrationPlugin
    plugins/styles/qmodernwindowsstyle.dll:Qt6::QModernWindowsStylePlugin
)
