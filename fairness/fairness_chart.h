#pragma once

#include "fairness_analysis.h"

#include <QImage>
#include <QString>

#include <vector>

// One panel per box of the window, group first: the counts of its final values as bars, the
// expected count as a line, and below them each count's deviation from the expected count in
// standard deviations, and each box's verdict at `alpha`. `finals` holds the boxes' tests in
// that order.
QImage fairness_chart(const std::vector<ChiSquareTest> &finals, double alpha,
                      const QString &caption);
