// A monkey run of the window. From a fixed seed it opens every screen through
// the main selection and the menu, then sends a long series of random real
// events: clicks, double-clicks and keys (arrows, Tab, Backtab, Return,
// Space) on whatever is visible or has the focus, and screen changes through
// the main selection, from the mouse or the keyboard, and the "Hauptauswahl"
// entry. After every event each screen must still agree with the address
// model for the selection its controls hold, every copy must be a text the
// screen shows, the focus must stand on a shown control of the screens (or
// none), and Tab must enter each radio group at its marked button.
//
// TAVRINO_MONKEY_EVENTS (default 3000, the opening walk included) lengthens
// the run and TAVRINO_MONKEY_SEED picks another series. A failure names the
// seed and the event, and the two variables replay the series up to it.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <deque>
#include <optional>
#include <random>

#include "core/bit_lookup.h"
#include "core/screen_addresses.h"
#include "test_plc.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/cycle_type_screen.h"
#include "ui/screens/fault_message_screen.h"
#include "ui/screens/search_bit_panel.h"
#include "ui/screens/setup_screen.h"
#include "ui/screens/switch_on_screen.h"
#include "ui/screens/workpiece_counter_screen.h"
#include "ui/screens/workpiece_status_screen.h"

namespace tavrino::test {
namespace {

constexpr std::uint64_t kDefaultSeed = 20021107;
constexpr int kDefaultEvents = 3000;
// Older entries are dropped from the front of the log, so a report stays short however long the
// run was.
constexpr std::size_t kLoggedEvents = 12; // the events a failure report lists

// An unset variable, an empty one, a negative number or any other text that does not parse gives
// the fallback. A plain 0 parses and is returned as 0.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The index of the one marked button; -1 when none is marked, -2 when several are.
template <std::size_t N> int MarkedIndex(const std::array<RadioButton*, N>& buttons)
{
    int marked = -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i]->isChecked()) {
            // Both negative results lie outside every range, so a caller that passes the index
            // through CheckRange stops before using it to address an array or a row.
            if (marked != -1) {
                return -2;
            }
            marked = static_cast<int>(i);
        }
    }
    return marked;
}

// Sees every event the application delivers. It notes the first widget that
// receives a double-click, and closes any dialog at once after noting it: an
// error box's modal loop would otherwise wait for a user who never comes.
class EventObserver : public QObject {
public:
    // Installed on the application, this filter sees an event before its receiver does. A
    // double-click that a widget ignores is offered to its parents in turn; since only an empty
    // pointer is filled, the innermost widget stays noted. Step clears the pointer before each
    // event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && dblClickReceiver.isNull()) {
            // The window receives it first and hands it to the widget.
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                dblClickReceiver = widget;
            }
        } else if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                const auto* box = qobject_cast<QMessageBox*>(dialog);
                dialogs << dialog->windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
                // The rejection is queued so that it runs from the dialog's own event loop. Called
                // directly, it would come while the dialog is still being shown, before exec()
                // starts its loop, and that loop would then wait with nobody left to end it.
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return false;
    }

    // A QPointer turns null when its widget is destroyed, so a check made after the event cannot
    // follow a dangling pointer.
    QPointer<QWidget> dblClickReceiver;
    QStringList dialogs;
};

// What the monkey believes is open, from the buttons and the menu entry that
// it clicked.
enum class Screen {
    Main,
    // The only state with the main selection and a second box visible together; each of the others
    // replaces what was shown before.
    MainAndSearch,
    Setup,
    Faults,
    Messages,
    SwitchOn,
    CycleTypes,
    WorkpieceStatus,
    Counters,
};

struct Control {
    QWidget* widget;
    int weight; // how often it is picked, among the visible controls
};

enum class Action { Click, DoubleClick, Key };

// An event is fixed completely before it is sent: the position is already in window coordinates
// and the text already describes the target, because delivering the event may hide or change it.
struct Event {
    Action action = Action::Click;
    QPoint pos;       // in the window, for mouse actions
    Qt::Key key = {}; // for Key
    QString text;     // for the report
};

// Every event goes through Step, which predicts the screen it opens, delivers it and runs all the
// checks. The checks compare the window with two things: the address model, fed with the selection
// the controls hold, and the small record of screens opened that Open keeps. Random choices draw
// on m_random alone.
class MonkeyRun {
public:
    // The observer goes on the application before the window is shown, so that a dialog at
    // start-up is noted too. The constructor does not wait for the window to become active; the
    // caller must do that before the first event. The panel text is read here because later checks
    // expect it to stay until a certain copy replaces it.
    MonkeyRun(std::uint64_t seed, int events)
        : m_seed(seed), m_events(events), m_random(seed), m_form(m_clipboard)
    {
        qApp->installEventFilter(&m_observer);
        m_form.show();
        m_form.activateWindow();
        CollectControls();
        m_panel0 = m_form.StatusBar1->PanelText(0);
    }

    ~MonkeyRun()
    {
        // This runs before any member is destroyed, so the events sent while the window is torn
        // down no longer reach the observer.
        qApp->removeEventFilter(&m_observer);
    }

    TForm1& Form()
    {
        return m_form;
    }

    // Opens every screen once through the menu and the main selection.
    // Returns false when an invariant failed (see Failure()).
    bool OpenEveryScreen()
    {
        const MainSelection& s = m_form.Selection;
        for (QPushButton* button : {s.ButtonEinrichtBild1, s.ButtonStoerungen, s.ButtonMeldungen,
                                    s.ButtonEinschalt, s.ButtonTaktart, s.ButtonStatus,
                                    s.ButtonWerkstueckzaehler, s.ButtonSearchBit, s.ButtonEinrichtBild2}) {
            // The menu entry is clicked first because these buttons are visible only in the main
            // selection. Nine buttons make 18 events. The last button is disabled, so its click
            // must leave the main selection open.
            if (!Step(MenuEvent(Action::Click)) || !Step(MouseEvent(Action::Click, button, Centre(button)))) {
                return false;
            }
        }
        return true;
    }

    bool RunRandomEvents()
    {
        // Step does the counting, so the events of the opening walk are included: of the default
        // 3000, 18 are used by the walk and 2982 remain. A limit below 18 does not shorten the
        // walk; it only leaves nothing to do here.
        while (m_eventNumber < m_events) {
            if (!Step(RandomEvent())) {
                return false;
            }
        }
        return true;
    }

