#include "spoken_result.h"

#include <QLabel>

QString spoken_result(const QLabel *jo_label, std::span<QLabel *const> number_labels)
{
    QString spoken = jo_label->text() + QStringLiteral("조");
    for (const QLabel *box : number_labels)
        spoken += QLatin1Char(' ') + box->text();
    return spoken;
}
