#include "main_window.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

#include "core/screen_addresses.h"
#include "ui/clipboard_monitor.h"
#include "ui/connect_dialog.h"
#include "ui/info_dialog.h"
#include "ui/online_connection.h"
#include "ui/screens/cycle_type_screen.h"
#include "ui/screens/fault_message_screen.h"
#include "ui/screens/search_bit_panel.h"
#include "ui/screens/setup_screen.h"
#include "ui/screens/switch_on_screen.h"
#include "ui/screens/workpiece_counter_screen.h"
#include "ui/screens/workpiece_status_screen.h"
#include "ui/svg_icon.h"
#include "ui/widgets/focus.h"
#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

// The client area: the screens' upper area, the output area and the status bar.
constexpr int kClientWidth = 539;
constexpr int kClientHeight = 485;
constexpr int kStatusBarHeight = 19;

// The client area, made after the window's font is set: every child then
// takes the font as it is made instead of being told of a change later.
QWidget* MakeClient(QMainWindow& window)
{
    window.setFont(FormFont());
    return new QWidget(&window);
}

} // namespace

TForm1::TForm1(Clipboard& clipboard, QWidget* parent)
    : QMainWindow(parent), Client(MakeClient(*this)), StatusBar1(new StatusBar(this)), Selection(Client),
      Tables(Client), Texts(*this, Tables), m_clipboard(clipboard)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(SvgIcon(QStringLiteral(":/pictures/tavrino.svg")));
    Client->setObjectName(QStringLiteral("Client"));
    Client->setMinimumSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(Client);
    setStatusBar(StatusBar1);
    BuildMenu();

    GroupBoxStatuszeile =
        MakeGroupBox(Client, "GroupBoxStatuszeile", QStringLiteral("QXB-Statuszeile"), {8, 8, 513, 329});
    Setup = new SetupScreen(Client, m_state, *this, *Tables.StringGridDataER);
    SearchBit = new SearchBitPanel(Client, *this);
    FaultMessages = new FaultMessageScreen(Client, m_state, *this, *Tables.StringGridDataStMe);
    SwitchOn = new SwitchOnScreen(Client, m_state, *this, *Tables.StringGridDataEB);
    CycleTypes = new CycleTypeScreen(Client, m_state, *this);
    WorkpieceStatus = new WorkpieceStatusScreen(Client, m_state, *this);
    WorkpieceCounters = new WorkpieceCounterScreen(Client, *this);
    m_screens = {Setup, SearchBit, FaultMessages, SwitchOn, CycleTypes, WorkpieceStatus, WorkpieceCounters};
    m_groups = HideOrder();
    for (const Screen* screen : m_screens) {
        const std::vector<BlinkingPicture> pictures = screen->BlinkingPictures();
        m_blinkingPictures.insert(m_blinkingPictures.end(), pictures.begin(), pictures.end());
    }
    Connection = new OnlineConnection(this);
    ConnectHandlers();
    StartClipboardMonitor();
    resize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);

    StatusBar1->SetPanelText(0, QStringLiteral("Daten durch Doppelklick in Zwischenablage kopieren!"));
    Tables.Generate();
    setWindowTitle(QStringLiteral("Tavrino  ") + m_state.VersionText + QStringLiteral(" "));
    HideAllGroups();
    Selection.GroupHauptauswahl->show();
}

TForm1::~TForm1() = default;

void TForm1::BuildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    Programm1 = Named(bar->addMenu(QStringLiteral("Programm")), "Programm1");
    MenueBeenden1 = Named(Programm1->addAction(QStringLiteral("Beenden")), "MenueBeenden1");
    Haupt = Named(bar->addAction(QStringLiteral("Hauptauswahl")), "Haupt");
    Online1 = Named(bar->addMenu(QStringLiteral("Online")), "Online1");
    Verbinden1 = Named(Online1->addAction(QStringLiteral("Verbinden…")), "Verbinden1");
    Trennen1 = Named(Online1->addAction(QStringLiteral("Trennen")), "Trennen1");
    Trennen1->setEnabled(false);
    // Present but hidden and disabled: nothing ever offers them.
    OpenProject = Named(bar->addAction(QStringLiteral("Projekt  öffnen")), "OpenProject");
    Debug = Named(bar->addAction(QStringLiteral("Debug")), "Debug");
    for (QAction* hidden : {OpenProject, Debug}) {
        hidden->setEnabled(false);
        hidden->setVisible(false);
    }
    Hilfe1 = Named(bar->addMenu(QStringLiteral("Hilfe")), "Hilfe1");
    Info1 = Named(Hilfe1->addAction(QStringLiteral("Info")), "Info1");
}

