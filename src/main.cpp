#include "accessibility/accessible_interfaces.h"
#include "build_settings.h"
#include "platform/platform.h"
#include "window/lottery_simulator.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // The program takes no options, not even Qt's own.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);
    // Lets Wayland compositors match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(app_id));
    install_accessible_interfaces();
    {
        LotterySimulator simulator;
        simulator.run();
    }
    // The window is gone. A website timer of a finished draw still opens the site before the
    // process ends, without destroying static objects that sleeping draw workers might reach,
    // nor the application: Qt 6.4's Wayland client can hang for good as it disconnects, its
    // event thread waiting in wl_display_read_events for a reader that has gone.
    end_process(EXIT_SUCCESS);
}
