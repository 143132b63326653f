#pragma once

#include "fairness_analysis.h"

#include <QImage>
#include <QString>

#include <vector>

// One panel per box of the window, group first: the counts of its final values as bars, the
// expected count as a line, and below them each count's deviation from the expected count in
// standard deviations. `finals` holds the boxes' tests in that order.
QImage fairness_chart(const std::vector<ChiSquareTest> &finals, const QString &caption);
