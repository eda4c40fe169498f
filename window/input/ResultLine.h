#pragma once

#include <QtWidgets/QLineEdit>

namespace tallyline {

// The result line: a read-only QLineEdit that assistive tools see as read-only only (see
// LineAccessible.h).
class ResultLine : public QLineEdit {
    Q_OBJECT

public:
    explicit ResultLine(QWidget* parent = nullptr);
};

}  // namespace tallyline
