/*
 * Marks a widget as a window through a dynamic property, which needs no subclass and reads as
 * false where never set.
 */
#include "window_role.h"

#include <QVariant>
#include <QWidget>

namespace {

const char *const window_role_property = "pension_lottery_window_role";

} // namespace

void set_window_role(QWidget *window)
{
    window->setProperty(window_role_property, true);
}

bool has_window_role(const QWidget *widget)
{
    return widget->property(window_role_property).toBool();
}
