#pragma once

// What the tests of the analysis docks share: pictures as frames, the docks'
// own parts opened up, and answers for their settings dialogs.

#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "graphview/graphview.h"
#include "graphview/graphwidget.h"
#include "kvt/frame.h"
#include "kvt/tests/stripes.h"

namespace docktest {

// An 8-bit picture as the window hands it over.
inline KvtFrame frameOf(const cv::Mat& picture)
{
    KvtFrame frame;
    frame.rawType = KVT_RGB;
    frame.width = picture.cols;
    frame.height = picture.rows;
    frame.mat = picture;
    return frame;
}

// The control of type Button labelled text, or null.
template <class Button>
Button* buttonNamed(QWidget* dock, const QString& text)
{
    for (Button* button : dock->findChildren<Button*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A dock with its protected parts reachable, set up under its name and big
// enough to draw in.
template <class Dock>
class Open : public Dock {
public:
    explicit Open(const char* name)
        : Dock(nullptr)
    {
        this->setup(QString::fromLatin1(name));
        this->resize(700, 900);
    }
    QString msg() const { return this->mpMsg->toPlainText(); }
    QString data() const { return this->mpData->toPlainText(); }
    GraphWidget* canvas() const { return this->mpGraph; }
    const KvtFrame& frame() const { return this->mFrame; }
    int processed = 0;

protected:
    void processSelf(void* arg) override
    {
        ++processed;
        Dock::processSelf(arg);
    }
};

// Answers a settings dialog: the line edits get these texts, in order, and
// the dialog is accepted.
inline std::function<int(QDialog*)> typeInto(const QStringList& texts)
{
    return [texts](QDialog* dialog) {
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        for (int i = 0; i < texts.size() && i < edits.size(); ++i)
            edits[i]->setText(texts[i]);
        return int(QDialog::Accepted);
    };
}

// The lines of a read-out, without the empty one after its last line break.
inline QStringList lines(const QString& text)
{
    QStringList all = text.split(QLatin1Char('\n'));
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

} // namespace docktest
