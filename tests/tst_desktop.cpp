#include "support.h"
#include "window/lottery_simulator.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

const QString app_id = QStringLiteral("org.morvane.PensionLottery");

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window_leaves_the_application_settings_to_main();
    void desktop_entry_names_the_installed_icon();
    void window_carries_the_installed_icon_data();
    void window_carries_the_installed_icon();

private:
    std::unique_ptr<LotterySimulator> simulator;
};

void TestDesktop::init()
{
    simulator = std::make_unique<LotterySimulator>();
}

void TestDesktop::cleanup()
{
    simulator.reset();
}

void TestDesktop::window_leaves_the_application_settings_to_main()
{
    // The desktop file name is the whole application's, set by main() (tst_wayland sees it as
    // the window's app id); building a window changes nothing of the application.
    QCOMPARE(QGuiApplication::desktopFileName(), QString());
}

void TestDesktop::desktop_entry_names_the_installed_icon()
{
    QFile entry(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/") + app_id +
                QStringLiteral(".desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = entry.readAll().split('\n');
    QVERIFY(lines.contains("Icon=" + app_id.toUtf8()));
}

void TestDesktop::window_carries_the_installed_icon_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 32, 48, 64})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestDesktop::window_carries_the_installed_icon()
{
    QFETCH(int, size);
    QWidget *window = lottery_window();
    // Read once the first frame is out, which it does not show.
    QVERIFY(window->windowIcon().isNull());
    window->show();
    QTRY_VERIFY(window->windowIcon().availableSizes().contains(QSize(size, size)));
    const QIcon icon = window->windowIcon();
    const QImage installed(
        QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/icons/%1x%1.png").arg(size));
    QVERIFY(!installed.isNull());
    // Compared premultiplied, as the icon keeps its pixmaps.
    QCOMPARE(icon.pixmap(QSize(size, size))
                 .toImage()
                 .convertToFormat(QImage::Format_ARGB32_Premultiplied),
             installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
