// The fault and message texts screen, driven as a user drives it.
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "live_mark_support.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/fault_message_screen.h"
#include "ui/screens/switch_on_screen.h"

namespace tavrino::test {

enum class View { Faults, Messages };

class FaultMessageScreenTest : public QObject {
    Q_OBJECT

private:
    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
    FaultMessageScreen* m_screen = nullptr;

    // Faults 1, 6, 16, 17 and 33, messages 17 and 32.
    static inline const std::vector<const char*> kSetBits{"262.0", "262.5", "263.7", "264.0",
                                                          "266.0", "128.0", "129.7"};

    // Opens a view from the main selection, as the user does.
    void Open(View view)
    {
        m_form->Haupt->trigger();
        Click(view == View::Faults ? m_form->Selection.ButtonStoerungen : m_form->Selection.ButtonMeldungen);
    }

    RadioButton* Block(int b) const
    {
        return m_screen->RadioButtons[static_cast<std::size_t>(b)];
    }

    // The list as "number|text" per row.
    QStringList List() const
    {
        QStringList rows;
        for (int r = 0; r < m_screen->StringGrid4->rowCount(); ++r) {
            rows << m_screen->StringGrid4->Cells(0, r) + QLatin1Char('|') +
                        m_screen->StringGrid4->Cells(1, r);
        }
        return rows;
    }

    static QStringList ExpectedList(const char* text, int first)
    {
        QStringList rows;
        for (int n = first; n < first + 16; ++n) {
            rows << QString::number(n) + QLatin1Char('|') + QString::fromUtf8(text) + QString::number(n);
        }
        return rows;
    }

    QStringList VisibleBlockCaptions() const
    {
        QStringList captions;
        for (const RadioButton* radio : m_screen->RadioButtons) {
            if (radio->isVisible()) {
                captions << radio->text();
            }
        }
        return captions;
    }

    // The view just opened: first block marked, first row selected.
    void VerifyOpened(View view)
    {
        const bool faults = view == View::Faults;
        QVERIFY(m_screen->GroupBoxStMe->isVisible());
        QVERIFY(m_screen->GroupBoxAusgabeStMe->isVisible());
        QVERIFY(!m_form->Selection.GroupHauptauswahl->isVisible());
        QCOMPARE(m_screen->GroupBoxStMe->title(),
                 faults ? QStringLiteral("Störungen") : QStringLiteral("Meldungen"));
        QVERIFY(Block(0)->isChecked());
        QCOMPARE(VisibleBlockCaptions().size(), faults ? 16 : 2);
        QCOMPARE(List(),
                 faults ? ExpectedList(" Störungstext Nr. ", 1) : ExpectedList(" Meldungstext Nr. ", 1));
        QCOMPARE(m_screen->StringGrid4->row(), 0);
        QCOMPARE(m_screen->StringGrid4->col(), 1);
        QCOMPARE(m_screen->EditStMe->text(),
                 faults ? QStringLiteral("DB59.DBX262.0") : QStringLiteral("DB59.DBX126.0"));
        const AppState& state = m_form->State();
        QCOMPARE(state.FaultViewActive, faults);
        QCOMPARE(state.MessageViewActive, !faults);
        QCOMPARE(m_screen->TextColumn(), faults ? 0 : 2);
        QCOMPARE(m_screen->BlockRowOffset(), 0);
    }

private slots:
    void init()
    {
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_screen = m_form->FaultMessages;
    }

    void cleanup()
    {
        m_form.reset();
    }

    void opensTheFaultView()
    {
        Open(View::Faults);
        VerifyOpened(View::Faults);
        QCOMPARE(VisibleBlockCaptions().first(), QStringLiteral("001-016"));
        QCOMPARE(VisibleBlockCaptions().last(), QStringLiteral("241-256"));
        QVERIFY(m_screen->ImageSt1->isVisible());
        QVERIFY(!m_screen->ImageMeldung->isVisible());

        // The extended ranges are not offered; their buttons form a group of
        // their own, so a block change leaves the marked range alone.
        QVERIFY(m_screen->CheckBoxErweitert->isVisible());
        QVERIFY(!m_screen->CheckBoxErweitert->isEnabled());
        Click(m_screen->CheckBoxErweitert);
        QVERIFY(!m_screen->CheckBoxErweitert->isChecked());
        QVERIFY(!m_screen->GroupBoxErweitert->isVisible());
        Click(Block(5));
        QVERIFY(m_screen->RangeButtons[0]->isChecked());
    }

    void allSixteenRowsAndTheNumberColumnStayInView()
    {
        Open(View::Faults);
        StringGrid* grid = m_screen->StringGrid4;
        QCOMPARE(grid->columnWidth(1), 351);
        QCOMPARE(grid->verticalScrollBar()->maximum(), 0);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        ClickCell(grid, 15, 1);
        QCOMPARE(grid->visualRect(grid->model()->index(15, 0)).left(), 0);
        // Each block button stands beside the row of the same number.
        for (int b = 0; b < FaultMessageScreen::kBlocks; ++b) {
            const int buttonCentre = Block(b)->geometry().center().y();
            const int rowCentre = grid->viewport()->mapTo(m_screen->GroupBoxStMe, CellCenter(grid, b, 1)).y();
            QVERIFY2(qAbs(buttonCentre - rowCentre) <= 1, qPrintable(Block(b)->text()));
        }
    }