    QString Failure() const
    {
        return m_failure;
    }

    QString Summary() const
    {
        return QStringLiteral("%1 events from seed %2: %3 screen changes, %4 copies")
            .arg(m_eventNumber)
            .arg(m_seed)
            .arg(m_screenChanges)
            .arg(m_clipboard.texts.size());
    }

private:
    // ---- The events.

    int Below(int n)
    {
        // The engine's output is fixed by the C++ standard, whereas the standard distributions may
        // differ between libraries, so taking the remainder keeps a seed's series the same
        // everywhere. n must be above 0, because a remainder by zero is undefined.
        return static_cast<int>(m_random() % static_cast<std::uint64_t>(n));
    }

    bool Chance(int percent)
    {
        // Each call uses up one number of the series. Adding, removing or moving a call therefore
        // changes every later event of a given seed. Chance(4) is true for the draws 0 to 3 out of
        // 0 to 99.
        return Below(100) < percent;
    }

    static QPoint Centre(const QWidget* widget)
    {
        return widget->rect().center();
    }

    QPoint PointIn(const QRect& rect)
    {
        // A width of 10 from left 5 gives x from 5 to 14. An empty rectangle counts as one pixel
        // wide and high, which keeps Below from dividing by zero. The braces also fix the order of
        // the two draws, x before y; function arguments would leave it open.
        return {rect.left() + Below(qMax(1, rect.width())), rect.top() + Below(qMax(1, rect.height()))};
    }

