// The project texts in the window: loading N1.txt into StringGridTexte,
// SearchParam and the debug view of the hidden tables, reached by name as
// their hidden menu entries cannot be chosen.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/setup_screen.h"

namespace tavrino::test {

class ProjectTextsTest : public QObject {
    Q_OBJECT

private:
    void Invoke(const char* slot)
    {
        QVERIFY(QMetaObject::invokeMethod(m_form.get(), slot));
    }

    QString SearchParam(const QString& key)
    {
        QString value;
        [&] {
            QVERIFY(QMetaObject::invokeMethod(m_form.get(), "SearchParam", Q_RETURN_ARG(QString, value),
                                              Q_ARG(QString, key)));
        }();
        return value;
    }

    QStringList Rows() const
    {
        const StringGrid* grid = m_form->Tables.StringGridTexte;
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            rows << grid->Cells(0, r) + QStringLiteral("|") + grid->Cells(1, r);
        }
        return rows;
    }

    QTemporaryDir m_dir;
    QString m_previousDir;
    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        m_form = std::make_unique<TForm1>(m_clipboard);
    }

    void cleanup()
    {
        m_form.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("N1.txt")));
        QDir::setCurrent(m_previousDir);
    }

    void loadsN1TxtAndAppendsOnASecondLoad()
    {
        QFile file(m_dir.filePath(QStringLiteral("N1.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Windows line ends, a Windows-1252 umlaut, and no final line feed.
        file.write("K1 \"Text 1\"\r\nK2 \"A 4\"\r\nK\xE4 \"\x80 5\"");
        file.close();

        Invoke("OpenProjectClick");
        const QStringList once = {QStringLiteral("K1 |Text 1"), QStringLiteral("K2 |A 4"),
                                  QStringLiteral("Kä |€ 5"), QStringLiteral("|")};
        QCOMPARE(Rows(), once);
        const ProjectTexts& texts = m_form->Texts;
        QCOMPARE(texts.ProjectTextCount(), 3);
        QCOMPARE(texts.ProjectKeyText(), QStringLiteral("Kä "));
        QCOMPARE(texts.ProjectValueText(), QStringLiteral("€ 5"));

        Invoke("OpenProjectClick");
        QCOMPARE(Rows(), once.mid(0, 3) + once);
        QCOMPARE(texts.ProjectTextCount(), 6);
    }

    void searchParamNeedsTheKeysBlank()
    {
        for (int load = 0; load < 2; ++load) {
            QVERIFY(QMetaObject::invokeMethod(m_form.get(), "DecodeLine",
                                              Q_ARG(QString, QStringLiteral("K1 \"Text 1\"\n"))));
            QVERIFY(QMetaObject::invokeMethod(m_form.get(), "DecodeLine",
                                              Q_ARG(QString, QStringLiteral("K2 \"A 4\"\n"))));
        }
        const ProjectTexts& texts = m_form->Texts;
        QCOMPARE(SearchParam(QStringLiteral("K2 ")), QStringLiteral("A 4"));
        QCOMPARE(texts.SearchParamRow(), 1); // the first copy
        QCOMPARE(SearchParam(QStringLiteral("K1")), QString());
        QVERIFY(!texts.SearchParamFound());
        QCOMPARE(texts.SearchParamRow(), 5);
        // The empty key finds the empty last row.
        QCOMPARE(SearchParam(QString()), QString());
        QVERIFY(texts.SearchParamFound());
        QCOMPARE(texts.SearchParamRow(), 4);
    }

    void missingFileLoadsNothing()
    {
        Invoke("OpenProjectClick");
        QCOMPARE(Rows(), QStringList{QStringLiteral("|")});
        QCOMPARE(m_form->Texts.ProjectTextCount(), 0);
    }

    void debugShowsTheHiddenTablesForGood()
    {
        m_form->show();
        Invoke("DebugClick");
        QGroupBox* box = m_form->Tables.GroupBoxDatenER;
        QVERIFY(box->isVisible());
        QCOMPARE(box->geometry(), QRect(128, 8, 401, 329));
        QVERIFY(!m_form->Selection.GroupHauptauswahl->isVisible());
        m_form->Setup->ButtonEinrichtBild1Click();
        m_form->Haupt->trigger();
        QVERIFY(box->isVisible());
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::ProjectTextsTest)
#include "project_texts_test.moc"
