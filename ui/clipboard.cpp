#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#if defined(TAVRINO_X11_CLIPBOARD) && QT_CONFIG(xcb)
#include "ui/x11_selection_reader.h"
#endif

namespace tavrino {
namespace {

// The X11 reader when the build has it and the application runs on X11;
// none elsewhere.
std::unique_ptr<ForeignTextReader> MakeForeignTextReader([[maybe_unused]] std::function<void()> answeredLate)
{
#if defined(TAVRINO_X11_CLIPBOARD) && QT_CONFIG(xcb)
    return X11SelectionReader::Create(std::move(answeredLate));
#else
    return nullptr;
#endif
}

} // namespace

SystemClipboard::SystemClipboard() : m_foreign(MakeForeignTextReader([this] { NotifyChanged(); }))
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        QObject::connect(clipboard, &QClipboard::dataChanged, &m_context, [this] { NotifyChanged(); });
    }
}

SystemClipboard::~SystemClipboard() = default;

void SystemClipboard::SetText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        throw ClipboardError(kClipboardBusyMessage);
    }
    clipboard->setText(text, QClipboard::Clipboard);
}

void SystemClipboard::ReadText(ReadHandler done)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        done({ClipboardContent::Kind::Unreadable, {}});
        return;
    }
    // Our own text Qt has at hand; another program's would cost Qt a
    // blocking round trip to that program.
    if (m_foreign && !clipboard->ownsClipboard()) {
        m_foreign->Read(std::move(done));
        return;
    }
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (data == nullptr || !data->hasText()) {
        done({ClipboardContent::Kind::NoText, {}});
        return;
    }
    done({ClipboardContent::Kind::Text, data->text().left(kClipboardReadChars)});
}

} // namespace tavrino
