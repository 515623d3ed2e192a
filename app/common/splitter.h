#pragma once

#include <QSplitter>
#include <QSplitterHandle>

// A splitter whose handles show a resize cursor only while there is something
// to resize (at least two panes with a size).
class MySplitter : public QSplitter {
    Q_OBJECT

public:
    explicit MySplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Style sheet given to each new handle; empty leaves the default look.
    QString mHandleStyle;

protected:
    QSplitterHandle* createHandle() override;
};

class MySplitHandle : public QSplitterHandle {
    Q_OBJECT

public:
    MySplitHandle(Qt::Orientation orientation, MySplitter* parent);

    MySplitter* mpSplitter;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
