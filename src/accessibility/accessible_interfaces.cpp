/*
 * Supplies the accessibility interfaces that Qt asks for by class name.
 * install_accessible_interfaces registers interface_of as a factory, which picks an interface by
 * class or, for a plain widget, by a property that set_window_role leaves on it. That property has
 * to be set before the widget's interface is first asked for, because Qt keeps the interface it
 * was given. spoken_result stands apart and only joins label texts.
 */
#include "accessible_interfaces.h"

#include "website/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

#include <numeric>

namespace {

const char *const window_role_property = "pension_lottery_window_role";

bool has_window_role(const QWidget *widget)
{
    return widget->property(window_role_property).toBool();
}

class LineInterface : public QAccessibleWidget
{
public:
    explicit LineInterface(QLabel *line, QAccessible::Role role = QAccessible::StaticText)
        : QAccessibleWidget(line, role)
    {}

    QString text(QAccessible::Text type) const override
    {
        // An accessible name set on the label wins; without one the label's whole text is its
        // name.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        // Not the tooltip, Qt's fallback: a shortened line's tooltip repeats its name.
        if (type == QAccessible::Description)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(type);
    }
};

// Qt gives a label the role of static text, which screen readers read but never offer to
// activate.
class LinkInterface : public LineInterface
{
public:
    explicit LinkInterface(LinkLabel *link) : LineInterface(link, QAccessible::Link) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = LineInterface::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override
    {
        // The press action comes first, ahead of those inherited from the widget.
        return QStringList(pressAction()) + LineInterface::actionNames();
    }

    void doAction(const QString &action_name) override
    {
        // A screen reader's press takes the same click() as the link's own code offers; other
        // actions, such as setting the focus, go to the base class.
        if (action_name == pressAction())
            static_cast<LinkLabel *>(widget())->click();
        else
            LineInterface::doAction(action_name);
    }
};

// Asked for each class of the object, the most derived first: the program's own classes come
// before QLabel, whose interface Qt gives.
QAccessibleInterface *interface_of(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("LinkLabel"))
        return new LinkInterface(static_cast<LinkLabel *>(object));
    if (class_name == QLatin1String("FooterLine"))
        return new LineInterface(static_cast<FooterLine *>(object));
    // The object need not be a widget. Derived widgets reach the name QWidget as well, so the
    // property singles out the marked window.
    auto *widget = qobject_cast<QWidget *>(object);
    if (class_name == QLatin1String("QWidget") && widget && has_window_role(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    // Null leaves the object to Qt, which goes on to the next base class.
    return nullptr;
}

} // namespace

void install_accessible_interfaces()
{
    QAccessible::installFactory(interface_of);
}

void set_window_role(QWidget *window)
{
    window->setProperty(window_role_property, true);
}

QString spoken_result(const QLabel *jo_label, std::span<QLabel *const> number_labels)
{
    // Folds from left to right, starting with the group; with no number labels the group alone is
    // returned.
    return std::accumulate(number_labels.begin(), number_labels.end(),
                           jo_label->text() + QStringLiteral("조"),
                           [](const QString &spoken, const QLabel *box) {
                               return spoken + QLatin1Char(' ') + box->text();
                           });
}
