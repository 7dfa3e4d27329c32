// The window's connection to a PLC: one poller of DB59 (live::PanelWatch)
// on a thread of its own, at 200 ms. The window never waits for the PLC:
// the poller hands each poll that found something to the GUI thread as a
// queued call, and disconnecting asks the poller to end and leaves the
// wait for a read in flight to a thread of its own.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "live/panel_watch.h"
#include "live/plc_endpoint.h"

namespace tavrino {

inline constexpr std::chrono::milliseconds kOnlineInterval{200};

class OnlineConnection : public QObject {
    Q_OBJECT

public:
    explicit OnlineConnection(QObject* parent);
    // Waits for the pollers that are still ending (at most one timeout).
    ~OnlineConnection() override;

    // Starts polling `endpoint`, after ending any poller there is.
    void Connect(const live::PlcEndpoint& endpoint);
    void Disconnect();

    bool Online() const
    {
        return m_watch != nullptr;
    }
    std::optional<live::PlcEndpoint> Endpoint() const
    {
        return m_watch ? std::optional(m_endpoint) : std::nullopt;
    }
    // DB59 as last read while the PLC answers; nothing while it is away or
    // offline.
    std::optional<std::vector<std::uint8_t>> Bytes() const;
    // The status bar's text: the address and the polls per second, or why
    // the PLC is away; empty offline.
    QString StatusText() const;

signals:
    // Something changed: the bytes, the connection, or both.
    void Updated();

private:
    // Asks the poller to end, and leaves the wait for it to a thread.
    void EndPoller();

    live::PlcEndpoint m_endpoint;
    std::unique_ptr<live::PanelWatch> m_watch;
    // Which poller's batches count: a late batch of one that is ending is
    // dropped.
    std::atomic<unsigned> m_generation{0};
    // One queued call at a time: a burst of polls refreshes the window once.
    std::shared_ptr<std::atomic<bool>> m_updatePending = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::thread> m_ending;
};

} // namespace tavrino
