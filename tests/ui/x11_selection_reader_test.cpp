// What the X11 clipboard reader takes from an owner's reply: text only when
// the reply's type says it is text, whatever target was asked for.
#include <QTest>
#include <optional>

#include "ui/x11_selection_reader.h"

namespace tavrino::test {

class X11SelectionReaderTest : public QObject {
    Q_OBJECT

private slots:
    void replyIsTextOnlyWhenItsTypeIsText_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isText");
        QTest::addColumn<QString>("text");

        const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
        const QByteArray utf8("DB59.DBX146.5 \xC3\x9C");
        const QString decoded = QStringLiteral("DB59.DBX146.5 \u00DC");
        // xclip with only image/png answers every target with the image.
        QTest::newRow("image for UTF8_STRING")
            << QByteArray("UTF8_STRING") << QByteArray("image/png") << 8 << png << false << QString();
        QTest::newRow("image for STRING")
            << QByteArray("STRING") << QByteArray("image/png") << 8 << png << false << QString();
        QTest::newRow("UTF8_STRING") << QByteArray("UTF8_STRING") << QByteArray("UTF8_STRING") << 8 << utf8
                                     << true << decoded;
        QTest::newRow("STRING is Latin-1") << QByteArray("STRING") << QByteArray("STRING") << 8
                                           << QByteArray("DB59.DBX146.5 \xDC") << true << decoded;
        QTest::newRow("empty text") << QByteArray("UTF8_STRING") << QByteArray("UTF8_STRING") << 8
                                    << QByteArray() << true << QString();
        QTest::newRow("no type, no bytes")
            << QByteArray("UTF8_STRING") << QByteArray() << 0 << QByteArray() << false << QString();
        QTest::newRow("text type in 32-bit units") << QByteArray("UTF8_STRING") << QByteArray("UTF8_STRING")
                                                   << 32 << QByteArray(8, 'a') << false << QString();
        QTest::newRow("compound text in Latin-1") << QByteArray("TEXT") << QByteArray("COMPOUND_TEXT") << 8
                                                  << QByteArray("DB59.DBX146.5 \xDC") << true << decoded;
        QTest::newRow("compound text in another set") << QByteArray("TEXT") << QByteArray("COMPOUND_TEXT")
                                                      << 8 << QByteArray("\x1B$(B0!") << false << QString();
        QTest::newRow("TEXT given back, UTF-8")
            << QByteArray("TEXT") << QByteArray("TEXT") << 8 << utf8 << true << decoded;
        QTest::newRow("TEXT given back, Latin-1") << QByteArray("TEXT") << QByteArray("TEXT") << 8
                                                  << QByteArray("DB59.DBX146.5 \xDC") << true << decoded;
        QTest::newRow("TEXT for UTF8_STRING")
            << QByteArray("UTF8_STRING") << QByteArray("TEXT") << 8 << utf8 << false << QString();
    }

    void replyIsTextOnlyWhenItsTypeIsText()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, type);
        QFETCH(int, format);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isText);
        QFETCH(QString, text);
        const std::optional<QString> read =
            SelectionReplyText(target.toStdString(), type.toStdString(), format, bytes);
        QCOMPARE(read.has_value(), isText);
        if (isText) {
            QCOMPARE(*read, text);
        }
    }
};

} // namespace tavrino::test

QTEST_APPLESS_MAIN(tavrino::test::X11SelectionReaderTest)
#include "x11_selection_reader_test.moc"
