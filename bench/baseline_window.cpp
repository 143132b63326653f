// The floor the toolkit sets for the performance benchmark: a window as large as the program's,
// with one Hangul line and one large digit in the program's label font and nothing else, so it
// starts Qt, loads the same CJK font and paints one frame, as the program must.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);

    const QString family = QStringLiteral("맑은 고딕");
    QFont::insertSubstitutions(
        family, {QStringLiteral("Malgun Gothic"), QStringLiteral("Apple SD Gothic Neo"),
                 QStringLiteral("Noto Sans CJK KR"), QStringLiteral("NanumGothic")});

    QWidget window;
    window.setWindowTitle(QStringLiteral("기준 창"));
    window.setFixedSize(600, 500);
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLabel(QStringLiteral("연금복권 추첨기"));
    line->setFont(QFont(family, 24, QFont::Bold));
    auto *digit = new QLabel(QStringLiteral("0"));
    digit->setFont(QFont(family, 48, QFont::Bold));
    layout->addWidget(line, 0, Qt::AlignHCenter);
    layout->addWidget(digit, 0, Qt::AlignHCenter);

    window.show();
    return QApplication::exec();
}
