#include "window_look.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace {

QString &face_family()
{
    static QString family = label_family();
    return family;
}

} // namespace

void name_label_face()
{
    // The list of names costs no font; QFontDatabase::hasFamily would ask fontconfig to
    // substitute each name.
    const QStringList installed = QFontDatabase::families();
    const auto has = [&installed](const QString &family) {
        // A family that several foundries make is listed once for each, as "family [foundry]".
        const QString with_foundry = family + QStringLiteral(" [");
        return std::any_of(installed.begin(), installed.end(), [&](const QString &name) {
            return name.compare(family, Qt::CaseInsensitive) == 0 ||
                   name.startsWith(with_foundry, Qt::CaseInsensitive);
        });
    };
    if (has(label_family()))
        return;
    const QStringList stand_ins = QFont::substitutes(label_family());
    const auto stand_in = std::find_if(stand_ins.begin(), stand_ins.end(), has);
    if (stand_in != stand_ins.end())
        face_family() = *stand_in;
}

QString label_face_family()
{
    return face_family();
}
