// Reads the text of the X11 clipboard without ever waiting for the program
// that holds it. Qt's own read is a round trip to that program that blocks
// the user-interface thread for up to five seconds when the program hangs.
// Here the request goes out on Qt's own X connection, into a small window of
// ours; the answer comes back as an event through the event loop, and a
// timer gives up on an owner that does not answer.
//
// Built only with the CMake option TAVRINO_X11_CLIPBOARD, on by default
// where Qt has its xcb platform and libxcb is found; without it Qt reads
// every clipboard text itself.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/clipboard.h"

struct xcb_connection_t;

namespace tavrino {

// The targets asked for, one after the other while the owner has none of
// them: UTF-8 first, then the older Latin-1 and "any text" targets.
inline constexpr std::array<std::string_view, 3> kTextTargets{"UTF8_STRING", "STRING", "TEXT"};

// The text of a reply to a request for `target`, from the reply's type (an
// atom's name; empty for a type that none of the text types names), format
// and bytes; nothing when the reply holds no text. The type decides, not the
// target: some owners answer every request with their own data (xclip sends
// an image's bytes as image/png whatever is asked for).
std::optional<QString> SelectionReplyText(std::string_view target, std::string_view type, int format,
                                          QByteArrayView bytes);

class X11SelectionReader : public QObject, public QAbstractNativeEventFilter, public ForeignTextReader {
public:
    // How long the owner of the clipboard has to answer.
    static constexpr int kTimeoutMs = 1000;
    // An owner that has not answered is asked again after this long, and
    // the windows of its oldest requests go beyond this many.
    static constexpr int kAskAgainMs = 15000;
    static constexpr std::size_t kMaxUnanswered = 64; // 16 minutes of a hang

    // nullptr when the application does not run on X11. `answeredLate` is
    // called when an owner that did not answer in time finally does: what
    // it holds can be read again.
    static std::unique_ptr<X11SelectionReader> Create(std::function<void()> answeredLate);
    ~X11SelectionReader() override;

    // Calls `done` once: from the event loop with the text (or its first
    // kClipboardReadChars characters) or no text, or as unreadable when the
    // owner does not answer within kTimeoutMs, still owes the answer to an
    // earlier read (asked less than kAskAgainMs ago), or the X connection
    // fails.
    void Read(Clipboard::ReadHandler done) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Atoms {
        std::uint32_t clipboard = 0;
        std::uint32_t incr = 0;
        std::uint32_t property = 0;
        std::array<std::uint32_t, kTextTargets.size()> targets{};
        // The types of a text reply besides the targets themselves.
        std::uint32_t compoundText = 0;
        std::uint32_t plainUtf8 = 0;
    };
    struct Transfer;

    X11SelectionReader(xcb_connection_t* connection, std::uint32_t root, const Atoms& atoms,
                       std::function<void()> answeredLate);

    void OnSelectionNotify(Transfer& transfer, std::uint32_t property);
    void OnNewValue(Transfer& transfer);
    void OnTimeout(std::uint32_t window);
    void Answered(Transfer& transfer, const ClipboardContent& content);
    void Complete(Transfer& transfer, const ClipboardContent& content);
    Transfer* Find(std::uint32_t window);
    std::unique_ptr<Transfer> Take(std::uint32_t window);
    void Convert(const Transfer& transfer);
    bool AskNextTarget(Transfer& transfer);
    std::string_view TypeName(std::uint32_t type) const;

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    Atoms m_atoms;
    std::function<void()> m_answeredLate;
    // Every request's window stays until its owner is done with it, also
    // after the timeout: an owner that writes into a window that is gone gets
    // an X error, which ends many a program (xclip, for one) and takes the
    // clipboard's contents with it; and an owner that sends a large text in
    // pieces waits for every piece to be taken.
    std::vector<std::unique_ptr<Transfer>> m_transfers;
};

} // namespace tavrino
