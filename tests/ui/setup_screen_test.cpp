// The setup screens' event chains, driven as a user drives them.
#include <QTest>

#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/setup_screen.h"

namespace tavrino::test {

class SetupScreenTest : public QObject {
    Q_OBJECT

private:
    // What the screen shows: end position, release arrow, group pointer, setup line.
    static QStringList Outputs(const SetupScreen& s)
    {
        return {s.EditAusgabe1->text(), s.EditPfeile->text(), s.EditZeigerGruppe->text(),
                s.EditERzeile->text()};
    }

    static QStringList MovementTexts(const SetupScreen& s)
    {
        QStringList texts;
        for (int r = 0; r < s.StringGrid2->rowCount(); ++r) {
            texts << s.StringGrid2->Cells(0, r);
        }
        return texts;
    }

    static QStringList Numbers(int first, int last)
    {
        QStringList numbers;
        for (int n = first; n <= last; ++n) {
            numbers << QString::number(n);
        }
        return numbers;
    }

    // Grids and radio buttons agree after every event.
    static void VerifyInStep(const SetupScreen& s)
    {
        QCOMPARE(s.StringGrid2->row(), s.StringGrid3->row());
        QVERIFY(s.RadioButtons[static_cast<std::size_t>(s.StringGrid1->row())]->isChecked());
    }

    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
    SetupScreen* m_screen = nullptr;

private slots:
    void init()
    {
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_screen = m_form->Setup;
        Click(m_form->Selection.ButtonEinrichtBild1);
    }

    void cleanup()
    {
        m_form.reset();
    }

