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

    // The lamps of end position, release arrow and group pointer.
    static QString Lamps(const SetupScreen& s)
    {
        return LampText(s.EndPositionLamp) + LampText(s.ReleaseArrowLamp) + LampText(s.GroupPointerLamp);
    }

    // The side grid's filled cells as "function,side".
    static QStringList FilledCells(const SetupScreen& s)
    {
        QStringList cells;
        for (int r = 0; r < s.StringGrid3->rowCount(); ++r) {
            for (int c = 0; c < s.StringGrid3->columnCount(); ++c) {
                const QTableWidgetItem* cell = s.StringGrid3->item(r, c);
                if (cell != nullptr && cell->background() == QBrush(kLiveSetColour)) {
                    cells << QStringLiteral("%1,%2").arg(r).arg(c);
                }
            }
        }
        return cells;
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

    void liveMarksFollowTheSelection_data()
    {
        QTest::addColumn<bool>("screenTwo");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("lamps");
        QTest::addColumn<QStringList>("filled");
        const auto row = [](const char* name, bool screenTwo, int group, int function, int side,
                            const char* lamps, const QStringList& filled) {
            QTest::newRow(name) << screenTwo << group << function << side << QString::fromLatin1(lamps)
                                << filled;
        };
        row("1: group 1, function 1 -", false, 0, 0, 0, "000", {QStringLiteral("0,1")});
        row("1: group 5, function 3 +", false, 4, 2, 1, "111",
            {QStringLiteral("0,0"), QStringLiteral("2,1")});
        row("1: group 5, function 1 +", false, 4, 0, 1, "001",
            {QStringLiteral("0,0"), QStringLiteral("2,1")});
        row("2: group 5, function 2 +", true, 4, 1, 1, "111", {QStringLiteral("1,1")});
        // Screen 2's end positions start on screen 1's group pointers.
        row("2: group 1, function 1 -", true, 0, 0, 0, "000",
            {QStringLiteral("2,0"), QStringLiteral("10,0")});
    }

    void liveMarksFollowTheSelection()
    {
        QFETCH(bool, screenTwo);
        QFETCH(int, group);
        QFETCH(int, function);
        QFETCH(int, side);
        QFETCH(QString, lamps);
        QFETCH(QStringList, filled);
        if (screenTwo) {
            m_screen->ButtonEinrichtBild2Click();
        }
        // Screen 1: end positions 130.0 on, release arrows 198.0 on, group
        // pointers 194.0 on; screen 2: 194.0, 262.0 and 196.0 on.
        m_form->SetLiveValues(
            PanelBytes({{130, 1}, {146, 0}, {146, 5}, {214, 5}, {194, 4}, {210, 3}, {278, 3}, {196, 4}}));
        // The selection changes after the values were read.
        Click(m_screen->RadioButtons[static_cast<std::size_t>(group)]);
        ClickCell(m_screen->StringGrid3, function, side);
        QCOMPARE(Lamps(*m_screen), lamps);
        QCOMPARE(FilledCells(*m_screen), filled);
    }

    void setupLineWordInBcd()
    {
        const struct {
            std::uint8_t high, low;
            std::size_t size;
            std::optional<QString> shown;
        } cases[] = {
            {0x01, 0x67, 4344, QStringLiteral("167")},
            {0x1A, 0x2B, 4344, QStringLiteral("16#1A2B")},
            {0x00, 0x00, 4344, QStringLiteral("0")},
            {0x01, 0x67, 80, std::nullopt}, // the bytes read end inside the word
        };
        for (const auto& [high, low, size, shown] : cases) {
            std::vector<std::uint8_t> bytes = PanelBytes({}, size);
            bytes[79] = high;
            if (size > 80) {
                bytes[80] = low;
            }
            m_form->SetLiveValues(bytes);
            QCOMPARE(m_screen->SetupLineWordValue->isVisible(), shown.has_value());
            if (shown) {
                QCOMPARE(m_screen->SetupLineWordValue->text(), *shown);
            }
        }
    }

    void everyMarkGoesOffline()
    {
        Click(m_screen->RadioButtons[2]);
        m_form->SetLiveValues(std::vector<std::uint8_t>(4344, 0xFF));
        QCOMPARE(Lamps(*m_screen), QStringLiteral("111"));
        QCOMPARE(FilledCells(*m_screen).size(), 32);
        for (const QWidget* mark : std::initializer_list<const QWidget*>{
                 m_screen->EndPositionLamp, m_screen->ReleaseArrowLamp, m_screen->GroupPointerLamp,
                 m_screen->SetupLineWordValue}) {
            VerifyMarkPlace(mark);
        }

        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(Lamps(*m_screen), QStringLiteral("---"));
        QVERIFY(!m_screen->SetupLineWordValue->isVisible());
        QCOMPARE(FilledCells(*m_screen), QStringList());
        // Offline the cells carry no colour at all, as before the first read.
        for (int r = 0; r < m_screen->StringGrid3->rowCount(); ++r) {
            QVERIFY(!m_screen->StringGrid3->item(r, 0)->data(Qt::BackgroundRole).isValid());
        }
        // Another selection offline shows no mark either.
        ClickCell(m_screen->StringGrid3, 4, 1);
        QCOMPARE(Lamps(*m_screen), QStringLiteral("---"));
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
