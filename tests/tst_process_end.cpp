// The end of the process on this system: what was written is flushed, then nothing more runs.
// The test runs itself again as the process that ends.
#include "platform/platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

std::FILE *log_file = nullptr;

void write_line(const char *line)
{
    static_cast<void>(std::fputs(line, log_file));
}

// Would say so if the end destroyed static objects.
struct Witness
{
    Witness() = default;
    Witness(const Witness &) = delete;
    Witness &operator=(const Witness &) = delete;
    ~Witness() { write_line("a static object was destroyed\n"); }
};

[[noreturn]] void write_and_end(const char *log_name)
{
    log_file = std::fopen(log_name, "w");
    if (!log_file)
        std::abort();
    static const Witness witness;
    static_cast<void>(std::atexit([] { write_line("an exit handler ran\n"); }));
    // A file is buffered: only the end of the process can flush this line.
    write_line("written\n");
    end_process(3);
}

} // namespace

class TestProcessEnd : public QObject
{
    Q_OBJECT

private slots:
    void flushes_then_runs_nothing_more();
};

void TestProcessEnd::flushes_then_runs_nothing_more()
{
    const QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString log = directory.filePath(QStringLiteral("log"));
    QProcess ending;
    ending.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end"), log});
    QVERIFY(ending.waitForFinished(20000));
    QCOMPARE(ending.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ending.exitCode(), 3);
    QFile written(log);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("written\n"));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::string_view(argv[1]) == "--end")
        write_and_end(argv[2]);
    const QCoreApplication application(argc, argv);
    TestProcessEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_process_end.moc"
