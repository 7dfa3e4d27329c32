// The firing rules of the grid, radio button and double-click controls,
// which the screens' event chains are built on.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "test_support.h"
#include "ui/widgets/dbl_click_widgets.h"
#include "ui/widgets/picture.h"
#include "ui/widgets/radio_button.h"
#include "ui/widgets/string_grid.h"

namespace tavrino::test {

class WidgetsTest : public QObject {
    Q_OBJECT

private:
    // A shown window holding one grid of 2 columns and 4 rows.
    struct GridWindow {
        QWidget window;
        StringGrid* grid = new StringGrid(2, 4, &window);
        QStringList events; // "Click r,c" or "DblClick r,c", with the current cell at that moment

        GridWindow()
        {
            grid->setGeometry(0, 0, 140, 110);
            grid->setRowPitch(16);
            window.resize(200, 150);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QObject::connect(grid, &StringGrid::Click, &window, [this] { Record(QStringLiteral("Click")); });
            QObject::connect(grid, &StringGrid::DblClick, &window,
                             [this] { Record(QStringLiteral("DblClick")); });
        }

        void Record(const QString& what)
        {
            events << QStringLiteral("%1 %2,%3").arg(what).arg(grid->row()).arg(grid->col());
        }
    };

private slots:
    void setterFiresNestedAndOnlyOnChange()
    {
        GridWindow w;
        QStringList order;
        bool nestedDone = false;
        QObject::connect(w.grid, &StringGrid::Click, &w.window, [&] {
            order << QStringLiteral("handler enters");
            if (!nestedDone) {
                nestedDone = true;
                w.grid->setCol(1); // a set inside a handler runs the handler again, nested
            }
            order << QStringLiteral("handler leaves");
        });

        w.grid->setRow(2);
        order << QStringLiteral("setter returned");
        QCOMPARE(w.events, (QStringList{QStringLiteral("Click 2,0"), QStringLiteral("Click 2,1")}));
        QCOMPARE(order, (QStringList{QStringLiteral("handler enters"), QStringLiteral("handler enters"),
                                     QStringLiteral("handler leaves"), QStringLiteral("handler leaves"),
                                     QStringLiteral("setter returned")}));

        w.events.clear();
        w.grid->setRow(2);
        w.grid->setCol(1);
        QVERIFY(w.events.isEmpty());
    }

    void mouseClickFiresOnceAlsoOnTheCurrentCell()
    {
        GridWindow w;
        ClickCell(w.grid, 0, 0);
        ClickCell(w.grid, 3, 1);
        ClickCell(w.grid, 3, 1);
        QCOMPARE(w.events, (QStringList{QStringLiteral("Click 0,0"), QStringLiteral("Click 3,1"),
                                        QStringLiteral("Click 3,1")}));
    }

    void doubleClickIsAClickThenADoubleClick()
    {
        GridWindow w;
        DoubleClickCell(w.grid, 2, 1);
        QCOMPARE(w.events, (QStringList{QStringLiteral("Click 2,1"), QStringLiteral("DblClick 2,1")}));
    }

    void keyboardMovesFireWhenTheCellChanges()
    {
        GridWindow w;
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_Down);
        QTest::keyClick(w.grid, Qt::Key_Right);
        QTest::keyClick(w.grid, Qt::Key_Right); // already in the last column
        QTest::keyClick(w.grid, Qt::Key_A);     // no type-ahead search
        QTest::keyClick(w.grid, Qt::Key_Up);
        QTest::keyClick(w.grid, Qt::Key_Up); // already in the first row
        QCOMPARE(w.events, (QStringList{QStringLiteral("Click 1,0"), QStringLiteral("Click 1,1"),
                                        QStringLiteral("Click 0,1")}));
    }

