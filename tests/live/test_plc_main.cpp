// tavrino-test-plc: the tests' PLC as a program of its own, for the tests
// of the built tavrino-cli, the Windows check and the benchmarks. It
// listens on 127.0.0.1 only, on a free port or with --port on the given
// one (so that a test can start it again where it was), with --pdu N
// agrees to a PDU of N bytes whatever the client proposes, prints "port N"
// when it is ready, and then takes commands on standard input, one per
// line:
//   set BYTE.BIT 0|1    byte BYTE VALUE    stop    start    quit
// The end of standard input ends it too.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "test_plc.h"

namespace {

int Usage()
{
    std::cerr << "usage: tavrino-test-plc [--bytes N] [--no-db59] [--zero] [--port N] [--pdu N] [--silent]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using tavrino::testing::TestPlc;
    TestPlc::Shape shape;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--bytes" && i + 1 < argc) {
            shape.blockBytes = std::stoi(argv[++i]);
        } else if (argument == "--no-db59") {
            shape.hasPanelBlock = false;
        } else if (argument == "--zero") {
            shape.pattern = false;
        } else if (argument == "--port" && i + 1 < argc) {
            // Above the ports that need root, and so never S7's 102.
            const int port = std::stoi(argv[++i]);
            if (port < 1024 || port > 65535) {
                return Usage();
            }
            shape.port = static_cast<std::uint16_t>(port);
        } else if (argument == "--pdu" && i + 1 < argc) {
            // What snap7's server can agree to: its least PDU up to its buffer.
            const int pdu = std::stoi(argv[++i]);
            if (pdu < 240 || pdu > 4096) {
                return Usage();
            }
            shape.pduSize = pdu;
        } else if (argument == "--silent") {
            silent = true;
        } else {
            return Usage();
        }
    }
    std::unique_ptr<tavrino::testing::SilentPeer> peer;
    std::unique_ptr<TestPlc> plc;
    if (silent && shape.port != 0) {
        return Usage();
    }
    if (silent) {
        peer = std::make_unique<tavrino::testing::SilentPeer>();
        std::cout << "port " << peer->Port() << std::endl;
    } else {
        plc = std::make_unique<TestPlc>(shape);
        std::cout << "port " << plc->Port() << std::endl;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "quit") {
            break;
        }
        if (!plc) {
            continue;
        }
        if (command == "set") {
            int byte = 0;
            char point = 0;
            int bit = 0;
            int value = 0;
            if (words >> byte >> point >> bit >> value && point == '.' && bit >= 0 && bit < 8) {
                plc->SetBit(byte, bit, value != 0);
            }
        } else if (command == "byte") {
            int byte = 0;
            int value = 0;
            if (words >> byte >> value) {
                plc->Change([&](std::span<std::uint8_t> bytes) {
                    if (byte >= 0 && static_cast<std::size_t>(byte) < bytes.size()) {
                        bytes[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value);
                    }
                });
            }
        } else if (command == "stop") {
            plc->Stop();
        } else if (command == "start") {
            plc->Start();
        }
        std::cout << "ok" << std::endl;
    }
    return 0;
}
