#pragma once

// Keeps a test off the network: no proxy, no version ping, and a trap that
// records every link that reached the desktop past the modal seam.
#include "vantorel/vantorel.h"

#include <QDesktopServices>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSettings>
#include <QUrl>

class NetworkGuard : public QObject {
    Q_OBJECT
public:
    // Call once XDG_CONFIG_HOME points at the test's own folder.
    NetworkGuard()
    {
        QSettings(Vantorel::mCompName, Vantorel::mAppName).setValue("siteUrl", QString());
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~NetworkGuard() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> leaked;

public slots:
    void open(const QUrl& url) { leaked << url; }

private:
    static constexpr const char* kSchemes[] = {"http", "https", "mailto"};
};
