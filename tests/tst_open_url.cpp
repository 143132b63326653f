#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace {

bool has_zombie_child()
{
    const QString me = QString::number(getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(status.readAll());
        if (text.contains(QStringLiteral("\nPPid:\t%1\n").arg(me)) &&
            text.contains(QLatin1String("\nState:\tZ")))
            return true;
    }
    return false;
}

// Sends this process's standard output and error to a file while it lives.
class CapturedOutput
{
public:
    explicit CapturedOutput(const QString &path)
    {
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
        for (int descriptor : {1, 2}) {
            saved[descriptor - 1] = dup(descriptor);
            dup2(file, descriptor);
        }
        ::close(file);
    }
    ~CapturedOutput()
    {
        for (int descriptor : {1, 2}) {
            dup2(saved[descriptor - 1], descriptor);
            ::close(saved[descriptor - 1]);
        }
    }
    CapturedOutput(const CapturedOutput &) = delete;
    CapturedOutput &operator=(const CapturedOutput &) = delete;

private:
    int saved[2] = {-1, -1};
};

} // namespace

class TestOpenUrl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hands_the_address_over_as_one_argument_data();
    void hands_the_address_over_as_one_argument();
    void works_from_any_thread();
    void returns_while_the_browser_still_runs_and_reaps_it();
    void a_missing_opener_changes_nothing();
    void the_openers_output_is_not_ours();

private:
    void install_opener(const QByteArray &body);
    QString path(const char *name) const { return directory->filePath(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> directory;
    QByteArray saved_path;
};

void TestOpenUrl::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    saved_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(directory->path()) + ':' + saved_path);
}

void TestOpenUrl::cleanup()
{
    qputenv("PATH", saved_path);
    // Not QTRY_VERIFY: from Qt 6.8 on it does not wait once the test function has passed.
    QVERIFY(QTest::qWaitFor([] { return !has_zombie_child(); }));
}

void TestOpenUrl::install_opener(const QByteArray &body)
{
    QFile script(path("xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\n" + body);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestOpenUrl::hands_the_address_over_as_one_argument_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("plain") << QByteArray("https://morvane.example/");
    QTest::newRow("query") << QByteArray("https://morvane.example/?a=1&b=2;c=$(id)`id`|x");
}

void TestOpenUrl::hands_the_address_over_as_one_argument()
{
    QFETCH(QByteArray, url);
    install_opener("printf '%s\\n' \"$#\" \"$@\" > args.tmp && mv args.tmp args\n");
    open_url(url.constData());
    QTRY_VERIFY(QFile::exists(path("args")));
    QFile args(path("args"));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), "1\n" + url + "\n");
}

void TestOpenUrl::works_from_any_thread()
{
    install_opener("touch opened\n");
    std::thread([] { open_url("https://morvane.example/"); }).join();
    QTRY_VERIFY(QFile::exists(path("opened")));
}

void TestOpenUrl::returns_while_the_browser_still_runs_and_reaps_it()
{
    // Like xdg-open with a browser that stays open, the opener ends only when told to.
    install_opener("touch started\nwhile [ ! -e stop ]; do sleep 0.01; done\n");
    open_url("https://morvane.example/");
    QTRY_VERIFY(QFile::exists(path("started")));
    QFile stop(path("stop"));
    QVERIFY(stop.open(QIODevice::WriteOnly));
    stop.close();
    // cleanup() checks that no zombie is left once it has ended.
}

void TestOpenUrl::a_missing_opener_changes_nothing()
{
    const QByteArray empty = QFile::encodeName(directory->path());
    qputenv("PATH", empty);
    {
        CapturedOutput output(path("output"));
        open_url("https://morvane.example/");
    }
    QCOMPARE(QFileInfo(path("output")).size(), 0);
}

void TestOpenUrl::the_openers_output_is_not_ours()
{
    install_opener("echo noise; echo noise >&2; touch done\n");
    {
        CapturedOutput output(path("output"));
        open_url("https://morvane.example/");
        QTRY_VERIFY(QFile::exists(path("done")));
    }
    QCOMPARE(QFileInfo(path("output")).size(), 0);
}

QTEST_GUILESS_MAIN(TestOpenUrl)
#include "tst_open_url.moc"