    void messageViewHidesFourteenBlocksAndFaultViewBringsThemBack()
    {
        Open(View::Faults);
        Click(Block(8));
        ClickCell(m_screen->StringGrid4, 5, 1);
        QCOMPARE(m_screen->EditStMe->text(), QStringLiteral("DB59.DBX278.5"));

        Open(View::Messages);
        VerifyOpened(View::Messages);
        QCOMPARE(VisibleBlockCaptions(), (QStringList{QStringLiteral("001-016"), QStringLiteral("017-032")}));

        // Leaving the screen keeps the view's flags.
        m_form->Haupt->trigger();
        QVERIFY(!m_screen->GroupBoxStMe->isVisible());
        QVERIFY(!m_screen->GroupBoxAusgabeStMe->isVisible());
        QVERIFY(m_form->State().MessageViewActive);

        Open(View::Faults);
        VerifyOpened(View::Faults);
    }

    // With the first block already marked no block handler runs while the
    // view opens; the list must still change over to the other view.
    void reopeningOnTheFirstBlockSwitchesTheList()
    {
        Open(View::Faults);
        ClickCell(m_screen->StringGrid4, 3, 1);
        Open(View::Messages);
        VerifyOpened(View::Messages);
        ClickCell(m_screen->StringGrid4, 9, 1);
        Open(View::Faults);
        VerifyOpened(View::Faults);
    }

    void addressOfTheSelection_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("address");
        QTest::newRow("fault 1") << View::Faults << 0 << 0 << QStringLiteral("DB59.DBX262.0");
        QTest::newRow("fault 8") << View::Faults << 0 << 7 << QStringLiteral("DB59.DBX262.7");
        QTest::newRow("fault 9") << View::Faults << 0 << 8 << QStringLiteral("DB59.DBX263.0");
        QTest::newRow("fault 37") << View::Faults << 2 << 4 << QStringLiteral("DB59.DBX266.4");
        QTest::newRow("fault 129") << View::Faults << 8 << 0 << QStringLiteral("DB59.DBX278.0");
        QTest::newRow("fault 256") << View::Faults << 15 << 15 << QStringLiteral("DB59.DBX293.7");
        QTest::newRow("message 1") << View::Messages << 0 << 0 << QStringLiteral("DB59.DBX126.0");
        QTest::newRow("message 17") << View::Messages << 1 << 0 << QStringLiteral("DB59.DBX128.0");
        QTest::newRow("message 32") << View::Messages << 1 << 15 << QStringLiteral("DB59.DBX129.7");
    }

    void addressOfTheSelection()
    {
        QFETCH(View, view);
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(QString, address);
        Open(view);
        Click(Block(block));
        ClickCell(m_screen->StringGrid4, row, 1);
        QCOMPARE(m_screen->StringGrid4->Cells(0, row), QString::number(16 * block + row + 1));
        QCOMPARE(m_screen->EditStMe->text(), address);
        // The keyboard reaches the same row.
        Click(Block(block == 0 ? 1 : 0));
        Click(Block(block));
        for (int r = 0; r < row; ++r) {
            QTest::keyClick(m_screen->StringGrid4, Qt::Key_Down);
        }
        QCOMPARE(m_screen->StringGrid4->row(), row);
        QCOMPARE(m_screen->EditStMe->text(), address);
    }

    void anotherBlockReturnsToItsFirstRowTheMarkedOneDoesNothing()
    {
        Open(View::Faults);
        Click(Block(3));
        ClickCell(m_screen->StringGrid4, 9, 1);
        QCOMPARE(m_screen->EditStMe->text(), QStringLiteral("DB59.DBX269.1"));
        Click(Block(3));
        QCOMPARE(m_screen->StringGrid4->row(), 9);
        QCOMPARE(m_screen->EditStMe->text(), QStringLiteral("DB59.DBX269.1"));

        Click(Block(4));
        QCOMPARE(m_screen->StringGrid4->row(), 0);
        QCOMPARE(List(), ExpectedList(" Störungstext Nr. ", 65));
        QCOMPARE(m_screen->EditStMe->text(), QStringLiteral("DB59.DBX270.0"));
        QCOMPARE(m_screen->BlockRowOffset(), 64);
    }

