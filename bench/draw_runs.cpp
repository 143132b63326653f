#include "draw_runs.h"

#include "bench_support.h"

#include <QProcess>

#include <sstream>

DrawFigures run_draw_timing(const std::string &executable, int draws)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QString::fromStdString(executable), {QString::number(draws)});
    const bool succeeded = process.waitForFinished(-1) &&
                           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    std::istringstream lines(process.readAllStandardOutput().toStdString());
    DrawFigures figures;
    figures.latency_us.resize(std::size_t(draws));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        double value = 0;
        if (kind == "qt") {
            words >> figures.qt_version;
        } else if (kind == "loop" && words >> value) {
            figures.loop_s.push_back(value);
        } else if (kind == "draw" && words >> value) {
            figures.draw_s.push_back(value);
        } else if (kind == "latency" && words >> value) {
            std::size_t draw = 0;
            words >> draw;
            figures.latency_us.at(draw).push_back(value);
        }
    }
    if (!succeeded || figures.draw_s.size() != std::size_t(draws) ||
        figures.loop_s.size() != std::size_t(draws))
        fail(executable + " did not finish its draws");
    return figures;
}
