# A raw-socket WebSocket client for tests of the browser bridge: any Origin header, and frames a
# browser would never send (binary, fragmented, invalid UTF-8). Usage: bridge_client.py PORT, with
# a JSON list of cases on stdin; each case opens its own connection:
#   {"origin": text or null, "plain": no upgrade asked, "extensions": offered extensions,
#    "steps": [{"text": ..., "fragment": n, "binary": true,
#    "invalid_utf8": true, "expect": frames to wait for, "replies": replies to wait for (frames
#    that are no pushes), "timeout": seconds}]}
# and gives {"status", "headers", "body", "frames": [texts], "close": code or null} on stdout.
import base64
import json
import os
import socket
import struct
import sys


def frame(opcode, payload, fin=True):
    header = bytes([(0x80 if fin else 0) | opcode])
    n = len(payload)
    if n <= 125:
        header += bytes([0x80 | n])
    elif n <= 0xFFFF:
        header += bytes([0x80 | 126]) + struct.pack("!H", n)
    else:
        header += bytes([0x80 | 127]) + struct.pack("!Q", n)
    mask = os.urandom(4)
    return header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise EOFError()
        data += chunk
    return data


def read_frame(sock):
    b0, b1 = read_exact(sock, 2)
    n = b1 & 0x7F
    if n == 126:
        n = struct.unpack("!H", read_exact(sock, 2))[0]
    elif n == 127:
        n = struct.unpack("!Q", read_exact(sock, 8))[0]
    return b0 & 0x0F, read_exact(sock, n)


def handshake(sock, port, case):
    key = base64.b64encode(os.urandom(16)).decode()
    lines = ["GET / HTTP/1.1", "Host: 127.0.0.1:%d" % port]
    if not case.get("plain"):
        lines += ["Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Key: " + key,
                  "Sec-WebSocket-Version: 13"]
    if case.get("extensions"):
        lines.append("Sec-WebSocket-Extensions: " + case["extensions"])
    if case.get("origin") is not None:
        lines.append("Origin: " + case["origin"])
    sock.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = sock.recv(1)
        if not chunk:
            break
        head += chunk
    status_line, _, rest = head.decode("latin-1").partition("\r\n")
    status = int(status_line.split(" ")[1])
    body = b""
    if status != 101:
        length = 0
        for line in rest.split("\r\n"):
            if line.lower().startswith("content-length:"):
                length = int(line.split(":")[1])
        body = read_exact(sock, length) if length else b""
    return status, rest, body.decode("utf-8", "replace")


def run_case(port, case):
    sock = socket.create_connection(("127.0.0.1", port), timeout=5)
    result = {"status": 0, "headers": "", "body": "", "frames": [], "close": None}
    result["status"], result["headers"], result["body"] = handshake(sock, port, case)
    if result["status"] != 101:
        return result
    try:
        for step in case.get("steps", []):
            payload = step.get("text", "").encode()
            if step.get("invalid_utf8"):
                payload = b'{"id":"\xff"}'
            opcode = 2 if step.get("binary") else 1
            size = step.get("fragment")
            if size:
                parts = [payload[i:i + size] for i in range(0, len(payload), size)]
                out = b"".join(frame(opcode if i == 0 else 0, p, i == len(parts) - 1)
                               for i, p in enumerate(parts))
            else:
                out = frame(opcode, payload)
            try:
                sock.sendall(out)
            except OSError:
                pass
            sock.settimeout(step.get("timeout", 5))
            frames = replies = 0
            while (replies < step["replies"]) if "replies" in step else (
                    frames < step.get("expect", 1)):
                try:
                    op, data = read_frame(sock)
                except (socket.timeout, EOFError, OSError):
                    break
                if op == 8:
                    result["close"] = struct.unpack("!H", data[:2])[0] if len(data) >= 2 else 1005
                    return result
                result["frames"].append(data.decode())
                frames += 1
                if '"type":"push"' not in result["frames"][-1]:
                    replies += 1
    finally:
        sock.close()
    return result


port = int(sys.argv[1])
print(json.dumps([run_case(port, case) for case in json.loads(sys.stdin.read())]))
