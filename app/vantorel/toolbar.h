#pragma once

#include <QToolBar>

// Common look of the main window's toolbars; the window finds them by the
// title, which is also the object name.
class ToolBar : public QToolBar {
    Q_OBJECT
public:
    ToolBar(const QString& title, QWidget* parent);
};
