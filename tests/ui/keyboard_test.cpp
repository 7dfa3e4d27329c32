// The window from the keyboard alone: keys go to the window as a user types
// them, and each test names the control that has the focus and what is
// selected afterwards.
#include <QApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "core/bit_lookup.h"
#include "core/screen_addresses.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/cycle_type_screen.h"
#include "ui/screens/fault_message_screen.h"
#include "ui/screens/search_bit_panel.h"
#include "ui/screens/setup_screen.h"
#include "ui/screens/switch_on_screen.h"
#include "ui/widgets/push_button.h"

namespace tavrino::test {

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    // A key pressed and released, and the events it leaves behind handled,
    // as the event loop would before the next key.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }

    QString Focus() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("none");
    }

    // The dots of the focus rectangle: the pixels in the HighlightedText
    // colour down the left edge of the current cell, where no text reaches.
    static int FocusDots(StringGrid* grid)
    {
        const QRect cell = grid->visualRect(grid->currentIndex());
        const QImage image = grid->viewport()->grab().toImage();
        const QColor dot = grid->palette().color(QPalette::HighlightedText);
        int dots = 0;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            dots += image.pixelColor(cell.left() + 1, y) == dot ? 1 : 0;
        }
        return dots;
    }

    static bool Highlighted(StringGrid* grid)
    {
        const QRect cell = grid->visualRect(grid->currentIndex());
        const QImage image = grid->viewport()->grab().toImage();
        return image.pixelColor(cell.right() - 4, cell.top() + 3) ==
               grid->palette().color(QPalette::Highlight);
    }

    QPushButton* Button(const QString& name) const
    {
        return m_form->findChild<QPushButton*>(name);
    }

    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;