    // The range buttons lie in a box inside this group box and must not join
    // the block buttons' group: a click on the marked block would unmark it,
    // and an arrow key would move on into the hidden ranges instead of
    // wrapping around to the first block.
    void theMarkedBlockStaysMarked()
    {
        Open(View::Faults);
        Click(Block(3));
        Click(Block(3));
        DoubleClick(Block(3));
        QVERIFY(Block(3)->isChecked());
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        Click(Block(15));
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Down);
        QVERIFY(Block(0)->isChecked());
        QTest::keyClick(m_form->windowHandle(), Qt::Key_Right);
        QVERIFY(Block(1)->isChecked());
        QCOMPARE(QApplication::focusWidget(), Block(1));
        QVERIFY(m_screen->RangeButtons[0]->isChecked());
        QCOMPARE(m_screen->EditStMe->text(), QStringLiteral("DB59.DBX264.0"));
    }

    void doubleClicksCopyTheAddress()
    {
        Open(View::Faults);
        Click(Block(2));
        DoubleClickCell(m_screen->StringGrid4, 4, 1);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX266.4"));

        // The number column takes no selection: a press there changes
        // nothing, and a double-click over it copies the row selected before.
        ClickCell(m_screen->StringGrid4, 11, 0);
        QCOMPARE(m_screen->StringGrid4->row(), 4);
        DoubleClickCell(m_screen->StringGrid4, 7, 0);
        QCOMPARE(m_screen->StringGrid4->row(), 4);
        QCOMPARE(m_clipboard.texts,
                 (QStringList{QStringLiteral("DB59.DBX266.4"), QStringLiteral("DB59.DBX266.4")}));

        // The edit accepts typing and copies what it holds; no copy here
        // touches the status bar.
        m_screen->EditStMe->setText(QStringLiteral("DB59.DBX1.0 eigener Text"));
        DoubleClick(m_screen->EditStMe);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX1.0 eigener Text"));
        QCOMPARE(m_form->StatusBar1->PanelText(0),
                 QStringLiteral("Daten durch Doppelklick in Zwischenablage kopieren!"));
    }

    // The values are read while the screen is closed and stay while the view
    // and the block change: the numbers of the shown block whose bit is 1
    // are filled, and the lamp shows the selected number's bit.
    void liveMarks_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QString>("lamp");
        QTest::newRow("fault 6 of 1..16") << View::Faults << 0 << 5 << QList<int>{0, 5, 15} << kLampLit;
        QTest::newRow("fault 20 of 17..32") << View::Faults << 1 << 3 << QList<int>{0} << kLampDark;
        QTest::newRow("fault 33 of 33..48") << View::Faults << 2 << 0 << QList<int>{0} << kLampLit;
        QTest::newRow("message 1 of 1..16") << View::Messages << 0 << 0 << QList<int>{} << kLampDark;
        QTest::newRow("message 32 of 17..32") << View::Messages << 1 << 15 << QList<int>{0, 15} << kLampLit;
        QTest::newRow("message 20 of 17..32") << View::Messages << 1 << 3 << QList<int>{0, 15} << kLampDark;
    }

    void liveMarks()
    {
        QFETCH(View, view);
        QFETCH(int, block);
        QFETCH(int, row);
        QFETCH(QList<int>, filled);
        QFETCH(QString, lamp);
        StringGrid* grid = m_screen->StringGrid4;
        Open(View::Faults);
        const QVariantList offline = CellColours(grid);
        m_form->Haupt->trigger();
        m_form->SetLiveValues(Db59With(kSetBits));
        Open(view);
        Click(Block(block));
        ClickCell(grid, row, 1);
        QCOMPARE(FilledRows(grid, 0), filled);
        QCOMPARE(FilledRows(grid, 1), QList<int>{}); // the texts and the selection keep their look
        QCOMPARE(Lamp(m_screen->LampStMe), lamp);
        QVERIFY(m_screen->LampStMe->isVisible());

        // A read that clears every bit empties the numbers and darkens the lamp.
        m_form->SetLiveValues(Db59With({}));
        QCOMPARE(FilledRows(grid, 0), QList<int>{});
        QCOMPARE(Lamp(m_screen->LampStMe), kLampDark);

        m_form->SetLiveValues(Db59With(kSetBits));
        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(CellColours(grid), offline);
        QCOMPARE(Lamp(m_screen->LampStMe), kLampHidden);
    }

    void valuesReadBeforeTheFirstOpeningShowAtOnce()
    {
        m_form->SetLiveValues(Db59With(kSetBits));
        Open(View::Faults);
        QCOMPARE(FilledRows(m_screen->StringGrid4, 0), (QList<int>{0, 5, 15}));
        QCOMPARE(Lamp(m_screen->LampStMe), kLampLit);
    }

    void hideAllGroupsHidesBothScreens()
    {
        Click(m_form->Selection.ButtonEinschalt);
        m_form->HideAllGroups();
        QVERIFY(!m_form->SwitchOn->GroupBoxEinschalt->isVisible());
        QVERIFY(!m_form->SwitchOn->GroupBoxAusgabeEinschalt->isVisible());
        Open(View::Messages);
        m_form->HideAllGroups();
        QVERIFY(!m_screen->GroupBoxStMe->isVisible());
        QVERIFY(!m_screen->GroupBoxAusgabeStMe->isVisible());
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::FaultMessageScreenTest)
#include "fault_message_screen_test.moc"
