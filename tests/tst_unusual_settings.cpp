// The window of a build whose settings hold what could break the generated literals or run past
// the window's edge: quotes, backslashes, a trigraph, Hangul, and lines far wider than the window.
#include "build_settings.h"
#include "support.h"
#include "window/lottery_simulator.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The values tests/CMakeLists.txt gives this build, written here in C++'s own escapes.
const QString author_piece = QStringLiteral("\"홍길동\" \\Morvane\\ ?\?= 팝업 스토어 ");

QString expected_author()
{
    return author_piece.repeated(5) + QStringLiteral("끝");
}

QString expected_url()
{
    return QStringLiteral("https://morvane.example/?\?=/") +
           QStringLiteral("%EC%A7%80%EB%8F%84/").repeated(16) + QStringLiteral("?a=1&b=[2]#end");
}

const QString freeware_prefix = QStringLiteral("프리웨어 \u24D2 제작자: ");
const QString link_prefix = QStringLiteral("Morvane 찾기 홈페이지: ");

QLabel *label(const QString &name)
{
    return lottery_widget<QLabel>(name);
}

} // namespace

class TestUnusualSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settings_arrive_byte_for_byte();
    void long_lines_end_in_an_ellipsis_and_fit_data();
    void long_lines_end_in_an_ellipsis_and_fit();
    void the_notice_shows_the_name_as_it_is();
    void a_line_that_fits_stays_as_it_is();
    void the_link_opens_the_whole_address();
    void a_shortened_line_says_its_text_once_data();
    void a_shortened_line_says_its_text_once();

private:
    std::unique_ptr<LotterySimulator> simulator;
};

void TestUnusualSettings::init()
{
    make_simulator(simulator, LotterySeams{});
    QVERIFY(QTest::qWaitForWindowExposed(lottery_window()));
}

void TestUnusualSettings::cleanup()
{
    simulator.reset();
}

void TestUnusualSettings::settings_arrive_byte_for_byte()
{
    QCOMPARE(QByteArray(author_name), expected_author().toUtf8());
    QCOMPARE(sizeof(author_name), std::size_t(expected_author().toUtf8().size() + 1));
    QCOMPARE(QByteArray(website_url), expected_url().toUtf8());
    QCOMPARE(sizeof(website_url), std::size_t(expected_url().toUtf8().size() + 1));
}

void TestUnusualSettings::long_lines_end_in_an_ellipsis_and_fit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("whole");
    QTest::newRow("freeware notice") << "freeware_label" << freeware_prefix + expected_author();
    QTest::newRow("link") << "website_label" << link_prefix + expected_url();
}

void TestUnusualSettings::long_lines_end_in_an_ellipsis_and_fit()
{
    QFETCH(QString, name);
    QFETCH(QString, whole);
    QLabel *line = label(name);
    const QString shown = line->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(whole.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(shown.size() > link_prefix.size() + 10);
    QCOMPARE(line->toolTip(), name == QLatin1String("freeware_label")
                                  ? whole + QLatin1Char('\n') + expected_licence_notice()
                                  : whole);
    QCOMPARE(line->accessibleName(), whole);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(line);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), whole);

    // The whole of what is shown has room, inside the window's margins.
    QCOMPARE(line->width(), line->sizeHint().width());
    const QRect box(line->mapTo(lottery_window(), QPoint(0, 0)), line->size());
    QVERIFY2(box.left() >= 20 && box.right() < 600 - 20,
             qPrintable(QStringLiteral("%1 to %2").arg(box.left()).arg(box.right())));
    QVERIFY(qAbs(box.center().x() - 300) <= 1);
    QCOMPARE(lottery_window()->size(), QSize(600, 500));
}

void TestUnusualSettings::the_notice_shows_the_name_as_it_is()
{
    // Quotes, backslashes and the trigraph are shown as written, Hangul as Hangul.
    QVERIFY2(
        label(QStringLiteral("freeware_label"))->text().startsWith(freeware_prefix + author_piece),
        qPrintable(label(QStringLiteral("freeware_label"))->text()));
}

void TestUnusualSettings::a_line_that_fits_stays_as_it_is()
{
    QLabel *tagline = label(QStringLiteral("tagline_label"));
    QCOMPARE(tagline->text(), QStringLiteral("Morvane, 팝업 스토어 매장, 점포 단기 임대"));
    QCOMPARE(tagline->toolTip(), QString());
    QCOMPARE(tagline->accessibleName(), QString());
}

void TestUnusualSettings::the_link_opens_the_whole_address()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    QFile opener(directory.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\n' \"$#\" \"$@\" > args.tmp && "
                 "mv args.tmp args\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved_path = qgetenv("PATH");
    const auto restore_path = qScopeGuard([&] { qputenv("PATH", saved_path); });
    qputenv("PATH", QFile::encodeName(directory.path()) + ':' + saved_path);

    QTest::mouseClick(label(QStringLiteral("website_label")), Qt::LeftButton);
    const QString args = directory.filePath(QStringLiteral("args"));
    QTRY_VERIFY(QFile::exists(args));
    QFile received(args);
    QVERIFY(received.open(QIODevice::ReadOnly));
    QCOMPARE(received.readAll(), "1\n" + expected_url().toUtf8() + "\n");
}

void TestUnusualSettings::a_shortened_line_says_its_text_once_data()
{
    long_lines_end_in_an_ellipsis_and_fit_data();
}

// A screen reader says a line's name and then its description, which Qt takes from the tooltip
// when there is none.
void TestUnusualSettings::a_shortened_line_says_its_text_once()
{
    QFETCH(QString, name);
    QFETCH(QString, whole);
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(label(name));
    QVERIFY(line);
    QCOMPARE(line->text(QAccessible::Name), whole);
    // The freeware notice's description is Qt's notice, which the line does not show.
    QCOMPARE(line->text(QAccessible::Description),
             name == QLatin1String("freeware_label") ? expected_licence_notice() : QString());
}

QTEST_MAIN(TestUnusualSettings)
#include "tst_unusual_settings.moc"
