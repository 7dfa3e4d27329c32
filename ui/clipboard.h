// The system clipboard behind a small interface, so that a failing
// clipboard can be simulated.
#pragma once

#include <QString>
#include <stdexcept>

namespace tavrino {

class ClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kClipboardBusyMessage = "Zwischenablage kann nicht geöffnet werden";

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's contents by a plain text; throws
    // ClipboardError when the clipboard cannot be written.
    virtual void SetText(const QString& text) = 0;
};

class SystemClipboard : public Clipboard {
public:
    void SetText(const QString& text) override;
};

} // namespace tavrino
