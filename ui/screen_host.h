// What a screen gets from the main window: the operations the screens
// share, and the one place where an error raised in an event handler is
// reported. Its counterpart, Screen (ui/screen.h), is what the window asks
// of a screen; with the two, the window never names a screen's control.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

#include "ui/live_values.h"

namespace tavrino {

// The caption beside every setup line; a double-click on it copies the data
// word in which the panel asks for a setup line.
inline constexpr const char* kSetupLineCaption = "Abfrage Einrichtzeile BCD-kodiert in DB59.DBW79: ";

class ScreenHost {
public:
    virtual void HideAllGroups() = 0;
    // Throws ClipboardError when the clipboard cannot be written.
    virtual void CopyToClipboard(const QString& text) = 0;
    // Copies the data word in which the panel asks for a setup line.
    virtual void Label17DblClick() = 0;
    virtual void SetStatusPanelText(int panel, const QString& text) = 0;
    // Runs an event handler. An error raised in it ends the handler and is
    // shown to the user; the program goes on. When the handler has hidden
    // the control with the focus, the focus moves to the first control of
    // what is shown now.
    virtual void RunHandler(const std::function<void()>& handler) = 0;
    // DB59 as last read from the PLC; null while offline.
    virtual const LiveValues* Live() const = 0;
    // Online, reads `address` too, which is none of the panel's items (the
    // identify panel's bit); nothing for none.
    virtual void ReadLiveAlso(const std::optional<s7::DataAddress>& address) = 0;

protected:
    ~ScreenHost() = default;
};

// Binds a control's event to a handler of a screen, through the host's
// error reporting.
template <typename Sender, typename Signal, typename Receiver>
void ConnectHandler(ScreenHost& host, Sender* sender, Signal signal, Receiver* receiver,
                    void (Receiver::*handler)())
{
    QObject::connect(sender, signal, receiver, [&host, receiver, handler] {
        host.RunHandler([receiver, handler] { (receiver->*handler)(); });
    });
}

template <typename Sender, typename Signal, typename Receiver, typename Handler>
requires std::is_invocable_v<Handler>
void ConnectHandler(ScreenHost& host, Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    QObject::connect(sender, signal, receiver, [&host, handler] { host.RunHandler(handler); });
}

} // namespace tavrino
