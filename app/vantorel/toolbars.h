#pragma once

#include "vantorel/toolbar.h"

class QMenu;
class Vantorel;

// The nine toolbars of the main window. Each adds its actions and connects
// them to the window it is built on.

class ToolBarFile : public ToolBar {
    Q_OBJECT
public:
    ToolBarFile(const QString& title, Vantorel* window);
    QMenu* mOpenMenu; // "Open"; also lists the recent files
};

class ToolBarPlayback : public ToolBar {
    Q_OBJECT
public:
    ToolBarPlayback(const QString& title, Vantorel* window);
};

class ToolBarGeneric : public ToolBar {
    Q_OBJECT
public:
    ToolBarGeneric(const QString& title, Vantorel* window);
};

class ToolBarPicture : public ToolBar {
    Q_OBJECT
public:
    ToolBarPicture(const QString& title, Vantorel* window);
};

class ToolBarVideoQuality : public ToolBar {
    Q_OBJECT
public:
    ToolBarVideoQuality(const QString& title, Vantorel* window);
};

class ToolBarKvt : public ToolBar {
    Q_OBJECT
public:
    ToolBarKvt(const QString& title, Vantorel* window);
};

class ToolBarRaw : public ToolBar {
    Q_OBJECT
public:
    ToolBarRaw(const QString& title, Vantorel* window);
};

class ToolBarPanel : public ToolBar {
    Q_OBJECT
public:
    ToolBarPanel(const QString& title, Vantorel* window);
};

class ToolBarAbout : public ToolBar {
    Q_OBJECT
public:
    ToolBarAbout(const QString& title, Vantorel* window);
};