    void opensOnGroupOneFunctionOneMinus()
    {
        QVERIFY(m_screen->GroupEinrichtBild1->isVisible());
        QVERIFY(m_screen->GroupBoxAusgabe1->isVisible());
        QVERIFY(!m_form->Selection.GroupHauptauswahl->isVisible());
        QCOMPARE(m_screen->GroupEinrichtBild1->title(), QStringLiteral("Einrichtbild 1"));
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX130.0"), QStringLiteral("DB59.DBX198.0"),
                              QStringLiteral("DB59.DBX194.0"), QStringLiteral("101")}));
        QCOMPARE(MovementTexts(*m_screen), Numbers(1, 16));
        QCOMPARE(m_form->State().SetupLineBase, 100);
    }

    void groupFiveFunctionThreePlus()
    {
        Click(m_screen->RadioButtons[4]);
        QCOMPARE(m_screen->StringGrid1->row(), 4);
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX146.0"), QStringLiteral("DB59.DBX214.0"),
                              QStringLiteral("DB59.DBX194.4"), QStringLiteral("165")}));
        ClickCell(m_screen->StringGrid3, 2, 1);
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX146.5"), QStringLiteral("DB59.DBX214.5"),
                              QStringLiteral("DB59.DBX194.4"), QStringLiteral("167")}));
        QCOMPARE(m_screen->CurrentBitOffset(), 133);
        QCOMPARE(m_screen->LabelEndlage->text(), QStringLiteral("133"));
        VerifyInStep(*m_screen);
    }

    void otherSideOfTheSameFunctionKeepsTheSetupLine()
    {
        ClickCell(m_screen->StringGrid3, 0, 1);
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX130.1"), QStringLiteral("DB59.DBX198.1"),
                              QStringLiteral("DB59.DBX194.0"), QStringLiteral("101")}));
    }

    void movementListKeepsTheSide()
    {
        ClickCell(m_screen->StringGrid3, 2, 1);
        ClickCell(m_screen->StringGrid2, 6, 0);
        QCOMPARE(m_screen->StringGrid3->row(), 6);
        QCOMPARE(m_screen->StringGrid3->col(), 1);
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX131.5"), QStringLiteral("DB59.DBX199.5"),
                              QStringLiteral("DB59.DBX194.0"), QStringLiteral("107")}));
        // The keyboard moves the same way.
        m_screen->StringGrid2->setFocus();
        QTest::keyClick(m_screen->StringGrid2, Qt::Key_Down);
        QCOMPARE(m_screen->EditAusgabe1->text(), QStringLiteral("DB59.DBX131.7"));
        QCOMPARE(m_screen->EditERzeile->text(), QStringLiteral("108"));
        VerifyInStep(*m_screen);
    }

    void lastGroupAndLastBit()
    {
        Click(m_screen->RadioButtons[15]);
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX190.0"), QStringLiteral("DB59.DBX258.0"),
                              QStringLiteral("DB59.DBX195.7"), QStringLiteral("341")}));
        QCOMPARE(MovementTexts(*m_screen), Numbers(241, 256));
        ClickCell(m_screen->StringGrid3, 15, 1);
        QCOMPARE(m_screen->CurrentBitOffset(), 511);
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX193.7"), QStringLiteral("DB59.DBX261.7"),
                              QStringLiteral("DB59.DBX195.7"), QStringLiteral("356")}));
        QCOMPARE(m_screen->StringGrid2->row(), 15);
    }

    void groupGridDrivesTheRadioButtonsAndResetsTheSelection()
    {
        ClickCell(m_screen->StringGrid3, 5, 1);
        ClickCell(m_screen->StringGrid1, 9, 0);
        QVERIFY(m_screen->RadioButtons[9]->isChecked());
        QCOMPARE(m_screen->StringGrid3->row(), 0);
        QCOMPARE(m_screen->StringGrid3->col(), 0);
        QCOMPARE(m_screen->EditAusgabe1->text(), QStringLiteral("DB59.DBX166.0"));

        // A click on the current group row runs the chain again; a click on
        // the marked radio button does nothing.
        ClickCell(m_screen->StringGrid3, 3, 1);
        Click(m_screen->RadioButtons[9]);
        QCOMPARE(m_screen->EditAusgabe1->text(), QStringLiteral("DB59.DBX166.7"));
        ClickCell(m_screen->StringGrid1, 9, 0);
        QCOMPARE(m_screen->EditAusgabe1->text(), QStringLiteral("DB59.DBX166.0"));
        QCOMPARE(m_screen->EditERzeile->text(), QStringLiteral("245"));
        VerifyInStep(*m_screen);
    }

    void reopeningStartsAtGroupOneAgain()
    {
        Click(m_screen->RadioButtons[5]);
        ClickCell(m_screen->StringGrid3, 2, 1);
        m_form->Haupt->trigger();
        Click(m_form->Selection.ButtonEinrichtBild1);
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX130.0"), QStringLiteral("DB59.DBX198.0"),
                              QStringLiteral("DB59.DBX194.0"), QStringLiteral("101")}));
        QCOMPARE(MovementTexts(*m_screen), Numbers(1, 16));
        QVERIFY(m_screen->RadioButtons[0]->isChecked());
        QCOMPARE(m_screen->StringGrid3->col(), 0);
        VerifyInStep(*m_screen);
    }

    void setupScreenTwoUsesItsOwnConstants()
    {
        Click(m_form->Selection.ButtonEinrichtBild2); // disabled: nothing happens
        QCOMPARE(m_screen->GroupEinrichtBild1->title(), QStringLiteral("Einrichtbild 1"));

        Click(m_screen->RadioButtons[3]);
        m_screen->ButtonEinrichtBild2Click();
        QCOMPARE(m_screen->GroupEinrichtBild1->title(), QStringLiteral("Einrichtbild 2"));
        QCOMPARE(Outputs(*m_screen),
                 (QStringList{QStringLiteral("DB59.DBX194.0"), QStringLiteral("DB59.DBX262.0"),
                              QStringLiteral("DB59.DBX196.0"), QStringLiteral("401")}));
        QCOMPARE(MovementTexts(*m_screen), Numbers(257, 272));
    }

    void doubleClickCopiesWhatWasJustDoubleClicked()
    {
        DoubleClickCell(m_screen->StringGrid3, 4, 1);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX131.1"));
        DoubleClickCell(m_screen->StringGrid1, 7, 0);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX194.7"));
        DoubleClick(m_screen->EditPfeile);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX226.0"));
        DoubleClick(m_screen->EditERzeile);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("213"));
        // The movement list only selects.
        const qsizetype copies = m_clipboard.texts.size();
        DoubleClickCell(m_screen->StringGrid2, 3, 0);
        QCOMPARE(m_clipboard.texts.size(), copies);
        // A typed text is copied as typed.
        m_screen->EditZeigerGruppe->setText(QStringLiteral("eigener Text"));
        DoubleClick(m_screen->EditZeigerGruppe);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("eigener Text"));
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::SetupScreenTest)
#include "setup_screen_test.moc"
