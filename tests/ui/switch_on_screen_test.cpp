// The switch-on conditions screen, driven as a user drives it.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "live_mark_support.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/switch_on_screen.h"

namespace tavrino::test {

class SwitchOnScreenTest : public QObject {
    Q_OBJECT

private:
    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
    SwitchOnScreen* m_screen = nullptr;

    static inline const QString kHint = QStringLiteral("Daten durch Doppelklick in Zwischenablage kopieren!");
    // Condition 1 '+', condition 3 '-', condition 17 '+', condition 48 '-' and '+'.
    static inline const std::vector<const char*> kSetBits{"1780.0", "1780.5", "1784.0", "1791.7", "1791.6"};

    // The lamps of state '-' and state '+'.
    QStringList Lamps() const
    {
        return {Lamp(m_screen->LampEBli), Lamp(m_screen->LampEBre)};
    }

    StringGrid* Grid(int number) const
    {
        switch (number) {
        case 5:
            return m_screen->StringGrid5;
        case 6:
            return m_screen->StringGrid6;
        default:
            return m_screen->StringGrid7;
        }
    }

    RadioButton* Group(int g) const
    {
        return m_screen->RadioButtons[static_cast<std::size_t>(g - 1)];
    }

    // State '-', state '+', setup line.
    QStringList Outputs() const
    {
        return {m_screen->EditEBli->text(), m_screen->EditEBre->text(),
                m_screen->EditERzeileEinschalt->text()};
    }

    QStringList RowNumbers() const
    {
        QStringList numbers;
        for (const QLabel* label : m_screen->RowLabels) {
            numbers << label->text();
        }
        return numbers;
    }

    static QStringList Numbers(int first)
    {
        QStringList numbers;
        for (int n = first; n < first + 16; ++n) {
            numbers << QString::number(n);
        }
        return numbers;
    }

    // All three grids on `row`, and the labels and the middle grid showing
    // the numbers of the group that begins with `first`.
    void VerifySelection(int first, int row)
    {
        for (int number : {5, 6, 7}) {
            QCOMPARE(Grid(number)->row(), row);
        }
        QCOMPARE(RowNumbers(), Numbers(first));
        QStringList middle;
        for (int r = 0; r < 16; ++r) {
            middle << m_screen->StringGrid6->Cells(0, r);
        }
        QCOMPARE(middle, Numbers(first));
        QVERIFY(Group((first - 1) / 16 + 1)->isChecked());
    }

private slots:
    void init()
    {
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_screen = m_form->SwitchOn;
        Click(m_form->Selection.ButtonEinschalt);
    }

    void cleanup()
    {
        m_form.reset();
    }

