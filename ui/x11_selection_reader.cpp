#include "x11_selection_reader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <xcb/xcb.h>

#if !QT_CONFIG(xcb)
#error "The X11 clipboard reader needs a Qt with its xcb platform; configure with -DTAVRINO_X11_CLIPBOARD=OFF"
#endif

namespace tavrino {
namespace {

// Replies of xcb are malloc'ed.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> Owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Four bytes a unit; enough for kClipboardReadChars characters of UTF-8.
constexpr std::uint32_t kReadLongs = kClipboardReadChars;

ClipboardContent Unreadable()
{
    return {ClipboardContent::Kind::Unreadable, {}};
}

} // namespace

struct X11SelectionReader::Transfer {
    enum class Stage {
        Asking,     // asked for kTextTargets[target]
        FirstPiece, // the owner sends the reply in pieces (INCR); waiting for the first
        Draining    // taking the rest of the pieces, which nobody needs
    };
    std::uint32_t window = 0;
    std::uint32_t owner = 0; // the program asked
    Stage stage = Stage::Asking;
    std::size_t target = 0;      // index into kTextTargets
    Clipboard::ReadHandler done; // empty once answered or given up
    bool late = false;           // given up on: the owner did not answer in time
    QElapsedTimer age;

    bool Waiting() const
    {
        return stage != Stage::Draining;
    }
};

std::optional<QString> SelectionReplyText(std::string_view target, std::string_view type, int format,
                                          QByteArrayView bytes)
{
    if (format != 8) {
        return std::nullopt;
    }
    if (type == "UTF8_STRING" || type == "text/plain;charset=utf-8") {
        return QString::fromUtf8(bytes);
    }
    if (type == "STRING") {
        return QString::fromLatin1(bytes);
    }
    if (type == "COMPOUND_TEXT") {
        // Latin-1 until an escape or control sequence switches to another
        // character set, which is not decoded here.
        if (bytes.contains('\x1B') || bytes.contains('\x9B')) {
            return std::nullopt;
        }
        return QString::fromLatin1(bytes);
    }
    if (type == "TEXT" && target == "TEXT") {
        // An owner that gives the target back as the type leaves the
        // encoding open.
        return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    return std::nullopt;
}

std::unique_ptr<X11SelectionReader> X11SelectionReader::Create(std::function<void()> answeredLate)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return nullptr;
    }
    const std::array<std::string_view, 8> names = {
        "CLIPBOARD",     "INCR",          "TAVRINO_CLIPBOARD_PREVIEW", kTextTargets[0], kTextTargets[1],
        kTextTargets[2], "COMPOUND_TEXT", "text/plain;charset=utf-8"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());
    }
    std::array<std::uint32_t, names.size()> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto reply = Owned(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        if (!reply) {
            return nullptr;
        }
        atoms[i] = reply->atom;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return nullptr;
    }
    const Atoms known{atoms[0], atoms[1], atoms[2], {atoms[3], atoms[4], atoms[5]}, atoms[6], atoms[7]};
    return std::unique_ptr<X11SelectionReader>(
        new X11SelectionReader(connection, screen->root, known, std::move(answeredLate)));
}

X11SelectionReader::X11SelectionReader(xcb_connection_t* connection, std::uint32_t root, const Atoms& atoms,
                                       std::function<void()> answeredLate)
    : m_connection(connection), m_root(root), m_atoms(atoms), m_answeredLate(std::move(answeredLate))
{
    qGuiApp->installNativeEventFilter(this);
}

X11SelectionReader::~X11SelectionReader()
{
    for (const auto& transfer : m_transfers) {
        xcb_destroy_window(m_connection, transfer->window);
    }
    xcb_flush(m_connection);
}

void X11SelectionReader::Read(Clipboard::ReadHandler done)
{
    if (xcb_connection_has_error(m_connection) != 0) {
        done(Unreadable());
        return;
    }
    // Who holds the clipboard is the X server's to say, which answers at once.
    const auto owner = Owned(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_atoms.clipboard), nullptr));
    if (!owner) {
        done(Unreadable());
        return;
    }
    // A former owner that never answered may never do so.
    std::erase_if(m_transfers, [this, &owner](const std::unique_ptr<Transfer>& transfer) {
        if (!transfer->late || !transfer->Waiting() || transfer->owner == owner->owner) {
            return false;
        }
        xcb_destroy_window(m_connection, transfer->window);
        return true;
    });
    if (owner->owner == XCB_NONE) {
        done({ClipboardContent::Kind::NoText, {}});
        return;
    }
    // While the owner still owes an answer, asking again would only pile up
    // requests; now and then it is asked all the same, in case it dropped one.
    std::size_t unanswered = 0;
    for (const auto& transfer : m_transfers) {
        if (transfer->late && transfer->Waiting()) {
            if (transfer->age.elapsed() < kAskAgainMs) {
                done(Unreadable());
                return;
            }
            ++unanswered;
        }
    }
    if (unanswered >= kMaxUnanswered) {
        const auto oldest = std::find_if(m_transfers.begin(), m_transfers.end(), [](const auto& transfer) {
            return transfer->late && transfer->Waiting();
        });
        xcb_destroy_window(m_connection, (*oldest)->window);
        m_transfers.erase(oldest);
    }
    // A window of its own for every read, so that an answer that comes after
    // the timeout is never taken for a later read's.
    auto transfer = std::make_unique<Transfer>();
    transfer->window = xcb_generate_id(m_connection);
    transfer->owner = owner->owner;
    transfer->done = std::move(done);
    transfer->age.start();
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, transfer->window, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    Convert(*transfer);
    const std::uint32_t window = transfer->window;
    m_transfers.push_back(std::move(transfer));
    QTimer::singleShot(kTimeoutMs, this, [this, window] { OnTimeout(window); });
}

