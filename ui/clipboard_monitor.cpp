#include "clipboard_monitor.h"

#include <QPointer>

namespace tavrino {

ClipboardMonitor::ClipboardMonitor(Clipboard& clipboard, QObject* parent)
    : QObject(parent), m_clipboard(clipboard)
{
    m_clipboard.SetChangeHandler([this] { Changed(); });
    Read();
}

ClipboardMonitor::~ClipboardMonitor()
{
    m_clipboard.SetChangeHandler({});
}

std::optional<QString> ClipboardMonitor::Preview()
{
    if (m_stale && !m_reading) {
        Read();
    }
    return m_preview;
}

void ClipboardMonitor::Changed()
{
    m_stale = true;
    // A read under way is followed by a fresh one when it comes back.
    if (!m_reading) {
        Read();
    }
}

void ClipboardMonitor::Read()
{
    m_stale = false;
    m_reading = true;
    m_clipboard.ReadText([self = QPointer(this)](const ClipboardContent& content) {
        if (self) {
            self->ReadDone(content);
        }
    });
}

void ClipboardMonitor::ReadDone(const ClipboardContent& content)
{
    m_reading = false;
    switch (content.kind) {
    case ClipboardContent::Kind::Text:
        m_preview = PreviewText(content.text);
        break;
    case ClipboardContent::Kind::NoText:
        m_preview = QString(kPreviewChars, QLatin1Char(' '));
        break;
    case ClipboardContent::Kind::Unreadable:
        m_preview.reset();
        m_stale = true; // the next tick tries again
        return;
    }
    if (m_stale) {
        Read();
    }
}

QString PreviewText(const QString& text)
{
    QString preview;
    int characters = 0;
    for (qsizetype i = 0; i < text.size() && characters < ClipboardMonitor::kPreviewChars;
         ++i, ++characters) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            preview += QLatin1Char(' ');
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            preview += c;
            preview += text[++i];
        } else {
            preview += c;
        }
    }
    return preview;
}

} // namespace tavrino