    void opensOnConditionOne()
    {
        QVERIFY(m_screen->GroupBoxEinschalt->isVisible());
        QVERIFY(m_screen->GroupBoxAusgabeEinschalt->isVisible());
        QVERIFY(!m_form->Selection.GroupHauptauswahl->isVisible());
        VerifySelection(1, 0);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX1780.1"), QStringLiteral("DB59.DBX1780.0"),
                                         QStringLiteral("1")}));
        QCOMPARE(m_screen->StringGrid5->Cells(0, 15), QStringLiteral("     Endlage - "));
        QCOMPARE(m_screen->StringGrid7->Cells(0, 15), QStringLiteral("     Endlage + "));
        QVERIFY(m_screen->EditEBli->isReadOnly());
        QVERIFY(m_screen->EditEBre->isReadOnly());
        QVERIFY(!m_screen->EditERzeileEinschalt->isReadOnly());
        QCOMPARE(m_form->State().SetupLineBase, 0);
        QCOMPARE(m_screen->SwitchOnGroupOffset(), 0);
    }

    void reopeningAfterGroupThreeStartsAtConditionOne()
    {
        Click(Group(3));
        ClickCell(m_screen->StringGrid7, 6, 0);
        m_form->Haupt->trigger();
        Click(m_form->Selection.ButtonEinschalt);
        VerifySelection(1, 0);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX1780.1"), QStringLiteral("DB59.DBX1780.0"),
                                         QStringLiteral("1")}));
    }

    void addressesOfTheSelection_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("condition 1") << 1 << 0
                                     << QStringList{QStringLiteral("DB59.DBX1780.1"),
                                                    QStringLiteral("DB59.DBX1780.0"), QStringLiteral("1")};
        QTest::newRow("condition 4") << 1 << 3
                                     << QStringList{QStringLiteral("DB59.DBX1780.7"),
                                                    QStringLiteral("DB59.DBX1780.6"), QStringLiteral("4")};
        QTest::newRow("condition 5") << 1 << 4
                                     << QStringList{QStringLiteral("DB59.DBX1781.1"),
                                                    QStringLiteral("DB59.DBX1781.0"), QStringLiteral("5")};
        QTest::newRow("condition 17") << 2 << 0
                                      << QStringList{QStringLiteral("DB59.DBX1784.1"),
                                                     QStringLiteral("DB59.DBX1784.0"), QStringLiteral("17")};
        QTest::newRow("condition 48") << 3 << 15
                                      << QStringList{QStringLiteral("DB59.DBX1791.7"),
                                                     QStringLiteral("DB59.DBX1791.6"), QStringLiteral("48")};
    }

    void addressesOfTheSelection()
    {
        QFETCH(int, group);
        QFETCH(int, row);
        QFETCH(QStringList, outputs);
        Click(Group(group));
        ClickCell(m_screen->StringGrid6, row, 0);
        VerifySelection(16 * (group - 1) + 1, row);
        QCOMPARE(Outputs(), outputs);
        QCOMPARE(m_form->State().SetupLineBase, 16 * (group - 1));
    }

    // Whichever grid is clicked or moved in, all three end on its row and
    // the outputs follow.
    void gridsStayAligned_data()
    {
        QTest::addColumn<int>("grid");
        QTest::newRow("StringGrid5") << 5;
        QTest::newRow("StringGrid6") << 6;
        QTest::newRow("StringGrid7") << 7;
    }

    void gridsStayAligned()
    {
        QFETCH(int, grid);
        Click(Group(2));
        ClickCell(Grid(grid), 9, 0);
        VerifySelection(17, 9);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX1786.3"), QStringLiteral("DB59.DBX1786.2"),
                                         QStringLiteral("26")}));

        QTest::keyClick(Grid(grid), Qt::Key_Down);
        VerifySelection(17, 10);
        QCOMPARE(m_screen->EditEBli->text(), QStringLiteral("DB59.DBX1786.5"));
        QTest::keyClick(Grid(grid), Qt::Key_End, Qt::ControlModifier);
        VerifySelection(17, 15);
        QCOMPARE(m_screen->EditERzeileEinschalt->text(), QStringLiteral("32"));
        QTest::keyClick(Grid(grid), Qt::Key_Home, Qt::ControlModifier);
        VerifySelection(17, 0);
        QCOMPARE(m_screen->EditEBre->text(), QStringLiteral("DB59.DBX1784.0"));
    }

    void anotherGroupReturnsToItsFirstRowTheMarkedOneDoesNothing()
    {
        ClickCell(m_screen->StringGrid6, 9, 0);
        Click(Group(1));
        VerifySelection(1, 9);
        QCOMPARE(m_screen->EditERzeileEinschalt->text(), QStringLiteral("10"));

        Click(Group(2));
        VerifySelection(17, 0);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX1784.1"), QStringLiteral("DB59.DBX1784.0"),
                                         QStringLiteral("17")}));
        QCOMPARE(m_screen->SwitchOnGroupOffset(), 16);
    }

    void onlyTheStateMinusEditWritesTheStatusPanel()
    {
        ClickCell(m_screen->StringGrid6, 4, 0);
        DoubleClick(m_screen->EditEBre);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX1781.0"));
        QCOMPARE(m_form->StatusBar1->PanelText(0), kHint);

        DoubleClick(m_screen->EditEBli);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX1781.1"));
        QCOMPARE(m_form->StatusBar1->PanelText(0), QStringLiteral("DB59.DBX1781.1"));

        // The panel keeps it through the other copies and other screens.
        DoubleClickCell(m_screen->StringGrid7, 6, 0);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX1781.4"));
        DoubleClickCell(m_screen->StringGrid5, 7, 0);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBX1781.7"));
        DoubleClick(m_screen->EditERzeileEinschalt);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("8"));
        DoubleClick(m_screen->Label25);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBW79"));
        m_form->Haupt->trigger();
        QCOMPARE(m_form->StatusBar1->PanelText(0), QStringLiteral("DB59.DBX1781.1"));
    }

    void doubleClickOnTheMiddleGridOnlySelects()
    {
        DoubleClickCell(m_screen->StringGrid6, 12, 0);
        VerifySelection(1, 12);
        QVERIFY(m_clipboard.texts.isEmpty());
    }

    void failingClipboardShowsTheErrorAndLeavesThePanel()
    {
        ClickCell(m_screen->StringGrid6, 4, 0);
        m_clipboard.failing = true;
        QString message;
        QTimer::singleShot(0, m_form.get(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            message = box->text();
            box->accept();
        });
        DoubleClick(m_screen->EditEBli);
        QCOMPARE(message, QStringLiteral("Zwischenablage kann nicht geöffnet werden."));
        QCOMPARE(m_form->StatusBar1->PanelText(0), kHint);
        QCOMPARE(m_form->State().ClipboardText, QStringLiteral("DB59.DBX1781.1"));
    }

    // The values are read while the screen is closed and stay while the
    // group and the row change: the state cells of the shown group whose bit
    // is 1 are filled, and the lamps show the selected condition's bits.
    void liveMarks_data()
    {
        QTest::addColumn<int>("bytes"); // how many bytes of DB59 the read returns
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("minus");
        QTest::addColumn<QList<int>>("plus");
        QTest::addColumn<QStringList>("lamps");
        QTest::newRow("condition 3") << 2048 << 1 << 2 << QList<int>{2} << QList<int>{0}
                                     << QStringList{kLampLit, kLampDark};
        QTest::newRow("condition 17")
            << 2048 << 2 << 0 << QList<int>{} << QList<int>{0} << QStringList{kLampDark, kLampLit};
        QTest::newRow("condition 48, both set")
            << 2048 << 3 << 15 << QList<int>{15} << QList<int>{15} << QStringList{kLampLit, kLampLit};
        QTest::newRow("a read that ends before the conditions")
            << 1780 << 1 << 2 << QList<int>{} << QList<int>{} << QStringList{kLampHidden, kLampHidden};
    }

    void liveMarks()
    {
        QFETCH(int, bytes);
        QFETCH(int, group);
        QFETCH(int, row);
        QFETCH(QList<int>, minus);
        QFETCH(QList<int>, plus);
        QFETCH(QStringList, lamps);
        const QVariantList offline = CellColours(m_screen->StringGrid5) + CellColours(m_screen->StringGrid7);
        m_form->Haupt->trigger();
        m_form->SetLiveValues(Db59With(kSetBits, bytes));
        Click(m_form->Selection.ButtonEinschalt);
        Click(Group(group));
        ClickCell(m_screen->StringGrid6, row, 0);
        QCOMPARE(FilledRows(m_screen->StringGrid5, 0), minus);
        QCOMPARE(FilledRows(m_screen->StringGrid7, 0), plus);
        QCOMPARE(FilledRows(m_screen->StringGrid6, 0), QList<int>{});
        QCOMPARE(Lamps(), lamps);

        m_form->SetLiveValues(Db59With({}));
        QCOMPARE(FilledRows(m_screen->StringGrid5, 0), QList<int>{});
        QCOMPARE(FilledRows(m_screen->StringGrid7, 0), QList<int>{});
        QCOMPARE(Lamps(), (QStringList{kLampDark, kLampDark}));

        m_form->SetLiveValues(Db59With(kSetBits));
        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(CellColours(m_screen->StringGrid5) + CellColours(m_screen->StringGrid7), offline);
        QCOMPARE(Lamps(), (QStringList{kLampHidden, kLampHidden}));
    }

    void valuesReadBeforeTheFirstOpeningShowAtOnce()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.SetLiveValues(Db59With(kSetBits));
        form.SwitchOn->ButtonEinschaltClick();
        QCOMPARE(FilledRows(form.SwitchOn->StringGrid5, 0), QList<int>{2});
        QCOMPARE(FilledRows(form.SwitchOn->StringGrid7, 0), QList<int>{0});
        QCOMPARE(Lamp(form.SwitchOn->LampEBre), kLampLit);
    }

    void rowsAreLevelWithTheirLabels()
    {
        for (int r = 0; r < SwitchOnScreen::kRowsPerGroup; ++r) {
            const QLabel* label = m_screen->RowLabels[static_cast<std::size_t>(r)];
            for (int number : {5, 6, 7}) {
                const StringGrid* grid = Grid(number);
                const QPoint cell =
                    grid->viewport()->mapTo(m_screen->GroupBoxEinschalt, CellCenter(grid, r, 0));
                QVERIFY2(qAbs(cell.y() - label->geometry().center().y()) <= 1,
                         qPrintable(label->objectName()));
                QVERIFY(grid->viewport()->rect().contains(CellCenter(grid, r, 0)));
            }
        }
        for (int g = 1; g <= SwitchOnScreen::kGroups; ++g) {
            QCOMPARE(Group(g)->geometry().center().y(), m_screen->RowLabels[g - 1]->geometry().center().y());
        }
    }

    void tabOrder()
    {
        m_screen->StringGrid5->setFocus();
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{QStringLiteral("StringGrid5"), QStringLiteral("StringGrid6"),
                                     QStringLiteral("StringGrid7"), QStringLiteral("RadioButton36")}));

        m_screen->EditEBli->setFocus();
        QTest::keyClick(m_screen->EditEBli, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_screen->EditEBre);
        QTest::keyClick(m_screen->EditEBre, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_screen->EditERzeileEinschalt);
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::SwitchOnScreenTest)
#include "switch_on_screen_test.moc"
