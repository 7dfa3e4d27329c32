#include "online_connection.h"

#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <mutex>

#include "live/panel_image.h"

namespace tavrino {

// Between one poller's thread and the GUI thread: the poller posts through
// it while the connection is its target, one queued call at a time; the GUI
// thread cuts it when the poller ends or the window goes. Each poller has
// its own, so a new connection's first poll is never swallowed by an old
// poller's pending call.
class OnlineRelay : public std::enable_shared_from_this<OnlineRelay> {
public:
    explicit OnlineRelay(OnlineConnection* target) : m_target(target) {}

    // On the poller's thread.
    void Post()
    {
        const std::lock_guard lock(m_mutex);
        if (m_target == nullptr || m_pending) {
            return;
        }
        m_pending = true;
        QMetaObject::invokeMethod(
            m_target,
            [relay = shared_from_this(), self = QPointer<OnlineConnection>(m_target)] {
                if (relay->Take() && self) {
                    emit self->Updated();
                }
            },
            Qt::QueuedConnection);
    }

    // On the GUI thread: true while the relay is not cut.
    bool Take()
    {
        const std::lock_guard lock(m_mutex);
        m_pending = false;
        return m_target != nullptr;
    }

    // On the GUI thread.
    void Cut()
    {
        const std::lock_guard lock(m_mutex);
        m_target = nullptr;
    }

private:
    std::mutex m_mutex;
    OnlineConnection* m_target;
    bool m_pending = false;
};

OnlineConnection::OnlineConnection(QObject* parent)
    : QObject(parent), m_itemRuns(live::EntryRuns(live::LiveEntries(false)))
{
    m_reaper.setInterval(std::chrono::seconds(1));
    connect(&m_reaper, &QTimer::timeout, this, &OnlineConnection::JoinEnded);
}

OnlineConnection::~OnlineConnection()
{
    // No Updated(): the window that listens is being taken down. A read in
    // flight may take its whole timeout: the window does not wait for it,
    // and the poller reaches nothing of the window any more.
    EndPoller();
    for (Ending& ending : m_ending) {
        ending.thread.detach();
    }
}

std::vector<live::ByteRun> OnlineConnection::Runs() const
{
    std::vector<live::ByteRun> runs = m_itemRuns;
    if (m_also && m_also->byte >= 0 && m_also->byte < live::PanelBlockBytes()) {
        runs.push_back({m_also->byte, static_cast<std::int32_t>(s7::ByteCount(m_also->width))});
    }
    return live::Joined(std::move(runs));
}

void OnlineConnection::Connect(const live::PlcEndpoint& endpoint)
{
    EndPoller();
    m_endpoint = endpoint;
    m_relay = std::make_shared<OnlineRelay>(this);
    // Called on the poller's thread: it only posts.
    auto sink = [relay = m_relay](live::WatchBatch /*batch*/) { relay->Post(); };
    m_watch = std::make_unique<live::PanelWatch>(endpoint, kOnlineInterval, std::move(sink), Runs());
    emit Updated();
}

void OnlineConnection::Disconnect()
{
    if (m_watch) {
        EndPoller();
        emit Updated();
    }
}

void OnlineConnection::ReadAlso(const std::optional<s7::DataAddress>& address)
{
    m_also = address;
    if (m_watch) {
        m_watch->SetRuns(Runs());
    }
}

void OnlineConnection::EndPoller()
{
    JoinEnded();
    if (!m_watch) {
        return;
    }
    m_relay->Cut();
    m_relay.reset();
    m_watch->RequestStop();
    // The poller may be inside a request that ends only with its timeout:
    // the wait for it is not the window's.
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_ending.push_back({std::thread([watch = std::move(m_watch), done]() mutable {
                            watch.reset();
                            done->store(true);
                        }),
                        done});
    m_reaper.start();
}

void OnlineConnection::JoinEnded()
{
    std::erase_if(m_ending, [](Ending& ending) {
        if (!ending.done->load()) {
            return false;
        }
        ending.thread.join();
        return true;
    });
    if (m_ending.empty()) {
        m_reaper.stop();
    }
}

std::optional<live::WatchImage> OnlineConnection::Image() const
{
    if (!m_watch || !m_watch->Status().connected) {
        return std::nullopt;
    }
    live::WatchImage image = m_watch->Latest();
    if (image.bytes.empty()) {
        return std::nullopt;
    }
    return image;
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
