/*
 * Marks a widget with a dynamic property and has Qt's accessibility layer report widgets so marked
 * under the Window role.
 */
#include "window_role.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char *const window_role_property = "pension_lottery_window_role";

QAccessibleInterface *window_interface(const QString & /*class_name*/, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Null leaves the object to the other accessibility factories.
    if (!widget || !widget->property(window_role_property).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void set_window_role(QWidget *window)
{
    window->setProperty(window_role_property, true);
    QAccessible::installFactory(window_interface);
}
