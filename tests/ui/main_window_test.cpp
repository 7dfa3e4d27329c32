// Start-up, the window's fixed parts, the hidden tables, HideAllGroups and
// the reporting of an error raised in a handler.
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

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

// Notes the names of the watched widgets in the order they are hidden.
class HideRecorder : public QObject {
public:
    // Qt sends the Hide event from inside hide(), so the names are appended in the order of the
    // hide() calls. A widget that is already hidden gets no such event and leaves no entry.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            hidden << watched->objectName();
        }
        // False lets the event go on to the widget; true would swallow it and change the behaviour
        // being watched.
        return false;
    }

    QStringList hidden;
};

// Each test builds its own clipboard and window, so no state passes from one test to the next. The
// clipboard is declared before the window because the window writes to it: locals are destroyed in
// reverse order, so the clipboard outlives its user.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // The entries come in menu bar order and without the hidden ones, so one list comparison
    // catches an extra, a missing or a moved entry.
    static QStringList VisibleMenuEntries(TForm1& form)
    {
        QStringList entries;
        for (const QAction* action : form.menuBar()->actions()) {
            if (action->isVisible()) {
                entries << action->text();
            }
        }
        return entries;
    }

private slots:
    void startsWithTheMainSelectionOnly()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The comparison is exact: the title has two blanks before the version and one at its end.
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavrino  V1.1 "));
        QCOMPARE(VisibleMenuEntries(form),
                 (QStringList{QStringLiteral("Programm"), QStringLiteral("Hauptauswahl"),
                              QStringLiteral("Online"), QStringLiteral("Hilfe")}));
        // Offline until asked: "Trennen" has nothing to end.
        QVERIFY(form.Verbinden1->isEnabled());
        QVERIFY(!form.Trennen1->isEnabled());
        QVERIFY(!form.OpenProject->isEnabled());
        QVERIFY(!form.Debug->isEnabled());
        QCOMPARE(form.StatusBar1->PanelText(0),
                 QStringLiteral("Daten durch Doppelklick in Zwischenablage kopieren!"));
        QCOMPARE(form.StatusBar1->PanelText(1), QString());

        QVERIFY(form.Selection.GroupHauptauswahl->isVisible());
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 form.GroupBoxStatuszeile, form.Setup->GroupEinrichtBild1, form.Setup->GroupBoxAusgabe1,
                 form.Setup->GroupBox1, form.SearchBit->GroupBoxSearchBit, form.Tables.GroupBoxDatenER,
                 form.FaultMessages->GroupBoxStMe, form.FaultMessages->GroupBoxAusgabeStMe,
                 form.SwitchOn->GroupBoxEinschalt, form.SwitchOn->GroupBoxAusgabeEinschalt,
                 form.CycleTypes->GroupBoxTaktarten, form.WorkpieceStatus->GroupBoxStatus,
                 form.WorkpieceCounters->GroupBoxWerkstueckzaehler}) {
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        }
        // Two ways of withholding a button are told apart here: ButtonEinrichtBild2 is shown but
        // disabled, ButtonStatuszeile is not shown at all.
        QVERIFY(!form.Selection.ButtonEinrichtBild2->isEnabled());
        QVERIFY(form.Selection.ButtonEinrichtBild2->isVisible());
        QVERIFY(!form.Selection.ButtonStatuszeile->isVisible());

        const AppState& state = form.State();
        QVERIFY(state.EndPositionBase == Bit(130, 0));
        QVERIFY(state.CycleTypeBase == Bit(90, 0));
        QCOMPARE(state.SetupLineBase, 0);
        QCOMPARE(state.ClipboardPreview, QString(20, QLatin1Char(' ')));
    }

    void statusPanelShowsItsTextUpToTheFirstNul()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        // A QString carries its own length, so the NUL does not end it: 25 characters go in, and
        // the panel must give back the 20 that stand before the NUL.
        form.StatusBar1->SetPanelText(1, QStringLiteral("Zwischenablage: DB59") + QChar(u'\0') +
                                             QStringLiteral("rest"));
        QCOMPARE(form.StatusBar1->PanelText(1), QStringLiteral("Zwischenablage: DB59"));
    }

    // findChild by name must reach the one control meant; Qt's own helper
    // objects (qt_ prefix) repeat their names by design.
    void everyNameInTheWindowNamesOneControl()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        QMap<QString, int> uses;
        // The search covers the whole tree below the window, so two boxes that use the same name
        // for a control are caught as well.
        for (const QObject* child : form.findChildren<QObject*>()) {
            const QString name = child->objectName();
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
                ++uses[name];
            }
        }
        QStringList repeated;
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            if (it.value() > 1) {
                repeated << it.key();
            }
        }
        QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(u' ')));
        // Both names must have been counted, so that an empty map, or a filter that drops too
        // much, cannot pass as "no repeats".
        QVERIFY(uses.contains(QStringLiteral("Panel1")));
        QVERIFY(uses.contains(QStringLiteral("StatusBar1Panel1")));
    }

    void hiddenTablesHoldTheGeneratedTexts()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        const HiddenTables& t = form.Tables;
        // Cells takes the column first. The numbers run down the columns, 16 to each, so column c,
        // row r holds 16 * c + r + 1: column 31, row 15 gives 496 + 15 + 1 = 512.
        QCOMPARE(t.StringGridDataER->Cells(0, 0), QStringLiteral("1"));
        QCOMPARE(t.StringGridDataER->Cells(0, 15), QStringLiteral("16"));
        QCOMPARE(t.StringGridDataER->Cells(1, 0), QStringLiteral("17"));
        QCOMPARE(t.StringGridDataER->Cells(31, 15), QStringLiteral("512"));
        // Columns 0 and 2 hold the numbers and columns 1 and 3 the texts that go with them. Rows
        // count from 0, so row 767 carries number 768.
        QCOMPARE(t.StringGridDataStMe->Cells(0, 767), QStringLiteral("768"));
        QCOMPARE(t.StringGridDataStMe->Cells(1, 0), QStringLiteral(" Störungstext Nr. 1"));
        QCOMPARE(t.StringGridDataStMe->Cells(1, 767), QStringLiteral(" Störungstext Nr. 768"));
        QCOMPARE(t.StringGridDataStMe->Cells(2, 767), QStringLiteral("768"));
        QCOMPARE(t.StringGridDataStMe->Cells(3, 767), QStringLiteral(" Meldungstext Nr. 768"));
        QCOMPARE(t.StringGridDataEB->Cells(0, 47), QStringLiteral("     Endlage - "));
        QCOMPARE(t.StringGridDataEB->Cells(1, 47), QStringLiteral("48"));
        QCOMPARE(t.StringGridDataEB->Cells(2, 47), QStringLiteral("     Endlage + "));
        QCOMPARE(t.StringGridTexte->rowCount(), 1);
        QCOMPARE(t.StringGridTexte->Cells(0, 0), QString());
    }

    // Drawn from the SVG at the size asked for, transparent around it.
    void windowIconIsThePictureOnTransparency()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        const QImage icon = form.windowIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(icon.pixelColor(6, 16), QColor(0xF8, 0xE8, 0x00)); // the yellow bar, at half size
    }

    void hideAllGroupsEmptiesOnlyTheTwoReadOnlyOutputs()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        // The click handlers are called directly, without mouse events. Opening the setup screen
        // fills all four of its edits checked below, so an empty one afterwards was emptied by
        // HideAllGroups.
        form.Setup->ButtonEinrichtBild1Click();
        form.SearchBit->ButtonSearchBitClick();
        form.SearchBit->EditSearchBit->setText(QStringLiteral("88.5"));

        form.HideAllGroups();
        QCOMPARE(form.Setup->EditAusgabe1->text(), QString());
        QCOMPARE(form.Setup->EditPfeile->text(), QString());
        QCOMPARE(form.Setup->EditZeigerGruppe->text(), QStringLiteral("DB59.DBX194.0"));
        QCOMPARE(form.Setup->EditERzeile->text(), QStringLiteral("101"));
        QCOMPARE(form.SearchBit->EditSearchBit->text(), QStringLiteral("88.5"));
        QVERIFY(!form.Setup->GroupEinrichtBild1->isVisible());
        QVERIFY(!form.SearchBit->GroupBoxSearchBit->isVisible());
        QVERIFY(!form.Selection.GroupHauptauswahl->isVisible());

        // HideAllGroups hides the main selection too and shows nothing in its place; the menu
        // entry is what brings it back.
        form.Haupt->trigger();
        QVERIFY(form.Selection.GroupHauptauswahl->isVisible());
    }

    // Every box that a screen lists, and the window's own two, in the order
    // of the first version: hiding a box that holds the focus passes the
    // focus on along the tab chain, so the order is kept.
    void hideAllGroupsHidesEveryScreensBoxesInTheirOrder()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        HideRecorder recorder;
        QList<QWidget*> boxes{form.Selection.GroupHauptauswahl, form.GroupBoxStatuszeile};
        // The element type is spelled out because the screens are of different classes, and a bare
        // braced list of them has no common type to deduce.
        for (const Screen* screen : std::initializer_list<const Screen*>{
                 form.Setup, form.SearchBit, form.FaultMessages, form.SwitchOn, form.CycleTypes,
                 form.WorkpieceStatus, form.WorkpieceCounters}) {
            for (QWidget* box : screen->Groups()) {
                boxes << box;
            }
        }
        QStringList listed;
        for (QWidget* box : boxes) {
            // Each box is shown before the filter goes on: one that was still hidden would send no
            // Hide event and be missing from the recorded order.
            box->show();
            box->installEventFilter(&recorder);
            listed << box->objectName();
        }

        form.HideAllGroups();
        const QStringList order{
            QStringLiteral("GroupHauptauswahl"),
            QStringLiteral("GroupBoxStatuszeile"),
            QStringLiteral("GroupBoxStatus"),
            QStringLiteral("GroupEinrichtBild1"),
            QStringLiteral("GroupBoxWerkstueckzaehler"),
            QStringLiteral("GroupBoxAusgabe1"),
            QStringLiteral("GroupBoxStMe"),
            QStringLiteral("GroupBoxAusgabeStMe"),
            QStringLiteral("GroupBoxAusgabeEinschalt"),
            QStringLiteral("GroupBoxEinschalt"),
            QStringLiteral("GroupBoxSearchBit"),
            QStringLiteral("GroupBoxTaktarten"),
        };
        QCOMPARE(recorder.hidden, order);
        // Sorting both lists compares the contents without the order. A box listed twice is still
        // hidden and recorded only once, so this comparison, not the one above, would find it.
        listed.sort();
        QStringList sorted = order;
        sorted.sort();
        QCOMPARE(listed, sorted); // no box listed twice or left out
    }

    void copyPutsTheTextOnTheClipboard()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(form.Selection.ButtonEinrichtBild1);
        DoubleClick(form.Setup->Label17);
        QCOMPARE(clipboard.Last(), QStringLiteral("DB59.DBW79"));
        // An empty edit copies the empty text.
        form.Setup->EditERzeile->clear();
        DoubleClick(form.Setup->EditERzeile);
        // The count shows that the empty text really was copied; two texts stand for the label and
        // the emptied edit.
        QCOMPARE(clipboard.texts.size(), 2);
        QCOMPARE(clipboard.Last(), QString());
        QCOMPARE(form.State().ClipboardText, QString());
    }

    void failingClipboardIsReportedAndTheProgramGoesOn()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(form.Selection.ButtonEinrichtBild1);
        clipboard.failing = true;

        QString caption;
        QString message;
        // The error box runs its own event loop inside DoubleClick, which does not return until
        // the box closes. The timer is therefore set beforehand and fires within that loop. If no
        // box came up, caption and message would not match below.
        QTimer::singleShot(0, &form, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            message = box->text();
            box->accept();
        });
        DoubleClick(form.Setup->EditAusgabe1);
        QCOMPARE(caption, QStringLiteral("Tavrino"));
        QCOMPARE(message, QStringLiteral("Zwischenablage kann nicht geöffnet werden."));
        // The copied text is kept in the state even though the clipboard refused it, while the
        // clipboard itself has received nothing.
        QCOMPARE(form.State().ClipboardText, QStringLiteral("DB59.DBX130.0"));
        QVERIFY(clipboard.texts.isEmpty());

        clipboard.failing = false;
        // Row 1, column 1 moves the address from DBX130.0 to DBX130.3, so the copy that follows
        // cannot be mistaken for the one that failed.
        ClickCell(form.Setup->StringGrid3, 1, 1);
        DoubleClick(form.Setup->EditAusgabe1);
        QCOMPARE(clipboard.Last(), QStringLiteral("DB59.DBX130.3"));
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::MainWindowTest)
#include "main_window_test.moc"
