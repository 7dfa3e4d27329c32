#!/usr/bin/env python3
"""A TCP proxy on 127.0.0.1 that holds every chunk a fixed time in each
direction: the latency of a network between a client and test PLCs that run
on the same machine.

For each target port it listens on a free port of 127.0.0.1 and forwards
both directions of every connection, each through a queue of its own: a
chunk read at time t is written at t + delay, in the order it was read. A
timer waits for the oldest chunk of a queue; nothing polls. It prints
"port TARGET LISTEN" for each target once all listen, and ends on SIGTERM,
SIGINT or the end of its standard input.

With --count it also reads the S7 traffic from client to server and counts,
per target: connections, TPKT packets, S7 read requests, the items they ask
for, and polls. A poller asks the same requests in every poll, so a poll is
counted at each read request that asks for the same items as a first one:
the connection's first read request, and after each SIGUSR1 the next one
(a window that changes screens changes what it reads). On SIGUSR1, and
when it ends, it prints "count TARGET connections=C packets=P reads=R
items=I polls=S" for each target and then "counted".

As a module: spawn(targets, delay_ms, count=False) starts it as a process of
its own, so that its CPU time is not the measured process's, and returns a
Proxy with .ports ({target: listen port}), .pid, .counts() and .stop().

Usage: bench/latency_proxy.py --delay MS [--count] PORT...
"""

import argparse
import asyncio
import collections
import os
import queue
import resource
import signal
import socket
import subprocess
import sys
import threading
import time

LOOPBACK = "127.0.0.1"
COUNT_FIELDS = ("connections", "packets", "reads", "items", "polls")


class Direction:
    """One direction of one connection. Chunks wait in order; one timer at a
    time waits for the oldest. None in the queue closes the receiving side
    once the chunks before it are written."""

    def __init__(self, loop, delay):
        self.loop = loop
        self.delay = delay
        self.sink = None
        self.chunks = collections.deque()
        self.timer = None

    def feed(self, data):
        if self.delay == 0 and not self.chunks:
            self._deliver(data)
            return
        self.chunks.append((self.loop.time() + self.delay, data))
        if self.timer is None:
            self.timer = self.loop.call_at(self.chunks[0][0], self._due)

    def _due(self):
        self.timer = None
        now = self.loop.time()
        # The timer was set for the oldest chunk; the loop may run it a clock
        # tick early, so that one goes without comparing.
        self._deliver(self.chunks.popleft()[1])
        while self.chunks and self.chunks[0][0] <= now:
            self._deliver(self.chunks.popleft()[1])
        if self.chunks:
            self.timer = self.loop.call_at(self.chunks[0][0], self._due)

    def _deliver(self, data):
        if self.sink is None or self.sink.is_closing():
            return
        if data is None:
            self.sink.close()  # after what is still buffered
        else:
            self.sink.write(data)


class S7Counter:
    """Reads the client's TPKT packets out of its chunks, however these cut
    them, and tells read requests from the rest."""

    def __init__(self):
        self.buffer = bytearray()
        self.packets = self.reads = self.items = self.polls = 0
        self.lost = False  # not TPKT: nothing more is counted on this connection
        self.first = None  # the parameters of the read request that counts a poll

    def feed(self, data):
        if self.lost:
            return
        self.buffer += data
        while len(self.buffer) >= 4:
            size = int.from_bytes(self.buffer[2:4], "big")
            if self.buffer[0] != 3 or size < 7:
                self.lost = True
                self.buffer.clear()
                return
            if len(self.buffer) < size:
                return
            self._packet(bytes(self.buffer[:size]))
            del self.buffer[:size]

    def _packet(self, packet):
        self.packets += 1
        # TPKT (4 bytes), COTP (its length byte, then the type: F0 is data),
        # then the S7 header: 0x32, type 1 (a job), a request number of its
        # own and the parameters' length; then the parameters: function 4
        # (read), item count, the items.
        s7 = 5 + packet[4]
        if len(packet) < s7 + 12 or packet[5] != 0xF0 or packet[s7] != 0x32 or packet[s7 + 1] != 1:
            return
        if packet[s7 + 10] != 4:
            return
        self.reads += 1
        self.items += packet[s7 + 11]
        parameters = packet[s7 + 10:s7 + 10 + int.from_bytes(packet[s7 + 6:s7 + 8], "big")]
        if self.first is None:
            self.first = parameters
        if parameters == self.first:
            self.polls += 1


class Link:
    """One client's connection and the one it gets to the target."""

    def __init__(self, loop, target, delay, counting):
        self.loop = loop
        self.target = target
        self.up = Direction(loop, delay)    # client to server
        self.down = Direction(loop, delay)  # server to client
        self.counter = S7Counter() if counting else None
        self.client = None
        self.server = None

    async def connect(self):
        try:
            transport, _ = await self.loop.create_connection(lambda: ServerSide(self), LOOPBACK, self.target)
        except OSError:
            self.client.close()
            return
        if self.client.is_closing():
            transport.close()
            return
        self.server = transport
        self.up.sink = transport
        self.client.resume_reading()


def no_delay(transport):
    sock = transport.get_extra_info("socket")
    if sock is not None:
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)


