#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QWidget>

// The look the window shares with what pictures it: the benchmark's baseline window and the
// fairness chart.

inline constexpr QRgb jo_box_colour = qRgb(0x2E, 0x86, 0xAB);
inline constexpr QRgb digit_box_colour = qRgb(0x4A, 0x90, 0xE2);

// Every label's font family: the Windows user-interface font.
inline QString label_family()
{
    return QStringLiteral("맑은 고딕");
}

// Where the family is missing, the same font under its English name, then the Korean fonts of
// other systems.
inline void substitute_label_family()
{
    QFont::insertSubstitutions(
        label_family(), {QStringLiteral("Malgun Gothic"), QStringLiteral("Apple SD Gothic Neo"),
                         QStringLiteral("Noto Sans CJK KR"), QStringLiteral("NanumGothic")});
}

// Where the label family is missing, finds its stand-in once, the first of its substitutes that is
// installed, so that the labels ask for it by its own name and Qt does not look for a stand-in
// again for every size and script. Call it after substitute_label_family().
void name_label_face();

// The family the labels' fonts ask for: the label family, or where it is missing its stand-in.
QString label_face_family();

// A widget's text colour and, when given, the background it fills itself with.
inline void set_colours(QWidget *widget, const QColor &foreground, const QColor &background = {})
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, foreground);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}
