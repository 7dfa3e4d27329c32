// The system clipboard behind a small interface, so that tests can give it
// any state: a text, an empty text, no text, or a clipboard that fails.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tavrino {

class ClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kClipboardBusyMessage = "Zwischenablage kann nicht geöffnet werden";

// What a read of the clipboard found.
struct ClipboardContent {
    enum class Kind {
        Text,      // plain text, possibly empty
        NoText,    // empty, or other formats only
        Unreadable // could not be read: busy, failing, or an owner that does not answer
    };
    Kind kind = Kind::NoText;
    // The text, or at least its beginning: readers may stop after the first
    // kClipboardReadChars characters.
    QString text;
};

// Enough for a preview of 19 characters even when every one of them is a
// surrogate pair or a CR LF.
inline constexpr int kClipboardReadChars = 64;

class Clipboard {
public:
    using ReadHandler = std::function<void(const ClipboardContent&)>;

    virtual ~Clipboard() = default;
    // Replaces the clipboard's contents by a plain text; throws
    // ClipboardError when the clipboard cannot be written.
    virtual void SetText(const QString& text) = 0;
    // Reads the clipboard's plain text and calls `done` once with what it
    // found, on this thread: before returning, or later from the event loop
    // when the text has to come from another program. Never blocks on that
    // program.
    virtual void ReadText(ReadHandler done) = 0;

    // Called whenever the clipboard's contents may have changed.
    void SetChangeHandler(std::function<void()> handler)
    {
        m_changeHandler = std::move(handler);
    }

protected:
    void NotifyChanged()
    {
        if (m_changeHandler) {
            m_changeHandler();
        }
    }

private:
    std::function<void()> m_changeHandler;
};

// Reads the text that another program holds on the clipboard without
// waiting for that program, where Qt's own read would.
class ForeignTextReader {
public:
    virtual ~ForeignTextReader() = default;
    // Calls `done` once, now or later from the event loop, as
    // Clipboard::ReadText does.
    virtual void Read(Clipboard::ReadHandler done) = 0;
};

// The clipboard of the window system, through Qt. On X11, when the build has
// the X11 reader, a text that another program holds is fetched without
// waiting for that program (see X11SelectionReader); everywhere else
// (Wayland, Windows, macOS, offscreen), and for our own text, Qt reads it.
class SystemClipboard : public Clipboard {
public:
    SystemClipboard();
    ~SystemClipboard() override;

    void SetText(const QString& text) override;
    void ReadText(ReadHandler done) override;

private:
    QObject m_context;                            // ends the connection to Qt's clipboard with this object
    std::unique_ptr<ForeignTextReader> m_foreign; // none where Qt reads every text
};

} // namespace tavrino
