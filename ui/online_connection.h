// The window's connection to a PLC: one poller of DB59 (live::PanelWatch)
// on a thread of its own, at 200 ms, reading only the bytes of the panel's
// items (in one request at a PDU of 240) and the bit the identify panel
// asks for. The window never waits for the PLC: the poller hands each poll
// that found something to the GUI thread as a queued call, and ending a
// poller, on disconnecting or on closing the window, leaves the wait for a
// read in flight to a thread of its own.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "live/panel_watch.h"
#include "live/plc_endpoint.h"
#include "live/read_plan.h"
#include "s7/address.h"

namespace tavrino {

inline constexpr std::chrono::milliseconds kOnlineInterval{200};

class OnlineRelay;

class OnlineConnection : public QObject {
    Q_OBJECT

public:
    explicit OnlineConnection(QObject* parent);
    // Asks every poller to end and waits for none of them.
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
    // Reads `address` as well as the panel's items (the identify panel's
    // bit), from the next poll on; nothing reads the items alone.
    void ReadAlso(const std::optional<s7::DataAddress>& address);
    // DB59 as last read while the PLC answers, with the runs that were read;
    // nothing while it is away or offline.
    std::optional<live::WatchImage> Image() const;
    // The status bar's text: the address and the polls per second, or why
    // the PLC is away; empty offline.
    QString StatusText() const;

signals:
    // Something changed: the bytes, the connection, or both.
    void Updated();

private:
    std::vector<live::ByteRun> Runs() const;
    // Asks the poller to end, and leaves the wait for it to a thread.
    void EndPoller();
    // Joins the threads whose poller has ended.
    void JoinEnded();

    live::PlcEndpoint m_endpoint;
    std::unique_ptr<live::PanelWatch> m_watch;
    // The current poller's way to the GUI thread; cut when it ends, so that
    // a late batch of a poller that is ending reaches nothing.
    std::shared_ptr<OnlineRelay> m_relay;
    std::vector<live::ByteRun> m_itemRuns;
    std::optional<s7::DataAddress> m_also;

    struct Ending {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Ending> m_ending;
    // Joins the ending threads once they are done, while there are any.
    QTimer m_reaper;
};

} // namespace tavrino
