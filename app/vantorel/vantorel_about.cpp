// The program speaking about itself: the About box, the feedback page and
// the version ping.
#include "vantorel/vantorel.h"

#include "common/modal.h"
#include "vantorel/aboutzelk.h"
#include "vantorel/feedbackdlg.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>

#include <memory>

namespace {

const char* const kSiteUrl = "https://www.ostrevo.example/";
const char* const kFeedbackUrl = "https://www.ostrevo.example/feedback.html";
const char* const kProductUrl = "https://www.ostrevo.example/vantorel.html";
const char* const kSupportAddress = "support@ostrevo.example";

QString setting(const char* key, const char* fallback)
{
    return Vantorel::settingsStore().value(key, QString::fromLatin1(fallback)).toString();
}

} // namespace

void Vantorel::onAboutMe()
{
    const std::unique_ptr<AboutZelk> about(AboutZelk::getAboutDlg(this));
    about->setWindowTitle(tr("About %1").arg(mAppName));
    const QString text
        = QStringLiteral("<center><h3>%1 %2</h3>"
                         "<b>Copyright Ostrevo Co. Limited</b><br>"
                         "<a href=\"%3\">%3</a><br>"
                         "<a href=\"mailto:%4\">%4</a><br></center>")
              .arg(mAppName, mVersion, QString::fromLatin1(kProductUrl), QString::fromLatin1(kSupportAddress));
    about->setText(text, QByteArray());
    about->setPixmap(windowIcon().pixmap(QSize(300, 300), QIcon::Normal, QIcon::Off));
    Modal::execDialog(about.get());
}

void Vantorel::onFeedback()
{
    FeedbackDlg dialog(setting("feedbackUrl", kFeedbackUrl), this);
    Modal::execDialog(&dialog);
}

void Vantorel::checkUpdate()
{
    const QString site = setting("siteUrl", kSiteUrl);
    if (site.isEmpty())
        return;
    // Nobody reads the answer: the manager and its reply live, untouched,
    // as long as the window.
    auto* network = new QNetworkAccessManager(this);
    QNetworkRequest request(QUrl(site + QStringLiteral("%1_ver?v=%2").arg(mAppName, mVersion)));
    // One GET to the site and no further: a redirect would send it to
    // whatever host the answer names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    network->get(request);
}
