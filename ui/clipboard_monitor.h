// The clipboard preview of the status bar. The clipboard is read once after
// each change and kept: reading it on every tick would ask the program that
// holds it every 600 ms, and a program that hangs would then stall every
// tick. A read that fails is tried again at the next tick.
#pragma once

#include <QObject>
#include <optional>

#include "ui/clipboard.h"

namespace tavrino {

class ClipboardMonitor : public QObject {
    Q_OBJECT

public:
    static constexpr int kPreviewChars = 19;

    // Reads the clipboard at once, so that the first tick has its text.
    ClipboardMonitor(Clipboard& clipboard, QObject* parent);
    ~ClipboardMonitor() override;

    // The preview for this tick: PreviewText of the clipboard's text, 19
    // blanks when it holds no text, nothing when it could not be read (or
    // the first read has not come back yet). Starts a read when the
    // clipboard changed since the last one or the last one failed.
    std::optional<QString> Preview();

private:
    void Changed();
    void Read();
    void ReadDone(const ClipboardContent& content);

    Clipboard& m_clipboard;
    std::optional<QString> m_preview;
    bool m_stale = true; // changed, or failed, since the last read began
    bool m_reading = false;
};

// The first 19 characters of a text, so that it fits one line of the status
// bar: a line break (CR LF, CR, LF, or the Unicode line and paragraph
// separators) or a tab counts as one blank, and a character outside the
// Basic Multilingual Plane counts as one character, never half of one.
QString PreviewText(const QString& text);

} // namespace tavrino
