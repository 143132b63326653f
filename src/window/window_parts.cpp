#include "window_parts.h"

#include "accessibility/press_keys.h"
#include "window_look.h"

#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QVBoxLayout>
#include <QtGlobal>

#include <algorithm>

QFont label_font(int point_size, QFont::Weight weight)
{
    return {label_face_family(), point_size, weight};
}

// Digits need not be equally wide in every font, so each box is as wide as the widest one and the
// layout never moves while the values spin. Its size is fixed, so a new value repaints the box
// alone instead of laying out the whole window again. Screen readers read the digit as the box's
// name; the description says which box it is.
QLabel *make_box(const QString &name, const QString &description, int point_size,
                 const QColor &background)
{
    QLabel *box = make_label(name, QStringLiteral("0"), label_font(point_size, QFont::Bold));
    box->setAccessibleDescription(description);
    box->setAlignment(Qt::AlignCenter);
    set_colours(box, Qt::white, background);
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    box->setFixedSize(std::max(widest, box->sizeHint().width()), box->sizeHint().height());
    return box;
}

QPushButton *make_button(const QString &name, const QString &text)
{
    auto *button = new EnterButton(text);
    button->setObjectName(name);
    return button;
}

// Rows and the outer frame are plain widgets: screen readers take a QFrame for a window of its
// own and then ignore the focus moves inside it.
QWidget *make_row(const QString &name, int gap, std::initializer_list<QWidget *> widgets)
{
    auto *frame = new QWidget;
    frame->setObjectName(name);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(gap / 2, 0, gap / 2, 0);
    layout->setSpacing(gap);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return frame;
}

void fit_line_to_width(QLabel *label, int width)
{
    if (label->sizeHint().width() <= width)
        return;
    const QString whole = label->text();
    const QMargins margins = label->contentsMargins();
    const int room = width - margins.left() - margins.right() - 2 * label->margin();
    label->setText(label->fontMetrics().elidedText(whole, Qt::ElideRight, room));
    label->setToolTip(whole);
    label->setAccessibleName(whole);
}

QString licence_notice()
{
    const QString qt =
        QStringLiteral("Qt %1: Copyright (C) The Qt Company Ltd. and other contributors, "
                       "GNU LGPL 3.0")
            .arg(QString::fromLatin1(qVersion()));
#ifdef Q_OS_WIN
    return qt + QStringLiteral("\n라이선스와 Qt의 소스: 프로그램 폴더의 NOTICES.txt");
#else
    // The Linux program links the system's Qt, whose packages carry its licences.
    return qt + QStringLiteral("\n라이선스: /usr/share/doc/pension-lottery/copyright, "
                               "Qt의 라이선스는 시스템의 Qt 패키지에");
#endif
}

void add_notice(QLabel *label, const QString &notice)
{
    const QString shown = label->toolTip();
    label->setToolTip(shown.isEmpty() ? notice : shown + QLatin1Char('\n') + notice);
    label->setAccessibleDescription(notice);
}

QIcon window_icon()
{
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList(QDir::Files)) {
        // PNG, which Qt reads itself. Left to detect the format, the reader loads every image
        // plugin there is, and libjpeg with one of them, to ask each whether it reads PNG.
        QImageReader reader(icons.filePath(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

void add_centred(QVBoxLayout *layout, QWidget *widget, int space_above, int space_below)
{
    if (space_above > 0)
        layout->addSpacing(space_above);
    layout->addWidget(widget, 0, Qt::AlignHCenter);
    if (space_below > 0)
        layout->addSpacing(space_below);
}