std::vector<QWidget*> TForm1::HideOrder() const
{
    // Each screen's boxes in the screen's own order, but the counters' box
    // between the setup screen's two, as the first version had it: hiding a
    // box that holds the focus moves the focus along the tab chain, so the
    // order is part of the behaviour.
    const std::initializer_list<std::pair<const Screen*, std::size_t>> order = {
        {WorkpieceStatus, 0}, {Setup, 0},    {WorkpieceCounters, 0}, {Setup, 1},     {FaultMessages, 0},
        {FaultMessages, 1},   {SwitchOn, 0}, {SwitchOn, 1},          {SearchBit, 0}, {CycleTypes, 0},
    };
    std::vector<QWidget*> groups{Selection.GroupHauptauswahl, GroupBoxStatuszeile};
    for (const auto& [screen, box] : order) {
        groups.push_back(screen->Groups().at(box));
    }
    return groups;
}

void TForm1::ConnectHandlers()
{
    ConnectHandler(*this, MenueBeenden1, &QAction::triggered, this, &TForm1::MenueBeenden1Click);
    ConnectHandler(*this, Haupt, &QAction::triggered, this, &TForm1::HauptClick);
    ConnectHandler(*this, Verbinden1, &QAction::triggered, this, &TForm1::Verbinden1Click);
    ConnectHandler(*this, Trennen1, &QAction::triggered, this, &TForm1::Trennen1Click);
    connect(Connection, &OnlineConnection::Updated, this, &TForm1::OnlineUpdated);
    ConnectHandler(*this, Selection.ButtonStatuszeile, &QPushButton::clicked, this,
                   &TForm1::ButtonStatuszeileClick);
    ConnectHandler(*this, Selection.ButtonEinrichtBild1, &QPushButton::clicked, Setup,
                   &SetupScreen::ButtonEinrichtBild1Click);
    ConnectHandler(*this, Selection.ButtonEinrichtBild2, &QPushButton::clicked, Setup,
                   &SetupScreen::ButtonEinrichtBild2Click);
    ConnectHandler(*this, Selection.ButtonSearchBit, &QPushButton::clicked, SearchBit,
                   &SearchBitPanel::ButtonSearchBitClick);
    ConnectHandler(*this, Selection.ButtonStoerungen, &QPushButton::clicked, FaultMessages,
                   &FaultMessageScreen::ButtonStoerungenClick);
    ConnectHandler(*this, Selection.ButtonMeldungen, &QPushButton::clicked, FaultMessages,
                   &FaultMessageScreen::ButtonMeldungenClick);
    ConnectHandler(*this, Selection.ButtonEinschalt, &QPushButton::clicked, SwitchOn,
                   &SwitchOnScreen::ButtonEinschaltClick);
    ConnectHandler(*this, Selection.ButtonTaktart, &QPushButton::clicked, CycleTypes,
                   &CycleTypeScreen::ButtonTaktartClick);
    ConnectHandler(*this, Selection.ButtonStatus, &QPushButton::clicked, WorkpieceStatus,
                   &WorkpieceStatusScreen::ButtonStatusClick);
    ConnectHandler(*this, Selection.ButtonWerkstueckzaehler, &QPushButton::clicked, WorkpieceCounters,
                   &WorkpieceCounterScreen::ButtonWerkstueckzaehlerClick);
    ConnectHandler(*this, Info1, &QAction::triggered, this, &TForm1::Info1Click);
    ConnectHandler(*this, OpenProject, &QAction::triggered, this, &TForm1::OpenProjectClick);
    ConnectHandler(*this, Debug, &QAction::triggered, this, &TForm1::DebugClick);
}

void TForm1::HideAllGroups()
{
    for (QWidget* group : m_groups) {
        group->hide();
    }
    for (Screen* screen : m_screens) {
        screen->AllGroupsHidden();
    }
}

void TForm1::CopyToClipboard(const QString& text)
{
    m_state.ClipboardText = text;
    m_clipboard.SetText(m_state.ClipboardText);
}