    void fixedColumnTakesNoSelection()
    {
        GridWindow w;
        w.grid->setFixedCols(1);
        QCOMPARE(w.grid->col(), 1);
        ClickCell(w.grid, 2, 0);
        QVERIFY(w.events.isEmpty());
        QCOMPARE(w.grid->row(), 0);
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_Left);
        QVERIFY(w.events.isEmpty());
        // The second press of a double-click over the fixed column still
        // reports the double-click.
        DoubleClickCell(w.grid, 1, 0);
        QCOMPARE(w.events, QStringList{QStringLiteral("DblClick 0,1")});
    }

    void deferredContentsAreWrittenOnceWhenFirstNeeded_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("read") << QStringLiteral("read");
        QTest::newRow("write") << QStringLiteral("write");
        QTest::newRow("show") << QStringLiteral("show");
    }

    void deferredContentsAreWrittenOnceWhenFirstNeeded()
    {
        QFETCH(QString, trigger);
        QWidget box; // hidden, like the tables' group box
        auto* grid = new StringGrid(2, 2, &box);
        int writes = 0;
        grid->setDeferredContents([grid, &writes] {
            ++writes;
            grid->setCell(0, 0, QStringLiteral("a"));
            grid->setCell(1, 1, QStringLiteral("d"));
        });
        QCOMPARE(writes, 0);

        if (trigger == QLatin1String("read")) {
            QCOMPARE(grid->Cells(1, 1), QStringLiteral("d"));
        } else if (trigger == QLatin1String("write")) {
            // A cell written before anything was read keeps its new text.
            grid->setCell(0, 0, QStringLiteral("new"));
        } else {
            box.show();
            QCOMPARE(grid->item(1, 1) ? grid->item(1, 1)->text() : QString(), QStringLiteral("d"));
        }
        QCOMPARE(writes, 1);
        QCOMPARE(grid->Cells(0, 0),
                 trigger == QLatin1String("write") ? QStringLiteral("new") : QStringLiteral("a"));
        box.show();
        QCOMPARE(writes, 1);
    }

    void radioClickFiresWhenMarkedAfterSiblingsCleared()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new RadioButton(QStringLiteral("1"), &window);
        auto* second = new RadioButton(QStringLiteral("2"), &window);
        layout->addWidget(first);
        layout->addWidget(second);
        first->setChecked(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList events;
        bool returned = false;
        QObject::connect(second, &RadioButton::Click, &window, [&] {
            events << QStringLiteral("second, first marked: %1, setter returned: %2")
                          .arg(first->isChecked())
                          .arg(returned);
        });
        QObject::connect(first, &RadioButton::Click, &window, [&] { events << QStringLiteral("first"); });

        second->setChecked(true);
        returned = true;
        second->setChecked(true); // already marked
        Click(second);            // a click on the marked button
        QCOMPARE(events, QStringList{QStringLiteral("second, first marked: 0, setter returned: 0")});

        Click(first); // a click on an unmarked button
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.last(), QStringLiteral("first"));
    }

    void radioButtonsGroupByTheirDirectParentOnly()
    {
        // The fault screen's layout: block buttons in a box, range buttons in
        // a box nested inside it.
        QWidget window;
        auto* outerA = new RadioButton(QStringLiteral("a"), &window);
        auto* outerB = new RadioButton(QStringLiteral("b"), &window);
        auto* nested = new QGroupBox(&window);
        auto* innerA = new RadioButton(QStringLiteral("x"), nested);
        auto* innerB = new RadioButton(QStringLiteral("y"), nested);
        outerB->move(0, 20);
        nested->setGeometry(0, 40, 100, 60);
        innerB->move(0, 20);
        outerA->setChecked(true);
        innerA->setChecked(true);
        window.resize(120, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Click(outerA); // the marked button stays marked
        innerB->setChecked(true);
        QVERIFY(outerA->isChecked());
        QVERIFY(!innerA->isChecked());
        Click(outerB);
        QVERIFY(!outerA->isChecked());
        QVERIFY(innerB->isChecked());
    }

    // The group's rules from the keyboard: Tab stops only at the marked
    // button (the first while none is), and the arrows mark the previous or
    // next shown button, wrapping around, with its Click.
    void radioGroupTakesTheFocusAtItsMarkedButtonAndArrowsMark()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* box = new QGroupBox(&window);
        box->setGeometry(0, 30, 100, 90);
        std::array<RadioButton*, 4> radios{};
        QStringList clicks;
        for (std::size_t i = 0; i < radios.size(); ++i) {
            radios[i] = new RadioButton(QString(QChar(u'a' + static_cast<char16_t>(i))), box);
            radios[i]->setObjectName(radios[i]->text());
            radios[i]->move(0, 20 * static_cast<int>(i));
            QObject::connect(radios[i], &RadioButton::Click, &window,
                             [&clicks, radio = radios[i]] { clicks << radio->text(); });
        }
        auto* after = new QLineEdit(&window);
        after->move(0, 130);
        radios[2]->hide();
        window.resize(120, 160);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto focus = [] { return QApplication::focusWidget()->objectName(); };
        before->setObjectName(QStringLiteral("before"));
        after->setObjectName(QStringLiteral("after"));

        before->setFocus();
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(focus(), QStringLiteral("a")); // none marked: the first
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(focus(), QStringLiteral("after"));

        radios[1]->setChecked(true);
        Click(radios[3]); // a click gives the focus and marks
        radios[1]->setChecked(true);
        after->setFocus();
        QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focus(), QStringLiteral("b")); // the marked one, not the one clicked last

        clicks.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);  // c is hidden
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // wraps around
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(clicks, (QStringList{QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("d"),
                                      QStringLiteral("b")}));
        QCOMPARE(focus(), QStringLiteral("b"));
        QVERIFY(radios[1]->isChecked());
    }

    void editAndLabelReportOneDoubleClick()
    {
        QWidget window;
        auto* edit = new DblClickEdit(QStringLiteral("DB59.DBX130.0"), &window);
        auto* label = new DblClickLabel(QStringLiteral("Abfrage"), &window);
        label->move(0, 40);
        window.resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy editSpy(edit, &DblClickEdit::DblClick);
        QSignalSpy labelSpy(label, &DblClickLabel::DblClick);
        DoubleClick(edit);
        DoubleClick(label);
        Click(label);
        QCOMPARE(editSpy.count(), 1);
        QCOMPARE(labelSpy.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("DB59.DBX130.0"));
    }

    void pictureIsStretchedOrKeepsItsOwnSize()
    {
        QTemporaryDir dir;
        QFile svg(dir.filePath(QStringLiteral("red.svg")));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                  "<rect width='10' height='10' fill='#FF0000'/></svg>");
        svg.close();

        QWidget window;
        window.resize(40, 40);
        auto* stretched = new Picture(svg.fileName(), &window);
        stretched->setGeometry(0, 0, 20, 10);
        auto* own = new Picture(svg.fileName(), &window);
        own->setGeometry(0, 20, 20, 10);
        own->setStretched(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage image = window.grab().toImage();
        QCOMPARE(image.pixelColor(15, 5), QColor(Qt::red));
        QCOMPARE(image.pixelColor(5, 25), QColor(Qt::red));
        QVERIFY(image.pixelColor(15, 25) != QColor(Qt::red)); // beyond its own width: not drawn
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::WidgetsTest)
#include "widgets_test.moc"
