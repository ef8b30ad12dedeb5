// QtHttpClient against a server on 127.0.0.1: the headers it sends, what counts as an answer,
// cookies never kept, redirects not followed, and the time-out.
#include "gui/test_registry.h"

#include "platform/qt_http_client.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace kw::platform;

namespace {

// Answers each request with the next scripted reply (an empty reply: never answers).
class LoopbackServer : public QObject {
public:
    QList<QByteArray> requests;
    QList<QByteArray> replies;

    LoopbackServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        requests << buffer;
        buffer.clear();
        const QByteArray reply = replies.isEmpty() ? QByteArray() : replies.takeFirst();
        if (reply.isEmpty())
            return;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

QByteArray reply(const QByteArray& status, const QByteArray& body,
                 const QByteArray& extraHeaders = {}) {
    return "HTTP/1.0 " + status +
           "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n" + extraHeaders + "\r\n" + body;
}

QByteArray header(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.split('\n'))
        if (line.toLower().startsWith(name.toLower() + ":"))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

} // namespace

class HttpClientTest : public QObject {
    Q_OBJECT
private slots:
    void sendsPlainRequestAndReturnsBody();
    void cookiesAreNeitherKeptNorSent();
    void failuresGiveNothing_data();
    void failuresGiveNothing();
    void silentServerTimesOut();
    void refusedOrInvalidAddressGivesNothing();
};

void HttpClientTest::sendsPlainRequestAndReturnsBody() {
    LoopbackServer server;
    server.replies << reply("200 OK", "2.003");
    QtHttpClient client;
    const auto body =
        client.get(server.url("/home/download/GetversionSW.asp?nomesw=KW52917").toStdString());
    QCOMPARE(body, std::optional<std::string>("2.003"));
    QCOMPARE(server.requests.size(), 1);
    const QByteArray request = server.requests[0];
    QVERIFY(request.startsWith("GET /home/download/GetversionSW.asp?nomesw=KW52917 HTTP/1."));
    QCOMPARE(header(request, "Accept"),
             QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    QCOMPARE(header(request, "User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(header(request, "Connection").toLower(), QByteArray("close"));
    QVERIFY(header(request, "Cookie").isEmpty());
}

void HttpClientTest::cookiesAreNeitherKeptNorSent() {
    LoopbackServer server;
    server.replies << reply("200 OK", "a", "Set-Cookie: session=42; Path=/\r\n")
                   << reply("200 OK", "b");
    QtHttpClient client;
    QVERIFY(client.get(server.url("/one").toStdString()));
    QCOMPARE(client.get(server.url("/two").toStdString()), std::optional<std::string>("b"));
    QCOMPARE(server.requests.size(), 2);
    QVERIFY(!server.requests[1].toLower().contains("cookie"));
}

void HttpClientTest::failuresGiveNothing_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("not found") << reply("404 Not Found", "missing");
    QTest::newRow("server error") << reply("500 Internal Server Error", "oops");
    QTest::newRow("redirect not followed")
        << reply("302 Found", "", "Location: http://127.0.0.1:9/elsewhere\r\n");
}

void HttpClientTest::failuresGiveNothing() {
    QFETCH(QByteArray, answer);
    LoopbackServer server;
    server.replies << answer << reply("200 OK", "followed");
    QtHttpClient client;
    QCOMPARE(client.get(server.url("/v").toStdString()), std::nullopt);
    QCOMPARE(server.requests.size(), 1);
}

void HttpClientTest::silentServerTimesOut() {
    LoopbackServer server; // accepts, reads, never answers
    QtHttpClient client(300);
    QCOMPARE(client.get(server.url("/slow").toStdString()), std::nullopt);
    QCOMPARE(server.requests.size(), 1);
}

void HttpClientTest::refusedOrInvalidAddressGivesNothing() {
    quint16 closedPort = 0;
    {
        LoopbackServer gone;
        closedPort = gone.port();
    }
    QtHttpClient client(2000);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/v";
    QCOMPARE(client.get(refused), std::nullopt);
    QCOMPARE(client.get("not a url"), std::nullopt);
    QCOMPARE(client.get(""), std::nullopt);
}

KW_GUI_TEST(HttpClientTest)
#include "http_client_test.moc"
