#include "first_frame.h"

#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tavrino {
namespace {

// Resident memory in KiB from /proc/self/status; 0 where there is none.
long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // The backing store is flushed to the window system after the
            // paint events of this pass: report once control is back in the
            // loop.
            QTimer::singleShot(0, this, &FirstFrameProbe::Report);
        }
        return false;
    }

private:
    void Report()
    {
        // steady_clock is CLOCK_MONOTONIC on Linux, the clock the bench starts from.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-frame monotonic_ns=%lld vmrss_kib=%ld widgets=%lld\n",
                    static_cast<long long>(std::chrono::nanoseconds(now).count()), ResidentKiB(),
                    static_cast<long long>(m_window.findChildren<QWidget*>().size() + 1));
        std::fflush(stdout);
        // At once: tearing the window down is no part of start-up.
        std::_Exit(0);
    }

    QWidget& m_window;
    bool m_painted = false;
};

} // namespace

void ExitAfterFirstFrame(QWidget& window)
{
    new FirstFrameProbe(window); // owned by the window
}

} // namespace tavrino
