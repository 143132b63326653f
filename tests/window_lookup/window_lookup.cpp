#include "window_lookup.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

QWidget *lottery_window()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto window = std::find_if(windows.begin(), windows.end(), [](const QWidget *widget) {
        return widget->objectName() == QLatin1String("root");
    });
    return window == windows.end() ? nullptr : *window;
}
