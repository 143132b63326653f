#include "link_label.h"

#include "accessibility/press_keys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

constexpr int focus_room = 3;

} // namespace

LinkLabel::LinkLabel(const QString &text, QWidget *parent) : FooterLine(text, parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Room beside the text for the focus indicator. The line stays centred, so the text stays
    // where it is.
    setContentsMargins(focus_room, 0, focus_room, 0);
}

void LinkLabel::click()
{
    emit clicked();
}

// A press that arrives after the pointer came in was made elsewhere, outside the line.
void LinkLabel::enterEvent(QEnterEvent *event)
{
    last_press_here = false;
    FooterLine::enterEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_here = true;
        last_press_here = true;
    }
    FooterLine::mousePressEvent(event);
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
    FooterLine::mouseReleaseEvent(event);
}

// The second press of a double-click arrives as this event. When the first was on the line, its
// release has made the click, and a double-click opens the link once; when the first missed the
// line, this is the line's first press.
void LinkLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !last_press_here)
        mousePressEvent(event);
    else
        event->accept();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    // Handled as the line receives the key, not as a shortcut: a screen reader sees every key
    // first and keeps its own.
    if (!press_on_key(event, {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}, [this] { click(); }))
        FooterLine::keyPressEvent(event);
}

// The focus frame as the style draws it, Fusion, Breeze or Windows each its own, around the line.
void LinkLabel::paintEvent(QPaintEvent *event)
{
    FooterLine::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
