/*
 * Keeps one running instance per executable and user. A channel name comes from hashing the
 * executable's canonical path together with the user name, and it lies in the session's runtime
 * folder or a private per-host cache folder. Claim makes sure that folder is private, then takes a
 * lock file held for the instance's whole life and listens on a local socket of the channel's
 * name. When the lock is held elsewhere, Claim keeps sending its first message to the running
 * instance until that instance acknowledges it or the wait runs out. The listening side answers
 * each line it receives with Ack and emits it as MessageReceived.
 */
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString UserName() {
    // USER is tried first and USERNAME second; when both are unset the name is empty and the hash
    // key holds only the path.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    return user;
}

// Both sides treat Ack plus a newline as the complete answer to one message line.
const QByteArray Ack = QByteArrayLiteral("OK");

// A folder given by the session must be ours and a real folder; anything else
// is not used.
bool OwnFolder(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isAbsolute()) return false;
#ifdef Q_OS_UNIX
    struct stat st {};
    // lstat does not follow a link, so a symlink to a folder is refused. The folder must also
    // belong to the effective user and be writable and searchable by it.
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
#else
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
#endif
}

} // namespace

QString TSingleInstanceChannel::PrivateRuntimeFolder() {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Fallback when Qt names no cache location.
    if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache");
    // A home shared by several machines holds one folder per machine: a socket
    // and a lock are this machine's.
    QString host = QSysInfo::machineHostName();
    // A '/' in the host name would otherwise open a subfolder below the cache.
    host.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(cache).filePath(QStringLiteral("peilomat-") + host);
}

QString TSingleInstanceChannel::RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // cleanPath makes the result match the comparison Claim makes against the same variable.
    return OwnFolder(runtime) ? QDir::cleanPath(runtime) : PrivateRuntimeFolder();
}

bool TSingleInstanceChannel::EnsurePrivateFolder(const QString& folder, QString* error) {
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Der Ordner %1 für die Verbindung zwischen Programmstarts ist nicht "
                                    "sicher: %2")
                         .arg(folder, reason);
        return false;
    };
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(folder);
    // The parents are created with default rights; only the last level is made by mkdir with mode
    // 0700. EEXIST is accepted because the existing folder is checked next.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Looked at through an open handle that does not follow a link, so that
    // what is checked is what is repaired.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ELOOP || errno == ENOTDIR ? QStringLiteral("Er ist kein Ordner.")
                                                       : QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    QString reason;
    if (ok && st.st_uid != ::geteuid()) {
        ok = false;
        reason = QStringLiteral("Er gehört einem anderen Benutzer.");
    }
    // All mode bits, special bits included, are compared. For example, 0755 is tightened to 0700
    // through the same handle; only a failing fchmod makes the folder unusable.
    if (ok && (st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        ok = false;
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::close(fd);
    return ok ? true : fail(reason);
#else
    Q_UNUSED(error);
    Q_UNUSED(fail);
    // Elsewhere the folder is only created; ownership and rights are not checked.
    return QDir().mkpath(folder);
#endif
}

QString TSingleInstanceChannel::ChannelName(const QString& executablePath) {
    QString path = QFileInfo(executablePath).absoluteFilePath();
    // canonicalFilePath is empty for a path that does not exist, and then the absolute path is
    // kept. Links to the same executable otherwise share one channel.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty()) path = canonical;
    // A newline separates path and user in the key. Only the first 24 hex digits of the SHA-256
    // are kept, which keeps the socket name short.
    const QByteArray key = (path + QLatin1Char('\n') + UserName()).toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
    return QDir(RuntimeFolder()).filePath(QStringLiteral("Peilomat-") + hash);
}

QString TSingleInstanceChannel::LockFileName(const QString& channelName) {
    return channelName + QStringLiteral(".lock");
}

TSingleInstanceChannel::TSingleInstanceChannel(const QString& channelName, QObject* parent)
    : QObject(parent), m_name(channelName) {}

TSingleInstanceChannel::~TSingleInstanceChannel() {
    // The socket goes first, so that whoever takes the lock next finds the name free.
    if (m_server) m_server->close();
    if (m_lock) m_lock->unlock();
}

bool TSingleInstanceChannel::IsListening() const {
    return m_server && m_server->isListening();
}

TSingleInstanceChannel::TSend TSingleInstanceChannel::Send(const QString& channelName,
                                                           const QByteArray& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(channelName);
    // A missing, refusing or forbidden server means nobody listens, so the result is NoInstance. A
    // timeout or any other error is NoAnswer.
    if (!socket.waitForConnected(timeoutMs)) {
        const auto error = socket.error();
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError ||
                       error == QLocalSocket::SocketAccessError
                   ? TSend::NoInstance
                   : TSend::NoAnswer;
    }
    socket.write(message + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return TSend::NoAnswer;
    QByteArray answer;
    // Reads until a newline arrives. A read that times out stops the loop, and the partial answer
    // then fails the comparison.
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs)) break;
        answer += socket.readAll();
    }
    socket.disconnectFromServer();
    return answer.trimmed() == Ack ? TSend::Delivered : TSend::NoAnswer;
}