class ClientSide(asyncio.Protocol):
    def __init__(self, proxy, target):
        self.proxy = proxy
        self.target = target
        self.link = None

    def connection_made(self, transport):
        no_delay(transport)
        self.link = self.proxy.new_link(self.target)
        self.link.client = transport
        self.link.down.sink = transport
        transport.pause_reading()  # until the target answers
        self.proxy.keep(self.link.connect())

    def data_received(self, data):
        if self.link.counter is not None:
            self.link.counter.feed(data)
        self.link.up.feed(data)

    def connection_lost(self, exc):
        self.link.up.feed(None)


class ServerSide(asyncio.Protocol):
    def __init__(self, link):
        self.link = link

    def connection_made(self, transport):
        no_delay(transport)

    def data_received(self, data):
        self.link.down.feed(data)

    def connection_lost(self, exc):
        self.link.down.feed(None)


class LatencyProxy:
    def __init__(self, delay_ms, counting):
        self.loop = asyncio.get_running_loop()
        self.delay = delay_ms / 1000
        self.counting = counting
        self.links = collections.defaultdict(list)
        self.servers = []
        self.tasks = set()

    def new_link(self, target):
        link = Link(self.loop, target, self.delay, self.counting)
        self.links[target].append(link)
        return link

    def keep(self, coroutine):
        task = self.loop.create_task(coroutine)
        self.tasks.add(task)
        task.add_done_callback(self.tasks.discard)

    async def listen(self, target):
        server = await self.loop.create_server(lambda: ClientSide(self, target), LOOPBACK, 0, backlog=256)
        self.servers.append(server)
        return server.sockets[0].getsockname()[1]

    def report(self, targets):
        for target in targets:
            links = self.links[target]
            counters = [link.counter for link in links]
            values = [len(links)] + [sum(getattr(c, name) for c in counters) for name in COUNT_FIELDS[1:]]
            print(f"count {target} " + " ".join(f"{n}={v}" for n, v in zip(COUNT_FIELDS, values)))
            for counter in counters:
                counter.first = None
        print("counted", flush=True)

    def close(self):
        for server in self.servers:
            server.close()
        for links in self.links.values():
            for link in links:
                for transport in (link.client, link.server):
                    if transport is not None:
                        transport.abort()


def raise_open_files(needed):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft != resource.RLIM_INFINITY and soft < needed:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard if hard == resource.RLIM_INFINITY else min(hard, needed), hard))


async def serve(targets, delay_ms, counting):
    # A listener and two sockets a connection for each target, and a few more.
    raise_open_files(3 * len(targets) + 64)
    proxy = LatencyProxy(delay_ms, counting)
    stop = asyncio.Event()
    for number in (signal.SIGTERM, signal.SIGINT):
        proxy.loop.add_signal_handler(number, stop.set)
    if counting:
        proxy.loop.add_signal_handler(signal.SIGUSR1, proxy.report, targets)

    def on_input():
        try:
            data = os.read(sys.stdin.fileno(), 4096)
        except OSError:
            data = b""
        if not data:
            proxy.loop.remove_reader(sys.stdin.fileno())
            stop.set()

    proxy.loop.add_reader(sys.stdin.fileno(), on_input)
    ports = [await proxy.listen(target) for target in targets]
    for target, port in zip(targets, ports):
        print(f"port {target} {port}")
    sys.stdout.flush()
    await stop.wait()
    proxy.close()
    if counting:
        proxy.report(targets)


class Proxy:
    """The proxy as a process of its own, for a bench script."""

    def __init__(self, process, ports):
        self.process = process
        self.pid = process.pid
        self.ports = ports
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def _counts(self, timeout):
        counts = {}
        deadline = time.monotonic() + timeout
        while True:
            line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            if line is None or line.strip() == "counted":
                return counts
            words = line.split()
            if len(words) >= 2 and words[0] == "count":
                counts[int(words[1])] = {k: int(v) for k, v in (word.split("=") for word in words[2:])}

    def counts(self, timeout=10):
        """{target: {connections, packets, reads, items, polls}} as of now
        (with --count only)."""
        self.process.send_signal(signal.SIGUSR1)
        return self._counts(timeout)

    def stop(self, timeout=10):
        """Ends the proxy; its last counts when it counts, else {}."""
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        counts = {}
        if "--count" in self.process.args:
            try:
                counts = self._counts(timeout)
            except queue.Empty:
                pass
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return counts


def spawn(targets, delay_ms, count=False, timeout=10):
    """Starts the proxy for `targets` (ports on 127.0.0.1) and waits until it
    listens on all of them."""
    command = [sys.executable, os.path.abspath(__file__), "--delay", str(delay_ms)]
    if count:
        command.append("--count")
    command += [str(target) for target in targets]
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    proxy = Proxy(process, {})
    deadline = time.monotonic() + timeout
    try:
        while len(proxy.ports) < len(targets):
            line = proxy.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            words = line.split() if line is not None else []
            if len(words) != 3 or words[0] != "port":
                raise RuntimeError(f"latency proxy: unexpected {line!r}")
            proxy.ports[int(words[1])] = int(words[2])
    except (queue.Empty, RuntimeError):
        proxy.stop()
        raise
    return proxy


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--delay", type=float, required=True, help="milliseconds in each direction")
    parser.add_argument("--count", action="store_true")
    parser.add_argument("targets", nargs="+", type=int)
    args = parser.parse_args()
    if args.delay < 0 or any(not 1024 < target < 65536 for target in args.targets):
        parser.error("the delay is at least 0 and every target a port above 1024")
    asyncio.run(serve(args.targets, args.delay, args.count))


if __name__ == "__main__":
    main()
