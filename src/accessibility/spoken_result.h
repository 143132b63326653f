#pragma once

#include <QString>

#include <span>

class QLabel;

// A finished draw as a screen reader says it, from what the boxes show: "3조 6 9 9 0 0 0".
QString spoken_result(const QLabel *jo_label, std::span<QLabel *const> number_labels);
