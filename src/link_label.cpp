#include "link_label.h"

#include "enter_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int focus_room = 3;

// Qt gives a label the role of static text, which screen readers read but never offer to
// activate.
class LinkInterface : public QAccessibleWidget
{
public:
    explicit LinkInterface(LinkLabel *link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const LinkLabel *>(widget())->text();
        // Not the tooltip, Qt's fallback: a shortened line's tooltip repeats its name.
        if (type == QAccessible::Description)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action_name) override
    {
        if (action_name == pressAction())
            static_cast<LinkLabel *>(widget())->click();
        else
            QAccessibleWidget::doAction(action_name);
    }
};

QAccessibleInterface *link_interface(const QString &class_name, QObject *object)
{
    if (class_name != QLatin1String("LinkLabel"))
        return nullptr;
    auto *link = qobject_cast<LinkLabel *>(object);
    return link ? new LinkInterface(link) : nullptr;
}

} // namespace

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Room beside the text for the focus indicator. The line stays centred, so the text stays
    // where it is.
    setContentsMargins(focus_room, 0, focus_room, 0);
    // Cheap at start-up: Qt keeps one copy of each factory and asks it only when something asks
    // for the line's interface, in the program once a screen reader listens.
    QAccessible::installFactory(link_interface);
}

void LinkLabel::click()
{
    emit clicked();
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed_here = true;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool inside = rect().contains(event->position().toPoint());
        const bool clicked_here = pressed_here && inside;
        pressed_here = false;
        if (clicked_here)
            click();
    }
    QLabel::mouseReleaseEvent(event);
}

// The second press of a double-click arrives as this event; the first press already makes the
// click, so a double-click opens the link once. Qt's default would press a second time.
void LinkLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    if (!is_press_key(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})) {
        QLabel::keyPressEvent(event);
        return;
    }
    // Handled as the line receives the key, not as a shortcut: a screen reader sees every key
    // first and keeps its own. A held key opens the link once.
    if (!event->isAutoRepeat())
        click();
    event->accept();
}

void LinkLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