private slots:
    void init()
    {
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->Timer1->stop();
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    void cleanup()
    {
        m_form.reset();
    }

    // Tab to "Taktarten", Space: the screen opens and the first arrow key
    // already moves its selection.
    void aScreenOpenedFromTheKeyboardTakesTheFocus()
    {
        Button(QStringLiteral("ButtonEinrichtBild1"))->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Tab); // past the disabled "Einrichtbild 2"
        QCOMPARE(Focus(), QStringLiteral("ButtonTaktart"));
        Press(Qt::Key_Space);
        QVERIFY(m_form->CycleTypes->GroupBoxTaktarten->isVisible());
        QCOMPARE(Focus(), QStringLiteral("StringGrid9"));
        Press(Qt::Key_Down);
        QCOMPARE(m_form->CycleTypes->StringGrid8->row(), 1);
        QCOMPARE(m_form->CycleTypes->EditTaktart->text(), QStringLiteral("DB59.DBX90.1"));

        // "Hauptauswahl" from the menu bar: the menu bar gives the focus back
        // to the hidden grid after the handler, and it moves on from there.
        Press(Qt::Key_Alt);
        Press(Qt::Key_Right);
        QCOMPARE(m_form->menuBar()->activeAction(), m_form->Haupt);
        Press(Qt::Key_Return);
        QVERIFY(m_form->Selection.GroupHauptauswahl->isVisible());
        QCOMPARE(Focus(), QStringLiteral("ButtonEinrichtBild1"));

        // The workpiece counters have no control to focus; the menu bar then
        // keeps the focus after "Hauptauswahl", unless it is moved on.
        Button(QStringLiteral("ButtonWerkstueckzaehler"))->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QCOMPARE(Focus(), QStringLiteral("none"));
        Press(Qt::Key_Alt);
        Press(Qt::Key_Right);
        Press(Qt::Key_Return);
        QCOMPARE(Focus(), QStringLiteral("ButtonEinrichtBild1"));
    }

    // Each screen's first control in its tab order; the workpiece counters
    // have none, so no hidden control keeps the keys.
    void everyScreenOpensWithItsFirstControlFocused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("first");
        QTest::newRow("setup screen") << "ButtonEinrichtBild1"
                                      << "RadioButton1";
        QTest::newRow("faults") << "ButtonStoerungen"
                                << "RadioButton17";
        QTest::newRow("messages") << "ButtonMeldungen"
                                  << "RadioButton17";
        QTest::newRow("switch-on conditions") << "ButtonEinschalt"
                                              << "StringGrid5";
        QTest::newRow("cycle types") << "ButtonTaktart"
                                     << "StringGrid9";
        QTest::newRow("workpiece status") << "ButtonStatus"
                                          << "StringGrid10";
        QTest::newRow("workpiece counters") << "ButtonWerkstueckzaehler"
                                            << "none";
        QTest::newRow("identify-bit panel") << "ButtonSearchBit"
                                            << "EditSearchBit";
    }

    void everyScreenOpensWithItsFirstControlFocused()
    {
        QFETCH(QString, button);
        QFETCH(QString, first);
        Button(button)->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Space);
        QCOMPARE(Focus(), first);
        QVERIFY(QApplication::focusWidget() == nullptr || QApplication::focusWidget()->isVisible());
    }

    // Return presses the focused button, in the main selection and in the
    // identify-bit panel, as Space does.
    void returnPressesTheFocusedPushButton()
    {
        for (const QPushButton* button : m_form->findChildren<QPushButton*>()) {
            QVERIFY2(qobject_cast<const PushButton*>(button) != nullptr, qPrintable(button->objectName()));
        }

        Button(QStringLiteral("ButtonEinrichtBild1"))->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Return);
        QVERIFY(m_form->Setup->GroupEinrichtBild1->isVisible());

        m_form->Haupt->trigger();
        QCoreApplication::processEvents();
        Button(QStringLiteral("ButtonSearchBit"))->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Focus(), QStringLiteral("EditSearchBit"));
        QTest::keyClicks(m_form->SearchBit->EditSearchBit, QStringLiteral("88.5"));
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), QStringLiteral("ButtonStartSearchBit"));
        QSignalSpy clicked(m_form->SearchBit->ButtonStartSearchBit, &QPushButton::clicked);
        Press(Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(m_form->SearchBit->LabelSuch->text(),
                 QString::fromStdString(IdentifyBit("88.5").resultText));
        QCOMPARE(Focus(), QStringLiteral("EditSearchBit")); // the search gives it back
    }

    // Radio 6, then row 10 of the group grid: Tab comes back into the group
    // at "10", the marked one, and the arrows mark as they move.
    void tabEntersARadioGroupAtItsMarkedButton()
    {
        Click(m_form->Selection.ButtonEinrichtBild1);
        SetupScreen& s = *m_form->Setup;
        Click(s.RadioButtons[5]);
        ClickCell(s.StringGrid1, 9, 0);
        QVERIFY(s.RadioButtons[9]->isChecked());
        QCOMPARE(Focus(), QStringLiteral("StringGrid1"));

        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focus(), QStringLiteral("RadioButton10"));
        Press(Qt::Key_Down);
        QCOMPARE(Focus(), QStringLiteral("RadioButton11"));
        QVERIFY(s.RadioButtons[10]->isChecked());
        QCOMPARE(s.StringGrid1->row(), 10);
        QCOMPARE(s.EditZeigerGruppe->text(),
                 QString::fromStdString(GroupPointerAddress(bases::kGroupPointer, 0, 10)));
        Press(Qt::Key_Space); // the marked button: nothing changes
        QVERIFY(s.RadioButtons[10]->isChecked());

        s.RadioButtons[0]->setChecked(true);
        s.RadioButtons[0]->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Up); // wraps around to the last group
        QCOMPARE(Focus(), QStringLiteral("RadioButton16"));
        QCOMPARE(s.StringGrid1->row(), 15);
        Press(Qt::Key_Tab); // leaves the group
        QCOMPARE(Focus(), QStringLiteral("StringGrid1"));
    }

    // Three grids side by side: only the one the arrows move shows the focus
    // rectangle; all three keep their current cell highlighted.
    void theFocusedGridShowsAFocusRectangle()
    {
        Button(QStringLiteral("ButtonEinschalt"))->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Space);
        SwitchOnScreen& s = *m_form->SwitchOn;
        QCOMPARE(Focus(), QStringLiteral("StringGrid5"));
        Press(Qt::Key_Tab);
        QCOMPARE(Focus(), QStringLiteral("StringGrid6"));
        Press(Qt::Key_Down);
        for (StringGrid* grid : {s.StringGrid5, s.StringGrid6, s.StringGrid7}) {
            QCOMPARE(grid->row(), 1);
            QVERIFY2(Highlighted(grid), qPrintable(grid->objectName()));
        }
        QVERIFY(FocusDots(s.StringGrid6) > 0);
        QCOMPARE(FocusDots(s.StringGrid5), 0);
        QCOMPARE(FocusDots(s.StringGrid7), 0);
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::KeyboardTest)
#include "keyboard_test.moc"
