/*
 * Joins the labels' current texts into one line, the group first and then each number after a
 * space.
 */
#include "spoken_result.h"

#include <QLabel>

#include <numeric>

QString spoken_result(const QLabel *jo_label, std::span<QLabel *const> number_labels)
{
    // An empty span gives the group alone.
    return std::accumulate(number_labels.begin(), number_labels.end(),
                           jo_label->text() + QStringLiteral("조"),
                           [](const QString &spoken, const QLabel *box) {
                               return spoken + QLatin1Char(' ') + box->text();
                           });
}
