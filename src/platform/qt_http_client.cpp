// HTTP GET for the version check over a plain TCP socket.
#include "platform/qt_http_client.h"

#include <QEventLoop>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace kw::platform {

namespace {

QByteArray requestFor(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += "?" + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (url.port() != -1)
        host += ":" + QByteArray::number(url.port());
    return "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\nAccept: " + kHttpAccept +
           "\r\nUser-Agent: " + kHttpUserAgent + "\r\n\r\n";
}

// The reply's headers and body, split at the first blank line; nullopt while the headers are
// not complete.
struct Reply {
    QList<QByteArray> headerLines;
    QByteArray body;
    std::optional<qint64> contentLength;
};

std::optional<Reply> split(const QByteArray& bytes) {
    const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    Reply r{bytes.left(headerEnd).split('\n'), bytes.mid(headerEnd + 4), std::nullopt};
    for (const QByteArray& line : r.headerLines) {
        const qsizetype colon = line.indexOf(':');
        if (colon >= 0 && line.left(colon).trimmed().toLower() == "content-length") {
            bool ok = false;
            const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
            r.contentLength = ok && length >= 0 ? length : -1;
        }
    }
    return r;
}

// True once the reply holds all the bytes its Content-Length announces.
bool complete(const QByteArray& bytes) {
    const std::optional<Reply> r = split(bytes);
    return r && r->contentLength && *r->contentLength >= 0 && r->body.size() >= *r->contentLength;
}

// The body of a whole reply with a 2xx status, or nullopt.
std::optional<QByteArray> bodyOf(const QByteArray& bytes) {
    std::optional<Reply> r = split(bytes);
    if (!r)
        return std::nullopt;
    const QList<QByteArray> status = r->headerLines.value(0).trimmed().split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/1."))
        return std::nullopt;
    bool numeric = false;
    const int code = status[1].toInt(&numeric);
    if (!numeric || code < 200 || code > 299)
        return std::nullopt;
    if (r->contentLength) {
        if (*r->contentLength < 0 || *r->contentLength > r->body.size())
            return std::nullopt; // cut short
        r->body.truncate(*r->contentLength);
    }
    return r->body;
}

} // namespace

std::optional<std::string> QtHttpClient::get(const std::string& url) {
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    if (!target.isValid() || target.scheme() != "http" || target.host().isEmpty())
        return std::nullopt;

    QTcpSocket socket;
    QByteArray reply;
    bool done = false;  // the reply is whole or the request failed
    bool whole = false; // the server closed the connection or sent all it announced
    QEventLoop loop;
    const auto finish = [&](bool replyWhole) {
        if (done)
            return; // the first outcome stands
        done = true;
        whole = replyWhole;
        loop.quit();
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { finish(false); });
    QObject::connect(&socket, &QTcpSocket::connected, &socket,
                     [&] { socket.write(requestFor(target)); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        reply += socket.readAll();
        if (reply.size() > kHttpMaxReplyBytes)
            finish(false);
        else if (complete(reply))
            finish(true);
    });
    // An HTTP/1.0 server ends its reply by closing the connection.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        reply += socket.readAll();
        finish(reply.size() <= kHttpMaxReplyBytes);
    });
    QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError) {
                             reply += socket.readAll();
                             finish(reply.size() <= kHttpMaxReplyBytes);
                         } else {
                             finish(false);
                         }
                     });

    deadline.start(m_timeoutMs);
    socket.connectToHost(target.host(), quint16(target.port(80)));
    // A failure reported inside connectToHost has already finished the request.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(&socket, nullptr, nullptr, nullptr);
    socket.abort();

    if (!whole)
        return std::nullopt;
    const std::optional<QByteArray> body = bodyOf(reply);
    if (!body)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*body);
    return text.toStdString();
}

} // namespace kw::platform
