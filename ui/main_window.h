// The main window. It owns the application state, the menu, the status bar,
// the main selection, the hidden tables and the screens, and it gives the
// screens the operations they share (ScreenHost). Each screen is a class of
// its own under ui/screens/; this class only builds and wires them.
#pragma once

#include <QAction>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <memory>
#include <vector>

#include "ui/app_state.h"
#include "ui/clipboard.h"
#include "ui/hidden_tables.h"
#include "ui/main_selection.h"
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

    QWidget* Client; // the client area above the status bar
    StatusBar* StatusBar1;
    QMenu* Programm1;
    QAction* MenueBeenden1;
    QAction* Haupt;
    QAction* OpenProject;
    QAction* Debug;
    QMenu* Hilfe1;
    QAction* Info1;
    QGroupBox* GroupBoxStatuszeile;
    MainSelection Selection;
    HiddenTables Tables;
    SetupScreen* Setup;
    SearchBitPanel* SearchBit;
    FaultMessageScreen* FaultMessages;
    SwitchOnScreen* SwitchOn;
    CycleTypeScreen* CycleTypes;
    WorkpieceStatusScreen* WorkpieceStatus;
    WorkpieceCounterScreen* WorkpieceCounters;

private:
    void BuildMenu();
    void ConnectHandlers();

    void MenueBeenden1Click();
    void HauptClick();
    void ButtonStatuszeileClick();

    AppState m_state;
    Clipboard& m_clipboard;
    // The group boxes of the upper and lower areas, in the order they are hidden.
    std::vector<QWidget*> m_screenGroups;
};

} // namespace tavrino