bool TSingleInstanceChannel::Listen() {
    // Holding the lock, whatever is left at the name belongs to no living instance.
    QLocalServer::removeServer(m_name);
    if (!m_server) {
        m_server = new QLocalServer(this);
        // UserAccessOption limits the socket to the same user.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &TSingleInstanceChannel::OnNewConnection);
    }
    if (m_server->listen(m_name)) return true;
    m_error = m_server->errorString();
    return false;
}

TSingleInstanceChannel::TClaim TSingleInstanceChannel::Claim(const QByteArray& firstMessage, int waitMs) {
    m_error.clear();
    // A second Claim on a listening channel succeeds at once, without touching the lock.
    if (IsListening()) return TClaim::Claimed;
    const QString folder = QFileInfo(m_name).absolutePath();
    // The session's runtime folder is used as it is; any other folder, such as the private cache
    // folder, must pass EnsurePrivateFolder first.
    if (folder != QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")) &&
        !EnsurePrivateFolder(folder, &m_error))
        return TClaim::Failed;

    // Held by the running instance for its whole life: a lock is never taken
    // from a process that still runs, however old the lock is.
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(LockFileName(m_name));
        m_lock->setStaleLockTime(0);
    }
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // tryLock(0) does not wait. When Listen fails, the lock is given back so a later start can
        // try, and m_error holds the server's error text.
        if (m_lock->tryLock(0)) {
            if (Listen()) return TClaim::Claimed;
            m_lock->unlock();
            return TClaim::Failed;
        }
        // Any lock error other than "held by another process" means the lock file itself cannot be
        // made.
        if (m_lock->error() != QLockFile::LockFailedError) {
            m_error =
                QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden").arg(LockFileName(m_name));
            return TClaim::Failed;
        }
        // Another instance runs, or is starting and not yet answering.
        const int remaining = int(std::max<qint64>(1, deadline.remainingTime()));
        if (Send(m_name, firstMessage, std::min(remaining, 1000)) == TSend::Delivered)
            return TClaim::OtherRunning;
        // Checked after the attempt, so one more send is always tried even when little time is
        // left.
        if (deadline.hasExpired()) return TClaim::NoAnswer;
        QThread::msleep(50);
    }
}

void TSingleInstanceChannel::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Each connection is deleted once its peer disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                // Ack goes out before the signal, so the sender does not wait on whatever the
                // handler does.
                socket->write(Ack + '\n');
                socket->flush();
                emit MessageReceived(line);
            }
            // A peer that sends endless text without a line break is not one of us.
            if (socket->bytesAvailable() > 4096) socket->abort();
        });
    }
}