    void CollectControls()
    {
        // The list is built once and holds hidden controls as well; RandomEvent filters it by
        // visibility each time. The pointers belong to the window, which lives as long as the run.
        for (QWidget* widget : m_form.Client->findChildren<QWidget*>()) {
            bool insideGrid = false;
            for (QWidget* p = widget->parentWidget(); p != nullptr && !insideGrid; p = p->parentWidget()) {
                insideGrid = qobject_cast<QAbstractScrollArea*>(p) != nullptr;
            }
            if (insideGrid) {
                continue; // a grid's viewport and scroll bars: the grid stands for them
            }
            int weight = 0;
            // The order of the casts matters: a RadioButton is also a QAbstractButton, a
            // DblClickEdit also a QLineEdit and a DblClickLabel also a QLabel. Asked for the
            // general class first, they would get the wrong weight.
            if (qobject_cast<StringGrid*>(widget)) {
                weight = 8;
            } else if (qobject_cast<RadioButton*>(widget) || qobject_cast<DblClickEdit*>(widget)) {
                weight = 3;
            } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<DblClickLabel*>(widget) ||
                       qobject_cast<QLineEdit*>(widget)) {
                weight = 2;
            } else if (qobject_cast<QLabel*>(widget) || qobject_cast<QGroupBox*>(widget)) {
                weight = 1;
            }
            // Pictures are left out: the blinking ones come and go with a
            // timer, and the series must not depend on when it fires.
            if (weight > 0) {
                m_controls.push_back({widget, weight});
            }
        }
    }

    // For a grid the widget passed in is its viewport, so the grid is found as the parent, and
    // `local` is already in the coordinates that indexAt expects. A point below the last row or
    // beside the last column has no valid index.
    QString Describe(const QWidget* widget, QPoint local) const
    {
        if (const auto* grid = qobject_cast<const StringGrid*>(widget->parentWidget())) {
            const QModelIndex index = grid->indexAt(local);
            return index.isValid() ? QStringLiteral("%1 row %2 col %3")
                                         .arg(grid->objectName())
                                         .arg(index.row())
                                         .arg(index.column())
                                   : QStringLiteral("%1 outside the cells").arg(grid->objectName());
        }
        return QStringLiteral("%1 at (%2, %3)").arg(widget->objectName()).arg(local.x()).arg(local.y());
    }

    Event MouseEvent(Action action, QWidget* widget, QPoint local)
    {
        Event event;
        event.action = action;
        // The event is sent to the window, not to the widget, so the point is converted here. Qt
        // then finds the receiver itself, as it does for a real mouse.
        event.pos = widget->mapTo(&m_form, local);
        event.text = (action == Action::Click ? QStringLiteral("click ") : QStringLiteral("double-click ")) +
                     Describe(widget, local);
        return event;
    }

    Event MenuEvent(Action action)
    {
        QMenuBar* bar = m_form.menuBar();
        // One pixel is taken off each side so that the point falls within the entry and not on its
        // border. PointIn works in the menu bar's coordinates, which is what MouseEvent expects
        // for the bar.
        const QRect entry = bar->actionGeometry(m_form.Haupt).adjusted(1, 1, -1, -1);
        Event event = MouseEvent(action, bar, PointIn(entry));
        event.text = (action == Action::Click ? QStringLiteral("click") : QStringLiteral("double-click")) +
                     QStringLiteral(" the menu entry Hauptauswahl");
        return event;
    }

    // The choices are made one after the other, so each percentage applies to what the earlier
    // ones left. In the main selection 4% go to the menu, 60% of the other 96% (57.6%) to a button
    // there, 9.6% to keys and 28.8% to the mouse on any control. On other screens it is 4% menu,
    // 24% keys and 72% mouse.
    Event RandomEvent()
    {
        if (Chance(4)) {
            return MenuEvent(Chance(80) ? Action::Click : Action::DoubleClick);
        }
        if (m_form.Selection.GroupHauptauswahl->isVisible() && Chance(60)) {
            QList<QPushButton*> buttons;
            for (QPushButton* button : m_form.Selection.GroupHauptauswahl->findChildren<QPushButton*>()) {
                // Only visibility counts here, so a button that is shown but disabled can be
                // picked too; its press must then change nothing.
                if (button->isVisible()) {
                    buttons << button;
                }
            }
            QPushButton* button = buttons[Below(static_cast<int>(buttons.size()))];
            return MouseEvent(Chance(85) ? Action::Click : Action::DoubleClick, button,
                              PointIn(button->rect().adjusted(2, 2, -2, -2)));
        }
        if (Chance(25)) {
            return KeyEvent();
        }
        const Action action = Chance(55) ? Action::Click : Action::DoubleClick;

        std::vector<const Control*> visible;
        int total = 0;
        for (const Control& control : m_controls) {
            if (control.widget->isVisible()) {
                visible.push_back(&control);
                total += control.weight;
            }
        }
        // A weighted pick: with weights 8, 3 and 2 the total is 13; a pick of 9 passes the first
        // control, leaves 1, and 1 < 3 chooses the second. As the pick is below the total, the
        // loop ends at a match. At least one control must be visible, or the total would be 0.
        int pick = Below(total);
        const Control* chosen = visible.front();
        for (const Control* control : visible) {
            if (pick < control->weight) {
                chosen = control;
                break;
            }
            pick -= control->weight;
        }
        if (auto* grid = qobject_cast<StringGrid*>(chosen->widget)) {
            QWidget* viewport = grid->viewport();
            QRect area = viewport->rect();
            // Four times out of five the click aims at a cell, otherwise anywhere in the viewport,
            // the space outside the cells included. A cell that is scrolled out of sight has an
            // empty intersection with the viewport, and the whole viewport then stays the target.
            if (Chance(80)) {
                const QModelIndex cell =
                    grid->model()->index(Below(grid->rowCount()), Below(grid->columnCount()));
                const QRect cellRect = grid->visualRect(cell) & viewport->rect();
                if (!cellRect.isEmpty()) {
                    area = cellRect;
                }
            }
            // The viewport is named as the target, not the grid, because it is the widget that
            // receives mouse events over the cells and whose coordinates visualRect uses.
            return MouseEvent(action, viewport, PointIn(area));
        }
        return MouseEvent(action, chosen->widget, PointIn(chosen->widget->rect()));
    }

    // Arrows move in grids and radio groups, Tab and Backtab move the focus,
    // Return and Space press the focused button. The monkey types no text,
    // so Space never goes to an edit.
    Event KeyEvent()
    {
        std::vector<Qt::Key> keys{Qt::Key_Up,  Qt::Key_Down,    Qt::Key_Left,  Qt::Key_Right,
                                  Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return};
        const QWidget* focus = QApplication::focusWidget();
        // The cast of a null pointer gives null, so Space is also offered when nothing has the
        // focus. The list then has eight keys instead of seven, which makes the series depend on
        // the focus, itself a result of the earlier events.
        if (qobject_cast<const QLineEdit*>(focus) == nullptr) {
            keys.push_back(Qt::Key_Space);
        }
        Event event;
        event.action = Action::Key;
        event.key = keys[static_cast<std::size_t>(Below(static_cast<int>(keys.size())))];
        event.text = QStringLiteral("key %1 on %2")
                         .arg(QKeySequence(event.key).toString(),
                              focus ? focus->objectName() : QStringLiteral("no widget"));
        return event;
    }

    // The screen that a press at `pos` opens, if it hits a button of the
    // main selection or the menu entry.
    std::optional<Screen> ScreenOpenedAt(QPoint pos)
    {
        // This has to be asked before the event is sent: afterwards the button is usually hidden,
        // and childAt would find a control of the newly opened screen instead.
        QWidget* hit = m_form.childAt(pos);
        QMenuBar* bar = m_form.menuBar();
        if (hit == bar) {
            if (bar->actionAt(bar->mapFrom(&m_form, pos)) == m_form.Haupt) {
                return Screen::Main;
            }
            return std::nullopt;
        }
        return ScreenOpenedBy(hit);
    }

    // The screen that pressing `button` opens, if it is a shown and enabled
    // button of the main selection.
    std::optional<Screen> ScreenOpenedBy(const QWidget* pressed)
    {
        const MainSelection& s = m_form.Selection;
        // A disabled button still counts as the child at a point, so it is sorted out here;
        // otherwise a click on it would be taken for a change of screen.
        if (pressed == nullptr || !pressed->isEnabled() || !pressed->isVisible()) {
            return std::nullopt;
        }
        if (pressed == s.ButtonSearchBit) {
            return Screen::MainAndSearch;
        }
        const std::array<std::pair<QWidget*, Screen>, 7> opening{{
            {s.ButtonEinrichtBild1, Screen::Setup},
            {s.ButtonStoerungen, Screen::Faults},
            {s.ButtonMeldungen, Screen::Messages},
            {s.ButtonEinschalt, Screen::SwitchOn},
            {s.ButtonTaktart, Screen::CycleTypes},
            {s.ButtonStatus, Screen::WorkpieceStatus},
            {s.ButtonWerkstueckzaehler, Screen::Counters},
        }};
        for (const auto& [button, screen] : opening) {
            if (pressed == button) {
                return screen;
            }
        }
        // Any control that is not in the table, including one on another screen, leaves the
        // recorded screen as it is. A new button in the main selection needs an entry here, or
        // CheckVisibleGroups will report the boxes it opens.
        return std::nullopt;
    }

    // The "opened" flags are set once and never cleared: before the first opening a screen's edits
    // must be empty, afterwards they must agree with its selection even while it is hidden. Faults
    // and messages share one screen, so m_faultView also remembers which of the two was opened
    // last.
    void Open(Screen screen)
    {
        if (screen != m_screen) {
            ++m_screenChanges;
        }
        m_screen = screen;
        switch (screen) {
        case Screen::Setup:
            m_setupOpened = true;
            break;
        case Screen::Faults:
        case Screen::Messages:
            m_textsOpened = true;
            m_faultView = screen == Screen::Faults;
            break;
        case Screen::SwitchOn:
            m_switchOnOpened = true;
            break;
        case Screen::WorkpieceStatus:
            m_workpieceStatusOpened = true;
            break;
        default:
            break;
        }
    }

    // The order is fixed: note the state before the event, predict the screen, deliver the event,
    // let the event loop settle, then update the record and check. All checks run even after one
    // has found a fault, so a report lists everything that went wrong with this event.
    bool Step(const Event& event)
    {
        ++m_eventNumber;
        m_log.push_back(QStringLiteral("%1: %2").arg(m_eventNumber).arg(event.text));
        if (m_log.size() > kLoggedEvents) {
            m_log.pop_front();
        }
        // Only the copies added after this mark belong to the event; mid() cuts them out for
        // CheckCopies.
        const qsizetype copiesBefore = m_clipboard.texts.size();
        m_observer.dblClickReceiver = nullptr;

        QWindow* window = m_form.windowHandle();
        std::optional<Screen> opened;
        switch (event.action) {
        case Action::Click:
            // The prediction uses the widgets as they stand before the press, since the press
            // itself may hide the button that was hit.
            opened = ScreenOpenedAt(event.pos);
            QTest::mouseClick(window, Qt::LeftButton, {}, event.pos);
            break;
        case Action::DoubleClick:
            // The second press lands on whatever the first click left there.
            opened = ScreenOpenedAt(event.pos);
            QTest::mouseDClick(window, Qt::LeftButton, {}, event.pos);
            break;
        case Action::Key:
            if (event.key == Qt::Key_Return || event.key == Qt::Key_Space) {
                // Only these two keys press a button, and they press the one that has the focus
                // now; after delivery the focus may already be on the new screen.
                opened = ScreenOpenedBy(QApplication::focusWidget());
            }
            // Backtab is sent with Shift, as a keyboard produces it.
            QTest::keyClick(window, event.key,
                            event.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        // Work that the handlers have queued is done before the checks, which would otherwise look
        // at a window still on its way to the new state.
        QCoreApplication::processEvents();
        if (opened) {
            Open(*opened);
        }

        m_faults.clear();
        CheckDialogs();
        CheckVisibleGroups();
        CheckSetupScreen();
        CheckTextsScreen();
        CheckSwitchOnScreen();
        CheckCycleTypesScreen();
        CheckWorkpieceStatusScreen();
        CheckSearchBitPanel();
        CheckFocus();
        CheckCopies(event, m_clipboard.texts.mid(copiesBefore));
        if (m_faults.isEmpty()) {
            return true;
        }
        QStringList report;
        report << QStringLiteral("monkey seed %1, event %2:").arg(m_seed).arg(m_eventNumber);
        for (const QString& fault : std::as_const(m_faults)) {
            report << QStringLiteral("  ") + fault;
        }
        report << QStringLiteral("the last events:");
        for (const QString& line : m_log) {
            report << QStringLiteral("  ") + line;
        }
        // The event limit in the replay line is the number of the failing event, so the repeated
        // run ends where this one did.
        report << QStringLiteral("replay: TAVRINO_MONKEY_SEED=%1 TAVRINO_MONKEY_EVENTS=%2 build/monkey_test")
                      .arg(m_seed)
                      .arg(m_eventNumber);
        m_failure = report.join(QLatin1Char('\n'));
        return false;
    }

    // ---- The invariants. Each computes what the screen must show from the
    // selection that its controls hold, through the address model.

    // The description is built only for a fault: nearly every check passes.
    template <typename Describe> void Check(bool ok, const Describe& describe)
    {
        if (!ok) {
            m_faults << describe();
        }
    }

    void CheckText(const QWidget* widget, const QString& actual, const QString& expected)
    {
        // The lambda is called, if at all, before Check returns, so capturing the parameters by
        // reference is enough.
        Check(actual == expected, [&] {
            return QStringLiteral("%1 shows \"%2\", expected \"%3\"")
                .arg(widget->objectName(), actual, expected);
        });
    }

    void CheckEdit(const QLineEdit* edit, const QString& expected)
    {
        CheckText(edit, edit->text(), expected);
    }

    void CheckCell(const StringGrid* grid, int col, int row, const QString& expected)
    {
        const QString actual = grid->Cells(col, row);
        Check(actual == expected, [&] {
            return QStringLiteral("%1 cell (%2, %3) holds \"%4\", expected \"%5\"")
                .arg(grid->objectName())
                .arg(col)
                .arg(row)
                .arg(actual, expected);
        });
    }

    // The result tells the caller whether the value may be used further. A grid without a current
    // cell reports -1, and the address functions and arrays must not be given that. For a count of
    // 16 the message reads "outside 0 to 15".
    bool CheckRange(const char* what, int value, int count)
    {
        Check(value >= 0 && value < count, [&] {
            return QStringLiteral("%1 is %2, outside 0 to %3")
                .arg(QLatin1StringView(what))
                .arg(value)
                .arg(count - 1);
        });
        return value >= 0 && value < count;
    }

    void CheckDialogs()
    {
        // The run gives no cause for a dialog, so each one is a fault. The list is emptied
        // afterwards so that it is charged to one event only.
        for (const QString& dialog : std::as_const(m_observer.dialogs)) {
            m_faults << QStringLiteral("a dialog appeared: ") + dialog;
        }
        m_observer.dialogs.clear();
    }

    void CheckVisibleGroups()
    {
        TForm1& f = m_form;
        // Of these 14 boxes three are in no expected list: GroupBoxStatuszeile, GroupBox1 and
        // GroupBoxDatenER must stay hidden throughout. The others are checked in both directions,
        // so a box left over from the previous screen is found as well as a missing one.
        const std::vector<QWidget*> groups{
            f.Selection.GroupHauptauswahl,
            f.GroupBoxStatuszeile,
            f.WorkpieceStatus->GroupBoxStatus,
            f.Setup->GroupEinrichtBild1,
            f.WorkpieceCounters->GroupBoxWerkstueckzaehler,
            f.Setup->GroupBoxAusgabe1,
            f.FaultMessages->GroupBoxStMe,
            f.FaultMessages->GroupBoxAusgabeStMe,
            f.SwitchOn->GroupBoxAusgabeEinschalt,
            f.SwitchOn->GroupBoxEinschalt,
            f.SearchBit->GroupBoxSearchBit,
            f.CycleTypes->GroupBoxTaktarten,
            f.Setup->GroupBox1,
            f.Tables.GroupBoxDatenER,
        };
        std::vector<QWidget*> expected;
        switch (m_screen) {
        case Screen::Main:
            expected = {f.Selection.GroupHauptauswahl};
            break;
        case Screen::MainAndSearch:
            expected = {f.Selection.GroupHauptauswahl, f.SearchBit->GroupBoxSearchBit};
            break;
        case Screen::Setup:
            expected = {f.Setup->GroupEinrichtBild1, f.Setup->GroupBoxAusgabe1};
            break;
        case Screen::Faults:
        case Screen::Messages:
            expected = {f.FaultMessages->GroupBoxStMe, f.FaultMessages->GroupBoxAusgabeStMe};
            break;
        case Screen::SwitchOn:
            expected = {f.SwitchOn->GroupBoxEinschalt, f.SwitchOn->GroupBoxAusgabeEinschalt};
            break;
        case Screen::CycleTypes:
            expected = {f.CycleTypes->GroupBoxTaktarten};
            break;
        case Screen::WorkpieceStatus:
            expected = {f.WorkpieceStatus->GroupBoxStatus};
            break;
        case Screen::Counters:
            expected = {f.WorkpieceCounters->GroupBoxWerkstueckzaehler};
            break;
        }
        for (QWidget* group : groups) {
            const bool shown = std::find(expected.begin(), expected.end(), group) != expected.end();
            Check(group->isVisible() == shown, [&] {
                return QStringLiteral("%1 is %2")
                    .arg(group->objectName(), group->isVisible() ? u"shown" : u"hidden");
            });
        }
    }

    void CheckSetupScreen()
    {
        const SetupScreen& s = *m_form.Setup;
        const int group = s.StringGrid1->row();
        const int function = s.StringGrid3->row();
        const int side = s.StringGrid3->col();
        if (!CheckRange("StringGrid1 row", group, kFunctionGroups) ||
            !CheckRange("StringGrid3 row", function, kFunctionsPerGroup) ||
            !CheckRange("StringGrid3 col", side, 2)) {
            return;
        }
        // The group can be chosen by radio button or by grid row, and each must follow the other.
        // The message counts the buttons from 1, like their names, and the row from 0: button 11
        // belongs to row 10.
        Check(MarkedIndex(s.RadioButtons) == group, [&] {
            return QStringLiteral("setup screen: radio button %1 is marked beside group row %2")
                .arg(MarkedIndex(s.RadioButtons) + 1)
                .arg(group);
        });
        Check(s.StringGrid2->row() == function, [&] {
            return QStringLiteral("StringGrid2 stands on row %1, StringGrid3 on row %2")
                .arg(s.StringGrid2->row())
                .arg(function);
        });
        Check(s.StringGrid1->col() == 0 && s.StringGrid2->col() == 0,
              [&] { return QStringLiteral("a one-column grid left column 0"); });
        // Until the first opening the controls already hold a selection, but no address has been
        // worked out for it.
        if (!m_setupOpened) {
            for (const QLineEdit* edit : {s.EditAusgabe1, s.EditPfeile, s.EditZeigerGruppe, s.EditERzeile}) {
                CheckEdit(edit, QString());
            }
            return;
        }
        const SetupScreenConfig& config = kSetupScreen1; // the second one cannot be opened
        // Lists change only while their screen is shown.
        const bool shown = s.GroupEinrichtBild1->isVisible();
        for (int r = 0; shown && r < kFunctionsPerGroup; ++r) {
            CheckCell(s.StringGrid2, 0, r,
                      QString::number(MovementNumber(config.groupColumnOffset, group, r)));
        }
        // These two edits keep their contents while the screen is hidden, so they are checked
        // without asking `shown`, unlike the two outputs further down.
        CheckEdit(s.EditZeigerGruppe,
                  Text(GroupPointerAddress(bases::kGroupPointer, config.groupColumnOffset, group)));
        CheckEdit(s.EditERzeile, QString::number(SetupScreenLine(config.setupLineBase, group, function)));
        // Every other screen's opening empties the two read-only outputs.
        const int offset = SetupBitOffset(group, function, side);
        CheckEdit(s.EditAusgabe1,
                  shown ? Text(EndPositionAddress(config.endPositionBase, offset)) : QString());
        CheckEdit(s.EditPfeile,
                  shown ? Text(ReleaseArrowAddress(config.releaseArrowBase, offset)) : QString());
    }

    void CheckTextsScreen()
    {
        const FaultMessageScreen& s = *m_form.FaultMessages;
        const AppState& state = m_form.State();
        // The extended ranges are never offered.
        Check(!s.CheckBoxErweitert->isChecked() && s.GroupBoxErweitert->isHidden() &&
                  MarkedIndex(s.RangeButtons) == 0,
              [&] { return QStringLiteral("the extended ranges changed"); });
        if (!m_textsOpened) {
            Check(!state.FaultViewActive && !state.MessageViewActive,
                  [&] { return QStringLiteral("a texts view is active unopened"); });
            CheckEdit(s.EditStMe, QString());
            return;
        }
        // Exactly one of the two flags is set after an opening, and it must name the view opened
        // last, also while another screen is shown.
        Check(state.FaultViewActive == m_faultView && state.MessageViewActive == !m_faultView, [&] {
            return QStringLiteral("the view flags say fault %1, message %2 after the %3 view was opened")
                .arg(state.FaultViewActive)
                .arg(state.MessageViewActive)
                .arg(m_faultView ? u"fault" : u"message");
        });
        CheckText(s.GroupBoxStMe, s.GroupBoxStMe->title(),
                  m_faultView ? QStringLiteral("Störungen") : QStringLiteral("Meldungen"));
        const int blocks = m_faultView ? FaultMessageScreen::kBlocks : FaultMessageScreen::kMessageBlocks;
        for (int b = 0; b < FaultMessageScreen::kBlocks; ++b) {
            const RadioButton* radio = s.RadioButtons[static_cast<std::size_t>(b)];
            // isHidden() tells whether the button itself was hidden, whatever its parent does, so
            // this also holds while the whole screen is closed; isVisible() would then be false
            // for every button.
            Check(radio->isHidden() == (b >= blocks), [&] {
                return QStringLiteral("%1 is %2")
                    .arg(radio->objectName(), radio->isHidden() ? u"hidden" : u"offered");
            });
        }
        const int block = MarkedIndex(s.RadioButtons);
        const int row = s.StringGrid4->row();
        // The limit is that of the current view. A block marked among the faults that the messages
        // do not have must not stay marked after the change of view.
        if (!CheckRange("the marked block", block, blocks) ||
            !CheckRange("StringGrid4 row", row, FaultMessageScreen::kRowsPerBlock)) {
            return;
        }
        Check(s.StringGrid4->col() == 1, [&] {
            return QStringLiteral("StringGrid4's current cell is in column %1").arg(s.StringGrid4->col());
        });
        const QString label =
            m_faultView ? QStringLiteral(" Störungstext Nr. ") : QStringLiteral(" Meldungstext Nr. ");
        for (int r = 0; s.GroupBoxStMe->isVisible() && r < FaultMessageScreen::kRowsPerBlock; ++r) {
            // Block and row count from 0 and the numbers shown from 1: block 0, row 0 is number 1.
            // The index passed to the address functions below is the same sum without the 1.
            const QString number = QString::number(FaultMessageScreen::kRowsPerBlock * block + r + 1);
            CheckCell(s.StringGrid4, 0, r, number);
            CheckCell(s.StringGrid4, 1, r, label + number);
        }
        const int index = FaultMessageScreen::kRowsPerBlock * block + row;
        CheckEdit(s.EditStMe, Text(m_faultView ? FaultAddress(index) : MessageAddress(index)));
    }

    void CheckSwitchOnScreen()
    {
        const SwitchOnScreen& s = *m_form.SwitchOn;
        // No grid row tells the group here, so the marked radio button is the only source for it;
        // none or several marked fail the range check.
        const int group = MarkedIndex(s.RadioButtons);
        const int row = s.StringGrid6->row();
        if (!CheckRange("the marked switch-on group", group, SwitchOnScreen::kGroups) ||
            !CheckRange("StringGrid6 row", row, SwitchOnScreen::kRowsPerGroup)) {
            return;
        }
        Check(s.StringGrid5->row() == row && s.StringGrid7->row() == row, [&] {
            return QStringLiteral("the switch-on grids stand on rows %1, %2, %3")
                .arg(s.StringGrid5->row())
                .arg(row)
                .arg(s.StringGrid7->row());
        });
        if (!m_switchOnOpened) {
            for (const QLineEdit* edit : {s.EditEBli, s.EditEBre, s.EditERzeileEinschalt}) {
                CheckEdit(edit, QString());
            }
            return;
        }
        const int first = SwitchOnScreen::kRowsPerGroup * group;
        for (int r = 0; s.GroupBoxEinschalt->isVisible() && r < SwitchOnScreen::kRowsPerGroup; ++r) {
            const QString number = QString::number(first + r + 1);
            const QLabel* label = s.RowLabels[static_cast<std::size_t>(r)];
            CheckText(label, label->text(), number);
            CheckCell(s.StringGrid5, 0, r, QStringLiteral("     Endlage - "));
            CheckCell(s.StringGrid6, 0, r, number);
            CheckCell(s.StringGrid7, 0, r, QStringLiteral("     Endlage + "));
        }
        CheckEdit(s.EditEBli, Text(SwitchOnMinusAddress(first + row)));
        CheckEdit(s.EditEBre, Text(SwitchOnPlusAddress(first + row)));
        // The setup line takes the group's first row and the row within the group separately,
        // while the two addresses above take their sum.
        CheckEdit(s.EditERzeileEinschalt, QString::number(SwitchOnSetupLine(first, row)));
    }

    // This screen has no "opened" flag, because its edits are filled from the start and are
    // checked after every event. Row 1, for example, must give DB59.DBX90.1, one bit after the
    // base at 90.0. Only the cell texts wait until the screen is visible.
    void CheckCycleTypesScreen()
    {
        const CycleTypeScreen& s = *m_form.CycleTypes;
        const int type = s.StringGrid8->row();
        if (!CheckRange("StringGrid8 row", type, kCycleTypeCount)) {
            return;
        }
        Check(s.StringGrid9->row() == type, [&] {
            return QStringLiteral("StringGrid9 stands on row %1, StringGrid8 on row %2")
                .arg(s.StringGrid9->row())
                .arg(type);
        });
        // The form's initial texts are those of the first cycle type.
        CheckEdit(s.EditTaktart, Text(CycleTypeAddress(type)));
        CheckEdit(s.EditERzeileTaktart, QString::number(CycleTypeSetupLine(kCycleTypeSetupLineBase, type)));
        if (s.GroupBoxTaktarten->isVisible()) {
            for (int r = 0; r < kCycleTypeCount; ++r) {
                CheckCell(s.StringGrid8, 0, r, QStringLiteral("%1. Taktart").arg(r + 1));
                CheckCell(s.StringGrid9, 0, r, QStringLiteral("Aus"));
                CheckCell(s.StringGrid9, 1, r, QStringLiteral("Ein"));
            }
        }
    }

    void CheckWorkpieceStatusScreen()
    {
        const WorkpieceStatusScreen& s = *m_form.WorkpieceStatus;
        const int workpiece = s.StringGrid10->row();
        const int field = s.StringGrid10->col();
        if (!CheckRange("StringGrid10 row", workpiece, kWorkpieceCount) ||
            !CheckRange("StringGrid10 col", field, 4)) {
            return;
        }
        Check(s.StringGrid11->row() == workpiece, [&] {
            return QStringLiteral("StringGrid11 stands on row %1, StringGrid10 on row %2")
                .arg(s.StringGrid11->row())
                .arg(workpiece);
        });
        if (!m_workpieceStatusOpened) {
            for (const QLineEdit* edit : {s.EditStatusIO, s.EditStatusVorh, s.EditERstatus}) {
                CheckEdit(edit, QString());
            }
            return;
        }
        // Columns 0 and 1 form the OK pair, columns 2 and 3 the present pair. Both address edits
        // are filled whichever pair is chosen; the column only affects the setup line and the bar.
        const bool presentPair = field >= 2;
        CheckEdit(s.EditStatusIO, Text(WorkpieceOkAddress(workpiece)));
        CheckEdit(s.EditStatusVorh, Text(WorkpiecePresentAddress(workpiece)));
        CheckEdit(s.EditERstatus,
                  QString::number(WorkpieceSetupLine(kWorkpieceSetupLineBase, workpiece, field)));
        // Image7 must be shown exactly for the present pair. The message names the opposite pair,
        // because it is built only when the bar stands at the wrong one.
        Check(s.Image7->isHidden() != presentPair, [&] {
            return QStringLiteral("the bar marks the %1 pair in column %2")
                .arg(presentPair ? u"OK" : u"present")
                .arg(field);
        });
        static const std::array<QString, 4> kFields{QStringLiteral("   nio"), QStringLiteral("   io"),
                                                    QStringLiteral("  n. vorh"), QStringLiteral("    vorh.")};
        for (int r = 0; s.GroupBoxStatus->isVisible() && r < kWorkpieceCount; ++r) {
            for (int c = 0; c < 4; ++c) {
                CheckCell(s.StringGrid10, c, r, kFields[static_cast<std::size_t>(c)]);
            }
            CheckCell(s.StringGrid11, 0, r, QStringLiteral("Werkstück %1").arg(r + 1));
        }
    }

    void CheckSearchBitPanel()
    {
        // The monkey types nothing, so the edit stays empty and a search
        // can only report the empty input.
        const SearchBitPanel& s = *m_form.SearchBit;
        CheckEdit(s.EditSearchBit, QString());
        const QString result = s.LabelSuch->text();
        // LabelSuch shows the dash until a search has run. The other text is taken from
        // IdentifyBit itself, so a change of its wording does not break the run.
        Check(result == QStringLiteral("-") || result == Text(IdentifyBit("").resultText),
              [&] { return QStringLiteral("LabelSuch shows \"%1\" for an empty input").arg(result); });
    }

    // Keys never go to a control that cannot be seen, and each radio group
    // takes the focus from Tab at its marked button only.
    void CheckFocus()
    {
        const QWidget* focus = QApplication::focusWidget();
        // Being inside Client excludes the menu bar, which must not keep the focus after its entry
        // was used. The lambda may follow the pointer because the check cannot fail on a null one.
        Check(focus == nullptr || (focus->isVisible() && m_form.Client->isAncestorOf(focus)), [&] {
            return QStringLiteral("%1 %2 has the focus")
                .arg(focus->isVisible() ? u"the control outside the screens" : u"the hidden",
                     focus->objectName());
        });
        for (const RadioButton* radio : m_form.Client->findChildren<RadioButton*>()) {
            // The policy is a set of bits, so TabFocus is masked out: a policy that allows both
            // Tab and click counts as a tab stop too. Every radio button must belong to a button
            // group, since the group is asked for its marked button without a test for null.
            const bool tabStop = (radio->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
            const QAbstractButton* marked = radio->group()->checkedButton();
            Check(tabStop == (radio == marked), [&] {
                return QStringLiteral("%1 is %2 a tab stop, marked in its group: %3")
                    .arg(radio->objectName(), tabStop ? u"" : u"not",
                         marked ? marked->objectName() : QStringLiteral("none"));
            });
        }
    }

    // The texts that the window shows now: those of the visible edits and
    // the addresses in the visible labels.
    QStringList ShownTexts() const
    {
        // The bit part is optional, so both DB59.DBX130.0 and DB59.DBW79 match, also in the middle
        // of a longer caption. Edits are taken with their whole text instead.
        static const QRegularExpression address(QStringLiteral("DB59\\.DB[XWD][0-9]+(\\.[0-7])?"));
        QStringList shown;
        for (const QLineEdit* edit : m_form.Client->findChildren<QLineEdit*>()) {
            // Empty edits add nothing to the list, so a copy of an empty text would be reported as
            // not shown.
            if (edit->isVisible() && !edit->text().isEmpty()) {
                shown << edit->text();
            }
        }
        for (const QLabel* label : m_form.Client->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                for (const QRegularExpressionMatch& match : address.globalMatch(label->text())) {
                    shown << match.captured();
                }
            }
        }
        return shown;
    }

    // What a double-click on `receiver` must copy: the edit it names for a
    // grid or edit with a copy handler, the address of a label; nothing for
    // any other control.
    std::optional<QString> ExpectedCopy(const QWidget* receiver) const
    {
        if (receiver == nullptr) {
            return std::nullopt;
        }
        if (const auto* label = qobject_cast<const DblClickLabel*>(receiver)) {
            if (label->text() == QString::fromUtf8(kSetupLineCaption)) {
                return Text(s7::AddressText(kSetupLineWord));
            }
            for (const WorkpieceCounterScreen::CounterLine& line : WorkpieceCounterScreen::kLines) {
                if (label->objectName() == QString::fromUtf8(line.objectName)) {
                    return Text(s7::AddressText(kCounterEntries[line.counter].address));
                }
            }
            // No copied text equals this one, so a label with a copy handler that is not listed
            // above shows up as a fault instead of being passed over.
            return QStringLiteral("(no copy known for %1)").arg(label->objectName());
        }
        if (const auto* edit = qobject_cast<const DblClickEdit*>(receiver)) {
            return edit->text();
        }
        const auto* grid = qobject_cast<const StringGrid*>(receiver->parentWidget());
        // The double-click must have reached the cells themselves; a scroll bar or a header is not
        // the viewport and copies nothing.
        if (grid == nullptr || receiver != grid->viewport()) {
            return std::nullopt;
        }
        const TForm1& f = m_form;
        // StringGrid2, StringGrid6 and StringGrid11 are left out, so a double-click on them must
        // copy nothing. The two cycle type grids share one edit, as either stands for the same
        // row.
        const std::array<std::pair<const StringGrid*, const QLineEdit*>, 7> copying{{
            {f.Setup->StringGrid1, f.Setup->EditZeigerGruppe},
            {f.Setup->StringGrid3, f.Setup->EditAusgabe1},
            {f.FaultMessages->StringGrid4, f.FaultMessages->EditStMe},
            {f.SwitchOn->StringGrid5, f.SwitchOn->EditEBli},
            {f.SwitchOn->StringGrid7, f.SwitchOn->EditEBre},
            {f.CycleTypes->StringGrid8, f.CycleTypes->EditTaktart},
            {f.CycleTypes->StringGrid9, f.CycleTypes->EditTaktart},
        }};
        for (const auto& [source, edit] : copying) {
            if (grid == source) {
                return edit->text();
            }
        }
        if (grid == f.WorkpieceStatus->StringGrid10) {
            // The OK pair copies the OK bit, the present pair the present bit.
            return grid->col() < 2 ? f.WorkpieceStatus->EditStatusIO->text()
                                   : f.WorkpieceStatus->EditStatusVorh->text();
        }
        return std::nullopt;
    }

    void CheckCopies(const Event& event, const QStringList& copies)
    {
        // A single click or a key must never copy. The receiver of a double-click is the one
        // observed, not the one aimed at: the first of its two presses may open another screen,
        // and the second then lands on a control there.
        if (event.action != Action::DoubleClick) {
            Check(copies.isEmpty(),
                  [&] { return QStringLiteral("a click or key copied \"%1\"").arg(copies.join(u'|')); });
        } else {
            const QWidget* receiver = m_observer.dblClickReceiver;
            const std::optional<QString> expected = ExpectedCopy(receiver);
            const QString name = receiver == nullptr ? QStringLiteral("nothing")
                                 : qobject_cast<const StringGrid*>(receiver->parentWidget())
                                     ? receiver->parentWidget()->objectName()
                                     : receiver->objectName();
            if (expected) {
                // Comparing whole lists also finds a text that was copied twice or together with
                // another one.
                Check(copies == QStringList{*expected}, [&] {
                    return QStringLiteral("a double-click on %1 copied \"%2\", expected \"%3\"")
                        .arg(name, copies.join(u'|'), *expected);
                });
            } else {
                Check(copies.isEmpty(), [&] {
                    return QStringLiteral("a double-click on %1 copied \"%2\"").arg(name, copies.join(u'|'));
                });
            }
            const QStringList shown = ShownTexts();
            for (const QString& copy : copies) {
                Check(shown.contains(copy), [&] {
                    return QStringLiteral("copied \"%1\", which the window does not show").arg(copy);
                });
            }
            // Only the state '-' address keeps a copy in the left status panel.
            if (receiver == m_form.SwitchOn->EditEBli && !copies.isEmpty()) {
                m_panel0 = copies.last();
            }
        }
        // The panel is compared after every event, so a write to it by any other control fails
        // here, and so does a copy from EditEBli that does not reach it.
        CheckText(m_form.StatusBar1, m_form.StatusBar1->PanelText(0), m_panel0);
    }

    const std::uint64_t m_seed;
    const int m_events;
    std::mt19937_64 m_random;
    // Members are built in the order of their declaration and destroyed in reverse. The clipboard
    // must stand before the window, which is given it on construction and uses it until the end.
    FakeClipboard m_clipboard;
    TForm1 m_form;
    EventObserver m_observer;
    std::vector<Control> m_controls;

    Screen m_screen = Screen::Main;
    bool m_setupOpened = false;
    bool m_textsOpened = false;
    bool m_faultView = false;
    bool m_switchOnOpened = false;
    bool m_workpieceStatusOpened = false;
    QString m_panel0;

    int m_eventNumber = 0;
    int m_screenChanges = 0;
    // A deque, because lines are added at the back and dropped at the front.
    std::deque<QString> m_log;
    QStringList m_faults;
    QString m_failure;
};

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void randomEventsKeepEveryScreenConsistent()
    {
        const std::uint64_t seed = EnvNumber("TAVRINO_MONKEY_SEED", kDefaultSeed);
        // The limit is cut to INT_MAX before the cast, since a larger number from the environment
        // would not fit into an int.
        const int events = static_cast<int>(
            std::min<std::uint64_t>(EnvNumber("TAVRINO_MONKEY_EVENTS", kDefaultEvents), INT_MAX));
        QElapsedTimer clock;
        clock.start();
        MonkeyRun run(seed, events);
        // Keys and the focus depend on an active window: until it is active, focusWidget() may be
        // null and the first focus checks would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&run.Form()));
        QVERIFY2(run.OpenEveryScreen(), qPrintable(run.Failure()));
        QVERIFY2(run.RunRandomEvents(), qPrintable(run.Failure()));
        qInfo().noquote() << QStringLiteral("monkey: %1 in %2 s")
                                 .arg(run.Summary())
                                 .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1);
    }

    // The same online, against a test PLC whose bits keep changing: the
    // marks come and go under the events, and nothing they do may disturb
    // the screens, the copies or the focus.
    void randomEventsOnlineKeepEveryScreenConsistent()
    {
        // One more than the seed of the offline test, so the two tests go through different
        // series.
        const std::uint64_t seed = EnvNumber("TAVRINO_MONKEY_SEED", kDefaultSeed) + 1;
        const int events = static_cast<int>(
            std::min<std::uint64_t>(EnvNumber("TAVRINO_MONKEY_EVENTS", kDefaultEvents), INT_MAX));
        // The test PLC is declared before the run and so outlives the window that is connected to
        // it.
        testing::TestPlc plc;
        MonkeyRun run(seed, events);
        QVERIFY(QTest::qWaitForWindowActive(&run.Form()));
        live::PlcEndpoint endpoint;
        endpoint.host = "127.0.0.1";
        endpoint.port = plc.Port();
        run.Form().ConnectTo(endpoint);
        // The connection is made while events are processed, so the test polls until the live data
        // is there instead of asking once.
        QTRY_VERIFY(run.Form().Live() != nullptr);

        std::size_t next = 0;
        QTimer flip;
        // Each tick inverts one byte, 97 further on than the last and wrapping at the end. As 97
        // is prime, every byte gets its turn unless the size is a multiple of 97. The timer fires
        // only while this thread handles events, that is, during the run itself.
        connect(&flip, &QTimer::timeout, [&plc, &next] {
            plc.Change([&next](std::span<std::uint8_t> bytes) {
                next = (next + 97) % bytes.size();
                bytes[next] = static_cast<std::uint8_t>(~bytes[next]);
            });
        });
        flip.start(15);
        QVERIFY2(run.OpenEveryScreen(), qPrintable(run.Failure()));
        QVERIFY2(run.RunRandomEvents(), qPrintable(run.Failure()));
        // The flipping stops first; a later tick could otherwise invert the byte that is about to
        // be compared.
        flip.stop();

        // A change after the last event still reaches the window. (Bytes
        // that no item or named area holds are not reported, so the window's
        // copy of them may lag.)
        const s7::DataAddress fault = bases::kFault;
        bool set = false;
        plc.Change([&](std::span<std::uint8_t> bytes) {
            auto& byte = bytes[static_cast<std::size_t>(fault.byte)];
            // The exclusive or toggles one bit and leaves the other seven alone, so the value is
            // sure to differ from what the window last read. For bit 3 the mask would be 1 << 3 =
            // 8. The new state is noted while the bytes are still in hand.
            byte = static_cast<std::uint8_t>(byte ^ (1u << fault.bit));
            set = (byte >> fault.bit & 1u) != 0;
        });
        // Live() is tested again in each poll, because it is null whenever there is no connection.
        QTRY_VERIFY(run.Form().Live() != nullptr && run.Form().Live()->IsSet(fault) == set);
        qInfo().noquote() << QStringLiteral("monkey online: %1").arg(run.Summary());
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::MonkeyTest)
#include "monkey_test.moc"
