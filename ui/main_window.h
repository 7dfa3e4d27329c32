// The main window: wiring only. It owns the application state, the menu,
// the status bar, the main selection, the hidden tables, the project texts
// and the screens, connects each main-selection button to its screen's
// opening handler, and gives the screens what they share through
// ScreenHost: HideAllGroups, the clipboard, the status bar and the report of
// an error raised in a handler. Each screen is a class of its own under
// ui/screens/ with its controls, handlers and own state; the window never
// names a screen's control, it asks each screen (the Screen interface) for
// its group boxes, its blinking pictures and what to do when hidden.
#pragma once

#include <QAction>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "live/plc_endpoint.h"
#include "ui/app_state.h"
#include "ui/blinking_pictures.h"
#include "ui/clipboard.h"
#include "ui/hidden_tables.h"
#include "ui/main_selection.h"
#include "ui/project_texts.h"
#include "ui/screen.h"
#include "ui/screen_host.h"
#include "ui/status_bar.h"

namespace tavrino {

class SetupScreen;
class SearchBitPanel;
class FaultMessageScreen;
class SwitchOnScreen;
class CycleTypeScreen;
class WorkpieceStatusScreen;
class WorkpieceCounterScreen;
class ClipboardMonitor;
class TForm2;
class OnlineConnection;
class ConnectDialog;

// The caption of the application's message boxes.
inline constexpr const char* kApplicationTitle = "Tavrino";

class TForm1 : public QMainWindow, public ScreenHost {
    Q_OBJECT

public:
    explicit TForm1(Clipboard& clipboard, QWidget* parent = nullptr);
    ~TForm1() override;

    AppState& State()
    {
        return m_state;
    }

    void HideAllGroups() override;
    void CopyToClipboard(const QString& text) override;
    void Label17DblClick() override;
    void SetStatusPanelText(int panel, const QString& text) override;
    void RunHandler(const std::function<void()>& handler) override;
    const LiveValues* Live() const override
    {
        return m_live.get();
    }
    void ReadLiveAlso(const std::optional<s7::DataAddress>& address) override;
    // DB59 as just read from the PLC, or nothing when the window goes
    // offline: every screen marks it, or takes its marks away.
    // `read`: the runs of `bytes` read from the PLC; nothing when all were.
    void SetLiveValues(std::optional<std::vector<std::uint8_t>> bytes,
                       std::optional<std::vector<live::ByteRun>> read = std::nullopt);

    QWidget* Client; // the client area above the status bar
    StatusBar* StatusBar1;
    QMenu* Programm1;
    QAction* MenueBeenden1;
    QAction* Haupt;
    QMenu* Online1;
    QAction* Verbinden1;
    QAction* Trennen1;
    QAction* OpenProject;
    QAction* Debug;
    QMenu* Hilfe1;
    QAction* Info1;
    QGroupBox* GroupBoxStatuszeile;
    MainSelection Selection;
    HiddenTables Tables;
    ProjectTexts Texts;
    SetupScreen* Setup;
    SearchBitPanel* SearchBit;
    FaultMessageScreen* FaultMessages;
    SwitchOnScreen* SwitchOn;
    CycleTypeScreen* CycleTypes;
    WorkpieceStatusScreen* WorkpieceStatus;
    WorkpieceCounterScreen* WorkpieceCounters;

    // Clipboard monitor and blinking pictures: every 600 ms the clipboard
    // preview in status panel 1, then the next blink phase.
    void Timer1Timer();
    QTimer* Timer1;
    ClipboardMonitor* Monitor;

    // Online: DB59 polled from a PLC off the GUI thread; every screen marks
    // what it shows, the status bar says how the connection stands.
    void ConnectTo(const live::PlcEndpoint& endpoint);
    OnlineConnection* Connection = nullptr;
    ConnectDialog* DialogVerbinden = nullptr; // made at the first "Verbinden…"

    // The Info dialog, created by the application right after this window.
    void Info1Click();
    TForm2* Form2 = nullptr;

public slots:
    // The project texts (see ProjectTexts). Slots, so that they can be
    // reached by name although their menu entries stay hidden and disabled.
    void OpenProjectClick();
    void DebugClick();
    void DecodeLine(const QString& line);
    QString SearchParam(const QString& key);

private:
    void StartClipboardMonitor();

    void BuildMenu();
    std::vector<QWidget*> HideOrder() const;
    void ConnectHandlers();

    void MenueBeenden1Click();
    void HauptClick();
    void Verbinden1Click();
    void Trennen1Click();
    void OnlineUpdated();
    void ButtonStatuszeileClick();

    AppState m_state;
    Clipboard& m_clipboard;
    std::vector<Screen*> m_screens; // in the order they are made
    // The group boxes of the upper and lower areas, in the order they are hidden.
    std::vector<QWidget*> m_groups;
    // The screens' blinking pictures, with the phase in which each shows.
    std::vector<BlinkingPicture> m_blinkingPictures;
    int m_handlerDepth = 0;             // handlers run nested inside one another
    std::unique_ptr<LiveValues> m_live; // DB59 as last read; null offline
};

} // namespace tavrino
