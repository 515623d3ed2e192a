#pragma once

// The real window for a GUI test: its settings in a scratch folder, every
// dialog answered by the shared recording double, and a "QObject::connect"
// warning failing the test. A test class inherits it and calls start(),
// stop() and reset() from initTestCase, cleanupTestCase and init.
#include "common/tests/recordingmodal.h"
#include "connectwarnings.h"
#include "vantorel/decodethread.h"
#include "vantorel/toolbar.h"
#include "vantorel/vantorel.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Every decoding thread of the file has finished.
inline bool decodingDone(Vantorel& window, const QString& path)
{
    for (VThread* thread : window.mThreads.values(path)) {
        if (qobject_cast<DecodeThread*>(thread) && !thread->isFinished())
            return false;
    }
    return true;
}

class WindowFixture {
protected:
    void start()
    {
        QVERIFY(mDir.isValid());
        qputenv("XDG_CONFIG_HOME", mDir.filePath("config").toLocal8Bit());
        // A shown window pings the site after its first paint; tests stay off
        // the network.
        settings().setValue("siteUrl", QString());
        failOnConnectWarnings();
        mWindow = new Vantorel("Vantorel");
    }
    void stop()
    {
        delete mWindow;
        mWindow = nullptr;
    }
    void reset()
    {
        mModal.clear();
        failOnConnectWarnings();
    }

    // The window's settings; only once start() has moved them to the scratch folder.
    QSettings settings() const { return QSettings(Vantorel::mCompName, Vantorel::mAppName); }

    QString path(const QString& name) const { return mDir.filePath(name); }

    // The action of that text on any toolbar or toolbar menu.
    QAction* action(const QString& text) const
    {
        for (ToolBar* bar : mWindow->mToolBars)
            for (QAction* act : bar->findChildren<QAction*>())
                if (act->text() == text)
                    return act;
        return nullptr;
    }
    // The action of that text on the toolbar itself (not in one of its menus).
    QAction* action(const QString& bar, const QString& text) const
    {
        for (QAction* act : mWindow->mToolBars.value(bar)->actions())
            if (act->text() == text)
                return act;
        return nullptr;
    }

    QTemporaryDir mDir;
    RecordingModal mModal;
    Vantorel* mWindow = nullptr;
};
