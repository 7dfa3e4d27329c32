#include "online_connection.h"

#include <QLocale>
#include <QMetaObject>
#include <QPointer>

namespace tavrino {

OnlineConnection::OnlineConnection(QObject* parent) : QObject(parent) {}

OnlineConnection::~OnlineConnection()
{
    // No Updated(): the window that listens is being taken down.
    EndPoller();
    for (std::thread& ending : m_ending) {
        ending.join();
    }
}

void OnlineConnection::Connect(const live::PlcEndpoint& endpoint)
{
    EndPoller();
    m_endpoint = endpoint;
    const unsigned generation = ++m_generation;
    QPointer<OnlineConnection> self(this);
    auto pending = m_updatePending;
    // Called on the poller's thread: it only posts, and a window that is
    // gone (QPointer) or a poller that is ending (generation) gets nothing.
    auto sink = [this, self, generation, pending](live::WatchBatch /*batch*/) {
        if (pending->exchange(true)) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [self, generation, pending] {
                pending->store(false);
                if (self && self->m_generation == generation) {
                    emit self->Updated();
                }
            },
            Qt::QueuedConnection);
    };
    m_watch = std::make_unique<live::PanelWatch>(endpoint, kOnlineInterval, std::move(sink));
    emit Updated();
}

void OnlineConnection::Disconnect()
{
    if (m_watch) {
        EndPoller();
        emit Updated();
    }
}

void OnlineConnection::EndPoller()
{
    if (!m_watch) {
        return;
    }
    ++m_generation;
    m_watch->RequestStop();
    // The poller may be inside a read that ends only with its timeout: the
    // wait for it is not the window's.
    m_ending.emplace_back([watch = std::move(m_watch)]() mutable { watch.reset(); });
}

std::optional<std::vector<std::uint8_t>> OnlineConnection::Bytes() const
{
    if (!m_watch || !m_watch->Status().connected) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = m_watch->LatestBytes();
    if (bytes.empty()) {
        return std::nullopt;
    }
    return bytes;
}

QString OnlineConnection::StatusText() const
{
    if (!m_watch) {
        return {};
    }
    const live::WatchStatus status = m_watch->Status();
    const QString plc = QStringLiteral("SPS %1").arg(QString::fromStdString(m_endpoint.Name()));
    if (status.connected) {
        return QStringLiteral("%1: %2 Abfragen/s")
            .arg(plc, QLocale(QLocale::German).toString(status.pollsPerSecond, 'f', 1));
    }
    if (status.lastReason.empty()) {
        return QStringLiteral("%1: verbinde …").arg(plc);
    }
    // The reason names the PLC; it is tried again by itself.
    return QStringLiteral("Getrennt: %1").arg(QString::fromStdString(status.lastReason));
}

} // namespace tavrino
