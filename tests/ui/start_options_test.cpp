// The window's own options: --connect with --rack and --slot, and what a
// wrong command line is told.
#include <QTest>

#include "ui/start_options.h"

namespace tavrino::test {

class StartOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void readsWhereToConnect()
    {
        struct Case {
            std::vector<std::string_view> arguments;
            const char* host; // null: offline
            int port;
            int rack;
            int slot;
        };
        for (const Case& c : {
                 Case{{}, nullptr, 0, 0, 0},
                 Case{{"--connect", "127.0.0.1"}, "127.0.0.1", 102, 0, 2},
                 Case{{"--slot=1", "--connect=plc-3:10102", "--rack", "1"}, "plc-3", 10102, 1, 1},
             }) {
            const StartOptions options = ReadStartOptions(c.arguments);
            QCOMPARE(options.connect.has_value(), c.host != nullptr);
            if (c.host != nullptr) {
                QCOMPARE(options.connect->host, std::string(c.host));
                QCOMPARE(int(options.connect->port), c.port);
                QCOMPARE(options.connect->rack, c.rack);
                QCOMPARE(options.connect->slot, c.slot);
            }
        }
    }

    void saysWhatIsWrong()
    {
        struct Case {
            std::vector<std::string_view> arguments;
            const char* message;
        };
        for (const Case& c : {
                 Case{{"--connect"}, "option --connect needs a value"},
                 Case{{"--connect", "[::1]:102"},
                      "'[::1]:102' is an IPv6 address; S7 over ISO-on-TCP is reached by IPv4"},
                 Case{{"--connect", "plc:0"}, "the port in 'plc:0' must be a number from 1 to 65535"},
                 Case{{"--connect", "plc", "--rack", "8"}, "--rack must be a number from 0 to 7, got '8'"},
                 Case{{"--connect", "plc", "--slot=-1"}, "--slot must be a number from 0 to 31, got '-1'"},
                 Case{{"--slot", "1"}, "--rack and --slot go with --connect"},
                 Case{{"plc"}, "unknown argument 'plc'"},
             }) {
            QString message;
            try {
                ReadStartOptions(c.arguments);
            } catch (const StartError& error) {
                message = QString::fromUtf8(error.what());
            }
            QCOMPARE(message, QString::fromUtf8(c.message));
        }
    }
};

} // namespace tavrino::test

QTEST_APPLESS_MAIN(tavrino::test::StartOptionsTest)
#include "start_options_test.moc"
