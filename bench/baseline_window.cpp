// The floor the toolkit sets for the performance benchmark: a window as large as the program's,
// with one Hangul line and one large digit in the program's label font and nothing else, so it
// starts Qt, loads the same CJK font and paints one frame, as the program must.
// With --spin, the space key makes a thread change the digit at a draw's pauses, one queued
// update at each and one at the end, as the program's workers do: the floor of a draw.
#include "draw_pauses.h"
#include "window_look.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;

class Spinner : public QObject
{
public:
    explicit Spinner(QLabel *digit) : digit(digit) {}
    ~Spinner() override
    {
        if (worker.joinable())
            worker.join();
    }
    Spinner(const Spinner &) = delete;
    Spinner &operator=(const Spinner &) = delete;

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space || worker.joinable())
            return false;
        worker = std::thread([this] {
            int value = 0;
            const auto show = [this](int shown) {
                QMetaObject::invokeMethod(
                    digit, [this, shown] { digit->setText(QString::number(shown)); },
                    Qt::QueuedConnection);
            };
            for (const milliseconds pause : pauses_of_a_draw()) {
                value = (value + 1) % 10;
                show(value);
                std::this_thread::sleep_for(pause);
            }
            show((value + 1) % 10);
        });
        return true;
    }

private:
    QLabel *const digit;
    std::thread worker;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool spin = argc > 1 && std::strcmp(argv[1], "--spin") == 0;
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);

    const QString family = label_family();
    substitute_label_family();

    QWidget window;
    window.setWindowTitle(QStringLiteral("기준 창"));
    window.setFixedSize(600, 500);
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLabel(QStringLiteral("연금복권 추첨기"));
    line->setFont(QFont(family, 24, QFont::Bold));
    auto *digit = new QLabel(QStringLiteral("0"));
    digit->setFont(QFont(family, 48, QFont::Bold));
    digit->setAlignment(Qt::AlignCenter);
    // As the program's boxes: of fixed size, so a new digit costs no new layout.
    digit->setFixedSize(digit->sizeHint());
    layout->addWidget(line, 0, Qt::AlignHCenter);
    layout->addWidget(digit, 0, Qt::AlignHCenter);
    Spinner spinner(digit);
    if (spin)
        window.installEventFilter(&spinner);

    window.show();
    return QApplication::exec();
}
