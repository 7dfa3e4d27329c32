#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavrino {

void SystemClipboard::SetText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        throw ClipboardError(kClipboardBusyMessage);
    }
    clipboard->setText(text, QClipboard::Clipboard);
}

} // namespace tavrino
