// QtHttpClient against a server on 127.0.0.1: the HTTP/1.0 request it sends, what counts as an
// answer, cookies never kept, redirects not followed, UTF-8 decoding, the time-out with the window
// still painting, and the version check over it with the replies the maker's server gives.
#include "gui/test_registry.h"

#include "core/update/version_check.h"
#include "platform/qt_http_client.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace kw;
using namespace kw::platform;

namespace {

// Answers each request with the next scripted reply (an empty reply: never answers). After a
// reply it closes the connection, as an HTTP/1.0 server does, unless `keepOpen` is set.
class LoopbackServer : public QObject {
public:
    // Each entry is one whole request, from its first byte through the blank line that ends its
    // headers, in the order the requests arrived; tests count the entries to show that no second
    // request, such as a retry or a followed redirect, was sent.
    QList<QByteArray> requests;
    // The replies are taken from the front, one for each complete request, across all connections
    // rather than per socket. When the list is empty, or the next reply is empty, the request is
    // still recorded but is never answered.
    QList<QByteArray> replies;
    bool keepOpen = false;

    // Listens on a loopback port that the system picks. Each accepted socket has its readyRead
    // routed to serve, so a request that arrives in several pieces builds up in that socket's
    // buffer.
    LoopbackServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued connections, so the loop
            // drains all of them.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Host and port without a scheme or path, the form that Check_Version is given.
    std::string host() const { return "127.0.0.1:" + std::to_string(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }

private:
    // A request counts as complete only once "\r\n\r\n" has arrived; until then serve returns and
    // the bytes wait in the socket's buffer. Bytes after the blank line that came in the same read
    // stay part of this request.
    void serve(QTcpSocket* socket) {
        // On the first read from a socket, operator[] creates that socket's empty buffer.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        requests << buffer;
        buffer.clear();
        // The request is recorded before this point, so a silent server still shows that the
        // client asked.
        const QByteArray reply = replies.isEmpty() ? QByteArray() : replies.takeFirst();
        if (reply.isEmpty())
            return;
        socket->write(reply);
        // Closing is how a body without Content-Length ends. With keepOpen set the socket stays
        // open, so only Content-Length can tell the client where the body ends.
        if (!keepOpen)
            socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Content-Length is taken from the body's size. Each line in extraHeaders must end in "\r\n"
// itself. For example, reply("200 OK", "2.003") gives "HTTP/1.0 200 OK\r\nContent-Type:
// text/html\r\nContent-Length: 5\r\n\r\n2.003".
QByteArray reply(const QByteArray& status, const QByteArray& body,
                 const QByteArray& extraHeaders = {}) {
    return "HTTP/1.0 " + status +
           "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n" + extraHeaders + "\r\n" + body;
}

// Matches the name and its colon without regard to case, and the first match wins. Trimming drops
// the space after the colon and the trailing "\r" left by splitting on '\n'. A header that is
// absent and one that is empty both give an empty array.
QByteArray header(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.split('\n'))
        if (line.toLower().startsWith(name.toLower() + ":"))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// Counts paint events, to show that the event loop kept running during a blocking call.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class HttpClientTest : public QObject {
    Q_OBJECT
private slots:
    void sendsPlainHttp10RequestAndReturnsBody();
    void cookiesAreNeitherKeptNorSent();
    void answers_data();
    void answers();
    void replyWithLengthNeedsNoClose();
    void silentServerTimesOutWhileWindowPaints();
    void refusedOrInvalidAddressGivesNothing();
    void versionCheckOverLoopback_data();
    void versionCheckOverLoopback();
};

void HttpClientTest::sendsPlainHttp10RequestAndReturnsBody() {
    LoopbackServer server;
    server.replies << reply("200 OK", "2.003");
    QtHttpClient client;
    // The path and query must reach the request line unchanged.
    const auto body =
        client.get(server.url("/home/download/GetversionSW.asp?nomesw=KW52917").toStdString());
    QCOMPARE(body, std::optional<std::string>("2.003"));
    QCOMPARE(server.requests.size(), 1);
    const QByteArray request = server.requests[0];
    // The request line must carry the path with its query and HTTP/1.0, not the full URL; the
    // request is printed if it fails.
    QVERIFY2(request.startsWith("GET /home/download/GetversionSW.asp?nomesw=KW52917 HTTP/1.0\r\n"),
             request.constData());
    QCOMPARE(header(request, "Host"), QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
    QCOMPARE(header(request, "Accept"),
             QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    QCOMPARE(header(request, "User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    // The first request from a new client carries no cookie.
    QVERIFY(header(request, "Cookie").isEmpty());
    // Pins the shared time-out constant at 5000 ms.
    QCOMPARE(kHttpTimeoutMs, 5000);
}

void HttpClientTest::cookiesAreNeitherKeptNorSent() {
    LoopbackServer server;
    // The first answer sets a cookie, and the second request must not send it back.
    server.replies << reply("200 OK", "a", "Set-Cookie: session=42; Path=/\r\n")
                   << reply("200 OK", "b");
    QtHttpClient client;
    QVERIFY(client.get(server.url("/one").toStdString()));
    QCOMPARE(client.get(server.url("/two").toStdString()), std::optional<std::string>("b"));
    QCOMPARE(server.requests.size(), 2);
    // Lower-casing catches the header whatever its spelling.
    QVERIFY(!server.requests[1].toLower().contains("cookie"));
}

// Each row is the first thing the server says. answers() also queues a second "followed" reply, so
// a retry would be answered and counted.
void HttpClientTest::answers_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("body"); // when ok
    QTest::newRow("not found") << reply("404 Not Found", "missing") << false << "";
    QTest::newRow("server error") << reply("500 Internal Server Error", "oops") << false << "";
    QTest::newRow("redirect not followed")
        << reply("302 Found", "", "Location: http://127.0.0.1:9/elsewhere\r\n") << false << "";
    // The headers promise 10 bytes but only 4 arrive before the close. A short body is a failure,
    // not a partial answer.
    QTest::newRow("cut short") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nVER.")
                               << false << "";
    // No status line, so the reply is not HTTP even though its text looks like a version.
    QTest::newRow("not HTTP") << QByteArray("VER. 2.003\r\n\r\n") << false << "";
    // The connection closes before the blank line that ends the headers.
    QTest::newRow("headers never ended") << QByteArray("HTTP/1.0 200 OK\r\n") << false << "";
    // Without Content-Length, the body runs to the close, and that counts as a complete answer.
    QTest::newRow("no length, ended by close")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nVER. 2.003") << true << "VER. 2.003";
    // Any 2xx status is an answer, not only 200.
    QTest::newRow("created") << reply("201 Created", "x") << true << "x";
    QTest::newRow("utf-8 decoded") << reply("200 OK", "Vers\xC3\xA3o 2.003") << true
                                   << QString::fromUtf8("Vers\xC3\xA3o 2.003");
    // The literal is split so that the hex escape cannot take in the following "2", which is a hex
    // digit too; "\xBF2" would be read as a single escape.
    QTest::newRow("byte-order mark dropped") << reply("200 OK", "\xEF\xBB\xBF"
                                                                "2.003")
                                             << true << "2.003";
    // An invalid UTF-8 byte becomes U+FFFD rather than failing the whole body.
    QTest::newRow("malformed byte replaced")
        << reply("200 OK", "2.003\xFF") << true << QString("2.003") + QChar(0xFFFD);
}

void HttpClientTest::answers() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    QFETCH(QString, body);
    LoopbackServer server;
    server.replies << answer << reply("200 OK", "followed");
    QtHttpClient client;
    // The path is arbitrary, because the server answers whatever is asked.
    const std::optional<std::string> got = client.get(server.url("/v").toStdString());
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(QString::fromStdString(*got), body);
    // Exactly one request on every row: no redirect is followed and nothing is retried after a
    // failure.
    QCOMPARE(server.requests.size(), 1);
}

// The server never closes here, so a client that waited for the close would run into its 60000 ms
// time-out instead of returning at the end of the Content-Length bytes.
void HttpClientTest::replyWithLengthNeedsNoClose() {
    LoopbackServer server;
    server.keepOpen = true;
    server.replies << reply("200 OK", "VER. 2.003");
    QtHttpClient client(60000);
    QCOMPARE(client.get(server.url("/v").toStdString()), std::optional<std::string>("VER. 2.003"));
}

void HttpClientTest::silentServerTimesOutWhileWindowPaints() {
    LoopbackServer server; // accepts, reads, never answers
    PaintCounter window;
    window.resize(120, 80);
    window.show();
    // Paints only count once the window is exposed. The zero wait then lets the first paints
    // finish, so they are not in `before`.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(0);
    const int before = window.paints;
    // Asks for a repaint 50 ms in, well inside the 400 ms wait. The paint can only happen if the
    // client keeps the event loop running while it waits.
    QTimer::singleShot(50, &window, [&window] { window.update(); });

    // The version check over it: no answer is no newer version.
    QtHttpClient client(400);
    // The 400 ms pass without an answer, so the check reports no newer version.
    QCOMPARE(Check_Version(client, server.host()), false);
    // The server saw the one request and nothing was retried after the time-out.
    QCOMPARE(server.requests.size(), 1);
    QVERIFY2(window.paints > before, "the window did not paint while the request waited");
}

void HttpClientTest::refusedOrInvalidAddressGivesNothing() {
    quint16 closedPort = 0;
    {
        // Ending the server's scope closes its port, so the connection below is refused.
        LoopbackServer gone;
        closedPort = gone.port();
    }
    QtHttpClient client(2000);
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/v";
    QCOMPARE(client.get(refused), std::nullopt);
    // Input that is not a URL, is empty or uses another scheme gives nullopt like a refused
    // connection.
    QCOMPARE(client.get("not a url"), std::nullopt);
    QCOMPARE(client.get(""), std::nullopt);
    QCOMPARE(client.get("ftp://127.0.0.1/v"), std::nullopt);
    // A refused connection means no newer version, as a silence does.
    QCOMPARE(Check_Version(client, "127.0.0.1:" + std::to_string(closedPort)), false);
}

// Each row is a reply body and whether it counts as newer. 2.002 and below do not count, 2.003 and
// 2.010 do, and no "VER." prefix is required.
void HttpClientTest::versionCheckOverLoopback_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    QTest::newRow("VER. 2.003") << QByteArray("VER. 2.003") << true;
    QTest::newRow("VER. 2.002") << QByteArray("VER. 2.002") << false;
    QTest::newRow("VER. 1.999") << QByteArray("VER. 1.999") << false;
    QTest::newRow("vEr. 0.000") << QByteArray("vEr. 0.000") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("2.003 without prefix") << QByteArray("2.003") << true;
    QTest::newRow("Version 2.010") << QByteArray("Version 2.010") << true;
}

void HttpClientTest::versionCheckOverLoopback() {
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    LoopbackServer server;
    server.replies << reply("200 OK", body);
    QtHttpClient client;
    QCOMPARE(Check_Version(client, server.host()), newer);
    QCOMPARE(server.requests.size(), 1);
    // The check asks on this path and query with HTTP/1.0, whatever the answer turns out to be.
    QVERIFY(server.requests[0].startsWith(
        "GET /home/download/GetversionSW.asp?nomesw=KW52917 HTTP/1.0\r\n"));
}

KW_GUI_TEST(HttpClientTest)
#include "http_client_test.moc"
