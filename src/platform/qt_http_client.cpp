// HTTP GET over Qt Network, answered synchronously for the version check.
#include "platform/qt_http_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace kw::platform {

QtHttpClient::QtHttpClient(int timeoutMs)
    : m_manager(std::make_unique<QNetworkAccessManager>()), m_timeoutMs(timeoutMs) {}

QtHttpClient::~QtHttpClient() = default;

std::optional<std::string> QtHttpClient::get(const std::string& url) {
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid() || target.isRelative())
        return std::nullopt;

    QNetworkRequest request(target);
    request.setRawHeader("Accept", kHttpAccept);
    request.setHeader(QNetworkRequest::UserAgentHeader, kHttpUserAgent);
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);

    QNetworkReply* reply = m_manager->get(request);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(m_timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    std::optional<std::string> body;
    if (!reply->isFinished()) {
        reply->abort();
    } else if (reply->error() == QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status < 300)
            body = reply->readAll().toStdString();
    }
    delete reply;
    return body;
}

} // namespace kw::platform