void X11SelectionReader::Convert(const Transfer& transfer)
{
    xcb_convert_selection(m_connection, transfer.window, m_atoms.clipboard, m_atoms.targets[transfer.target],
                          m_atoms.property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

bool X11SelectionReader::AskNextTarget(Transfer& transfer)
{
    // A late answer only tells that the owner is back; the next read asks anew.
    if (transfer.late || transfer.target + 1 >= kTextTargets.size()) {
        return false;
    }
    ++transfer.target;
    xcb_delete_property(m_connection, transfer.window, m_atoms.property);
    Convert(transfer);
    return true;
}

std::string_view X11SelectionReader::TypeName(std::uint32_t type) const
{
    for (std::size_t i = 0; i < kTextTargets.size(); ++i) {
        if (type == m_atoms.targets[i]) {
            return kTextTargets[i];
        }
    }
    if (type == m_atoms.compoundText) {
        return "COMPOUND_TEXT";
    }
    if (type == m_atoms.plainUtf8) {
        return "text/plain;charset=utf-8";
    }
    return {}; // no text type
}

bool X11SelectionReader::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_SELECTION_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        Transfer* transfer = Find(notify->requestor);
        if (transfer == nullptr) {
            return false;
        }
        if (transfer->stage == Transfer::Stage::Asking) {
            OnSelectionNotify(*transfer, notify->property);
        }
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        Transfer* transfer = Find(notify->window);
        if (transfer == nullptr) {
            return false;
        }
        const bool piece =
            transfer->stage == Transfer::Stage::FirstPiece || transfer->stage == Transfer::Stage::Draining;
        if (piece && notify->atom == m_atoms.property && notify->state == XCB_PROPERTY_NEW_VALUE) {
            OnNewValue(*transfer);
        }
        return true;
    }
    default:
        return false;
    }
}

void X11SelectionReader::OnSelectionNotify(Transfer& transfer, std::uint32_t property)
{
    if (property == XCB_NONE) {
        // The owner has no such text; older programs may still offer another.
        if (!AskNextTarget(transfer)) {
            Complete(transfer, {ClipboardContent::Kind::NoText, {}});
        }
        return;
    }
    OnNewValue(transfer);
}

void X11SelectionReader::OnNewValue(Transfer& transfer)
{
    // Only the beginning: the preview needs no more, however long the text.
    const auto reply = Owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, transfer.window, m_atoms.property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         transfer.stage == Transfer::Stage::Draining ? 0 : kReadLongs),
        nullptr));
    if (!reply) {
        Complete(transfer, Unreadable());
        return;
    }
    const bool pieces = transfer.stage != Transfer::Stage::Asking;
    if (!pieces && reply->type == m_atoms.incr) {
        // A large reply comes in pieces; deleting the property asks for the first.
        transfer.stage = Transfer::Stage::FirstPiece;
        xcb_delete_property(m_connection, transfer.window, m_atoms.property);
        xcb_flush(m_connection);
        return;
    }
    const int length = xcb_get_property_value_length(reply.get());
    const bool lastPiece = pieces && length == 0 && reply->bytes_after == 0;
    const std::optional<QString> text = SelectionReplyText(
        kTextTargets[transfer.target], TypeName(reply->type), reply->format,
        QByteArrayView(static_cast<const char*>(xcb_get_property_value(reply.get())), length));
    if (!pieces && !text && AskNextTarget(transfer)) {
        return; // not text: the owner may still have one of the other targets
    }
    const ClipboardContent content = text ? ClipboardContent{ClipboardContent::Kind::Text, *text}
                                          : ClipboardContent{ClipboardContent::Kind::NoText, {}};
    if (!pieces || lastPiece) {
        Complete(transfer, content);
        return;
    }
    // Take the rest, piece by piece, so that the owner can finish.
    Answered(transfer, content);
    transfer.stage = Transfer::Stage::Draining;
    xcb_delete_property(m_connection, transfer.window, m_atoms.property);
    xcb_flush(m_connection);
}

void X11SelectionReader::OnTimeout(std::uint32_t window)
{
    Transfer* transfer = Find(window);
    if (transfer == nullptr || !transfer->done) {
        return; // answered in time
    }
    const Clipboard::ReadHandler done = std::move(transfer->done);
    transfer->done = nullptr;
    transfer->late = true;
    done(Unreadable());
}

void X11SelectionReader::Answered(Transfer& transfer, const ClipboardContent& content)
{
    if (transfer.done) {
        const Clipboard::ReadHandler done = std::move(transfer.done);
        transfer.done = nullptr;
        done(content);
    } else if (transfer.late) {
        transfer.late = false;
        if (m_answeredLate) {
            m_answeredLate();
        }
    }
}

void X11SelectionReader::Complete(Transfer& transfer, const ClipboardContent& content)
{
    // Out of the list before the handler, which may start another read.
    const std::unique_ptr<Transfer> done = Take(transfer.window);
    xcb_destroy_window(m_connection, done->window);
    xcb_flush(m_connection);
    Answered(*done, content);
}

X11SelectionReader::Transfer* X11SelectionReader::Find(std::uint32_t window)
{
    for (const auto& transfer : m_transfers) {
        if (transfer->window == window) {
            return transfer.get();
        }
    }
    return nullptr;
}

std::unique_ptr<X11SelectionReader::Transfer> X11SelectionReader::Take(std::uint32_t window)
{
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if ((*it)->window == window) {
            std::unique_ptr<Transfer> transfer = std::move(*it);
            m_transfers.erase(it);
            return transfer;
        }
    }
    return nullptr;
}

} // namespace tavrino
