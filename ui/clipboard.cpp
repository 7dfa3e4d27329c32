#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "ui/x11_selection_reader.h"

namespace tavrino {

SystemClipboard::SystemClipboard() : m_x11(X11SelectionReader::Create([this] { NotifyChanged(); }))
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
    if (m_x11 && !clipboard->ownsClipboard()) {
        m_x11->Read(std::move(done));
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