void TForm1::Label17DblClick()
{
    CopyToClipboard(Text(s7::AddressText(kSetupLineWord)));
}

void TForm1::SetStatusPanelText(int panel, const QString& text)
{
    StatusBar1->SetPanelText(panel, text);
}

void TForm1::RunHandler(const std::function<void()>& handler)
{
    ++m_handlerDepth;
    try {
        handler();
    } catch (const std::exception& error) {
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                        QString::fromUtf8(error.what()) + QStringLiteral("."), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("ErrorBox"));
        box.exec();
    }
    // A handler that opened a screen has hidden the control with the focus.
    // Moved once the event that ran the handler is over: the menu bar, used
    // from the keyboard, gives the focus back to that control only after the
    // handler.
    if (--m_handlerDepth == 0) {
        QMetaObject::invokeMethod(
            this, [this] { MoveFocusOffHiddenControl(Client); }, Qt::QueuedConnection);
    }
}

void TForm1::SetLiveValues(std::optional<std::vector<std::uint8_t>> bytes,
                           std::optional<std::vector<live::ByteRun>> read)
{
    if (bytes) {
        m_live = std::make_unique<LiveValues>(std::move(*bytes), std::move(read));
    } else {
        m_live.reset();
    }
    for (Screen* screen : m_screens) {
        screen->ShowLive(m_live.get());
    }
}

void TForm1::ReadLiveAlso(const std::optional<s7::DataAddress>& address)
{
    Connection->ReadAlso(address);
}

void TForm1::ConnectTo(const live::PlcEndpoint& endpoint)
{
    Connection->Connect(endpoint);
}

void TForm1::Verbinden1Click()
{
    if (!DialogVerbinden) {
        DialogVerbinden = new ConnectDialog(this);
    }
    if (const std::optional<live::PlcEndpoint> endpoint = DialogVerbinden->Ask()) {
        ConnectTo(*endpoint);
    }
}

void TForm1::Trennen1Click()
{
    Connection->Disconnect();
}

void TForm1::OnlineUpdated()
{
    Trennen1->setEnabled(Connection->Online());
    StatusBar1->SetOnlineText(Connection->StatusText());
    if (std::optional<live::WatchImage> image = Connection->Image()) {
        SetLiveValues(std::move(image->bytes), std::move(image->runs));
    } else {
        SetLiveValues(std::nullopt);
    }
}

void TForm1::MenueBeenden1Click()
{
    QCoreApplication::quit();
}

void TForm1::HauptClick()
{
    HideAllGroups();
    Selection.GroupHauptauswahl->show();
}

void TForm1::ButtonStatuszeileClick()
{
    HideAllGroups();
    GroupBoxStatuszeile->show();
}

// Clipboard monitor and blinking pictures.

void TForm1::StartClipboardMonitor()
{
    Monitor = new ClipboardMonitor(m_clipboard, this);
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(600);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    m_state.ClipboardPreview = QString(ClipboardMonitor::kPreviewChars, QLatin1Char(' '));
    if (const std::optional<QString> preview = Monitor->Preview()) {
        m_state.ClipboardPreview = *preview;
        StatusBar1->SetPanelText(1, QStringLiteral("Zwischenablage: ") + m_state.ClipboardPreview);
    } else {
        StatusBar1->SetPanelText(1, QStringLiteral("Zwischenablage: -"));
    }
    Blink(m_state.BlinkPhase, m_blinkingPictures);
    // The polls per second move without a change in DB59.
    if (Connection->Online()) {
        StatusBar1->SetOnlineText(Connection->StatusText());
    }
}

// Info dialog.

void TForm1::Info1Click()
{
    if (Form2 == nullptr) {
        return;
    }
    Form2->LabelInfo->setText(m_state.VersionText + QStringLiteral("  ") + m_state.BuildDate);
    Form2->LabelInfo->adjustSize();
    Form2->ShowModal();
}

// Project texts.

void TForm1::OpenProjectClick()
{
    Texts.OpenProjectClick();
}

void TForm1::DecodeLine(const QString& line)
{
    Texts.DecodeLine(line);
}

void TForm1::DebugClick()
{
    Texts.DebugClick();
}

QString TForm1::SearchParam(const QString& key)
{
    return Texts.SearchParam(key);
}

} // namespace tavrino
