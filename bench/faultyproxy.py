#!/usr/bin/env python3
"""A small TCP proxy on 127.0.0.1 in front of the bench's nginx, for the cases a plain server
cannot make: each client connection gets a connection of its own to the upstream.

  pace  every EVERY-th connection (counted from 1) is paced at RATE bytes a second towards the
        client; the others pass as they are
  flaky connections are counted by their requests: the first is reset before any answer,
        those beyond LIMIT open at once get "503 Service Unavailable", every 5th is reset
        after 256 KiB of its answer and every 7th is closed cleanly after 512 KiB (a body cut
        short)

Usage: faultyproxy.py LISTEN_PORT UPSTREAM_PORT pace [EVERY [RATE]]
       faultyproxy.py LISTEN_PORT UPSTREAM_PORT flaky [LIMIT]
"""
import asyncio
import socket
import struct
import sys
import time

CHUNK = 16 * 1024


def reset(writer):
    sock = writer.get_extra_info("socket")
    if sock is not None:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    writer.transport.abort()


class Proxy:
    def __init__(self, upstream_port, mode, args):
        self.upstream_port = upstream_port
        self.mode = mode
        self.count = 0
        self.requests = 0
        self.open = 0
        if mode == "pace":
            self.every = int(args[0]) if args else 4
            self.rate = int(args[1]) if len(args) > 1 else 512 * 1024
        else:
            self.limit = int(args[0]) if args else 2

    async def handle(self, reader, writer):
        self.count += 1
        number = self.count
        self.open += 1
        try:
            await self.serve(number, reader, writer)
        except (ConnectionError, asyncio.IncompleteReadError, OSError):
            pass
        finally:
            self.open -= 1
            if not writer.transport.is_closing():
                writer.close()

    async def serve(self, number, reader, writer):
        paced = False
        cut_after = None
        reset_after = None
        head = b""
        if self.mode == "flaky":
            head = await reader.readuntil(b"\r\n\r\n")
            self.requests += 1
            number = self.requests
            if number == 1:
                reset(writer)
                return
            if self.open > self.limit:
                writer.write(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                await writer.drain()
                return
            if number % 5 == 0:
                reset_after = 256 * 1024
            elif number % 7 == 0:
                cut_after = 512 * 1024
        else:
            paced = number % self.every == 0

        up_reader, up_writer = await asyncio.open_connection("127.0.0.1", self.upstream_port)

        async def upstream():
            try:
                up_writer.write(head)
                while True:
                    data = await reader.read(CHUNK)
                    if not data:
                        break
                    up_writer.write(data)
                    await up_writer.drain()
            except (ConnectionError, OSError):
                pass
            finally:
                up_writer.close()

        sending = asyncio.ensure_future(upstream())
        sent = 0
        start = time.monotonic()
        try:
            while True:
                data = await up_reader.read(CHUNK)
                if not data:
                    break
                if reset_after is not None and sent + len(data) > reset_after:
                    reset(writer)
                    return
                if cut_after is not None and sent + len(data) > cut_after:
                    writer.write(data[: cut_after - sent])
                    await writer.drain()
                    writer.close()
                    return
                writer.write(data)
                await writer.drain()
                sent += len(data)
                if paced:
                    ahead = sent / self.rate - (time.monotonic() - start)
                    if ahead > 0:
                        await asyncio.sleep(ahead)
        finally:
            sending.cancel()
            up_writer.close()


async def main():
    listen_port, upstream_port, mode = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    proxy = Proxy(upstream_port, mode, sys.argv[4:])
    server = await asyncio.start_server(proxy.handle, "127.0.0.1", listen_port)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
